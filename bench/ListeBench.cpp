// What a list window costs with a large register: refreshing 100,000 rows (load and
// fill) and moving the selection one row in it, in a real widget on the offscreen
// platform.
#include "Demoregister.h"
#include "access/KlangProtokoll.h"
#include "shell/ui/Fensterliste.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Measures a list window over a large generated register: a plain refresh, a refresh after a
// foreign write, and a one-row move of the selection. The fixture writes the record file and an
// empty text file before it creates the window, then opens and refreshes it once, so the
// benchmarks start from a prepared list. They run processEvents inside the timed part, so that
// layout and painting count. main chooses the offscreen platform unless the environment names one.
struct TGrosseListe {
    QTemporaryDir ordner;
    std::shared_ptr<TStoreUmgebung> umgebung;
    TFensterliste fenster;
    TKlangProtokoll klang;
    TDemoHauptFormular* liste = nullptr;

    explicit TGrosseListe(int anzahl) {
        QDir(ordner.path()).mkpath(QStringLiteral("daten"));
        umgebung = TStoreUmgebung::fuer(ordner.path() + QStringLiteral("/daten"));
        QByteArray dat;
        dat.reserve(anzahl * 64);
        for (int i = 0; i < anzahl; ++i) {
            DemoSatz s{};
            s.Nummer = i + 1;
            s.Textposition = -1;
            s.Zeitstempel = 46371.5;
            // Multiplying by 7919, which shares no factor with 100,000, gives distinct names in
            // scrambled order: i = 13 yields 102947 % 100000 = 2947 and so "Eintrag 002947".
            s.Name.setzen(
                QStringLiteral("Eintrag %1").arg(i * 7919 % anzahl, 6, 10, QLatin1Char('0')));
            s.Menge = i % 17;
            dat.append(reinterpret_cast<const char*>(&s), sizeof s);
        }
        QFile f(umgebung->datenverzeichnis + QStringLiteral("demo_001.dat"));
        if (!f.open(QIODevice::WriteOnly) || f.write(dat) != dat.size())
            throw std::runtime_error("Testdaten lassen sich nicht schreiben");
        // Closing flushes the buffered records to the file before the window reads it.
        f.close();
        QFile(umgebung->datenverzeichnis + QStringLiteral("demo_001.txm"))
            .open(QIODevice::WriteOnly);
        liste = new TDemoHauptFormular(fenster, umgebung);
        liste->FensterOeffnen(false);
        liste->ListeAktualisieren();
    }
    // Runs before the members are destroyed, so the window goes while fenster and umgebung still
    // exist.
    ~TGrosseListe() { delete liste; }
};

void BM_ListeAktualisieren(benchmark::State& state) {
    TGrosseListe l(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        l.liste->ListeAktualisieren();
        QApplication::processEvents(); // let the view lay out and paint what changed
    }
    state.counters["Zeilen"] = l.liste->Zeilenzahl();
}
BENCHMARK(BM_ListeAktualisieren)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(10);

// Another workstation changed one record and appended one: the refresh that follows
// touches only their rows.
void BM_ListeNachFremderAenderung(benchmark::State& state) {
    TGrosseListe l(static_cast<int>(state.range(0)));
    l.liste->Auswahl = static_cast<int>(state.range(0)) / 2;
    l.liste->ListeAktualisieren();
    QApplication::processEvents();
    // A second store on the same directory plays the other workstation; it is loaded so that
    // records can be picked by index.
    TDemos fremd(l.umgebung);
    fremd.Laden();
    int k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Strides of 7919 keep the changed records far apart: 0, 7919, 15838 and so on.
        const int i = (k++ * 7919) % fremd.Anzahl();
        if (!fremd.SperrenUndSpeichern(i, [](TDemo& d) { d.Menge = d.Menge + 1; }))
            state.SkipWithError("Speichern gescheitert");
        state.ResumeTiming();
        l.liste->ListeAktualisieren();
        QApplication::processEvents();
    }
    state.counters["Zeilen"] = l.liste->Zeilenzahl();
}
BENCHMARK(BM_ListeNachFremderAenderung)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_AuswahlBewegen(benchmark::State& state) {
    TGrosseListe l(static_cast<int>(state.range(0)));
    l.liste->Auswahl = static_cast<int>(state.range(0)) / 2;
    l.liste->ListeAktualisieren();
    // Down and up alternate, so the selection swings between two neighbouring rows and does not
    // run into the end of the list.
    bool runter = true;
    for (auto _ : state) {
        QTest::keyClick(l.liste->liEintraege, runter ? Qt::Key_Down : Qt::Key_Up);
        QApplication::processEvents();
        runter = !runter;
    }
}
BENCHMARK(BM_AuswahlBewegen)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
