#include "documents/Geld.h"
#include "documents/Summen.h"
#include "documents/Summenregel.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

TEST(Geld, EingabenWerdenGenauInCentGelesen) {
    const struct {
        const char* text;
        std::optional<std::int32_t> cent;
    } faelle[] = {
        {"1.234,50", 123450},
        {"1234,5", 123450},
        {"-3", -300},
        {" 0,05 ", 5},
        {"+7,00", 700},
        {"12.345.678,99", 1234567899},
        {"0,125", 12},  // exactly half: to the even cent
        {"0,135", 14},  // exactly half: to the even cent
        {"0,1251", 13}, // above half
        {"21.474.836,47", 2147483647},
        {"-21.474.836,48", INT32_MIN},
        {"21.474.836,48", std::nullopt}, // one cent beyond the record field
        {"1,2,3", std::nullopt},
        {"12a", std::nullopt},
        {"Text", std::nullopt},
        {"", std::nullopt},
        {"1.2,3", std::nullopt},
        {"1234.50", std::nullopt},
        {"12,", std::nullopt},
        {",5", std::nullopt},
        {"--3", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(Geld::AusText(QString::fromUtf8(f.text)), f.cent) << f.text;
}

TEST(Geld, BetraegeWerdenAlsTextGezeigt) {
    EXPECT_EQ(Geld::Betragstext(123450), QStringLiteral("1234,50"));
    EXPECT_EQ(Geld::Betragstext(-5), QStringLiteral("-0,05"));
    EXPECT_EQ(Geld::Betragstext(INT32_MIN), QStringLiteral("-21474836,48"));
    EXPECT_EQ(Geld::Waehrungstext(123450), QStringLiteral("1.234,50 €"));
    EXPECT_EQ(Geld::Waehrungstext(-11900), QStringLiteral("-119,00 €"));
    EXPECT_EQ(Geld::Waehrungstext(0), QStringLiteral("0,00 €"));
}

TEST(Geld, BruttoDerZeileRundetWieDasAlteProgramm) {
    // (net, rate, gross): the extended-precision product, ties to even.
    const struct {
        std::int64_t netto;
        int satz;
        std::int64_t brutto;
    } faelle[] = {
        {5997, 19, 7136}, // 3 × 19,99
        {5, 19, 6},       // 5.95
        {150, 7, 161},    // just above 160.5
        {25, 7, 27},      // 26.75
        {10000, 19, 11900}, {-10000, 19, -11900}, {50, 0, 50}, {250, 100, 500},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(Geld::BruttoZeile(f.netto, f.satz), f.brutto) << f.netto << " " << f.satz;
}

namespace {

TSummenergebnis summen(std::vector<TPositionswert> p, bool keineMwSt = false, bool storno = false) {
    return Summen::Berechnen(p, keineMwSt, storno);
}

} // namespace

// The examples of the old arithmetic (VAT rounded per line) next to the per-rate
// totals the documents compute now; where they differ, the difference is shown.
TEST(Summen, SteuerWirdJeSatzAusDerNettosummeBerechnet) {
    const struct {
        const char* fall;
        std::vector<TPositionswert> positionen;
        std::int64_t netto, mwst, brutto;
        std::int64_t mwstJeZeileAlt; // the old program's sum of per-line VAT
    } faelle[] = {
        {"3 × 19,99 zu 19 %", {{3, 1999, 19}}, 5997, 1139, 7136, 1139},
        {"zweimal 0,05 zu 19 %", {{1, 5, 19}, {1, 5, 19}}, 10, 2, 12, 2},
        {"1,50 zu 7 %", {{1, 150, 7}}, 150, 11, 161, 11},
        {"0,25 zu 7 %", {{1, 25, 7}}, 25, 2, 27, 2},
        // Ten lines of 0,03: each line's VAT rounds up to a cent, the sum's does not.
        {"zehnmal 0,03 zu 19 %", std::vector<TPositionswert>(10, {1, 3, 19}), 30, 6, 36, 10},
        {"ohne Positionen", {}, 0, 0, 0, 0},
        {"19 % und 7 % gemischt",
         {{2, 1050, 19}, {1, 333, 19}, {3, 199, 7}, {1, 1, 7}},
         2433 + 598,
         462 + 42,
         2433 + 598 + 462 + 42,
         399 + 63 + 42 + 0},
    };
    for (const auto& f : faelle) {
        const TSummenergebnis e = summen(f.positionen);
        ASSERT_TRUE(e.ok()) << f.fall;
        EXPECT_EQ(e.summen.netto, f.netto) << f.fall;
        EXPECT_EQ(e.summen.mwst, f.mwst) << f.fall;
        EXPECT_EQ(e.summen.brutto, f.brutto) << f.fall;
        std::int64_t alt = 0;
        for (const auto& p : f.positionen) {
            const std::int64_t n = std::int64_t{p.menge} * p.preis;
            alt += Geld::BruttoZeile(n, p.ustSatz) - n;
        }
        EXPECT_EQ(alt, f.mwstJeZeileAlt) << f.fall;
    }
}

TEST(Summen, GemischteSaetzeStehenJeSatzInDerAufstellung) {
    const TSummenergebnis e = summen({{2, 1050, 19}, {3, 199, 7}, {1, 333, 19}, {1, 1, 7}});
    ASSERT_TRUE(e.ok());
    const std::vector<TSteuerzeile> erwartet{{19, 2433, 462}, {7, 598, 42}};
    EXPECT_EQ(e.summen.steuern, erwartet);
}

TEST(Summen, OhneMehrwertsteuerUndStorno) {
    const TSummenergebnis ohne = summen({{1, 10000, 19}, {1, 500, 7}}, true);
    ASSERT_TRUE(ohne.ok());
    EXPECT_EQ(ohne.summen.netto, 10500);
    EXPECT_EQ(ohne.summen.mwst, 0);
    EXPECT_EQ(ohne.summen.brutto, 10500);
    EXPECT_EQ(ohne.summen.steuern, (std::vector<TSteuerzeile>{{0, 10500, 0}}));

    const TSummenergebnis storno = summen({{1, 10000, 19}}, false, true);
    ASSERT_TRUE(storno.ok());
    EXPECT_EQ(storno.summen.netto, -10000);
    EXPECT_EQ(storno.summen.mwst, -1900);
    EXPECT_EQ(storno.summen.brutto, -11900);
    EXPECT_EQ(storno.summen.steuern, (std::vector<TSteuerzeile>{{19, -10000, -1900}}));
}

TEST(Summen, BetraegeJenseitsDerSatzfelderWerdenAbgewiesen) {
    // A line whose product leaves 32 bits, and lines that fit but whose sum does not.
    const TSummenergebnis zeile = summen({{100000, 100000, 19}});
    EXPECT_FALSE(zeile.ok());
    EXPECT_TRUE(zeile.fehler.contains(QStringLiteral("Position 1"))) << zeile.fehler.toStdString();
    const TSummenergebnis summe = summen({{1, 2000000000, 19}});
    EXPECT_FALSE(summe.ok()); // 2e9 net fits, its gross does not
    EXPECT_TRUE(summe.fehler.contains(QStringLiteral("Bruttobetrag")))
        << summe.fehler.toStdString();
    EXPECT_TRUE(summen({{1, 1800000000, 19}}).ok());
    EXPECT_FALSE(summen({{1, 2000000000, 0}, {1, 2000000000, 0}}).ok());
}

// Which totals a document shows: three lines at 19 % whose VAT rounded per line is 15,02
// and per rate 15,01 (net 79,00). A document keeps its stored figures once printed, or
// whenever they are not the per-rate sums of its lines; the rows per rate come from the
// per-line arithmetic where that explains them.
TEST(Summenregel, GespeicherteBetraegeGeltenAbDemDruckUndWennSieAbweichen) {
    const std::vector<TPositionswert> zeilen{{1, 510, 19}, {1, 545, 19}, {1, 6845, 19}};
    ASSERT_EQ(Summen::ZeilenweiseBerechnen(zeilen, false, false).summen.mwst, 1502);
    ASSERT_EQ(Summen::Berechnen(zeilen, false, false).summen.mwst, 1501);
    const struct {
        const char* fall;
        std::uint8_t art, status;
        std::int32_t netto, mwst, brutto; // stored
        bool folgt, weichtAb;
        std::vector<TSteuerzeile> zeilen; // shown
    } faelle[] = {
        {"vorbereitet, je Satz", 5, 1, 7900, 1501, 9401, true, false, {{19, 7900, 1501}}},
        {"gedruckt, je Satz", 5, 2, 7900, 1501, 9401, false, false, {{19, 7900, 1501}}},
        {"ausgeliefert, je Zeile", 5, 3, 7900, 1502, 9402, false, true, {{19, 7900, 1502}}},
        {"vorbereitet, je Zeile", 1, 1, 7900, 1502, 9402, false, true, {{19, 7900, 1502}}},
        {"storno, je Zeile", 8, 3, -7900, -1502, -9402, false, true, {{19, -7900, -1502}}},
        {"unerklärlich", 5, 4, 7000, 1400, 8400, false, true, {}},
    };
    for (const auto& f : faelle) {
        VorgangSatz v{};
        v.Art = f.art;
        v.Status = f.status;
        v.Netto = f.netto;
        v.MwSt = f.mwst;
        v.Brutto = f.brutto;
        const TGeltendeSummen g = Summenregel::Geltend(v, zeilen);
        ASSERT_TRUE(g.ergebnis.ok()) << f.fall;
        EXPECT_EQ(g.folgtPositionen, f.folgt) << f.fall;
        EXPECT_EQ(g.weichtAb, f.weichtAb) << f.fall;
        EXPECT_EQ(g.ergebnis.summen.netto, f.netto) << f.fall;
        EXPECT_EQ(g.ergebnis.summen.mwst, f.mwst) << f.fall;
        EXPECT_EQ(g.ergebnis.summen.brutto, f.brutto) << f.fall;
        EXPECT_EQ(g.ergebnis.summen.steuern, f.zeilen) << f.fall;
    }
    for (std::uint8_t status = 1; status <= 5; ++status)
        EXPECT_EQ(Summenregel::PositionenFest(status), status >= 2) << int{status};
}
