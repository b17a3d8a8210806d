/*
 * Writes and sends one message to a user or to all of them. Once the window is open, a timer
 * starts the choice of recipient; Waehlen stores the number, and OkPruefen sends the text to it.
 * Until then the recipient is 0, and sending is refused. The memo's key and sound hooks turn it
 * into a one-line field with typewriter sounds.
 */
#include "ChatFormular.h"

#include "Anmeldung.h"
#include "Meldungen.h"
#include "access/Sound.h"
#include "access/ui/MSMemo.h"
#include "shell/Anwender.h"
#include "shell/Meldungen.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

TChatFormular::TChatFormular(QWidget* eltern, TAnwender& anwender, TMeldungen& meldungen)
    : TbDialog(eltern, QStringLiteral("neue Nachricht")), anwender_(anwender),
      meldungen_(meldungen) {
    setObjectName(QStringLiteral("ChatFormular"));
    auto* lb = new QLabel(QStringLiteral("&Nachricht:"), this);
    meNachricht = new TMSMemo(this);
    meNachricht->setObjectName(QStringLiteral("meNachricht"));
    // Tab leaves the memo instead of writing a tab character, so the buttons can be reached by
    // keyboard.
    meNachricht->setTabChangesFocus(true);
    lb->setBuddy(meNachricht);
    meNachricht->setAccessibleName(QStringLiteral("Nachricht"));
    Inhalt()->addWidget(lb);
    Inhalt()->addWidget(meNachricht, 1);
    // A message is one line: Enter sends, Escape cancels.
    meNachricht->onTaste = [this](QKeyEvent* e) {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            // Goes through the button, so that Enter takes the same guarded path with OkPruefen as
            // a click. Returning true keeps the line break out of the text.
            scOk->click();
            return true;
        }
        if (e->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
        return false;
    };
    // The sheet is clamped into the typewriter before the first key sounds.
    meNachricht->onStartSound = [this](TMSMemo*, const QString& klang) {
        // The flag belongs to the window, so the extra sound comes once per message, ahead of the
        // first key's own sound.
        if (!eingespannt_) {
            eingespannt_ = true;
            SoundAbspielen(QStringLiteral("s_SCEinspannen"), false, true);
        }
        SoundAbspielen(klang);
    };
    meNachricht->setFocus();
}

void TChatFormular::Geoeffnet() {
    // The timer is tied to this window as its context object: if the window is destroyed before
    // the delay is over, the call does not happen.
    QTimer::singleShot(WahlVerzoegerung, this, [this] { Waehlen(); });
}

void TChatFormular::Waehlen() {
    empfaenger_ = AnwenderWaehlen(this, anwender_, true);
    // Zero means that the choice was closed without a user, and this window then closes as
    // cancelled.
    if (empfaenger_ == 0) {
        reject();
        return;
    }
    const QString name = empfaenger_ == TAnwender::FuerAlle
                             ? QString()
                             : anwender_.AnwenderMitNummer(empfaenger_).SpitznameText();
    setWindowTitle(QStringLiteral("neue Nachricht für ") + name);
    meNachricht->setFocus();
}

bool TChatFormular::OkPruefen() {
    // The memo can be used during the delay before the choice appears, so a send may come too
    // early. The window stays open with its text.
    if (empfaenger_ == 0) {
        // Enter before the recipient was asked for.
        Fehlerton();
        return false;
    }
    try {
        if (empfaenger_ == TAnwender::FuerAlle)
            meldungen_.AnAlleSenden(meNachricht->Text(), true);
        else
            meldungen_.NachrichtSenden(empfaenger_, meNachricht->Text(), true);
    } catch (const StoreFehler& f) {
        // A store error keeps the window and the typed text, so the user can try again with the
        // same recipient.
        Fehler(f.text());
        meNachricht->setFocus();
        return false;
    }
    return true;
}
