// The balance: a year of entries against a table worked out by hand, the nights of the
// summer-time switch, and the texts.

#include "worktime/Bilanz.h"
#include "hilfe/TestHilfe.h"
#include "store/Datum.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

const QTimeZone Berlin(QByteArrayLiteral("Europe/Berlin"));

double tag(int j, int m, int t) {
    return Datum::ausDatum(QDate(j, m, t));
}
double uhr(int h, int min) {
    return (h * 60 + min) / 1440.0;
}

// Writes entries through the store as the windows do.
struct TJahr {
    TTestMandant m;
    TZeitEintraege z{m.umgebung, [] { return TZeitAnsicht{2026}; }};

    void neu(std::uint8_t mitarbeiter, std::uint8_t art, double anfang, double ende, double von,
             double bis, bool halbe = false) {
        TZeitEintrag& e = z.Neu();
        e.Mitarbeiter = mitarbeiter;
        e.Art = art;
        e.Anfangsdatum = anfang;
        e.Endedatum = ende;
        e.Anfangszeit = von;
        e.Endezeit = bis;
        e.HalbeTage = halbe ? 1 : 0;
        ASSERT_TRUE(z.Speichern(z.LetzterIndex()));
    }
    void arbeit(std::uint8_t mitarbeiter, double d, double von, double bis) {
        neu(mitarbeiter, TZeitArt::Arbeitszeit, d, 0, von, bis);
    }
};

ZeitGrunddatenSatz grund(std::uint8_t mitarbeiter, float urlaubVorjahr, float stundenVorjahr,
                         float urlaubstage, std::uint8_t zusatz, float stundenProTag) {
    ZeitGrunddatenSatz g{};
    g.Mitarbeiter = mitarbeiter;
    g.Jahr = 2026;
    g.UrlaubVorjahr = urlaubVorjahr;
    g.StundenVorjahr = stundenVorjahr;
    g.Urlaubstage = urlaubstage;
    g.Zusatztage = zusatz;
    g.StundenProTag = stundenProTag;
    return g;
}

} // namespace

// A year of one employee with every kind, worked out by hand:
//
// | what                                        | minutes | days           | sick |
// |---------------------------------------------|---------|----------------|------|
// | carried over: 3.25 h, 2.5 days; 30 + 1 days | +195    | +33.5          |      |
// | five days 08:00-17:00 (target 8 h)          | +300    |                |      |
// | one day 08:00-16:00                         | 0       |                |      |
// | one day 09:00-12:30                         | -270    |                |      |
// | one day clocked in, no end                  | 0       |                |      |
// | special time 02:30                          | +150    |                |      |
// | spring night 28./29.3. 22:00-06:00 (7 h)    | -60     |                |      |
// | autumn night 24./25.10. 22:00-06:00 (9 h)   | +60     |                |      |
// | vacation Mon 3.8. - Fri 7.8., half days     |         | -5 + 0.5       |      |
// | vacation 24.12. - 31.12.                    |         | -8             |      |
// | sick Mon 2.3. - Wed 4.3.; 10.11.            |         |                | 3+1  |
// | another employee's entries                  | -       | -              | -    |
// | total                                       | 375     | 21             | 4    |
TEST(Bilanz, JahrNachTabelle) {
    TJahr j;
    for (int t = 5; t <= 9; ++t)
        j.arbeit(1, tag(2026, 1, t), uhr(8, 0), uhr(17, 0));
    j.arbeit(1, tag(2026, 1, 12), uhr(8, 0), uhr(16, 0));
    j.arbeit(1, tag(2026, 1, 13), uhr(9, 0), uhr(12, 30));
    j.arbeit(1, tag(2026, 1, 14), uhr(8, 0), 0);
    j.neu(1, TZeitArt::Sonderzeit, tag(2026, 2, 2), 0, uhr(2, 30), 0);
    j.arbeit(1, tag(2026, 3, 28), uhr(22, 0), uhr(6, 0));
    j.arbeit(1, tag(2026, 10, 24), uhr(22, 0), uhr(6, 0));
    j.neu(1, TZeitArt::Urlaub, tag(2026, 8, 3), tag(2026, 8, 7), 0, 0, true);
    j.neu(1, TZeitArt::Urlaub, tag(2026, 12, 24), tag(2026, 12, 31), 0, 0);
    j.neu(1, TZeitArt::Krank, tag(2026, 3, 2), tag(2026, 3, 4), 0, 0);
    j.neu(1, TZeitArt::Krank, tag(2026, 11, 10), tag(2026, 11, 10), 0, 0);
    j.arbeit(2, tag(2026, 1, 5), uhr(6, 0), uhr(23, 0));
    j.neu(2, TZeitArt::Urlaub, tag(2026, 8, 3), tag(2026, 8, 7), 0, 0);
    j.neu(2, TZeitArt::Krank, tag(2026, 3, 2), tag(2026, 3, 4), 0, 0);
    j.z.Laden();

    const TBilanz b = Bilanz(j.z, grund(1, 2.5f, 3.25f, 30.0f, 1, 8.0f), Berlin);
    EXPECT_EQ(b.minuten, 375);
    EXPECT_EQ(b.urlaubTage, 21.0);
    EXPECT_EQ(b.krankTage, 4);
    EXPECT_EQ(b.Ueberstunden(), 6.25f);
    EXPECT_EQ(b.Resturlaub(), 21.0f);
    EXPECT_EQ(BilanzTextFuer(QStringLiteral("Erna"), b),
              QStringLiteral("Erna hat 6,25 Überstunden,\r\nnoch 21,0 Tage Urlaub und war\r\nschon "
                             "4 Tage krank."));
    EXPECT_EQ(EigeneBilanzText(b),
              QStringLiteral("Du hast 6,25 Überstunden,\r\nnoch 21,0 Tage Urlaub und "
                             "warst\r\nschon 4 Tage krank."));
}

// The cases as the users count them, each alone.
TEST(Bilanz, Einzelfaelle) {
    struct Fall {
        const char* was;
        std::uint8_t art;
        double anfang, ende, von, bis;
        bool halbe;
        std::int64_t minuten;
        double urlaub;
        int krank;
    };
    const Fall faelle[] = {
        // 30 + 2.5 + 1 - 5 + 0.5 = 29
        {"Urlaub Mo-Fr mit halben Tagen", TZeitArt::Urlaub, tag(2026, 8, 3), tag(2026, 8, 7), 0, 0,
         true, 0, 29, 0},
        {"Urlaub über ein Wochenende", TZeitArt::Urlaub, tag(2026, 8, 7), tag(2026, 8, 10), 0, 0,
         false, 0, 29.5, 0},
        {"08:00-17:00", TZeitArt::Arbeitszeit, tag(2026, 5, 4), 0, uhr(8, 0), uhr(17, 0), false, 60,
         33.5, 0},
        {"eingestempelt ohne Ende", TZeitArt::Arbeitszeit, tag(2026, 5, 4), 0, uhr(8, 0), 0, false,
         0, 33.5, 0},
        {"Sonderzeit 02:30", TZeitArt::Sonderzeit, tag(2026, 5, 4), 0, uhr(2, 30), 0, false, 150,
         33.5, 0},
        {"krank Mo-Mi", TZeitArt::Krank, tag(2026, 5, 4), tag(2026, 5, 6), 0, 0, false, 0, 33.5, 3},
        {"Frühlingsnacht 22-06", TZeitArt::Arbeitszeit, tag(2026, 3, 28), 0, uhr(22, 0), uhr(6, 0),
         false, -60, 33.5, 0},
        {"Herbstnacht 22-06", TZeitArt::Arbeitszeit, tag(2026, 10, 24), 0, uhr(22, 0), uhr(6, 0),
         false, 60, 33.5, 0},
        {"Frühlingstag 01:00-04:00", TZeitArt::Arbeitszeit, tag(2026, 3, 29), 0, uhr(1, 0),
         uhr(4, 0), false, 120 - 480, 33.5, 0},
        {"gewöhnliche Nacht 22-06", TZeitArt::Arbeitszeit, tag(2026, 6, 1), 0, uhr(22, 0),
         uhr(6, 0), false, 0, 33.5, 0},
    };
    for (const Fall& f : faelle) {
        TJahr j;
        j.neu(1, f.art, f.anfang, f.ende, f.von, f.bis, f.halbe);
        j.z.Laden();
        const TBilanz b = Bilanz(j.z, grund(1, 2.5f, 0.0f, 30.0f, 1, 8.0f), Berlin);
        EXPECT_EQ(b.minuten, f.minuten) << f.was;
        EXPECT_EQ(b.urlaubTage, f.urlaub) << f.was;
        EXPECT_EQ(b.krankTage, f.krank) << f.was;
    }
}

// Vacation values of the base data that are no tenths count as they are and are rounded
// only for the text: 2.25 + 30.25 + 1 - 5 + 0.5 = 29, not 29.1 from rounding each first.
TEST(Bilanz, UrlaubErstAmEndeGerundet) {
    TJahr j;
    j.neu(1, TZeitArt::Urlaub, tag(2026, 8, 3), tag(2026, 8, 7), 0, 0, true);
    j.z.Laden();
    const TBilanz b = Bilanz(j.z, grund(1, 2.25f, 0.0f, 30.25f, 1, 8.0f), Berlin);
    EXPECT_EQ(b.Resturlaub(), 29.0f);
    EXPECT_TRUE(EigeneBilanzText(b).contains(QStringLiteral("noch 29,0 Tage Urlaub")));
    // A third of a day stays a third until shown.
    const TBilanz d = Bilanz(j.z, grund(1, 1.0f / 3.0f, 0.0f, 1.0f / 3.0f, 0, 8.0f), Berlin);
    EXPECT_NEAR(d.urlaubTage, 2.0 / 3.0 - 4.5, 1e-6);
    EXPECT_TRUE(EigeneBilanzText(d).contains(QStringLiteral("noch -3,8 Tage Urlaub")));
}

// 250 days of 7:43 against a target of 7.7 hours: one minute a day, exactly 250 minutes,
// where adding up 4-byte floating-point hours day by day drifts away.
TEST(Bilanz, KeinSchwundUeberEinJahr) {
    TJahr j;
    QDate d(2026, 1, 1);
    int tage = 0;
    float schwund = 0.0f;
    while (tage < 250) {
        if (d.dayOfWeek() < 6) {
            j.arbeit(1, Datum::ausDatum(d), uhr(8, 0), uhr(15, 43));
            ++tage;
            schwund += static_cast<float>((uhr(15, 43) - uhr(8, 0)) * 24.0) - 7.7f;
        }
        d = d.addDays(1);
    }
    j.z.Laden();
    const TBilanz b = Bilanz(j.z, grund(1, 0, 0, 30, 0, 7.7f), Berlin);
    EXPECT_EQ(b.minuten, 250);
    EXPECT_EQ(b.Ueberstunden(), static_cast<float>(250.0 / 60.0));
    EXPECT_NE(schwund, b.Ueberstunden()); // what the old way of adding gave
}

TEST(Bilanz, Zahlen) {
    EXPECT_EQ(ZahlText(1234.5, 2), QStringLiteral("1.234,50"));
    EXPECT_EQ(ZahlText(-0.25, 2), QStringLiteral("-0,25"));
    EXPECT_EQ(ZahlText(29, 1), QStringLiteral("29,0"));
    // A name with a placeholder stays as it is.
    TBilanz b;
    EXPECT_TRUE(BilanzTextFuer(QStringLiteral("%1 %4"), b).startsWith(QStringLiteral("%1 %4 hat")));
}

// A base-data field as typed: German as shown, a decimal point as on any keyboard, and
// never "2.500" silently as two and a half thousand.
TEST(Bilanz, ZahlLesen) {
    constexpr auto Zahl = TZahlEingabe::Zahl;
    constexpr auto Ungueltig = TZahlEingabe::Ungueltig;
    constexpr auto Mehrdeutig = TZahlEingabe::Mehrdeutig;
    struct Fall {
        const char* text;
        TZahlEingabe::Art art;
        double wert;
    };
    const Fall faelle[] = {
        {"2,5", Zahl, 2.5},
        {"2.500", Mehrdeutig, 0},
        {"12.345", Mehrdeutig, 0},
        {"2.5", Zahl, 2.5},
        {"0.500", Zahl, 0.5}, // no thousands start with 0
        {"1234.567", Zahl, 1234.567},
        {"1.234,50", Zahl, 1234.5},
        {"1.000.000", Zahl, 1000000},
        {"8", Zahl, 8},
        {" -3,25 ", Zahl, -3.25},
        {"-0", Zahl, 0},
        {"", Ungueltig, 0},
        {"NaN", Ungueltig, 0},
        {"inf", Ungueltig, 0},
        {"1e39", Ungueltig, 0},
        {"1e3", Ungueltig, 0},
        {"1000000000000000000000000000000000000000", Ungueltig, 0}, // beyond 4 bytes
        {"2,5,0", Ungueltig, 0},
        {"1.23,5", Ungueltig, 0},
        {"2.", Ungueltig, 0},
        {",5", Ungueltig, 0},
        {"٣", Ungueltig, 0}, // a digit of another script
    };
    for (const Fall& f : faelle) {
        const TZahlEingabe z = ZahlLesen(QString::fromUtf8(f.text));
        EXPECT_EQ(z.art, f.art) << f.text;
        EXPECT_EQ(z.wert, f.wert) << f.text;
        EXPECT_EQ(std::signbit(z.wert), f.wert < 0) << f.text; // "-0" is a plain 0
    }
}
