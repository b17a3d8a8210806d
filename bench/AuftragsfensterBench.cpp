// What the repair-order window costs with 100,000 orders: opening it (load with the
// device suggestions, sort by date of receipt, fill) and one search through every order,
// in a real widget on the offscreen platform.
#include "access/KlangProtokoll.h"
#include "customers/ui/AuftraegeHauptFormular.h"
#include "shell/Anwender.h"
#include "shell/Programmwerte.h"
#include "shell/ui/Fensterliste.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>
#include <random>
#include <stdexcept>

namespace {

// Times opening the repair-order window and one search in it, over orders generated into a
// temporary directory. The constructor lays down the record file and an empty text file before a
// store exists, saves and logs in a user, and then creates the order store. oeffnen builds a
// window from the two stores and hands it to the caller once rows show. The opening benchmark
// replaces the order store between rounds, after the old window is gone and before the next one is
// built.
struct TAuftragsbuch {
    QTemporaryDir ordner;
    std::shared_ptr<TStoreUmgebung> umgebung;
    TFensterliste fenster;
    TKlangProtokoll klang;
    std::unique_ptr<TAnwender> anwender;
    std::unique_ptr<TAuftraege> auftraege;

    explicit TAuftragsbuch(int anzahl) {
        umgebung = TStoreUmgebung::fuer(ordner.path());
        static const char* const namen[] = {"Meier", "Schulz", "Kühn",   "Yilmaz",   "Becker",
                                            "Wolf",  "Braun",  "Krüger", "Hoffmann", "Lange"};
        std::mt19937 zufall(4711);
        QByteArray dat;
        dat.reserve(anzahl * static_cast<qsizetype>(sizeof(AuftragSatz)));
        for (int i = 0; i < anzahl; ++i) {
            AuftragSatz s{};
            s.Nummer = i + 1;
            s.Textposition = -1;
            s.Zeitstempel = 46371.5;
            s.Kunde.setzen(QStringLiteral("%1, Kunde %2")
                               .arg(QString::fromUtf8(namen[zufall() % 10]))
                               .arg(zufall() % 100000));
            s.Ort.setzen(QStringLiteral("Hamburg"));
            // About 300 device names, as years of repairs collect them.
            s.Geraet.setzen(QStringLiteral("Gerät %1").arg(zufall() % 300));
            s.Kurzbeschreibung.setzen(QStringLiteral("Fehler %1").arg(zufall() % 1000));
            // Dates fall in 43000 to 45999; with 100,000 orders about 33 share each value, so the
            // sort by date meets many equal keys.
            s.Eingangsdatum = 43000 + zufall() % 3000;
            s.GekauftBeiUns = 2;
            s.Center = 1;
            // Spreads the orders over the status values 1 to 9.
            s.Status = static_cast<std::uint8_t>(1 + zufall() % 9);
            dat.append(reinterpret_cast<const char*>(&s), sizeof s);
        }
        for (const auto& [name, inhalt] :
             {std::pair{"Auftraege_008.dat", dat}, {"Auftraege_008.txm", {}}}) {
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
        // The view comes from a function, which here hands out a default view at each call.
        auftraege = std::make_unique<TAuftraege>(umgebung, [] { return TAuftragAnsicht{}; });
    }
    TAuftraegeHauptFormular* oeffnen() {
        auto* f = new TAuftraegeHauptFormular(fenster, *auftraege, *anwender, {});
        f->FensterOeffnen(false);
        // qWaitFor processes events while it waits, so the window can go on filling; ten seconds
        // without a row end in the exception.
        if (!QTest::qWaitFor([f] { return f->Zeilenzahl() > 0; }, 10000))
            throw std::runtime_error("das Fenster zeigt keine Aufträge");
        return f;
    }
};

void BM_AuftragsfensterOeffnen(benchmark::State& state) {
    TAuftragsbuch b(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        TAuftraegeHauptFormular* f = b.oeffnen();
        state.PauseTiming();
        // The window goes first: it was built on the store that is replaced next.
        delete f;
        // A fresh store: the next opening reads the files again, as after another
        // workstation wrote.
        b.auftraege = std::make_unique<TAuftraege>(b.umgebung, [] { return TAuftragAnsicht{}; });
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AuftragsfensterOeffnen)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

// A search text that no order holds: every order is read.
void BM_AuftragSuchen(benchmark::State& state) {
    TAuftragsbuch b(static_cast<int>(state.range(0)));
    // Opened once before the loop, so that loading and sorting are not part of the search time.
    TAuftraegeHauptFormular* f = b.oeffnen();
    Programmwerte().suchtext = QStringLiteral("gibt es nicht");
    for (auto _ : state)
        f->Suchen(true);
    // The window has to go before b takes the stores with it.
    delete f;
}
BENCHMARK(BM_AuftragSuchen)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
