// The main window by keys: opening modules by letter and Enter, moving them in the
// user's list, closing and minimising.

#include "app/HauptFormular.h"
#include "access/KlangProtokoll.h"
#include "app/Module.h"
#include "app/Programm.h"
#include "hilfe/TestHilfe.h"
#include "register/Registertabelle.h"
#include "shell/Anwender.h"
#include "shell/ui/Fensterliste.h"
#include "shell/ui/Meldungen.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Stands in for a module window.
class TModulFenster : public TGrundformular {
public:
    TModulFenster(TFensterliste& l, const QString& name) : TGrundformular(l) {
        setObjectName(name);
        setWindowTitle(name);
    }
};

struct Hauptfenster : ::testing::Test {
    TTestMandant m;
    TKlangProtokoll klang;
    TAntwortVorrat antworten;
    TFensterliste fenster;
    std::unique_ptr<TAnwender> anwender;
    THauptFormular* haupt = nullptr;
    QStringList geoeffnet;

    void SetUp() override {
        anwender = std::make_unique<TAnwender>(m.umgebung);
        anwender->Laden();
        TAnwenderI* a = anwender->Neu();
        a->Kuerzel.setzen(QStringLiteral("B"));
        a->Spitzname.setzen(QStringLiteral("Bea"));
        // Notes, addresses, appointments; 14 (editor) is not built and stays out.
        const std::uint8_t module[] = {0, 2, 14, 1};
        std::fill(std::begin(a->Module), std::end(a->Module), 255);
        std::copy(std::begin(module), std::end(module), a->Module);
        ASSERT_TRUE(anwender->AlleSpeichern());
        anwender->AnmeldenAls(a->Nummer);
        haupt = new THauptFormular(fenster, *anwender);
        std::map<int, THauptFormular::TModulFabrik> fabriken;
        for (int index : {0, 1, 2}) {
            fabriken[index] = [this, index](THauptFormular& h) {
                geoeffnet << QString::number(index);
                return new TModulFenster(h.Fensterliste(), QStringLiteral("Modul%1").arg(index));
            };
        }
        haupt->ModuleSetzen(std::move(fabriken));
        haupt->FensterOeffnen(false);
        haupt->StartAbschliessen(QStringLiteral("Tavrion V1.70"), QStringLiteral("Testmandant"));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return QApplication::focusWidget() == haupt->liAuswahl; }, 3000));
    }
    void TearDown() override {
        EXPECT_EQ(antworten.offen(), QString());
        while (fenster.Anzahl() > 1)
            delete fenster.Eintraege().last().fenster.data();
        delete haupt;
    }
    QStringList zeilen() const {
        QStringList l;
        for (int i = 0; i < haupt->liAuswahl->topLevelItemCount(); ++i)
            l << haupt->liAuswahl->topLevelItem(i)->text(0) + "/" +
                     haupt->liAuswahl->topLevelItem(i)->text(1);
        return l;
    }
    void taste(Qt::Key k, Qt::KeyboardModifiers mod = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), k, mod);
    }
};

} // namespace

// A module the register table names is offered only when this build has its window,
// so every such module must have one; nothing else is offered.
TEST(Modulfenster, GenauDieModuleDerRegistertabelle) {
    TProgramm programm(TStartumgebung{});
    const auto fenster = Modulfenster(programm);
    std::vector<int> erwartet = ModuleMitRegister();
    ASSERT_FALSE(erwartet.empty());
    std::sort(erwartet.begin(), erwartet.end());
    std::vector<int> da;
    for (const auto& [modul, fabrik] : fenster) {
        EXPECT_TRUE(fabrik) << modul;
        da.push_back(modul);
    }
    EXPECT_EQ(da, erwartet);
}

// "Arbeitszeit": an administrator gets everybody's entries, everybody else only his own
// time clock.
TEST(Modulfenster, ArbeitszeitNachAdminrecht) {
    TTestMandant m;
    TProgramm programm(TStartumgebung{});
    programm.umgebung = m.umgebung;
    programm.anwender = std::make_unique<TAnwender>(m.umgebung);
    programm.anwender->Laden();
    for (const char* k : {"A", "B"}) {
        TAnwenderI* a = programm.anwender->Neu();
        ASSERT_NE(a, nullptr);
        a->Kuerzel.setzen(QString::fromLatin1(k));
    }
    ASSERT_TRUE(programm.anwender->AlleSpeichern());
    TFensterliste fenster;
    THauptFormular haupt(fenster, *programm.anwender);
    const auto fabriken = Modulfenster(programm);
    ASSERT_TRUE(fabriken.count(10));
    for (const auto& [ich, name] :
         {std::pair{1, "ZeitEintraegeHauptFormular"}, std::pair{2, "ZeiterfassungFormular"}}) {
        programm.anwender->AnmeldenAls(ich);
        const std::unique_ptr<TGrundformular> f(fabriken.at(10)(haupt));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->objectName(), QString::fromLatin1(name));
    }
}

TEST_F(Hauptfenster, ModullisteUndOeffnenPerBuchstabe) {
    EXPECT_EQ(haupt->windowTitle(), QStringLiteral("Tavrion - Start - Testmandant"));
    EXPECT_EQ(zeilen(), QStringList({"Notiz-Zettel/N", "Adressverwaltung/A", "Terminkalender/T"}));
    taste(Qt::Key_Q); // no module has Q: swallowed
    EXPECT_EQ(fenster.Anzahl(), 1);
    taste(Qt::Key_T);
    EXPECT_EQ(geoeffnet, QStringList{"1"});
    EXPECT_EQ(fenster.Aktives()->objectName(), QStringLiteral("Modul1"));
    EXPECT_FALSE(haupt->isVisible());
    // Kept as its place in the whole list {0, 2, 14, 1}, the row an older copy shows.
    EXPECT_EQ(anwender->AktuellerAnwender().LetztesModul, 3);

    // "Beenden" is refused while the module is open.
    antworten.antworten(1);
    haupt->close();
    EXPECT_EQ(klang.namen(), QStringList{"s_nichtAlleZu"});
    EXPECT_EQ(fenster.Anzahl(), 2);
    // The hotkeys only sound the error while a module is open.
    klang.leeren();
    haupt->HotkeyHauptfenster();
    EXPECT_EQ(klang.namen(), QStringList{"s_fehler"});

    fenster.Aktives()->close();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return QApplication::focusWidget() == haupt->liAuswahl; }, 3000));
    EXPECT_EQ(haupt->liAuswahl->currentIndex().row(), 2); // back on the last module
    taste(Qt::Key_Return);
    EXPECT_EQ(geoeffnet, QStringList({"1", "1"}));
}

TEST_F(Hauptfenster, LetztesModulAuchVonAelterenKopien) {
    // An older copy offers the editor too and kept its row; the list here has no row for
    // it, yet each stored place preselects its own module.
    const struct {
        int platz;
        const char* zeile;
    } faelle[] = {{0, "Notiz-Zettel/N"},
                  {1, "Adressverwaltung/A"},
                  {2, "Notiz-Zettel/N"},
                  {3, "Terminkalender/T"},
                  {9, "Notiz-Zettel/N"}};
    for (const auto& f : faelle) {
        anwender->AktuellerAnwender().LetztesModul = static_cast<std::uint8_t>(f.platz);
        haupt->ModullisteFuellen();
        const QTreeWidgetItem* i = haupt->liAuswahl->currentItem();
        ASSERT_NE(i, nullptr);
        EXPECT_EQ(i->text(0) + QLatin1Char('/') + i->text(1), QString::fromUtf8(f.zeile))
            << f.platz;
    }
}

TEST_F(Hauptfenster, AdminpunkteNurFuerAdmins) {
    for (QAction* a : {haupt->Einstellungen_Anwender, haupt->Einstellungen_Allgemein})
        EXPECT_EQ(a->isVisible() && a->isEnabled(), anwender->AktuellerAnwender().Admin != 0)
            << a->objectName().toStdString();
    // Not built yet: offered to nobody, administrators included.
    EXPECT_EQ(haupt->NochNichtGebaut().size(), 3);
    for (QAction* a : haupt->NochNichtGebaut())
        EXPECT_FALSE(a->isVisible() || a->isEnabled()) << a->objectName().toStdString();
    anwender->AktuellerAnwender().Admin = 0;
    THauptFormular zweites(fenster, *anwender);
    zweites.StartAbschliessen(QStringLiteral("Tavrion V1.70"), QString());
    for (QAction* a : {zweites.Einstellungen_Anwender, zweites.Einstellungen_Allgemein,
                       zweites.Datei_Reorganisation, zweites.Datei_UpdateDatei, zweites.Extras_Uhr})
        EXPECT_FALSE(a->isVisible() || a->isEnabled()) << a->objectName().toStdString();
    EXPECT_TRUE(zweites.Einstellungen_Eigene->isEnabled());
    EXPECT_TRUE(zweites.Extras_Chat->isEnabled());
}

TEST_F(Hauptfenster, VerschiebenSpeichertSofort) {
    taste(Qt::Key_Down, Qt::ControlModifier); // notes one down
    EXPECT_EQ(zeilen(), QStringList({"Adressverwaltung/A", "Notiz-Zettel/N", "Terminkalender/T"}));
    EXPECT_EQ(haupt->liAuswahl->currentIndex().row(), 1);
    {
        TAnwender frisch(m.umgebung);
        frisch.Laden();
        EXPECT_EQ(frisch.Eintrag(0).Modulliste(), QList<int>({2, 0, 14, 1}));
    }
    taste(Qt::Key_Down, Qt::ControlModifier); // past the editor, which is not shown
    EXPECT_EQ(zeilen(), QStringList({"Adressverwaltung/A", "Terminkalender/T", "Notiz-Zettel/N"}));
    klang.leeren();
    taste(Qt::Key_Down, Qt::ControlModifier); // already last
    EXPECT_EQ(klang.namen(), QStringList{"s_fehler"});
    haupt->liAuswahl->setCurrentItem(haupt->liAuswahl->topLevelItem(0));
    klang.leeren();
    taste(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(klang.namen(), QStringList{"s_fehler"});
}

TEST_F(Hauptfenster, MinimierenUndWiederherstellen) {
    taste(Qt::Key_Escape);
    EXPECT_FALSE(haupt->isVisible());
    haupt->HotkeyHauptfenster();
    EXPECT_TRUE(haupt->isVisible());
    // "Minimieren" in the closing dialog hides it as well; "Abbrechen" does nothing.
    antworten.antworten(2);
    haupt->close();
    EXPECT_FALSE(haupt->isVisible());
    haupt->Wiederherstellen();
    antworten.antworten(3);
    haupt->close();
    EXPECT_TRUE(haupt->isVisible());
    EXPECT_EQ(fenster.Anzahl(), 1);
}

TEST_F(Hauptfenster, AutotextPuffer) {
    QStringList kurznamen;
    haupt->onAutotext = [&](const QString& k) { kurznamen << k; };
    for (QChar c : QStringLiteral("xy,gru"))
        haupt->ZeichenGetippt(c);
    EXPECT_EQ(kurznamen, QStringList({"g", "gr", "gru"}));
    EXPECT_EQ(haupt->Autotextpuffer(), QStringLiteral("x,gru")); // "y" and "z" are never collected
    haupt->ZeichenGetippt(QLatin1Char(' '));
    EXPECT_EQ(haupt->Autotextpuffer(), QString());
    kurznamen.clear();
    for (QChar c : QStringLiteral(", z"))
        haupt->ZeichenGetippt(c);
    EXPECT_EQ(kurznamen, QStringList());
}

// The mail poll runs every 30 seconds once the start-up is complete, and not while a
// module window is open.
TEST_F(Hauptfenster, MailempfangNurOhneModulfenster) {
    EXPECT_EQ(haupt->tiMailempfang->interval(), 30000);
    EXPECT_TRUE(haupt->tiMailempfang->isActive());
    int abrufe = 0;
    haupt->onMailempfang = [&] { ++abrufe; };
    haupt->tiMailempfang->setInterval(10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return abrufe >= 2; }, 3000));

    taste(Qt::Key_T);
    ASSERT_EQ(fenster.Anzahl(), 2);
    abrufe = 0;
    QTest::qWait(200);
    EXPECT_EQ(abrufe, 0);

    fenster.Aktives()->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return abrufe >= 1; }, 3000));
}
