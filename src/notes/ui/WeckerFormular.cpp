/*
 * Looks once per clock minute for due reminders, shows them and hands each answer to wecker_.
 * TWeckerDienst::Pruefen drives it: missed reminders come first, together in one list window, then
 * the others one by one, each with an alarm. The moment up to which reminders were seen is kept
 * per user in blick_ and moved on last, after the windows are answered. While windows are open,
 * offen_ keeps a further timer tick from starting a second round.
 */
#include "WeckerFormular.h"

#include "access/ui/MSMemo.h"
#include "shell/ui/Meldungen.h"
#include "store/Datum.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextCursor>

TWeckerFormular::TWeckerFormular(QWidget* eltern, const TerminSatz& termin, const QDateTime& jetzt)
    : TbDialog(eltern, QStringLiteral("Tavrion-Terminerinnerung")) {
    setObjectName(QStringLiteral("WeckerFormular"));
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    stWecker = new QLabel(Text(termin, jetzt), this);
    stWecker->setObjectName(QStringLiteral("stWecker"));
    stWecker->setFocusPolicy(Qt::StrongFocus);
    stWecker->setTextInteractionFlags(Qt::TextSelectableByKeyboard);
    stWecker->setWordWrap(true);
    // The reminder is its own accessible name, so a screen reader speaks it when the label gets
    // the focus.
    stWecker->setAccessibleName(stWecker->text());
    Inhalt()->addWidget(stWecker);
    Inhalt()->addStretch(1);
    // The first button ends the dialog as accepted, the second as rejected; Pruefen turns these
    // into Erledigt and Spaeter.
    KnoepfeSetzen(QStringLiteral("Alles gut!"), QStringLiteral("Später nochmal erinnern!"));
    scOk->setObjectName(QStringLiteral("scOk"));
    scAbbrechen->setObjectName(QStringLiteral("scSpaeter"));
    scOk->setDefault(true);
    stWecker->setFocus();
}

// Covers a window destroyed without passing through done(), which would otherwise leave the alarm
// running.
TWeckerFormular::~TWeckerFormular() {
    if (alarm_ != 0)
        SoundStoppen(alarm_);
}

QString TWeckerFormular::Text(const TerminSatz& t, const QDateTime& jetzt) {
    QString text = Terminregeln::Weckerzeile(t);
    const qint64 faellig = Terminregeln::Moment(t.Weckzeit);
    // Compares whole minutes, not milliseconds. A reminder due at 10:00 and shown at 10:00:40 gets
    // no addition; from 10:01:00 on, the text says when it was due.
    if (faellig / 60000 < jetzt.toMSecsSinceEpoch() / 60000) {
        const QDateTime w = QDateTime::fromMSecsSinceEpoch(faellig);
        text +=
            QStringLiteral(" (Erinnerung war fällig am %1 um %2)")
                .arg(w.toString(QStringLiteral("dd.MM.yyyy")), w.toString(QStringLiteral("hh:mm")));
    }
    return text;
}

void TWeckerFormular::Geoeffnet() {
    alarm_ = SoundAbspielen(QStringLiteral("S_Wecker"), true);
    stWecker->setFocus();
}

// Both buttons and Escape end up here, so the alarm stops whatever the answer. Setting alarm_ to 0
// keeps the destructor from stopping it again.
void TWeckerFormular::done(int ergebnis) {
    if (alarm_ != 0) {
        SoundStoppen(alarm_);
        alarm_ = 0;
    }
    TbDialog::done(ergebnis);
}

TVerpassteErinnerungenFormular::TVerpassteErinnerungenFormular(
    QWidget* eltern, const std::vector<TerminSatz>& verpasst)
    : TbDialog(eltern, QStringLiteral("Verpasste Erinnerungen")) {
    setObjectName(QStringLiteral("VerpassteErinnerungenFormular"));
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    // The count with the label: the screen reader reads it before the first line, so the
    // user knows how many lines follow.
    auto* beschriftung =
        new QLabel(QStringLiteral("&Verpasste Erinnerungen (%1):").arg(verpasst.size()), this);
    meVerpasst = new TMSMemo(this);
    meVerpasst->setObjectName(QStringLiteral("meVerpasst"));
    meVerpasst->setReadOnly(true);
    meVerpasst->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    QStringList zeilen;
    for (const TerminSatz& t : verpasst)
        zeilen << Terminregeln::Weckerzeile(t);
    meVerpasst->setText(zeilen.join(QStringLiteral("\r\n")));
    beschriftung->setBuddy(meVerpasst);
    Inhalt()->addWidget(beschriftung);
    Inhalt()->addWidget(meVerpasst, 1);
    KnoepfeSetzen(QStringLiteral("Alles gut!"), QString());
    scOk->setObjectName(QStringLiteral("scOk"));
    // Escape still closes the window (the reminders stay set); one button keeps the
    // answer plain.
    scAbbrechen->setVisible(false);
    scOk->setDefault(true);
    meVerpasst->moveCursor(QTextCursor::Start);
    meVerpasst->setFocus();
}

void TVerpassteErinnerungenFormular::Geoeffnet() {
    SoundAbspielen(QStringLiteral("s_Nachricht"));
    meVerpasst->setFocus();
}

// `termine` is held by reference and has to outlive the service. Of the callbacks, letzterBlick
// and blickSetzen may be left empty; uhr, anwender and erinnerungszeit are called without a check.
TWeckerDienst::TWeckerDienst(TTermine& termine, QWidget* eltern, TDienste dienste)
    : termine_(termine), eltern_(eltern), dienste_(std::move(dienste)) {}

void TWeckerDienst::BlickSetzen(int anwender, const QDateTime& bis) {
    std::optional<QDateTime>& blick = blick_[anwender];
    // The moment only moves forward: with 10:05 stored, a call with 10:03 changes nothing. A user
    // without a moment yet accepts any.
    if (blick && *blick >= bis)
        return;
    blick = bis;
    // Not kept: the next start catches up once more what lies after the last moment
    // stored; said once, not every minute.
    if (dienste_.blickSetzen && !dienste_.blickSetzen(anwender, bis) && !blickFehler_) {
        blickFehler_ = true;
        Fehler(QStringLiteral("Registry-Fehler!"));
    }
}

void TWeckerDienst::Pruefen() {
    // A reminder window waits: its nested event loop runs this timer on; what falls due
    // meanwhile is shown when it is answered.
    if (offen_)
        return;
    const QDateTime jetzt = dienste_.uhr();
    const qint64 minute = jetzt.toMSecsSinceEpoch() / 60000;
    // The timer may tick more often than once a minute; after a look at 10:00:05, a tick at
    // 10:00:35 stops here. Testing for inequality means that a clock set back also leads to a new
    // look.
    if (minute == letzteMinute_)
        return;
    letzteMinute_ = minute;
    termine_.Laden(true);
    const int anwender = dienste_.anwender();
    // The stored moment is fetched once per user and then kept in memory. A missing one is
    // remembered as an empty entry, so it isn't asked for again.
    auto blick = blick_.find(anwender);
    if (blick == blick_.end())
        blick = blick_
                    .emplace(anwender,
                             dienste_.letzterBlick ? dienste_.letzterBlick(anwender) : std::nullopt)
                    .first;
    const Terminregeln::TWeckerRunde runde =
        wecker_.Faellig(termine_, anwender, jetzt, blick->second);
    offen_ = true;
    // Resets offen_ on every way out, including an exception. If it stayed true, no reminder would
    // appear again in this run.
    struct Zurueck {
        bool& offen;
        ~Zurueck() { offen = false; }
    } zurueck{offen_};
    if (!runde.verpasst.empty()) {
        TVerpassteErinnerungenFormular f(eltern_, runde.verpasst);
        if (f.Ausfuehren() == QDialog::Accepted) {
            const QStringList fehler = wecker_.VerpassteErledigen(termine_, runde.verpasst);
            if (!fehler.isEmpty())
                Fehler(fehler.join(QStringLiteral("\r\n")));
        } else {
            wecker_.VerpassteZurueckstellen(runde.verpasst);
        }
    }
    // A store error that ends this loop leaves the moment where it was: what was not
    // answered comes again at the next look.
    for (const TerminSatz& t : runde.einzeln) {
        // The clock is read anew for each window, since the one before may have stood open for a
        // while. If that one was answered at 10:07, a reminder due at 10:00 is now correctly shown
        // as overdue.
        TWeckerFormular f(eltern_, t, dienste_.uhr());
        const int antwort = f.Ausfuehren();
        const TStatus st =
            antwort == QDialog::Accepted
                ? wecker_.Erledigt(termine_, t)
                : wecker_.Spaeter(termine_, t, dienste_.erinnerungszeit(), dienste_.uhr());
        // A failed status is reported and the loop goes on, so one appointment that can't be
        // written doesn't hold back the others.
        if (!st)
            Fehler(st.text());
    }
    // Uses the user read at the start of the round, to whom these reminders belong, even if
    // somebody else has signed in while a window was open.
    BlickSetzen(anwender, wecker_.Gesehen(runde));
}
