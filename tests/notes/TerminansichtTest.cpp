// The calendar window's arithmetic: view ranges, zooming and moving, the row texts, the
// shifts of an appointment and the Braille list.

#include "notes/Terminansicht.h"
#include "store/Datum.h"

#include <gtest/gtest.h>

using namespace Terminansicht;

namespace {

// Takes day, month, year, like the dates in the titles, and turns them round for QDate, which
// wants the year first.
double tag(int t, int m, int j) {
    return Datum::ausDatum(QDate(j, m, t));
}

// A point in time as a double in which one day is 1.0: 23:59 is the day's value plus 1439/1440.
double zeit(int t, int m, int j, int h, int mi) {
    return Datum::ausZeitpunkt(QDateTime(QDate(j, m, t), QTime(h, mi)));
}

// The record is zeroed first, so whatever a test does not set is 0. The flags alone tell which
// parts of Beginn and Ende count as entered.
TerminSatz termin(double beginn, double ende, std::uint8_t flags, const char* betreff = "Messe") {
    TerminSatz t{};
    t.Beginn = beginn;
    t.Ende = ende;
    t.Weckzeit = beginn;
    t.Zeitflags = flags;
    t.Aktiv = 1;
    t.Betreff.setzen(QString::fromUtf8(betreff));
    return t;
}

constexpr std::uint8_t B = TTerminZeit::BeginnDatum, BZ = TTerminZeit::BeginnZeit,
                       ED = TTerminZeit::EndeDatum, EZ = TTerminZeit::EndeZeit;

} // namespace

TEST(Terminansicht, BereicheTitelUndBewegen) {
    const QDate mittwoch(2026, 12, 16);
    struct Fall {
        int art;
        QDate tag;
        double von, bis;
        const char* titel;
        double vorVon, vorBis; // one step forward
    };
    // Both bounds belong to the range: a day view has von equal to bis, and a week runs from the
    // 13th to the 19th. A step lands on the next calendar unit, whatever its length.
    const Fall faelle[] = {
        {TTerminAnsicht::Tag, mittwoch, tag(16, 12, 2026), tag(16, 12, 2026),
         "Mittwoch, 16. Dezember 2026", tag(17, 12, 2026), tag(17, 12, 2026)},
        // The week of a Wednesday: the Sunday before to the Saturday after.
        {TTerminAnsicht::Woche, mittwoch, tag(13, 12, 2026), tag(19, 12, 2026),
         "Woche vom 13.12.2026 bis 19.12.2026", tag(20, 12, 2026), tag(26, 12, 2026)},
        // A Sunday starts its own week.
        {TTerminAnsicht::Woche, QDate(2026, 12, 13), tag(13, 12, 2026), tag(19, 12, 2026),
         "Woche vom 13.12.2026 bis 19.12.2026", tag(20, 12, 2026), tag(26, 12, 2026)},
        // From a January 31st on: February with its own last day.
        {TTerminAnsicht::Monat, QDate(2027, 1, 31), tag(1, 1, 2027), tag(31, 1, 2027),
         "Januar 2027", tag(1, 2, 2027), tag(28, 2, 2027)},
        {TTerminAnsicht::Monat, QDate(2028, 1, 31), tag(1, 1, 2028), tag(31, 1, 2028),
         "Januar 2028", tag(1, 2, 2028), tag(29, 2, 2028)},
        {TTerminAnsicht::Jahr, mittwoch, tag(1, 1, 2026), tag(31, 12, 2026), "Jahr: 2026",
         tag(1, 1, 2027), tag(31, 12, 2027)},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.titel);
        const TBereich b = Setzen(f.art, f.tag);
        EXPECT_EQ(b.art, f.art);
        EXPECT_EQ(b.von, f.von);
        EXPECT_EQ(b.bis, f.bis);
        EXPECT_EQ(Titel(b), QString::fromUtf8(f.titel));
        const std::optional<TBereich> vor = Bewegen(b, 1);
        ASSERT_TRUE(vor);
        EXPECT_EQ(vor->von, f.vorVon);
        EXPECT_EQ(vor->bis, f.vorBis);
        // Stepping back must give the first range exactly. From February 2027 this means an end on
        // 31.1.: the last day has to be worked out anew, since carrying the 28 over would give
        // 28.1.
        const std::optional<TBereich> zurueck = Bewegen(*vor, -1);
        ASSERT_TRUE(zurueck);
        EXPECT_EQ(zurueck->von, b.von);
        EXPECT_EQ(zurueck->bis, b.bis);
    }
    // All appointments: nothing to move, and the range stays as it was.
    const TBereich alle =
        Setzen(TTerminAnsicht::Alle, mittwoch, Setzen(TTerminAnsicht::Tag, mittwoch));
    EXPECT_EQ(alle.von, tag(16, 12, 2026));
    EXPECT_EQ(Titel(alle), QStringLiteral("alle Termine"));
    EXPECT_FALSE(Bewegen(alle, 1));
}

TEST(Terminansicht, ZoomenRundherum) {
    int art = TTerminAnsicht::Alle;
    QList<int> kleiner;
    // One step for each of the five views, each starting from the result before, so the fifth
    // closes the circle: from Alle back to 0, from Tag back to 8.
    for (int k = 0; k < 5; ++k)
        kleiner << (art = Verkleinern(art));
    EXPECT_EQ(kleiner, (QList<int>{1, 2, 4, 8, 0}));
    QList<int> groesser;
    art = TTerminAnsicht::Tag;
    for (int k = 0; k < 5; ++k)
        groesser << (art = Vergroessern(art));
    EXPECT_EQ(groesser, (QList<int>{4, 2, 1, 0, 8}));
}

TEST(Terminansicht, Zeilentexte) {
    TerminSatz t = termin(zeit(15, 12, 2026, 9, 30), zeit(16, 12, 2026, 17, 0), B | BZ | ED | EZ);
    EXPECT_EQ(BeginnText(t), QStringLiteral("Di, 15.12.26 - 09:30"));
    EXPECT_EQ(EndeText(t), QStringLiteral("Mi, 16.12.26 - 17:00"));
    // Beginn and Ende keep their values and only the flags change: the begin loses its time of
    // day, and the end becomes empty although Ende still holds a date.
    t.Zeitflags = B;
    EXPECT_EQ(BeginnText(t), QStringLiteral("Di, 15.12.26"));
    EXPECT_EQ(EndeText(t), QString());

    struct Fall {
        std::uint8_t aktiv, erinnerung;
        std::int32_t referenz;
        bool nurAktive, text;
        const char* status;
    };
    // The columns are X for active, * for a text, $ for a reference other than 0 and & for a
    // reminder, each blank if it does not apply. With nurAktive the X column is dropped, so a
    // reminder alone gives two blanks and &.
    const Fall faelle[] = {
        {1, 0, 0, false, false, "X   "},
        {0, 1, 7, false, true, " *$&"},
        {1, 1, 0, true, false, "  &"},
        {1, 0, 3, true, true, "*$ "},
    };
    for (const Fall& f : faelle) {
        t.Aktiv = f.aktiv;
        t.Erinnerung = f.erinnerung;
        t.Referenz = f.referenz;
        EXPECT_EQ(Statustext(t, f.nurAktive, f.text), QString::fromLatin1(f.status));
    }
}

TEST(Terminansicht, Verschieben) {
    struct Fall {
        const char* name;
        TVerschiebung um;
        double beginn, ende, neuBeginn, neuEnde;
    };
    // The end moves by the same step as the begin, also over midnight and the end of a month. The
    // summer time case holds only in a time zone whose clocks jump from 02:00 to 03:00 on
    // 28.3.2027, as German time does.
    const Fall faelle[] = {
        {"5 Minuten", TVerschiebung::Minuten5, zeit(15, 12, 2026, 10, 0), zeit(15, 12, 2026, 11, 0),
         zeit(15, 12, 2026, 10, 5), zeit(15, 12, 2026, 11, 5)},
        {"eine Stunde über Mitternacht", TVerschiebung::Stunde, zeit(15, 12, 2026, 23, 30),
         zeit(15, 12, 2026, 23, 45), zeit(16, 12, 2026, 0, 30), zeit(16, 12, 2026, 0, 45)},
        {"ein Tag", TVerschiebung::Tag, zeit(15, 12, 2026, 10, 0), zeit(15, 12, 2026, 11, 0),
         zeit(16, 12, 2026, 10, 0), zeit(16, 12, 2026, 11, 0)},
        {"eine Woche", TVerschiebung::Woche, zeit(15, 12, 2026, 10, 0), zeit(15, 12, 2026, 11, 0),
         zeit(22, 12, 2026, 10, 0), zeit(22, 12, 2026, 11, 0)},
        // The month's last day when the day is missing.
        {"ein Monat vom 31. Januar", TVerschiebung::Monat, zeit(31, 1, 2027, 10, 0),
         zeit(31, 1, 2027, 11, 0), zeit(28, 2, 2027, 10, 0), zeit(28, 2, 2027, 11, 0)},
        {"ein Jahr vom 29. Februar", TVerschiebung::Jahr, zeit(29, 2, 2028, 10, 0),
         zeit(29, 2, 2028, 11, 0), zeit(28, 2, 2029, 10, 0), zeit(28, 2, 2029, 11, 0)},
        // Across the switch to summer time: 01:30 plus an hour of real time is 03:30.
        {"eine Stunde in die Sommerzeit", TVerschiebung::Stunde, zeit(28, 3, 2027, 1, 30),
         zeit(28, 3, 2027, 1, 40), zeit(28, 3, 2027, 3, 30), zeit(28, 3, 2027, 3, 40)},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TerminSatz t = termin(f.beginn, f.ende, B | BZ | EZ);
        t.Aktiv = 0;
        // Twelve hours past the begin, and switched off above, so that both resets show: shifting
        // sets the reminder to the new begin instead of keeping the distance, and makes the
        // appointment active again.
        t.Weckzeit = f.beginn + 0.5;
        const TerminSatz n = Verschoben(t, f.um);
        // Times such as 10:05 have no exact binary form as a fraction of a day, hence the
        // tolerance, which is less than a tenth of a millisecond.
        EXPECT_NEAR(n.Beginn, f.neuBeginn, 1e-9);
        EXPECT_NEAR(n.Ende, f.neuEnde, 1e-9);
        EXPECT_EQ(n.Weckzeit, n.Beginn);
        EXPECT_EQ(n.Aktiv, 1);
    }
}

TEST(Terminansicht, BrailleListe) {
    std::vector<TerminSatz> t{
        termin(zeit(15, 12, 2026, 9, 30), zeit(15, 12, 2026, 10, 15), B | BZ | EZ, "Kühn & Söhne"),
        termin(tag(15, 12, 2026), tag(16, 12, 2026) + 1439.0 / 1440.0, B | ED, "Messe <Hannover>")};
    // The texts go with the appointments by position, and an empty one adds no line. The second
    // appointment ends at 23:59 but lacks EZ, so only its two days are printed.
    const QString html =
        BrailleListe(Setzen(TTerminAnsicht::Tag, QDate(2026, 12, 15)), t, {"Zeile mitbringen", ""});
    EXPECT_EQ(
        html,
        QStringLiteral("<html>\r\n<head>\r\n</head>\r\n<body>\r\n"
                       // Two blanks between the heading's words and the day.
                       "<h1>Terminübersicht  Dienstag, 15. Dezember 2026</h1>\r\n<ul>\r\n"
                       "<li>Dienstag, 15.12.2026<br>09,30 bis 10,15 Uhr<br>Kühn &amp; Söhne"
                       "<br>Zeile mitbringen</li>\r\n"
                       "<li>Dienstag, 15.12.2026 bis Mittwoch, 16.12.2026<br>Messe &lt;Hannover&gt;"
                       "</li>\r\n</ul>\r\n</body>\r\n</html>\r\n"));
    // The heading is element 4, behind the html line, the two head lines and body. With fewer
    // lines value() returns an empty string, so the comparison fails without reading past the end.
    const auto kopf = [](const TBereich& b) {
        return BrailleListe(b, {}, {}).split(QStringLiteral("\r\n")).value(4);
    };
    EXPECT_EQ(kopf(Setzen(TTerminAnsicht::Woche, QDate(2026, 12, 16))),
              QStringLiteral("<h1>Terminübersicht  für die Woche vom 13.12.2026 bis "
                             "19.12.2026</h1>"));
    EXPECT_EQ(kopf(Setzen(TTerminAnsicht::Monat, QDate(2026, 12, 16))),
              QStringLiteral("<h1>Terminübersicht Dezember 2026</h1>"));
    EXPECT_EQ(kopf(Setzen(TTerminAnsicht::Jahr, QDate(2026, 12, 16))),
              QStringLiteral("<h1>Terminübersicht  Jahr 2026</h1>"));
    // A default-constructed range counts as all appointments.
    EXPECT_EQ(kopf(TBereich{}), QStringLiteral("<h1>Terminübersicht alle Termine</h1>"));
}
