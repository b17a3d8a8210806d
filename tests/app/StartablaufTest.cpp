// The start-up sequence on folders of its own: questions answered in advance, sounds
// recorded, nothing shown.

#include "app/Startablauf.h"
#include "access/KlangProtokoll.h"
#include "hilfe/TestHilfe.h"
#include "shell/ui/Meldungen.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs the start-up sequence on temporary folders and checks what it creates, which texts it shows
// and which sounds it asks for. The fixture lays out the program's and the personal files before
// each test; a test then prepares the root folder or leaves it missing. A TAntwortVorrat made
// before the run supplies the answers and collects the texts, while the fixture's sound record
// collects the calls. The tests of the command line and of version numbers need no folders.
void schreiben(const QString& pfad, const QByteArray& inhalt) {
    // QFile::open creates no folders, so "programm/daten" has to be there before the file in it
    // can be opened.
    QDir().mkpath(QFileInfo(pfad).absolutePath());
    QFile f(pfad);
    // A failed ASSERT returns from this helper only; the calling test records the failure and goes
    // on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
}

// A program folder with its "daten" files, a personal folder with Tavrion.stf, and a
// root folder that the test may or may not prepare.
struct Startordner : ::testing::Test {
    // Has to stay the first member: members are initialised in order of declaration, and the paths
    // below are built from it. They end in a slash because the tests append file names directly.
    QTemporaryDir t;
    QString programm = t.path() + "/programm/";
    QString persoenlich = t.path() + "/persoenlich/";
    QString gemeinsam = t.path() + "/gemeinsam/";
    QString wurzel = t.path() + "/mein mandant/";
    // Each test gets a new fixture and so an empty record, but several runs within one test add to
    // the same one.
    TKlangProtokoll klang;

    // The shared folder and the root are left out on purpose, so that a test can see the sequence
    // create them.
    void SetUp() override {
        schreiben(programm + "daten/rtfcbrl.cfg", "brl");
        schreiben(programm + "daten/rtfcTermin.cfg", "termin");
        schreiben(programm + "daten/Version.tvx", "1.70");
        schreiben(persoenlich + "Tavrion.stf", "[Briefkopf]\r\n");
    }
    // Without arguments the root is passed as one element, with the blank of "mein mandant" inside
    // it. The caller owns the sequence and with it anwesenheit, so tests with several runs let one
    // go out of scope before the next starts.
    std::unique_ptr<TStartablauf> ablauf(QStringList args = {}) {
        if (args.isEmpty())
            args = {"PFAD:" + wurzel};
        auto a =
            std::make_unique<TStartablauf>(TStartumgebung{args, programm, persoenlich, gemeinsam});
        // Reports success without starting any sound output.
        a->klangStarten = [] { return true; };
        return a;
    }
};

} // namespace

TEST(Befehlszeile, PfadUndSchalter) {
    struct Fall {
        QStringList args;
        QString wurzel;
        bool debug1, debug2;
    };
    // The path gets forward slashes and one at its end, and "PFAD:" counts in any case. A quoted
    // path split at its blank is joined again: "/srv/mein" and "mandant" give "/srv/mein
    // mandant/", and the switch after the closing quote is still recognised.
    const Fall faelle[] = {
        {{"PFAD:\"/srv/tavrion/mein mandant\""}, "/srv/tavrion/mein mandant/", false, false},
        {{"PFAD:\"/srv/mein", "mandant\"", "/DebugSound2"}, "/srv/mein mandant/", false, true},
        {{"pfad:X:\\daten", "/DebugSound1"}, "X:/daten/", true, false},
        {{"/DebugSound1", "/DebugSound2"}, "", true, true},
        {{"/debugsound1"}, "", false, false}, // the switches are case-sensitive
        {{"Pfad:/home/bea/mandant/"}, "/home/bea/mandant/", false, false},
    };
    for (const Fall& f : faelle) {
        const TBefehlszeile b = TBefehlszeile::Zerlegen(f.args);
        EXPECT_EQ(b.wurzel, f.wurzel) << f.args.join(' ').toStdString();
        EXPECT_EQ(b.debugSound1, f.debug1) << f.args.join(' ').toStdString();
        EXPECT_EQ(b.debugSound2, f.debug2) << f.args.join(' ').toStdString();
    }
}

TEST(Befehlszeile, Versionen) {
    // The first number holds major and minor version, the minor in two digits: 170 gives 1.70 and
    // 205 gives 2.05.
    const TVersion v = TVersion::ausText("170.0.0.898");
    EXPECT_EQ(v.Kurz(), "1.70");
    EXPECT_EQ(v.Lang(), "1.70.0.898");
    EXPECT_EQ(v.Roh(), "170.0.0.898");
    EXPECT_EQ(TVersion::ausText("205.3.1.7").Kurz(), "2.05");
}

TEST_F(Startordner, NeuerStammordnerWirdErfragtUndAngelegt) {
    // One answer for one question; the exact list of texts below shows that nothing else was
    // asked.
    TAntwortVorrat antworten{mrJa};
    auto a = ablauf({"PFAD:" + wurzel, "/DebugSound1"});
    ASSERT_TRUE(a->Ausfuehren()) << antworten.texte().join('\n').toStdString();
    EXPECT_EQ(antworten.texte(),
              QStringList{"Der Pfad " + wurzel +
                          " konnte nicht gefunden werden.\r\nsoll er angelegt werden?"});
    // The three files come from the program's "daten" folder, the three folders are created new.
    for (const char* f :
         {"rtfcbrl.cfg", "rtfcTermin.cfg", "Version.tvx", "daten", "backup", "updates"})
        EXPECT_TRUE(QFileInfo::exists(wurzel + f)) << f;
    EXPECT_TRUE(QFileInfo::exists(gemeinsam + "updates"));
    EXPECT_EQ(a->datenverzeichnis, wurzel + "daten/");
    EXPECT_EQ(a->programmtitel, "Tavrion V1.70");
    EXPECT_TRUE(a->anwesenheit != nullptr); // held from here on

    // 28 tones, and the 21 status sounds in their order, each waited for, then the end.
    int toene = 0;
    QStringList klaenge;
    // A tone is recorded with an empty name, a status sound with its own, which is how the two are
    // told apart here.
    for (const TKlangAufruf& k : klang.eintraege()) {
        if (k.name.isEmpty())
            ++toene;
        else {
            klaenge << k.name;
            EXPECT_TRUE(k.warten) << k.name.toStdString();
        }
    }
    EXPECT_EQ(toene, 28);
    // The sequence's own count has to agree with the recorded one.
    EXPECT_EQ(a->toene, 28);
    EXPECT_EQ(klaenge, QStringList({"s_StInitialisiere",         "s_StPruefeStammpfad",
                                    "s_StSucheDateien",          "s_StPruefeUpdatepfad",
                                    "s_StSucheUpdates",          "s_StPruefeDatenpfad",
                                    "s_StPruefeVersion",         "s_StAnwender",
                                    "s_StVorlagenVorgaenge",     "s_StErstelleMeldungen",
                                    "s_StErstelleAdressen",      "s_StErstelleArtikel",
                                    "s_StErstelleNotizen",       "s_StErstelleReparaturauftraege",
                                    "s_StErstellePost",          "s_StErstelleRechnungen",
                                    "s_StErstelleSeriennummern", "s_StErstelleTermine",
                                    "s_StErstelleVorgangsliste", "s_StVorlagen",
                                    "s_StPruefeJAWSSkripte",     "s_StBeendet"}));
}

TEST_F(Startordner, OhneDebugschalterNurToene) {
    // With the root already there no question comes up, so the empty supply of answers is enough.
    QDir().mkpath(wurzel);
    TAntwortVorrat antworten;
    auto a = ablauf();
    ASSERT_TRUE(a->Ausfuehren());
    EXPECT_EQ(klang.namen(), QStringList());
    // The same 28 entries as with the switch, but none of them has a name.
    EXPECT_EQ(klang.eintraege().size(), 28u);
}

TEST_F(Startordner, NeinLegtNichtsAn) {
    TAntwortVorrat antworten{mrNein};
    auto a = ablauf();
    EXPECT_FALSE(a->Ausfuehren());
    EXPECT_FALSE(QFileInfo::exists(wurzel));
}

TEST_F(Startordner, FehlendeDateien) {
    QDir().mkpath(wurzel);
    {
        // Missing in the root, copied from the program's folder, whatever the case of its name.
        QFile::rename(programm + "daten/Version.tvx", programm + "daten/version.TVX");
        TAntwortVorrat antworten;
        auto a = ablauf();
        ASSERT_TRUE(a->Ausfuehren()) << antworten.texte().join('\n').toStdString();
        EXPECT_TRUE(QFileInfo::exists(wurzel + "Version.tvx"));
    }
    {
        // Both copies have to go: the run above filled the root, and a file missing only there
        // would be copied from the program's folder again.
        QFile::remove(wurzel + "rtfcbrl.cfg");
        QFile::remove(programm + "daten/rtfcbrl.cfg");
        TAntwortVorrat antworten;
        auto a = ablauf();
        EXPECT_FALSE(a->Ausfuehren());
        EXPECT_EQ(antworten.texte(), QStringList{"Datei rtfcbrl.cfg nicht gefunden!"});
        EXPECT_TRUE(a->anwesenheit == nullptr); // ended before the data directory was taken
    }
}

TEST_F(Startordner, FalscheVersionUndFehlendeStf) {
    QDir().mkpath(wurzel);
    // The root's own file decides, although its name is in lower case and the program's folder
    // holds 1.70.
    schreiben(wurzel + "version.tvx", "1.69");
    {
        TAntwortVorrat antworten;
        auto a = ablauf();
        EXPECT_FALSE(a->Ausfuehren());
        EXPECT_EQ(antworten.texte(), QStringList{"Falsche Tavrion-Version!"});
        EXPECT_TRUE(a->anwesenheit == nullptr);
    }
    // The root still holds version 1.69, so getting only this message shows that Tavrion.stf is
    // checked before the version.
    QFile::remove(persoenlich + "Tavrion.stf");
    TAntwortVorrat antworten;
    auto a = ablauf();
    EXPECT_FALSE(a->Ausfuehren());
    EXPECT_EQ(antworten.texte(),
              QStringList{"Datei " + persoenlich + "Tavrion.stf konnte nicht gefunden werden."});
}

TEST_F(Startordner, StummschaltungSagtEsImStatusmemo) {
    QDir().mkpath(wurzel);
    const QByteArray vorher = qgetenv("TAVRION_STUMM");
    // qgetenv gives an empty array both for an unset and for an empty variable, so whether it was
    // set has to be kept separately.
    const bool warGesetzt = qEnvironmentVariableIsSet("TAVRION_STUMM");
    struct Fall {
        const char* wert; // nullptr: not set
        bool stumm;
    };
    // Unset, empty and "0" leave the sounds on; the other values tried here mute them.
    for (const Fall& f : {Fall{nullptr, false}, Fall{"", false}, Fall{"0", false}, Fall{"1", true},
                          Fall{"ja", true}}) {
        if (f.wert)
            qputenv("TAVRION_STUMM", f.wert);
        else
            qunsetenv("TAVRION_STUMM");
        TAntwortVorrat antworten;
        auto a = ablauf();
        ASSERT_TRUE(a->Ausfuehren());
        // Counting instead of searching also catches a hint that is given twice.
        EXPECT_EQ(
            a->StatusHinweise.count(QStringLiteral("Kein Audiogerät: Tavrion läuft ohne Klänge")),
            f.stumm ? 1 : 0)
            << (f.wert ? f.wert : "(nicht gesetzt)");
    }
    // The environment belongs to the whole test process, so later tests would otherwise run with
    // the last value, "ja".
    if (warGesetzt)
        qputenv("TAVRION_STUMM", vorher);
    else
        qunsetenv("TAVRION_STUMM");
}
