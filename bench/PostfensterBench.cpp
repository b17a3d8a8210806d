// What the outgoing-post window costs with 100,000 items: opening it (load with the
// recipient suggestions and the learnt number prefixes, sort by dispatch date, fill)
// and the post slip list of the prepared items, in a real widget on the offscreen
// platform.
#include "access/KlangProtokoll.h"
#include "customers/ui/PostHauptformular.h"
#include "shell/Anwender.h"
#include "shell/ui/Fensterliste.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>
#include <random>
#include <stdexcept>

namespace {

struct TPostbuch {
    QTemporaryDir ordner;
    std::shared_ptr<TStoreUmgebung> umgebung;
    TFensterliste fenster;
    TKlangProtokoll klang;
    std::unique_ptr<TAnwender> anwender;
    std::unique_ptr<TSendungen> post;
    int filter = 0;

    explicit TPostbuch(int anzahl) {
        umgebung = TStoreUmgebung::fuer(ordner.path());
        static const char* const namen[] = {"Meier", "Schulz", "Kühn",   "Yilmaz",   "Becker",
                                            "Wolf",  "Braun",  "Krüger", "Hoffmann", "Lange"};
        static const char* const orte[] = {"Hamburg", "Kiel", "Lübeck", "Bremen", "Husum"};
        std::mt19937 zufall(4711);
        QByteArray dat;
        dat.reserve(anzahl * static_cast<qsizetype>(sizeof(SendungSatz)));
        for (int i = 0; i < anzahl; ++i) {
            SendungSatz s{};
            s.Nummer = i + 1;
            s.Textposition = -1;
            s.Zeitstempel = 46371.5;
            // About 5,000 customers, each in one town, some with a contact person.
            const unsigned kunde = zufall() % 5000;
            s.Anrede.setzen(kunde % 3 ? QStringLiteral("Herr") : QStringLiteral("Frau"));
            s.Empfaenger.setzen(QStringLiteral("%1, Kunde %2")
                                    .arg(QString::fromUtf8(namen[kunde % 10]))
                                    .arg(kunde));
            s.Ort.setzen(QString::fromUtf8(orte[kunde % 5]));
            if (kunde % 7 == 0)
                s.Kontakt.setzen(QStringLiteral("Frau Roth"));
            s.Inhalt.setzen(QStringLiteral("Sendung %1").arg(zufall() % 1000));
            s.Postart = static_cast<std::uint8_t>(1 + zufall() % 15);
            if (TSendung::IstPaket(s.Postart))
                s.Sendungsnummer.setzen(QStringLiteral("JJD0003900%1").arg(zufall() % 100000000));
            else if (TSendung::HatSendungsnummer(s.Postart))
                s.Sendungsnummer.setzen(QStringLiteral("RG%1DE").arg(zufall() % 1000000000));
            s.Versandstatus = static_cast<std::uint8_t>(1 + zufall() % 3);
            s.Versanddatum = 43000 + zufall() % 3000;
            dat.append(reinterpret_cast<const char*>(&s), sizeof s);
        }
        for (const auto& [name, inhalt] : {std::pair{"post_004.dat", dat}, {"post_004.txm", {}}}) {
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
        neuerStore();
    }
    void neuerStore() {
        post = std::make_unique<TSendungen>(umgebung, [this] { return filter; });
    }
    TPostHauptformular* oeffnen() {
        auto* f = new TPostHauptformular(fenster, *post, *anwender, {});
        f->FensterOeffnen(false);
        if (!QTest::qWaitFor([f] { return f->Zeilenzahl() > 0; }, 10000))
            throw std::runtime_error("das Fenster zeigt keine Sendungen");
        return f;
    }
};

void BM_PostfensterOeffnen(benchmark::State& state) {
    TPostbuch b(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        TPostHauptformular* f = b.oeffnen();
        state.PauseTiming();
        if (b.post->VorschlagAnzahl() < 4000)
            state.SkipWithError("zu wenige Empfängervorschläge");
        delete f;
        // A fresh store: the next opening reads the files again, as after another
        // workstation wrote.
        b.neuerStore();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PostfensterOeffnen)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

// The post slip list of about a third of the items (those prepared), as it goes to the
// printer: the rows and their column widths.
void BM_Postzettel(benchmark::State& state) {
    TPostbuch b(static_cast<int>(state.range(0)));
    b.filter = 1;
    TPostHauptformular* f = b.oeffnen();
    for (auto _ : state)
        benchmark::DoNotOptimize(f->Postzettel());
    delete f;
}
BENCHMARK(BM_Postzettel)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
