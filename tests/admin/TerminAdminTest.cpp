// tavrion-admin termin: appointments through the real store, with conflicts and "für alle".

#include "AdminAufruf.h"
#include "notes/Termine.h"
#include "shell/Anwender.h"

#include <gtest/gtest.h>

namespace {

// Users 1 (A) and 2 (B) active, 3 (C) inactive.
void anwenderAnlegen(TTestMandant& m) {
    TAnwender a(m.umgebung);
    a.Laden();
    for (const char* k : {"A", "B", "C"}) {
        TAnwenderI* u = a.Neu();
        // ASSERT_ macros can only leave a function returning void, so this helper hands nothing
        // back to its caller.
        ASSERT_NE(u, nullptr);
        u->Kuerzel.setzen(QString::fromLatin1(k));
    }
    // Eintrag counts from 0, so index 2 is C, the third user. The change has to come before
    // AlleSpeichern to reach the file that the command reads.
    a.Eintrag(2).Aktiv = 0;
    ASSERT_TRUE(a.AlleSpeichern());
}

// Runs one termin command, checks its exit code and returns what it printed. A wrong code is
// reported together with the whole output, and the caller still gets the lines to compare.
QStringList termin(TTestMandant& m, const QStringList& rest, int erwartet) {
    const Ergebnis e = admin(QStringList{"termin", m.daten} + rest);
    EXPECT_EQ(e.code, erwartet) << e.aus.toStdString() << e.fehler.toStdString();
    // Output comes before errors and empty lines are dropped, so an index such as k[1] counts only
    // lines with text, and a call with a single message equals a one-element list.
    return (e.aus + e.fehler).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

TEST(TerminAdmin, AnlegenKonfliktUndFuerAlle) {
    TTestMandant m;
    anwenderAnlegen(m);
    EXPECT_EQ(termin(m,
                     {"--an", "1", "--beginn", "15.12.2026 10:00", "--ende", "15.12.2026 11:00",
                      "--betreff", "Beratung", "--erinnerung"},
                     0),
              QStringList{"Termin Nr. 1 für Anwender 1 angelegt."});
    {
        // A store opened after the command sees what was written to the file, not just what the
        // message claims. The block ends it before the next command runs.
        TTermine t(m.umgebung, {});
        t.Laden(true);
        ASSERT_EQ(t.Anzahl(), 1);
        const TTermin& e = t.Eintrag(0);
        EXPECT_EQ(e.HV, 1);
        EXPECT_EQ(e.Erinnerung, 1);
        // The call gave --erinnerung without a time of its own, so the alarm falls on the start,
        // 10:00.
        EXPECT_EQ(e.Weckzeit, e.Beginn);
        // Both --beginn and --ende carried a date and a time, so all four flags are set. Together
        // they are the 15 that the listing shows further down.
        EXPECT_EQ(e.Zeitflags, TTerminZeit::BeginnDatum | TTerminZeit::BeginnZeit |
                                   TTerminZeit::EndeDatum | TTerminZeit::EndeZeit);
    }

    // Back to back counts as a conflict (bounds included); exit code 3, still saved.
    const QStringList k =
        termin(m, {"--an", "1", "--beginn", "15.12.2026 11:00", "--betreff", "Anschluss"}, 3);
    // The next check indexes k[1], so a shorter output has to end the test here.
    ASSERT_GE(k.size(), 3);
    EXPECT_EQ(k[1], "Anwender 1: Termin \"Anschluss\",");
    EXPECT_TRUE(k.contains("steht in Konflikt mit folgenden Terminen:"));
    EXPECT_TRUE(k.contains("\"Beratung\","));
    // Another user's day is not this one's.
    termin(m, {"--an", "2", "--beginn", "15.12.2026 10:30", "--betreff", "Bea"}, 0);

    // For all: one copy per active user, each referring to the first.
    EXPECT_EQ(termin(m, {"--an", "255", "--beginn", "18.12.2026", "--betreff", "Feier"}, 0),
              QStringList{"Termin Nr. 4 für alle angelegt (2 Anwender)."});
    // Beratung took number 1, Anschluss 2 in spite of its conflict and Bea 3, so the appointment
    // for all starts at 4. This store is opened only now to see all of them.
    TTermine t(m.umgebung, {});
    t.Laden(true);
    QList<int> empfaenger;
    for (int i = 0; i < t.Anzahl(); ++i) {
        // The first copy carries its own number as Referenz, so the search for 4 finds it along
        // with the second.
        if (t.Eintrag(i).Referenz == 4)
            empfaenger << t.Eintrag(i).HV;
    }
    // The order counts too: user 1 before user 2, and nothing for user 3, who is inactive.
    EXPECT_EQ(empfaenger, QList<int>({1, 2}));

    const Ergebnis j = admin({"ausgeben", m.daten, "termine"});
    EXPECT_EQ(j.code, 0);
    // Comparing the start of the output fixes the order of the keys as well as their values.
    // Referenz is 0 because this appointment was made for one user alone.
    EXPECT_TRUE(j.aus.startsWith("{\"Nummer\":1,\"Geloescht\":false,\"Gesperrt\":false,"
                                 "\"Aktiv\":true,\"Erinnerung\":true,\"Zeitflags\":15,"
                                 "\"Referenz\":0,"))
        << j.aus.toStdString();
    EXPECT_TRUE(
        j.aus.contains("\"Beginn\":\"2026-12-15T10:00:00\",\"Ende\":\"2026-12-15T11:00:00\""));
}

TEST(TerminAdmin, FalscheAngabenLegenNichtsAn) {
    TTestMandant m;
    anwenderAnlegen(m);
    struct Fall {
        QStringList args;
        // 1 stands for a value that is refused, 2 for a call whose options do not fit: a missing
        // --betreff or the unknown --wer, both answered with the usage text.
        int code;
        const char* meldung;
    };
    // The limits are tried just past their edge: 51 characters where 50 are allowed, an end at
    // 9:59 for a start at 10:00, an end one day before the beginning.
    const Fall faelle[] = {
        {{"--an", "1", "--beginn", "31.02.2026", "--betreff", "x"}, 1, "--beginn: \"Beginnt am\""},
        {{"--an", "1", "--beginn", "15.12.2026 25:00", "--betreff", "x"}, 1, "\"Beginnt um\""},
        {{"--an", "1", "--beginn", "15.12.2026", "--betreff", "x", "--erinnerung"},
         1,
         "bei aktivierter Erinnerung"},
        {{"--an", "1", "--beginn", "15.12.2026", "--ende", "bald", "--betreff", "x"},
         1,
         "--ende: \"Endet am\""},
        // What the form refuses, the command refuses with the same words.
        {{"--an", "1", "--beginn", "15.12.2026", "--ende", "14.12.2026", "--betreff", "x"},
         1,
         "--ende: \"Endet am\" erwartet gültige Datumswerte nicht vor dem Beginn."},
        {{"--an", "1", "--beginn", "15.12.2026 10:00", "--ende", "15.12.2026 9:59", "--betreff",
          "x"},
         1,
         "--ende: \"Endet um\" erwartet gültige Uhrzeitwerte nicht vor dem Beginn."},
        {{"--an", "1", "--beginn", "15.12.2026", "--betreff", "zwei\r\nZeilen"},
         1,
         "--betreff: \"Betreff\" erwartet Texte ohne Steuerzeichen."},
        {{"--an", "1", "--beginn", "15.12.2026", "--betreff", "Esc\x1b[2J"},
         1,
         "ohne Steuerzeichen"},
        {{"--an", "1", "--beginn", "15.12.2026", "--betreff", "Klingel\a"},
         1,
         "ohne Steuerzeichen"},
        {{"--an", "9", "--beginn", "15.12.2026", "--betreff", "x"}, 1, "Nummer 9 gibt es nicht"},
        {{"--an", "0", "--beginn", "15.12.2026", "--betreff", "x"}, 1, "von 1 bis 254"},
        {{"--an", "1", "--beginn", "15.12.2026", "--betreff", QString(51, QLatin1Char('x'))},
         1,
         "höchstens 50 Zeichen"},
        {{"--an", "1", "--beginn", "15.12.2026", "--betreff", "Ω"}, 1, "nicht speichern"},
        {{"--an", "1", "--beginn", "15.12.2026"}, 2, "Aufruf:"},
        {{"--an", "1", "--beginn", "15.12.2026", "--betreff", "x", "--wer", "y"}, 2, "Aufruf:"},
    };
    for (const Fall& f : faelle) {
        const Ergebnis e = admin(QStringList{"termin", m.daten} + f.args);
        EXPECT_EQ(e.code, f.code) << f.args.join(' ').toStdString();
        EXPECT_TRUE(e.fehler.contains(QString::fromUtf8(f.meldung)))
            << f.args.join(' ').toStdString() << ": " << e.fehler.toStdString();
    }
    // All cases ran on the same client, so this one look covers them together. A missing file and
    // an empty one both pass; the file is read only if it exists.
    EXPECT_FALSE(m.gibt("Termine_004.dat") && !m.lesen("Termine_004.dat").isEmpty());
}
