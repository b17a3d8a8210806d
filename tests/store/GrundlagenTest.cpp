// Codecs and types that the record layouts are made of, and the file names they live in.

#include "hilfe/TestHilfe.h"
#include "store/Datei.h"
#include "store/Datum.h"
#include "store/ShortString.h"
#include "store/Windows1252.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cmath>
#include <gtest/gtest.h>

TEST(Windows1252, JedesByteUeberlebtDenWegHinUndZurueck) {
    QByteArray alle;
    for (int i = 0; i < 256; ++i)
        alle.append(static_cast<char>(i));
    bool ok = false;
    EXPECT_EQ(Win1252::kodieren(Win1252::dekodieren(alle), &ok), alle);
    EXPECT_TRUE(ok);
}

TEST(Windows1252, ZeichenUndIhreBytes) {
    EXPECT_EQ(Win1252::kodieren(QStringLiteral("€äöüßÄÖÜ„“–")),
              QByteArray("\x80\xe4\xf6\xfc\xdf\xc4\xd6\xdc\x84\x93\x96"));
    EXPECT_EQ(Win1252::dekodieren(QByteArray("Gr\xfc\xdf\x65 \x80")), QStringLiteral("Grüße €"));
    bool ok = true;
    // One '?' per character, also for a character outside the basic plane.
    EXPECT_EQ(Win1252::kodieren(QStringLiteral("a😀bΩ"), &ok), QByteArray("a?b?"));
    EXPECT_FALSE(ok);
    EXPECT_EQ(Win1252::ersterNichtDarstellbarer(QStringLiteral("abΩc")), QChar(0x03A9));
    EXPECT_TRUE(Win1252::darstellbar(QStringLiteral("Straße 5, 12345 Köln\r\n")));
}

TEST(ShortString, KuerztAufKapazitaetUndMeldetEs) {
    ShortString<5> s{};
    EXPECT_TRUE(s.setzen(QStringLiteral("Müll")));
    EXPECT_EQ(s.laenge, 4);
    EXPECT_EQ(s.text(), QStringLiteral("Müll"));
    EXPECT_FALSE(s.setzen(QStringLiteral("Müllabfuhr")));
    EXPECT_EQ(s.laenge, 5);
    EXPECT_EQ(s.text(), QStringLiteral("Mülla"));
    EXPECT_EQ(sizeof(ShortString<30>), 31u);
    // A damaged length byte never reads beyond the capacity.
    s.laenge = 200;
    EXPECT_EQ(s.text().size(), 5);
}

TEST(Datum, TageszaehlungWieInDenDateien) {
    struct Fall {
        double tage;
        QDateTime erwartet;
    };
    const Fall faelle[] = {
        {1.0, QDateTime(QDate(1899, 12, 31), QTime(0, 0))},
        {-1.25, QDateTime(QDate(1899, 12, 29), QTime(6, 0))},
        {45000.5, QDateTime(QDate(2023, 3, 15), QTime(12, 0))},
        {46371.75, QDateTime(QDate(2026, 12, 15), QTime(18, 0))},
        {2.0 - 0.1 / 86400000.0,
         QDateTime(QDate(1900, 1, 1), QTime(0, 0))}, // rounds up to midnight
    };
    for (const Fall& f : faelle) {
        EXPECT_EQ(Datum::zuZeitpunkt(f.tage), f.erwartet) << f.tage;
        if (f.tage == std::trunc(f.tage * 4) / 4) {
            EXPECT_DOUBLE_EQ(Datum::ausZeitpunkt(f.erwartet), f.tage);
        }
    }
    EXPECT_FALSE(Datum::zuZeitpunkt(0.0).isValid());
    EXPECT_FALSE(Datum::zuZeitpunkt(1e300).isValid());
    const QDateTime t(QDate(2026, 2, 28), QTime(23, 59, 59, 999));
    EXPECT_EQ(Datum::zuZeitpunkt(Datum::ausZeitpunkt(t)), t);
    EXPECT_EQ(Datum::zuDatum(Datum::ausDatum(QDate(2024, 2, 29))), QDate(2024, 2, 29));
}

// A folder copied from a Windows share spells names as it likes; the lookup takes the exact
// name first, then another spelling, and gives the asked spelling for a file to be created.
TEST(Dateisystem, FindetNamenOhneRuecksichtAufGrossUndKleinschreibung) {
    struct Fall {
        QStringList vorhanden;
        const char* gesucht;
        const char* gefunden;
    };
    const Fall faelle[] = {
        {{"notizen_004.dat"}, "notizen_004.dat", "notizen_004.dat"},
        {{"Notizen_004.DAT", "post_004.dat"}, "notizen_004.dat", "Notizen_004.DAT"},
        {{"Notizen_004.dat", "NOTIZEN_004.dat"}, "notizen_004.dat", "NOTIZEN_004.dat"},
        {{"NOTIZEN_004.DAT", "notizen_004.dat"}, "notizen_004.dat", "notizen_004.dat"},
        {{"notizen_004.txm"}, "notizen_004.dat", "notizen_004.dat"},
        {{}, "Counter_001.dat", "Counter_001.dat"},
        {{"Daten/"}, "daten", "Daten"},
    };
    for (const Fall& f : faelle) {
        TTestMandant m;
        for (const QString& n : f.vorhanden) {
            if (n.endsWith('/'))
                ASSERT_TRUE(QDir(m.daten).mkdir(n.chopped(1)));
            else
                m.schreiben(n, "x");
        }
        EXPECT_EQ(Dateisystem::finden(m.daten, QString::fromLatin1(f.gesucht)),
                  m.daten + QString::fromLatin1(f.gefunden))
            << f.gesucht;
        // The folder without its final slash names the same files.
        EXPECT_EQ(Dateisystem::finden(m.daten.chopped(1), QString::fromLatin1(f.gesucht)),
                  m.daten + QString::fromLatin1(f.gefunden));
    }

    // A spelling found once is not kept when the file has been renamed since.
    TTestMandant m;
    m.schreiben("COUNTER_001.DAT", "x");
    EXPECT_EQ(Dateisystem::finden(m.daten, "Counter_001.dat"), m.pfad("COUNTER_001.DAT"));
    ASSERT_TRUE(QFile::rename(m.pfad("COUNTER_001.DAT"), m.pfad("counter_001.DAT")));
    EXPECT_EQ(Dateisystem::finden(m.daten, "Counter_001.dat"), m.pfad("counter_001.DAT"));
    ASSERT_TRUE(QFile::remove(m.pfad("counter_001.DAT")));
    EXPECT_EQ(Dateisystem::finden(m.daten, "Counter_001.dat"), m.pfad("Counter_001.dat"));
}

TEST(Dateisystem, AnlegenOhneOrdnerIstEinFehlerUndKeineSchleife) {
    // A folder that is not there (a share gone away, a mistyped result path) answers at
    // once; only a file that vanishes between the two opens of Anlegen is tried again.
    TTestMandant m;
    const TDatei d = TDatei::versuchen(m.pfad("fehlt/notizen_004.dat"), TDatei::Modus::Anlegen);
    EXPECT_FALSE(d.offen());
    EXPECT_EQ(d.fehler(), ENOENT);
    EXPECT_THROW(Dateisystem::atomarSchreiben(m.pfad("fehlt/liste.brl"), "x"), StoreFehler);
}
