/*
 * Shows a finished conflict text in a read-only memo with a single Ok button, and plays a sound
 * when the window opens.
 */
#include "TerminKonfliktFormular.h"

#include "access/Sound.h"
#include "access/ui/MSMemo.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextCursor>

TTerminKonfliktFormular::TTerminKonfliktFormular(QWidget* eltern, const QString& text)
    : TbDialog(eltern, QStringLiteral("Terminkonflikt")) {
    setObjectName(QStringLiteral("TerminKonfliktFormular"));
    auto* beschriftung = new QLabel(QStringLiteral("&Konflikte:"), this);
    meKonflikt = new TMSMemo(this);
    meKonflikt->setObjectName(QStringLiteral("meKonflikt"));
    meKonflikt->setReadOnly(true);
    meKonflikt->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    meKonflikt->setText(text);
    beschriftung->setBuddy(meKonflikt);
    Inhalt()->addWidget(beschriftung);
    Inhalt()->addWidget(meKonflikt, 1);
    KnoepfeSetzen(QStringLiteral("Ok"), QString());
    // The text asks no question, so a second button would only suggest a choice.
    scAbbrechen->setVisible(false);
    scOk->setDefault(true);
    // Puts the cursor on the first line, so that reading with the arrow keys starts there.
    meKonflikt->moveCursor(QTextCursor::Start);
    meKonflikt->setFocus();
}

void TTerminKonfliktFormular::Geoeffnet() {
    SoundAbspielen(QStringLiteral("S_TerminKonflikt"));
    meKonflikt->setFocus();
}
