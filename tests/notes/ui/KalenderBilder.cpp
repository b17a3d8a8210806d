// The calendar's pictures for the README: a week of a small office's appointments and
// the form of one of them, on a temporary data directory.
//   tavrion-kalenderbilder ORDNER   writes woche.png and termin.png there and ends
#include "notes/Notizen.h"
#include "notes/Terminregeln.h"
#include "notes/ui/TerminHauptFormular.h"
#include "shell/Anwender.h"
#include "shell/ui/Fensterliste.h"
#include "store/Datum.h"

#include "hilfe/ui/Bilderlauf.h"

#include <QApplication>

// Fills a store with three users and a fixed list of appointments, opens the calendar on it and
// saves two pictures from timed steps. TBilderlauf supplies the environment that the users,
// appointments and notes share, and its ablauf runs the steps in order. The users have to exist
// first, because the appointment view is read from the current user. The exit code is 2 if the run
// cannot start, 1 if a user or an appointment cannot be stored, and otherwise the result of
// ablauf.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TBilderlauf lauf(argc, argv, "tavrion-kalenderbilder");
    if (!lauf.ok())
        return 2;
    const auto& umgebung = lauf.umgebung();
    TAnwender anwender(umgebung);
    const bool angelegt = lauf.anwenderAnlegen(
        anwender, {{"A", "Anna Ahrens"}, {"B", "Bea Berg"}, {"C", "Carl Cordes"}},
        [](TAnwenderI& a) {
            a.TermineBereich = TTerminAnsicht::Woche;
            // The range runs from 13 to 19 December, both included, so the entries from the 14th
            // to the 18th fall inside it.
            a.TermineVon = Datum::ausDatum(QDate(2026, 12, 13));
            a.TermineBis = a.TermineVon + 6;
            a.TermineSortierung = TTerminAnsicht::NachBeginn;
        });
    if (!angelegt)
        return 1;
    // The view is built from the current user on each call, so later changes to that user take
    // effect. The reference to anwender stays valid because termine is destroyed first.
    TTermine termine(umgebung, [&anwender] {
        const TAnwenderI& u = anwender.AktuellerAnwender();
        return TTerminAnsicht{u.Nummer,     u.TermineAlle, u.NurAktiveTermine, u.TermineBereich,
                              u.TermineVon, u.TermineBis,  u.TermineSortierung};
    });
    const struct {
        int tag, h, mi, dauer, ersteller;
        const char* betreff;
        const char* bemerkung;
        bool erinnerung;
    } liste[] = {
        {14, 9, 0, 30, 1, "Teambesprechung", "", false},
        {15, 10, 0, 60, 2, "Beratung Frau Kühn: Braillezeile",
         "Vorführgerät mitnehmen,\r\n"
         "Kundin wohnt im 3. Stock.",
         true},
        {15, 14, 30, 90, 1, "Einweisung Vorlesegerät, Herr Yilmaz", "", false},
        {16, 8, 0, 45, 3, "Rückruf Krankenkasse wegen Kostenvoranschlag", "", true},
        {17, 11, 0, 120, 1, "Reparatur Sprechende Waage abholen", "", false},
        {18, 16, 0, 60, 2, "Messevorbereitung", "", false},
    };
    for (const auto& l : liste) {
        TTermin& t = termine.Neu();
        const QDateTime beginn(QDate(2026, 12, l.tag), QTime(l.h, l.mi));
        t.Beginn = Datum::ausZeitpunkt(beginn);
        // An entry at 14:30 with 90 minutes ends at 16:00 on the same day, which is why the flags
        // below name an end time but no end date.
        t.Ende = Datum::ausZeitpunkt(beginn.addSecs(l.dauer * 60));
        t.Weckzeit = t.Beginn;
        t.Zeitflags = TTerminZeit::BeginnDatum | TTerminZeit::BeginnZeit | TTerminZeit::EndeZeit;
        t.Erinnerung = l.erinnerung;
        t.Aktiv = 1;
        t.HV = 1;
        t.Ersteller = static_cast<std::uint8_t>(l.ersteller);
        t.Zeitstempel = Datum::ausZeitpunkt(QDateTime(QDate(2026, 12, 10), QTime(15, 42)));
        t.Betreff.setzen(QString::fromUtf8(l.betreff));
        termine.TextSetzen(termine.LetzterIndex(), QString::fromUtf8(l.bemerkung));
        if (!termine.Speichern(termine.LetzterIndex()))
            return 1;
    }
    TNotizen notizen(umgebung, {});
    TFensterliste fenster;
    auto* kalender = new TTerminHauptFormular(fenster, termine, notizen, anwender, {});
    // The window is deleted by hand at the end; deleting itself on close as well would free it
    // twice.
    kalender->setAttribute(Qt::WA_DeleteOnClose, false);
    kalender->resize(1000, 600);
    kalender->FensterOeffnen(false);
    const int rc = lauf.ablauf(
        app, {{800,
               [&] {
                   // The list is pictured before EintragAendern opens the form. The second step
                   // takes whichever window is active, so it depends on this one.
                   kalender->NummerWaehlen(2);
                   lauf.bild(kalender, QStringLiteral("woche.png"));
                   kalender->EintragAendern();
               }},
              {800, [&] { lauf.bild(fenster.Aktives(), QStringLiteral("termin.png")); }}});
    // The window holds references to the lists and stores above, so it goes before they do.
    delete kalender;
    return rc;
}
