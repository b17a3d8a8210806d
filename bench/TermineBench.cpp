// What the calendar costs with 50,000 appointments on a warm page cache: the reminder
// check of one minute (as the main window runs it once a minute) and the conflict check
// of one appointment, each with the register unchanged and after another workstation
// wrote to it.
#include "notes/Terminregeln.h"
#include "store/Datum.h"
#include "store/Zaehler.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>
#include <stdexcept>

namespace {

struct TTerminOrdner {
    QTemporaryDir ordner;
    std::shared_ptr<TStoreUmgebung> umgebung;
    int anzahl = 0;
};

const QDateTime Heute(QDate(2026, 12, 15), QTime(10, 0));

// Written straight in the record layout: 50,000 appointments of ten users over two
// years, one in ten with a reminder.
const TTerminOrdner& Termine(int anzahl) {
    static std::unique_ptr<TTerminOrdner> o;
    if (o && o->anzahl == anzahl)
        return *o;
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

// One minute of the reminder: the load of every appointment (skipped when the register
// is unchanged) and the search for what is due.
void BM_WeckerMinute(benchmark::State& state) {
    const TTerminOrdner& o = Termine(static_cast<int>(state.range(0)));
    const bool geaendert = state.range(1) != 0;
    TTermine termine(o.umgebung, {});
    termine.Laden(true);
    Terminregeln::TWecker wecker;
    QDateTime jetzt = Heute;
    for (auto _ : state) {
        if (geaendert) {
            state.PauseTiming();
            Zaehler::erhoehen(*o.umgebung, TTermine::Beschreibung().zaehlerplatz);
            state.ResumeTiming();
        }
        termine.Laden(true);
        jetzt = jetzt.addSecs(60);
        benchmark::DoNotOptimize(wecker.Faellig(termine, 3, jetzt));
    }
    if (termine.Anzahl() != o.anzahl)
        state.SkipWithError("nicht alle Termine geladen");
}
BENCHMARK(BM_WeckerMinute)->Args({50000, 0})->Args({50000, 1})->Unit(benchmark::kMillisecond);

// The conflict check after saving one appointment.
void BM_Konfliktpruefung(benchmark::State& state) {
    const TTerminOrdner& o = Termine(static_cast<int>(state.range(0)));
    const bool geaendert = state.range(1) != 0;
    TTermine termine(o.umgebung, {});
    termine.Laden(true);
    const TerminSatz a = termine.Eintrag(termine.Anzahl() / 2).satz();
    for (auto _ : state) {
        if (geaendert) {
            state.PauseTiming();
            Zaehler::erhoehen(*o.umgebung, TTermine::Beschreibung().zaehlerplatz);
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(
            Terminregeln::Konflikttext(a, Terminregeln::AmSelbenTag(termine, a, a.HV)));
    }
}
BENCHMARK(BM_Konfliktpruefung)->Args({50000, 0})->Args({50000, 1})->Unit(benchmark::kMillisecond);

} // namespace
