// The notes window on damaged files: a torn record file costs one message naming the
// file and the window stays usable; texts lost from the memo file cost one message per
// load, not one per note.

#include "Notizfenster.h"

#include "store/Zaehler.h"

struct NotizSchaden : Notizfenster {
    QStringList fehlerboxen() const {
        QStringList l;
        for (const auto& b : antworten.gezeigt()) {
            if (b.titel == QLatin1String("Fehler!"))
                l << b.text;
        }
        return l;
    }
    // What a workstation does after it wrote: the window then loads again.
    void aenderungMelden() {
        Zaehler::erhoehen(*m.umgebung, TNotizen::Beschreibung().zaehlerplatz);
    }
    void aktualisieren() {
        taste(Qt::Key_F5);
        QTest::qWait(50);
    }
};

TEST_F(NotizSchaden, AbgerisseneDateiKostetEineMeldung) {
    for (const char* t : {"eins", "zwei", "drei"})
        fremdeNotiz(2, 1, QString::fromLatin1(t));
    aktualisieren();
    ASSERT_EQ(liste->Zeilenzahl(), 3);
    const QByteArray ganz = m.lesen("notizen_004.dat");
    m.schreiben("notizen_004.dat", ganz.left(80));
    aenderungMelden();

    aktualisieren();
    ASSERT_EQ(fehlerboxen().size(), 1);
    EXPECT_TRUE(fehlerboxen()[0].contains(m.pfad("notizen_004.dat") + "\" ist beschädigt"))
        << fehlerboxen()[0].toStdString();
    EXPECT_EQ(fenster.Aktives(), liste.data());
    EXPECT_EQ(QApplication::focusWidget(), liste->liEintraege);

    // Repaired behind its back, the same window shows the notes again.
    m.schreiben("notizen_004.dat", ganz);
    aenderungMelden();
    aktualisieren();
    EXPECT_EQ(liste->Zeilenzahl(), 3);
    EXPECT_EQ(fehlerboxen().size(), 1);
}

TEST_F(NotizSchaden, TexteHinterDemEndeEineMeldungProLaden) {
    fremdeNotiz(2, 1, QStringLiteral("ohne Schaden"));
    for (int i = 0; i < 50; ++i)
        fremdeNotiz(2, 1, QStringLiteral("Notiz %1").arg(i));
    // The memo file keeps only the first text: 50 references reach past its end.
    m.schreiben("notizen_004.txm", "ohne Schaden");
    fremdeNotiz(2, 1, QStringLiteral("neu")); // tells the window the register changed
    m.meldungen.texte.clear();

    aktualisieren();
    ASSERT_EQ(liste->Zeilenzahl(), 52);
    ASSERT_EQ(m.meldungen.texte.size(), 1) << m.meldungen.texte.join('|').toStdString();
    EXPECT_TRUE(m.meldungen.texte[0].contains("die Texte von 50 Einträgen"));
    EXPECT_TRUE(m.meldungen.texte[0].contains(m.pfad("notizen_004.txm")));
    for (int i = 0; i < 52; ++i)
        taste(Qt::Key_Down);
    aktualisieren(); // nothing changed: no new load, no new message
    EXPECT_EQ(m.meldungen.texte.size(), 1);
    EXPECT_TRUE(fehlerboxen().isEmpty());
}
