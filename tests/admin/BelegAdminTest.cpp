// tavrion-admin beleg-neu: a document made as a workstation makes it, its number printed.

#include "AdminAufruf.h"
#include "customers/Adressen.h"
#include "documents/Artikel.h"
#include "documents/Vorgaenge.h"

#include <QFile>
#include <gtest/gtest.h>

TEST(BelegAdmin, LegtBelegeMitNummerAnUndWeistFalschesAb) {
    TTestMandant m;
    {
        TAdressen a(m.umgebung, [] { return true; });
        a.Neu().Suchbegriff.setzen(QStringLiteral("Kunde"));
        ASSERT_TRUE(a.Speichern(a.LetzterIndex()));
        TArtikels artikel(m.umgebung, [] { return true; });
        TArtikel& e = artikel.Neu();
        e.Suchbegriff.setzen(QStringLiteral("Zeile"));
        e.VK = 10000;
        e.UstSatz = 19;
        ASSERT_TRUE(artikel.Speichern(0));
    }
    const int jahr = QDate::currentDate().year();
    Ergebnis e =
        admin({"beleg-neu", m.daten, "--art", "re", "--adresse", "1", "--position", "1:2"});
    ASSERT_EQ(e.code, 0) << e.fehler.toStdString();
    EXPECT_EQ(e.aus, QStringLiteral("RE-%1-001\n").arg(jahr));
    e = admin({"beleg-neu", m.daten, "--art", "RE", "--adresse", "1"});
    EXPECT_EQ(e.aus, QStringLiteral("RE-%1-002\n").arg(jahr));
    {
        TwwVorgaenge v(m.umgebung, {});
        v.Laden(0, 0, true);
        ASSERT_EQ(v.Anzahl(), 2);
        EXPECT_EQ(v.Eintrag(0).Brutto, 23800);
        EXPECT_EQ(v.Eintrag(1).Brutto, 0);
    }

    const struct {
        QStringList args;
        int code;
        const char* meldung;
    } falsch[] = {
        {{"--art", "XY", "--adresse", "1"}, 2, "Die Vorgangsart \"XY\" kenne ich nicht"},
        {{"--art", "RE"}, 2, "Aufruf:"},
        {{"--art", "RE", "--adresse", "7"}, 1, "Eine Adresse mit der Nummer 7 gibt es nicht."},
        {{"--art", "RE", "--adresse", "1", "--position", "5:1"}, 1, "Den Artikel 5 gibt es nicht."},
        {{"--art", "RE", "--adresse", "1", "--position", "1x"}, 2, "--position erwartet"},
    };
    for (const auto& f : falsch) {
        const Ergebnis r = admin(QStringList{"beleg-neu", m.daten} + f.args);
        EXPECT_EQ(r.code, f.code) << f.args.join(' ').toStdString();
        EXPECT_TRUE(r.fehler.contains(QString::fromUtf8(f.meldung))) << r.fehler.toStdString();
    }
    TwwVorgaenge v(m.umgebung, {});
    EXPECT_EQ(v.LetzteNummer(jahr, TVorgangsart::Rechnung, -1, false), 2);
}

// pdf and erechnung: the files of the print window, for scripts; an unknown number and
// missing seller data refused, an existing file never overwritten.
TEST(BelegAdmin, PdfUndERechnung) {
    TTestMandant m;
    {
        TAdressen a(m.umgebung, [] { return true; });
        TAdresse& k = a.Neu();
        k.Suchbegriff.setzen(QStringLiteral("Kunde"));
        k.Nachname.setzen(QStringLiteral("Müller & Söhne"));
        k.Strasse.setzen(QStringLiteral("Hauptstraße 1"));
        k.Plz.setzen(QStringLiteral("21335"));
        k.Ort.setzen(QStringLiteral("Lüneburg"));
        ASSERT_TRUE(a.Speichern(a.LetzterIndex()));
        TArtikels artikel(m.umgebung, [] { return true; });
        TArtikel& e = artikel.Neu();
        e.Suchbegriff.setzen(QStringLiteral("Zeile"));
        e.VK = 10000;
        e.UstSatz = 19;
        artikel.TextSetzen(0, QStringLiteral("Braillezeile$&$Braillezeile mit 40 Modulen"));
        ASSERT_TRUE(artikel.Speichern(0));
    }
    Ergebnis e =
        admin({"beleg-neu", m.daten, "--art", "RE", "--adresse", "1", "--position", "1:2"});
    ASSERT_EQ(e.code, 0) << e.fehler.toStdString();
    const QString nummer = e.aus.trimmed();
    const QString stf = m.wurzel.filePath(QStringLiteral("fehlt.stf"));

    // The PDF from the program itself, which makes the GUI application it needs.
    const auto programm = [](const QStringList& args) {
        Ergebnis r{};
        r.code = AdminStarten(args, &r.aus, &r.fehler);
        return r;
    };
    const QString pdf = m.wurzel.filePath(QStringLiteral("rechnung.pdf"));
    e = programm({"pdf", m.daten, nummer, "-o", pdf, "--stf", stf});
    ASSERT_EQ(e.code, 0) << e.fehler.toStdString();
    EXPECT_EQ(e.aus.trimmed(), pdf);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5) == "%PDF-");
    // A second run keeps the first file.
    e = programm({"pdf", m.daten, nummer, "-o", pdf, "--stf", stf});
    ASSERT_EQ(e.code, 0);
    EXPECT_NE(e.aus.trimmed(), pdf);
    EXPECT_TRUE(QFile::exists(e.aus.trimmed()));

    // Without the seller's data the e-invoice names what is missing and writes nothing.
    const QString xml = m.wurzel.filePath(QStringLiteral("rechnung.xml"));
    e = admin({"erechnung", m.daten, nummer, "-o", xml, "--stf", stf});
    EXPECT_EQ(e.code, 1);
    EXPECT_FALSE(e.fehler.isEmpty());
    EXPECT_FALSE(QFile::exists(xml));

    e = programm({"pdf", m.daten, "RE-1999-001", "-o", pdf, "--stf", stf});
    EXPECT_EQ(e.code, 1);
    EXPECT_TRUE(e.fehler.contains(QStringLiteral("RE-1999-001"))) << e.fehler.toStdString();
    EXPECT_EQ(admin({"pdf", m.daten, nummer}).code, 2);
}
