/*
 * Switches one user's clock state and reports the result on the caller's two streams. The
 * arguments are checked first; only then does the command sign on to the store, load the users and
 * the base data, and let Umstempeln do the switch. Misuse of the option leaves through
 * TFehlaufruf, while a bad or unknown number returns 1 with a message.
 */
#include "AdminBefehle.h"

#include "shell/Anwender.h"
#include "shell/Meldungen.h"
#include "store/Anwesenheit.h"
#include "store/Datum.h"
#include "worktime/Zeiten.h"

#include <cmath>

int Stempeln(const QStringList& argumente, const std::shared_ptr<TStoreUmgebung>& umgebung,
             const QString& verzeichnis, TAdminAufruf& aufruf) {
    if (argumente.size() != 2 || argumente[0] != QLatin1String("--anwender"))
        throw TFehlaufruf{};
    bool ok = false;
    const int nummer = argumente[1].toInt(&ok);
    if (!ok)
        throw TFehlaufruf{};
    if (nummer < 1 || nummer > TAnwender::Groesste) {
        aufruf.fehler << "--anwender muss eine Anwendernummer von 1 bis 254 sein." << Qt::endl;
        return 1;
    }
    auto anwesend = TAnwesenheit::anmelden(verzeichnis);
    TAnwender anwender(umgebung);
    anwender.Laden();
    // The record that comes back must carry the number asked for; anything else counts as an
    // unknown user.
    if (anwender.AnwenderMitNummer(nummer).Nummer != nummer) {
        aufruf.fehler << "Einen Anwender " << nummer << " gibt es nicht." << Qt::endl;
        return 1;
    }
    TZeitGrunddaten grunddaten(umgebung);
    grunddaten.Laden();
    TZeitEintraege zeiten(umgebung, {});
    const TStempelergebnis r = zeiten.Umstempeln(grunddaten, nummer);
    bool notizFehlt = false;
    if (r.ok)
        aufruf.aus << r.meldung << Qt::endl;
    else
        aufruf.fehler << r.meldung << Qt::endl;
    // As at the window's clock: the employee is told, the administrators get a note.
    if (r.uebergangen) {
        // A note that fails does not undo the clocking: the hint is still printed, and only the
        // exit code turns to 1.
        try {
            Nachrichten::AnAktiveAdminsSenden(
                *umgebung, anwender, nummer,
                NachtragNotiz(anwender.AnwenderMitNummer(nummer).NameText(), *r.uebergangen));
        } catch (const StoreFehler& f) {
            aufruf.fehler << f.text() << Qt::endl;
            notizFehlt = true;
        }
        aufruf.aus << r.hinweis << Qt::endl;
    }
    // The state as the file holds it now (the store has every year loaded); an older
    // entry left open is no clock-in.
    const int offen = zeiten.LaufenderEintrag(nummer, umgebung->jetzt());
    if (offen >= 0) {
        const TZeitEintrag& e = zeiten.Eintrag(offen);
        const QDate tag = Datum::zuDatum(std::floor(e.Anfangsdatum));
        // Only the fraction of Anfangszeit counts, as part of a day: 0.5 gives 720 minutes and so
        // 12:00. Rounding just before midnight can reach 1440, which the % 24 below turns into
        // hour 0, since QTime knows no hour 24.
        const auto minuten = std::llround((e.Anfangszeit - std::floor(e.Anfangszeit)) * 1440.0);
        aufruf.aus << "Anwender " << nummer << " ist eingestempelt seit "
                   << tag.toString(QStringLiteral("dd.MM.yyyy")) << ", "
                   << QTime(static_cast<int>(minuten / 60) % 24, static_cast<int>(minuten % 60))
                          .toString(QStringLiteral("hh:mm"))
                   << " Uhr (Eintrag Nr. " << e.Nummer << ")." << Qt::endl;
    } else {
        aufruf.aus << "Anwender " << nummer << " ist nicht eingestempelt." << Qt::endl;
    }
    return r.ok && !notizFehlt ? 0 : 1;
}
