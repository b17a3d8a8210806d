// What the notes register costs on a warm page cache: a full load against reading the
// same files plainly, a load that is skipped because nothing changed, and a memo
// append on a large and on a small memo file.
#include "notes/Notizen.h"
#include "store/Windows1252.h"
#include "store/Zaehler.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>

namespace {

// A data directory with a notes register written straight in the record layout:
// building 100,000 notes through the store would take longer than all the figures
// measured here together.
struct TNotizOrdner {
    QTemporaryDir ordner;
    std::shared_ptr<TStoreUmgebung> umgebung;
    QString dat;
    QString txm;
    qint64 datBytes = 0;
    qint64 textBytes = 0;
    int anzahl = 0;
};

void DateiSchreiben(const QString& pfad, const QByteArray& inhalt) {
    QFile f(pfad);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(inhalt) != inhalt.size())
        throw std::runtime_error("Testdaten lassen sich nicht schreiben");
}

// At least `anzahl` notes, and at least as many as fill `textZiel` bytes of memo.
// Every note has a text of 20 to 200 bytes, like the ones people type.
std::unique_ptr<TNotizOrdner> NotizenAnlegen(int anzahl, qint64 textZiel = 0) {
    auto o = std::make_unique<TNotizOrdner>();
    if (!o->ordner.isValid())
        throw std::runtime_error("kein temporäres Verzeichnis");
    o->umgebung = TStoreUmgebung::fuer(o->ordner.path());
    const QString basis = o->umgebung->datenverzeichnis + TNotizen::Beschreibung().dateiBasisname;
    o->dat = basis + QStringLiteral(".dat");
    o->txm = basis + QStringLiteral(".txm");

    const QStringList woerter =
        QStringLiteral("Kunde ruft zurück wegen Braillezeile Akku tauschen Rechnung "
                       "offen Termin Mittwoch Vorlesegerät Lupe geliefert Garantie "
                       "prüfen Frau Müller bittet um Rückruf Zeilenende Größe 40")
            .split(QLatin1Char(' '));
    std::vector<QByteArray> kodiert;
    for (const QString& w : woerter)
        kodiert.push_back(Win1252::kodieren(w));
    std::mt19937 zufall(4711);
    std::uniform_int_distribution<int> laenge(20, 200);
    std::uniform_int_distribution<std::size_t> wort(0, kodiert.size() - 1);

    QByteArray saetze;
    QByteArray texte;
    saetze.reserve(qsizetype{anzahl} * qsizetype{sizeof(NotizSatz)});
    texte.reserve(std::max<qsizetype>(textZiel, qsizetype{anzahl} * 110) + 256);
    int i = 0;
    for (; i < anzahl || texte.size() < textZiel; ++i) {
        const qsizetype soll = laenge(zufall);
        QByteArray text;
        while (text.size() < soll)
            text += kodiert[wort(zufall)] + ' ';
        text.truncate(soll);

        NotizSatz s{};
        s.Wichtig = i % 5 == 0 ? 1 : 0;
        s.Nummer = i + 1;
        s.Textposition = static_cast<std::int32_t>(texte.size());
        s.Textlaenge = static_cast<std::int32_t>(text.size());
        s.Zeitstempel = 46000.0 + i / 1000.0;
        s.Ersteller = static_cast<std::uint8_t>(i % 4);
        s.HV = static_cast<std::uint8_t>((i + 1) % 4);
        s.Kategorie = 1;
        saetze.append(reinterpret_cast<const char*>(&s), sizeof s);
        texte += text;
    }
    DateiSchreiben(o->dat, saetze);
    DateiSchreiben(o->txm, texte);
    o->datBytes = saetze.size();
    o->textBytes = texte.size();
    o->anzahl = i;
    return o;
}

// The raw read and the loads must measure the very same files.
const TNotizOrdner& GemeinsameNotizen(int anzahl) {
    static std::map<int, std::unique_ptr<TNotizOrdner>> ordner;
    auto& o = ordner[anzahl];
    if (!o)
        o = NotizenAnlegen(anzahl);
    return *o;
}

TNotizAnsicht AlleNotizen() {
    return {0, true, false};
}

void BM_RawRead(benchmark::State& state) {
    const TNotizOrdner& o = GemeinsameNotizen(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (const QString& pfad : {o.dat, o.txm}) {
            QFile f(pfad);
            if (!f.open(QIODevice::ReadOnly)) {
                state.SkipWithError("Datei lässt sich nicht öffnen");
                return;
            }
            QByteArray inhalt = f.readAll();
            benchmark::DoNotOptimize(inhalt.data());
        }
    }
    state.SetBytesProcessed(state.iterations() * (o.datBytes + o.textBytes));
    state.counters["dat_bytes"] = static_cast<double>(o.datBytes);
    state.counters["txm_bytes"] = static_cast<double>(o.textBytes);
}
BENCHMARK(BM_RawRead)->Arg(100000)->Unit(benchmark::kMicrosecond);

// A reload after another workstation changed the register: the store holds the memo
// copy from its first load and reads only what was appended since.
void BM_Laden(benchmark::State& state) {
    const TNotizOrdner& o = GemeinsameNotizen(static_cast<int>(state.range(0)));
    TNotizen notizen(o.umgebung, AlleNotizen);
    notizen.Laden();
    const int platz = TNotizen::Beschreibung().zaehlerplatz;
    for (auto _ : state) {
        state.PauseTiming();
        Zaehler::erhoehen(*o.umgebung, platz);
        state.ResumeTiming();
        notizen.Laden();
    }
    if (notizen.Anzahl() != o.anzahl)
        state.SkipWithError("Laden hat nicht alle Notizen geliefert");
    state.SetItemsProcessed(state.iterations() * o.anzahl);
}
BENCHMARK(BM_Laden)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The first load of a fresh store, which reads the whole memo file as well.
void BM_LadenErstesMal(benchmark::State& state) {
    const TNotizOrdner& o = GemeinsameNotizen(static_cast<int>(state.range(0)));
    std::unique_ptr<TNotizen> notizen;
    for (auto _ : state) {
        state.PauseTiming();
        notizen.reset();
        notizen = std::make_unique<TNotizen>(o.umgebung, AlleNotizen);
        state.ResumeTiming();
        notizen->Laden();
    }
    if (!notizen || notizen->Anzahl() != o.anzahl)
        state.SkipWithError("Laden hat nicht alle Notizen geliefert");
    state.SetItemsProcessed(state.iterations() * o.anzahl);
    state.SetBytesProcessed(state.iterations() * (o.datBytes + o.textBytes));
}
BENCHMARK(BM_LadenErstesMal)->Arg(100000)->Unit(benchmark::kMicrosecond);

// What a list window pays when it reloads although nobody wrote anything.
void BM_LadenUebersprungen(benchmark::State& state) {
    const TNotizOrdner& o = GemeinsameNotizen(100000);
    TNotizen notizen(o.umgebung, AlleNotizen);
    notizen.Laden();
    for (auto _ : state)
        notizen.Laden();
    if (notizen.Anzahl() != o.anzahl)
        state.SkipWithError("Laden hat nicht alle Notizen geliefert");
}
BENCHMARK(BM_LadenUebersprungen)->Unit(benchmark::kMicrosecond);

// One typical note text appended by a store whose memo copy is current. Every 100
// appends the memo file goes back to its starting size (untimed), so the small file
// stays small and both sizes are compared at what they claim to be.
void BM_TextAnhaengen(benchmark::State& state) {
    const auto o = NotizenAnlegen(0, state.range(0));
    TNotizen notizen(o->umgebung, AlleNotizen);
    notizen.Laden();
    const QString text = QStringLiteral("Rückruf erbeten: die Braillezeile zeigt nach dem Update "
                                        "nur noch die Punkte 7 und 8, Akku bitte prüfen.");
    int seitRuecksetzen = 0;
    for (auto _ : state) {
        if (++seitRuecksetzen == 100) {
            state.PauseTiming();
            if (!QFile::resize(o->txm, o->textBytes)) {
                state.SkipWithError("Textdatei lässt sich nicht kürzen");
                return;
            }
            notizen.TexteLaden();
            seitRuecksetzen = 0;
            state.ResumeTiming();
        }
        auto verweis = notizen.TextAnhaengen(text);
        benchmark::DoNotOptimize(verweis);
    }
    state.counters["txm_bytes"] = static_cast<double>(o->textBytes);
}
BENCHMARK(BM_TextAnhaengen)->Arg(10 << 10)->Arg(10 << 20)->Unit(benchmark::kMicrosecond);

} // namespace
