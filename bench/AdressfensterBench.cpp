// What the address window costs with 100,000 addresses: opening it (load, sort by
// search term, fill) and one search through every address, in a real widget on the
// offscreen platform.
#include "access/KlangProtokoll.h"
#include "customers/ui/AdressenHauptFormular.h"
#include "shell/Anwender.h"
#include "shell/Programmwerte.h"
#include "shell/ui/Fensterliste.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <benchmark/benchmark.h>
#include <random>
#include <stdexcept>

namespace {

// Times opening the address window and searching in it, against a register written to a temporary
// directory. The fixture writes the raw records first, then saves and logs in a user, then creates
// the address store, because the window is built from both. oeffnen returns a window that already
// shows rows; the caller owns it and deletes it while the fixture still lives. The opening
// benchmark repeats that cycle, the search benchmark opens once and times the search alone.
struct TAdressbuch {
    QTemporaryDir ordner;
    std::shared_ptr<TStoreUmgebung> umgebung;
    TFensterliste fenster;
    TKlangProtokoll klang;
    std::unique_ptr<TAnwender> anwender;
    std::unique_ptr<TAdressen> adressen;

    explicit TAdressbuch(int anzahl) {
        umgebung = TStoreUmgebung::fuer(ordner.path());
        static const char* const namen[] = {"Meier", "Schulz", "Kühn",   "Yilmaz",   "Becker",
                                            "Wolf",  "Braun",  "Krüger", "Hoffmann", "Lange"};
        static const char* const orte[] = {"Hamburg", "Lüneburg", "Kiel", "Bremen", "Celle"};
        // The fixed seed gives the same names, places and numbers on every run, so that the
        // timings of two runs compare.
        std::mt19937 zufall(4711);
        QByteArray dat;
        dat.reserve(anzahl * static_cast<qsizetype>(sizeof(AdresseSatz)));
        for (int i = 0; i < anzahl; ++i) {
            AdresseSatz s{};
            s.Nummer = i + 1;
            // The text file written below is empty, so no record gets a position inside it.
            s.Textposition = -1;
            s.Behinderung = 255;
            s.Zeitstempel = 46371.5;
            const QString name = QString::fromUtf8(namen[zufall() % 10]);
            s.Suchbegriff.setzen(QStringLiteral("%1, Kunde %2").arg(name).arg(zufall() % 100000));
            s.Nachname.setzen(name);
            s.Ort.setzen(QString::fromUtf8(orte[zufall() % 5]));
            s.TelefonP.setzen(QStringLiteral("040 %1").arg(zufall() % 1000000));
            dat.append(reinterpret_cast<const char*>(&s), sizeof s);
        }
        // The QFile closes at the end of each round, so both files are complete before a store
        // opens them; a short write counts as a failure too.
        for (const auto& [name, inhalt] :
             {std::pair{"Adressen_005.dat", dat}, {"Adressen_005.txm", {}}}) {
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
        adressen = std::make_unique<TAdressen>(umgebung, [] { return true; });
    }
    // Keeps the event loop running until the window reports at least one row, so the time to fill
    // counts as part of the opening.
    TAdressenHauptFormular* oeffnen() {
        auto* f = new TAdressenHauptFormular(fenster, *adressen, *anwender, {});
        f->FensterOeffnen(false);
        if (!QTest::qWaitFor([f] { return f->Zeilenzahl() > 0; }, 10000))
            throw std::runtime_error("das Fenster zeigt keine Adressen");
        return f;
    }
};

void BM_AdressfensterOeffnen(benchmark::State& state) {
    TAdressbuch b(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        TAdressenHauptFormular* f = b.oeffnen();
        // Closing stays off the clock, and the events it leaves behind are worked off here instead
        // of in the next opening.
        state.PauseTiming();
        delete f;
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AdressfensterOeffnen)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

// A search text that only the last address in the list holds: every address is read.
void BM_AdresseSuchen(benchmark::State& state) {
    TAdressbuch b(static_cast<int>(state.range(0)));
    TAdressenHauptFormular* f = b.oeffnen();
    Programmwerte().suchtext = QStringLiteral("gibt es nicht");
    for (auto _ : state)
        f->Suchen(true);
    delete f;
}
BENCHMARK(BM_AdresseSuchen)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
