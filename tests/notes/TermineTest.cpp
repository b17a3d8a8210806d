// The appointment register: its record byte for byte, what a view shows, the order,
// the purge with its references, and the appointment as a line of text.

#include "notes/Termine.h"
#include "hilfe/TestHilfe.h"
#include "store/Datum.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

double tag(int jahr, int monat, int t, int stunde = 0, int minute = 0) {
    return Datum::ausZeitpunkt(QDateTime(QDate(jahr, monat, t), QTime(stunde, minute)));
}

struct TNeu {
    int hv = 1;
    double beginn = 0;
    double ende = 0;
    const char* betreff = "";
    std::uint8_t aktiv = 1;
    std::int32_t referenz = 0;
};

// The new record is the last in the list, so LetzterIndex() names it when saving. Its number
// exists before that and is returned so that a test can find the record or refer to it. Zeitflags
// and Weckzeit stay as Neu() left them.
std::int32_t eintragen(TTermine& t, const TNeu& n) {
    TTermin& e = t.Neu();
    e.HV = static_cast<std::uint8_t>(n.hv);
    e.Ersteller = 1;
    e.Aktiv = n.aktiv;
    e.Beginn = n.beginn;
    e.Ende = n.ende;
    e.Referenz = n.referenz;
    e.Betreff.setzen(QString::fromUtf8(n.betreff));
    const std::int32_t nummer = e.Nummer;
    EXPECT_TRUE(t.Speichern(t.LetzterIndex()));
    return nummer;
}

QStringList betreffe(TTermine& t) {
    QStringList l;
    for (int i = 0; i < t.Anzahl(); ++i)
        l << t.Eintrag(i).Betreff.text();
    return l;
}

} // namespace

// The record as the layout table has it, written field by field into a zeroed buffer.
TEST(Termine, SatzByteFuerByte) {
    TTestMandant m;
    TTermine t(m.umgebung, {});
    TTermin& e = t.Neu();
    e.Aktiv = 1;
    e.Erinnerung = 1;
    e.Zeitflags = TTerminZeit::BeginnDatum | TTerminZeit::BeginnZeit;
    e.Referenz = 0;
    // Days since 30.12.1899: 46371.375 is 15.12.2026 at 09:00, and .5 and .25 are noon and 06:00.
    // These fractions are exact in binary, so the bytes can be compared without rounding.
    e.Beginn = 46371.375;
    e.Ende = 46371.5;
    e.Weckzeit = 46371.25;
    e.Zeitstempel = 46370.0;
    e.Ersteller = 3;
    e.HV = 12;
    e.Betreff.setzen(QStringLiteral("Übergabe"));
    t.TextSetzen(t.LetzterIndex(), QStringLiteral("Braillezeile"));
    ASSERT_TRUE(t.Speichern(t.LetzterIndex()));

    // Every byte not set below is expected to be 0 in the file, the gaps between the fields too.
    QByteArray erwartet(112, '\0');
    const auto setzen = [&](int stelle, const void* wert, int laenge) {
        std::memcpy(erwartet.data() + stelle, wert, static_cast<std::size_t>(laenge));
    };
    const auto zahl = [&](int stelle, std::int32_t w) { setzen(stelle, &w, 4); };
    const auto zeit = [&](int stelle, double w) { setzen(stelle, &w, 8); };
    erwartet[2] = 1; // active
    erwartet[3] = 1; // reminder
    erwartet[4] = 9; // begin date and time
    zahl(8, 1);      // number
    zahl(12, 0);     // reference
    zahl(16, 0);     // text position
    zahl(20, 12);    // text length
    zeit(24, 46371.375);
    zeit(32, 46371.5);
    zeit(40, 46371.25);
    zeit(48, 46370.0);
    erwartet[56] = 3;
    erwartet[57] = 12;
    // The subject's length comes first, then one byte per character. The literal below is split
    // after \xdc because the b and e that follow are hex digits and would be read as part of the
    // escape.
    erwartet[58] = 8;
    setzen(59,
           "\xdc"
           "bergabe",
           8);
    EXPECT_EQ(m.lesen("Termine_004.dat").toHex(), erwartet.toHex());
    // The text lies in a file of its own; the record holds only where it starts, 0, and its
    // length, 12.
    EXPECT_EQ(m.lesen("Termine_004.txm"), QByteArray("Braillezeile"));
}

// Which appointments a view shows: the user's own or everybody's, only active ones,
// and the days of the range, both ends included; a multi-day appointment shows in
// every view one of its days touches.
TEST(Termine, WasEineAnsichtZeigt) {
    TTestMandant m;
    TTerminAnsicht a;
    a.anwender = 1;
    // The view is captured by reference, so a change to `a` takes effect at the next Laden()
    // without a new register.
    TTermine t(m.umgebung, [&] { return a; });
    eintragen(t, {1, tag(2026, 6, 30, 9), tag(2026, 7, 2, 17), "Messe"});
    // An end of 0 means none, and an end before the begin is treated the same way: the appointment
    // shows only on the day it begins. That keeps the last entry below, from 1.8. back to 1.7.,
    // out of July.
    eintragen(t, {1, tag(2026, 6, 15), 0, "Juni ohne Ende"});
    eintragen(t, {2, tag(2026, 7, 1), tag(2026, 7, 1), "Bea Juli"});
    eintragen(t, {1, tag(2026, 7, 20), tag(2026, 7, 20), "erledigt", 0});
    eintragen(t, {1, tag(2026, 8, 1, 10), tag(2026, 7, 1), "Ende vor Beginn"});

    struct Fall {
        const char* name;
        int art;
        double von, bis;
        bool alle, nurAktive;
        QStringList erwartet;
    };
    // Alle ignores the range but still keeps to the user's own appointments. The range for 1 July
    // stands at 12:00 and yet finds Bea's entry, which begins and ends at 00:00, so only the days
    // are compared.
    const Fall faelle[] = {
        {"alles, Bereich egal",
         TTerminAnsicht::Alle,
         tag(2030, 1, 1),
         tag(2030, 1, 2),
         false,
         false,
         {"Messe", "Juni ohne Ende", "erledigt", "Ende vor Beginn"}},
        {"Juni",
         TTerminAnsicht::Monat,
         tag(2026, 6, 1),
         tag(2026, 6, 30),
         false,
         false,
         {"Messe", "Juni ohne Ende"}},
        {"Juli",
         TTerminAnsicht::Monat,
         tag(2026, 7, 1),
         tag(2026, 7, 31),
         false,
         false,
         {"Messe", "erledigt"}},
        {"1. Juli, alle Benutzer",
         TTerminAnsicht::Tag,
         tag(2026, 7, 1, 12),
         tag(2026, 7, 1, 12),
         true,
         false,
         {"Messe", "Bea Juli"}},
        {"letzter Tag der Messe",
         TTerminAnsicht::Tag,
         tag(2026, 7, 2),
         tag(2026, 7, 2),
         false,
         false,
         {"Messe"}},
        {"Tag danach", TTerminAnsicht::Tag, tag(2026, 7, 3), tag(2026, 7, 3), false, false, {}},
        {"nur aktive",
         TTerminAnsicht::Monat,
         tag(2026, 7, 1),
         tag(2026, 7, 31),
         false,
         true,
         {"Messe"}},
        {"Ende vor Beginn am Beginntag",
         TTerminAnsicht::Tag,
         tag(2026, 8, 1),
         tag(2026, 8, 1),
         false,
         false,
         {"Ende vor Beginn"}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        a.art = f.art;
        a.von = f.von;
        a.bis = f.bis;
        a.alleBenutzer = f.alle;
        a.nurAktive = f.nurAktive;
        t.Laden();
        EXPECT_EQ(betreffe(t), f.erwartet);
    }

    // The reminder's load takes every appointment; the window's view comes back after it.
    t.Laden(true);
    EXPECT_EQ(t.Anzahl(), 5);
    t.Laden();
    // `a` still holds the last row of the table, 1 August with the user's own entries, which finds
    // just one.
    EXPECT_EQ(t.Anzahl(), 1);
    t.Laden(true);
    EXPECT_EQ(t.Anzahl(), 5);
}

TEST(Termine, Reihenfolge) {
    TTestMandant m;
    TTerminAnsicht a;
    a.anwender = 1;
    TTermine t(m.umgebung, [&] { return a; });
    eintragen(t, {1, tag(2026, 3, 2), 0, "b"});
    eintragen(t, {1, tag(2026, 3, 1), 0, "ab"});
    eintragen(t, {1, tag(2026, 3, 3), 0, "a"});
    eintragen(t, {1, tag(2026, 2, 1), 0, "\xc3\x84rger"}); // "Ä" is byte 0xC4, after ASCII

    // Without a sort order set, the entries come as they were entered; neither the begin nor the
    // subject would give this list.
    t.Laden();
    EXPECT_EQ(betreffe(t), QStringList({"b", "ab", "a", "Ärger"}));
    a.sortierung = TTerminAnsicht::NachBeginn;
    t.Laden();
    EXPECT_EQ(betreffe(t), QStringList({"Ärger", "ab", "b", "a"}));
    a.sortierung = TTerminAnsicht::NachBetreff;
    t.Laden();
    EXPECT_EQ(betreffe(t), QStringList({"a", "ab", "b", "Ärger"}));
}

// A purge renumbers; a copy's reference follows its first copy, and turns 0 when the
// first copy is dropped with the deactivated ones.
TEST(Termine, ReorganisierenFolgtDenReferenzen) {
    TTestMandant m;
    {
        // The numbers become 1 to 5: the deleted one, the pair 2 and 3, the deactivated 4 and its
        // copy 5. Number 3 refers to 2, and 5 to 4.
        TTermine t(m.umgebung, {});
        const std::int32_t weg = eintragen(t, {1, tag(2026, 1, 5), 0, "gelöscht"});
        const std::int32_t erste = eintragen(t, {1, tag(2026, 1, 6), 0, "für alle", 1});
        eintragen(t, {2, tag(2026, 1, 6), 0, "für alle", 1, erste});
        const std::int32_t inaktiv = eintragen(t, {1, tag(2026, 1, 7), 0, "erledigt", 0});
        eintragen(t, {2, tag(2026, 1, 7), 0, "erledigt", 1, inaktiv});
        t.Laden(true);
        ASSERT_TRUE(t.SperrenUndSpeichern(t.IndexVon(weg), [](TTermin& e) { e.Geloescht = 1; }));
    }
    TTermine t(m.umgebung, {});
    // The result is the number of records dropped. With false the deactivated one stays: 2 to 5
    // become 1 to 4, and both references go down by one.
    EXPECT_EQ(t.Reorganisieren(false), 1);
    t.Laden(true);
    ASSERT_EQ(t.Anzahl(), 4);
    EXPECT_EQ(t.Eintrag(1).Referenz, 1); // "für alle" was number 2, now 1
    EXPECT_EQ(t.Eintrag(3).Referenz, 3);

    // Now number 3, the deactivated one, goes as well: its copy moves from 4 to 3 and loses its
    // reference, while the pair 1 and 2 keeps its numbers.
    EXPECT_EQ(t.Reorganisieren(true), 1);
    t.Laden(true);
    ASSERT_EQ(t.Anzahl(), 3);
    EXPECT_EQ(t.Eintrag(2).Betreff.text(), QStringLiteral("erledigt"));
    EXPECT_EQ(t.Eintrag(2).Referenz, 0);
    EXPECT_EQ(t.Eintrag(2).Nummer, 3);
}

TEST(Termine, Terminzeile) {
    TerminSatz s{};
    s.Betreff.setzen(QStringLiteral("Schulung"));
    s.Beginn = tag(2026, 12, 15, 9, 30);
    s.Ende = tag(2026, 12, 16, 17, 0);
    struct Fall {
        std::uint8_t flags;
        const char* erwartet;
    };
    // Ende holds 16.12. 17:00 in each case and the flags decide what is printed. With EndeZeit but
    // no EndeDatum only the 17:00 appears, and a begin without BeginnZeit shows no time even when
    // the end does.
    const Fall faelle[] = {
        {TTerminZeit::BeginnDatum, "\"Schulung\",\r\nDienstag, 15. Dezember 2026\r\n"},
        {TTerminZeit::BeginnDatum | TTerminZeit::BeginnZeit,
         "\"Schulung\",\r\nDienstag, 15. Dezember 2026 09:30\r\n"},
        {TTerminZeit::BeginnDatum | TTerminZeit::BeginnZeit | TTerminZeit::EndeZeit,
         "\"Schulung\",\r\nDienstag, 15. Dezember 2026 09:30 bis 17:00\r\n"},
        {TTerminZeit::BeginnDatum | TTerminZeit::EndeDatum | TTerminZeit::EndeZeit,
         "\"Schulung\",\r\nDienstag, 15. Dezember 2026 bis Mittwoch, 16. Dezember 2026 "
         "17:00\r\n"},
    };
    for (const Fall& f : faelle) {
        s.Zeitflags = f.flags;
        // The cast is needed because a std::uint8_t would be printed as a character.
        EXPECT_EQ(TTermine::Terminzeile(s), QString::fromUtf8(f.erwartet)) << int(f.flags);
    }
}

TEST(Termine, TextdateiNenntReferenzUndNamen) {
    TTestMandant m;
    TTermine t(m.umgebung, {});
    eintragen(t, {7, tag(2026, 12, 15, 9, 30), tag(2026, 12, 15, 10, 0), "Rückruf"});
    // Only number 1 has a name, so the creator, set to 1 by eintragen(), is written as AB, while
    // the HV 7 falls back to its number in brackets.
    const auto namen = [](int nr) -> std::optional<QString> {
        if (nr == 1)
            return QStringLiteral("AB");
        return std::nullopt;
    };
    const QString pfad = t.TextdateiAlle(m.wurzel.path() + QStringLiteral("/export"), namen);
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    // The bracket after the number holds the reference. The bracketed time is Weckzeit, which was
    // not set and so shows day 0, 30.12.1899. The \xfc stands apart because the c after it is a
    // hex digit.
    EXPECT_TRUE(
        text.contains("Alle Termine:\r\nNr:1(0), gel.:0, ges.:0, a:1, e:0, er:AB, HV:(7)\r\n"
                      "Zeit: 15.12.2026 09:30:00 15.12.2026 10:00:00 (30.12.1899 00:00:00)\r\n"
                      "R\xfc"
                      "ckruf\r\n\r\n"))
        << text.toStdString();
    EXPECT_TRUE(QFileInfo(pfad).fileName() == QStringLiteral("termine_alle.txt"));
}
