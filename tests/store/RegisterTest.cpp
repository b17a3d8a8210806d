// The store machine every register shares: files, loading, texts, locks, saving,
// reorganisation, sorting and migration. Notes serve as the plain register; the
// play register covers two texts per record, an order and references.

#include "Spielregister.h"
#include "hilfe/TestHilfe.h"
#include "notes/Notizen.h"
#include "store/Reorganisation.h"
#include "store/Zaehler.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace {

TNotizAnsicht alle() {
    return {1, true, false};
}

// Appends and saves a note with a text; returns its Nummer.
int notieren(TNotizen& n, const QString& text, int hv = 1) {
    TNotiz& e = n.Neu();
    e.HV = static_cast<std::uint8_t>(hv);
    const int i = n.LetzterIndex();
    n.TextSetzen(i, text);
    const TStatus st = n.Speichern(i);
    EXPECT_TRUE(st.ok()) << st.text().toStdString();
    return n.Eintrag(i).Nummer;
}

NotizSatz satzAus(const QByteArray& dat, int nummer) {
    NotizSatz s;
    std::memcpy(&s, dat.constData() + (nummer - 1) * 32, 32);
    return s;
}

QStringList texte(TNotizen& n) {
    QStringList l;
    for (int i = 0; i < n.Anzahl(); ++i)
        l << n.Text(i);
    return l;
}

} // namespace

TEST(Register, FrischesVerzeichnis) {
    TTestMandant m;
    TNotizen n(m.umgebung, alle);
    EXPECT_TRUE(m.gibt("notizen_004.dat"));
    EXPECT_TRUE(m.gibt("notizen_004.txm"));
    EXPECT_EQ(m.lesen("notizen_004.dat").size(), 0);
    n.Laden();
    EXPECT_EQ(n.Anzahl(), 0);
    // Read outside the list: a blank item with the register's defaults.
    const TNotizen& lesend = n;
    EXPECT_EQ(lesend.Eintrag(0).Nummer, 0);
    EXPECT_EQ(lesend.Eintrag(0).Textposition, -1);
    EXPECT_EQ(lesend.Eintrag(0).Kategorie, 1);
    EXPECT_EQ(lesend.Eintrag(-1).Nummer, 0);
    // To change: no stand-in whose changes would go nowhere.
    EXPECT_THROW(n.Eintrag(0).Wichtig = 1, StoreFehler);
    EXPECT_THROW(n.Eintrag(-1), StoreFehler);
}

TEST(Register, DatOhneTxmScheitertMitDemTextDesRegisters) {
    TTestMandant m;
    m.schreiben("notizen_004.dat", QByteArray(64, '\0'));
    try {
        TNotizen n(m.umgebung, alle);
        FAIL();
    } catch (const StoreFehler& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Notiz-Datei nicht gefunden oder gesperrt!"));
        EXPECT_EQ(e.art(), FehlerArt::NichtGefunden);
    }
}

TEST(Register, TxmOhneDatBleibtErhalten) {
    TTestMandant m;
    m.schreiben("notizen_004.txm", "alte Texte");
    TNotizen n(m.umgebung, alle);
    EXPECT_EQ(m.lesen("notizen_004.txm"), QByteArray("alte Texte"));
    notieren(n, QStringLiteral("neu"));
    n.Laden();
    EXPECT_EQ(texte(n), QStringList{"neu"});
}

TEST(Register, GeloeschteUndGesperrteWerdenNieGeladen) {
    TTestMandant m;
    TNotizen n(m.umgebung, alle);
    for (const char* t : {"eins", "zwei", "drei", "vier"})
        notieren(n, QString::fromLatin1(t));
    n.Neu(); // locked, never saved
    n.Laden();
    ASSERT_TRUE(n.Sperren(1)); // "zwei" stays locked
    ASSERT_TRUE(n.Sperren(2));
    n.Eintrag(2).Gesperrt = 0;
    n.Eintrag(2).Geloescht = 1;
    ASSERT_TRUE(n.Speichern(2)); // "drei" deleted
    n.Laden();
    EXPECT_EQ(texte(n), QStringList({"eins", "vier"}));
}

TEST(Register, LeererTextSchreibtNichts) {
    TTestMandant m;
    TNotizen n(m.umgebung, alle);
    notieren(n, QStringLiteral("x"));
    n.Neu();
    n.TextSetzen(n.LetzterIndex(), QString());
    EXPECT_EQ(n.Eintrag(n.LetzterIndex()).Textposition, -1);
    EXPECT_EQ(n.Eintrag(n.LetzterIndex()).Textlaenge, 0);
    EXPECT_EQ(m.lesen("notizen_004.txm"), QByteArray("x"));
}

TEST(Register, TexteWerdenAngehaengtUndBeimReorganisierenVerdichtet) {
    TTestMandant m;
    TNotizen n(m.umgebung, alle);
    notieren(n, QStringLiteral("weg"));
    notieren(n, QStringLiteral("erst"));
    notieren(n, QString()); // no text at all
    n.Laden();
    ASSERT_TRUE(n.Sperren(1));
    n.TextSetzen(1, QStringLiteral("Grüße\r\nzweite Fassung"));
    ASSERT_TRUE(n.Speichern(1));
    ASSERT_TRUE(n.Sperren(0));
    n.Eintrag(0).Geloescht = 1;
    ASSERT_TRUE(n.Speichern(0));
    n.Neu(); // cancelled new entry
    EXPECT_EQ(m.lesen("notizen_004.txm"), QByteArray("wegerstGr\xfc\xdf\x65\r\nzweite Fassung"));

    EXPECT_EQ(n.Reorganisieren(), 2);
    const QByteArray dat = m.lesen("notizen_004.dat");
    ASSERT_EQ(dat.size(), 2 * 32);
    EXPECT_EQ(m.lesen("notizen_004.txm"), QByteArray("Gr\xfc\xdf\x65\r\nzweite Fassung"));
    EXPECT_EQ(satzAus(dat, 1).Nummer, 1);
    EXPECT_EQ(satzAus(dat, 1).Textposition, 0);
    EXPECT_EQ(satzAus(dat, 1).Textlaenge, 21);
    EXPECT_EQ(satzAus(dat, 2).Nummer, 2);
    EXPECT_EQ(satzAus(dat, 2).Textposition, -1); // the empty text stays empty
    EXPECT_FALSE(m.gibt("tvx_Temp.dat"));
    EXPECT_FALSE(m.gibt("tvx_Temp.txm"));
    EXPECT_FALSE(m.gibt("tvx_Temp.bereit"));

    n.Laden();
    EXPECT_EQ(texte(n), QStringList({"Grüße\r\nzweite Fassung", ""}));
    // Numbers follow positions again, so appending goes on behind them.
    EXPECT_EQ(n.Neu().Nummer, 3);
}

TEST(Register, NeuNummeriertNachDerDateigroesse) {
    TTestMandant m;
    TNotizen n(m.umgebung, alle);
    EXPECT_EQ(n.Neu().Nummer, 1);
    for (int i = 0; i < 6; ++i)
        n.Neu();
    n.Laden();
    // Records 3 and 5 deleted: numbering still goes on behind the last one.
    QByteArray dat = m.lesen("notizen_004.dat");
    dat[2 * 32] = 1;
    dat[4 * 32] = 1;
    m.schreiben("notizen_004.dat", dat);
    EXPECT_EQ(n.Neu().Nummer, 8);
}

TEST(Register, AbgebrochenerNeuerEintrag) {
    TTestMandant m;
    TNotizen n(m.umgebung, alle);
    notieren(n, QStringLiteral("da"));
    n.Laden();
    const auto zaehlerVorher = Zaehler::lesen(*m.umgebung, 3);
    n.Neu();
    n.LetztenEntfernen();
    EXPECT_EQ(m.lesen("notizen_004.dat").size(), 2 * 32);
    EXPECT_EQ(n.Anzahl(), 1);
    EXPECT_GT(Zaehler::lesen(*m.umgebung, 3), zaehlerVorher);
    n.Laden();
    EXPECT_EQ(texte(n), QStringList{"da"});
}

TEST(Register, SperrenGibtEsNurEinmal) {
    TTestMandant m;
    TNotizen a(m.umgebung, alle);
    TNotizen b(m.umgebung, alle);
    notieren(a, QStringLiteral("eine"));
    a.Laden();
    b.Laden();
    EXPECT_TRUE(a.Sperren(0));
    EXPECT_FALSE(a.Sperren(0)); // twice in one copy
    EXPECT_TRUE(a.Eintrag(0).HaeltSperre());
    EXPECT_FALSE(b.Sperren(0));          // and not at all in another
    EXPECT_EQ(b.Eintrag(0).Gesperrt, 1); // b now sees the file's state
    ASSERT_TRUE(a.Speichern(0));
    b.Laden();
    EXPECT_TRUE(b.Sperren(0));
}

TEST(Register, SpeichernMachtNichtsRueckgaengig) {
    // Each case: copy a and copy b load the same note; b does something to it; then a
    // saves its own change. a must be refused and the file keep b's work.
    struct Fall {
        const char* name;
        std::function<void(TNotizen& b)> tun;
        bool aSperrtVorher;
    };
    const Fall faelle[] = {
        {"geändert",
         [](TNotizen& b) {
             ASSERT_TRUE(b.Sperren(0));
             b.Eintrag(0).Wichtig = 1;
             ASSERT_TRUE(b.Speichern(0));
         },
         false},
        {"gelöscht",
         [](TNotizen& b) {
             ASSERT_TRUE(b.Sperren(0));
             b.Eintrag(0).Geloescht = 1;
             ASSERT_TRUE(b.Speichern(0));
         },
         false},
        {"gesperrt", [](TNotizen& b) { ASSERT_TRUE(b.Sperren(0)); }, false},
        {"reorganisiert", [](TNotizen& b) { b.Reorganisieren(); }, false},
        {"ohne Sperre geändert",
         [](TNotizen& b) {
             b.Eintrag(0).HV = 9;
             ASSERT_TRUE(b.Speichern(0));
         },
         false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TTestMandant m;
        TNotizen a(m.umgebung, alle);
        TNotizen b(m.umgebung, alle);
        notieren(a, QStringLiteral("vorher"));
        notieren(a, QStringLiteral("zweite"));
        if (std::string(f.name) == "reorganisiert") {
            a.Laden();
            ASSERT_TRUE(a.Sperren(0));
            a.Eintrag(0).Geloescht = 1;
            ASSERT_TRUE(a.Speichern(0)); // so that "zweite" moves to number 1
        }
        a.Laden();
        b.Laden();
        f.tun(b);
        const QByteArray nachB = m.lesen("notizen_004.dat");
        a.Eintrag(0).Ersteller = 77;
        const TStatus st = a.Speichern(0);
        EXPECT_FALSE(st.ok());
        EXPECT_EQ(st.art(), FehlerArt::Konflikt);
        EXPECT_TRUE(st.text().contains(QStringLiteral("nicht gespeichert")))
            << st.text().toStdString();
        EXPECT_EQ(m.lesen("notizen_004.dat"), nachB);
    }
}

TEST(Register, GescheitertesSperrenErlaubtKeinSpeichern) {
    TTestMandant m;
    TNotizen a(m.umgebung, alle);
    TNotizen b(m.umgebung, alle);
    notieren(a, QStringLiteral("x"));
    a.Laden();
    b.Laden();
    ASSERT_TRUE(b.Sperren(0));
    ASSERT_FALSE(a.Sperren(0));
    // a's item equals the file now, but the lock is b's: saving would steal it.
    EXPECT_EQ(a.Speichern(0).art(), FehlerArt::Konflikt);
    EXPECT_EQ(satzAus(m.lesen("notizen_004.dat"), 1).Gesperrt, 1);
    ASSERT_TRUE(b.Speichern(0));
}

TEST(Register, NachAbgelehntemSpeichernWirdNeuGeladen) {
    TTestMandant m;
    TNotizen a(m.umgebung, alle);
    TNotizen b(m.umgebung, alle);
    notieren(a, QStringLiteral("x"));
    a.Laden();
    b.Laden();
    b.Eintrag(0).Wichtig = 1;
    ASSERT_TRUE(b.Speichern(0));
    a.Laden(); // a sees b's change
    b.Eintrag(0).Wichtig = 0;
    a.Eintrag(0).HV = 4;
    ASSERT_TRUE(a.Speichern(0));
    EXPECT_FALSE(b.Speichern(0)); // b still holds the old bytes
    // The refused copy reloads even if nobody writes again.
    b.Laden();
    EXPECT_EQ(b.Eintrag(0).HV, 4);
    EXPECT_EQ(b.Eintrag(0).Wichtig, 1);
    ASSERT_TRUE(b.Speichern(0));
}

TEST(Register, SpeichernOhneGueltigeNummer) {
    TTestMandant m;
    TNotizen n(m.umgebung, alle);
    n.Laden();
    EXPECT_EQ(n.Speichern(0).art(), FehlerArt::Ungueltig); // empty list
    EXPECT_EQ(n.Speichern(-1).art(), FehlerArt::Ungueltig);
    n.Neu().Nummer = 0;
    EXPECT_EQ(n.Speichern(0).art(), FehlerArt::Ungueltig);
    EXPECT_EQ(m.lesen("notizen_004.dat").size(), 32);
    EXPECT_EQ(satzAus(m.lesen("notizen_004.dat"), 1).Gesperrt, 1);
}

TEST(Register, LoeschenDesEinzigenEintrags) {
    TTestMandant m;
    TNotizen n(m.umgebung, alle);
    notieren(n, QStringLiteral("einzig"));
    n.Laden();
    ASSERT_TRUE(n.Sperren(0));
    n.Eintrag(0).Gesperrt = 0;
    n.Eintrag(0).Geloescht = 1;
    ASSERT_TRUE(n.Speichern(0));
    n.Laden();
    EXPECT_EQ(n.Anzahl(), 0);
    EXPECT_EQ(std::as_const(n).Eintrag(0).Nummer, 0);
    EXPECT_FALSE(n.Sperren(0));
}

TEST(Register, GeloeschteLassenSichNichtSperren) {
    TTestMandant m;
    TNotizen a(m.umgebung, alle);
    TNotizen b(m.umgebung, alle);
    notieren(a, QStringLiteral("x"));
    a.Laden();
    b.Laden();
    ASSERT_TRUE(a.Sperren(0));
    a.Eintrag(0).Geloescht = 1;
    ASSERT_TRUE(a.Speichern(0));
    EXPECT_FALSE(b.Sperren(0));
    EXPECT_EQ(b.Eintrag(0).Geloescht, 1);
}

TEST(Register, TextpufferFolgtDerTextdatei) {
    TTestMandant m;
    TNotizen a(m.umgebung, alle);
    TNotizen b(m.umgebung, alle);
    notieren(a, QStringLiteral("alpha"));
    b.Laden();
    EXPECT_EQ(b.Textpuffer(), QByteArray("alpha"));
    notieren(a, QStringLiteral("beta")); // grown: b reads only what came
    b.Laden();
    EXPECT_EQ(b.Textpuffer(), QByteArray("alphabeta"));
    EXPECT_EQ(texte(b), QStringList({"alpha", "beta"}));

    // Replaced by a different, longer file: read whole again.
    const QString neu = m.pfad("anders.txm");
    {
        QFile f(neu);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ALPHABETAGAMMA");
    }
    ASSERT_EQ(::rename(QFile::encodeName(neu).constData(),
                       QFile::encodeName(m.pfad("notizen_004.txm")).constData()),
              0);
    b.TexteLaden();
    EXPECT_EQ(b.Textpuffer(), QByteArray("ALPHABETAGAMMA"));

    // Rewritten in place (same file, other bytes at the end of what b knew).
    m.schreiben("notizen_004.txm", "ALPHABETAGAMMX+");
    b.TexteLaden();
    EXPECT_EQ(b.Textpuffer(), QByteArray("ALPHABETAGAMMX+"));
}

TEST(Register, TextverweisHinterDemEnde) {
    // A memo file cut short (a full disk, a torn copy): the text of record 1 was set
    // last and now reaches four bytes past the end.
    TTestMandant m;
    TNotizen n(m.umgebung, alle);
    notieren(n, QStringLiteral("eins"));
    notieren(n, QStringLiteral("danach"));
    n.Laden();
    ASSERT_TRUE(n.Sperren(0));
    n.TextSetzen(0, QStringLiteral("Hallo Welt"));
    ASSERT_TRUE(n.Speichern(0));
    m.schreiben("notizen_004.txm", m.lesen("notizen_004.txm").left(16));

    TNotizen frisch(m.umgebung, alle);
    frisch.Laden();
    ASSERT_EQ(frisch.Anzahl(), 2);
    EXPECT_EQ(frisch.Text(0), QString());
    ASSERT_EQ(m.meldungen.texte.size(), 1);
    EXPECT_TRUE(m.meldungen.texte[0].contains("die Texte von 1 Einträgen"))
        << m.meldungen.texte[0].toStdString();
    EXPECT_TRUE(m.meldungen.texte[0].contains(m.pfad("notizen_004.txm")));
    EXPECT_EQ(frisch.Text(1), QStringLiteral("danach"));
    frisch.Eintrag(0).Wichtig = 1; // the record itself stays usable
    EXPECT_TRUE(frisch.Speichern(0));

    // Reorganisation keeps what is there, and the texts behind it keep their own bytes.
    const auto bericht = frisch.ReorganisierenMitBericht();
    EXPECT_EQ(bericht.texteGekuerzt, 1);
    frisch.Laden();
    EXPECT_EQ(texte(frisch), QStringList({"Hallo ", "danach"}));
    EXPECT_EQ(m.lesen("notizen_004.txm"), QByteArray("Hallo danach"));
}

TEST(Register, KaputteDateienGebenKlareFehler) {
    TTestMandant m;
    TNotizen n(m.umgebung, alle);
    notieren(n, QStringLiteral("a"));
    notieren(n, QStringLiteral("b"));
    m.schreiben("notizen_004.dat", m.lesen("notizen_004.dat") + QByteArray(5, '\x01'));
    for (const auto& [name, tun] :
         std::initializer_list<std::pair<const char*, std::function<void()>>>{
             {"Laden", [&] { n.Laden(); }}, {"Neu", [&] { n.Neu(); }}}) {
        SCOPED_TRACE(name);
        try {
            tun();
            ADD_FAILURE() << "kein Fehler";
        } catch (const StoreFehler& e) {
            EXPECT_EQ(e.art(), FehlerArt::Beschaedigt);
            EXPECT_TRUE(e.text().contains(QStringLiteral("beschädigt"))) << e.text().toStdString();
        }
    }
    EXPECT_EQ(m.lesen("notizen_004.dat").size(), 2 * 32 + 5); // nothing appended
    // Reorganising is the repair: the partial record goes (and the damaged file is kept
    // in the backup folder).
    EXPECT_EQ(n.ReorganisierenMitBericht().restBytes, 5);
    EXPECT_EQ(m.lesen("notizen_004.dat").size(), 2 * 32);
}

TEST(Register, LeereDatMitTexten) {
    TTestMandant m;
    m.schreiben("notizen_004.dat", {});
    m.schreiben("notizen_004.txm", "Reste");
    TNotizen n(m.umgebung, alle);
    n.Laden();
    EXPECT_EQ(n.Anzahl(), 0);
    EXPECT_EQ(notieren(n, QStringLiteral("neu")), 1);
    n.Laden();
    EXPECT_EQ(texte(n), QStringList{"neu"});
}

TEST(Register, UnterbrocheneErsetzungWirdBeimOeffnenVollendet) {
    // Crash after the marker and the first rename: the new .dat is in place, the new
    // memo file still waits under its temporary name.
    TTestMandant m;
    {
        TNotizen n(m.umgebung, alle);
        notieren(n, QStringLiteral("alt-weg"));
        notieren(n, QStringLiteral("bleibt"));
    }
    NotizSatz s{};
    s.Nummer = 1;
    s.Textposition = 0;
    s.Textlaenge = 6;
    s.HV = 1;
    s.Kategorie = 1;
    m.schreiben("notizen_004.dat", QByteArray(reinterpret_cast<const char*>(&s), 32));
    m.schreiben("tvx_Temp.txm", "bleibt");
    m.schreiben("tvx_Temp.bereit", "notizen_004\ntxm\n");
    TNotizen n(m.umgebung, alle);
    n.Laden();
    EXPECT_EQ(texte(n), QStringList{"bleibt"});
    EXPECT_FALSE(m.gibt("tvx_Temp.bereit"));
    EXPECT_FALSE(m.gibt("tvx_Temp.txm"));

    // Without a marker, leftovers of an unfinished write are not taken for anything.
    m.schreiben("tvx_Temp.dat", QByteArray(96, '\x07'));
    TNotizen n2(m.umgebung, alle);
    n2.Laden();
    EXPECT_EQ(texte(n2), QStringList{"bleibt"});
}

TEST(Register, ZweiTexteReihenfolgeUndVerweise) {
    TTestMandant m;
    TSpiele s(m.umgebung);
    const int schluessel[] = {30, 10, 50, 20, 40};
    for (int k : schluessel) {
        TSpiel& e = s.Neu();
        e.Schluessel = k;
        e.Verweis = k == 50 ? 5 : 0; // the 50 refers to the 40, record 5
        s.TextSetzen(s.LetzterIndex(), QStringLiteral("A%1").arg(k), 0);
        s.TextSetzen(s.LetzterIndex(), QStringLiteral("B%1").arg(k), 1);
        ASSERT_TRUE(s.Speichern(s.LetzterIndex()));
    }
    s.Laden();
    ASSERT_EQ(s.Anzahl(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(s.Eintrag(i).Schluessel, (i + 1) * 10);
        EXPECT_EQ(s.Text(i, 0), QStringLiteral("A%1").arg((i + 1) * 10));
        EXPECT_EQ(s.Text(i, 1), QStringLiteral("B%1").arg((i + 1) * 10));
    }
    // Drop records 1 and 2 (keys 30 and 10): the 40 becomes record 3.
    for (int k : {30, 10}) {
        int i = 0;
        while (s.Eintrag(i).Schluessel != k)
            ++i;
        ASSERT_TRUE(s.Sperren(i));
        s.Eintrag(i).Geloescht = 1;
        ASSERT_TRUE(s.Speichern(i));
    }
    EXPECT_EQ(s.Reorganisieren(), 2);
    s.Laden();
    ASSERT_EQ(s.Anzahl(), 3);
    EXPECT_EQ(s.Eintrag(2).Schluessel, 50);
    EXPECT_EQ(s.Eintrag(2).Verweis, 3);
    EXPECT_EQ(s.Text(2, 1), QStringLiteral("B50"));
    EXPECT_EQ(m.lesen("spiel_002.txm"), QByteArray("A50B50A20B20A40B40"));
}

TEST(Register, UnsortiertBleibtDieDateireihenfolge) {
    TTestMandant m;
    TSpiele s(m.umgebung, false);
    for (int k : {3, 1, 2}) {
        s.Neu().Schluessel = k;
        ASSERT_TRUE(s.Speichern(s.LetzterIndex()));
    }
    s.Laden();
    EXPECT_EQ(s.Eintrag(0).Schluessel, 3);
    EXPECT_EQ(s.Eintrag(1).Schluessel, 1);
    EXPECT_EQ(s.Eintrag(2).Schluessel, 2);
}

TEST(Register, SortierenMitGleichenUndNegativenSchluesselnUndTeilbereich) {
    TTestMandant m;
    const std::vector<int> datei = {5, -3, 9, 9, 0, 12, -7, 5, 1};
    TSpiele u(m.umgebung, false);
    for (int k : datei) {
        u.Neu().Schluessel = k;
        ASSERT_TRUE(u.Speichern(u.LetzterIndex()));
    }
    const auto schluessel = [](TSpiele& s) {
        std::vector<int> v;
        for (int i = 0; i < s.Anzahl(); ++i)
            v.push_back(s.Eintrag(i).Schluessel);
        return v;
    };
    TSpiele s(m.umgebung);
    s.Laden();
    EXPECT_EQ(schluessel(s), (std::vector<int>{-7, -3, 0, 1, 5, 5, 9, 9, 12}));

    // Only the items from..to move; the others keep their places.
    u.Laden();
    ASSERT_EQ(schluessel(u), datei);
    u.Sortieren(2, 6);
    EXPECT_EQ(schluessel(u), (std::vector<int>{5, -3, -7, 0, 9, 9, 12, 5, 1}));
}

// The sort moves places, not items, and then each item once; the order must be the
// one the quicksort over the items themselves gave, ties included, since lists with
// many equal dates show it.
TEST(Register, SortierenGibtDieReihenfolgeDesQuicksortsUeberDieEintraege) {
    TTestMandant m;
    TSpiele u(m.umgebung, false);
    std::mt19937 zufall(17);
    for (int i = 0; i < 300; ++i) {
        u.Neu().Schluessel = static_cast<int>(zufall() % 7);
        ASSERT_TRUE(u.Speichern(u.LetzterIndex()));
    }
    u.Laden();
    std::vector<std::pair<int, int>> bezug; // key, number, in file order
    for (int i = 0; i < u.Anzahl(); ++i)
        bezug.emplace_back(u.Eintrag(i).Schluessel, u.Eintrag(i).Nummer);
    // The quicksort as it ran over the items before.
    const std::function<void(int, int)> quicksort = [&](int von, int bis) {
        for (;;) {
            int i = von;
            int j = bis;
            int p = (von + bis) / 2;
            do {
                while (bezug[i].first < bezug[p].first)
                    ++i;
                while (bezug[j].first > bezug[p].first)
                    --j;
                if (i <= j) {
                    std::swap(bezug[i], bezug[j]);
                    if (p == i)
                        p = j;
                    else if (p == j)
                        p = i;
                    ++i;
                    --j;
                }
            } while (i <= j);
            if (von < j)
                quicksort(von, j);
            if (i >= bis)
                break;
            von = i;
        }
    };
    quicksort(0, static_cast<int>(bezug.size()) - 1);
    u.Sortieren(0, u.LetzterIndex());
    ASSERT_EQ(u.Anzahl(), static_cast<int>(bezug.size()));
    for (int i = 0; i < u.Anzahl(); ++i) {
        ASSERT_EQ(u.Eintrag(i).Nummer, bezug[static_cast<std::size_t>(i)].second) << i;
        // Each item moved whole: what it last read from the file goes along.
        EXPECT_EQ(u.Eintrag(i).Geladen().Nummer, u.Eintrag(i).Nummer) << i;
    }
}

TEST(Register, MigrationLaeuftEinmal) {
    TTestMandant m;
    QByteArray alt;
    for (int i = 1; i <= 3; ++i) {
        SpielSatzAlt a{};
        a.Geloescht = i == 2;
        a.Name.setzen(QStringLiteral("Ärger%1").arg(i));
        a.Nummer = i;
        a.Schluessel = 100 - i;
        alt.append(reinterpret_cast<const char*>(&a), sizeof a);
    }
    m.schreiben("spiel_001.dat", alt);
    m.schreiben("spiel_001.txm", "texte");
    {
        TSpiele s(m.umgebung);
        s.Laden();
        ASSERT_EQ(s.Anzahl(), 2);
        EXPECT_EQ(s.Eintrag(0).Name.text(), QStringLiteral("Ärg"));
        EXPECT_EQ(s.Eintrag(0).Nummer, 3);
        EXPECT_EQ(s.Eintrag(0).Neu, 42);
    }
    EXPECT_FALSE(m.gibt("spiel_001.dat"));
    EXPECT_FALSE(m.gibt("spiel_001.txm"));
    EXPECT_EQ(m.lesen("spiel_002.txm"), QByteArray("texte"));
    EXPECT_EQ(m.lesen("spiel_002.dat").size(), 3 * 40);
    QFile sicherung(m.wurzel.path() + "/backup/spiel_001.dat");
    ASSERT_TRUE(sicherung.open(QIODevice::ReadOnly));
    EXPECT_EQ(sicherung.readAll(), alt);
    EXPECT_EQ(m.meldungen.texte,
              QStringList{"Spieldatei wurde erfolgreich von 001 auf 002 geändert!"});

    TSpiele zweiterStart(m.umgebung);
    EXPECT_EQ(m.meldungen.texte.size(), 1);
    EXPECT_EQ(m.lesen("spiel_002.dat").size(), 3 * 40);
}

TEST(Dateisystem, GescheitertesErsetzenHinterlaesstNichts) {
    TTestMandant m;
    QDir(m.daten).mkdir(QStringLiteral("ziel")); // a folder cannot be replaced by a file
    EXPECT_THROW(Dateisystem::atomarSchreiben(m.pfad("ziel"), "neu"), StoreFehler);
    EXPECT_EQ(QDir(m.daten).entryList(QDir::Files), QStringList());
}
