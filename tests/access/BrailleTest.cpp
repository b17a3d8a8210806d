// The program's side of Braille output: running the converter, judging what it left, and
// sending the result to the user's port. Converters that fail in every way are small
// shell scripts; the real one is tavrion-brl of this build.

#include "access/Braille.h"
#include "hilfe/TestHilfe.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// A file that cannot be opened reads as "(fehlt)", so a missing result fails a comparison visibly
// and is not taken for an empty one.
QByteArray lesen(const QString& pfad) {
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(fehlt)");
}

// ASSERT needs a function returning void and leaves just this helper: after a failed open the
// caller runs on, with the failure recorded.
void schreiben(const QString& pfad, const QByteArray& inhalt) {
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << pfad.toStdString();
    f.write(inhalt);
}

// What the converter is held to in detail is tested with it; here only that it was the
// real one: `zeilen` lines of Braille ASCII with CR LF.
bool istBrailleAscii(const QByteArray& brl, int zeilen) {
    // Equal counts of CR LF and of LF mean that no LF stands without its CR, and the ending shows
    // that the last line is closed too.
    if (brl.count("\r\n") != zeilen || brl.count('\n') != zeilen || !brl.endsWith("\r\n"))
        return false;
    // Bytes from 0x80 up fail whether char is signed or not: 0xFC is either negative and below
    // 0x20, or 252 and above 0x5F.
    for (char c : brl) {
        if ((c < 0x20 || c > 0x5F) && c != '\r' && c != '\n')
            return false;
    }
    return true;
}

// gtest builds a new fixture for each test, so each has a folder of its own, which QTemporaryDir
// deletes at the end with whatever the scripts left in it.
struct BrailleAufruf : ::testing::Test {
    QTemporaryDir t;
    QString pfad(const QString& name) const { return t.filePath(name); }
    // Returns the full path of the script, ready to be started. A name such as "bin/lp" needs its
    // folder made beforehand, as opening a file creates none.
    QString skript(const QString& name, const QByteArray& rumpf) const {
        const QString p = pfad(name);
        schreiben(p, "#!/bin/sh\n" + rumpf + "\n");
        // A freshly written file has no execute bit, and without it the system would refuse to
        // start the script.
        QFile::setPermissions(p, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                     QFileDevice::ExeOwner);
        return p;
    }
    void SetUp() override {
        schreiben(pfad("k.cfg"), "[Braille]\r\nTabelle=de-g2.ctb\r\n");
        schreiben(pfad("liste.htm"), "<h1>Termin&uuml;bersicht</h1><ul><li>Feier</li></ul>");
    }
};

} // namespace

// Each case breaks one thing and leaves the rest in order, so the expected message can be put down
// to that one cause.
TEST_F(BrailleAufruf, FehlschlagDesKonvertersIstNieErfolg) {
    struct Fall {
        const char* was;
        QString konverter;
        QString konfiguration;
        std::chrono::milliseconds zeitlimit;
        QString meldung;
    };
    // Written without skript(), so the file exists but lacks the execute bit.
    QString nichtAusfuehrbar = pfad("ohne-x");
    schreiben(nichtAusfuehrbar, "#!/bin/sh\nexit 0\n");
    // The tab in the script's message is expected back as a blank. The hanging script uses exec so
    // that sleep takes the place of the shell, and ending that one process ends it. Its limit of
    // 500 ms appears in the message as 1 second, so the time is rounded up.
    const Fall faelle[] = {
        {"Konverter fehlt", pfad("fehlt"), pfad("k.cfg"), 10s, "RTFC nicht gefunden."},
        {"Konfiguration fehlt", skript("ok", "exit 0"), pfad("fehlt.cfg"), 10s,
         "RTFC-Konfiguration nicht gefunden."},
        {"Fehler mit Meldung", skript("meldet", "echo 'Tabelle \"x\" ist\tkaputt.' >&2; exit 1"),
         pfad("k.cfg"), 10s,
         "Die Umwandlung in Braille ist fehlgeschlagen:\r\nTabelle \"x\" ist kaputt."},
        {"Fehler ohne Meldung", skript("still", "exit 4"), pfad("k.cfg"), 10s, "Fehlercode 4"},
        {"Absturz", skript("absturz", "kill -SEGV $$"), pfad("k.cfg"), 10s, "abgestürzt"},
        {"haengt", skript("haengt", "exec sleep 30"), pfad("k.cfg"), 500ms,
         "RTFC hat nach 1 Sekunde nicht geendet und wurde abgebrochen."},
        {"schreibt nichts", skript("nichts", "exit 0"), pfad("k.cfg"), 10s,
         "RTFC hat kein Ergebnis geschrieben"},
        {"nicht ausführbar", nichtAusfuehrbar, pfad("k.cfg"), 10s, "lässt sich nicht starten"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        // Both files are laid out anew in each round, since the call before has removed the HTML
        // and possibly the old result.
        schreiben(pfad("liste.htm"), "<p>Liste</p>");
        schreiben(pfad("liste.brl"), "altes Ergebnis");
        QElapsedTimer uhr;
        uhr.start();
        const TStatus s = Braille::ListeUmwandeln(pfad("liste.htm"), pfad("liste.brl"),
                                                  f.konfiguration, f.konverter, f.zeitlimit);
        // Less than the 30 s of the sleep, so the hanging script passes here only if its own limit
        // cut it short.
        EXPECT_LT(uhr.elapsed(), 8000);
        EXPECT_FALSE(s.ok());
        EXPECT_TRUE(s.text().contains(f.meldung)) << s.text().toStdString();
        EXPECT_FALSE(QFile::exists(pfad("liste.htm"))) << "die eigene HTML-Datei bleibt nicht";
        // Once the converter ran, the old result is gone and cannot pass for a new one.
        if (QFileInfo(f.konverter).isFile() && QFileInfo(f.konfiguration).isFile()) {
            // The condition asks for the two files, not for a successful start, so the script
            // without execute bit is held to this as well.
            EXPECT_FALSE(QFile::exists(pfad("liste.brl")));
        }
    }
}

TEST_F(BrailleAufruf, ArgumenteGehenOhneShellAnDenKonverter) {
    // Blanks and shell syntax in the paths stay part of the one argument they are in.
    const QString ordner = pfad("mein ordner; $(touch boese) 'x'");
    ASSERT_TRUE(QDir().mkpath(ordner));
    // The script writes one argument per line into argumente.txt beside itself, so an argument
    // split at a blank would show as an additional line. "${2#-o}" cuts the option off the second
    // argument and leaves the output path, where the fake result goes.
    const QString konverter =
        skript("protokoll", "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/argumente.txt\"\n"
                            "printf BRAILLE > \"${2#-o}\"");
    const QString html = ordner + "/terminliste.htm", brl = ordner + "/terminliste.brl";
    const QString text = ordner + "/brief.txt", textBrl = ordner + "/brief.brl";
    schreiben(html, "<p>Liste</p>");
    schreiben(text, "Brief");

    TStatus s = Braille::ListeUmwandeln(html, brl, pfad("k.cfg"), konverter);
    ASSERT_TRUE(s.ok()) << s.text().toStdString();
    // Three arguments in this order: "@" joined to the configuration, "-o" joined to the output
    // path, and the input.
    EXPECT_EQ(lesen(pfad("argumente.txt")),
              ("@" + pfad("k.cfg") + "\n-o" + brl + "\n" + html + "\n").toUtf8());
    EXPECT_EQ(lesen(brl), "BRAILLE");
    // A list's HTML is used up by a successful conversion too, unlike the text further down.
    EXPECT_FALSE(QFile::exists(html));

    s = Braille::TextUmwandeln(text, textBrl, pfad("k.cfg"), konverter);
    ASSERT_TRUE(s.ok()) << s.text().toStdString();
    EXPECT_EQ(lesen(pfad("argumente.txt")),
              ("@" + pfad("k.cfg") + "\n-o" + textBrl + "\n" + text + "\n").toUtf8());
    EXPECT_EQ(lesen(text), "Brief") << "ein Text bleibt";
    // A shell would have run the touch inside the folder name and left this file in its working
    // directory, so the test folder and the current directory are both looked at.
    EXPECT_FALSE(QFile::exists(pfad("boese")));
    EXPECT_FALSE(QFile::exists(QDir::currentPath() + "/boese"));
}

TEST_F(BrailleAufruf, VorgabeIstDerKonverterNebenDemProgramm) {
    // QCoreApplication holds on to argc by reference and to the argv array, so these locals stand
    // before it and outlive it.
    int argc = 1;
    char name[] = "access_braille_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    // The tests sit in the same folder as the programs of the build.
    EXPECT_EQ(QFileInfo(Braille::Konverter("")).canonicalFilePath(),
              QFileInfo(TAVRION_BRL).canonicalFilePath());
    // A setting of nothing but blanks counts as none; a path that is set comes back unchanged.
    EXPECT_EQ(Braille::Konverter("  "), Braille::Konverter(""));
    EXPECT_EQ(Braille::Konverter("/opt/rtfc/rtfc"), "/opt/rtfc/rtfc");
}

TEST_F(BrailleAufruf, EchterKonverterBisZumPortUndZurueck) {
    const QString konfiguration = QStringLiteral(TAVRION_DATEN "/rtfcTermin.cfg");
    // ListeDrucken converts and sends in one call. The port is a plain file here, so what arrived
    // can be compared byte by byte with the result file.
    const TStatus s = Braille::ListeDrucken(pfad("liste.htm"), pfad("liste.brl"), konfiguration,
                                            TAVRION_BRL, pfad("drucker.out"));
    ASSERT_TRUE(s.ok()) << s.text().toStdString();
    const QByteArray brl = lesen(pfad("liste.brl"));
    EXPECT_TRUE(istBrailleAscii(brl, 3)) << brl.constData();
    EXPECT_EQ(lesen(pfad("drucker.out")), brl);
    EXPECT_FALSE(QFile::exists(pfad("liste.htm")));

    // The e is written as \x65 because a hex escape takes in all hex digits that follow it:
    // "\xDFe" would be a single escape.
    schreiben(pfad("brief.txt"), "Gr\xFC\xDF\x65\r\n"); // "Grüße" in Windows-1252
    const TStatus text =
        Braille::TextUmwandeln(pfad("brief.txt"), pfad("brief.brl"),
                               QStringLiteral(TAVRION_DATEN "/rtfcbrl.cfg"), TAVRION_BRL);
    ASSERT_TRUE(text.ok()) << text.text().toStdString();
    EXPECT_TRUE(istBrailleAscii(lesen(pfad("brief.brl")), 1))
        << lesen(pfad("brief.brl")).constData();
    EXPECT_EQ(lesen(pfad("brief.txt")), "Gr\xFC\xDF\x65\r\n");
}

TEST_F(BrailleAufruf, PortIstDateiOderGeraet) {
    schreiben(pfad("ergebnis.brl"), "BRAILLE\r\n");
    schreiben(pfad("ziel.txt"), "unberuehrt");
    // Longer than the new result, so old bytes would remain at the end if the port file were not
    // emptied first.
    schreiben(pfad("alt.out"), "ein viel laengerer alter Inhalt\r\n");
    ASSERT_TRUE(QFile::link(pfad("ziel.txt"), pfad("verweis")));
    // Nobody opens this pipe for reading, so a plain blocking open for writing would wait without
    // end.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pfad("fifo")).constData(), 0600), 0);
    ASSERT_TRUE(QDir(t.path()).mkdir("ordner"));
    struct Fall {
        QString port;
        QString meldung; // empty: success
    };
    // Blanks around a path are dropped, as the second case shows. The link is refused although its
    // target is an ordinary file. The English texts are the system's own for the errors that
    // opening the path gives.
    const Fall faelle[] = {
        {pfad("neu.out"), ""},
        {" " + pfad("alt.out") + " ", ""},
        {"/dev/null", ""},
        {pfad("verweis"), "symbolischer Link"},
        {pfad("fifo"), "keine Datei und kein Gerät"},
        {pfad("ordner"), "Is a directory"},
        {"ausgabe/braille.brl", "vollständiger Pfad"},
        {pfad("fehlt/braille.brl"), "No such file or directory"},
        {"  ", "kein Port eingestellt"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.port.toStdString());
        const TStatus s = Braille::AnDruckerSenden(pfad("ergebnis.brl"), f.port, 2s);
        if (f.meldung.isEmpty()) {
            EXPECT_TRUE(s.ok()) << s.text().toStdString();
            // The null device swallows what is written, so there is nothing to read back.
            if (f.port.trimmed() != "/dev/null") {
                EXPECT_EQ(lesen(f.port.trimmed()), "BRAILLE\r\n");
            }
        } else {
            EXPECT_FALSE(s.ok());
            EXPECT_TRUE(s.text().contains(f.meldung)) << s.text().toStdString();
        }
    }
    // The refused link must not have been written through to its target.
    EXPECT_EQ(lesen(pfad("ziel.txt")), "unberuehrt");
    EXPECT_FALSE(Braille::AnDruckerSenden(pfad("fehlt.brl"), pfad("neu.out")).ok());
}

TEST_F(BrailleAufruf, DruckerDerNichtsAnnimmtHaeltNichtAuf) {
    // A terminal whose other end nobody reads takes a few kilobytes and then blocks, as a
    // printer does that is switched off.
    const int haupt = ::posix_openpt(O_RDWR | O_NOCTTY);
    // The master end stays open and unread until the close at the end; closing it earlier would
    // hang up the terminal, and the error would be another one.
    if (haupt < 0 || ::grantpt(haupt) != 0 || ::unlockpt(haupt) != 0)
        GTEST_SKIP() << "kein Pseudoterminal";
    const QString geraet = QString::fromLocal8Bit(::ptsname(haupt));
    // One MiB is far more than a terminal buffers, so the sender is bound to get stuck partway.
    schreiben(pfad("gross.brl"), QByteArray(1 << 20, 'A'));
    QElapsedTimer uhr;
    uhr.start();
    const TStatus s = Braille::AnDruckerSenden(pfad("gross.brl"), geraet, 300ms);
    EXPECT_LT(uhr.elapsed(), 5000);
    EXPECT_FALSE(s.ok());
    // The limit of 300 ms reads as 1 second, rounded up as in the converter's message.
    EXPECT_TRUE(s.text().contains("nimmt seit 1 Sekunde nichts an")) << s.text().toStdString();
    ::close(haupt);
}

TEST_F(BrailleAufruf, PortIstDruckerwarteschlange) {
    // A stand-in for CUPS' lp, first on the search path, that notes how it was called.
    ASSERT_TRUE(QDir(t.path()).mkdir("bin"));
    const QByteArray altPfad = qgetenv("PATH");
    // The old path stays behind the new folder because the script itself needs cat and dirname.
    qputenv("PATH", (t.path() + "/bin:").toLocal8Bit() + altPfad);
    // The destructor restores PATH even when a failing ASSERT leaves the test early, so later
    // tests in this process do not inherit the changed path.
    struct Zurueck {
        QByteArray pfad;
        ~Zurueck() { qputenv("PATH", pfad); }
    } zurueck{altPfad};
    // Called as "-d queue -o raw file", the script finds the queue in $2 and the file in $5.
    // Arguments and data land one folder above bin; the queue "aus" then fails with a message on
    // stderr.
    skript("bin/lp", "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/../lp-aufruf.txt\"\n"
                     "cat \"$5\" > \"$(dirname \"$0\")/../lp-daten\"\n"
                     "[ \"$2\" = aus ] && { echo 'lp: Der Drucker ist aus.' >&2; exit 1; }\n"
                     "exit 0");
    schreiben(pfad("ergebnis.brl"), "BRAILLE\r\n");

    TStatus s = Braille::AnDruckerSenden(pfad("ergebnis.brl"), "Braille_Index", 5s);
    ASSERT_TRUE(s.ok()) << s.text().toStdString();
    EXPECT_EQ(lesen(pfad("lp-aufruf.txt")),
              ("-d\nBraille_Index\n-o\nraw\n" + pfad("ergebnis.brl") + "\n").toUtf8());
    EXPECT_EQ(lesen(pfad("lp-daten")), "BRAILLE\r\n");

    s = Braille::AnDruckerSenden(pfad("ergebnis.brl"), "aus", 5s);
    EXPECT_FALSE(s.ok());
    EXPECT_TRUE(s.text().contains("lp: Der Drucker ist aus.")) << s.text().toStdString();

    // Names that are neither a path nor a queue: an option for lp, a Windows share, a blank.
    QFile::remove(pfad("lp-aufruf.txt"));
    for (const QString port : {"-dandere", "\\\\server\\drucker", "LPT 1"}) {
        s = Braille::AnDruckerSenden(pfad("ergebnis.brl"), port, 5s);
        EXPECT_FALSE(s.ok()) << port.toStdString();
        EXPECT_TRUE(s.text().contains("weder ein Pfad")) << s.text().toStdString();
    }
    EXPECT_FALSE(QFile::exists(pfad("lp-aufruf.txt")));

    // No such folder was made, and the old path is left out, so a real lp of the system cannot be
    // found either.
    qputenv("PATH", t.path().toLocal8Bit() + "/leer");
    s = Braille::AnDruckerSenden(pfad("ergebnis.brl"), "Braille_Index", 5s);
    EXPECT_TRUE(s.text().contains("\"lp\" fehlt")) << s.text().toStdString();
}
