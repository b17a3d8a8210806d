// The settings files of the old program (Windows-1252 ini files), a new tenant file,
// the values kept per desktop user and the autostart entry.

#include "hilfe/TestHilfe.h"
#include "shell/Arbeitsplatz.h"
#include "shell/Festeinstellungen.h"
#include "shell/IniDatei.h"
#include "shell/Systemhilfen.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// A failed ASSERT leaves only this helper, not the test that called it. The file is closed when f
// goes out of scope, so its contents are complete for whoever reads it next.
void schreiben(const QString& pfad, const QByteArray& inhalt) {
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(inhalt);
}

} // namespace

// Some literals are split after a byte such as \xdf because a following "e" or "d" would be read
// as a further hex digit.
TEST(Einstellungen, IniWieWindowsSieLiest) {
    // Windows-1252 bytes: "ä" = E4, "ß" = DF, "€" = 80.
    const QByteArray text = "; Kommentar\r\n"
                            "[MANDANT]\r\n"
                            "name = M\xfcller & S\xf6hne, Hilfsmittel\r\n"
                            "[Banken]\r\n"
                            "BANK0NAME=Sparkasse Gie\xdf"
                            "en\r\n"
                            "Bank0Intern=\"  Haus,bank  \"\r\n"
                            "Bank0IBAN=DE12 3456=7890 %d %s 100%\r\n"
                            "bank0iban=der zweite zählt nicht\r\n"
                            "ohne Gleichheitszeichen\r\n"
                            "[emailsenden]\n" // a lone LF also ends a line
                            "Port=587\n"
                            "Passwort=\x80uro;=x\n"
                            "[EmailEmpfangen]\r\n"
                            "Port=kein Wert\r\n";
    const TIniDatei ini = TIniDatei::AusBytes(text);
    // Section and key are found whatever their case, and blanks around the equals sign do not
    // belong to key or value.
    EXPECT_EQ(ini.Wert("Mandant", "Name"), QStringLiteral("Müller & Söhne, Hilfsmittel"));
    EXPECT_EQ(ini.Wert("banken", "Bank0Name"), QStringLiteral("Sparkasse Gießen"));
    // The quotes go, but the blanks and the comma inside them stay.
    EXPECT_EQ(ini.Wert("Banken", "Bank0Intern"), QStringLiteral("  Haus,bank  "));
    // Of two keys that differ only in case the first one counts. Only the first equals sign
    // separates, and percent signs are ordinary characters.
    EXPECT_EQ(ini.Wert("Banken", "Bank0IBAN"), QStringLiteral("DE12 3456=7890 %d %s 100%"));
    // A semicolon begins a comment at the start of a line, not inside a value.
    EXPECT_EQ(ini.Wert("EMailSenden", "Passwort"), QStringLiteral("€uro;=x"));
    EXPECT_EQ(ini.Zahl("EMailSenden", "Port", 0), 587);
    // The key exists but holds no number; the result is 0, which is also the default passed here.
    EXPECT_EQ(ini.Zahl("EmailEmpfangen", "Port", 0), 0);
    EXPECT_EQ(ini.Wert("Banken", "Fehlt", "vorgabe"), QStringLiteral("vorgabe"));
    // A line without an equals sign is skipped and does not become a key with an empty value.
    EXPECT_FALSE(ini.Hat("Banken", "ohne Gleichheitszeichen"));

    // Written back: the same bytes for the same values, CR LF, Windows-1252.
    TIniDatei neu;
    // The value holds a comma, a percent sign and an equals sign, and is still written without
    // quotes.
    neu.Setzen("Mandant", "Name", QStringLiteral("Müller, 100% = gut"));
    EXPECT_EQ(neu.Inhalt(), QByteArray("[Mandant]\r\nName=M\xfcller, 100% = gut\r\n"));
    // Reading back with other capitals shows that the written bytes keep the value and that the
    // lookup does not depend on the spelling.
    EXPECT_EQ(TIniDatei::AusBytes(neu.Inhalt()).Wert("MANDANT", "NAME"),
              QStringLiteral("Müller, 100% = gut"));
}

TEST(Einstellungen, FesteUndMandanteneinstellungen) {
    TTestMandant m;
    const QString wurzel = m.wurzel.path();
    const QString stf = wurzel + "/Tavrion.stf";
    schreiben(stf,
              "[Lizenznehmer]\r\nlogoname=logo.bmp\r\nAbsender=Blindenhilfe K\xf6ln, Ring 1\r\n"
              "Kopf00=Erste Zeile\r\nKOPF29=Letzte Zeile\r\nKopf5=keine zwei Ziffern\r\n"
              "[Drucktexte]\r\nAGBURL=https://example.org/agb?a=1&b=2\r\nRechnung1=Zahlbar in 14 "
              "Tagen.\r\n");
    schreiben(wurzel + "/mandant.ini",
              "[Mandant]\r\nName=Hilfsmittel S\xfc"
              "d\r\n[Banken]\r\nBank1IBAN=DE99\r\n"
              "Bank1BIC=BICX\r\n[EMailSenden]\r\nPort=25\r\nPasswort=geheim\r\n");
    // Both files have to be written before this line, as the values checked below come from an
    // object built once.
    const TFesteinstellungen f(stf, wurzel);
    EXPECT_TRUE(f.StfGefunden());
    EXPECT_TRUE(f.MandantGefunden());
    EXPECT_EQ(f.Logoname, QStringLiteral("logo.bmp"));
    EXPECT_EQ(f.Absender, QStringLiteral("Blindenhilfe Köln, Ring 1"));
    // The line number becomes a two-digit key: 0 reads "Kopf00" and 29 reads "KOPF29", again
    // whatever the case.
    EXPECT_EQ(f.Briefkopfzeile(0), QStringLiteral("Erste Zeile"));
    EXPECT_EQ(f.Briefkopfzeile(29), QStringLiteral("Letzte Zeile"));
    EXPECT_EQ(f.Briefkopfzeile(5), QString()); // the key is "Kopf05"
    // Numbers on either side of the range 0 to 29 give an empty string instead of an error.
    EXPECT_EQ(f.Briefkopfzeile(30), QString());
    EXPECT_EQ(f.Briefkopfzeile(-1), QString());
    EXPECT_EQ(f.AGBUrl, QStringLiteral("https://example.org/agb?a=1&b=2"));
    EXPECT_EQ(f.Rechnung1, QStringLiteral("Zahlbar in 14 Tagen."));
    EXPECT_EQ(f.Mandant, QStringLiteral("Hilfsmittel Süd"));
    EXPECT_EQ(f.Bankverbindung(1).IBAN, QStringLiteral("DE99"));
    EXPECT_EQ(f.Bankverbindung(1).BIC, QStringLiteral("BICX"));
    // The file has entries for bank 1 only. Bank 0, which is missing, and index 2 both give empty
    // fields.
    EXPECT_EQ(f.Bankverbindung(0).Name, QString());
    EXPECT_EQ(f.Bankverbindung(2).IBAN, QString());
    EXPECT_EQ(f.MailSenden.Port, 25);
    EXPECT_EQ(f.MailSenden.Passwort, QStringLiteral("geheim"));
    // The whole section for receiving mail is missing, which leaves the port at 0.
    EXPECT_EQ(f.MailEmpfangen.Port, 0);

    // Missing files do not stop the object from being built; it reports both as not found and
    // leaves the values empty.
    const TFesteinstellungen leer(wurzel + "/fehlt.stf", wurzel + "/nirgends");
    EXPECT_FALSE(leer.StfGefunden());
    EXPECT_FALSE(leer.MandantGefunden());
    EXPECT_EQ(leer.Mandant, QString());
}

// The tenant file saved by whatever editor an administrator had at hand: read by its
// mark, else as Windows-1252; a file that gives no tenant name is said, a pipe in its
// place holds nothing up.
TEST(Einstellungen, MandantendateiInJederKodierung) {
    const QString text = QStringLiteral("[Mandant]\r\nName=Hilfsmittel Süd\r\n[EMailSenden]\r\n"
                                        "Passwort=Grüße€\r\n");
    // Without a flag these encoders write no byte order mark. The table therefore puts the marks
    // in front itself, and the same encoded text without one serves for the failing case further
    // down.
    QStringEncoder le(QStringEncoder::Utf16LE), be(QStringEncoder::Utf16BE);
    const struct {
        const char* name;
        QByteArray bytes;
    } faelle[] = {
        {"Windows-1252", {}}, // written below
        {"UTF-8", text.toUtf8()},
        {"UTF-8 mit BOM", "\xEF\xBB\xBF" + text.toUtf8()},
        {"UTF-16LE", "\xFF\xFE" + QByteArray(le(text))},
        {"UTF-16BE", "\xFE\xFF" + QByteArray(be(text))},
    };
    TTestMandant m;
    const QString wurzel = m.wurzel.path();
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        QByteArray bytes = f.bytes;
        if (bytes.isEmpty()) // Windows-1252: "ü" = FC, "ß" = DF, "€" = 80
            bytes = "[Mandant]\r\nName=Hilfsmittel S\xfc"
                    "d\r\n[EMailSenden]\r\nPasswort=Gr\xfc\xdf"
                    "e\x80\r\n";
        schreiben(wurzel + "/mandant.ini", bytes);
        // Built anew for every case, so no value can be left over from the encoding before.
        const TFesteinstellungen e(QString(), wurzel);
        EXPECT_EQ(e.Mandant, QStringLiteral("Hilfsmittel Süd"));
        EXPECT_EQ(e.MailSenden.Passwort, QStringLiteral("Grüße€"));
        // The hint stays empty as long as a tenant name was found.
        EXPECT_EQ(e.MandantHinweis(), QString());
    }

    // UTF-16 without its mark yields no name: said, with the file.
    schreiben(wurzel + "/mandant.ini", QByteArray(le(text)));
    const TFesteinstellungen ohne(QString(), wurzel);
    EXPECT_TRUE(ohne.MandantHinweis().contains(wurzel + "/mandant.ini"))
        << ohne.MandantHinweis().toStdString();

    // mkfifo fails if the path already exists, so the ordinary file has to go first.
    QFile::remove(wurzel + "/mandant.ini");
    ASSERT_EQ(::mkfifo(QFile::encodeName(wurzel + "/mandant.ini").constData(), 0660), 0);
    // Nobody opens the writing end of the pipe. An ordinary blocking open for reading would wait
    // here without end, so a mistake would show as a hanging test and not as a failed check.
    const TFesteinstellungen pipe(QString(), wurzel);
    EXPECT_FALSE(pipe.MandantGefunden());
}

// Compares the new file byte for byte, so the order of sections, the blank lines between them, the
// empty keys and the zero ports are all fixed. A changed template needs this text changed with it.
TEST(Einstellungen, NeueMandantendatei) {
    TTestMandant m;
    const QString wurzel = m.wurzel.path();
    ASSERT_TRUE(MandantAnlegen(wurzel, QStringLiteral("Blindenhilfe Gießen, Süd")).ok());
    const QString pfad = wurzel + "/mandant.ini";
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(
        f.readAll(),
        QByteArray("[Mandant]\r\nName=Blindenhilfe Gie\xdf"
                   "en, S\xfc"
                   "d\r\nKennwoerterVerschluesselt=1\r\n\r\n"
                   "[EMailSenden]\r\nAbsendername=\r\nAbsenderEmail=\r\nPostausgangsserver=\r\n"
                   "Port=0\r\nBenutzername=\r\nPasswort=\r\n\r\n"
                   "[EmailEmpfangen]\r\nPosteingangsserver=\r\nPort=0\r\nBenutzername=\r\n"
                   "Passwort=\r\n\r\n"
                   "[Banken]\r\nBank0Intern=\r\nBank0Name=\r\nBank0IBAN=\r\nBank0BIC=\r\n"
                   "Bank1Intern=\r\nBank1Name=\r\nBank1IBAN=\r\nBank1BIC=\r\n"));
    // Of the four rights picked out, only reading by the group may be set: the group cannot write,
    // and others can neither read nor write.
    EXPECT_EQ(QFile::permissions(pfad) &
                  (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::ReadGroup);
    // The same file is asked twice, before and after others are given the right to read, so the
    // answer must come from its current rights.
    EXPECT_FALSE(FuerAlleLesbar(pfad));
    QFile::setPermissions(pfad, QFile::permissions(pfad) | QFile::ReadOther);
    EXPECT_TRUE(FuerAlleLesbar(pfad));
    EXPECT_EQ(TFesteinstellungen(QString(), wurzel).Mandant,
              QStringLiteral("Blindenhilfe Gießen, Süd"));

    // A root folder that cannot take the file: a failure with the path, no file.
    const TStatus st = MandantAnlegen(wurzel + "/gibt/es/nicht", QStringLiteral("X"));
    // The parent folders do not exist either; they are not created on the way, and the message
    // names the full path of the file.
    EXPECT_FALSE(st.ok());
    EXPECT_TRUE(st.text().contains(wurzel + "/gibt/es/nicht/mandant.ini"))
        << st.text().toStdString();
}

// Switching the flag on may change just its own line. Comments, foreign keys, quotes, bytes
// outside ASCII and existing line ends have to come back exactly as they were.
TEST(Einstellungen, EinWertGesetztDerRestBleibtStehen) {
    struct Fall {
        const char* name;
        QByteArray vorher, nachher;
    };
    // What the pairs fix: an existing key keeps its spelling and the blank before the equals sign,
    // and everything after the sign becomes 1, so "= 0" turns into "=1". A missing key goes behind
    // the last entry of the first matching section, ahead of comments and blank lines. A missing
    // section is added at the end after a blank line, once the last line has been closed; an empty
    // file gets no blank line. An added line ends in CR LF even where the others end in LF.
    const Fall faelle[] = {
        {"Schlüssel da, anders geschrieben",
         "; von Hand\r\n[mandant]\r\nname=A\r\nkennwoerterverschluesselt = "
         "0\r\n\r\n[Banken]\r\nX=1\r\n",
         "; von Hand\r\n[mandant]\r\nname=A\r\nkennwoerterverschluesselt "
         "=1\r\n\r\n[Banken]\r\nX=1\r\n"},
        {"Schlüssel fehlt: hinter den letzten Eintrag des Abschnitts",
         "[Mandant]\r\nName=M\xfcller\r\nFremd=\"a,b\"\r\n; Kommentar\r\n\r\n[Banken]\r\nX=1\r\n",
         "[Mandant]\r\nName=M\xfcller\r\nFremd=\"a,b\"\r\nKennwoerterVerschluesselt=1\r\n"
         "; Kommentar\r\n\r\n[Banken]\r\nX=1\r\n"},
        {"Abschnitt fehlt, letzte Zeile ohne Ende", "[Banken]\r\nX=1",
         "[Banken]\r\nX=1\r\n\r\n[Mandant]\r\nKennwoerterVerschluesselt=1\r\n"},
        {"Abschnitt doppelt, Schlüssel im zweiten",
         "[Mandant]\r\nName=A\r\n[Banken]\r\n[MANDANT]\r\nKennwoerterVerschluesselt=0\r\n",
         "[Mandant]\r\nName=A\r\n[Banken]\r\n[MANDANT]\r\nKennwoerterVerschluesselt=1\r\n"},
        {"Abschnitt doppelt, Schlüssel fehlt", "[Mandant]\nName=A\n[Banken]\n[Mandant]\nB=2\n",
         "[Mandant]\nName=A\nKennwoerterVerschluesselt=1\r\n[Banken]\n[Mandant]\nB=2\n"},
        {"leere Datei", "", "[Mandant]\r\nKennwoerterVerschluesselt=1\r\n"},
    };
    QTemporaryDir ordner;
    const QString pfad = ordner.path() + "/mandant.ini";
    const auto rechte = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    for (const Fall& f : faelle) {
        // Removed first so that each case starts with a new file and not with the one the previous
        // case left behind.
        QFile::remove(pfad);
        schreiben(pfad, f.vorher);
        // Rights as an administrator gave them: the staff group reads, nobody else.
        ASSERT_TRUE(QFile::setPermissions(pfad, rechte));
        // Every starting text counts as off: the value 0, a missing key, a missing section and an
        // empty file.
        EXPECT_FALSE(KennwoerterVerschluesselt(ordner.path())) << f.name;
        ASSERT_TRUE(KennwoerterVerschluesseltEinschalten(ordner.path()).ok()) << f.name;
        QFile d(pfad);
        ASSERT_TRUE(d.open(QIODevice::ReadOnly));
        EXPECT_EQ(d.readAll(), f.nachher) << f.name;
        // Qt also reports the rights of the current user, which depend on who runs the test; they
        // are masked out. The rest must match exactly, so a rewritten file with wider or narrower
        // group rights fails.
        EXPECT_EQ(QFile::permissions(pfad) & ~(QFile::ReadUser | QFile::WriteUser), rechte)
            << f.name;
        EXPECT_TRUE(KennwoerterVerschluesselt(ordner.path())) << f.name;
        // No temporary or backup file may remain visible beside the tenant file.
        EXPECT_EQ(QDir(ordner.path()).entryList(QDir::Files), QStringList{"mandant.ini"});
    }
    // No file: a failure naming it, and nothing created.
    QFile::remove(pfad);
    const TStatus st = KennwoerterVerschluesseltEinschalten(ordner.path());
    EXPECT_FALSE(st.ok());
    EXPECT_TRUE(st.text().contains(pfad)) << st.text().toStdString();
    EXPECT_FALSE(QFile::exists(pfad));
}

TEST(Einstellungen, LetzterAnwenderUndKonverterProDesktopBenutzer) {
    QTemporaryDir ordner;
    // Sends the settings to the temporary folder before the first value is read, so the test
    // neither sees nor changes those of the person running it.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, ordner.path());
    // With nothing stored yet, the last user is 0 and the path is empty.
    EXPECT_EQ(Arbeitsplatz::LetzterAnwender(), 0);
    EXPECT_EQ(Arbeitsplatz::Konverterpfad(), QString());
    EXPECT_TRUE(Arbeitsplatz::LetzterAnwenderSetzen(7));
    EXPECT_TRUE(Arbeitsplatz::KonverterpfadSetzen(QStringLiteral("/opt/rtfc/rtfc.exe")));
    EXPECT_EQ(Arbeitsplatz::LetzterAnwender(), 7);
    EXPECT_EQ(Arbeitsplatz::Konverterpfad(), QStringLiteral("/opt/rtfc/rtfc.exe"));
    // The file in the temporary folder shows that the redirection took effect and fixes the name
    // under which the values are kept.
    EXPECT_TRUE(QFile::exists(ordner.path() + "/Kestrel/Tavrion.conf"));
    // The address import starts at the usual file, then at the one last taken here.
    EXPECT_EQ(Arbeitsplatz::Adressimportdatei(),
              QDir(Sonderordner(TSonderordner::Dokumente)).filePath("adressen.asc"));
    EXPECT_TRUE(Arbeitsplatz::AdressimportdateiSetzen(QStringLiteral("/srv/kunden/neu.asc")));
    EXPECT_EQ(Arbeitsplatz::Adressimportdatei(), QStringLiteral("/srv/kunden/neu.asc"));
}

TEST(Einstellungen, Autostarteintrag) {
    QTemporaryDir ordner;
    const QString autostart = ordner.path() + "/autostart";
    // The name is cut at the dot, so "Tavrion V1.70" and another V1 release share one entry; a
    // name without a dot stays whole.
    EXPECT_EQ(TAutostart::Eintragsname(QStringLiteral("Tavrion V1.70")),
              QStringLiteral("Tavrion V1"));
    EXPECT_EQ(TAutostart::Eintragsname(QStringLiteral("Tavrion")), QStringLiteral("Tavrion"));
    // The path holds a blank, a dollar sign, a backslash and quotes, each of which needs care in
    // an Exec line.
    const TAutostart a(autostart, QStringLiteral("Tavrion V1.70"),
                       QStringLiteral("/opt/Tav rion/$HOME\\\"bin\"/tavrion"));
    // Building the object writes nothing; only Setzen creates the entry.
    EXPECT_FALSE(a.Vorhanden());
    // Removing what is not there does nothing and reports nothing.
    EXPECT_TRUE(a.Entfernen().ok());
    ASSERT_TRUE(a.Setzen().ok());
    EXPECT_TRUE(a.Vorhanden());
    // The blank in the name becomes a hyphen in the file name. Nothing in the test creates the
    // autostart folder, so Setzen has to.
    EXPECT_EQ(a.Dateipfad(), autostart + "/Tavrion-V1.desktop");
    QFile f(a.Dateipfad());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The path is escaped twice. Inside the quoted argument a dollar sign, quote or backslash gets
    // a backslash in front, then every backslash is doubled for the desktop file: $ becomes \$ and
    // then \\$. The backslash and quote after HOME become \\\" and then six backslashes and a
    // quote. The C++ literal doubles them once more.
    EXPECT_EQ(f.readAll(),
              QByteArray("[Desktop Entry]\nType=Application\nName=Tavrion V1\n"
                         "Exec=\"/opt/Tav rion/\\\\$HOME\\\\\\\\\\\\\"bin\\\\\"/tavrion\"\n"
                         "Terminal=false\nX-GNOME-Autostart-enabled=true\n"));
    ASSERT_TRUE(a.Entfernen().ok());
    EXPECT_FALSE(a.Vorhanden());
}
