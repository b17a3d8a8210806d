// A reload after a change looks only at the records that changed: whatever another
// workstation or an older copy of the program did to the files in between, the list must
// come out as a fresh store reads it. Also the one-step new record and the registers whose
// writes are flushed.

#include "Spielregister.h"
#include "hilfe/TestHilfe.h"
#include "notes/Notizen.h"
#include "store/Datei.h"
#include "store/Zaehler.h"

#include <QFile>
#include <chrono>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>

namespace {

constexpr int NotizPlatz = 3;

TNotizAnsicht alle() {
    return {1, true, false};
}
TNotizAnsicht nurMeine() {
    return {1, false, false};
}

QString dat(const TTestMandant& m) {
    return m.pfad(QStringLiteral("notizen_004.dat"));
}

NotizSatz satzLesen(const TTestMandant& m, int nummer) {
    const QByteArray d = m.lesen(QStringLiteral("notizen_004.dat"));
    NotizSatz s{};
    std::memcpy(&s, d.constData() + (nummer - 1) * 32, 32);
    return s;
}

// What an older copy does: writes the record's bytes without any lock, then counts.
void altkopieSchreibt(const TTestMandant& m, int nummer, const NotizSatz& s, bool zaehlen = true) {
    QFile f(dat(m));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek((nummer - 1) * 32));
    ASSERT_EQ(f.write(reinterpret_cast<const char*>(&s), 32), 32);
    f.close();
    if (zaehlen)
        Zaehler::erhoehen(*m.umgebung, NotizPlatz);
}

// Twenty notes, every third for user 2, each with its own text.
void fuellen(const TTestMandant& m) {
    TNotizen n(m.umgebung, alle);
    for (int i = 1; i <= 20; ++i)
        n.NeuMitTexten([i](TNotiz& e) { e.HV = static_cast<std::uint8_t>(i % 3 == 0 ? 2 : 1); },
                       {QStringLiteral("Notiz %1").arg(i)}, true);
}

// A visible note of user 1 with its text, the way another workstation adds one.
void notiz(TNotizen& n, const QString& text) {
    n.NeuMitTexten([](TNotiz& e) { e.HV = 1; }, {text}, true);
}

// The list as rows "Nummer HV Wichtig Text".
QStringList zeilen(TNotizen& n) {
    QStringList l;
    for (int i = 0; i < n.Anzahl(); ++i) {
        const TNotiz& e = n.Eintrag(i);
        l << QStringLiteral("%1 %2 %3 %4").arg(e.Nummer).arg(e.HV).arg(e.Wichtig).arg(n.Text(i));
    }
    return l;
}

QStringList frisch(const TTestMandant& m, std::function<TNotizAnsicht()> ansicht) {
    TNotizen n(m.umgebung, std::move(ansicht));
    n.Laden();
    return zeilen(n);
}

namespace {

struct Fall {
    const char* name;
    std::function<void(const TTestMandant&)> aendern;
    bool ganz;                         // read whole
    std::vector<std::int32_t> nummern; // else: the records looked at again
};

// What other workstations and older copies do to the files between two loads.
std::vector<Fall> FremdeAenderungen() {
    static const auto anders = [](const TTestMandant& m, int nummer, auto f) {
        NotizSatz s = satzLesen(m, nummer);
        f(s);
        altkopieSchreibt(m, nummer, s);
    };
    return {
        {"angehaengt",
         [](const TTestMandant& m) {
             TNotizen b(m.umgebung, alle);
             b.NeuMitTexten([](TNotiz& e) { e.HV = 1; }, {QStringLiteral("neu")}, true);
         },
         false,
         {21}},
        {"an Ort und Stelle geändert",
         [&](const TTestMandant& m) { anders(m, 5, [](NotizSatz& s) { s.Wichtig = 1; }); },
         false,
         {5}},
        {"gelöscht",
         [&](const TTestMandant& m) { anders(m, 7, [](NotizSatz& s) { s.Geloescht = 1; }); },
         false,
         {7}},
        {"gesperrt",
         [](const TTestMandant& m) {
             TNotizen b(m.umgebung, alle);
             b.Laden();
             ASSERT_TRUE(b.Sperren(b.IndexVon(8)));
         },
         false,
         {8}},
        {"sichtbar und unsichtbar geworden",
         [&](const TTestMandant& m) {
             anders(m, 3, [](NotizSatz& s) { s.HV = 1; });
             anders(m, 4, [](NotizSatz& s) { s.HV = 2; });
         },
         false,
         {3, 4}},
        {"geändert und angehängt",
         [&](const TTestMandant& m) {
             anders(m, 10, [](NotizSatz& s) { s.Textlaenge = 3; });
             TNotizen b(m.umgebung, alle);
             b.NeuMitTexten([](TNotiz& e) { e.HV = 1; }, {QStringLiteral("noch eine")}, true);
             b.NeuMitTexten([](TNotiz& e) { e.HV = 1; }, {}, false); // locked: not shown
         },
         false,
         {10, 21, 22}},
        {"mit falscher Nummer überschrieben",
         [&](const TTestMandant& m) { anders(m, 2, [](NotizSatz& s) { s.Nummer = 9; }); },
         false,
         {2}},
        {"gekürzt und neu beschrieben",
         [](const TTestMandant& m) {
             QByteArray d = m.lesen(QStringLiteral("notizen_004.dat")).left(10 * 32);
             NotizSatz s{};
             s.Nummer = 11;
             s.HV = 1;
             s.Textposition = -1;
             d.append(reinterpret_cast<const char*>(&s), 32);
             QFile f(dat(m));
             ASSERT_TRUE(f.open(QIODevice::ReadWrite | QIODevice::Truncate));
             f.write(d);
             f.close();
             Zaehler::erhoehen(*m.umgebung, NotizPlatz);
         },
         true,
         {}},
        {"reorganisiert",
         [](const TTestMandant& m) {
             TNotizen b(m.umgebung, alle);
             b.Laden();
             ASSERT_TRUE(b.SperrenUndSpeichern(0, [](TNotiz& e) { e.Geloescht = 1; }));
             b.Reorganisieren();
         },
         true,
         {}},
    };
}

} // namespace

TEST(Nachladen, FremdeAenderungenZwischenZweiLadevorgaengen) {
    const std::vector<Fall> faelle = FremdeAenderungen();
    for (const auto& ansicht : {alle, nurMeine}) {
        for (const Fall& f : faelle) {
            SCOPED_TRACE(f.name);
            TTestMandant m;
            fuellen(m);
            TNotizen a(m.umgebung, ansicht);
            a.Laden();
            ASSERT_TRUE(a.LetzteAenderung().ganz);
            f.aendern(m);
            a.Laden();
            EXPECT_EQ(zeilen(a), frisch(m, ansicht));
            EXPECT_EQ(a.LetzteAenderung().ganz, f.ganz);
            EXPECT_EQ(a.LetzteAenderung().nummern, f.nummern);
            // Indexes by number follow the changed list.
            for (int i = 0; i < a.Anzahl(); ++i)
                EXPECT_EQ(a.IndexVon(a.Eintrag(i).Nummer), i);
            a.Laden();
            EXPECT_FALSE(a.LetzteAenderung().ganz);
            EXPECT_TRUE(a.LetzteAenderung().nummern.empty());
        }
    }
}

// Another view makes the list anew from the copy of the file, after comparing it when
// the register changed: the list is what a fresh store with that view reads.
TEST(Nachladen, AndereAnsichtNachFremderAenderung) {
    for (const Fall& f : FremdeAenderungen()) {
        SCOPED_TRACE(f.name);
        TTestMandant m;
        fuellen(m);
        bool meine = false;
        TNotizen a(m.umgebung, [&meine] { return meine ? nurMeine() : alle(); });
        a.Laden();
        f.aendern(m);
        meine = true;
        a.Laden();
        EXPECT_EQ(zeilen(a), frisch(m, nurMeine));
        EXPECT_TRUE(a.LetzteAenderung().ganz);
        meine = false;
        a.Laden();
        EXPECT_EQ(zeilen(a), frisch(m, alle));
        EXPECT_TRUE(a.LetzteAenderung().ganz);
    }
    // Nothing counted, nothing read: a change written behind everybody's back stays
    // unseen by a view switch, as by any load the counter calls needless.
    TTestMandant m;
    fuellen(m);
    bool meine = false;
    TNotizen a(m.umgebung, [&meine] { return meine ? nurMeine() : alle(); });
    a.Laden();
    NotizSatz heimlich = satzLesen(m, 4);
    heimlich.Wichtig = 1;
    altkopieSchreibt(m, 4, heimlich, false);
    meine = true;
    a.Laden();
    ASSERT_GE(a.IndexVon(4), 0);
    EXPECT_EQ(a.Eintrag(a.IndexVon(4)).Wichtig, 0);
}

// A store that only appends (a script, the mail intake) shows its own texts without
// reading the memo file; its first load reads the file whole and shows everything.
TEST(Nachladen, NurAnhaengenLiestDieTextdateiNicht) {
    TTestMandant m;
    fuellen(m);
    TNotizen b(m.umgebung, alle);
    for (const char* text : {"erste eigene", "zweite eigene"})
        b.NeuMitTexten([](TNotiz& e) { e.HV = 1; }, {QString::fromUtf8(text)}, true);
    EXPECT_TRUE(b.Textpuffer().isEmpty());
    EXPECT_EQ(b.Text(b.LetzterIndex()), QStringLiteral("zweite eigene"));
    EXPECT_EQ(b.Text(b.LetzterIndex() - 1), QStringLiteral("erste eigene"));
    EXPECT_EQ(m.meldungen.texte, QStringList());
    b.Laden();
    EXPECT_EQ(zeilen(b), frisch(m, alle));
    EXPECT_EQ(b.Textpuffer(), m.lesen(QStringLiteral("notizen_004.txm")));
}

TEST(Nachladen, NachFremdemAnhaengenNurDerAnhangUndSpaeterDasGanze) {
    // The counter rose by whole steps of appends: the load reads only the records behind
    // its copy. An older copy's change whose count was lost in a race with such an append
    // stays unseen until the whole copy is compared again, at the first load after the
    // check interval, whether the counter moved or not.
    TTestMandant m;
    fuellen(m);
    auto takt = std::chrono::steady_clock::now();
    m.umgebung->taktgeber = [&takt] { return takt; };
    TNotizen a(m.umgebung, alle);
    TNotizen b(m.umgebung, alle);
    a.Laden();
    NotizSatz s = satzLesen(m, 5);
    s.Wichtig = 1;
    altkopieSchreibt(m, 5, s, false);
    notiz(b, QStringLiteral("neu 1"));
    notiz(b, QStringLiteral("neu 2"));
    a.Laden();
    EXPECT_FALSE(a.LetzteAenderung().ganz);
    EXPECT_EQ(a.LetzteAenderung().nummern, (std::vector<std::int32_t>{21, 22}));
    EXPECT_EQ(a.Text(a.IndexVon(22)), QStringLiteral("neu 2"));
    EXPECT_EQ(a.Eintrag(a.IndexVon(5)).Wichtig, 0);

    takt += std::chrono::seconds(9);
    notiz(b, QStringLiteral("neu 3"));
    a.Laden();
    EXPECT_EQ(a.LetzteAenderung().nummern, (std::vector<std::int32_t>{23}));
    EXPECT_EQ(a.Eintrag(a.IndexVon(5)).Wichtig, 0);
    takt += std::chrono::seconds(1);
    a.Laden();
    EXPECT_EQ(a.LetzteAenderung().nummern, (std::vector<std::int32_t>{5}));
    EXPECT_EQ(zeilen(a), frisch(m, alle));
    a.Laden();
    EXPECT_TRUE(a.LetzteAenderung().nummern.empty());

    // A counted change beside an append is seen at once.
    s = satzLesen(m, 6);
    s.Wichtig = 1;
    altkopieSchreibt(m, 6, s);
    notiz(b, QStringLiteral("neu 4"));
    a.Laden();
    EXPECT_EQ(a.LetzteAenderung().nummern, (std::vector<std::int32_t>{6, 24}));
    EXPECT_EQ(zeilen(a), frisch(m, alle));
    EXPECT_EQ(m.meldungen.texte, QStringList());
}

TEST(Nachladen, TextdateiNurWennTexteFehlenOderSieErsetztWurde) {
    // A record changed with its texts where they were (a lock, a flag) needs nothing from
    // the memo file; one whose text lies behind the copy brings the copy up to date.
    TTestMandant m;
    fuellen(m);
    TNotizen a(m.umgebung, alle);
    a.Laden();
    const QByteArray vorher = a.Textpuffer();
    // Another workstation appended a text and has not written its record yet.
    {
        QFile f(m.pfad(QStringLiteral("notizen_004.txm")));
        ASSERT_TRUE(f.open(QIODevice::Append));
        ASSERT_EQ(f.write("fremd"), 5);
    }
    NotizSatz s = satzLesen(m, 4);
    s.Wichtig = 1;
    altkopieSchreibt(m, 4, s);
    a.Laden();
    EXPECT_EQ(a.LetzteAenderung().nummern, (std::vector<std::int32_t>{4}));
    EXPECT_EQ(a.Eintrag(a.IndexVon(4)).Wichtig, 1);
    EXPECT_EQ(a.Textpuffer(), vorher);

    s = satzLesen(m, 5);
    s.Textposition = static_cast<std::int32_t>(vorher.size());
    s.Textlaenge = 5;
    altkopieSchreibt(m, 5, s);
    a.Laden();
    EXPECT_EQ(a.Text(a.IndexVon(5)), QStringLiteral("fremd"));

    // An older copy's reorganisation renames a new record file into place, then a new
    // memo file. A load in between (a change was counted) reads the new records with the
    // old texts; the next load finds the record file as it read it, and must still notice
    // that the memo file is another one now.
    const auto ersetzen = [&m](const char* name, const QByteArray& inhalt) {
        const QString neu = m.pfad(QStringLiteral("tvx_Temp"));
        QFile f(neu);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(inhalt), inhalt.size());
        f.close();
        Dateisystem::umbenennen(neu, m.pfad(QString::fromLatin1(name)));
        Zaehler::erhoehen(*m.umgebung, NotizPlatz);
    };
    ersetzen("notizen_004.dat", m.lesen(QStringLiteral("notizen_004.dat")));
    a.Laden();
    ASSERT_TRUE(a.LetzteAenderung().ganz);
    ersetzen("notizen_004.txm",
             m.lesen(QStringLiteral("notizen_004.txm")).replace("Notiz", "NOTIZ"));
    a.Laden();
    EXPECT_EQ(a.Text(a.IndexVon(1)), QStringLiteral("NOTIZ 1"));
    EXPECT_EQ(zeilen(a), frisch(m, alle));
    EXPECT_EQ(m.meldungen.texte, QStringList());
}

TEST(Nachladen, DateienUnterAndererSchreibweise) {
    // A store keeps the spelling it found for its files. When a Windows workstation
    // renames them meanwhile, it looks them up again: it neither fails nor makes a second
    // file under the old spelling.
    TTestMandant m;
    fuellen(m);
    TNotizen a(m.umgebung, alle);
    a.Laden();
    notiz(a, QStringLiteral("vorher"));
    for (const char* n : {"notizen_004.dat", "notizen_004.txm", "Counter_001.dat"})
        ASSERT_TRUE(QFile::rename(m.pfad(QString::fromLatin1(n)),
                                  m.pfad(QString::fromLatin1(n).toUpper())));
    TNotizen b(m.umgebung, alle);
    notiz(b, QStringLiteral("von b"));
    a.Laden();
    EXPECT_FALSE(a.LetzteAenderung().ganz);
    notiz(a, QStringLiteral("nachher"));
    ASSERT_TRUE(a.SperrenUndSpeichern(0, [](TNotiz& e) { e.Wichtig = 1; }));
    a.Laden();
    EXPECT_EQ(zeilen(a), frisch(m, alle));
    EXPECT_EQ(a.Anzahl(), 23);
    EXPECT_EQ(a.Text(a.LetzterIndex()), QStringLiteral("nachher"));
    for (const char* n : {"notizen_004.dat", "notizen_004.txm", "Counter_001.dat"})
        EXPECT_FALSE(QFile::exists(m.pfad(QString::fromLatin1(n)))) << n;
    EXPECT_EQ(m.meldungen.texte, QStringList());
}

TEST(Nachladen, EigeneSchreibvorgaengeBrauchenKeinLesen) {
    TTestMandant m;
    fuellen(m);
    TNotizen a(m.umgebung, nurMeine);
    a.Laden();
    // Marked important, one deleted, one new locked record (a load drops it, as a whole
    // read would), one new unlocked one: the list follows without reading the file.
    ASSERT_TRUE(a.SperrenUndSpeichern(a.IndexVon(1), [](TNotiz& e) { e.Wichtig = 1; }));
    ASSERT_TRUE(a.SperrenUndSpeichern(a.IndexVon(2), [](TNotiz& e) { e.Geloescht = 1; }));
    a.Neu();
    a.NeuMitTexten([](TNotiz& e) { e.HV = 1; }, {QStringLiteral("eigene")}, true);
    a.Laden();
    EXPECT_EQ(zeilen(a), frisch(m, nurMeine));
    EXPECT_FALSE(a.LetzteAenderung().ganz);
    EXPECT_EQ(a.LetzteAenderung().nummern, (std::vector<std::int32_t>{1, 2, 21, 22}));

    // Proof that nothing was read: a change written behind everybody's back (no count)
    // stays unseen after an own write, while the own write is there.
    NotizSatz heimlich = satzLesen(m, 5);
    heimlich.Wichtig = 1;
    altkopieSchreibt(m, 5, heimlich, false);
    ASSERT_TRUE(a.SperrenUndSpeichern(a.IndexVon(11), [](TNotiz& e) { e.Wichtig = 1; }));
    a.Laden();
    EXPECT_EQ(a.Eintrag(a.IndexVon(5)).Wichtig, 0);
    EXPECT_EQ(a.Eintrag(a.IndexVon(11)).Wichtig, 1);
    EXPECT_EQ(a.LetzteAenderung().nummern, (std::vector<std::int32_t>{11}));
}

TEST(Nachladen, EigenesSchreibenNachFremdemVerdecktNichts) {
    TTestMandant m;
    fuellen(m);
    TNotizen a(m.umgebung, alle);
    TNotizen b(m.umgebung, alle);
    a.Laden();
    b.NeuMitTexten([](TNotiz& e) { e.HV = 1; }, {QStringLiteral("von b")}, true);
    NotizSatz s = satzLesen(m, 6);
    s.Wichtig = 1;
    altkopieSchreibt(m, 6, s);
    // a writes before it loads: its own count must not hide the two others.
    ASSERT_TRUE(a.SperrenUndSpeichern(0, [](TNotiz& e) { e.Wichtig = 1; }));
    a.Neu();
    a.Laden();
    EXPECT_EQ(zeilen(a), frisch(m, alle));
    EXPECT_EQ(a.LetzteAenderung().nummern, (std::vector<std::int32_t>{1, 6, 21, 22}));
}

TEST(Nachladen, ZerrissenerLetzterSatz) {
    TTestMandant m;
    fuellen(m);
    TNotizen a(m.umgebung, alle);
    a.Laden();
    NotizSatz s{};
    s.Nummer = 21;
    s.HV = 1;
    s.Textposition = -1;
    QFile f(dat(m));
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(reinterpret_cast<const char*>(&s), 20); // a copy torn mid-record
    f.flush();
    Zaehler::erhoehen(*m.umgebung, NotizPlatz);
    EXPECT_THROW(a.Laden(), StoreFehler);
    EXPECT_EQ(a.Anzahl(), 0);
    f.write(reinterpret_cast<const char*>(&s) + 20, 12);
    f.close();
    a.Laden(); // no counter change: the failed load is read again anyway
    EXPECT_EQ(zeilen(a), frisch(m, alle));
    EXPECT_EQ(a.Anzahl(), 21);
}

TEST(Nachladen, SortiertesRegisterBleibtSortiert) {
    TTestMandant m;
    TSpiele a(m.umgebung); // sorted by Schluessel, no counter: every load compares
    a.Laden();             // empty: the records below come in one by one
    for (int k : {50, 10, 40, 20, 30}) {
        TSpiel& e = a.Neu();
        e.Schluessel = k;
        ASSERT_TRUE(a.Speichern(a.LetzterIndex()));
    }
    a.Laden();
    EXPECT_FALSE(a.LetzteAenderung().ganz);
    TSpiele b(m.umgebung);
    b.Laden();
    // Key 10 moves to the end, 40 stays between its neighbours, a new 25 comes in.
    ASSERT_TRUE(b.SperrenUndSpeichern(b.IndexVon(2), [](TSpiel& e) { e.Schluessel = 99; }));
    ASSERT_TRUE(b.SperrenUndSpeichern(b.IndexVon(3), [](TSpiel& e) { e.Schluessel = 41; }));
    b.NeuMitTexten([](TSpiel& e) { e.Schluessel = 25; }, {QStringLiteral("a"), QStringLiteral("b")},
                   true);
    a.Laden();
    std::vector<int> schluessel;
    for (int i = 0; i < a.Anzahl(); ++i)
        schluessel.push_back(a.Eintrag(i).Schluessel);
    EXPECT_EQ(schluessel, (std::vector<int>{20, 25, 30, 41, 50, 99}));
    EXPECT_FALSE(a.LetzteAenderung().ganz);
    for (int i = 0; i < a.Anzahl(); ++i)
        EXPECT_EQ(a.IndexVon(a.Eintrag(i).Nummer), i);
    const int neu = a.IndexVon(6);
    ASSERT_GE(neu, 0);
    EXPECT_EQ(a.Text(neu, 0), QStringLiteral("a"));
    EXPECT_EQ(a.Text(neu, 1), QStringLiteral("b"));
}

TEST(Nachladen, NeuMitTextenZaehltEinmal) {
    TTestMandant m;
    TNotizen a(m.umgebung, alle);
    TNotizen b(m.umgebung, alle);
    a.Laden();
    const std::int64_t vorher = Zaehler::lesen(*m.umgebung, NotizPlatz);
    TNotiz& offen =
        a.NeuMitTexten([](TNotiz& e) { e.HV = 4; }, {QStringLiteral("gesperrt")}, false);
    EXPECT_TRUE(offen.HaeltSperre());
    TNotiz& e = a.NeuMitTexten([](TNotiz& n) { n.HV = 3; }, {QStringLiteral("Grüße")}, true);
    // One step each, and the step of an appended record.
    EXPECT_EQ(Zaehler::lesen(*m.umgebung, NotizPlatz), vorher + 2 * Zaehler::Anhangschritt);
    EXPECT_EQ(e.Nummer, 2);
    EXPECT_FALSE(e.HaeltSperre());
    EXPECT_EQ(a.Text(a.LetzterIndex()), QStringLiteral("Grüße"));
    b.Laden();
    ASSERT_EQ(b.Anzahl(), 1); // the locked one is nobody's yet
    EXPECT_EQ(b.Eintrag(0).HV, 3);
    EXPECT_EQ(b.Text(0), QStringLiteral("Grüße"));
    // The locked one becomes a record like any other with its first save.
    ASSERT_TRUE(a.Speichern(a.IndexVon(1)));
    b.Laden();
    EXPECT_EQ(zeilen(b), frisch(m, alle));
    EXPECT_EQ(b.Text(b.IndexVon(1)), QStringLiteral("gesperrt"));
}

// Paths flushed, in order, while the test runs.
std::mutex sicherungenSchutz;
QStringList sicherungen;
void sicherungMerken(const QString& pfad) {
    const std::lock_guard<std::mutex> l(sicherungenSchutz);
    sicherungen << pfad.section(QLatin1Char('/'), -1);
}

TEST(Nachladen, DauerhafteRegisterSichernJedenSchreibvorgang) {
    struct Register : TRegister<TNotiz> {
        Register(std::shared_ptr<const TStoreUmgebung> u, bool dauerhaft)
            : TRegister<TNotiz>(u, art(dauerhaft), nullptr) {
            Einrichten();
        }
        static TRegisterArt art(bool dauerhaft) {
            TRegisterArt a = TNotizen::Beschreibung();
            a.dauerhaft = dauerhaft;
            return a;
        }
    };
    TTestMandant m;
    TDatei::setSicherungsbeobachter(sicherungMerken);
    for (const bool dauerhaft : {false, true}) {
        SCOPED_TRACE(dauerhaft);
        sicherungen.clear();
        Register r(m.umgebung, dauerhaft);
        r.Laden();
        r.Neu();
        r.TextSetzen(r.LetzterIndex(), QStringLiteral("Text"));
        ASSERT_TRUE(r.Speichern(r.LetzterIndex()));
        r.NeuMitTexten([](TNotiz&) {}, {QStringLiteral("mehr")}, true);
        ASSERT_TRUE(r.Sperren(0)); // a lock is no saved state: not flushed
        const QStringList erwartet =
            dauerhaft ? QStringList{"notizen_004.dat", "notizen_004.txm", "notizen_004.dat",
                                    "notizen_004.txm", "notizen_004.dat"}
                      : QStringList{};
        EXPECT_EQ(sicherungen, erwartet);
    }
    TDatei::setSicherungsbeobachter(nullptr);
}

} // namespace
