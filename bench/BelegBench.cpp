// What rendering an invoice of 100 items costs: its letter as PDF, its plain text and
// its electronic invoice, each from the gathered data as the windows and the admin tool
// call them.
#include "documents/Belegdruck.h"
#include "documents/Belegtexte.h"
#include "documents/ERechnung.h"
#include "documents/Summen.h"
#include "store/Datum.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <stdexcept>

namespace {

// Builds one letterhead and one invoice in memory and times three renderings of them: the PDF
// letter, the electronic invoice and the plain text. The benchmarks make both inputs before their
// loops, so the rendering alone is measured, and a PDF or electronic invoice that fails throws
// instead of yielding a time. main creates a Qt GUI application before the run and falls back to
// the offscreen platform, so that no display is required.
TBriefbogen briefbogen() {
    TBriefbogen b;
    b.kopfOben = {QStringLiteral("Sehhilfen Müller & Söhne"), QStringLiteral("Hauptstraße 5"),
                  QStringLiteral("12345 Blindenstadt")};
    b.absender = QStringLiteral("Sehhilfen Müller & Söhne · Hauptstraße 5 · 12345 Blindenstadt");
    b.rechnung1 = QStringLiteral("Wir berechnen Ihnen:");
    b.agbUrl = QStringLiteral("https://example.org/agb");
    b.banken[0] = {QStringLiteral("Spk"), QStringLiteral("Sparkasse"),
                   QStringLiteral("DE02120300000000202051"), QStringLiteral("BYLADEM1001")};
    b.firma.Name = QStringLiteral("Sehhilfen Müller & Söhne GmbH");
    b.firma.Strasse = QStringLiteral("Hauptstraße 5");
    b.firma.Plz = QStringLiteral("12345");
    b.firma.Ort = QStringLiteral("Blindenstadt");
    b.firma.UStIdNr = QStringLiteral("DE123456789");
    b.firma.Kontakt = QStringLiteral("Jörg Äbel");
    b.firma.Telefon = QStringLiteral("030 1234567");
    b.firma.Email = QStringLiteral("rechnung@example.org");
    return b;
}

TBelegdaten rechnung(int positionen) {
    TBelegdaten d;
    d.vorgang.Art = TVorgangsart::Rechnung;
    d.vorgang.Vorgangsnummer.setzen(QStringLiteral("RE-2026-007"));
    d.vorgang.Datum = Datum::ausDatum(QDate(2026, 3, 1));
    d.vorgang.Kunde = 42;
    d.vorgang.TageNetto = 14;
    d.kunde.Nummer = 42;
    d.kunde.Nachname.setzen(QStringLiteral("Käthe Weiß"));
    d.kunde.Strasse.setzen(QStringLiteral("Große Allee 7"));
    d.kunde.Plz.setzen(QStringLiteral("54321"));
    d.kunde.Ort.setzen(QStringLiteral("Köln"));
    std::vector<TPositionswert> werte;
    for (int i = 0; i < positionen; ++i) {
        TBelegzeile z;
        z.menge = 1 + i % 4;
        z.preis = 199 + 37 * i;
        z.ustSatz = i % 3 ? 19 : 7;
        // Widening the quantity first lets the product be formed in 64 bits.
        z.netto = std::int64_t{z.menge} * z.preis;
        z.text = QStringLiteral("Braillezeile Modell %1 mit 40 Modulen").arg(i);
        d.zeilen.push_back(z);
        // The totals are computed from the same quantity, price and rate as the line shows, so
        // lines and totals agree.
        werte.push_back({z.menge, z.preis, z.ustSatz});
    }
    d.summen = Summen::Berechnen(werte, false, false);
    d.bearbeiterName = QStringLiteral("Bernd Österreicher");
    return d;
}

void BM_Pdf(benchmark::State& state) {
    const TBelegdaten d = rechnung(static_cast<int>(state.range(0)));
    const TBriefbogen b = briefbogen();
    for (auto _ : state) {
        QString fehler;
        const QByteArray pdf = Belegdruck::Pdf(d, b, &fehler);
        // An empty result is the sign of failure; the reason is then taken from fehler.
        if (pdf.isEmpty())
            throw std::runtime_error(fehler.toStdString());
        benchmark::DoNotOptimize(pdf.data());
    }
}
BENCHMARK(BM_Pdf)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_ERechnung(benchmark::State& state) {
    const TBelegdaten d = rechnung(static_cast<int>(state.range(0)));
    const TBriefbogen b = briefbogen();
    for (auto _ : state) {
        const ERechnung::TErgebnis e = ERechnung::Erzeugen(d, b);
        if (!e.ok())
            throw std::runtime_error(e.Meldung().toStdString());
        benchmark::DoNotOptimize(e.xml.data());
    }
}
BENCHMARK(BM_ERechnung)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_Text(benchmark::State& state) {
    const TBelegdaten d = rechnung(static_cast<int>(state.range(0)));
    const TBriefbogen b = briefbogen();
    for (auto _ : state)
        benchmark::DoNotOptimize(BelegText(d, b).size());
}
BENCHMARK(BM_Text)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // A platform named in the environment wins. The choice has to stand before the application
    // object is created, since Qt loads its platform plugin there.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
