// The register table: what every register listed there gets from tavrion-admin, and
// the rules that keep two entries from stepping on each other's files.

#include "register/Registertabelle.h"
#include "AdminAufruf.h"
#include "documents/Positionen.h"
#include "documents/Vorgaenge.h"
#include "documents/Vorgangsprotokoll.h"
#include "shell/Anwender.h"
#include "worktime/Zeiten.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <gtest/gtest.h>

TEST(Registertabelle, KeineZweiEintraegeTeilenNamenDateienOderZaehlerplatz) {
    QSet<QString> namen, dateien;
    QSet<int> zaehler;
    for (const TRegistereintrag& r : Registertabelle()) {
        const TRegisterBeschreibung& b = r.beschreibung;
        SCOPED_TRACE(b.art.dateiBasisname.toStdString());
        EXPECT_FALSE(namen.contains(b.name));
        EXPECT_FALSE(dateien.contains(b.art.dateiBasisname.toLower()));
        namen << b.name;
        dateien << b.art.dateiBasisname.toLower();
        if (b.art.zaehlerplatz >= 0) {
            EXPECT_FALSE(zaehler.contains(b.art.zaehlerplatz));
            zaehler << b.art.zaehlerplatz;
        }
        EXPECT_GT(b.satzgroesse, 0);
        EXPECT_TRUE(b.pruefen);
        EXPECT_FALSE(b.art.fehlertext.isEmpty());
        // Every register that can be printed describes its fields.
        EXPECT_EQ(b.felder.empty(), b.altformat);
        // Only a register whose store the program makes may be loaded at the start.
        EXPECT_TRUE(!r.laden || r.erstellen);
    }
}

// Made as the program makes them, every register of the table is checked and printed
// by name; before that, the check reports each one as missing and printing refuses.
TEST(Registertabelle, JedesRegisterWirdGeprueftUndAusgegeben) {
    TTestMandant m;
    for (const TRegistereintrag& r : Registertabelle()) {
        if (r.beschreibung.altformat)
            continue;
        const Ergebnis e = admin({"ausgeben", m.daten, r.beschreibung.name});
        EXPECT_EQ(e.code, 1) << r.beschreibung.name.toStdString();
        EXPECT_TRUE(e.fehler.startsWith(
            QStringLiteral("Im Datenverzeichnis gibt es keine %1 (").arg(r.beschreibung.mehrzahl)))
            << e.fehler.toStdString();
    }

    {
        TProgrammStores stores;
        stores.anwender = std::make_unique<TAnwender>(m.umgebung);
        stores.anwender->Laden();
        TAnwenderI* ich = stores.anwender->Neu();
        ASSERT_NE(ich, nullptr);
        ich->Kuerzel.setzen(QStringLiteral("AB"));
        ASSERT_TRUE(stores.anwender->AlleSpeichern());
        stores.anwender->AnmeldenAls(1);
        for (const TRegistereintrag& r : Registertabelle()) {
            if (r.erstellen)
                r.erstellen(stores, m.umgebung);
            if (r.laden)
                r.laden(stores);
        }
        // The working-time windows make their own stores when they open.
        TZeitEintraege zeiten(m.umgebung, {});
        TZeitGrunddaten jahresdaten(m.umgebung);
        // The line items belong to their windows, and the number file comes with the
        // first number.
        TwwPositionen positionen(m.umgebung);
        TVorgangsprotokoll protokoll(m.umgebung);
        stores.vorgaenge->LetzteNummer(2026, TVorgangsart::Rechnung, -1, false);
    }

    const Ergebnis p = admin({"pruefen", m.daten});
    EXPECT_EQ(p.code, 0) << p.aus.toStdString();
    for (const TRegistereintrag& r : Registertabelle()) {
        const TRegisterBeschreibung& b = r.beschreibung;
        if (b.altformat) {
            EXPECT_FALSE(p.aus.contains(b.art.dateiBasisname + QStringLiteral(":")));
            continue;
        }
        EXPECT_TRUE(p.aus.contains(b.art.dateiBasisname + QStringLiteral(": in Ordnung")))
            << p.aus.toStdString();
        const Ergebnis e = admin({"ausgeben", m.daten, b.name});
        EXPECT_EQ(e.code, 0) << b.name.toStdString() << e.fehler.toStdString();
        for (const QString& zeile : e.aus.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            QJsonParseError fehler{};
            const QJsonDocument d = QJsonDocument::fromJson(zeile.toUtf8(), &fehler);
            ASSERT_EQ(fehler.error, QJsonParseError::NoError) << zeile.toStdString();
            EXPECT_EQ(static_cast<std::size_t>(d.object().size()), b.felder.size());
        }
    }
}

// A register that is never reorganised is refused as a wrong call, before anything is
// touched; the help names what can be printed and what reorganised.
TEST(Registertabelle, ReorganisierenNurWasDieTabelleErlaubt) {
    TTestMandant m;
    const Ergebnis e = admin({"reorganisieren", m.daten, "anwender"});
    EXPECT_EQ(e.code, 2);
    EXPECT_TRUE(e.fehler.startsWith("Das Register anwender wird nicht reorganisiert."))
        << e.fehler.toStdString();
    EXPECT_TRUE(e.fehler.contains(
        "ausgeben DATENVERZEICHNIS "
        "anwender|adressen|notizen|termine|reparaturen|post|rechnungen|artikel|vorgaenge|"
        "positionen|vorgangsprotokoll|letztenummern|zeiten|jahresdaten|"
        "vorlagen\n"));
    EXPECT_TRUE(e.fehler.contains(
        "reorganisieren DATENVERZEICHNIS adressen|notizen|termine|reparaturen|post|rechnungen|"
        "artikel|vorgaenge|positionen|zeiten|jahresdaten\n"));
    EXPECT_FALSE(m.gibt("anwender_020.dat"));
}
