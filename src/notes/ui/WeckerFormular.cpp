#include "WeckerFormular.h"

#include "shell/ui/Meldungen.h"
#include "store/Datum.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

TWeckerFormular::TWeckerFormular(QWidget* eltern, const TerminSatz& termin, const QDateTime& jetzt)
    : TbDialog(eltern, QStringLiteral("Tavrion-Terminerinnerung")) {
    setObjectName(QStringLiteral("WeckerFormular"));
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    stWecker = new QLabel(Text(termin, jetzt), this);
    stWecker->setObjectName(QStringLiteral("stWecker"));
    stWecker->setFocusPolicy(Qt::StrongFocus);
    stWecker->setTextInteractionFlags(Qt::TextSelectableByKeyboard);
    stWecker->setWordWrap(true);
    stWecker->setAccessibleName(stWecker->text());
    Inhalt()->addWidget(stWecker);
    Inhalt()->addStretch(1);
    KnoepfeSetzen(QStringLiteral("Alles gut!"), QStringLiteral("Später nochmal erinnern!"));
    scOk->setObjectName(QStringLiteral("scOk"));
    scAbbrechen->setObjectName(QStringLiteral("scSpaeter"));
    scOk->setDefault(true);
    stWecker->setFocus();
}

TWeckerFormular::~TWeckerFormular() {
    if (alarm_ != 0)
        SoundStoppen(alarm_);
}

QString TWeckerFormular::Text(const TerminSatz& t, const QDateTime& jetzt) {
    const QDateTime beginn = Datum::zuZeitpunkt(t.Beginn);
    QString text = QStringLiteral("%1 - %2 - %3")
                       .arg(Datum::zuDatum(t.Beginn).toString(QStringLiteral("dd.MM.yyyy")),
                            beginn.isValid() ? beginn.toString(QStringLiteral("hh:mm"))
                                             : QStringLiteral("00:00"),
                            t.Betreff.text());
    const qint64 faellig = Terminregeln::Moment(t.Weckzeit);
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

void TWeckerFormular::done(int ergebnis) {
    if (alarm_ != 0) {
        SoundStoppen(alarm_);
        alarm_ = 0;
    }
    TbDialog::done(ergebnis);
}

TWeckerDienst::TWeckerDienst(TTermine& termine, QWidget* eltern, TDienste dienste)
    : termine_(termine), eltern_(eltern), dienste_(std::move(dienste)) {}

void TWeckerDienst::Pruefen() {
    // A reminder window waits: its nested event loop runs this timer on; what falls due
    // meanwhile is shown when it is answered.
    if (offen_)
        return;
    const QDateTime jetzt = dienste_.uhr();
    const qint64 minute = jetzt.toMSecsSinceEpoch() / 60000;
    if (minute == letzteMinute_)
        return;
    letzteMinute_ = minute;
    termine_.Laden(true);
    const std::vector<TerminSatz> faellig = wecker_.Faellig(termine_, dienste_.anwender(), jetzt);
    offen_ = true;
    struct Zurueck {
        bool& offen;
        ~Zurueck() { offen = false; }
    } zurueck{offen_};
    for (const TerminSatz& t : faellig) {
        TWeckerFormular f(eltern_, t, dienste_.uhr());
        const int antwort = f.Ausfuehren();
        const TStatus st =
            antwort == QDialog::Accepted
                ? wecker_.Erledigt(termine_, t)
                : wecker_.Spaeter(termine_, t, dienste_.erinnerungszeit(), dienste_.uhr());
        if (!st)
            Fehler(st.text());
    }
}
