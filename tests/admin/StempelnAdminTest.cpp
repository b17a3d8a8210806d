// tavrion-admin stempeln: the time clock through the real store, and the two working-time
// registers printed through the register table.

#include "AdminAufruf.h"
#include "shell/Anwender.h"
#include "store/Datum.h"
#include "worktime/Zeiten.h"

#include <QDate>
#include <QRegularExpression>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Gives a fresh tenant two users, who get the numbers 1 and 2 in the order they are added; the
// tests rely on these numbers.
void anwenderAnlegen(TTestMandant& m) {
    TAnwender a(m.umgebung);
    a.Laden();
    for (const char* k : {"A", "B"}) {
        TAnwenderI* u = a.Neu();
        ASSERT_NE(u, nullptr);
        u->Kuerzel.setzen(QString::fromLatin1(k));
    }
    ASSERT_TRUE(a.AlleSpeichern());
}

} // namespace

TEST(StempelnAdmin, EinAusUndAbgelehnt) {
    TTestMandant m;
    anwenderAnlegen(m);

    // Without figures for the year the clock refuses: code 1 and the reason in the error output,
    // while the current state is still printed to the normal output.
    Ergebnis e = admin({"stempeln", m.daten, "--anwender", "1"});
    EXPECT_EQ(e.code, 1);
    EXPECT_EQ(e.fehler, "Für dich sind noch keine Jahresdaten eingetragen.\n");
    EXPECT_EQ(e.aus, "Anwender 1 ist nicht eingestempelt.\n");
    EXPECT_EQ(m.lesen("Arbeitszeiten_001.dat").size(), 0);

    {
        TZeitGrunddaten g(m.umgebung);
        // The empty braces leave the figures at their defaults, which the output of jahresdaten
        // shows at the end: 30 days of leave, none additional, 8 hours a day.
        ASSERT_TRUE(g.Festlegen(QDate::currentDate().year(), 1, {}));
    }
    e = admin({"stempeln", m.daten, "--anwender", "1"});
    ASSERT_EQ(e.code, 0) << e.fehler.toStdString();
    // Anchored at both ends, so the output may hold nothing besides these two sentences. The first
    // group is the time just confirmed, the third the time read back as the state; both must
    // agree.
    const QRegularExpression ein(QStringLiteral(
        "^Eintrag für den Arbeitsbeginn um (\\d\\d:\\d\\d) gespeichert.\nAnwender 1 ist "
        "eingestempelt seit (\\d\\d\\.\\d\\d\\.\\d{4}), (\\d\\d:\\d\\d) Uhr \\(Eintrag Nr\\. "
        "1\\)\\.\n$"));
    const auto treffer = ein.match(e.aus);
    ASSERT_TRUE(treffer.hasMatch()) << e.aus.toStdString();
    EXPECT_EQ(treffer.captured(1), treffer.captured(3));

    // The same command again: as today's entry is still open, it now clocks out.
    e = admin({"stempeln", m.daten, "--anwender", "1"});
    ASSERT_EQ(e.code, 0) << e.fehler.toStdString();
    EXPECT_TRUE(e.aus.startsWith("Eintrag für den Feierabend um ")) << e.aus.toStdString();
    EXPECT_TRUE(e.aus.endsWith(" gespeichert.\nAnwender 1 ist nicht eingestempelt.\n"));

    // Closed today: a new begin is refused, nothing is written.
    e = admin({"stempeln", m.daten, "--anwender", "1"});
    EXPECT_EQ(e.code, 1);
    EXPECT_EQ(e.fehler, "Für heute ist der Arbeitsbeginn bereits gespeichert!\n");
    // One record of 72 bytes: clocking out completed the existing entry instead of adding a
    // second, and the refused call added nothing.
    EXPECT_EQ(m.lesen("Arbeitszeiten_001.dat").size(), 72);

    // Both registers print through the table.
    e = admin({"ausgeben", m.daten, "zeiten"});
    ASSERT_EQ(e.code, 0) << e.fehler.toStdString();
    EXPECT_TRUE(e.aus.startsWith("{\"Nummer\":1,")) << e.aus.toStdString();
    EXPECT_TRUE(e.aus.contains("\"Mitarbeiter\":1,\"Art\":1,")) << e.aus.toStdString();
    e = admin({"ausgeben", m.daten, "jahresdaten"});
    ASSERT_EQ(e.code, 0) << e.fehler.toStdString();
    // The closing brace in the expected text fixes StundenProTag as the last field of the line.
    EXPECT_TRUE(e.aus.contains("\"Urlaubstage\":30,\"Zusatztage\":0,\"StundenProTag\":8}"))
        << e.aus.toStdString();
}

TEST(StempelnAdmin, FalscheAufrufe) {
    TTestMandant m;
    anwenderAnlegen(m);
    // A missing or non-numeric user number is a wrong call, code 2. A number that can be read but
    // not used gives code 1: 0 lies outside 1 to 254, and 9 lies inside but only two users exist.
    EXPECT_EQ(admin({"stempeln", m.daten}).code, 2);
    EXPECT_EQ(admin({"stempeln", m.daten, "--anwender", "x"}).code, 2);
    Ergebnis e = admin({"stempeln", m.daten, "--anwender", "0"});
    EXPECT_EQ(e.code, 1);
    EXPECT_EQ(e.fehler, "--anwender muss eine Anwendernummer von 1 bis 254 sein.\n");
    e = admin({"stempeln", m.daten, "--anwender", "9"});
    EXPECT_EQ(e.code, 1);
    EXPECT_EQ(e.fehler, "Einen Anwender 9 gibt es nicht.\n");
    // None of the refused calls may create the register.
    EXPECT_FALSE(m.gibt("Arbeitszeiten_001.dat"));
}

// A day of 2019 never clocked out: the command clocks in and out as the window does,
// tells the employee once, and writes one note to each active administrator.
TEST(StempelnAdmin, AlterOffenerTag) {
    TTestMandant m;
    {
        TAnwender a(m.umgebung);
        a.Laden();
        // A: administrator; B: the employee; C: administrator who has left; D: administrator.
        for (const char* k : {"A", "B", "C", "D"}) {
            TAnwenderI* u = a.Neu();
            ASSERT_NE(u, nullptr);
            u->Kuerzel.setzen(QString::fromLatin1(k));
            u->Name.setzen(QStringLiteral("Frau ") + QString::fromLatin1(k));
            // A, C and D are administrators, but C is inactive. Only A and D, users 1 and 4, meet
            // both conditions, so notes are expected in 01.dat and 04.dat alone.
            u->Admin = k[0] == 'B' ? 0 : 1;
            u->Aktiv = k[0] == 'C' ? 0 : 1;
        }
        ASSERT_TRUE(a.AlleSpeichern());
        TZeitGrunddaten g(m.umgebung);
        ASSERT_TRUE(g.Festlegen(QDate::currentDate().year(), 2, {}));
        // The old day is written straight into the register, since the command itself clocks only
        // for today.
        TZeitEintraege z(m.umgebung, {});
        TZeitEintrag& e = z.Neu();
        e.Mitarbeiter = 2;
        e.Art = TZeitArt::Arbeitszeit;
        e.Anfangsdatum = Datum::ausDatum(QDate(2019, 3, 12));
        // Times are fractions of a day: 8.0 / 24.0 is the 08:00 quoted in the note. No end is set,
        // which keeps the day open.
        e.Anfangszeit = 8.0 / 24.0;
        ASSERT_TRUE(z.Speichern(0));
    }
    // 0002 is the sender, the employee whose day is open, followed by the text and CR LF. The
    // files are compared as a whole, so a second note would be noticed.
    const QByteArray notiz("0002Der Arbeitsbeginn von Frau B am 12.03.2019 um 08:00 Uhr hat noch "
                           "keinen Feierabend. Bitte trag ihn in der Arbeitszeit-Verwaltung "
                           "nach.\r\n");

    Ergebnis e = admin({"stempeln", m.daten, "--anwender", "2"});
    ASSERT_EQ(e.code, 0) << e.fehler.toStdString();
    // Today's begin becomes entry 2, because the day of 2019 already holds number 1. The open old
    // day does not block clocking in.
    const QRegularExpression ein(QStringLiteral(
        "^Eintrag für den Arbeitsbeginn um \\d\\d:\\d\\d gespeichert.\nDein Arbeitsbeginn vom "
        "12\\.03\\.2019 hat noch keinen Feierabend\\. Bitte lass ihn vom Administrator "
        "nachtragen\\.\nAnwender 2 ist eingestempelt seit \\d\\d\\.\\d\\d\\.\\d{4}, "
        "\\d\\d:\\d\\d Uhr \\(Eintrag Nr\\. 2\\)\\.\n$"));
    EXPECT_TRUE(ein.match(e.aus).hasMatch()) << e.aus.toStdString();
    EXPECT_EQ(m.lesen("01.dat"), notiz);
    EXPECT_EQ(m.lesen("04.dat"), notiz);
    // The employee gets the hint in the command's output, not as a message; C gets none, being
    // inactive.
    EXPECT_FALSE(m.gibt("02.dat"));
    EXPECT_FALSE(m.gibt("03.dat"));

    // Out closes today's entry; in again is refused; no further note either time.
    e = admin({"stempeln", m.daten, "--anwender", "2"});
    ASSERT_EQ(e.code, 0) << e.fehler.toStdString();
    EXPECT_TRUE(e.aus.startsWith("Eintrag für den Feierabend um ")) << e.aus.toStdString();
    EXPECT_TRUE(e.aus.endsWith(" gespeichert.\nAnwender 2 ist nicht eingestempelt.\n"))
        << e.aus.toStdString();
    e = admin({"stempeln", m.daten, "--anwender", "2"});
    EXPECT_EQ(e.code, 1);
    EXPECT_EQ(e.fehler, "Für heute ist der Arbeitsbeginn bereits gespeichert!\n");
    EXPECT_EQ(m.lesen("01.dat"), notiz);
    EXPECT_EQ(m.lesen("04.dat"), notiz);
    // The first 72 bytes are the entry of 2019. Its end, the double at byte 56, must still be 0.0:
    // clocking out closed today's entry and left the old one open. Starting from -1 ensures that
    // the zero comes from the file.
    const QByteArray alt = m.lesen("Arbeitszeiten_001.dat").left(72);
    double ende = -1;
    std::memcpy(&ende, alt.constData() + 56, sizeof ende);
    EXPECT_EQ(ende, 0.0);
}
