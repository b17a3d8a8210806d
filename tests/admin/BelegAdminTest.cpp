// tavrion-admin beleg-neu: a document made as a workstation makes it, its number printed.

#include "AdminAufruf.h"
#include "customers/Adressen.h"
#include "documents/Artikel.h"
#include "documents/Vorgaenge.h"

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
