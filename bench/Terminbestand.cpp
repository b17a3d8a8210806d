/*
 * Generates one-hour appointments, writes them as a register into a temporary directory and keeps
 * the latest calendar in a static. Calls with the same count share it without writing again; a
 * different count replaces it.
 */
#include "Terminbestand.h"

#include "store/Datum.h"

#include <QFile>
#include <random>
#include <stdexcept>

const TTerminOrdner& Termine(int anzahl) {
    static std::unique_ptr<TTerminOrdner> o;
    if (o && o->anzahl == anzahl)
        return *o;
    // Replacing the old calendar also removes its directory, so references from calls with another
    // count end here.
    o = std::make_unique<TTerminOrdner>();
    if (!o->ordner.isValid())
        throw std::runtime_error("kein temporäres Verzeichnis");
    o->umgebung = TStoreUmgebung::fuer(o->ordner.path());
    o->anzahl = anzahl;
    std::mt19937 zufall(4711);
    std::uniform_int_distribution<int> tag(-365, 365), stunde(7, 18), hv(1, 10), zehntel(0, 9);
    QByteArray saetze;
    saetze.reserve(anzahl * static_cast<qsizetype>(sizeof(TerminSatz)));
    for (int i = 0; i < anzahl; ++i) {
        TerminSatz t{};
        t.Aktiv = 1;
        t.Nummer = i + 1;
        t.Textposition = -1;
        t.Zeitflags = TTerminZeit::BeginnDatum | TTerminZeit::BeginnZeit;
        const QDateTime beginn(Heute.date().addDays(tag(zufall)), QTime(stunde(zufall), 0));
        t.Beginn = Datum::ausZeitpunkt(beginn);
        t.Ende = Datum::ausZeitpunkt(beginn.addSecs(3600));
        t.Weckzeit = t.Beginn;
        // The draw comes before the date test, so every appointment uses up one number. Only
        // starts after Heute qualify: that day at 10:00 gives 0, at 11:00 it can give 1.
        t.Erinnerung = zehntel(zufall) == 0 && beginn > Heute ? 1 : 0;
        t.HV = static_cast<std::uint8_t>(hv(zufall));
        t.Betreff.setzen(QStringLiteral("Termin %1").arg(i + 1));
        saetze.append(reinterpret_cast<const char*>(&t), sizeof t);
    }
    const QString basis = o->umgebung->datenverzeichnis + TTermine::Beschreibung().dateiBasisname;
    for (const auto& [pfad, inhalt] : {std::pair{basis + ".dat", saetze}, {basis + ".txm", {}}}) {
        QFile f(pfad);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(inhalt) != inhalt.size())
            throw std::runtime_error("Testdaten lassen sich nicht schreiben");
    }
    return *o;
}
