// tavrion-admin: checking, dumping, leaving notes and reorganising a data directory.

#include "AdminAufruf.h"
#include "admin/AdminBefehle.h"
#include "hilfe/TestHilfe.h"
#include "notes/Notizen.h"
#include "shell/Anwender.h"
#include "shell/Passwort.h"
#include "store/Anwesenheit.h"
#include "store/Datum.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Appends one note through the real store: Neu() adds the record, LetzterIndex() then points at
// it, and Speichern() writes it back. Both user numbers are cut to one byte, so 300 would arrive
// as 44. A failed ASSERT_TRUE leaves just this helper, and the calling test carries on with its
// next statement.
void notieren(TNotizen& n, int von, int an, const QString& text) {
    TNotiz& e = n.Neu();
    e.Ersteller = static_cast<std::uint8_t>(von);
    e.HV = static_cast<std::uint8_t>(an);
    n.TextSetzen(n.LetzterIndex(), text);
    ASSERT_TRUE(n.Speichern(n.LetzterIndex()));
}

} // namespace

// Checks a directory twice: untouched, then after two notes were written. Register files that do
// not exist yet are reported but are no error, so both runs must end with code 0.
TEST(Admin, PruefenGesunderUndFrischerVerzeichnisse) {
    TTestMandant m;
    Ergebnis e = admin({"pruefen", m.daten});
    EXPECT_EQ(e.code, 0) << e.fehler.toStdString();
    EXPECT_TRUE(e.aus.contains("Counter_001.dat: nicht vorhanden")) << e.aus.toStdString();
    EXPECT_FALSE(m.gibt("notizen_004.dat")); // a check creates nothing

    {
        // The store lives only in this block, so it is destroyed before the tool reads the files.
        // The same pattern returns in the tests below.
        TNotizen n(m.umgebung, {});
        notieren(n, 1, 2, "eins");
        notieren(n, 1, 2, "zwei");
    }
    e = admin({"pruefen", m.daten});
    EXPECT_EQ(e.code, 0) << e.aus.toStdString();
    // The whole output is compared, so the order and wording of the lines are fixed here, and a
    // new register needs its line added. The text size is "eins" plus "zwei", 4 + 4 = 8 bytes. The
    // counter file, missing in the first run, is there once the note store has been used.
    EXPECT_EQ(e.aus, "Counter_001.dat: in Ordnung (408 Bytes)\n"
                     "anwender_020: nicht vorhanden (wird beim ersten Öffnen angelegt)\n"
                     "Adressen_005: nicht vorhanden (wird beim ersten Öffnen angelegt)\n"
                     "notizen_004: in Ordnung (2 Sätze, 8 Bytes Text)\n"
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
                     "Vorlagen_003: nicht vorhanden (wird beim ersten Öffnen angelegt)\n");
}

// Each case damages a directory with two good notes in one way and names the exact line pruefen
// must print for it.
TEST(Admin, PruefenFindetSchaeden) {
    struct Fall {
        const char* name;
        std::function<void(TTestMandant&)> beschaedigen;
        const char* zeile;
    };
    // Two notes make 2 * 32 = 64 bytes of records and 8 bytes of text; the expected numbers follow
    // from that. A reference to position 0 with length 50 therefore ends behind the 8 bytes of
    // text.
    const Fall faelle[] = {
        {"abgerissener Satz",
         [](TTestMandant& m) {
             // 64 + 3 = 67 bytes, which leaves 3 over after two whole records.
             m.schreiben("notizen_004.dat", m.lesen("notizen_004.dat") + "xyz");
         },
         "notizen_004: FEHLER: 67 Bytes sind keine ganze Zahl von Sätzen zu 32 Bytes (3 Bytes zu "
         "viel)"},
        {"falsche Nummer",
         [](TTestMandant& m) { notizAendern(m, 2, [](NotizSatz& s) { s.Nummer = 7; }); },
         "notizen_004: FEHLER: 1 Sätze mit falscher Nummer (Satz 2 hat die Nummer 7)"},
        {"Verweis hinter dem Ende",
         [](TTestMandant& m) { notizAendern(m, 1, [](NotizSatz& s) { s.Textlaenge = 50; }); },
         "notizen_004: FEHLER: 1 Textverweise außerhalb der Textdatei (Satz 1 verweist auf "
         "Position 0, Länge 50)"},
        {"Textdatei fehlt", [](TTestMandant& m) { QFile::remove(m.pfad("notizen_004.txm")); },
         "notizen_004: FEHLER: die Textdatei notizen_004.txm fehlt"},
        {"Zählerdatei zu kurz",
         [](TTestMandant& m) { m.schreiben("Counter_001.dat", QByteArray(400, '\0')); },
         "Counter_001.dat: FEHLER: 400 statt 408 Bytes"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // A fresh directory for each case, so that the damage of one does not show up in the
        // report of the next.
        TTestMandant m;
        {
            TNotizen n(m.umgebung, {});
            notieren(n, 1, 2, "eins");
            notieren(n, 1, 2, "zwei");
        }
        // Done after the store is gone, so the damage goes into finished files and no open store
        // stands between it and the check.
        f.beschaedigen(m);
        const Ergebnis e = admin({"pruefen", m.daten});
        EXPECT_EQ(e.code, 1);
        // Compares with whole lines, not with a part of the output: a second finding added to the
        // same line would fail the case.
        EXPECT_TRUE(e.aus.split('\n').contains(QString::fromUtf8(f.zeile))) << e.aus.toStdString();
    }
}

TEST(Admin, AusgebenAlsJsonZeilen) {
    TTestMandant m;
    {
        TNotizen n(m.umgebung, {});
        TNotiz& e = n.Neu();
        e.Wichtig = 1;
        e.Zeitstempel = Datum::ausZeitpunkt(QDateTime(QDate(2026, 12, 15), QTime(8, 5, 30)));
        e.Ersteller = 3;
        e.HV = 12;
        // 26 characters, counting \r and \n, and the expected Textlaenge is 26 too: ü and ß take
        // one byte each in the text file. As UTF-8 the text would need 29.
        n.TextSetzen(0, QStringLiteral("Bitte \"Grüße\"\r\nzurückrufen"));
        ASSERT_TRUE(n.Speichern(0));
        // Not saved on purpose. The record still has to appear in the output, because Neu() alone
        // already leaves one in the file.
        n.Neu(); // locked, no text, no time
    }
    const Ergebnis e = admin({"ausgeben", m.daten, "notizen"});
    ASSERT_EQ(e.code, 0) << e.fehler.toStdString();
    // The output ends each record with a line break; without SkipEmptyParts the last one would
    // count as a further, empty line.
    const QStringList zeilen = e.aus.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(zeilen.size(), 2);
    // Compared as text to fix the order of the keys and the escaping of quotes and line breaks.
    // Kategorie is not set above, so its 1 comes from the store, and Gesperrt is false because the
    // record was saved.
    EXPECT_EQ(zeilen[0],
              QStringLiteral(
                  "{\"Nummer\":1,\"Geloescht\":false,\"Gesperrt\":false,\"Wichtig\":true,"
                  "\"Textposition\":0,\"Textlaenge\":26,\"Zeitstempel\":\"2026-12-15T08:05:30\","
                  "\"Ersteller\":3,\"HV\":12,\"Kategorie\":1,"
                  "\"Text\":\"Bitte \\\"Grüße\\\"\\r\\nzurückrufen\"}"));
    const QJsonObject zweite = QJsonDocument::fromJson(zeilen[1].toUtf8()).object();
    EXPECT_EQ(zweite.value("Nummer").toInt(), 2);
    EXPECT_TRUE(zweite.value("Gesperrt").toBool());
    // isNull() holds for a JSON null but not for a missing key, so a note without a time must
    // still carry the key.
    EXPECT_TRUE(zweite.value("Zeitstempel").isNull());
    EXPECT_EQ(zweite.value("Textposition").toInt(), -1);
    EXPECT_EQ(zweite.value("Text").toString(), QString());
}

// Leaves a note through the tool and reads it back through the store, as the recipient would see
// it.
TEST(Admin, NotizWieVomArbeitsplatz) {
    TTestMandant m;
    Ergebnis e = admin({"notiz", m.daten, "--von", "3", "--an", "12", "--text",
                        "Anruf von Frau Kühn\nbitte zurückrufen"});
    ASSERT_EQ(e.code, 0) << e.fehler.toStdString();
    EXPECT_EQ(e.aus, "Notiz Nr. 1 für Anwender 12 angelegt.\n");
    TNotizen n(m.umgebung, [] { return TNotizAnsicht{12, false, false}; });
    n.Laden();
    ASSERT_EQ(n.Anzahl(), 1);
    // The bare \n of the argument is stored as \r\n.
    EXPECT_EQ(n.Text(0), QStringLiteral("Anruf von Frau Kühn\r\nbitte zurückrufen"));
    EXPECT_EQ(n.Eintrag(0).Ersteller, 3);
    // The call says nothing about importance or category; the tool itself sets both to 1.
    EXPECT_EQ(n.Eintrag(0).Wichtig, 1);
    EXPECT_EQ(n.Eintrag(0).Kategorie, 1);
    // The tool stamps the current time. The difference is taken without its sign and may be up to
    // a minute, since the clock runs on between the two calls.
    EXPECT_LT(
        std::abs(Datum::zuZeitpunkt(n.Eintrag(0).Zeitstempel).secsTo(QDateTime::currentDateTime())),
        60);
}

TEST(Admin, FalscheAufrufe) {
    TTestMandant m;
    struct Fall {
        QStringList args;
        int code;
        const char* meldung;
    };
    // Code 2 stands for a call that cannot be understood, code 1 for one that is understood but
    // refused. So "x" as sender gives 2, as it is no number, while 300 is a number outside the
    // range and gives 1.
    const Fall faelle[] = {
        {{}, 2, "Aufruf:"},
        {{"pruefen"}, 2, "Aufruf:"},
        {{"pruefen", "/gibt/es/nicht"},
         1,
         "Das Datenverzeichnis \"/gibt/es/nicht\" gibt es nicht."},
        {{"ausgeben", m.daten, "hotels"}, 2, "Dieses Register kenne ich nicht: hotels"},
        {{"ausgeben", m.daten, "notizen"}, 1, "keine Notizen"},
        {{"notiz", m.daten, "--von", "3", "--an", "12"}, 2, "Aufruf:"},
        {{"notiz", m.daten, "--von", "x", "--an", "12", "--text", "t"}, 2, "Aufruf:"},
        {{"notiz", m.daten, "--von", "3", "--an", "255", "--text", "t"}, 1, "für alle"},
        {{"notiz", m.daten, "--von", "300", "--an", "1", "--text", "t"}, 1, "--von"},
        {{"notiz", m.daten, "--von", "3", "--an", "1", "--text", "  "}, 1, "Ohne Text"},
        {{"notiz", m.daten, "--von", "3", "--an", "1", "--text", "Ω-Wert"}, 1, "\"Ω\""},
        {{"reorganisieren", m.daten, "hotels"}, 2, "Dieses Register kenne ich nicht"},
        // The number file is no register of records: nothing to reorganise.
        {{"reorganisieren", m.daten, "letztenummern"},
         2,
         "Das Register letztenummern wird nicht reorganisiert."},
    };
    // The cases share one directory. None of them may create the notes file: the case expecting
    // "keine Notizen" depends on that, and so does the check after the loop.
    for (const Fall& f : faelle) {
        const Ergebnis e = admin(f.args);
        EXPECT_EQ(e.code, f.code) << f.args.join(' ').toStdString();
        EXPECT_TRUE(e.fehler.contains(QString::fromUtf8(f.meldung))) << e.fehler.toStdString();
    }
    EXPECT_FALSE(m.gibt("notizen_004.dat")); // nothing was left behind
}

// Deleted notes and a new one never saved must both go, and the text file must close up behind
// them.
TEST(Admin, ReorganisierenZaehltUndVerdichtet) {
    TTestMandant m;
    {
        TNotizen n(m.umgebung, [] { return TNotizAnsicht{1, true, false}; });
        for (int i = 0; i < 5; ++i)
            notieren(n, 1, 2, QStringLiteral("Notiz %1").arg(i));
        // Reads the list again before notes are picked by index.
        n.Laden();
        for (int i : {1, 3}) {
            // The lock is taken first, then the entry is changed and written back by Speichern().
            ASSERT_TRUE(n.Sperren(i));
            n.Eintrag(i).Geloescht = 1;
            ASSERT_TRUE(n.Speichern(i));
        }
        // Stays behind as a locked record without text. It is the third one in "3 gelöscht", next
        // to the two marked as deleted above.
        n.Neu();
    }
    const Ergebnis e = admin({"reorganisieren", m.daten, "notizen"});
    ASSERT_EQ(e.code, 0) << e.fehler.toStdString();
    EXPECT_EQ(e.aus, "Notizen: 3 gelöscht\n");
    // The three remaining texts stand without gaps, 3 * 7 = 21 bytes.
    EXPECT_EQ(m.lesen("notizen_004.txm"), QByteArray("Notiz 0Notiz 2Notiz 4"));
    // pruefen also compares record numbers and text references, so code 0 shows that both were
    // adjusted to the moved records and texts.
    EXPECT_EQ(admin({"pruefen", m.daten}).code, 0);
}

TEST(Admin, ReorganisierenNurWennNiemandSonstDaIst) {
    TTestMandant m;
    {
        TNotizen n(m.umgebung, {});
        notieren(n, 1, 2, "x");
    }
    const QByteArray vorher = m.lesen("notizen_004.dat");
    {
        // The registration lasts as long as this object, so it has to stay in a variable until the
        // end of the block.
        auto arbeitsplatz = TAnwesenheit::anmelden(m.daten);
        QString aus, fehler;
        // Started as a process of its own, so that it meets the registration held by this one.
        EXPECT_EQ(AdminStarten({"reorganisieren", m.daten, "notizen"}, &aus, &fehler), 1);
        EXPECT_TRUE(fehler.contains("wird gerade von einem anderen Programm benutzt"))
            << fehler.toStdString();
        // The refusal must come before anything is written.
        EXPECT_EQ(m.lesen("notizen_004.dat"), vorher);
        // Checking and leaving notes go on beside a running workstation.
        EXPECT_EQ(AdminStarten({"pruefen", m.daten}), 0);
        EXPECT_EQ(AdminStarten({"notiz", m.daten, "--von", "1", "--an", "2", "--text", "hallo"}),
                  0);
    }
    // Possible only now that the workstation's registration has ended with its block.
    auto allein = TAnwesenheit::alleinAnmelden(m.daten);
    ASSERT_TRUE(allein);
    // And while a reorganisation holds the directory, no program comes in.
    QString fehler;
    EXPECT_EQ(AdminStarten({"notiz", m.daten, "--von", "1", "--an", "2", "--text", "hallo"},
                           nullptr, &fehler),
              1);
    EXPECT_TRUE(fehler.contains("Reorganisation")) << fehler.toStdString();
}

// Users are checked and dumped like other registers, but of the password only two flags may appear
// in the output.
TEST(Admin, AnwenderPruefenUndAusgebenOhnePasswort) {
    TTestMandant m;
    {
        TAnwender a(m.umgebung);
        a.Laden();
        for (const char* k : {"ADM", "K"}) {
            TAnwenderI* e = a.Neu();
            e->Kuerzel.setzen(QString::fromLatin1(k));
            e->Spitzname.setzen(QStringLiteral("Jörg \"J\""));
        }
        ASSERT_TRUE(Passwort::Setzen(a.Eintrag(0).Passwort, QStringLiteral("streng geheim")));
        // The 0 has to survive as an entry of its own: the dump is expected to give two modules,
        // with 12 first.
        a.Eintrag(1).Module[0] = 12;
        a.Eintrag(1).Module[1] = 0;
        ASSERT_TRUE(a.AlleSpeichern().ok());
    }
    Ergebnis e = admin({"pruefen", m.daten});
    EXPECT_EQ(e.code, 0);
    EXPECT_TRUE(e.aus.split('\n').contains("anwender_020: in Ordnung (2 Anwender)"))
        << e.aus.toStdString();

    e = admin({"ausgeben", m.daten, "anwender"});
    ASSERT_EQ(e.code, 0) << e.fehler.toStdString();
    const QStringList zeilen = e.aus.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(zeilen.size(), 2);
    // Part of the password set above, so its plain text would be noticed anywhere in the output,
    // not just under its own key.
    EXPECT_FALSE(e.aus.contains("geheim"));
    const QJsonObject eins = QJsonDocument::fromJson(zeilen[0].toUtf8()).object();
    const QJsonObject zwei = QJsonDocument::fromJson(zeilen[1].toUtf8()).object();
    EXPECT_EQ(eins.value("Kuerzel").toString(), "ADM");
    EXPECT_EQ(eins.value("Spitzname").toString(), QStringLiteral("Jörg \"J\""));
    EXPECT_TRUE(eins.value("Admin").toBool());
    EXPECT_TRUE(eins.value("PasswortGesetzt").toBool());
    EXPECT_FALSE(eins.value("PasswortAltesFormat").toBool());
    EXPECT_FALSE(eins.contains("Passwort"));
    EXPECT_FALSE(zwei.value("PasswortGesetzt").toBool());
    EXPECT_EQ(zwei.value("Module").toArray().size(), 2);
    EXPECT_EQ(zwei.value("Module").toArray().at(0).toInt(), 12);
    // Also proves that the array reaches index 16: at() behind the end would give an undefined
    // value, and toInt() would make 0 of it.
    EXPECT_EQ(zwei.value("LetzteNummern").toArray().at(16).toInt(), -1);

    // Damage: a second "K", a wrong number and half a record.
    QByteArray dat = m.lesen("anwender_020.dat");
    // A copy of the second record, "K", which supplies the duplicate. Its first byte is the low
    // byte of the record number, so setting it to 9 gives number 9 in place 3.
    QByteArray dritter = dat.mid(1376, 1376);
    dritter[0] = 9;
    // Three records and two bytes: 3 * 1376 + 2 = 4130.
    m.schreiben("anwender_020.dat", dat + dritter + "xx");
    e = admin({"pruefen", m.daten});
    EXPECT_EQ(e.code, 1);
    // All three findings must stand in one line, in this order, separated by semicolons.
    EXPECT_TRUE(e.aus.contains(
        "anwender_020: FEHLER: 4130 Bytes sind keine ganze Zahl von Sätzen zu 1376 Bytes "
        "(2 Bytes zu viel); Satz 3 hat die Nummer 9; das Kürzel K gibt es mehrmals"))
        << e.aus.toStdString();
}

// Addresses from a file through the real store: what fits is appended whole, the rest
// is named, and the exit code says that lines were skipped.
TEST(Admin, AdressenImport) {
    TTestMandant m;
    // Fields are separated by $, and empty ones keep their place, so the long row of $ carries the
    // last text to Bemerkung. The second line starts with $ and thus has no search term, which is
    // why it is skipped.
    m.schreiben("liste.asc", QStringLiteral("Kühn, Erna$Frau$$Kühn\r\n$ohne Suchbegriff\r\n"
                                            "Meier$Herr$$$$$$$$$$$$$$$$$$$$Ruft zurück\r\n")
                                 .toUtf8());
    Ergebnis e = admin({"adressen-import", m.daten, m.pfad("liste.asc")});
    // Code 4 sets a partly successful import apart from a refused one, which gives 1, as for the
    // missing file below.
    EXPECT_EQ(e.code, 4) << e.fehler.toStdString();
    // Lines are counted from 1, and the skipped one does not stop the import of the line after it.
    EXPECT_EQ(e.aus, "2 Adressen importiert, 1 Zeilen übersprungen (Zeilen 2).\n");
    e = admin({"ausgeben", m.daten, "adressen"});
    EXPECT_EQ(e.code, 0) << e.fehler.toStdString();
    EXPECT_TRUE(e.aus.contains("\"Suchbegriff\":\"Kühn, Erna\"")) << e.aus.toStdString();
    EXPECT_TRUE(e.aus.contains("\"Bemerkung\":\"Ruft zurück\"")) << e.aus.toStdString();
    EXPECT_EQ(admin({"adressen-import", m.daten, m.pfad("fehlt.asc")}).code, 1);
}
