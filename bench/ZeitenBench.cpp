// What the balances of a small firm cost: 10 employees with 5 years of entries each
// (every working day clocked, vacation, sick days, special times), the overview of
// every year as the administrator's window computes it: load the year, then one
// balance per employee.
#include "store/Datum.h"
#include "worktime/Bilanz.h"
#include "worktime/Zeiten.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstring>
#include <memory>
#include <random>
#include <stdexcept>

namespace {

constexpr int Mitarbeiter = 10;
constexpr int ErstesJahr = 2021;
constexpr int Jahre = 5;

// Keeps the temporary folder alive together with what was written into it; the folder disappears
// with this object, so it has to outlive any store reading from it. `eintraege` is both the count
// and the last number given out.
struct TZeitOrdner {
    QTemporaryDir ordner;
    std::shared_ptr<TStoreUmgebung> umgebung;
    int eintraege = 0;
    std::vector<ZeitGrunddatenSatz> grunddaten;
};

// Written straight in the record layout: through the store the set-up would take
// longer than everything measured.
std::unique_ptr<TZeitOrdner> ZeitenAnlegen() {
    auto o = std::make_unique<TZeitOrdner>();
    if (!o->ordner.isValid())
        throw std::runtime_error("kein temporäres Verzeichnis");
    o->umgebung = TStoreUmgebung::fuer(o->ordner.path());
    std::mt19937 zufall(4711);
    std::uniform_int_distribution<int> minuten(-30, 30);
    QByteArray saetze;
    // Takes the record by value, so the caller's copy stays unnumbered and can be altered and
    // added again. Numbers run from 1 without gaps, in the order of writing.
    const auto neu = [&](ZeitEintragSatz s) {
        s.Nummer = ++o->eintraege;
        s.Textposition = -1;
        saetze.append(reinterpret_cast<const char*>(&s), sizeof s);
    };
    for (int j = ErstesJahr; j < ErstesJahr + Jahre; ++j) {
        for (int m = 1; m <= Mitarbeiter; ++m) {
            ZeitGrunddatenSatz g{};
            g.Mitarbeiter = static_cast<std::uint8_t>(m);
            g.Jahr = static_cast<std::uint16_t>(j);
            g.Urlaubstage = 30;
            g.StundenProTag = 8;
            // One record per employee and year, 50 in all; the measured loop picks out the ten of
            // its year.
            o->grunddaten.push_back(g);
            for (QDate d(j, 1, 1); d.year() == j; d = d.addDays(1)) {
                ZeitEintragSatz s{};
                s.Mitarbeiter = g.Mitarbeiter;
                s.Anfangsdatum = Datum::ausDatum(d);
                if (d.dayOfWeek() >= 6)
                    continue;
                // Any fourteen days in a row hold two Mondays, so each employee gets two vacation
                // entries a year, each from Monday to Friday. The other weekdays up to the 14th
                // get no entry of their own.
                if (d.month() == 8 && d.day() <= 14) {
                    if (d.dayOfWeek() == 1) {
                        s.Art = TZeitArt::Urlaub;
                        s.Endedatum = Datum::ausDatum(d.addDays(4));
                        neu(s);
                    }
                    continue;
                }
                // The sick day differs per employee: number 1 is ill on 11 February, number 10 on
                // the 20th. In years where that day falls on a weekend it is left out, because
                // weekends were skipped above.
                if (d.month() == 2 && d.day() == 10 + m) {
                    s.Art = TZeitArt::Krank;
                    s.Endedatum = s.Anfangsdatum;
                    neu(s);
                    continue;
                }
                s.Art = TZeitArt::Arbeitszeit;
                // Times are fractions of a day. The start lies between 7:30 and 8:30, the end
                // between 16:00 and 17:00; 7:30 is 450 / 1440 = 0.3125. The span is thus between
                // 7.5 and 9.5 hours.
                s.Anfangszeit = (8 * 60 + minuten(zufall)) / 1440.0;
                s.Endezeit = (16 * 60 + 30 + minuten(zufall)) / 1440.0;
                neu(s);
                // Reuses the record just added, so employee and date carry over. It applies to a
                // first of the month that got a working entry, which leaves out weekends and 1
                // August. The 90 minutes become 90 / 1440 = 0.0625.
                if (d.day() == 1) {
                    s.Art = TZeitArt::Sonderzeit;
                    s.Anfangszeit = 90 / 1440.0;
                    s.Endezeit = 0;
                    neu(s);
                }
            }
        }
    }
    const QString basis =
        o->umgebung->datenverzeichnis + TZeitEintraege::Beschreibung().dateiBasisname;
    QFile dat(basis + QStringLiteral(".dat"));
    QFile txm(basis + QStringLiteral(".txm"));
    // Opening the .txm file is enough to create it empty. Both files close when the function
    // returns, so their contents are on disk before a store loads them.
    if (!dat.open(QIODevice::WriteOnly) || dat.write(saetze) != saetze.size() ||
        !txm.open(QIODevice::WriteOnly))
        throw std::runtime_error("Testdaten lassen sich nicht schreiben");
    return o;
}

// Every year's overview: 5 loads and 50 balances.
void BM_BilanzenZehnMitarbeiterFuenfJahre(benchmark::State& state) {
    const auto o = ZeitenAnlegen();
    int jahr = 0;
    // `jahr` is captured by reference: setting it before `Laden()` is what selects the year, and
    // the same store serves all five.
    TZeitEintraege zeiten(o->umgebung, [&jahr] { return TZeitAnsicht{jahr}; });
    const QTimeZone zone(QByteArrayLiteral("Europe/Berlin"));
    std::int64_t summe = 0;
    for (auto _ : state) {
        for (int j = ErstesJahr; j < ErstesJahr + Jahre; ++j) {
            jahr = j;
            zeiten.Laden();
            for (const ZeitGrunddatenSatz& g : o->grunddaten) {
                if (g.Jahr == j)
                    summe += Bilanz(zeiten, g, zone).minuten;
            }
        }
    }
    // Using the sum keeps the compiler from dropping the balances as work without effect.
    benchmark::DoNotOptimize(summe);
    state.counters["eintraege"] = o->eintraege;
}
BENCHMARK(BM_BilanzenZehnMitarbeiterFuenfJahre)->Unit(benchmark::kMillisecond);

} // namespace
