// The user register: layout and defaults, lookups, numbering, migration from the
// previous format, passwords, and saving without undoing what another workstation did.

#include "shell/Anwender.h"
#include "access/KlangProtokoll.h"
#include "access/Sound.h"
#include "hilfe/TestHilfe.h"
#include "shell/Passwort.h"

#include <QDir>
#include <QFile>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>

namespace {

AnwenderSatz satzAus(const QByteArray& dat, int nummer) {
    AnwenderSatz s;
    std::memcpy(&s, dat.constData() + (nummer - 1) * 1376, 1376);
    return s;
}

// Adds and saves users with these short names; the first is made admin by the store.
void anlegen(TAnwender& a, std::initializer_list<const char*> kuerzel) {
    for (const char* k : kuerzel) {
        TAnwenderI* e = a.Neu();
        ASSERT_NE(e, nullptr);
        e->Kuerzel.setzen(QString::fromLatin1(k));
        e->Name.setzen(QStringLiteral("Name ") + QString::fromLatin1(k));
        e->Spitzname.setzen(QStringLiteral("Spitz ") + QString::fromLatin1(k));
    }
    const TStatus st = a.AlleSpeichern();
    ASSERT_TRUE(st.ok()) << st.text().toStdString();
}

} // namespace

TEST(Anwender, FrischesVerzeichnisNeuUndVorgaben) {
    TTestMandant m;
    TAnwender a(m.umgebung);
    EXPECT_TRUE(m.gibt("anwender_020.dat"));
    a.Laden();
    EXPECT_EQ(a.Anzahl(), 0);
    EXPECT_EQ(a.AktuellerAnwender().Nummer, 0);

    anlegen(a, {"AB", "k"});
    // Written by AlleSpeichern, not by Neu.
    const QByteArray dat = m.lesen("anwender_020.dat");
    ASSERT_EQ(dat.size(), 2 * 1376);
    const AnwenderSatz s1 = satzAus(dat, 1), s2 = satzAus(dat, 2);
    EXPECT_EQ(s1.Nummer, 1);
    EXPECT_EQ(s2.Nummer, 2);
    EXPECT_EQ(s1.Admin, 1); // the very first user of an empty register
    EXPECT_EQ(s2.Admin, 0);
    EXPECT_EQ(s2.Aktiv, 1);
    for (std::uint8_t modul : s2.Module)
        EXPECT_EQ(modul, 255);
    EXPECT_EQ(s2.Tonsignale, 1);
    EXPECT_EQ(s2.EditorZeilennummern, 1);
    EXPECT_EQ(s2.TerminkonfliktWarnen, 1);
    EXPECT_EQ(s2.Erinnerungszeit, 1);
    EXPECT_EQ(s2.AusgeblendeteAdressen, 1);
    EXPECT_EQ(s2.AusgeblendeteArtikel, 1);
    EXPECT_EQ(s2.Benachrichtigung, 0);
    EXPECT_EQ(s2.Passwort.laenge, 0);
    for (std::int32_t n : s2.LetzteNummern)
        EXPECT_EQ(n, -1);

    TAnwender b(m.umgebung);
    b.Laden();
    ASSERT_EQ(b.Anzahl(), 2);
    EXPECT_EQ(b.Eintrag(1).KuerzelText(), QStringLiteral("k"));
    // Run-time switches, never stored.
    EXPECT_FALSE(b.Eintrag(0).NotizenAlle);
    EXPECT_TRUE(b.Eintrag(0).NurWichtigeNotizen);
    EXPECT_TRUE(b.Eintrag(0).NurAktiveTermine);
}

TEST(Anwender, NachschlagenNachNummerUndKuerzel) {
    TTestMandant m;
    TAnwender a(m.umgebung);
    a.Laden();
    anlegen(a, {"MUE", "K", "ABC"});
    EXPECT_EQ(a.AnwenderMitNummer(2).KuerzelText(), QStringLiteral("K"));
    EXPECT_EQ(a.AnwenderMitKuerzel(QStringLiteral("abcdef")).Nummer, 3);
    EXPECT_EQ(a.AnwenderMitKuerzel(QStringLiteral("mue")).Nummer, 1);
    for (int n : {0, 4, 255, -1}) {
        const TAnwenderI& leer = a.AnwenderMitNummer(n);
        EXPECT_EQ(leer.Nummer, 0) << n;
        EXPECT_TRUE(leer.KuerzelText().isEmpty());
        EXPECT_TRUE(leer.SpitznameText().isEmpty());
    }
    EXPECT_EQ(a.AnwenderMitKuerzel(QStringLiteral("XY")).Nummer, 0);
    EXPECT_EQ(a.AnwenderMitKuerzel(QString()).Nummer, 0);
}

TEST(Anwender, HoechstensZweihundertvierundfuenfzig) {
    TTestMandant m;
    TAnwender a(m.umgebung);
    a.Laden();
    for (int i = 1; i <= 254; ++i)
        ASSERT_NE(a.Neu(), nullptr) << i;
    EXPECT_EQ(a.Eintrag(253).Nummer, 254);
    EXPECT_EQ(a.Neu(), nullptr);
    EXPECT_EQ(a.Anzahl(), 254);
    // A cancelled new user leaves no trace.
    a.LetztenEntfernen();
    EXPECT_EQ(a.Anzahl(), 253);
}

TEST(Anwender, BeschaedigteDateiWirdGemeldet) {
    TTestMandant m;
    m.schreiben("anwender_020.dat", QByteArray(1376 + 5, '\0'));
    TAnwender a(m.umgebung);
    try {
        a.Laden();
        FAIL() << "ein halber Satz wurde gelesen";
    } catch (const StoreFehler& f) {
        EXPECT_EQ(f.art(), FehlerArt::Beschaedigt);
    }
}

TEST(Anwender, DateiNichtZuOeffnen) {
    TTestMandant m;
    // A folder in the file's place cannot be opened for writing, not even by root.
    ASSERT_TRUE(QDir(m.daten).mkdir("anwender_020.dat"));
    try {
        TAnwender a(m.umgebung);
        FAIL();
    } catch (const StoreFehler& f) {
        EXPECT_EQ(f.text(), QStringLiteral("Anwenderdatei nicht gefunden oder gesperrt!"));
    }
}

// Three users in the 1304-byte format, with every byte of the old record set.
TEST(Anwender, Migration019Auf020) {
    TTestMandant m;
    QByteArray alt;
    for (int n = 1; n <= 3; ++n) {
        QByteArray s(1304, '\0');
        for (int i = 0; i < 1301; ++i)
            s[i] = static_cast<char>((i * 7 + n) & 0xFF);
        s[0] = static_cast<char>(n);
        // Valid short strings, so that nothing needs cutting.
        for (int off : {2, 6, 37, 69, 141, 192, 253, 504, 755, 1006})
            s[off] = 2;
        s[1301] = s[1302] = s[1303] = 'P';
        alt += s;
    }
    m.schreiben("Anwender_019.dat", alt);
    {
        TAnwender a(m.umgebung);
        a.Laden();
        EXPECT_EQ(a.Anzahl(), 3);
    }
    EXPECT_FALSE(m.gibt("Anwender_019.dat"));
    QFile kopie(m.wurzel.path() + "/backup/Anwender_019.dat");
    ASSERT_TRUE(kopie.open(QIODevice::ReadOnly));
    EXPECT_EQ(kopie.readAll(), alt);
    EXPECT_EQ(m.meldungen.texte,
              QStringList{"Anwenderdatei wurde erfolgreich von 019 auf 020 geändert!"});

    const QByteArray neu = m.lesen("anwender_020.dat");
    ASSERT_EQ(neu.size(), 3 * 1376);
    for (int n = 0; n < 3; ++n) {
        QByteArray erwartet = alt.mid(n * 1304, 1301);
        erwartet += QByteArray(3, '\0'); // notification off, padding
        for (int k = 0; k < 17; ++k)
            erwartet += QByteArray(4, '\xFF'); // last records -1
        erwartet += QByteArray(4, '\0');
        EXPECT_EQ(neu.mid(n * 1376, 1376), erwartet) << "Satz " << n + 1;
    }

    // The second start finds nothing to migrate.
    m.meldungen.texte.clear();
    TAnwender b(m.umgebung);
    EXPECT_TRUE(m.meldungen.texte.isEmpty());
    EXPECT_EQ(m.lesen("anwender_020.dat"), neu);
}

TEST(Anwender, PasswortGehashtUndAltesKlartextpasswort) {
    ShortString<30> f{};
    EXPECT_TRUE(Passwort::Pruefen(f, QString()));
    EXPECT_FALSE(Passwort::Pruefen(f, QStringLiteral("x")));

    ASSERT_TRUE(Passwort::Setzen(f, QStringLiteral("Geheim-Wört")));
    EXPECT_EQ(f.laenge, 30);
    EXPECT_EQ(f.zeichen[0], '\x01');
    EXPECT_TRUE(Passwort::IstGehasht(f));
    EXPECT_EQ(QByteArray(f.zeichen, 30).indexOf("Geheim"), -1);
    EXPECT_TRUE(Passwort::Pruefen(f, QStringLiteral("Geheim-Wört")));
    for (const char* falsch : {"geheim-wört", "Geheim-Wört ", "", "Geheim"})
        EXPECT_FALSE(Passwort::Pruefen(f, QString::fromUtf8(falsch))) << falsch;
    // Salted: the same password never gives the same field twice.
    ShortString<30> g{};
    ASSERT_TRUE(Passwort::Setzen(g, QStringLiteral("Geheim-Wört")));
    EXPECT_NE(QByteArray(f.zeichen, 30), QByteArray(g.zeichen, 30));

    ShortString<30> klar{};
    klar.setzen(QStringLiteral("Kaffee"));
    EXPECT_TRUE(Passwort::IstKlartext(klar));
    EXPECT_TRUE(Passwort::Pruefen(klar, QStringLiteral("Kaffee")));
    EXPECT_FALSE(Passwort::Pruefen(klar, QStringLiteral("kaffee")));
    EXPECT_FALSE(Passwort::Pruefen(klar, QStringLiteral("Kaffee2")));
    ASSERT_TRUE(Passwort::Haerten(klar));
    EXPECT_TRUE(Passwort::IstGehasht(klar));
    EXPECT_TRUE(Passwort::Pruefen(klar, QStringLiteral("Kaffee")));
}

TEST(Anwender, KlartextpasswoerterWerdenBeimSchreibenGehasht) {
    TTestMandant m;
    {
        TAnwender a(m.umgebung);
        a.Laden();
        anlegen(a, {"A", "B"});
    }
    // Two records as an earlier installation left them.
    QByteArray dat = m.lesen("anwender_020.dat");
    for (int n : {1, 2}) {
        AnwenderSatz s = satzAus(dat, n);
        s.Passwort.setzen(n == 1 ? QStringLiteral("eins") : QStringLiteral("zwei"));
        std::memcpy(dat.data() + (n - 1) * 1376, &s, 1376);
    }
    m.schreiben("anwender_020.dat", dat);

    TAnwender a(m.umgebung);
    a.Laden();
    a.AnmeldenAls(2);
    ASSERT_TRUE(a.AktuellenSpeichern().ok());
    dat = m.lesen("anwender_020.dat");
    EXPECT_TRUE(Passwort::IstKlartext(satzAus(dat, 1).Passwort)); // only his own record was written
    EXPECT_TRUE(Passwort::IstGehasht(satzAus(dat, 2).Passwort));
    EXPECT_TRUE(Passwort::Pruefen(satzAus(dat, 2).Passwort, QStringLiteral("zwei")));
    EXPECT_TRUE(Passwort::Pruefen(a.AktuellerAnwender().Passwort, QStringLiteral("zwei")));

    ASSERT_TRUE(a.AlleSpeichern().ok());
    dat = m.lesen("anwender_020.dat");
    EXPECT_TRUE(Passwort::IstGehasht(satzAus(dat, 1).Passwort));
    EXPECT_TRUE(Passwort::Pruefen(satzAus(dat, 1).Passwort, QStringLiteral("eins")));
}

// Two workstations in one process: an administrator's copy and user 2's own copy.
TEST(Anwender, SpeichernMachtNichtsRueckgaengig) {
    TTestMandant m;
    {
        TAnwender a(m.umgebung);
        a.Laden();
        anlegen(a, {"ADM", "ZWO"});
    }
    TAnwender admin(m.umgebung), zwo(m.umgebung);
    admin.Laden();
    zwo.Laden();
    admin.AnmeldenAls(1);
    zwo.AnmeldenAls(2);

    // The administrator gives user 2 rights, modules and a password ...
    TAnwenderI& z = admin.AnwenderMitNummer(2);
    z.Admin = 1;
    z.Module[0] = 12;
    z.Module[1] = 0;
    ASSERT_TRUE(Passwort::Setzen(z.Passwort, QStringLiteral("neu")));
    ASSERT_TRUE(admin.AlleSpeichern().ok());
    // ... while user 2 changes his views and then saves them.
    zwo.AktuellerAnwender().LetztesModul = 3;
    zwo.AktuellerAnwender().LetzteNummer(TLetzteNummer::Notizen) = 17;
    zwo.AktuellerAnwender().Erinnerungszeit = 9;
    ASSERT_TRUE(zwo.AktuellenSpeichern().ok());

    AnwenderSatz s = satzAus(m.lesen("anwender_020.dat"), 2);
    EXPECT_EQ(s.Admin, 1);
    EXPECT_EQ(s.Module[0], 12);
    EXPECT_EQ(s.Module[1], 0);
    EXPECT_TRUE(Passwort::Pruefen(s.Passwort, QStringLiteral("neu")));
    EXPECT_EQ(s.LetztesModul, 3);
    EXPECT_EQ(s.LetzteNummern[6], 17);
    EXPECT_EQ(s.Erinnerungszeit, 9);
    // User 2's copy now knows what the administrator did.
    EXPECT_EQ(zwo.AktuellerAnwender().Admin, 1);

    // The other order: the administrator saves after user 2 and keeps his views.
    zwo.AktuellerAnwender().LetztesModul = 4;
    ASSERT_TRUE(zwo.AktuellenSpeichern().ok());
    admin.AnwenderMitNummer(2).Aktiv = 0;
    ASSERT_TRUE(admin.AlleSpeichern().ok());
    s = satzAus(m.lesen("anwender_020.dat"), 2);
    EXPECT_EQ(s.LetztesModul, 4);
    EXPECT_EQ(s.Aktiv, 0);
    EXPECT_EQ(s.Admin, 1);

    // Reordering his own modules is his; a module list the administrator changed wins
    // over a reorder made meanwhile.
    std::swap(zwo.AktuellerAnwender().Module[0], zwo.AktuellerAnwender().Module[1]);
    ASSERT_TRUE(zwo.AktuellenSpeichern().ok());
    s = satzAus(m.lesen("anwender_020.dat"), 2);
    EXPECT_EQ(s.Module[0], 0);
    EXPECT_EQ(s.Module[1], 12);
    admin.AnwenderMitNummer(2).Module[2] = 5;
    ASSERT_TRUE(admin.AlleSpeichern().ok());
    std::swap(zwo.AktuellerAnwender().Module[0], zwo.AktuellerAnwender().Module[1]);
    ASSERT_TRUE(zwo.AktuellenSpeichern().ok());
    s = satzAus(m.lesen("anwender_020.dat"), 2);
    EXPECT_EQ(QList<int>({s.Module[0], s.Module[1], s.Module[2]}), QList<int>({12, 0, 5}));
}

TEST(Anwender, NeueAnwenderZweierVerwaltungen) {
    TTestMandant m;
    {
        TAnwender a(m.umgebung);
        a.Laden();
        anlegen(a, {"A", "B"});
    }
    TAnwender eins(m.umgebung), zwei(m.umgebung);
    eins.Laden();
    zwei.Laden();
    anlegen(zwei, {"C"});
    anlegen(eins, {"D", "E"});
    const QByteArray dat = m.lesen("anwender_020.dat");
    ASSERT_EQ(dat.size(), 5 * 1376);
    QStringList kuerzel;
    for (int n = 1; n <= 5; ++n) {
        EXPECT_EQ(satzAus(dat, n).Nummer, n);
        kuerzel << satzAus(dat, n).Kuerzel.text();
    }
    EXPECT_EQ(kuerzel, QStringList({"A", "B", "C", "D", "E"}));
    // The list mirrors the file.
    ASSERT_EQ(eins.Anzahl(), 5);
    EXPECT_EQ(eins.Eintrag(3).KuerzelText(), QStringLiteral("D"));
    EXPECT_EQ(eins.Eintrag(3).Nummer, 4);
    // Nothing is left of the temporary file.
    EXPECT_EQ(QDir(m.daten).entryList({"anwender*"}, QDir::Files), QStringList{"anwender_020.dat"});
}

TEST(Anwender, TonsignaleDesAngemeldeten) {
    TTestMandant m;
    TKlangProtokoll klang;
    {
        TAnwender a(m.umgebung);
        a.Laden();
        anlegen(a, {"LAUT", "LEIS"});
        a.AnwenderMitNummer(2).Tonsignale = 0;
        ASSERT_TRUE(a.AlleSpeichern().ok());
        SoundAbspielen(QStringLiteral("s_vorher")); // nobody signed in: everything sounds
        a.AnmeldenAls(2);
        SoundAbspielen(QStringLiteral("s_still"));
        a.AnmeldenAls(1);
        SoundAbspielen(QStringLiteral("s_laut"));
        a.AktuellerAnwender().Tonsignale = 0; // the settings window switches at once
        SoundAbspielen(QStringLiteral("s_still"));
    }
    SoundAbspielen(QStringLiteral("s_danach")); // the store is gone, the switch with it
    EXPECT_EQ(klang.namen(), QStringList({"s_vorher", "s_laut", "s_danach"}));

    // An older store that goes leaves the switch of the user signed in later alone.
    klang.leeren();
    auto frueher = std::make_unique<TAnwender>(m.umgebung);
    frueher->Laden();
    frueher->AnmeldenAls(1);
    TAnwender spaeter(m.umgebung);
    spaeter.Laden();
    spaeter.AnmeldenAls(2);
    frueher.reset();
    SoundAbspielen(QStringLiteral("s_still"));
    EXPECT_TRUE(klang.namen().isEmpty());
}
