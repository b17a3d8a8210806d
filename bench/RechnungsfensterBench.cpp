// What the payables window costs with 100,000 bills: opening it (load with the payee
// suggestions, sort by kind and due date, fill with the due texts and the total), in a
// real widget on the offscreen platform.
#include "access/KlangProtokoll.h"
#include "customers/ui/RechnungenHauptFormular.h"
#include "notes/Notizen.h"
#include "shell/Anwender.h"
#include "shell/ui/Fensterliste.h"
#include "store/Datum.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>
#include <random>
#include <stdexcept>

namespace {

// Members are destroyed in reverse order, so the stores and the user list go before the
// environment and the temporary directory they work in.
struct TRechnungsbestand {
    QTemporaryDir ordner;
    std::shared_ptr<TStoreUmgebung> umgebung;
    TFensterliste fenster;
    TKlangProtokoll klang;
    std::unique_ptr<TAnwender> anwender;
    std::unique_ptr<TRechnungen> rechnungen;
    std::unique_ptr<TNotizen> notizen;

    // Bills of 500 payees over three years, most of them paid.
    explicit TRechnungsbestand(int anzahl) {
        umgebung = TStoreUmgebung::fuer(ordner.path());
        // The fixed seed gives the same bills in every run. Adding or moving a draw in the loop
        // shifts all values after it and makes timings harder to compare with earlier ones.
        std::mt19937 zufall(4711);
        const double anfang = Datum::ausDatum(QDate(2024, 1, 1));
        QByteArray dat;
        dat.reserve(anzahl * static_cast<qsizetype>(sizeof(RechnungSatz)));
        for (int i = 0; i < anzahl; ++i) {
            RechnungSatz s{};
            s.Nummer = i + 1;
            s.Textposition = -1;
            s.Zeitstempel = 46371.5;
            const unsigned empfaenger = zufall() % 500;
            s.Empfaenger.setzen(QStringLiteral("Lieferant %1").arg(empfaenger));
            // The number is padded to 20 digits, so payee 42 gets DE00000000000000000042. Name and
            // IBAN both derive from the payee number, so repeated bills of one payee agree.
            s.Iban.setzen(QStringLiteral("DE%1").arg(empfaenger, 20, 10, QLatin1Char('0')));
            s.Rechnungsnummer.setzen(QStringLiteral("R-%1").arg(i));
            // Offsets run from 0 to 1099 days, so the dates reach from 1 January 2024 to 4 January
            // 2027.
            s.Rechnungsdatum = anfang + static_cast<double>(zufall() % 1100);
            s.FaelligAm = s.Rechnungsdatum + 14;
            s.Betrag = static_cast<float>(zufall() % 100000) / 100.0F;
            s.Art = static_cast<std::uint8_t>(zufall() % 10 == 0 ? 1 : 0);
            s.Status = static_cast<std::uint8_t>(zufall() % 20 == 0 ? 1 : 4);
            dat.append(reinterpret_cast<const char*>(&s), sizeof s);
        }
        for (const auto& [name, inhalt] :
             {std::pair{"Rechnungen_007.dat", dat}, {"Rechnungen_007.txm", {}}}) {
            // The file object closes at the end of each pass, so both files are complete on disk
            // before a store reads them.
            QFile f(umgebung->datenverzeichnis + QString::fromLatin1(name));
            if (!f.open(QIODevice::WriteOnly) || f.write(inhalt) != inhalt.size())
                throw std::runtime_error("Testdaten lassen sich nicht schreiben");
        }
        anwender = std::make_unique<TAnwender>(umgebung);
        anwender->Laden();
        TAnwenderI* a = anwender->Neu();
        a->Kuerzel.setzen(QStringLiteral("K"));
        a->Aktiv = 1;
        if (!anwender->AlleSpeichern())
            throw std::runtime_error("Anwender lassen sich nicht speichern");
        anwender->AnmeldenAls(1);
        // This store serves all openings of a run; only the first opening meets it newly made.
        rechnungen = std::make_unique<TRechnungen>(umgebung, [] { return false; });
        notizen = std::make_unique<TNotizen>(umgebung, [] { return TNotizAnsicht{1, false}; });
    }
    // Returns once the window shows more than one row, running the event loop for up to 20 seconds
    // until then. The caller owns the window and must delete it before this object goes, since it
    // was given references to the members.
    TRechnungenHauptFormular* oeffnen() {
        auto* f = new TRechnungenHauptFormular(fenster, *rechnungen, *notizen, *anwender);
        f->FensterOeffnen(false);
        if (!QTest::qWaitFor([f] { return f->Zeilenzahl() > 1; }, 20000))
            throw std::runtime_error("das Fenster zeigt keine Rechnungen");
        return f;
    }
};

void BM_RechnungsfensterOeffnen(benchmark::State& state) {
    TRechnungsbestand b(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        TRechnungenHauptFormular* f = b.oeffnen();
        state.PauseTiming();
        state.counters["Vorschlaege"] = b.rechnungen->VorschlagAnzahl();
        // Closing is untimed. Events still queued are handled here too, so they don't count
        // towards the next opening.
        delete f;
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
// With a fixed iteration count the library needs no trial runs to find one, so the costly setup is
// not repeated for them.
BENCHMARK(BM_RechnungsfensterOeffnen)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
