// Change counters: who reloads when.

#include "store/Zaehler.h"
#include "hilfe/TestHilfe.h"
#include "notes/Notizen.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

TNotizAnsicht alle() {
    return {1, true, false};
}

// Counts loads by their status messages: a skipped Laden sends none, so geladen stays put.
struct TKlangZaehler : IStatusEmpfaenger {
    QStringList klaenge;
    int geladen = 0;
    int beendet = 0;
    void status(const QString& k) override {
        klaenge << k;
        ++geladen;
    }
    void statusWeg() override { ++beendet; }
};

} // namespace

// The constructor alone creates the file, without any Laden or Speichern. Its 408 bytes are 51
// slots of 8 bytes, numbered 0 to 50.
TEST(Zaehler, FrischesVerzeichnisBekommt408NullBytes) {
    TTestMandant m;
    EXPECT_FALSE(m.gibt(Zaehler::dateiname()));
    TNotizen n(m.umgebung, alle);
    EXPECT_EQ(m.lesen(Zaehler::dateiname()), QByteArray(408, '\0'));
}

// Two registers share one store, each with its own receiver, so their reloads can be told apart.
TEST(Zaehler, SpeichernLaesstAlleNeuLadenUndStilleKopienUeberspringen) {
    TTestMandant m;
    TKlangZaehler ka, kb;
    TNotizen a(m.umgebung, alle, &ka);
    TNotizen b(m.umgebung, alle, &kb);
    a.Laden();
    b.Laden();
    b.Laden(); // nothing changed: skipped
    EXPECT_EQ(ka.geladen, 1);
    EXPECT_EQ(kb.geladen, 1);

    a.Neu();
    ASSERT_TRUE(a.Speichern(a.LetzterIndex()));
    // The writer itself reloads as well as everybody else, once.
    a.Laden();
    b.Laden();
    // Skipped again, because the load just before took in the change; the count therefore ends at
    // 2, not 3.
    b.Laden();
    EXPECT_EQ(ka.geladen, 2);
    EXPECT_EQ(kb.geladen, 2);
    EXPECT_EQ(b.Anzahl(), 1);
    EXPECT_EQ(kb.klaenge, QStringList({"s_StNotizen", "s_StNotizen"}));
    // Each of the two loads must also take its status away again.
    EXPECT_EQ(kb.beendet, 2);
}

TEST(Zaehler, RegisterOhnePlatzLiestImmerNeu) {
    TTestMandant m;
    TRegisterArt art = TNotizen::Beschreibung();
    struct OhnePlatz : TRegister<TNotiz> {
        OhnePlatz(std::shared_ptr<const TStoreUmgebung> u, TRegisterArt a)
            : TRegister<TNotiz>(u, a, nullptr) {
            Einrichten();
        }
    };
    art.zaehlerplatz = -1;
    OhnePlatz s(m.umgebung, art);
    s.Laden();
    // Asked twice, because the first answer must not mark the register as current; even right
    // after Laden it stays out of date.
    EXPECT_FALSE(s.IstAktuell());
    EXPECT_FALSE(s.IstAktuell());
    s.Neu();
    ASSERT_TRUE(s.Speichern(0));
    EXPECT_EQ(m.lesen(Zaehler::dateiname()), QByteArray(408, '\0')); // never written
}

TEST(Zaehler, Plaetze10Bis50BleibenUnberuehrt) {
    TTestMandant m;
    QByteArray muster(408, '\0');
    // Slots 0 to 9 fill bytes 0 to 79, so the pattern starts at 80. Neighbouring bytes differ by
    // 7, which makes a shifted or overwritten slot show up.
    for (int i = 80; i < 408; ++i)
        muster[i] = static_cast<char>(i * 7 + 3);
    m.schreiben(Zaehler::dateiname(), muster);
    TNotizen n(m.umgebung, alle);
    for (int i = 0; i < 5; ++i) {
        n.Neu();
        ASSERT_TRUE(n.Speichern(n.LetzterIndex()));
        n.Laden();
        ASSERT_TRUE(n.Sperren(0));
    }
    // Raises each of the first ten slots directly, up to slot 9 in bytes 72 to 79, right beside
    // the pattern.
    for (int platz = 0; platz < 10; ++platz)
        Zaehler::erhoehen(*m.umgebung, platz);
    const QByteArray danach = m.lesen(Zaehler::dateiname());
    EXPECT_EQ(danach.mid(80), muster.mid(80));
    EXPECT_NE(danach.mid(24, 8), muster.mid(24, 8)); // slot 3 of the notes moved
}

TEST(Zaehler, KaputteZaehlerdatei) {
    // The expected text is only a beginning, checked with startsWith. The length must match
    // exactly: 416 is one whole slot too many and is refused just like 100.
    struct Fall {
        const char* name;
        QByteArray inhalt;
        bool ordner;
        FehlerArt art;
        const char* text;
    };
    const Fall faelle[] = {
        {"zu kurz", QByteArray(100, '\0'), false, FehlerArt::Beschaedigt, "DZ-Datei"},
        {"zu lang", QByteArray(416, '\0'), false, FehlerArt::Beschaedigt, "DZ-Datei"},
        {"ein Ordner",
         {},
         true,
         FehlerArt::Beschaedigt,
         "DZ-Datei nicht gefunden oder gesperrt!\r\n\""},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // A fresh store for each case keeps one broken counter file from reaching the next.
        TTestMandant m;
        if (f.ordner)
            QDir(m.daten).mkdir(Zaehler::dateiname());
        else
            m.schreiben(Zaehler::dateiname(), f.inhalt);
        try {
            // The error must come from the constructor; if none is thrown, the next line fails the
            // test.
            TNotizen n(m.umgebung, alle);
            ADD_FAILURE() << "kein Fehler";
        } catch (const StoreFehler& e) {
            EXPECT_EQ(e.art(), f.art);
            EXPECT_TRUE(e.text().startsWith(QString::fromUtf8(f.text))) << e.text().toStdString();
        }
    }
}

TEST(Zaehler, LeereZaehlerdateiGiltAlsGeradeAngelegt) {
    // What a crash right after creating the file leaves behind.
    TTestMandant m;
    // Zero bytes is the one wrong length accepted here: the constructor fills the file up to 408
    // zeros, while the 100 bytes in the test above raise an error.
    m.schreiben(Zaehler::dateiname(), {});
    TNotizen n(m.umgebung, alle);
    EXPECT_EQ(m.lesen(Zaehler::dateiname()), QByteArray(408, '\0'));
}
