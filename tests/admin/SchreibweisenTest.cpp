// A data directory copied from a Windows share, where every file may be spelled otherwise
// than this program writes it: each register, the counter file, the message files and the
// tenant settings are found and used under their spelling, and no second spelling appears.

#include "hilfe/TestHilfe.h"
#include "notes/Notizen.h"
#include "shell/Anwender.h"
#include "shell/Festeinstellungen.h"
#include "shell/Meldungen.h"
#include "shell/Vorlagen.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Every entry of the folder, sorted by its bytes.
QStringList eintraege(const QString& ordner) {
    // Hidden and system entries are asked for too, so a stray lock or temporary file shows up in
    // the comparison as well.
    QStringList l = QDir(ordner).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                           QDir::NoDotAndDotDot);
    // Upper case sorts before lower case here, so NOTIZEN_004.TXM comes before Notizen_004.dat
    // ('O' is below 'o'). The expected lists further down are written in this order.
    std::sort(l.begin(), l.end());
    return l;
}

// Adds one note and saves it at once, addressing it by LetzterIndex() because Neu() has put it
// last. A failing ASSERT leaves only this helper, not the test that called it.
void notieren(TNotizen& n, const QString& text) {
    TNotiz& e = n.Neu();
    e.Ersteller = 1;
    e.HV = 2;
    n.TextSetzen(n.LetzterIndex(), text);
    ASSERT_TRUE(n.Speichern(n.LetzterIndex()));
}

std::function<TNotizAnsicht()> alleNotizen() {
    return [] { return TNotizAnsicht{2, true, false}; };
}

} // namespace

TEST(Schreibweisen, DatenverzeichnisVonEinerWindowsFreigabe) {
    TTestMandant m;
    const QString wurzel = m.wurzel.path();
    // Made by this program, then spelled as the share delivers it.
    {
        // The block ends the lifetime of all registers before their files are renamed, so the
        // later blocks have to find the files afresh on disk.
        TNotizen n(m.umgebung, alleNotizen());
        notieren(n, "eins");
        notieren(n, "zwei");
        TAnwender a(m.umgebung);
        for (const char* k : {"AB", "CD"}) {
            TAnwenderI* e = a.Neu();
            ASSERT_NE(e, nullptr);
            e->Kuerzel.setzen(QString::fromLatin1(k));
        }
        ASSERT_TRUE(a.AlleSpeichern());
        TVorlagen v(m.umgebung, {});
        v.Laden();
        ASSERT_TRUE(MandantAnlegen(wurzel, "Blindenhilfe Nord"));
    }
    // Left is the name this program wrote, right the share's spelling; they differ only in upper
    // and lower case. A rename fails when its source is missing, so the loop also proves that all
    // six files were created under the left name.
    const std::pair<const char*, const char*> namen[] = {
        {"notizen_004.dat", "Notizen_004.dat"},   {"notizen_004.txm", "NOTIZEN_004.TXM"},
        {"anwender_020.dat", "ANWENDER_020.DAT"}, {"Vorlagen_003.dat", "vorlagen_003.DAT"},
        {"Vorlagen_003.txm", "VORLAGEN_003.txm"}, {"Counter_001.dat", "COUNTER_001.DAT"},
    };
    for (const auto& [von, nach] : namen)
        ASSERT_TRUE(QFile::rename(m.pfad(von), m.pfad(nach))) << von;
    // The tenant settings lie in the root, not in the data folder, hence a rename of their own.
    ASSERT_TRUE(QFile::rename(wurzel + "/mandant.ini", wurzel + "/Mandant.ini"));
    // What older copies left: a presence file and messages for user 3.
    m.schreiben("ANWESENHEIT.LCK", {});
    // One message per line: the sender as four digits, then the text, closed by CR LF. The file
    // name carries the recipient, here user 3.
    m.schreiben("03.DAT", "0001Erste\r\n");

    // Nothing here creates the folder nirgends, so the tenant has to be found through the second
    // argument, the root.
    const TFesteinstellungen f(wurzel + "/nirgends/Tavrion.stf", wurzel);
    EXPECT_TRUE(f.MandantGefunden());
    EXPECT_EQ(f.Mandant, "Blindenhilfe Nord");
    // The reported path carries the spelling found on disk, not the one the program would write.
    EXPECT_EQ(f.Mandantpfad(), wurzel + "/Mandant.ini");

    // Kept from before the third note, so that the comparison below can show that the renamed
    // counter file itself moved on.
    const QByteArray zaehler = m.lesen("COUNTER_001.DAT");
    {
        TNotizen n(m.umgebung, alleNotizen());
        n.Laden();
        ASSERT_EQ(n.Anzahl(), 2);
        EXPECT_EQ(n.Text(1), "zwei");
        notieren(n, "drei");
    }
    // Three records of 32 bytes, 96 in all: the third note was appended to the renamed file. The
    // texts stand one after another without a separator, 4 + 4 + 4 = 12 bytes, the figure that
    // pruefen reports below.
    EXPECT_EQ(m.lesen("Notizen_004.dat").size(), 3 * 32);
    EXPECT_EQ(m.lesen("NOTIZEN_004.TXM"), "einszweidrei");
    EXPECT_NE(m.lesen("COUNTER_001.DAT"), zaehler);
    {
        TAnwender a(m.umgebung);
        a.Laden();
        ASSERT_EQ(a.Anzahl(), 2);
        // Both ways of saving are tried: the logged-in user alone, then the whole register.
        // AnmeldenAls takes the user number, counted from 1, while Eintrag takes an index from 0,
        // so user 2 and then user 1 are changed.
        a.AnmeldenAls(2);
        a.AktuellerAnwender().Tonsignale = 0;
        ASSERT_TRUE(a.AktuellenSpeichern());
        a.Eintrag(0).Name.setzen(QStringLiteral("Chefin"));
        ASSERT_TRUE(a.AlleSpeichern());
    }
    const QByteArray anwender = m.lesen("ANWENDER_020.DAT");
    // Must stop the test on a wrong size, because the copy below reads bytes 1376 to 2751.
    ASSERT_EQ(anwender.size(), 2 * 1376);
    AnwenderSatz zwei;
    // The second record starts right after the first, at byte 1376. Its value also shows that
    // AlleSpeichern kept what AktuellenSpeichern had written before.
    std::memcpy(&zwei, anwender.constData() + 1376, 1376);
    EXPECT_EQ(zwei.Tonsignale, 0);
    {
        TVorlagen v(m.umgebung, {});
        v.Laden();
        // The predefined templates are found, not made again.
        ASSERT_EQ(v.Anzahl(), 2);
        v.Neu().Name.setzen(QStringLiteral("Gruss"));
        // The new template is the last one, index 2 after the two predefined ones, so its text
        // must also end the text file.
        v.TextSetzen(v.Anzahl() - 1, "Moin");
        v.AlleSpeichern();
    }
    EXPECT_EQ(m.lesen("vorlagen_003.DAT").size(), 3 * 44);
    EXPECT_TRUE(m.lesen("VORLAGEN_003.txm").endsWith("Moin"));

    // Recipient 3, sender 2: the line is added to the existing 03.DAT, and its 0002 is the sender.
    Nachrichten::Anhaengen(*m.umgebung, 3, 2, "Zweite");
    EXPECT_EQ(m.lesen("03.DAT"), "0001Erste\r\n0002Zweite\r\n");

    QString aus, fehler;
    // The report names the files in this program's spelling although they are spelled otherwise on
    // disk. Registers not yet created are no error: the exit code stays 0, and the listing at the
    // end shows that the check did not create them.
    EXPECT_EQ(AdminStarten({"pruefen", m.daten}, &aus, &fehler), 0) << fehler.toStdString();
    EXPECT_EQ(aus, "Counter_001.dat: in Ordnung (408 Bytes)\n"
                   "anwender_020: in Ordnung (2 Anwender)\n"
                   "Adressen_005: nicht vorhanden (wird beim ersten Öffnen angelegt)\n"
                   "notizen_004: in Ordnung (3 Sätze, 12 Bytes Text)\n"
                   "Termine_004: nicht vorhanden (wird beim ersten Öffnen angelegt)\n"
                   "Auftraege_008: nicht vorhanden (wird beim ersten Öffnen angelegt)\n"
                   "post_004: nicht vorhanden (wird beim ersten Öffnen angelegt)\n"
                   "Rechnungen_007: nicht vorhanden (wird beim ersten Öffnen angelegt)\n"
                   "Artikel_003: nicht vorhanden (wird beim ersten Öffnen angelegt)\n"
                   "wwVorgaenge_007: nicht vorhanden (wird beim ersten Öffnen angelegt)\n"
                   "wwPositionen_002: nicht vorhanden (wird beim ersten Öffnen angelegt)\n"
                   "Vorgangsprotokoll_001: nicht vorhanden (wird beim ersten Öffnen angelegt)\n"
                   "letzteNummer_002: nicht vorhanden (wird bei der ersten Nummer angelegt)\n"
                   "Arbeitszeiten_001: nicht vorhanden (wird beim ersten Öffnen angelegt)\n"
                   "Arbeitszeiten_g_001: nicht vorhanden (wird beim ersten Öffnen angelegt)\n"
                   "Vorlagen_003: in Ordnung (3 Vorlagen)\n");
    // One call of ausgeben: the register's name, the number of lines expected, one per record, and
    // a piece of text that proves the changes made above are read back.
    struct Ausgabe {
        const char* name;
        int zeilen;
        const char* enthaelt;
    };
    for (const Ausgabe& a :
         {Ausgabe{"notizen", 3, "\"Text\":\"drei\""}, Ausgabe{"anwender", 2, "\"Name\":\"Chefin\""},
          Ausgabe{"vorlagen", 3, "\"Text\":\"Moin\""}}) {
        EXPECT_EQ(AdminStarten({"ausgeben", m.daten, a.name}, &aus, &fehler), 0) << a.name;
        EXPECT_EQ(aus.count('\n'), a.zeilen) << a.name;
        EXPECT_TRUE(aus.contains(a.enthaelt)) << aus.toStdString();
    }
    // The reorganised pair takes the old files' place under their spelling.
    {
        TNotizen n(m.umgebung, alleNotizen());
        n.Laden();
        // Deleting only marks the record; reorganisieren then drops it together with its text, so
        // the 12 bytes shrink to the 8 of "zweidrei".
        ASSERT_TRUE(n.SperrenUndSpeichern(0, [](TNotiz& e) { e.Geloescht = 1; }));
    }
    EXPECT_EQ(AdminStarten({"reorganisieren", m.daten, "notizen"}, &aus, &fehler), 0)
        << fehler.toStdString();
    EXPECT_EQ(m.lesen("NOTIZEN_004.TXM"), "zweidrei");

    const std::vector<Nachrichten::TNachricht> post =
        Nachrichten::Abholen(*m.umgebung, 3, std::chrono::milliseconds(300));
    EXPECT_EQ(post.size(), 2u);

    // 03.DAT is missing from the list because fetching the messages removed it. A second spelling
    // of any file, or a leftover of the reorganisation, would appear as an additional entry.
    EXPECT_EQ(
        eintraege(m.daten),
        QStringList({"ANWENDER_020.DAT", "ANWESENHEIT.LCK", "COUNTER_001.DAT", "NOTIZEN_004.TXM",
                     "Notizen_004.dat", "VORLAGEN_003.txm", "vorlagen_003.DAT"}));
    EXPECT_EQ(eintraege(wurzel), QStringList({"Mandant.ini", "daten"}));
}

// The user file of the previous format, spelled by a Windows share, is migrated once into
// the current file, which gets this program's spelling.
TEST(Schreibweisen, AlteAnwenderdateiInAndererSchreibweise) {
    TTestMandant m;
    // Two records of 1304 bytes, zero except for the first byte of each, which is 1 and 2.
    QByteArray alt(2 * 1304, '\0');
    alt[0] = 1;
    alt[1304] = 2;
    m.schreiben("ANWENDER_019.DAT", alt);
    {
        TAnwender a(m.umgebung);
        a.Laden();
        EXPECT_EQ(a.Anzahl(), 2);
    }
    // Loading alone does the migration: the old file has left the data folder for backup, where it
    // too gets this program's spelling.
    EXPECT_EQ(eintraege(m.daten), QStringList({"Counter_001.dat", "anwender_020.dat"}));
    EXPECT_EQ(eintraege(m.wurzel.path() + "/backup"), QStringList({"Anwender_019.dat"}));
}
