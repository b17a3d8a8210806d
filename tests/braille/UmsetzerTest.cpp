// tavrion-brl as the program runs it: "@CONFIG -oRESULT INPUT", the result checked
// against liblouis itself.

#include "braille/BrlKonfiguration.h"
#include "hilfe/TestHilfe.h"
#include "store/Windows1252.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <liblouis.h>
#include <vector>

namespace {

// Starts the converter as a process of its own on files in a temporary folder and judges it by
// exit code, error output and result file. Each test writes input and configuration first, then
// calls brl and reads the result back. The expected Braille comes from calling liblouis directly
// in the test process, so no translated text is written down here. The failure cases also check
// that the files in the folder stay as they were.
struct Lauf {
    // Stays -1 when the program does not start, crashes or runs too long, which matches none of
    // the exit codes the tests expect.
    int code = -1;
    QString fehler;
};

Lauf brl(const QStringList& argumente) {
    QProcess p;
    p.start(QStringLiteral(TAVRION_BRL), argumente);
    Lauf l;
    // False also when the program could not be started at all; one still running after 60 seconds
    // is killed when p goes out of scope.
    if (!p.waitForFinished(60'000) || p.exitStatus() != QProcess::NormalExit)
        return l;
    l.code = p.exitCode();
    l.fehler = QString::fromLocal8Bit(p.readAllStandardError());
    return l;
}

QByteArray lesen(const QString& pfad) {
    QFile f(pfad);
    // The marker keeps a missing file apart from an empty one and shows up in the failure message.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(fehlt)");
}

// The folder has to exist already. Truncating lets one test write the same file again and again.
void schreiben(const QString& pfad, const QByteArray& inhalt) {
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << pfad.toStdString();
    f.write(inhalt);
}

// A page length of 0 means no form feeds at all. The values passed in are plain ASCII, so toLatin1
// loses nothing.
QByteArray konfiguration(const char* tabelle, int zeilen, int seiten,
                         const char* ausgabe = "ascii") {
    return QStringLiteral("; Testkonfiguration\r\n[Braille]\r\nTabelle=%1\r\nZeilenlaenge=%2\r\n"
                          "Seitenlaenge=%3\r\nAusgabe=%4\r\n")
        .arg(QLatin1String(tabelle))
        .arg(zeilen)
        .arg(seiten)
        .arg(QLatin1String(ausgabe))
        .toLatin1();
}

// liblouis directly, as the reference the converter's output is held against.
QString louis(const char* tabellen, const QString& text, bool zurueck, int modus = noUndefined) {
    // An empty line stays empty and never reaches liblouis, as the converter's output is expected
    // to keep it.
    if (text.isEmpty())
        return {};
    // One 32-bit unit for each character; the casts below hold only where liblouis is built with a
    // widechar of 32 bits.
    const QList<uint> ein = text.toUcs4();
    int einLaenge = int(ein.size());
    // Contraction shortens most text, but number and capital signs can lengthen it and
    // back-translation expands it, hence the room: 35 characters get 8 * 35 + 64 = 344 cells.
    std::vector<widechar> aus(std::size_t(8 * einLaenge + 64));
    int ausLaenge = int(aus.size());
    const auto* quelle = reinterpret_cast<const widechar*>(ein.constData());
    // Both lengths go in and come out: ausLaenge enters as the room in the buffer and returns as
    // the number of characters written, which is what the result is cut to.
    const int ok = zurueck ? lou_backTranslateString(tabellen, quelle, &einLaenge, aus.data(),
                                                     &ausLaenge, nullptr, nullptr, modus)
                           : lou_translateString(tabellen, quelle, &einLaenge, aus.data(),
                                                 &ausLaenge, nullptr, nullptr, modus);
    // EXPECT, since ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(ok) << text.toStdString();
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(aus.data()), ausLaenge);
}

struct BrailleUmsetzer : ::testing::Test {
    QTemporaryDir t;
    QString pfad(const QString& name) const { return t.filePath(name); }
    // Frees the tables liblouis has loaded in this process; the converter has its own process and
    // its own tables.
    void TearDown() override { lou_free(); }
};

// A letter with umlauts, ß, numbers and a line far longer than a Braille line.
const QString Brief = QStringLiteral(
    "Sehr geehrte Frau Müller,\r\n\r\nIhre Braillezeile mit 40 Modulen ist am 12.03.2024 "
    "repariert worden. Die Rechnung über 249,50 Euro liegt bei. Größere Schäden waren "
    "äußerlich nicht zu sehen, öffnen Sie bitte das Gehäuse nicht selbst.\r\n\r\nMit "
    "freundlichen Grüßen\r\n");

} // namespace

TEST_F(BrailleUmsetzer, ListeWirdKurzschrift) {
    // The list as the appointment window writes it: Windows-1252, entities and raw umlauts.
    const QByteArray html = Win1252::kodieren(
        u"<html>\r\n<head>\r\n</head>\r\n<body>\r\n<h1>Termin&uuml;bersicht  alle Termine</h1>"
        u"\r\n<ul>\r\n<li>Montag, 06.05.2024<br>\r\n14,30 bis 15,00 Uhr<br>\r\nGespräch mit "
        u"Müller &amp; S&ouml;hne über die Straße</li>\r\n</ul>\r\n</body>\r\n</html>\r\n");
    schreiben(pfad("terminliste.htm"), html);
    // With 200 cells to a line none of these lines is broken, and without pages there is no form
    // feed, so the result can be compared line by line.
    schreiben(pfad("k.cfg"), konfiguration("de-g2.ctb", 200, 0));

    const Lauf l =
        brl({"@" + pfad("k.cfg"), "-o" + pfad("terminliste.brl"), pfad("terminliste.htm")});
    ASSERT_EQ(l.code, 0) << l.fehler.toStdString();
    EXPECT_EQ(l.fehler, "");
    // The input is only read.
    EXPECT_EQ(lesen(pfad("terminliste.htm")), html);

    const QStringList text = {"Terminübersicht alle Termine", "", "Montag, 06.05.2024",
                              "14,30 bis 15,00 Uhr", "Gespräch mit Müller & Söhne über die Straße"};
    // The display table comes first in the list because it decides which characters stand for the
    // dots, here Braille ASCII. The second string is the same text in uncontracted Braille.
    QString erwartet, vollschrift;
    for (const QString& z : text) {
        erwartet += louis("en-us-brf.dis,de-g2.ctb", z, false) + "\r\n";
        vollschrift += louis("en-us-brf.dis,de-g0.utb", z, false) + "\r\n";
    }
    EXPECT_EQ(QString::fromLatin1(lesen(pfad("terminliste.brl"))), erwartet);
    // Contracted, not letter for letter.
    EXPECT_LT(erwartet.size(), vollschrift.size() - 10);
}

TEST_F(BrailleUmsetzer, BriefNachZeilenUndSeitenUndZurueckuebersetzt) {
    // Back-translation of full contraction (de-g2) is unreliable by liblouis' own word, so
    // the round trip goes through the basic contraction de-g1.
    schreiben(pfad("brief.txt"), Win1252::kodieren(Brief));
    // Short lines and pages, so that the letter has to be broken at both.
    schreiben(pfad("k.cfg"), konfiguration("de-g1.ctb", 30, 6));
    const Lauf l = brl({"@" + pfad("k.cfg"), "-o" + pfad("brief.brl"), pfad("brief.txt")});
    ASSERT_EQ(l.code, 0) << l.fehler.toStdString();

    const QByteArray roh = lesen(pfad("brief.brl"));
    // Equal counts mean that no line feed stands without its carriage return.
    EXPECT_EQ(roh.count('\n'), roh.count("\r\n")) << "nur CR LF";
    const QList<QByteArray> seiten = roh.split('\f');
    ASSERT_GE(seiten.size(), 2);
    QStringList woerter;
    for (const QByteArray& seite : seiten) {
        QList<QByteArray> zeilen = seite.split('\n');
        // Splitting "A\r\nB\r\n" at the line feed gives "A\r", "B\r" and an empty rest; any other
        // rest would be a line cut off by the form feed.
        ASSERT_EQ(zeilen.takeLast(), "") << "jede Seite endet mit einer ganzen Zeile";
        EXPECT_LE(zeilen.size(), 6);
        for (QByteArray z : zeilen) {
            ASSERT_TRUE(z.endsWith('\r'));
            z.chop(1);
            EXPECT_LE(z.size(), 30) << z.constData();
            // The 64 characters from 0x20 to 0x5F are the whole of Braille ASCII, one for each
            // pattern of six dots.
            for (char c : z)
                EXPECT_TRUE(c >= 0x20 && c <= 0x5F) << "kein Braille-ASCII: " << z.constData();
            // Lines are broken at blanks and no word here fills 30 cells, so each line translates
            // back by itself. Collecting words makes line breaks, page breaks and empty lines drop
            // out of the comparison.
            woerter += louis("en-us-brf.dis,de-g1.ctb", QString::fromLatin1(z), true)
                           .split(' ', Qt::SkipEmptyParts);
        }
    }
    // The words are expected back in lower case, so the original is lowered too.
    EXPECT_EQ(woerter, Brief.toLower().split(QRegularExpression("\\s+"), Qt::SkipEmptyParts));
}

TEST_F(BrailleUmsetzer, UnicodeGibtDieselbenPunkte) {
    schreiben(pfad("brief.txt"), Win1252::kodieren(Brief));
    // Same table, line length and page length in both files; only the output form differs, so line
    // and page breaks have to fall in the same places.
    schreiben(pfad("a.cfg"), konfiguration("de-g2.ctb", 32, 5, "ascii"));
    schreiben(pfad("u.cfg"), konfiguration("de-g2.ctb", 32, 5, "unicode"));
    ASSERT_EQ(brl({"@" + pfad("a.cfg"), "-o" + pfad("a.brl"), pfad("brief.txt")}).code, 0);
    ASSERT_EQ(brl({"@" + pfad("u.cfg"), "-o" + pfad("u.brl"), pfad("brief.txt")}).code, 0);

    // Every cell a Braille pattern, and through the Braille ASCII display table cell for
    // cell the ASCII result.
    const QString unicode = QString::fromUtf8(lesen(pfad("u.brl")));
    QString alsAscii;
    for (QChar c : unicode) {
        // Line ends and form feeds are the same in both forms and are no cells, so they are taken
        // over untranslated.
        if (c == u'\r' || c == u'\n' || c == u'\f') {
            alsAscii += c;
            continue;
        }
        // The 64 patterns of six dots; a cell with dot 7 or 8 would lie above 0x283F and has no
        // Braille ASCII character.
        ASSERT_TRUE(c.unicode() >= 0x2800 && c.unicode() <= 0x283F) << int(c.unicode());
        widechar punkte = c.unicode(), zeichen = 0;
        // Turns one pattern into its character in the display table: 0x2801, dot 1 alone, becomes
        // "A".
        ASSERT_TRUE(lou_dotsToChar("en-us-brf.dis,de-g2.ctb", &punkte, &zeichen, 1, ucBrl));
        alsAscii += QChar(char16_t(zeichen));
    }
    EXPECT_EQ(alsAscii, QString::fromLatin1(lesen(pfad("a.brl"))));
}

TEST_F(BrailleUmsetzer, FehlerEndenMitMeldungUndLassenAllesStehen) {
    ASSERT_TRUE(QDir(t.path()).mkdir("ordner"));
    // The link points to a file that the loop below writes before each run, so it leads nowhere
    // only until then.
    ASSERT_TRUE(QFile::link(pfad("eingabe.txt"), pfad("verweis.brl")));
    const QByteArray eingabe = Win1252::kodieren(u"Grüße aus Köln\r\n");
    const QByteArray gut = konfiguration("de-g2.ctb", 40, 25);
    const QString k = "@" + pfad("k.cfg"), e = pfad("eingabe.txt"), o = "-o" + pfad("ergebnis.brl");
    struct Fall {
        const char* was;
        QStringList argumente;
        QByteArray konfiguration;
        int code;
        QString meldung;
    };
    // Code 2 stands for a call of the wrong form, code 1 for a well-formed call whose input,
    // configuration or result cannot be used. The result may be neither the input nor the
    // configuration, also when the path goes through "ordner/.." or a link.
    const Fall faelle[] = {
        {"ohne Argumente", {}, gut, 2, "Aufruf: tavrion-brl @KONFIGURATION -oERGEBNIS EINGABE"},
        {"Blank nach -o", {k, "-o", pfad("ergebnis.brl"), e}, gut, 2, "Falscher Aufruf"},
        {"ohne @", {pfad("k.cfg"), o, e}, gut, 2, "Falscher Aufruf"},
        {"Eingabe fehlt", {k, o, pfad("fehlt.txt")}, gut, 1, "gibt es nicht"},
        {"Eingabe ist ein Ordner", {k, o, pfad("ordner")}, gut, 1, "keine gewöhnliche Datei"},
        {"Konfiguration fehlt",
         {"@" + pfad("fehlt.cfg"), o, e},
         gut,
         1,
         "Die Braille-Konfiguration \"" + pfad("fehlt.cfg") + "\" gibt es nicht."},
        {"ohne Abschnitt", {k, o, e}, "Tabelle=de-g2.ctb\r\n", 1, "keinen Abschnitt [Braille]"},
        {"Zeile zu kurz",
         {k, o, e},
         "[Braille]\r\nZeilenlaenge=5\r\n",
         1,
         "Zeilenlaenge=\"5\" keine Zahl von 10 bis 200"},
        {"Zeile keine Zahl", {k, o, e}, "[Braille]\r\nZeilenlaenge=vierzig\r\n", 1, "Zeilenlaenge"},
        {"Seite negativ", {k, o, e}, "[Braille]\r\nSeitenlaenge=-1\r\n", 1, "Seitenlaenge"},
        {"Ausgabe unbekannt", {k, o, e}, "[Braille]\r\nAusgabe=pdf\r\n", 1, "Ausgabe=\"pdf\""},
        {"Schlüssel verschrieben",
         {k, o, e},
         Win1252::kodieren(u"[Braille]\r\nZeilenlänge=30\r\n"),
         1,
         "unbekannten Eintrag \"Zeilenlänge\""},
        {"Tabelle mit Pfad",
         {k, o, e},
         "[Braille]\r\nTabelle=/etc/passwd\r\n",
         1,
         "Tabelle=\"/etc/passwd\" kein Tabellenname"},
        {"Tabelle unbekannt",
         {k, o, e},
         "[Braille]\r\nTabelle=de-g9.ctb\r\n",
         1,
         "Die Braille-Tabelle \"de-g9.ctb\" ist unbekannt oder fehlerhaft."},
        {"Ergebnis = Eingabe", {k, "-o" + e, e}, gut, 1, "überschreiben"},
        {"Ergebnis = Eingabe, anders geschrieben",
         {k, "-o" + t.path() + "/ordner/../eingabe.txt", e},
         gut,
         1,
         "überschreiben"},
        {"Ergebnis = Eingabe über einen Link",
         {k, "-o" + pfad("verweis.brl"), e},
         gut,
         1,
         "überschreiben"},
        {"Ergebnis = Konfiguration", {k, "-o" + pfad("k.cfg"), e}, gut, 1, "überschreiben"},
        {"Ordner des Ergebnisses fehlt",
         {k, "-o" + pfad("fehlt/ergebnis.brl"), e},
         gut,
         1,
         "Den Ordner"},
        {"Ergebnis ist ein Ordner", {k, "-o" + pfad("ordner"), e}, gut, 1, "ist ein Ordner"},
        {"Ordner ist eine Datei", {k, "-o" + e + "/ergebnis.brl", e}, gut, 1, "Den Ordner"},
        // A folder no file can be created in, not even by root.
        {"Ordner nimmt nichts an",
         {k, "-o/proc/ergebnis.brl", e},
         gut,
         1,
         "Das Ergebnis \"/proc/ergebnis.brl\" lässt sich nicht schreiben"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        // All three files are written anew for each case, so no case depends on what an earlier
        // one left. The old result "alt" shows whether a failed run touches it.
        schreiben(pfad("eingabe.txt"), eingabe);
        schreiben(pfad("k.cfg"), f.konfiguration);
        schreiben(pfad("ergebnis.brl"), "alt");
        // Taken after the files are written and compared after the run, so a half-written or
        // temporary file left in the folder is noticed.
        const QStringList vorher = QDir(t.path()).entryList(QDir::AllEntries | QDir::System);
        const Lauf l = brl(f.argumente);
        EXPECT_EQ(l.code, f.code);
        // Only a part of the message is compared, as some cases give just its decisive words.
        EXPECT_TRUE(l.fehler.contains(f.meldung)) << l.fehler.toStdString();
        EXPECT_TRUE(l.fehler.endsWith('\n'));
        EXPECT_EQ(lesen(pfad("eingabe.txt")), eingabe);
        EXPECT_EQ(lesen(pfad("k.cfg")), f.konfiguration);
        EXPECT_EQ(lesen(pfad("ergebnis.brl")), "alt");
        EXPECT_EQ(QDir(t.path()).entryList(QDir::AllEntries | QDir::System), vorher);
    }
}

TEST_F(BrailleUmsetzer, MitgelieferteKonfigurationen) {
    schreiben(pfad("brief.txt"), Win1252::kodieren(Brief));
    for (const char* name : {"rtfcbrl.cfg", "rtfcTermin.cfg"}) {
        SCOPED_TRACE(name);
        const QString cfg = QStringLiteral(TAVRION_DATEN "/") + name;
        const QByteArray roh = lesen(cfg);
        EXPECT_EQ(roh.count('\n'), roh.count("\r\n")) << "CR LF";
        // In UTF-8 the "ö" would be two bytes and decode to two other characters, so finding the
        // word shows the encoding.
        EXPECT_TRUE(Win1252::dekodieren(roh).contains(u"Wörtern")) << "Windows-1252";
        TBrlKonfiguration k;
        ASSERT_TRUE(TBrlKonfiguration::Lesen(cfg, &k).ok());
        EXPECT_EQ(k.tabelle, "de-g2.ctb");
        EXPECT_EQ(k.ausgabe, TBrlKonfiguration::Ausgabe::Ascii);

        const Lauf l = brl({"@" + cfg, "-o" + pfad("brief.brl"), pfad("brief.txt")});
        ASSERT_EQ(l.code, 0) << l.fehler.toStdString();
        // Splitting at the line feed leaves the carriage return on each line, and the first line
        // of a later page also starts with the form feed: two characters beyond the cells.
        for (const QByteArray& z : lesen(pfad("brief.brl")).split('\n'))
            EXPECT_LE(z.size(), k.zeilenlaenge + 2);
    }
}
