// What the calendar costs with 50,000 appointments on a warm page cache: the reminder
// check of one minute (as the main window runs it once a minute) and the conflict check
// of one appointment, each with the register unchanged and after another workstation
// wrote to it.
#include "Terminbestand.h"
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
