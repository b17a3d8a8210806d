// What the document window costs with 100,000 documents: opening it (load through the
// user's view, sort by number, the customers' names, fill) and switching the kind
// filter, in a real widget on the offscreen platform.
#include "access/KlangProtokoll.h"
#include "customers/Adressen.h"
#include "documents/ui/VorgangsHauptFormular.h"
#include "shell/Anwender.h"
#include "shell/ui/Fensterliste.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>
#include <random>
#include <stdexcept>

namespace {

// `ordner` comes first so that it is destroyed last: the folder is removed once the stores that
// work in it are gone. The view function of `vorgaenge` keeps `this`, so an object of this type
// must stay where it was built.
struct TBelegbuch {
    QTemporaryDir ordner;
    std::shared_ptr<TStoreUmgebung> umgebung;
    TFensterliste fenster;
    TKlangProtokoll klang;
    std::unique_ptr<TAnwender> anwender;
    std::unique_ptr<TAdressen> adressen;
    std::unique_ptr<TwwVorgaenge> vorgaenge;

    explicit TBelegbuch(int anzahl) {
        umgebung = TStoreUmgebung::fuer(ordner.path());
        // The fixed seed gives the same documents in each run, which keeps results comparable.
        std::mt19937 zufall(4711);
        // Indexed directly by `Art`, which runs from 1 to 10; slot 0 stays unused.
        int zaehler[11] = {};
        QByteArray dat;
        dat.reserve(anzahl * static_cast<qsizetype>(sizeof(VorgangSatz)));
        for (int i = 0; i < anzahl; ++i) {
            VorgangSatz v{};
            v.Nummer = i + 1;
            v.Textposition = -1;
            v.Zeitstempel = 46371.5;
            v.Art = static_cast<std::uint8_t>(1 + zufall() % 10);
            v.Status = static_cast<std::uint8_t>(1 + zufall() % 5);
            v.Freigabe = 2;
            // Customers 1 to 5000 match the numbers of the 5000 address records built below, so
            // each document finds a name. Changing one range means changing the other.
            v.Kunde = static_cast<std::int32_t>(1 + zufall() % 5000);
            v.Kette = v.Nummer;
            v.Datum = 43000 + zufall() % 3000;
            v.Brutto = static_cast<std::int32_t>(zufall() % 1000000);
            v.Offen = v.Brutto;
            v.TageNetto = 14;
            // The running number counts per kind and goes on across the years: the third document
            // of kind 4 gets 3, whichever year from 2015 to 2026 is drawn for it.
            v.Vorgangsnummer.setzen(Vorgangstexte::Nummer(
                v.Art, 2015 + static_cast<int>(zufall() % 12), ++zaehler[v.Art]));
            dat.append(reinterpret_cast<const char*>(&v), sizeof v);
        }
        QByteArray adr;
        for (int k = 0; k < 5000; ++k) {
            AdresseSatz a{};
            a.Nummer = k + 1;
            a.Textposition = -1;
            a.Suchbegriff.setzen(QStringLiteral("Kunde %1").arg(k + 1));
            adr.append(reinterpret_cast<const char*>(&a), sizeof a);
        }
        // The records go to disk as raw memory images, so they follow the layout of the structs in
        // this build. The two .txm files are created empty, and the records carry -1 as their text
        // position. Each file closes at the end of its pass, before a store reads it.
        for (const auto& [name, inhalt] : {std::pair{"wwVorgaenge_007.dat", dat},
                                           {"wwVorgaenge_007.txm", {}},
                                           {"Adressen_005.dat", adr},
                                           {"Adressen_005.txm", {}}}) {
            QFile f(umgebung->datenverzeichnis + QString::fromLatin1(name));
            if (!f.open(QIODevice::WriteOnly) || f.write(inhalt) != inhalt.size())
                throw std::runtime_error("Testdaten lassen sich nicht schreiben");
        }
        anwender = std::make_unique<TAnwender>(umgebung);
        anwender->Laden();
        TAnwenderI* a = anwender->Neu();
        a->Kuerzel.setzen(QStringLiteral("A"));
        a->Aktiv = 1;
        if (!anwender->AlleSpeichern())
            throw std::runtime_error("Anwender lassen sich nicht speichern");
        anwender->AnmeldenAls(1);
        adressen = std::make_unique<TAdressen>(umgebung, [] { return false; });
        neuerStore();
    }
    // Replaces the store with a fresh one, so that the next window has to load again. The old
    // store is destroyed here, and windows hold a reference to it, so delete them first. The
    // filter is read from the signed-in user at each call of the view function.
    void neuerStore() {
        vorgaenge = std::make_unique<TwwVorgaenge>(umgebung, [this] {
            TVorgangsAnsicht v;
            v.art = anwender->AktuellerAnwender().ArtFilter;
            return v;
        });
    }
    // The caller owns the window. Waiting for more than one row, for up to 20 seconds, lets the
    // event loop run until the list is filled.
    TwwVorgangsHauptFormular* oeffnen() {
        TVorgangsDienste d;
        d.umgebung = umgebung;
        auto* f = new TwwVorgangsHauptFormular(fenster, *vorgaenge, *adressen, *anwender, d);
        f->FensterOeffnen(false);
        if (!QTest::qWaitFor([f] { return f->Zeilenzahl() > 1; }, 20000))
            throw std::runtime_error("das Fenster zeigt keine Vorgänge");
        return f;
    }
};

void BM_VorgangsfensterOeffnen(benchmark::State& state) {
    TBelegbuch b(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        TwwVorgangsHauptFormular* f = b.oeffnen();
        state.PauseTiming();
        // The window goes before the store it refers to. Both steps and the remaining events fall
        // into the pause, so what is measured is opening on a store that has not been used yet.
        delete f;
        b.neuerStore();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_VorgangsfensterOeffnen)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

// "Ansicht" → "Art": from every kind to invoices and back, each a load and a fill.
void BM_VorgangsfensterArtWechseln(benchmark::State& state) {
    TBelegbuch b(static_cast<int>(state.range(0)));
    TwwVorgangsHauptFormular* f = b.oeffnen();
    int art = 0;
    for (auto _ : state) {
        // Swaps between 0, which stands for all kinds, and invoices. The first pass selects
        // invoices, the second goes back to 0, so an even number of passes holds equally many of
        // both.
        art = art == 0 ? TVorgangsart::Rechnung : 0;
        // The kind serves as the position in the menu, so the order of the actions has to follow
        // the kind numbers, with "all" at position 0. A position outside the menu would give a
        // null pointer here.
        f->Ansicht_Art->actions().value(art)->trigger();
    }
    delete f;
}
BENCHMARK(BM_VorgangsfensterArtWechseln)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

} // namespace
