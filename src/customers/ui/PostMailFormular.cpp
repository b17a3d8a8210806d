/*
 * Puts a prepared recipient, subject and text into a mail form once it is shown: the show event
 * starts a timer, whose handler writes the fields.
 */
#include "PostMailFormular.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

TPostMailFormular::TPostMailFormular(TFensterliste& fensterliste, TMailKonto konto, QString an,
                                     TSendungsmail mail)
    : TMailformular(fensterliste, std::move(konto)), an_(std::move(an)), mail_(std::move(mail)) {
    setObjectName(QStringLiteral("PostMailFormular"));
    Ausblenden({static_cast<QWidget*>(edAnlage), scDurchsuchen});
}

void TPostMailFormular::showEvent(QShowEvent* e) {
    TMailformular::showEvent(e);
    if (!gefuellt_)
        tiStart->start();
}

void TPostMailFormular::tiStartTimer() {
    if (gefuellt_)
        return;
    // Set before filling, so that a later tick or show leaves alone what the user typed.
    gefuellt_ = true;
    edAn->setText(an_);
    BetreffSetzen(mail_.betreff);
    BemerkungSetzen(mail_.text);
    // Selected, so the user hears the addresses and may type others over them.
    edAn->setFocus();
    edAn->selectAll();
}
