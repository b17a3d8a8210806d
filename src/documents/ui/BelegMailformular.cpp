/*
 * Mails a document with its attachments. Showing the window starts a timer whose tick fills in
 * recipient, subject and text; gefuellt_ lets this happen once, so showing the window again does
 * not overwrite what the user typed. VorDemVersenden settles the attachment, Versendet cleans up.
 */
#include "BelegMailformular.h"

#include "access/ui/MSMemo.h"
#include "shell/ui/Meldungen.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTextCursor>
#include <QTimer>

TwwMailformular::TwwMailformular(TFensterliste& fensterliste, TMailKonto konto, TBelegmail mail,
                                 QString anlage, QStringList weitere,
                                 std::function<void(const QString&)> versendet)
    : TMailformular(fensterliste, std::move(konto)), mail_(std::move(mail)),
      anlage_(std::move(anlage)), weitere_(std::move(weitere)), versendet_(std::move(versendet)) {
    setObjectName(QStringLiteral("BelegMailformular"));
    // Just the name, for display; VorDemVersenden replaces it by the full path.
    AnlageSetzen(QFileInfo(anlage_).fileName());
    WeitereAnlagenSetzen(weitere_);
}

void TwwMailformular::showEvent(QShowEvent* e) {
    TMailformular::showEvent(e);
    if (!gefuellt_)
        tiStart->start();
}

void TwwMailformular::tiStartTimer() {
    if (gefuellt_)
        return;
    gefuellt_ = true;
    edAn->setText(mail_.an);
    BetreffSetzen(mail_.betreff);
    BemerkungSetzen(mail_.text);
    meBemerkung->moveCursor(QTextCursor::Start);
    // Selected, so that typing replaces it.
    edAn->setFocus();
    edAn->selectAll();
}

void TwwMailformular::VorDemVersenden() {
    // The PDF is looked for only now: the user may have printed or moved it meanwhile.
    if (!anlage_.isEmpty() && QFile::exists(anlage_)) {
        AnlageSetzen(anlage_);
        return;
    }
    // Takes back the name shown since the constructor.
    AnlageSetzen({});
    Fehler(QStringLiteral("Ooops! Irgendwie konnte die Anlage nicht gefunden werden..."));
}

void TwwMailformular::Versendet() {
    // The files go before the callback runs, so versendet_ must not count on reading them.
    if (!anlage_.isEmpty())
        QFile::remove(anlage_);
    for (const QString& w : weitere_)
        QFile::remove(w);
    if (versendet_)
        versendet_(edAn->text());
}
