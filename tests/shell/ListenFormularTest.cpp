// The list window and the record form, worked by keys alone as a blind user works:
// the demonstration register goes through new, change, copy, delete, search, refresh
// and the window list.

#include "Demoregister.h"
#include "access/KlangProtokoll.h"
#include "access/ui/MSMemo.h"
#include "hilfe/TestHilfe.h"
#include "hilfe/ui/Tasten.h"
#include "hilfe/ui/Zugaenglichkeit.h"
#include "shell/Anwender.h"
#include "shell/Programmwerte.h"
#include "shell/ui/Fensterliste.h"
#include "shell/ui/Meldungen.h"
#include "shell/ui/Zeilenansage.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

// Stands in for the main window: entry 0 of the window list.
class THauptfenster : public TGrundformular {
public:
    explicit THauptfenster(TFensterliste& l) : TGrundformular(l) {
        setObjectName(QStringLiteral("HauptFormular"));
        setWindowTitle(QStringLiteral("Tavrion"));
        setAttribute(Qt::WA_DeleteOnClose, false);
    }
};

class ListenFenster : public ::testing::Test {
protected:
    void SetUp() override {
        Programmwerte().suchtext.clear();
        haupt = new THauptfenster(fenster);
        haupt->FensterOeffnen(false);
        liste = new TDemoHauptFormular(fenster, m.umgebung);
        ASSERT_TRUE(liste->FensterOeffnen(false));
        ASSERT_TRUE(warte([&] {
            return QApplication::focusWidget() == liste->liEintraege &&
                   !liste->LbStatus1->text().isEmpty();
        }));
    }
    void TearDown() override {
        EXPECT_EQ(antworten.offen(), QString());
        if (liste)
            delete liste.data();
        delete haupt;
    }

    static bool warte(const std::function<bool()>& bedingung) {
        return QTest::qWaitFor(bedingung, 3000);
    }
    static void taste(Qt::Key k, Qt::KeyboardModifiers mod = Qt::NoModifier) {
        QWidget* f = QApplication::focusWidget();
        ASSERT_NE(f, nullptr);
        QTest::keyClick(f, k, mod);
    }
    static void tippen(const QString& text) { Tippen(QApplication::focusWidget(), text); }

    TDemoeigenschaftenFormular* formular() const {
        return dynamic_cast<TDemoeigenschaftenFormular*>(fenster.Aktives());
    }
    // Waits until the form is on screen with the keyboard focus in it.
    bool formularBereit() const {
        return warte([&] {
            return formular() != nullptr && QApplication::focusWidget() &&
                   QApplication::focusWidget()->window() == formular();
        });
    }
    // Waits until the list window is on screen again and its continuation has run.
    void zurueckInDerListe() {
        ASSERT_TRUE(warte([&] {
            return fenster.Aktives() == liste && !liste->Fortsetzung &&
                   QApplication::focusWidget() == liste->liEintraege;
        }));
        QTest::qWait(80);
    }
    // A record typed in through the form: Ctrl+N, name, Tab, quantity, Enter.
    void neuerEintrag(const QString& name, const QString& menge) {
        taste(Qt::Key_N, Qt::ControlModifier);
        ASSERT_TRUE(formularBereit());
        formular()->meBemerkung->Tonpause = 0;
        tippen(name);
        taste(Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        tippen(menge);
        taste(Qt::Key_Return);
        zurueckInDerListe();
    }
    QStringList namen() {
        QStringList l;
        for (int i = 0; i < liste->Zeilenzahl(); ++i)
            l << liste->Modell().Zeile(i).value(1);
        return l;
    }

    TTestMandant m;
    TFensterliste fenster;
    TKlangProtokoll klang;
    TAntwortVorrat antworten;
    THauptfenster* haupt = nullptr;
    QPointer<TDemoHauptFormular> liste;
};

} // namespace

TEST_F(ListenFenster, NeuGespeichertAbgebrochenUndOhneAenderung) {
    neuerEintrag(QStringLiteral("Braillezeile"), QStringLiteral("3"));
    EXPECT_EQ(namen(), QStringList{"Braillezeile"});
    EXPECT_EQ(liste->LbStatus1->text(), QStringLiteral("1/1"));

    // Cancelled: the list stays, the file keeps a locked record.
    taste(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(formularBereit());
    tippen(QStringLiteral("weg damit"));
    taste(Qt::Key_Escape);
    zurueckInDerListe();
    EXPECT_EQ(namen(), QStringList{"Braillezeile"});
    EXPECT_EQ(m.lesen("demo_001.dat").size(), 2 * 64);

    // Saved without any change counts as cancelled.
    taste(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(formularBereit());
    taste(Qt::Key_Return);
    zurueckInDerListe();
    EXPECT_EQ(namen(), QStringList{"Braillezeile"});
    EXPECT_EQ(liste->Store().Anzahl(), 1);
}

TEST_F(ListenFenster, AendernKopierenUndLoeschen) {
    neuerEintrag(QStringLiteral("Lupe"), QStringLiteral("1"));
    neuerEintrag(QStringLiteral("Bildschirmleser"), QStringLiteral("2"));
    EXPECT_EQ(namen(), QStringList({"Bildschirmleser", "Lupe"}));
    EXPECT_EQ(liste->Auswahl, 0); // the new record is selected
    // A screen reader reads the cells of a row together: each cell says its own value
    // with its column title, the blank first column nothing, so the row is heard once.
    const auto zelle = [&](int s) {
        return liste->Modell().index(1, s).data(Qt::AccessibleTextRole).toString();
    };
    EXPECT_EQ(QStringList({zelle(0), zelle(1), zelle(2)}),
              QStringList({" ", "Name: Lupe", "Menge: 1"}));

    // Change the quantity of "Lupe" and give it a remark.
    taste(Qt::Key_Down);
    taste(Qt::Key_Return);
    ASSERT_TRUE(formularBereit());
    formular()->meBemerkung->Tonpause = 0;
    taste(Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    tippen(QStringLiteral("5"));
    taste(Qt::Key_Tab);
    tippen(QStringLiteral("für Frau Ahrens"));
    taste(Qt::Key_Return); // a line break in the remark, not a save
    tippen(QStringLiteral("dringend"));
    EXPECT_NE(formular(), nullptr);
    taste(Qt::Key_S, Qt::AltModifier);
    zurueckInDerListe();
    EXPECT_EQ(liste->Modell().Zeile(1).value(2), QStringLiteral("5"));
    EXPECT_EQ(liste->Auswahl, 1);
    EXPECT_EQ(liste->Store().Text(1), QStringLiteral("für Frau Ahrens\r\ndringend"));
    EXPECT_TRUE(klang.namen().contains(QStringLiteral("s_SCReturn")));

    // Copy it under another name.
    taste(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(formularBereit());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    tippen(QStringLiteral("Lupe klein"));
    taste(Qt::Key_Return);
    zurueckInDerListe();
    EXPECT_EQ(namen(), QStringList({"Bildschirmleser", "Lupe", "Lupe klein"}));
    EXPECT_EQ(liste->Store().Text(2), QStringLiteral("für Frau Ahrens\r\ndringend"));

    // Delete the last row: the selection moves to the new last row.
    klang.leeren();
    taste(Qt::Key_Delete);
    EXPECT_EQ(namen(), QStringList({"Bildschirmleser", "Lupe"}));
    EXPECT_EQ(liste->Auswahl, 1);
    ASSERT_EQ(klang.namen().size(), 1);
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^s_Loesch[1-5]$")).match(klang.namen()[0]).hasMatch())
        << klang.namen()[0].toStdString();
}

TEST_F(ListenFenster, FalscheEingabeHaeltDasFormularOffen) {
    taste(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(formularBereit());
    tippen(QStringLiteral("Stock"));
    taste(Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    tippen(QStringLiteral("viele"));
    taste(Qt::Key_Return);
    EXPECT_EQ(antworten.texte(), QStringList{"Die Eingabe viele im Feld Menge ist kein gültiger "
                                             "Wert.\r\nEs müssen ganze Zahlen eingegeben werden"});
    ASSERT_NE(formular(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), formular()->edMenge);
    // Nothing of the half-typed record reached the store.
    EXPECT_EQ(liste->Store().Eintrag(liste->Store().LetzterIndex()).Name.laenge, 0);

    antworten.leeren();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    tippen(QStringLiteral("Ω"));
    taste(Qt::Key_Return);
    EXPECT_TRUE(antworten.texte().value(0).startsWith(
        QStringLiteral("Das Zeichen \"Ω\" im Feld Menge lässt sich nicht speichern.")))
        << antworten.texte().value(0).toStdString();
    taste(Qt::Key_Escape);
    zurueckInDerListe();
    EXPECT_EQ(liste->Zeilenzahl(), 0);
}

TEST_F(ListenFenster, LeereListe) {
    EXPECT_EQ(liste->Auswahl, -1);
    EXPECT_EQ(liste->LbStatus1->text(), QStringLiteral("/0"));
    for (Qt::Key k : {Qt::Key_Return, Qt::Key_Delete}) {
        klang.leeren();
        taste(k);
        EXPECT_EQ(klang.namen(), QStringList{"s_fehler"});
    }
    klang.leeren();
    taste(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(klang.namen(), QStringList{"s_fehler"});
    EXPECT_EQ(fenster.Aktives(), liste);
}

TEST_F(ListenFenster, SuchenUndWeitersuchen) {
    for (const char* n : {"Anna", "Bernd", "Berta", "Carla"})
        neuerEintrag(QString::fromLatin1(n), QStringLiteral("1"));
    antworten.eingeben(QStringLiteral("ber"));
    taste(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(liste->Auswahl, 1);
    EXPECT_EQ(Programmwerte().suchtext, QStringLiteral("ber"));
    taste(Qt::Key_F3);
    EXPECT_EQ(liste->Auswahl, 2);
    EXPECT_EQ(liste->liEintraege->currentIndex().row(), 2);
    klang.leeren();
    taste(Qt::Key_F3);
    EXPECT_EQ(liste->Auswahl, 2);
    EXPECT_EQ(klang.namen(), QStringList{"s_fehler"});
    // A cancelled search text leaves everything as it was.
    antworten.eingeben(std::nullopt);
    taste(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(Programmwerte().suchtext, QStringLiteral("ber"));
    EXPECT_EQ(liste->Auswahl, 2);
}

TEST_F(ListenFenster, AktualisierenHaeltAuswahlUndSpaltenbreiten) {
    for (const char* n : {"eins", "zwei", "drei"})
        neuerEintrag(QString::fromLatin1(n), QStringLiteral("1"));
    liste->liEintraege->header()->resizeSection(1, 222);
    taste(Qt::Key_Down);
    const QString gewaehlt = namen().value(liste->Auswahl);
    // Another workstation adds a record; F5 shows it and keeps the cursor on its row.
    {
        TDemos anderer(m.umgebung);
        TDemo& d = anderer.Neu();
        d.Name.setzen(QStringLiteral("aaa zuerst"));
        ASSERT_TRUE(anderer.Speichern(anderer.LetzterIndex()));
    }
    taste(Qt::Key_F5);
    EXPECT_EQ(liste->Zeilenzahl(), 4);
    EXPECT_EQ(namen().value(liste->Auswahl), gewaehlt);
    EXPECT_EQ(liste->liEintraege->header()->sectionSize(1), 222);
}

TEST_F(ListenFenster, ZweiKinderNacheinanderUndJedeFortsetzungEinmal) {
    QStringList lauf;
    liste->Fortsetzung2 = [&] { lauf << QStringLiteral("zweite:%1").arg(liste->Ergebnis); };
    auto* erstes = new THauptfenster(fenster);
    erstes->setObjectName(QStringLiteral("AuswahlFormular"));
    erstes->setAttribute(Qt::WA_DeleteOnClose);
    liste->KindOeffnen(erstes, [&] {
        lauf << QStringLiteral("erste:%1").arg(liste->Ergebnis);
        auto* zweites = new TGrundformular(fenster);
        zweites->setObjectName(QStringLiteral("ZweitesFormular"));
        zweites->FensterOeffnen(true);
    });
    erstes->setModalResult(1);
    erstes->close();
    ASSERT_TRUE(warte([&] {
        return lauf.size() == 1 && fenster.Aktives() &&
               fenster.Aktives()->objectName() == "ZweitesFormular";
    }));
    fenster.Aktives()->setModalResult(2);
    fenster.Aktives()->close();
    ASSERT_TRUE(warte([&] { return lauf.size() == 2; }));
    QTest::qWait(150); // and nothing runs again
    liste->hide();
    liste->show();
    QTest::qWait(150);
    EXPECT_EQ(lauf, QStringList({"erste:1", "zweite:2"}));
}

TEST_F(ListenFenster, FenstermenueUndBereitsOffen) {
    auto eintraege = [](TGrundformular* w) {
        QStringList l;
        for (QAction* a : w->Hauptmenue_Fenster->actions())
            l << QStringLiteral("%1%2%3").arg(a->text(), a->isChecked() ? "*" : "",
                                              a->isEnabled() ? "" : " (gesperrt)");
        return l;
    };
    EXPECT_EQ(eintraege(liste), QStringList({"1 - Tavrion", "2 - Demoliste*"}));
    taste(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(formularBereit());
    const QStringList mitKind = {"1 - Tavrion", "2 - Demoliste (gesperrt)",
                                 "3 - neuen Eintrag erstellen...*"};
    EXPECT_EQ(eintraege(formular()), mitKind);
    EXPECT_EQ(eintraege(haupt), mitKind);

    // A second list of the same kind is refused by name.
    auto* zweite = new TDemoHauptFormular(fenster, m.umgebung);
    EXPECT_FALSE(zweite->FensterOeffnen(false));
    EXPECT_EQ(antworten.texte(), QStringList{"Demoliste ist bereits offen!"});
    EXPECT_EQ(fenster.Anzahl(), 3);
    // A window whose name only begins like an open one's is another kind.
    auto* anderes = new THauptfenster(fenster);
    anderes->setObjectName(liste->objectName() + QStringLiteral("Auswahl"));
    anderes->setAttribute(Qt::WA_DeleteOnClose, true);
    EXPECT_TRUE(anderes->FensterOeffnen(true));
    EXPECT_EQ(fenster.Anzahl(), 4);
    anderes->close();
    ASSERT_TRUE(formularBereit());
    EXPECT_EQ(fenster.Anzahl(), 3);

    // Switching to the main window through the menu, and back.
    formular()->Hauptmenue_Fenster->actions()[0]->trigger();
    EXPECT_EQ(fenster.Aktives(), haupt);
    EXPECT_FALSE(liste->isVisible());
    haupt->Hauptmenue_Fenster->actions()[2]->trigger();
    ASSERT_TRUE(formularBereit());
    taste(Qt::Key_Escape);
    zurueckInDerListe();
    EXPECT_EQ(eintraege(liste), QStringList({"1 - Tavrion", "2 - Demoliste*"}));
}

TEST_F(ListenFenster, EscapeSchliesstDieListe) {
    taste(Qt::Key_Escape);
    ASSERT_TRUE(warte([&] { return liste.isNull(); }));
    EXPECT_EQ(fenster.Anzahl(), 1);
    EXPECT_EQ(fenster.Aktives(), haupt);
}

TEST_F(ListenFenster, FormularKopfzeileNurLesenUndBarrierefreiheit) {
    EXPECT_EQ(ZugaenglichkeitPruefen(liste), QStringList());
    neuerEintrag(QStringLiteral("Notizgerät"), QStringLiteral("1"));
    taste(Qt::Key_Return);
    ASSERT_TRUE(formularBereit());
    TDemoeigenschaftenFormular* f = formular();
    EXPECT_EQ(ZugaenglichkeitPruefen(f), QStringList());
    EXPECT_TRUE(f->edKopfzeile->text().startsWith(QStringLiteral("geändert am ")))
        << f->edKopfzeile->text().toStdString();
    EXPECT_TRUE(f->edKopfzeile->text().endsWith(QStringLiteral(" Uhr, erstellt von Anwender 1")));

    // The head line is not on the Tab round but its menu item reaches it.
    for (int i = 0; i < 8; ++i) {
        taste(Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), f->edKopfzeile);
    }
    f->Bearbeiten_Kopfzeile->trigger();
    EXPECT_EQ(QApplication::focusWidget(), f->edKopfzeile);

    // Read only: no save button, no typing, Escape still closes.
    f->NurLesen();
    EXPECT_FALSE(f->scOk->isVisible());
    f->edName->setFocus();
    tippen(QStringLiteral("xyz"));
    EXPECT_EQ(f->edName->text(), QStringLiteral("Notizgerät"));
    taste(Qt::Key_Return);
    EXPECT_EQ(formular(), f);
    taste(Qt::Key_Escape);
    zurueckInDerListe();
}

// Closing a list window saves the signed-in user's own settings, whatever the module.
TEST_F(ListenFenster, SchliessenSpeichertDieEigenenEinstellungen) {
    TAnwender benutzer(m.umgebung);
    benutzer.Laden();
    TAnwenderI* ich = benutzer.Neu();
    ich->Kuerzel.setzen(QStringLiteral("A"));
    ASSERT_TRUE(benutzer.AlleSpeichern());
    benutzer.AnmeldenAls(ich->Nummer);
    benutzer.AktuellerAnwender().NurWichtigeNotizen = true;
    liste->Benutzer = &benutzer;
    taste(Qt::Key_Escape);
    ASSERT_TRUE(warte([&] { return liste.isNull(); }));
    TAnwender gelesen(m.umgebung);
    gelesen.Laden();
    EXPECT_TRUE(gelesen.AnwenderMitNummer(1).NurWichtigeNotizen);
}

// Rows are addressed by the record they show, not by their place: with the list in
// another order than the store, change and delete act on the selected row's record,
// and a refresh keeps the cursor on it while rows move.
TEST_F(ListenFenster, ZeilenNachSatznummerNichtNachPlatz) {
    for (const char* n : {"Anna", "Berta", "Clara"})
        neuerEintrag(QString::fromLatin1(n), QStringLiteral("1"));
    liste->NeuesteZuerst = true;
    taste(Qt::Key_F5);
    ASSERT_EQ(namen(), QStringList({"Clara", "Berta", "Anna"}));

    taste(Qt::Key_Home);
    taste(Qt::Key_Return);
    ASSERT_TRUE(formularBereit());
    taste(Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    tippen(QStringLiteral("7"));
    taste(Qt::Key_S, Qt::AltModifier);
    zurueckInDerListe();
    TDemos& s = liste->Store();
    EXPECT_EQ(s.Eintrag(s.IndexVon(liste->GewaehlteNummer())).Name.text(), QStringLiteral("Clara"));
    EXPECT_EQ(liste->Modell().Zeile(liste->Auswahl).value(2), QStringLiteral("7"));

    {
        TDemos anderer(m.umgebung);
        TDemo& d = anderer.Neu();
        d.Name.setzen(QStringLiteral("Dora"));
        ASSERT_TRUE(anderer.Speichern(anderer.LetzterIndex()));
    }
    taste(Qt::Key_F5);
    ASSERT_EQ(namen(), QStringList({"Dora", "Clara", "Berta", "Anna"}));
    EXPECT_EQ(namen().value(liste->Auswahl), QStringLiteral("Clara"));

    taste(Qt::Key_End);
    taste(Qt::Key_Delete);
    EXPECT_EQ(namen(), QStringList({"Dora", "Clara", "Berta"}));
}

TEST_F(ListenFenster, NachFremderAenderungNurDieseZeilen) {
    for (const char* n : {"Anna", "Berta", "Clara", "Dora", "Emil"})
        neuerEintrag(QString::fromLatin1(n), QStringLiteral("1"));
    liste->liEintraege->header()->resizeSection(1, 222);
    ASSERT_TRUE(liste->NummerWaehlen(liste->Store().Eintrag(3).Nummer)); // Dora
    // A row nobody touches: a whole fill would end its index.
    const QPersistentModelIndex anna(liste->Modell().index(0, 1));
    {
        TDemos anderer(m.umgebung);
        anderer.Laden();
        ASSERT_TRUE(anderer.SperrenUndSpeichern(anderer.IndexVon(liste->Store().Eintrag(1).Nummer),
                                                [](TDemo& d) { d.Menge = 9; })); // Berta
        ASSERT_TRUE(anderer.SperrenUndSpeichern(anderer.IndexVon(liste->Store().Eintrag(2).Nummer),
                                                [](TDemo& d) { d.Geloescht = 1; })); // Clara
        ASSERT_TRUE(anderer.SperrenUndSpeichern(
            anderer.IndexVon(liste->Store().Eintrag(4).Nummer),
            [](TDemo& d) { d.Name.setzen(QStringLiteral("Alf")); })); // Emil moves up
        anderer.NeuMitTexten([](TDemo& d) { d.Name.setzen(QStringLiteral("Cäsar")); }, {}, true);
    }
    // The program's own refresh (after a save, a quick change, a view switch); F5 fills
    // whole so that the screen reader answers it.
    liste->ListeAktualisieren();
    EXPECT_EQ(namen(), QStringList({"Alf", "Anna", "Berta", "Cäsar", "Dora"}));
    EXPECT_EQ(liste->Modell().Zeile(2).value(2), QStringLiteral("9"));
    EXPECT_EQ(namen().value(liste->Auswahl), QStringLiteral("Dora"));
    EXPECT_EQ(liste->liEintraege->currentIndex().row(), liste->Auswahl);
    EXPECT_EQ(liste->liEintraege->header()->sectionSize(1), 222);
    EXPECT_TRUE(anna.isValid());
    EXPECT_EQ(anna.row(), 1);

    // The same rows as a whole fill gives.
    TDemoHauptFormular frisch(fenster, m.umgebung);
    frisch.ListeAktualisieren();
    for (int z = 0; z < frisch.Zeilenzahl(); ++z)
        EXPECT_EQ(liste->Modell().Zeile(z), frisch.Modell().Zeile(z)) << z;
    EXPECT_EQ(liste->Zeilenzahl(), frisch.Zeilenzahl());
}

// A user who types the moment the list is shown, before its start timer ran, meets the
// filled list: End goes to the last record, not into an empty list.
TEST_F(ListenFenster, TasteGleichNachDemOeffnenTrifftDieGefuellteListe) {
    for (const char* n : {"Anna", "Berta", "Clara"})
        neuerEintrag(QString::fromLatin1(n), QStringLiteral("1"));
    taste(Qt::Key_Escape);
    ASSERT_TRUE(warte([&] { return liste.isNull(); }));
    liste = new TDemoHauptFormular(fenster, m.umgebung);
    ASSERT_TRUE(liste->FensterOeffnen(false));
    ASSERT_TRUE(liste->tiStart->isActive());
    QTest::keyClick(liste->liEintraege, Qt::Key_End);
    EXPECT_FALSE(liste->tiStart->isActive());
    ASSERT_EQ(liste->Zeilenzahl(), 3);
    EXPECT_EQ(liste->liEintraege->currentIndex().row(), 2);
    EXPECT_EQ(liste->Auswahl, 2);
}

// When a list gets the focus or is filled anew, a screen reader is told its current row
// as the focus on one of the row's cells: the first that says something, never the blank
// first column (Orca reads only that cell when the row did not change, F5).
TEST(Zeilenansage, MeldetDieErsteZelleMitText) {
    TListenModell modell;
    modell.SpaltenSetzen({QStringLiteral("  "), QStringLiteral("ER"), QStringLiteral("Text")});
    modell.ZeileHinzufuegen(1, {QStringLiteral(" "), QStringLiteral("A"), QStringLiteral("x")});
    modell.ZeileHinzufuegen(2, {QStringLiteral("$"), QStringLiteral("B"), QStringLiteral("y")});
    modell.ZeileHinzufuegen(3, {QString(), QString(), QString()});
    EXPECT_EQ(TZeilenansage::Ansagezelle(modell.index(0, 0)), modell.index(0, 1));
    EXPECT_EQ(TZeilenansage::Ansagezelle(modell.index(1, 0)), modell.index(1, 0));
    EXPECT_EQ(TZeilenansage::Ansagezelle(modell.index(2, 0)), modell.index(2, 0));
}
