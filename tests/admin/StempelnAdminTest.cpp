// tavrion-admin stempeln: the time clock through the real store, and the two working-time
// registers printed through the register table.

#include "AdminAufruf.h"
#include "shell/Anwender.h"
#include "worktime/Zeiten.h"

#include <QDate>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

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

    Ergebnis e = admin({"stempeln", m.daten, "--anwender", "1"});
    EXPECT_EQ(e.code, 1);
    EXPECT_EQ(e.fehler, "Für dich sind noch keine Jahresdaten eingetragen.\n");
    EXPECT_EQ(e.aus, "Anwender 1 ist nicht eingestempelt.\n");
    EXPECT_EQ(m.lesen("Arbeitszeiten_001.dat").size(), 0);

    {
        TZeitGrunddaten g(m.umgebung);
        ASSERT_TRUE(g.Festlegen(QDate::currentDate().year(), 1, {}));
    }
    e = admin({"stempeln", m.daten, "--anwender", "1"});
    ASSERT_EQ(e.code, 0) << e.fehler.toStdString();
    const QRegularExpression ein(QStringLiteral(
        "^Eintrag für den Arbeitsbeginn um (\\d\\d:\\d\\d) gespeichert.\nAnwender 1 ist "
        "eingestempelt seit (\\d\\d\\.\\d\\d\\.\\d{4}), (\\d\\d:\\d\\d) Uhr \\(Eintrag Nr\\. "
        "1\\)\\.\n$"));
    const auto treffer = ein.match(e.aus);
    ASSERT_TRUE(treffer.hasMatch()) << e.aus.toStdString();
    EXPECT_EQ(treffer.captured(1), treffer.captured(3));

    e = admin({"stempeln", m.daten, "--anwender", "1"});
    ASSERT_EQ(e.code, 0) << e.fehler.toStdString();
    EXPECT_TRUE(e.aus.startsWith("Eintrag für den Feierabend um ")) << e.aus.toStdString();
    EXPECT_TRUE(e.aus.endsWith(" gespeichert.\nAnwender 1 ist nicht eingestempelt.\n"));

    // Closed today: a new begin is refused, nothing is written.
    e = admin({"stempeln", m.daten, "--anwender", "1"});
    EXPECT_EQ(e.code, 1);
    EXPECT_EQ(e.fehler, "Für heute ist der Arbeitsbeginn bereits gespeichert!\n");
    EXPECT_EQ(m.lesen("Arbeitszeiten_001.dat").size(), 72);

    // Both registers print through the table.
    e = admin({"ausgeben", m.daten, "zeiten"});
    ASSERT_EQ(e.code, 0) << e.fehler.toStdString();
    EXPECT_TRUE(e.aus.startsWith("{\"Nummer\":1,")) << e.aus.toStdString();
    EXPECT_TRUE(e.aus.contains("\"Mitarbeiter\":1,\"Art\":1,")) << e.aus.toStdString();
    e = admin({"ausgeben", m.daten, "jahresdaten"});
    ASSERT_EQ(e.code, 0) << e.fehler.toStdString();
    EXPECT_TRUE(e.aus.contains("\"Urlaubstage\":30,\"Zusatztage\":0,\"StundenProTag\":8}"))
        << e.aus.toStdString();
}

TEST(StempelnAdmin, FalscheAufrufe) {
    TTestMandant m;
    anwenderAnlegen(m);
    EXPECT_EQ(admin({"stempeln", m.daten}).code, 2);
    EXPECT_EQ(admin({"stempeln", m.daten, "--anwender", "x"}).code, 2);
    Ergebnis e = admin({"stempeln", m.daten, "--anwender", "0"});
    EXPECT_EQ(e.code, 1);
    EXPECT_EQ(e.fehler, "--anwender muss eine Anwendernummer von 1 bis 254 sein.\n");
    e = admin({"stempeln", m.daten, "--anwender", "9"});
    EXPECT_EQ(e.code, 1);
    EXPECT_EQ(e.fehler, "Einen Anwender 9 gibt es nicht.\n");
    EXPECT_FALSE(m.gibt("Arbeitszeiten_001.dat"));
}
