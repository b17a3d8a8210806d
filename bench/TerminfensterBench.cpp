// What the calendar window costs with 50,000 appointments: opening it on a month and
// moving that month by one key, in a real widget on the offscreen platform.
#include "Terminbestand.h"
#include "access/KlangProtokoll.h"
#include "notes/Notizen.h"
#include "notes/ui/TerminHauptFormular.h"
#include "shell/Anwender.h"
#include "shell/ui/Fensterliste.h"
#include "store/Datum.h"

#include <QApplication>
#include <QTest>
#include <QTreeView>
#include <benchmark/benchmark.h>
#include <stdexcept>

namespace {

// Holds what the calendar window works on. `anwender` is declared before `termine` because members
// go in reverse order: the view function given to `termine` reads the user store through `this`,
// so that store has to outlive it.
struct TKalender {
    TFensterliste fenster;
    TKlangProtokoll klang;
    std::unique_ptr<TAnwender> anwender;
    std::unique_ptr<TNotizen> notizen;
    std::unique_ptr<TTermine> termine;

    explicit TKalender(const TTerminOrdner& o) {
        anwender = std::make_unique<TAnwender>(o.umgebung);
        anwender->Laden();
        if (anwender->Anzahl() == 0) {
            TAnwenderI* a = anwender->Neu();
            a->Kuerzel.setzen(QStringLiteral("A"));
            a->Name.setzen(QStringLiteral("Anna Ahrens"));
            a->Aktiv = 1;
            if (!anwender->AlleSpeichern())
                throw std::runtime_error("Anwender lassen sich nicht speichern");
        }
        // Signing in comes before the view settings, because they are written into the record that
        // `AktuellerAnwender()` returns, the same one the view function below reads.
        anwender->AnmeldenAls(1);
        TAnwenderI& ich = anwender->AktuellerAnwender();
        ich.TermineBereich = TTerminAnsicht::Monat;
        ich.TermineVon = Datum::ausDatum(QDate(2026, 12, 1));
        ich.TermineBis = Datum::ausDatum(QDate(2026, 12, 31));
        ich.TermineSortierung = TTerminAnsicht::NachBeginn;
        notizen = std::make_unique<TNotizen>(o.umgebung, [] { return TNotizAnsicht{1}; });
        // The view is put together from the user's record each time this function is called. A
        // month changed in that record therefore takes effect at the next call, without a new
        // store.
        termine = std::make_unique<TTermine>(o.umgebung, [this] {
            const TAnwenderI& u = anwender->AktuellerAnwender();
            TTerminAnsicht a;
            a.anwender = u.Nummer;
            a.nurAktive = u.NurAktiveTermine;
            a.art = u.TermineBereich;
            a.von = u.TermineVon;
            a.bis = u.TermineBis;
            a.sortierung = u.TermineSortierung;
            return a;
        });
    }
    // The caller owns the window and deletes it. The wait keeps the event loop running, which the
    // start timer needs, and gives up after 5 seconds so that an empty window stops the run
    // instead of being measured.
    TTerminHauptFormular* oeffnen() {
        auto* f = new TTerminHauptFormular(fenster, *termine, *notizen, *anwender, {});
        f->FensterOeffnen(false);
        // Shown and filled: the first fill runs from the window's start timer.
        if (!QTest::qWaitFor([f] { return f->Zeilenzahl() > 0; }, 5000))
            throw std::runtime_error("das Fenster zeigt keine Termine");
        return f;
    }
};

void BM_TerminfensterOeffnen(benchmark::State& state) {
    TKalender k(Termine(static_cast<int>(state.range(0))));
    int zeilen = 0;
    for (auto _ : state) {
        TTerminHauptFormular* f = k.oeffnen();
        zeilen = f->Zeilenzahl();
        // Closing the window and working off what it leaves in the event queue stay out of the
        // measured time. The row count is read before the delete.
        state.PauseTiming();
        delete f;
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["Zeilen"] = zeilen;
}
BENCHMARK(BM_TerminfensterOeffnen)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(10);

// "Vorwärts" and "Rückwärts" by turns: load the month, fill the list, save the view.
void BM_MonatWeiter(benchmark::State& state) {
    TKalender k(Termine(static_cast<int>(state.range(0))));
    TTerminHauptFormular* f = k.oeffnen();
    bool vor = true;
    for (auto _ : state) {
        // Starting from December 2026, the right key leads to January 2027 and the left key back
        // again, so the run swaps between two months however many iterations there are.
        QTest::keyClick(f->liEintraege, vor ? Qt::Key_Right : Qt::Key_Left);
        QApplication::processEvents();
        vor = !vor;
    }
    state.counters["Zeilen"] = f->Zeilenzahl();
    delete f;
}
BENCHMARK(BM_MonatWeiter)->Arg(50000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The platform has to be set before QApplication is constructed, since that is where Qt picks
    // it. A value from the environment wins, so the benchmark can also run on a visible screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
