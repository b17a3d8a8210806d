// The repair-order window and its form, worked by keys: a new order from a picked
// address, every refusal of the form, the price and the dates kept on a save without
// changes, the view settings, deleting and the position text.

#include "access/KlangProtokoll.h"
#include "access/ui/MSDatumCombo.h"
#include "customers/Adressen.h"
#include "customers/Auftraege.h"
#include "customers/ui/AdressenHauptFormular.h"
#include "customers/ui/AuftraegeHauptFormular.h"
#include "customers/ui/AuftragseigenschaftenFormular.h"
#include "hilfe/TestHilfe.h"
#include "hilfe/ui/Fensterbedienung.h"
#include "hilfe/ui/Tasten.h"
#include "hilfe/ui/Zugaenglichkeit.h"
#include "shell/Anwender.h"
#include "shell/ui/Fensterliste.h"
#include "shell/ui/Meldungen.h"
#include "store/Datum.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>
#include <utility>

namespace {

// Stands in for the program's main window, so that the fixture always has a first entry in the
// window list and TearDown can delete everything opened after it.
class THaupt : public TGrundformular {
public:
    explicit THaupt(TFensterliste& l) : TGrundformular(l) {
        setObjectName(QStringLiteral("HauptFormular"));
        // Runs after the base constructor and so overrides what that set. Closing must not delete
        // this window, because the fixture holds it by raw pointer and deletes it itself.
        setAttribute(Qt::WA_DeleteOnClose, false);
    }
};

// The fixed clock given to the window through TAuftraegeDienste. A new order takes its default
// date and its time stamp from it, so both can be compared exactly.
const QDateTime Jetzt(QDate(2026, 12, 15), QTime(9, 30));

} // namespace

// Keeps one set of stores over the test data in m, while the helpers write and read through
// further stores on the same m.umgebung, as a second workstation would. A test first writes its
// orders, then calls oeffnen() and works the window by keys. Member order matters: auftraege is
// destroyed before anwender, which its view callback reads, and m goes last.
struct Auftragsfenster : ::testing::Test,
                         TFensterbedienung<Auftragsfenster, TAuftragseigenschaftenFormular> {
    TTestMandant m;
    TKlangProtokoll klang;
    TAntwortVorrat antworten;
    TFensterliste fenster;
    std::unique_ptr<TAnwender> anwender;
    std::unique_ptr<TAdressen> adressen;
    std::unique_ptr<TAuftraege> auftraege;
    // Stays null if SetUp ends early at its ASSERT_TRUE. TearDown still runs then, and deleting
    // null does nothing.
    THaupt* haupt = nullptr;
    // Turns null by itself once the window is destroyed, which is how the last test sees that
    // closing has finished.
    QPointer<TAuftraegeHauptFormular> liste;

    // Creates the user the tests rely on: Anna has to get number 1, since AnmeldenAls(1) logs her
    // in, saved orders are expected with Bearbeiter 1 and the form's heading ends in her name.
    void SetUp() override {
        anwender = std::make_unique<TAnwender>(m.umgebung);
        anwender->Laden();
        TAnwenderI* a = anwender->Neu();
        a->Kuerzel.setzen(QStringLiteral("A"));
        a->Spitzname.setzen(QStringLiteral("Anna"));
        a->Aktiv = 1;
        ASSERT_TRUE(anwender->AlleSpeichern());
        anwender->AnmeldenAls(1);
        adressen = std::make_unique<TAdressen>(m.umgebung, [] { return false; });
        // The view is read from the current user at each call, not copied here, so a setting
        // changed from the menu counts at the next query without a new store.
        auftraege = std::make_unique<TAuftraege>(m.umgebung, [this] {
            const TAnwenderI& ich = anwender->AktuellerAnwender();
            return TAuftragAnsicht{ich.AuftraegeStatusFilter, ich.AuftraegeNurGarantie != 0,
                                   ich.AuftraegeErledigteAus != 0};
        });
        haupt = new THaupt(fenster);
        haupt->FensterOeffnen(false);
    }
    // Wires the window to the fixture's stores and opens it, so orders have to be written before
    // the call. ASSERT_TRUE returns from this helper alone, not from the test that called it. It
    // can be called again once the previous window is gone.
    void oeffnen() {
        TAuftraegeDienste d;
        // Picking runs through a callback: the address window is opened in pick mode and hands the
        // chosen number to gewaehlt. The order window then turns that number into name and town
        // through d.adresse.
        d.adressauswahl = [this](std::function<void(std::int32_t)> gewaehlt) {
            TAdressenDienste ad;
            ad.gewaehlt = std::move(gewaehlt);
            return new TAdressenHauptFormular(fenster, *adressen, *anwender, ad, true);
        };
        d.adresse = [this](std::int32_t nummer) -> std::optional<std::pair<QString, QString>> {
            // The addresses were written by another store, so this one has to load before it can
            // find them.
            adressen->Laden(true);
            const TAdresse& a = adressen->AdresseMitNummer(nummer);
            // The lookup hands back a reference even on a miss, so a miss shows only by a number
            // that differs from the one asked for.
            if (a.Nummer != nummer)
                return std::nullopt;
            return std::pair{a.Suchbegriff.text(), a.Ort.text()};
        };
        d.jetzt = [] { return Jetzt; };
        liste = new TAuftraegeHauptFormular(fenster, *auftraege, *anwender, d);
        ASSERT_TRUE(liste->FensterOeffnen(true));
        listeBereit();
    }
    // Runs before the members are destroyed, so the windows go while the stores they refer to
    // still exist. The newest window is deleted first and the main window last. The loop ends only
    // because deleting a window also takes its entry out of the list.
    void TearDown() override {
        EXPECT_EQ(antworten.offen(), QString());
        while (fenster.Anzahl() > 1)
            delete fenster.Eintraege().last().fenster.data();
        delete haupt;
    }
    // Writes through a store of its own, so the fixture's adressen knows the address only after
    // loading. The text is read as UTF-8, which names such as "Kühn" need.
    void adresse(const char* suchbegriff, const char* ort) {
        TAdressen andere(m.umgebung, {});
        TAdresse& a = andere.Neu();
        a.Suchbegriff.setzen(QString::fromUtf8(suchbegriff));
        a.Ort.setzen(QString::fromUtf8(ort));
        ASSERT_TRUE(andere.Speichern(andere.LetzterIndex()));
    }
    // An order written as another workstation would.
    void auftrag(const char* kunde, const char* geraet, double eingang, std::uint8_t status,
                 bool garantie, float preis = 0, double zurueck = 0) {
        TAuftraege andere(m.umgebung, {});
        TAuftrag& a = andere.Neu();
        a.Kunde.setzen(QString::fromUtf8(kunde));
        a.Ort.setzen(QStringLiteral("Kiel"));
        a.Geraet.setzen(QString::fromUtf8(geraet));
        // Dates are day numbers: 46000 is shown as 09.12.25, so 46003 is 12.12.25.
        a.Eingangsdatum = eingang;
        a.Status = status;
        a.Garantie = garantie;
        // This and Center must not be 0, because the form refuses the first entry of either box
        // and a stored order could then not be saved unchanged.
        a.GekauftBeiUns = 2;
        a.Center = 1;
        a.Preis = preis;
        a.ZurueckAm = zurueck;
        // Differs from Jetzt, so a save that rewrites the order changes the stored stamp.
        a.Zeitstempel = 46000.25;
        a.Bearbeiter = 2; // a save by this user would show as 1
        ASSERT_TRUE(andere.Speichern(andere.LetzterIndex()));
    }
    // Loads a fresh store, so the result shows what is in the file and not what the open window
    // holds in memory. The order is returned by value because the store ends with this function.
    TAuftrag inDatei(std::int32_t nummer) {
        TAuftraege alle(m.umgebung, {});
        alle.Laden();
        return std::as_const(alle).Eintrag(alle.IndexVon(nummer));
    }
};

TEST_F(Auftragsfenster, NeuerAuftragAusGewaehlterAdresse) {
    adresse("Albers, Jan", "Kiel");
    adresse("Kühn, Erna", "Lüneburg");
    // Becomes order 1 and supplies the only device name the form can later suggest, "Lupe".
    auftrag("Berg", "Lupe", 46000, 9, false);
    oeffnen();
    EXPECT_EQ(liste->windowTitle(), QStringLiteral("Reparaturaufträge"));
    EXPECT_EQ(ZugaenglichkeitPruefen(liste), QStringList());

    // The address list in pick mode; Escape picks nothing and no order is left behind.
    taste(Qt::Key_N, Qt::ControlModifier);
    // The window appears through the event loop, so the test waits up to three seconds for it
    // instead of checking once.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return dynamic_cast<TAdressenHauptFormular*>(fenster.Aktives()) != nullptr; }, 3000));
    // An active window is not enough: the key goes to the focused widget, so the tree has to have
    // the focus before Escape is sent.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return QApplication::focusWidget() &&
                   dynamic_cast<QTreeView*>(QApplication::focusWidget());
        },
        3000));
    taste(Qt::Key_Escape);
    listeBereit();
    EXPECT_EQ(liste->Zeilenzahl(), 1);
    EXPECT_EQ(auftraege->Anzahl(), 1);

    taste(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return dynamic_cast<TAdressenHauptFormular*>(fenster.Aktives()) != nullptr; }, 3000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return QApplication::focusWidget() &&
                   dynamic_cast<QTreeView*>(QApplication::focusWidget());
        },
        3000));
    QTest::qWait(50);
    // Moves from Albers, the first row, to Kühn, so the pick is proved to follow the selection and
    // not just to take the first address.
    taste(Qt::Key_Down);
    taste(Qt::Key_Return);
    ASSERT_TRUE(formularBereit());
    TAuftragseigenschaftenFormular* f = formular();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Auftragseigenschaften"));
    EXPECT_EQ(QApplication::focusWidget(), f->edKunde);
    EXPECT_EQ(f->edKunde->text(), QStringLiteral("Kühn, Erna"));
    EXPECT_EQ(f->edOrt->text(), QStringLiteral("Lüneburg"));
    EXPECT_EQ(f->dcEingangsdatum->Datum(), Jetzt.date());
    EXPECT_EQ(f->cbGekauft->currentText(), QStringLiteral("nicht nachvollzogen"));
    EXPECT_EQ(f->cbCenter->currentText(), QStringLiteral("hier bei uns!"));
    EXPECT_EQ(f->cbStatus->currentText(), QStringLiteral("Kunde sagt, er schickt's zu uns"));
    EXPECT_EQ(f->cbGeraet->count(), 1);
    EXPECT_EQ(f->cbGeraet->itemText(0), QStringLiteral("Lupe"));
    EXPECT_TRUE(f->edKopfzeile->text().endsWith(QStringLiteral("erstellt von Anna")));
    EXPECT_EQ(ZugaenglichkeitPruefen(f), QStringList());

    // Every refusal in its order, each naming and focusing its field.
    struct Fall {
        // Changes pile up in the one open form: each step usually mends the field refused before
        // and spoils the next one. Moving or removing a case therefore changes what the later ones
        // meet.
        std::function<void()> vorher;
        QWidget* feld;
        QString meldung;
    };
    // Both places are filled by a single arg() call, which never looks for markers inside the
    // inserted text. "31.02.2026" and "Eingangsdatum" give "Die Eingabe 31.02.2026 im Feld
    // Eingangsdatum ist kein gültiger Wert."
    const QString datumFalsch =
        QStringLiteral("Die Eingabe %1 im Feld %2 ist kein gültiger Wert.\r\nEs müssen gültige "
                       "Datumswerte eingegeben werden");
    // The order is that of the form's checks. An empty date is refused before the device is looked
    // at, but the impossible 31.02.2026 is not reported until device, place of purchase, status
    // and repair centre are all filled in. That is why it stays in the field for four cases before
    // its own message comes.
    const Fall faelle[] = {
        {[&] { f->edKunde->clear(); }, f->edKunde,
         QStringLiteral("Hä? niemand hat es eingeschickt... glaub ich nicht!")},
        {[&] {
             f->edKunde->setText(QStringLiteral("Kühn, Erna"));
             f->edOrt->clear();
         },
         f->edOrt, QStringLiteral("Hä? Du weißt nicht, wo das Paket aufgegeben wurde?")},
        {[&] {
             f->edOrt->setText(QStringLiteral("Lüneburg"));
             f->dcEingangsdatum->setEditText({});
         },
         f->dcEingangsdatum, datumFalsch.arg(QString(), QStringLiteral("Eingangsdatum"))},
        {[&] { f->dcEingangsdatum->setEditText(QStringLiteral("31.02.2026")); }, f->cbGeraet,
         QStringLiteral("Moment mal: wenn es kein Gerät gibt, was willst du dann reparieren?")},
        {[&] {
             // Not among the suggestions, which hold only "Lupe", so the box has to accept free
             // text.
             f->cbGeraet->setEditText(QStringLiteral("Braillezeile"));
             f->cbGekauft->setCurrentIndex(0);
         },
         f->cbGekauft,
         QStringLiteral("Wie? irgendwo muß es ja gekauft worden sein, oder? Mach nochmal!")},
        {[&] {
             f->cbGekauft->setCurrentIndex(3);
             f->cbStatus->setCurrentIndex(0);
         },
         f->cbStatus, QStringLiteral("Wie? Kein Status? Mach nochmal!")},
        {[&] {
             f->cbStatus->setCurrentIndex(2);
             f->cbCenter->setCurrentIndex(0);
         },
         f->cbCenter,
         QStringLiteral("Wie jetzt, irgendwo muß es doch repariert werden! Mach nochmal!")},
        {[&] { f->cbCenter->setCurrentIndex(3); }, f->dcEingangsdatum,
         datumFalsch.arg(QStringLiteral("31.02.2026"), QStringLiteral("Eingangsdatum"))},
        {[&] {
             // One day before Jetzt, so the saved date can be told from the default.
             f->dcEingangsdatum->setEditText(QStringLiteral("14.12.2026"));
             f->dcZurueck->setEditText(QStringLiteral("gestern vielleicht"));
         },
         f->dcZurueck,
         datumFalsch.arg(QStringLiteral("gestern vielleicht"), QStringLiteral("Zurück am"))},
        {[&] {
             // Unlike the date received, this one may be empty; the new order is then stored with
             // 0.
             f->dcZurueck->setEditText({});
             f->edPreis->setText(QStringLiteral("zwölf"));
         },
         f->edPreis,
         QStringLiteral("Die Eingabe zwölf im Feld Preis ist kein gültiger Wert.\r\nEs müssen "
                        "gültige Zahl eingegeben werden")},
        {[&] { f->edPreis->setText(QStringLiteral("1e20")); }, f->edPreis,
         QStringLiteral("Die Eingabe 1e20 im Feld Preis ist kein gültiger Wert.\r\nEs müssen "
                        "gültige Zahl eingegeben werden")},
    };
    for (const Fall& fall : faelle) {
        // Adds the expected message to any failure in the loop, which otherwise would not tell
        // which case it came from.
        SCOPED_TRACE(fall.meldung.toStdString());
        // Without this the texts of earlier cases would still be in the list compared below.
        antworten.leeren();
        fall.vorher();
        speichern();
        EXPECT_EQ(antworten.texte(), QStringList{fall.meldung});
        EXPECT_EQ(QApplication::focusWidget(), fall.feld);
        // A refusal has to leave the form open, and the following cases go on using f. After the
        // successful save f is not touched again.
        EXPECT_EQ(fenster.Aktives(), f);
    }
    antworten.leeren();
    f->edPreis->setText(QStringLiteral("49,90"));
    f->chGarantie->setChecked(true);
    f->edSnr->setFocus();
    Tippen(f->edSnr, QStringLiteral("SN-4711"));
    speichern();
    listeBereit();
    EXPECT_EQ(antworten.texte(), QStringList());

    // Number 2 is the order left locked by the first, cancelled pick.
    const TAuftrag a = inDatei(3);
    EXPECT_EQ(a.Kunde.text(), QStringLiteral("Kühn, Erna"));
    EXPECT_EQ(a.Ort.text(), QStringLiteral("Lüneburg"));
    EXPECT_EQ(a.Geraet.text(), QStringLiteral("Braillezeile"));
    EXPECT_EQ(a.Snr.text(), QStringLiteral("SN-4711"));
    EXPECT_EQ(a.Eingangsdatum, Datum::ausDatum(QDate(2026, 12, 14)));
    EXPECT_EQ(a.GekauftBeiUns, 3);
    EXPECT_EQ(a.Status, 2);
    EXPECT_EQ(a.Center, 3);
    EXPECT_EQ(a.Garantie, 1);
    // 49.9 has no exact binary form, hence the comparison with a small tolerance.
    EXPECT_FLOAT_EQ(a.Preis, 49.9f);
    EXPECT_EQ(a.ZurueckAm, 0);
    EXPECT_EQ(a.Bearbeiter, 1);
    EXPECT_EQ(a.Zeitstempel, Datum::ausZeitpunkt(Jetzt));
    EXPECT_EQ(zeilen(), QStringList({" |Berg|Lupe||Fertig!|09.12.25",
                                     " |Kühn, Erna|Braillezeile||Gerät liegt hier rum|14.12.26"}));
    // Position of the selected row, then the number of rows: the new order is selected, and the
    // locked number 2 is not counted.
    EXPECT_EQ(liste->LbStatus1->text(), QStringLiteral("2/2 (alle)"));
}

// A price of 12.5 shows as "12,50" and a save without changes writes nothing; an emptied
// "zurück am:" keeps its date.
TEST_F(Auftragsfenster, UnveraendertGespeichertBleibtWieEsWar) {
    auftrag("Berg", "Lupe", 46000, 6, true, 12.5f, 46010);
    // Taken before the window opens, so the comparison at the end covers everything the window and
    // the form do to the file, including a lock left behind.
    const QByteArray vorher = m.lesen("Auftraege_008.dat");
    oeffnen();
    taste(Qt::Key_Return);
    ASSERT_TRUE(formularBereit());
    EXPECT_EQ(formular()->edPreis->text(), QStringLiteral("12,50"));
    EXPECT_EQ(formular()->cbStatus->currentText(), QStringLiteral("Eingeschickt"));
    EXPECT_TRUE(formular()->chGarantie->isChecked());
    EXPECT_EQ(formular()->dcGekauftAm->currentText(), QString());
    formular()->dcZurueck->setEditText({});
    speichern();
    listeBereit();
    // The whole file is compared, so a new time stamp or user number would show as well as a
    // changed field. Hex keeps a failure readable.
    EXPECT_EQ(m.lesen("Auftraege_008.dat").toHex(), vorher.toHex());
}

TEST_F(Auftragsfenster, AnsichtUndStatuszeile) {
    auftrag("Albers", "Lupe", 46003, 9, true);
    auftrag("Berg", "Zeile", 46002, 2, true);
    auftrag("Cramer", "Lupe", 46001, 9, false);
    oeffnen();
    ASSERT_EQ(liste->Zeilenzahl(), 3);
    EXPECT_EQ(liste->LbStatus1->text(), QStringLiteral("1/3 (alle)"));
    // The three settings together leave nothing: warranty only drops Cramer, hiding finished
    // orders drops Albers with status 9, and the filter on status 9 drops Berg with status 2.
    liste->Ansicht_NurGarantie->trigger();
    liste->Ansicht_FertigeAusblenden->trigger();
    liste->Ansicht_Status[9]->trigger();
    EXPECT_EQ(liste->Zeilenzahl(), 0);
    EXPECT_EQ(liste->LbStatus1->text(),
              QStringLiteral("/0 (Fertig!, nur Garantie, keine fertigen Aufträge)"));
    {
        // A fresh store reads the user back while the window is still open, so the settings must
        // have been saved when they were changed and not on closing.
        TAnwender neu(m.umgebung);
        neu.Laden();
        const TAnwenderI& ich = neu.AnwenderMitNummer(1);
        EXPECT_EQ(ich.AuftraegeStatusFilter, 9);
        EXPECT_EQ(ich.AuftraegeNurGarantie, 1);
        EXPECT_EQ(ich.AuftraegeErledigteAus, 1);
    }
    // With finished orders shown again, Albers alone meets both remaining conditions: warranty and
    // status 9.
    liste->Ansicht_FertigeAusblenden->trigger();
    EXPECT_EQ(zeilen(), QStringList{" |Albers|Lupe||Fertig!|12.12.25"});
    // Puts the week in as column 1 and moves the others to the right; 12.12.25 lies in week 50.
    liste->Ansicht_Kalenderwoche->trigger();
    EXPECT_EQ(liste->Modell().headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral(" KW "));
    EXPECT_EQ(zeilen(), QStringList{" |50|Albers|Lupe||Fertig!|12.12.25"});
    EXPECT_TRUE(liste->Ansicht_Status[9]->isChecked());
}

TEST_F(Auftragsfenster, LoeschenUndPositionstext) {
    auftrag("Albers", "Lupe", 46001, 2, false);
    auftrag("Berg", "Zeile", 46002, 2, false);
    oeffnen();
    // Nein: nothing happens.
    antworten.antworten(mrNein);
    taste(Qt::Key_Delete);
    EXPECT_EQ(antworten.texte(),
              QStringList{"Auftrag für Albers wirklich unwiederruflich löschen?"});
    EXPECT_EQ(liste->Zeilenzahl(), 2);
    // Locked by another workstation: refused.
    {
        TAuftraege andere(m.umgebung, {});
        andere.Laden();
        // The lock is kept in the file and outlives this store, which is why order 1 is still
        // missing from the list further down.
        ASSERT_TRUE(andere.Sperren(andere.IndexVon(1)));
        antworten.leeren();
        // One answer is enough for two texts: only the question needs it, while the message about
        // the lock is just recorded. The lock is tried after the question has been answered.
        antworten.antworten(mrJa);
        taste(Qt::Key_Delete);
        EXPECT_EQ(antworten.texte(),
                  QStringList({"Auftrag für Albers wirklich unwiederruflich löschen?",
                               "Eintrag kann nicht gesperrt werden!"}));
    }
    ASSERT_TRUE(liste->NummerWaehlen(2));
    antworten.leeren();
    antworten.antworten(mrJa);
    klang.leeren();
    taste(Qt::Key_Delete);
    // Searching the joined names finds "s_Loesch" as part of a longer name too, which contains()
    // on the list itself would not.
    EXPECT_TRUE(klang.namen().join(QLatin1Char(',')).contains(QStringLiteral("s_Loesch")));
    EXPECT_EQ(liste->Zeilenzahl(), 0); // the other one is still locked
    // Looks into the file itself, because an empty list could not tell a deleted order from a
    // locked one.
    EXPECT_EQ(m.lesen("Auftraege_008.dat")[552], 1);

    // With nothing in the list only the error sound.
    klang.leeren();
    antworten.leeren();
    taste(Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(klang.namen(), QStringList{"s_fehler"});
    EXPECT_EQ(antworten.texte(), QStringList());
}

TEST_F(Auftragsfenster, PositionstextInDieZwischenablage) {
    auftrag("Albers", "Lupe", 46001, 2, false);
    oeffnen();
    taste(Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(antworten.texte(), QStringList{"Positionstext wurde in die Zwischenablage kopiert."});
    // Only the beginning is compared, with the device name put in; what follows is left open here.
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(
        QStringLiteral("Reparatur Ihres Lupe, #\r\nDurchgeführte Arbeiten:\r\n")));
}

// A copy takes the remark along and gets its own number; saved unchanged it is dropped.
TEST_F(Auftragsfenster, KopierenSuchenUndWiederfinden) {
    auftrag("Albers", "Lupe", 46001, 2, false);
    auftrag("Berg", "Zeile", 46002, 4, true);
    {
        TAuftraege andere(m.umgebung, {});
        andere.Laden();
        const int i = andere.IndexVon(2);
        // An existing order is locked before it is changed and saved, unlike a new one, which the
        // helper saves directly.
        ASSERT_TRUE(andere.Sperren(i));
        andere.Eintrag(i).Snr.setzen(QStringLiteral("SN-77"));
        andere.TextSetzen(i, QStringLiteral("Akku tauschen"));
        ASSERT_TRUE(andere.Speichern(i));
    }
    oeffnen();
    // Found through the serial number, then through the remark; nothing else: the error.
    antworten.eingeben(QStringLiteral("sn-77"));
    taste(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(liste->GewaehlteNummer(), 2);
    // Moves the selection away first; otherwise order 2 would still be selected from the first
    // search and the second would prove nothing.
    ASSERT_TRUE(liste->NummerWaehlen(1));
    antworten.eingeben(QStringLiteral("AKKU"));
    taste(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(liste->GewaehlteNummer(), 2);
    klang.leeren();
    antworten.eingeben(QStringLiteral("Hamburg"));
    taste(Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(klang.namen().contains(QStringLiteral("s_fehler")));

    // Copies the selected order. The failed search has left the selection on order 2, so the form
    // opens with Berg's data.
    taste(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(formularBereit());
    EXPECT_EQ(formular()->edKunde->text(), QStringLiteral("Berg"));
    EXPECT_EQ(formular()->edSnr->text(), QStringLiteral("SN-77"));
    EXPECT_TRUE(formular()->edKopfzeile->text().endsWith(QStringLiteral("erstellt von Anna")));
    speichern();
    listeBereit();
    EXPECT_EQ(liste->Zeilenzahl(), 2);

    taste(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(formularBereit());
    // One changed field is enough for the copy to be kept.
    formular()->edSnr->setText(QStringLiteral("SN-78"));
    speichern();
    listeBereit();
    // Number 3 is the copy saved unchanged, left locked in the file.
    const TAuftrag kopie = inDatei(4);
    EXPECT_EQ(kopie.Kunde.text(), QStringLiteral("Berg"));
    EXPECT_EQ(kopie.Status, 4);
    EXPECT_EQ(kopie.Garantie, 1);
    EXPECT_EQ(kopie.Snr.text(), QStringLiteral("SN-78"));
    EXPECT_EQ(kopie.Zeitstempel, Datum::ausZeitpunkt(Jetzt));
    EXPECT_EQ(liste->GewaehlteNummer(), 4);
    // The sign at the front appears on this order with a remark, while the warranty order in the
    // view test has a blank there.
    EXPECT_EQ(zeilen().last(), QStringLiteral("$|Berg|Zeile||RMA angefragt|11.12.25"));
    {
        TAuftraege alle(m.umgebung, {});
        alle.Laden();
        EXPECT_EQ(alle.Text(alle.IndexVon(4)), QStringLiteral("Akku tauschen"));
    }

    // Closed on the copy, opened again on it.
    liste->close();
    // The window is destroyed through the event loop after close(), so the test has to wait before
    // it reads the remembered number or opens the next window.
    ASSERT_TRUE(QTest::qWaitFor([&] { return liste.isNull(); }, 3000));
    EXPECT_EQ(anwender->AktuellerAnwender().LetzteNummer(TLetzteNummer::Auftraege), 4);
    oeffnen();
    // Chooses another order than the remembered 4, so the next opening has to follow the latest
    // close and not an older value.
    ASSERT_TRUE(liste->NummerWaehlen(1));
    liste->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return liste.isNull(); }, 3000));
    oeffnen();
    EXPECT_EQ(liste->GewaehlteNummer(), 1);
    // The remembered number is used up by opening: closing stores it, and the next opening selects
    // that order and sets it back to -1.
    EXPECT_EQ(anwender->AktuellerAnwender().LetzteNummer(TLetzteNummer::Auftraege), -1);
}
