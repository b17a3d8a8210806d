// tavrion-admin and the templates and messages: the check, the listing, and a message
// line written exactly as a workstation writes it.

#include "hilfe/TestHilfe.h"
#include "shell/Meldungen.h"
#include "shell/Vorlagen.h"

#include <gtest/gtest.h>

TEST(AdminVorlagen, PruefenUndAusgeben) {
    TTestMandant m;
    {
        // Nothing is added or saved by hand: Laden on a new client is enough for the check to find
        // two templates afterwards.
        TVorlagen v(m.umgebung, {});
        v.Laden();
    }
    QString aus, fehler;
    EXPECT_EQ(AdminStarten({"pruefen", m.daten}, &aus, &fehler), 0) << aus.toStdString();
    EXPECT_TRUE(aus.contains("Vorlagen_003: in Ordnung (2 Vorlagen)")) << aus.toStdString();
    EXPECT_EQ(AdminStarten({"ausgeben", m.daten, "vorlagen"}, &aus, &fehler), 0);
    const QStringList zeilen = aus.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(zeilen.size(), 2);
    EXPECT_TRUE(
        zeilen[0].startsWith("{\"Nummer\":1,\"Name\":\"Firmensignatur\",\"Vordefiniert\":true"));
    EXPECT_TRUE(zeilen[1].endsWith(
        "\"Text\":\"Mit freundlichen Grüßen\\r\\n%Name\\r\\n\\r\\n%Firmensignatur\"}"))
        << zeilen[1].toStdString();

    // Two templates of one name, and a text past the end of the memo file.
    QByteArray dat = m.lesen("Vorlagen_003.dat");
    // The second record starts at byte 44 and the name lies 12 bytes into a record, so bytes 12 to
    // 42 go to 56 to 86. The ranges do not overlap, as memcpy requires.
    std::memcpy(dat.data() + 44 + 12, dat.constData() + 12, 31);
    dat[4] = 100;
    m.schreiben("Vorlagen_003.dat", dat);
    EXPECT_EQ(AdminStarten({"pruefen", m.daten}, &aus, &fehler), 1);
    EXPECT_TRUE(aus.contains("Vorlagen_003: FEHLER: Vorlage 1 verweist auf Position 100"))
        << aus.toStdString();
    // Both findings come from one run, so the check goes on after the first. It gives the name in
    // capitals, although it is stored as Firmensignatur.
    EXPECT_TRUE(aus.contains("den Namen FIRMENSIGNATUR gibt es mehrmals")) << aus.toStdString();
}

TEST(AdminNachricht, SchreibtDieZeileWieEinArbeitsplatz) {
    TTestMandant m;
    QString aus, fehler;
    EXPECT_EQ(
        AdminStarten({"nachricht", m.daten, "--von", "3", "--an", "12", "--text", "Hallo\nZwölf"},
                     &aus, &fehler),
        0)
        << fehler.toStdString();
    EXPECT_EQ(AdminStarten({"nachricht", m.daten, "--von", "123", "--an", "12", "--text", "Grüße"},
                           &aus, &fehler),
              0);
    // The line feed in the text became a blank, which keeps one message on one line. Umlauts take
    // one byte each. The literal is split after \xDF because the following e would be read as
    // another hex digit.
    EXPECT_EQ(m.lesen("12.dat"), QByteArray("0003Hallo Zw\xF6lf\r\n01123Gr\xFC\xDF"
                                            "e\r\n"));
    // Fetching also removes 12.dat. The last checks depend on that: a file found there could only
    // come from a refused call.
    const auto n = Nachrichten::Abholen(*m.umgebung, 12, std::chrono::milliseconds(300));
    ASSERT_EQ(n.size(), 2u);
    EXPECT_EQ(n[1].von, 123);
    EXPECT_EQ(n[1].text, "Grüße");

    // A sender of 0, a recipient of 255, and a text with ☺, which Windows-1252 lacks although it
    // has €.
    for (const QStringList& falsch :
         {QStringList{"--von", "0", "--an", "12", "--text", "x"},
          QStringList{"--von", "3", "--an", "255", "--text", "x"},
          QStringList{"--von", "3", "--an", "12", "--text", "€ ok, ☺ nicht"}}) {
        EXPECT_EQ(AdminStarten(QStringList{"nachricht", m.daten} + falsch, &aus, &fehler), 1)
            << falsch.join(' ').toStdString();
    }
    EXPECT_FALSE(m.gibt("12.dat"));
    EXPECT_FALSE(m.gibt("255.dat"));
}
