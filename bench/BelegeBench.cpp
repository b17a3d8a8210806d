// What the business documents cost: the totals of a long document, and loading every
// document with every line item against reading the same four files plainly.
#include "documents/Positionen.h"
#include "documents/Summen.h"
#include "documents/Vorgaenge.h"
#include "store/Windows1252.h"
#include "store/Zaehler.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

// 500 lines at 19 %, 7 % and 0 %, quantities 1 to 20, prices up to 2,000.00.
std::vector<TPositionswert> Zeilen(int anzahl) {
    // The fixed seed makes each call return the same lines for the same count.
    std::mt19937 zufall(4711);
    std::uniform_int_distribution<int> menge(1, 20);
    std::uniform_int_distribution<int> preis(5, 200000);
    // Taken in turn by i % 4, so 19 % comes twice as often as either other rate: of 500 lines, 250
    // carry 19 %, 125 carry 7 % and 125 carry 0 %.
    const std::uint8_t saetze[] = {19, 7, 19, 0};
    std::vector<TPositionswert> l;
    for (int i = 0; i < anzahl; ++i)
        l.push_back({menge(zufall), preis(zufall), saetze[i % 4]});
    return l;
}

void BM_Summen(benchmark::State& state) {
    const std::vector<TPositionswert> zeilen = Zeilen(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        TSummenergebnis e = Summen::Berechnen(zeilen, false, false);
        benchmark::DoNotOptimize(e);
        // The time of a failed calculation would say nothing, so it turns the benchmark into an
        // error.
        if (!e.ok())
            state.SkipWithError("Summe zu groß");
    }
    // Lets the report show lines per second besides the time per document.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Summen)->Arg(500)->Unit(benchmark::kMicrosecond);

// Replaces what the file held. The QFile closes on return, so the content is complete for whoever
// opens the file next.
void DateiSchreiben(const QString& pfad, const QByteArray& inhalt) {
    QFile f(pfad);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(inhalt) != inhalt.size())
        throw std::runtime_error("Testdaten lassen sich nicht schreiben");
}

// Documents and line items written straight in the record layout (the store would
// need minutes for 100,000 documents): every document with a head text and three
// items, every item with its short and long text, as the articles hand them on.
struct TBelegOrdner {
    QTemporaryDir ordner;
    std::shared_ptr<TStoreUmgebung> umgebung;
    QStringList dateien;
    qint64 bytes = 0;
    int vorgaenge = 0;
    int positionen = 0;
};

// Copies the record byte for byte, so the file layout is the memory layout of the struct.
template <class S> void Anhaengen(QByteArray& saetze, const S& s) {
    saetze.append(reinterpret_cast<const char*>(&s), sizeof s);
}

// Returns where the text begins, which is the buffer size before appending. Positions count
// encoded bytes, so callers take the length as the new size minus the position: with 100 bytes
// present and 30 added, position 100 and length 30.
std::int32_t TextAnhaengen(QByteArray& texte, const QString& text) {
    const auto position = static_cast<std::int32_t>(texte.size());
    texte += Win1252::kodieren(text);
    return position;
}

// Builds the files on the first call and hands out the same set afterwards, so the plain reading
// and the loading benchmarks work on identical documents. The set lives until the program ends.
const TBelegOrdner& Belege() {
    static std::unique_ptr<TBelegOrdner> o;
    if (o)
        return *o;
    o = std::make_unique<TBelegOrdner>();
    if (!o->ordner.isValid())
        throw std::runtime_error("kein temporäres Verzeichnis");
    o->umgebung = TStoreUmgebung::fuer(o->ordner.path());
    constexpr int Anzahl = 100000;
    constexpr int ProBeleg = 3;
    QByteArray vs, vt, ps, pt;
    for (int i = 0; i < Anzahl; ++i) {
        VorgangSatz v{};
        v.Nummer = i + 1;
        v.Art = static_cast<std::uint8_t>(1 + i % 10);
        v.Status = static_cast<std::uint8_t>(1 + i % 4);
        v.Vorgangsnummer.setzen(Vorgangstexte::Nummer(v.Art, 2026, i + 1));
        v.Kette = v.Nummer;
        v.Kunde = 1 + i % 5000;
        v.Datum = 46000 + i / 100;
        const QString kopf = QStringLiteral("Vielen Dank für Ihre Anfrage.$&$Kunde %1").arg(i);
        v.Textposition = TextAnhaengen(vt, kopf);
        v.Textlaenge = static_cast<std::int32_t>(vt.size()) - v.Textposition;
        Anhaengen(vs, v);
        for (int k = 0; k < ProBeleg; ++k) {
            PositionSatz p{};
            // Numbers the items without gaps across all documents: document index 2 and item index
            // 1 give 2 * 3 + 1 + 1 = 8.
            p.Nummer = i * ProBeleg + k + 1;
            p.Vorgang = v.Nummer;
            p.Artikel = 1 + (i + k) % 400;
            p.Menge = 1 + k;
            p.UstSatz = k == 2 ? 7 : 19;
            p.Preis = 1999 + k * 100;
            p.Textposition = TextAnhaengen(
                pt, QStringLiteral("Braillezeile 40 Module$&$Braillezeile mit 40 Modulen, "
                                   "Akku und Tasche"));
            p.Textlaenge = static_cast<std::int32_t>(pt.size()) - p.Textposition;
            Anhaengen(ps, p);
        }
    }
    const QString d = o->umgebung->datenverzeichnis;
    // The base names come from the stores' own descriptions, so the files follow the names the
    // stores use.
    const QString vb = d + TwwVorgaenge::Beschreibung().dateiBasisname;
    const QString pb = d + TwwPositionen::Beschreibung().dateiBasisname;
    o->dateien = {vb + QStringLiteral(".dat"), vb + QStringLiteral(".txm"),
                  pb + QStringLiteral(".dat"), pb + QStringLiteral(".txm")};
    // Same order as dateien, because the loop pairs the two by index.
    const QByteArray* inhalte[] = {&vs, &vt, &ps, &pt};
    for (int k = 0; k < 4; ++k) {
        DateiSchreiben(o->dateien[k], *inhalte[k]);
        o->bytes += inhalte[k]->size();
    }
    o->vorgaenge = Anzahl;
    o->positionen = Anzahl * ProBeleg;
    return *o;
}

// The yardstick for the loading benchmarks: the same bytes, opened and read whole, with no record
// interpreted.
void BM_BelegeRohLesen(benchmark::State& state) {
    const TBelegOrdner& o = Belege();
    for (auto _ : state) {
        for (const QString& pfad : o.dateien) {
            QFile f(pfad);
            if (!f.open(QIODevice::ReadOnly)) {
                state.SkipWithError("Datei lässt sich nicht öffnen");
                return;
            }
            QByteArray inhalt = f.readAll();
            benchmark::DoNotOptimize(inhalt.data());
        }
    }
    state.SetBytesProcessed(state.iterations() * o.bytes);
}
BENCHMARK(BM_BelegeRohLesen)->Unit(benchmark::kMillisecond);

// Fresh stores, as a workstation that opens the documents: every document of every
// kind and status, then every line item.
void BM_BelegeLaden(benchmark::State& state) {
    const TBelegOrdner& o = Belege();
    int vorgaenge = 0;
    int positionen = 0;
    for (auto _ : state) {
        TwwVorgaenge v(o.umgebung, [] { return TVorgangsAnsicht{}; });
        TwwPositionen p(o.umgebung);
        v.Laden(0, 0, true);
        p.Laden(0);
        vorgaenge = v.Anzahl();
        positionen = p.Anzahl();
        benchmark::DoNotOptimize(vorgaenge);
    }
    // Checked against the written counts, so that a load that drops documents or items does not
    // pass as a fast one.
    if (vorgaenge != o.vorgaenge || positionen != o.positionen)
        state.SkipWithError("Laden hat nicht alle Belege geliefert");
    state.SetBytesProcessed(state.iterations() * o.bytes);
    state.counters["vorgaenge"] = vorgaenge;
    state.counters["positionen"] = positionen;
}
BENCHMARK(BM_BelegeLaden)->Unit(benchmark::kMillisecond);

// The program's document store loads again after another workstation saved a
// document; a line-item window reads its file anew each time.
void BM_BelegeNeuLaden(benchmark::State& state) {
    const TBelegOrdner& o = Belege();
    TwwVorgaenge v(o.umgebung, [] { return TVorgangsAnsicht{}; });
    TwwPositionen p(o.umgebung);
    // The first load stays outside the loop, so that the timed ones start with stores already
    // filled.
    v.Laden(0, 0, true);
    p.Laden(0);
    for (auto _ : state) {
        state.PauseTiming();
        // Raises the counter in the slot that the document store's description names, as the sign
        // of a foreign save. It stays off the clock, since the other workstation would bear that
        // cost.
        Zaehler::erhoehen(*o.umgebung, TwwVorgaenge::Beschreibung().zaehlerplatz);
        state.ResumeTiming();
        v.Laden(0, 0, true);
        p.Laden(0);
    }
    if (v.Anzahl() != o.vorgaenge || p.Anzahl() != o.positionen)
        state.SkipWithError("Laden hat nicht alle Belege geliefert");
    state.SetBytesProcessed(state.iterations() * o.bytes);
}
BENCHMARK(BM_BelegeNeuLaden)->Unit(benchmark::kMillisecond);

} // namespace
