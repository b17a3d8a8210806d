// The address import against files as they come from elsewhere: mixed encodings, UTF-16,
// control characters, binary junk, and a write that fails halfway.
#include "customers/Adressimport.h"
#include "hilfe/TestHilfe.h"
#include "store/Kindprozess.h"
#include "store/Windows1252.h"

#include <QFile>
#include <QRandomGenerator>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

namespace {

// Writes the byte order mark and then each 16-bit unit as two bytes. ü, which is 00FC, becomes FC
// 00 with le and 00 FC without. Appending single characters lets the zero bytes through, which a C
// string would end at.
QByteArray utf16(const QString& text, bool le) {
    QByteArray b = le ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    for (const QChar c : text) {
        const char hoch = static_cast<char>(c.unicode() >> 8);
        const char tief = static_cast<char>(c.unicode() & 0xFF);
        b.append(le ? tief : hoch);
        b.append(le ? hoch : tief);
    }
    return b;
}

// The two lists run in parallel: the same index means the same address.
struct TGelesen {
    QStringList suchbegriffe;
    QStringList bemerkungen;
};

// Opens a register of its own on the same files, so the checks see what reached the disk and not
// what the importing object still has in memory. The callback answers true, so hidden addresses
// would be listed as well.
TGelesen lesen(TTestMandant& m) {
    TAdressen a(m.umgebung, [] { return true; });
    a.Laden();
    TGelesen g;
    for (int i = 0; i < a.Anzahl(); ++i) {
        g.suchbegriffe << a.Eintrag(i).Suchbegriff.text();
        g.bemerkungen << a.Text(i);
    }
    return g;
}

} // namespace

// Each line decoded for itself, UTF-16 by its mark, control characters gone from every
// field, and a file of junk refused whole.
TEST(Adressimport, DateienVonAnderswo) {
    // In Windows-1252 the ö is the single byte F6, which can't occur in UTF-8. Placed between two
    // UTF-8 lines, it shows whether one such line spoils the decoding of its neighbours.
    const QByteArray b1252 = Win1252::kodieren(QStringLiteral("Größer$Frau\r\n"));
    // In the row of control characters the length 12 is given because the text contains a zero
    // byte. With the 20 dollars added, the last part lands in the remark. There the bell and the
    // lone carriage return vanish, the latter without splitting the line, and the tab becomes a
    // space.
    const struct Fall {
        const char* name;
        QByteArray inhalt;
        QStringList suchbegriffe; // sorted, as the register sorts
        QStringList bemerkungen;
    } faelle[] = {
        {"eine Windows-1252-Zeile in UTF-8",
         QStringLiteral("Müller$Herr\r\n").toUtf8() + b1252 + QStringLiteral("Ärzte\r\n").toUtf8(),
         {"Größer", "Müller", "Ärzte"},
         {"", "", ""}},
        {"UTF-8 mit BOM",
         "\xEF\xBB\xBF" + QStringLiteral("Müller$Herr\n").toUtf8(),
         {"Müller"},
         {""}},
        {"UTF-16LE mit BOM",
         utf16(QStringLiteral("Müller$Herr\r\nSchulz\r\n"), true),
         {"Müller", "Schulz"},
         {"", ""}},
        {"UTF-16BE mit BOM ohne letzten Zeilenumbruch",
         utf16(QStringLiteral("Weiß\r\nZorn"), false),
         {"Weiß", "Zorn"},
         {"", ""}},
        {"Steuerzeichen",
         QByteArray("Mei\0er$He\x1Brr", 12) + QByteArray(20, '$') + "Be\amer\rkung\tzwei\r\n",
         {"Meier"},
         {"Bemerkung zwei"}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // A new client for each row, so that no address from an earlier row is counted or
        // recognized as already there.
        TTestMandant m;
        TAdressen a(m.umgebung, [] { return true; });
        const Adressimport::TErgebnis e = Adressimport::Importieren(a, f.inhalt, 1);
        EXPECT_TRUE(e.ok()) << e.fehler.toStdString();
        // In these rows each line gives one address, so the length of the expected list is also
        // the expected count.
        EXPECT_EQ(e.importiert, f.suchbegriffe.size());
        EXPECT_EQ(e.uebersprungenZahl, 0);
        const TGelesen g = lesen(m);
        EXPECT_EQ(g.suchbegriffe, f.suchbegriffe);
        EXPECT_EQ(g.bemerkungen, f.bemerkungen);
    }
    TTestMandant m;
    TAdressen a(m.umgebung, [] { return true; });
    // A stray control character among text is dropped, not counted against the file.
    ASSERT_TRUE(Adressimport::Importieren(a, QByteArray("Anrede\x0b$Herr\r\n"), 1).ok());

    // Junk: nothing at all.
    QByteArray zufall(64 * 1024, '\0');
    // A constant seed gives the same bytes on each run, so a failure can be repeated.
    QRandomGenerator gen(20261218);
    for (char& c : zufall)
        c = static_cast<char>(gen.bounded(256));
    // Random bytes contain line breaks too, and some pieces between them might pass for a name.
    // The file must therefore be refused as a whole, before a first address is written.
    const Adressimport::TErgebnis junk = Adressimport::Importieren(a, zufall, 1);
    EXPECT_FALSE(junk.ok());
    EXPECT_EQ(junk.importiert, 0);
    EXPECT_TRUE(
        Adressimport::Meldung(junk).startsWith(QStringLiteral("Die Datei ist keine Textdatei: ")))
        << Adressimport::Meldung(junk).toStdString();
    // The one address from the harmless import above is still there and nothing has joined it.
    EXPECT_EQ(lesen(m).suchbegriffe, QStringList{"Anrede"});
}

// The disk fills after ten addresses: the message says how far it came, and the same
// file imported again adds only the rest, nothing twice.
TEST(Adressimport, AbbruchUndNeuerVersuch) {
    TTestMandant m;
    // Thirty lines, one address each, so line number and address count run together. The zero in
    // front keeps the names the same length, from "Kunde 01" to "Kunde 30".
    QByteArray inhalt;
    for (int i = 1; i <= 30; ++i)
        inhalt += QByteArray("Kunde ") + QByteArray::number(i).rightJustified(2, '0') + "$Herr\r\n";
    {
        // Created before the limit, so that only the records' growth runs into it.
        TAdressen a(m.umgebung, [] { return true; });
        a.Laden();
    }
    // The import runs in a process of its own, whose variables the test can't see. The message
    // comes back through this file.
    const QString meldung = m.pfad(QStringLiteral("meldung.txt"));
    // The size limit would hit the test program itself, so it is set in a child. The exit code
    // says what happened: 0 the import broke off as it should, 1 it claimed success, 2 the
    // preparation or writing the message failed.
    const pid_t kind = KindStarten(QStringLiteral("volle Platte"), [&] {
        // By default this signal ends the process at the limit. Ignored, it lets the write return
        // an error instead, which is the case the import has to handle.
        std::signal(SIGXFSZ, SIG_IGN);
        // The limit applies to each file. With records of 832 bytes it is 8420: ten records take
        // 8320, and the eleventh finds only 100 bytes. A write may thus leave a piece of a record
        // behind, and not just stop at a clean edge.
        const rlimit grenze{10 * sizeof(AdresseSatz) + 100, 10 * sizeof(AdresseSatz) + 100};
        if (::setrlimit(RLIMIT_FSIZE, &grenze) != 0)
            return 2;
        TAdressen a(m.umgebung, [] { return true; });
        const Adressimport::TErgebnis e = Adressimport::Importieren(a, inhalt, 1);
        QFile f(meldung);
        if (!f.open(QIODevice::WriteOnly) || f.write(Adressimport::Meldung(e).toUtf8()) < 0)
            return 2;
        return e.ok() ? 1 : 0;
    });
    ASSERT_GT(kind, 0);
    int status = 0;
    ::waitpid(kind, &status, 0);
    // Tells a normal exit from death by a signal; the exit code below has a meaning only in the
    // first case.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    const QString text = QString::fromUtf8(m.lesen(QStringLiteral("meldung.txt")));
    EXPECT_TRUE(text.startsWith(QStringLiteral("Der Import brach in Zeile 11 ab: ")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(
        QStringLiteral("\r\nBis dahin: 10 Adressen importiert, 0 Zeilen übersprungen.\r\n")))
        << text.toStdString();
    // Read without the limit and from the disk: the ten reported addresses are there, and no
    // remnant of the eleventh counts as one.
    EXPECT_EQ(lesen(m).suchbegriffe.size(), 10);

    // The second attempt runs in the test process, which has no limit, on the files as the child
    // left them.
    TAdressen a(m.umgebung, [] { return true; });
    const Adressimport::TErgebnis e = Adressimport::Importieren(a, inhalt, 1);
    EXPECT_TRUE(e.ok()) << e.fehler.toStdString();
    // 20 new and 10 recognized make up the 30 lines. The recognized ones have a count of their own
    // and don't appear among the skipped lines.
    EXPECT_EQ(e.importiert, 20);
    EXPECT_EQ(e.vorhanden, 10);
    EXPECT_EQ(
        Adressimport::Meldung(e),
        QStringLiteral("20 Adressen importiert, 0 Zeilen übersprungen. 10 Zeilen gab es schon "
                       "als Adressen; sie wurden nicht noch einmal angelegt."));
    // Two checks are needed: 30 different names show that none is missing, and 30 entries in the
    // unreduced list show that none is there twice.
    QStringList alle = lesen(m).suchbegriffe;
    alle.removeDuplicates();
    EXPECT_EQ(alle.size(), 30);
    EXPECT_EQ(lesen(m).suchbegriffe.size(), 30);
}
