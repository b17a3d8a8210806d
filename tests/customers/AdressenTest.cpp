// The address register: its record byte for byte, the conversion of the older file,
// hiding, the copy, and the import of a text file.

#include "customers/Adressen.h"
#include "customers/Adressimport.h"
#include "hilfe/TestHilfe.h"
#include "store/Datum.h"
#include "store/Windows1252.h"

#include <QDir>
#include <QFile>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Lays a text out as a length byte at stelle with the characters right behind it. kurz(s, 77,
// "Frau") puts 4 at 77 and the letters at 78 to 81. The rest of the field keeps its bytes, so the
// buffer has to start zeroed and reach far enough, because memcpy doesn't extend it.
void kurz(QByteArray& b, int stelle, const QByteArray& text) {
    b[stelle] = static_cast<char>(text.size());
    std::memcpy(b.data() + stelle + 1, text.constData(), static_cast<std::size_t>(text.size()));
}

// The type is named at the call because it decides how many bytes are written: zahl<double>(s,
// 728, 20000) fills eight bytes, where the bare int would fill four. memcpy also works at offsets
// that aren't aligned for T.
template <class T> void zahl(QByteArray& b, int stelle, T wert) {
    std::memcpy(b.data() + stelle, &wert, sizeof wert);
}

// A file that can't be opened reads as empty, the same as a file without content. The tests
// therefore compare size or content afterwards and don't rely on an error here.
QByteArray lesen(const QString& pfad) {
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Keeps the order of the register's own index, so one comparison covers both which addresses were
// loaded and how they were sorted.
QStringList suchbegriffe(const TAdressen& a) {
    QStringList l;
    for (int i = 0; i < a.Anzahl(); ++i)
        l << a.Eintrag(i).Suchbegriff.text();
    return l;
}

} // namespace

// The record as the layout table has it, written field by field into a zeroed buffer.
TEST(Adressen, SatzByteFuerByte) {
    TTestMandant m;
    TAdressen a(m.umgebung, [] { return true; });
    TAdresse& e = a.Neu();
    e.Zeitstempel = 46371.5;
    e.Bearbeiter = 3;
    e.Merkmale = TAdresseMerkmal::Kunde;
    // The comma form of the name is the sort key, while Nachname below is a field of its own. The
    // umlaut matters: in Windows-1252 it takes one byte, in UTF-8 two, which would change both the
    // length byte and what follows.
    e.Suchbegriff.setzen(QStringLiteral("Kühn, Erna"));
    e.Anrede.setzen(QStringLiteral("Frau"));
    e.Nachname.setzen(QStringLiteral("Kühn"));
    e.Strasse.setzen(QStringLiteral("Hauptstraße 5"));
    e.Land.setzen(QStringLiteral("DE"));
    e.Plz.setzen(QStringLiteral("20095"));
    e.Ort.setzen(QStringLiteral("Hamburg"));
    e.Fax.setzen(QStringLiteral("040 1234"));
    e.Geburtsdatum = 20000;
    e.Punktschriftleser = 1;
    e.Behinderung = 1;
    e.Kasse.setzen(QStringLiteral("AOK"));
    e.Kundennummer.setzen(QStringLiteral("K-17"));
    e.FremdeKundennummer.setzen(QStringLiteral("L-4711"));
    // The remark goes by index, not by number, and is set before the save, so that Speichern
    // writes the memo file together with the record pointing into it.
    a.TextSetzen(0, QStringLiteral("ruft lieber vormittags an"));
    ASSERT_TRUE(a.Speichern(0));

    // Starting from zeros makes the comparison cover the gaps too: fields not set above and
    // padding between fields must reach the file as zero bytes, with no leftovers from memory.
    QByteArray s(832, '\0');
    // The test sets no number itself. The first address saved in an empty register gets 1.
    zahl<std::int32_t>(s, 4, 1);
    // Position and length of the remark in the memo file: it starts at 0 and is 25 bytes long, one
    // byte for each character of "ruft lieber vormittags an".
    zahl<std::int32_t>(s, 8, 0);
    zahl<std::int32_t>(s, 12, 25);
    zahl<double>(s, 16, 46371.5);
    s[24] = 3;
    s[25] = 1;
    // The field runs from 26 to 76, a length byte and room for 50 characters, which is why the
    // next one starts at 77.
    kurz(s, 26, Win1252::kodieren(u"Kühn, Erna"));
    kurz(s, 77, "Frau");
    kurz(s, 114, Win1252::kodieren(u"Kühn"));
    kurz(s, 369, Win1252::kodieren(u"Hauptstraße 5"));
    kurz(s, 420, "DE");
    kurz(s, 424, "20095");
    kurz(s, 430, "Hamburg");
    kurz(s, 695, "040 1234");
    zahl<double>(s, 728, 20000);
    s[736] = 1;
    s[737] = 1;
    // From here three fields of 31 bytes follow each other, at 738, 769 and 800. The last ends at
    // 830, and one zero byte brings the record to 832.
    kurz(s, 738, "AOK");
    kurz(s, 769, "K-17");
    kurz(s, 800, "L-4711");
    const QByteArray datei = lesen(m.pfad("Adressen_005.dat"));
    // Checked first and fatally, so that a missing or oversized file shows up as a wrong size. The
    // hex form below makes a differing byte easy to find in the output.
    ASSERT_EQ(datei.size(), 832);
    EXPECT_EQ(datei.toHex(), s.toHex());
    EXPECT_EQ(lesen(m.pfad("Adressen_005.txm")), QByteArray("ruft lieber vormittags an"));
}

TEST(Adressen, UmstellungVon004) {
    TTestMandant m;
    QByteArray alt;
    for (int i = 1; i <= 3; ++i) {
        // The older record ends after the number at 769: 769 + 31 = 800. The newer one puts
        // another 31-byte field in front of it and a byte of padding behind, which gives 832.
        QByteArray r(800, '\0');
        zahl<std::int32_t>(r, 4, i);
        // Record 2 alone has a remark, at position 0 with the 5 bytes of "Notiz". The others carry
        // -1 and length 0, so the conversion has to preserve both forms.
        zahl<std::int32_t>(r, 8, i == 2 ? 0 : -1);
        zahl<std::int32_t>(r, 12, i == 2 ? 5 : 0);
        kurz(r, 26, "Adresse " + QByteArray::number(i));
        kurz(r, 738, "DAK");
        kurz(r, 769, "F-" + QByteArray::number(i));
        alt += r;
    }
    {
        // The inner block matters: both files are flushed and closed when it ends, before the
        // register opens them for the conversion.
        QFile f(m.pfad("Adressen_004.dat"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(alt);
        QFile t(m.pfad("Adressen_004.txm"));
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write("Notiz");
    }
    // The constructor does the conversion, as the older files are there and the newer ones aren't.
    // The message must already be there before anything is loaded.
    TAdressen a(m.umgebung, [] { return true; });
    EXPECT_EQ(m.meldungen.texte,
              QStringList{"Adress-Datei wurde erfolgreich von 004 auf 005 geändert!"});
    const QByteArray neu = lesen(m.pfad("Adressen_005.dat"));
    ASSERT_EQ(neu.size(), 3 * 832);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QByteArray r = neu.mid(i * 832, 832);
        // Up to 769 the two layouts agree, so these bytes have to come over unchanged, including
        // number, text position and text length.
        EXPECT_EQ(r.left(769), alt.mid(i * 800, 769));
        EXPECT_EQ(r[769], '\0'); // no customer number of our own
        // What stood at 769 is now at 800. "F-1" thus moves from the old field into
        // FremdeKundennummer, and the new field at 769 stays empty.
        EXPECT_EQ(r.mid(800, 31), alt.mid(i * 800 + 769, 31));
    }
    // The old records must survive byte for byte in the backup directory before it is acceptable
    // that both old files have left the data directory.
    EXPECT_EQ(lesen(m.umgebung->sicherungsverzeichnis() + "Adressen_004.dat"), alt);
    EXPECT_FALSE(QFile::exists(m.pfad("Adressen_004.dat")));
    EXPECT_FALSE(QFile::exists(m.pfad("Adressen_004.txm")));
    a.Laden();
    ASSERT_EQ(a.Anzahl(), 3);
    // IndexVon turns a number into a place in the loaded list. Finding the remark under number 2
    // shows that the memo text moved along with its record.
    EXPECT_EQ(a.Text(a.IndexVon(2)), QStringLiteral("Notiz"));
    EXPECT_EQ(a.AdresseMitNummer(3).FremdeKundennummer.text(), QStringLiteral("F-3"));
}

TEST(Adressen, AusgeblendeteKopieUndFehltexte) {
    TTestMandant m;
    // Captured by reference, so changing it later affects the next Laden without a new register.
    bool zeigen = false;
    TAdressen a(m.umgebung, [&] { return zeigen; });
    // Saved in this order, the names get the numbers 1, 2 and 3. Meier, the hidden one, is
    // therefore number 1 although it sorts into the middle.
    for (const char* name : {"Meier", "Albers", "Zander"}) {
        TAdresse& e = a.Neu();
        e.Suchbegriff.setzen(QString::fromLatin1(name));
        if (QByteArray(name) == "Meier")
            e.Merkmale = TAdresseMerkmal::Ausgeblendet | TAdresseMerkmal::Kunde;
        ASSERT_TRUE(a.Speichern(a.LetzterIndex()));
    }
    a.Laden();
    EXPECT_EQ(suchbegriffe(a), QStringList({"Albers", "Zander"}));
    EXPECT_EQ(a.AdresseMitNummer(1).Nummer, 0); // not loaded: the blank address
    // The argument overrides the callback, which still answers false here. Further down the
    // callback alone has to bring the same three addresses.
    a.Laden(true);
    EXPECT_EQ(suchbegriffe(a), QStringList({"Albers", "Meier", "Zander"}));
    EXPECT_EQ(a.AdresseMitNummer(1).Suchbegriff.text(), QStringLiteral("Meier"));
    zeigen = true;
    a.Laden();
    EXPECT_EQ(a.Anzahl(), 3);
    // 7 sets the three lowest bits, and each contributes one letter to the short form.
    EXPECT_EQ(TAdresse::MerkmalText(7), QStringLiteral("kla"));
    EXPECT_EQ(TAdresse::BehinderungText(3), QStringLiteral("taubblind"));
    EXPECT_EQ(TAdresse::BehinderungText(255), QString());

    // A copy: everything but number, text and marks; " - Kopie" as far as 50 allow.
    TAdresse quelle = a.Eintrag(a.IndexVon(1));
    // quelle is an object of its own, so changing the town here leaves the loaded entry alone.
    quelle.Ort.setzen(QStringLiteral("Kiel"));
    TAdresse kopie;
    // Set beforehand, so that the check below can tell a number that was kept from one that was
    // copied or cleared. The marks work the other way round: the source has two set and the copy
    // must have none.
    kopie.Nummer = 9;
    kopie.Assign(quelle);
    EXPECT_EQ(kopie.Nummer, 9);
    EXPECT_EQ(kopie.Merkmale, 0);
    EXPECT_EQ(kopie.Textposition, -1);
    EXPECT_EQ(kopie.Ort.text(), QStringLiteral("Kiel"));
    EXPECT_EQ(kopie.Suchbegriff.text(), QStringLiteral("Meier - Kopie"));
    // 50 characters fill the field, and the suffix would need 8 more. The name then stays as it
    // is, without a part of the suffix.
    const QString fuenfzig(50, QLatin1Char('x'));
    quelle.Suchbegriff.setzen(fuenfzig);
    kopie.Assign(quelle);
    EXPECT_EQ(kopie.Suchbegriff.text(), fuenfzig);

    // Each of the two files has its own message when it cannot be used.
    TTestMandant n;
    {
        // Opening for writing is enough to create an empty record file. Its memo file is
        // deliberately left out.
        QFile f(n.pfad("Adressen_005.dat"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    try {
        // The constructor has to throw. Reaching the next line means that it accepted the record
        // file alone or quietly made a memo file for it.
        TAdressen b(n.umgebung, {});
        ADD_FAILURE() << "ohne Memodatei angelegt";
    } catch (const StoreFehler& f) {
        EXPECT_EQ(f.text(), QStringLiteral("Adressen-Datei nicht gefunden oder gesperrt!"));
    }
}

TEST(Adressen, Import) {
    // When genommen is false the remaining columns are mere fillers, as the loop stops before
    // comparing them.
    struct Fall {
        const char* name;
        QByteArray zeile;
        bool genommen;
        const char* suchbegriff;
        const char* anrede;
        const char* ort;
        const char* bemerkung;
        double geburt;
    };
    // The fields are separated by dollars and trailing ones may be absent. The date is the 21st
    // field and the remark the 22nd, which takes the rest of the line: "erst $ dann" keeps its
    // dollar. An overlong field or an impossible date refuses the whole line; nothing is cut to
    // fit.
    const Fall faelle[] = {
        {"zwei Felder", "Meier$Herr", true, "Meier", "Herr", "", "", 0},
        {"Dollar am Ende", "Meier$Herr$", true, "Meier", "Herr", "", "", 0},
        {"alle Felder",
         "Kühn, Erna$Frau$$Kühn$Erna$$$$Weg 1$DE$20095$Hamburg$$$040$041$0170$e@x.de$"
         "ja$042$01.02.1950$erst $ dann",
         true, "Kühn, Erna", "Frau", "Hamburg", "erst $ dann", Datum::ausDatum(QDate(1950, 2, 1))},
        {"leere Zeile", "", false, "", "", "", "", 0},
        {"ohne Suchbegriff", "$Herr$Dr.", false, "", "", "", "", 0},
        {"zu lang", "Meier$Herren und Damen", false, "", "", "", "", 0},
        {"kein Datum", "Meier$$$$$$$$$$$$$$$$$$$$31.02.1950", false, "", "", "", "", 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Zeroed, so that fields the line doesn't reach compare as empty text or 0.
        AdresseSatz a{};
        QString bemerkung;
        // An empty result means the line was taken; otherwise it holds the reason, which is
        // printed when the outcome isn't the expected one.
        const auto fehler = Adressimport::ZeileLesen(QString::fromUtf8(f.zeile), a, bemerkung);
        ASSERT_EQ(!fehler, f.genommen) << (fehler ? fehler->toStdString() : std::string());
        if (!f.genommen)
            continue;
        EXPECT_EQ(a.Suchbegriff.text(), QString::fromUtf8(f.suchbegriff));
        EXPECT_EQ(a.Anrede.text(), QString::fromUtf8(f.anrede));
        EXPECT_EQ(a.Ort.text(), QString::fromUtf8(f.ort));
        EXPECT_EQ(bemerkung, QString::fromUtf8(f.bemerkung));
        EXPECT_EQ(a.Geburtsdatum, f.geburt);
    }

    // A whole file, in either encoding: umlauts arrive the same.
    for (const bool utf8 : {true, false}) {
        SCOPED_TRACE(utf8 ? "UTF-8" : "Windows-1252");
        TTestMandant m;
        TAdressen a(m.umgebung, [] { return true; });
        // Five lines: 2 is empty and 4 has no search name, so 1, 3 and 5 are imported. The line
        // break at the very end doesn't open a sixth line, which would otherwise be reported as
        // skipped.
        const QString text = QStringLiteral("Größer$Herr\r\n\r\nÄrzte$Firma$$$$$$$$$$$$$$$$$$$$"
                                            "Notiz\r\n$ohne\r\nMüller\r\n");
        const QByteArray inhalt = utf8 ? text.toUtf8() : Win1252::kodieren(text);
        // The 2 is the editor, found again in Bearbeiter below.
        const Adressimport::TErgebnis e = Adressimport::Importieren(a, inhalt, 2);
        EXPECT_EQ(e.importiert, 3);
        EXPECT_EQ(e.uebersprungen, (QList<int>{2, 4}));
        EXPECT_EQ(Adressimport::Meldung(e),
                  QStringLiteral("3 Adressen importiert, 2 Zeilen übersprungen (Zeilen 2, 4)."));
        a.Laden();
        // "Ärzte" comes last because Ä sorts behind the plain letters here and not beside A.
        EXPECT_EQ(suchbegriffe(a), QStringList({"Größer", "Müller", "Ärzte"}));
        const TAdresse& aerzte = a.Eintrag(a.IndexVon(2));
        EXPECT_EQ(a.Text(a.IndexVon(2)), QStringLiteral("Notiz"));
        EXPECT_EQ(aerzte.Bearbeiter, 2);
        EXPECT_EQ(aerzte.Behinderung, 0);
        EXPECT_NE(aerzte.Zeitstempel, 0);
    }
}
