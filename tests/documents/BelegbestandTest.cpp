// The documents file against what other files know of it: the number file may be lost
// or older than the documents, the documents file may be lost beside the line items.
// Neither may lead to a number given twice or to items that join the wrong document.

#include "documents/Positionen.h"
#include "documents/Vorgaenge.h"
#include "hilfe/TestHilfe.h"

#include <QFile>
#include <cstring>
#include <gtest/gtest.h>

namespace {

const QDate Tag(2026, 6, 1);

// A saved invoice of `Tag` with `positionen` items; answers its record number.
std::int32_t Rechnung(const TTestMandant& m, int positionen) {
    TwwVorgaenge v(m.umgebung, {});
    TwwVorgang& e = v.Neu();
    e.Art = TVorgangsart::Rechnung;
    const std::int32_t nummer = e.Nummer;
    const int index = v.LetzterIndex();
    TwwPositionen p(m.umgebung);
    for (int k = 0; k < positionen; ++k) {
        p.NeuMitTexten(
            [&](TwwPosition& x) {
                x.Vorgang = nummer;
                x.Menge = 1;
                x.Preis = 100 * (k + 1);
            },
            {QStringLiteral("Zeile")}, true);
    }
    EXPECT_TRUE(v.ErstmalsSpeichern(index, Tag));
    return nummer;
}

QString NeueNummer(const TTestMandant& m, std::uint8_t art) {
    TwwVorgaenge v(m.umgebung, {});
    TwwVorgang& e = v.Neu();
    e.Art = art;
    const TStatus st = v.ErstmalsSpeichern(v.LetzterIndex(), Tag);
    EXPECT_TRUE(st) << st.text().toStdString();
    return v.Eintrag(v.LetzterIndex()).Vorgangsnummer.text();
}

QByteArray Zaehlersatz(std::uint16_t jahr, std::uint8_t art, std::int32_t wert) {
    const LetzteNummerSatz s{jahr, art, 0, wert};
    return {reinterpret_cast<const char*>(&s), sizeof s};
}

} // namespace

// The number file lost, emptied, or back from a copy older than the documents: the next
// invoice still follows the highest invoice number the documents hold, and the counter
// catches up with it.
TEST(Nummernvergabe, NieAnOderUnterEinerNummerDerVorgangsdatei) {
    const struct {
        const char* fall;
        bool loeschen;
        QByteArray inhalt;
    } faelle[] = {
        {"gelöscht", true, {}},
        {"geleert", false, {}},
        {"älterer Stand", false, Zaehlersatz(2026, TVorgangsart::Rechnung, 1)},
        {"nur andere Zähler", false,
         Zaehlersatz(2025, TVorgangsart::Rechnung, 40) +
             Zaehlersatz(2026, TVorgangsart::Angebot, 5)},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        TTestMandant m;
        for (int k = 0; k < 3; ++k)
            Rechnung(m, 1);
        if (f.loeschen)
            ASSERT_TRUE(QFile::remove(m.pfad(QStringLiteral("letzteNummer_002.dat"))));
        else
            m.schreiben(QStringLiteral("letzteNummer_002.dat"), f.inhalt);

        EXPECT_EQ(NeueNummer(m, TVorgangsart::Rechnung), QStringLiteral("RE-2026-004"));
        TwwVorgaenge v(m.umgebung, {});
        EXPECT_EQ(v.LetzteNummer(2026, TVorgangsart::Rechnung, -1, false), 4);
        // Other kinds go by their own numbers.
        EXPECT_EQ(NeueNummer(m, TVorgangsart::Lieferschein), QStringLiteral("LI-2026-001"));
    }
}

// A number set by hand beyond the counter is passed over too; numbers of another year
// or in another form do not count.
TEST(Nummernvergabe, HandvergebeneNummernZaehlenMit) {
    TTestMandant m;
    {
        TwwVorgaenge v(m.umgebung, {});
        for (const char* nummer : {"RE-2026-017", "RE-2027-900", "RE-2026-17a", "Rechnung 99"}) {
            TwwVorgang& e = v.Neu();
            e.Art = TVorgangsart::Rechnung;
            e.Vorgangsnummer.setzen(QString::fromUtf8(nummer));
            ASSERT_TRUE(v.Speichern(v.LetzterIndex()));
        }
    }
    EXPECT_EQ(NeueNummer(m, TVorgangsart::Rechnung), QStringLiteral("RE-2026-018"));
    EXPECT_EQ(TwwVorgaenge::HoechsterZaehler({}, 2026, TVorgangsart::Rechnung), 0);
}

// The documents file missing, emptied or restored from an older copy while the line
// items stayed: a new document would take the number of a lost one and show its items.
// No document is made then, and the message says why and what to do.
TEST(Belegbestand, KeinNeuerVorgangSolangePositionenIhrenVermissen) {
    const struct {
        const char* fall;
        int behalten; // records of the documents file kept; -1: the file is gone
        const char* meldung;
    } faelle[] = {
        {"fehlt", -1, "fehlt oder ist leer, aber"},
        {"leer", 0, "fehlt oder ist leer, aber"},
        {"älterer Stand", 1, "endet mit Vorgang Nr. 1, aber"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        TTestMandant m;
        Rechnung(m, 2);
        Rechnung(m, 3);
        const QString dat = QStringLiteral("wwVorgaenge_007.dat");
        if (f.behalten < 0)
            ASSERT_TRUE(QFile::remove(m.pfad(dat)));
        else
            m.schreiben(dat, m.lesen(dat).left(f.behalten * qsizetype{sizeof(VorgangSatz)}));
        const qsizetype vorher = m.gibt(dat) ? m.lesen(dat).size() : 0;

        TwwVorgaenge v(m.umgebung, {});
        try {
            v.Neu();
            ADD_FAILURE() << "ein neuer Vorgang wurde angelegt";
        } catch (const StoreFehler& e) {
            EXPECT_EQ(e.art(), FehlerArt::Beschaedigt);
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(f.meldung))) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(QStringLiteral("aus der Sicherung zurückholen")))
                << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(f.behalten == 1 ? QStringLiteral("3 Positionen")
                                                          : QStringLiteral("5 Positionen")))
                << e.text().toStdString();
        }
        EXPECT_EQ(m.lesen(dat).size(), vorher);
        EXPECT_EQ(v.Anzahl(), 0);
    }
}
