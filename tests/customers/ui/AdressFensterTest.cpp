// The address window and its form, worked by keys: a new address with the name and
// salutation filled in, the refused empty name, hiding and showing again, picking for
// another module, and the import.

#include "access/KlangProtokoll.h"
#include "access/ui/MSDatumCombo.h"
#include "access/ui/MSMemo.h"
#include "customers/Adressen.h"
#include "customers/ui/AdressenHauptFormular.h"
#include "customers/ui/AdressenMailformular.h"
#include "customers/ui/AdresseneigenschaftenFormular.h"
#include "hilfe/TestHilfe.h"
#include "hilfe/ui/Fensterbedienung.h"
#include "hilfe/ui/Tasten.h"
#include "hilfe/ui/Zugaenglichkeit.h"
#include "shell/Anwender.h"
#include "shell/ui/Fensterliste.h"
#include "shell/ui/Meldungen.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

// Two plain checks of the form's static helpers, Briefanrede and NameAusSuchbegriff, need no
// window; the remaining tests run on the Adressfenster fixture. Its SetUp stores and logs in a
// user and opens a main window, and oeffnen() then puts the address list on top, with callbacks
// that record picks or supply test data. Tests press keys or trigger actions, wait with
// formularBereit() or zurueck() until the focus has settled, and compare the rows shown with what
// inDatei() reads back. Test addresses must be stored before oeffnen(), because adresse() writes
// through a list object of its own. THaupt is the window beneath the list and is not deleted on
// closing, so TearDown deletes it.
class THaupt : public TGrundformular {
public:
    explicit THaupt(TFensterliste& l) : TGrundformular(l) {
        setObjectName(QStringLiteral("HauptFormular"));
        setAttribute(Qt::WA_DeleteOnClose, false);
    }
};

} // namespace

TEST(Briefanrede, AusAnredeTitelUndKontaktperson) {
    using F = TAdresseneigenschaftenFormular;
    struct Fall {
        const char *anrede, *titel, *nachname, *kontakt, *ergebnis;
    };
    // A person is greeted with title and surname. For "Firma" the greeting comes from the contact
    // person, where title and first name drop out: "Herr Dr. Hans Meier" gives "Sehr geehrter Herr
    // Meier,". With no contact either, the general greeting remains.
    const Fall faelle[] = {
        {"Herr", "Dr.", "Meier", "", "Sehr geehrter Herr Dr. Meier,"},
        {"Frau", "", "Schmidt", "", "Sehr geehrte Frau Schmidt,"},
        {"Frau", "Dr.", "Schmidt", "", "Sehr geehrte Frau Dr. Schmidt,"},
        {"Firma", "", "", "Herr Dr. Hans Meier", "Sehr geehrter Herr Meier,"},
        {"Firma", "", "", "", "Sehr geehrte Damen und Herren,"},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(F::Briefanrede(QString::fromUtf8(f.anrede), QString::fromUtf8(f.titel),
                                 QString::fromUtf8(f.nachname), QString::fromUtf8(f.kontakt)),
                  QString::fromUtf8(f.ergebnis));
    EXPECT_EQ(F::NameAusSuchbegriff(QStringLiteral("Meier, Hans")),
              (std::pair<QString, QString>{"Meier", "Hans"}));
    // Without the blank after the comma the first letter goes, as it always did.
    EXPECT_EQ(F::NameAusSuchbegriff(QStringLiteral("Meier,Hans")),
              (std::pair<QString, QString>{"Meier", "ans"}));
    EXPECT_EQ(F::NameAusSuchbegriff(QStringLiteral("Blindenverband")),
              (std::pair<QString, QString>{"Blindenverband", ""}));
}

// The order of the members matters, as they are destroyed from the bottom up: adressen goes before
// anwender, which its callback reads, and both go before m, whose environment they were built on.
struct Adressfenster : ::testing::Test,
                       TFensterbedienung<Adressfenster, TAdresseneigenschaftenFormular> {
    // The first two columns: the marks and the search term.
    QStringList zeilen() {
        // A row reads as marks, a bar and the search term, so "$|Meier, Hans" is an address with a
        // remark and " |Berg" one without marks.
        QStringList l;
        for (int z = 0; z < liste->Zeilenzahl(); ++z)
            l << liste->Modell().index(z, 0).data().toString() + QLatin1Char('|') +
                     liste->Modell().index(z, 1).data().toString();
        return l;
    }
    TTestMandant m;
    TKlangProtokoll klang;
    TAntwortVorrat antworten;
    TFensterliste fenster;
    std::unique_ptr<TAnwender> anwender;
    std::unique_ptr<TAdressen> adressen;
    THaupt* haupt = nullptr;
    // A QPointer turns null when the window is destroyed, so a closed list does not leave a
    // dangling address here.
    QPointer<TAdressenHauptFormular> liste;
    QList<std::int32_t> gewaehlt;

    void SetUp() override {
        anwender = std::make_unique<TAnwender>(m.umgebung);
        anwender->Laden();
        TAnwenderI* a = anwender->Neu();
        a->Kuerzel.setzen(QStringLiteral("A"));
        a->Spitzname.setzen(QStringLiteral("Anna"));
        a->Aktiv = 1;
        ASSERT_TRUE(anwender->AlleSpeichern());
        // The login goes by number. The user saved just above is the first one in an empty store
        // and has number 1, which the tests later expect as Bearbeiter of a saved address.
        anwender->AnmeldenAls(1);
        // The setting is handed over as a function, not as a value, so a change to the user's
        // record takes effect without building the list object again. True means that hidden
        // addresses are shown too.
        adressen = std::make_unique<TAdressen>(m.umgebung, [this] {
            return anwender->AktuellerAnwender().AusgeblendeteAdressen != 0;
        });
        haupt = new THaupt(fenster);
        haupt->FensterOeffnen(false);
    }
    // Opens the list, with auswahl set for picking on behalf of another module, and returns when
    // the list box has the focus, as the keys that follow are meant for it. A failed ASSERT in
    // here leaves just this helper; the calling test runs on.
    void oeffnen(bool auswahl = false) {
        TAdressenDienste d;
        d.gewaehlt = [this](std::int32_t n) { gewaehlt << n; };
        // The import gets a fixed path instead of asking for one; the import test has to write
        // that file before it triggers the action.
        d.importdatei = [this](QWidget*) { return m.pfad("import.asc"); };
        d.mailformular = [this](const TAdresse& a) {
            TMailKonto konto;
            konto.Absendername = QStringLiteral("Sehhilfe Nord");
            // The sender's own address turns up again in the blind copy field, which the mail test
            // checks.
            konto.AbsenderEmail = QStringLiteral("buero@sehhilfe-nord.de");
            return new TAdressenMailformular(fenster, konto, a, {});
        };
        liste = new TAdressenHauptFormular(fenster, *adressen, *anwender, d, auswahl);
        ASSERT_TRUE(liste->FensterOeffnen(true));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return QApplication::focusWidget() == liste->liEintraege; }, 3000));
        QTest::qWait(80);
    }
    // Runs before the fixture's members are destroyed, so the windows are gone before the address
    // and user lists they refer to.
    void TearDown() override {
        EXPECT_EQ(antworten.offen(), QString());
        // Deletes from the newest window down to the main window. The loop ends because a window
        // that is destroyed leaves the window list; if one stayed in it, the same entry would come
        // up again.
        while (fenster.Anzahl() > 1)
            delete fenster.Eintraege().last().fenster.data();
        delete haupt;
    }
    // Stores an address through a separate TAdressen on the same data, as another workstation
    // would. In an empty store the numbers follow the order of the calls: the first address is 1,
    // the second 2.
    void adresse(const char* suchbegriff, std::uint8_t merkmale = 0) {
        TAdressen andere(m.umgebung, {});
        TAdresse& a = andere.Neu();
        a.Suchbegriff.setzen(QString::fromUtf8(suchbegriff));
        a.Merkmale = merkmale;
        ASSERT_TRUE(andere.Speichern(andere.LetzterIndex()));
    }
    // Waits for the list to be usable again after a form or mail window has closed: active, with
    // no Fortsetzung pending and the focus back in the list box. Keys pressed earlier could land
    // in the closing window.
    void zurueck() {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return fenster.Aktives() == liste && !liste->Fortsetzung &&
                       QApplication::focusWidget() == liste->liEintraege;
            },
            3000));
        QTest::qWait(50);
    }
    // Reads the address afresh from the store, so a test sees what was really saved and not what
    // the open list holds in memory. Hidden addresses are found as well. The result is a copy,
    // since the list object ends with the call.
    TAdresse inDatei(std::int32_t nummer) {
        TAdressen alle(m.umgebung, {});
        alle.Laden(true);
        return alle.AdresseMitNummer(nummer);
    }
};

// Tab reads the form page by page and comes back to the first page after the buttons;
// Shift+Tab goes the same way back. No page is skipped, none traps the user.
TEST_F(Adressfenster, TabGehtSeiteFuerSeiteDurchDasFormular) {
    adresse("Kühn, Erna");
    oeffnen();
    taste(Qt::Key_Return);
    ASSERT_TRUE(formularBereit());
    TAdresseneigenschaftenFormular* f = formular();
    const auto gang = [&](bool vor) {
        QList<QWidget*> besucht;
        QList<int> seiten;
        // Seventy steps have to hold two full rounds, because the checks below look at the second
        // one. That works for a round of up to 35 stops: its second return to the first field is
        // then at index 69, the last one recorded.
        for (int i = 0; i < 70; ++i) {
            taste(Qt::Key_Tab, vor ? Qt::NoModifier : Qt::ShiftModifier);
            besucht << QApplication::focusWidget();
            seiten << f->pcSeiten->currentIndex();
        }
        return std::pair{besucht, seiten};
    };
    const auto [vor, vorSeiten] = gang(true);
    // The names serve the failure messages alone; "-" stands for a step after which no widget had
    // the focus.
    QStringList namen;
    for (QWidget* w : vor)
        namen << (w ? w->objectName() + QLatin1Char('/') + w->metaObject()->className() : "-");
    // One round: every field once, the pages in order, then the buttons and the page tabs.
    const int runde = static_cast<int>(vor.indexOf(f->edSuchbegriff)) + 1;
    ASSERT_GT(runde, 1) << namen.join(' ').toStdString();
    // The second round must be as long as the first: with 30 stops the field comes again at index
    // 59. A different length would mean that the path changes from round to round.
    ASSERT_EQ(vor.indexOf(f->edSuchbegriff, runde), 2 * runde - 1) << namen.join(' ').toStdString();
    for (QWidget* w :
         {static_cast<QWidget*>(f->edPfPlz), static_cast<QWidget*>(f->edTelefonD),
          static_cast<QWidget*>(f->edNewsletter), static_cast<QWidget*>(f->dcGeburtsdatum),
          static_cast<QWidget*>(f->edFremdeKundennummer), static_cast<QWidget*>(f->meBemerkung),
          static_cast<QWidget*>(f->scOk), static_cast<QWidget*>(f->scAbbrechen)})
        EXPECT_EQ(vor.mid(runde, runde).count(w), 1) << w->objectName().toStdString();
    // These pairs are neighbours across the page borders: from the last field of one page, a
    // single Tab must reach the first field of the next, and from the remark the OK button.
    EXPECT_EQ(vor.indexOf(f->edTelefonD, runde), vor.indexOf(f->edPfPlz, runde) + 1);
    EXPECT_EQ(vor.indexOf(f->dcGeburtsdatum, runde), vor.indexOf(f->edNewsletter, runde) + 1);
    EXPECT_EQ(vor.indexOf(f->meBemerkung, runde), vor.indexOf(f->edFremdeKundennummer, runde) + 1);
    EXPECT_EQ(vor.indexOf(f->scOk, runde), vor.indexOf(f->meBemerkung, runde) + 1);
    EXPECT_EQ(vorSeiten[vor.indexOf(f->edSuchbegriff, runde)], 0);
    // The page may change just to the one after it; from the last, (3 + 1) % 4 leads back to page
    // 0.
    for (int i = 1; i < vorSeiten.size(); ++i) {
        if (vorSeiten[i] != vorSeiten[i - 1]) {
            EXPECT_EQ(vorSeiten[i], (vorSeiten[i - 1] + 1) % 4) << "Schritt " << i;
        }
    }
    // Backwards from the remark: the last field of the page before.
    f->pcSeiten->setCurrentIndex(3);
    f->meBemerkung->setFocus();
    taste(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), f->edFremdeKundennummer);
    EXPECT_EQ(f->pcSeiten->currentIndex(), 2);
    const auto [zurueckGang, zurueckSeiten] = gang(false);
    // One backward round of the same length must meet the first field and the remark once each,
    // wherever it starts. A remark that kept Shift+Tab for itself would be counted many times.
    EXPECT_EQ(zurueckGang.mid(0, runde).count(f->edSuchbegriff), 1);
    EXPECT_EQ(zurueckGang.mid(0, runde).count(f->meBemerkung), 1);
    taste(Qt::Key_Escape);
    zurueck();
}

TEST_F(Adressfenster, NeueAdresseMitNamenUndBriefanrede) {
    oeffnen();
    taste(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(formularBereit());
    TAdresseneigenschaftenFormular* f = formular();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("neue Adresse erstellen..."));
    EXPECT_EQ(QApplication::focusWidget(), f->edSuchbegriff);
    EXPECT_EQ(f->edLand->text(), QStringLiteral("DE"));
    EXPECT_EQ(ZugaenglichkeitPruefen(f), QStringList());

    // Nothing typed: refused, the form stays.
    taste(Qt::Key_S, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !antworten.gezeigt().isEmpty(); }, 2000));
    EXPECT_EQ(antworten.texte(), QStringList{"Hä? Kein Name??"});
    EXPECT_EQ(QApplication::focusWidget(), f->edSuchbegriff);

    Tippen(f->edSuchbegriff, QStringLiteral("Meier, Hans"));
    // Leaving the search term is what splits it into surname and first name, so the Tab is needed
    // before the two fields can be checked.
    taste(Qt::Key_Tab); // the salutation box
    EXPECT_EQ(f->edNachname->text(), QStringLiteral("Meier"));
    EXPECT_EQ(f->edVorname->text(), QStringLiteral("Hans"));
    Tippen(QApplication::focusWidget(), QStringLiteral("Herr"));
    taste(Qt::Key_Tab);
    Tippen(QApplication::focusWidget(), QStringLiteral("Dr."));
    // The greeting is put together when the contact person is left by Tab, after salutation, title
    // and surname have been filled in.
    f->edKontaktperson->setFocus();
    taste(Qt::Key_Tab);
    EXPECT_EQ(f->edBriefanrede->text(), QStringLiteral("Sehr geehrter Herr Dr. Meier,"));
    f->edOrt->setFocus();
    Tippen(f->edOrt, QStringLiteral("Lüneburg"));
    // Onwards from the box's postcode to the telephone numbers.
    f->edPfPlz->setFocus();
    taste(Qt::Key_Tab);
    EXPECT_EQ(f->pcSeiten->currentIndex(), 1);
    EXPECT_EQ(QApplication::focusWidget(), f->edTelefonD);
    Tippen(f->edTelefonD, QStringLiteral("04131 1234"));
    taste(Qt::Key_S, Qt::AltModifier);
    zurueck();

    const TAdresse a = inDatei(1);
    EXPECT_EQ(a.Suchbegriff.text(), QStringLiteral("Meier, Hans"));
    EXPECT_EQ(a.Anrede.text(), QStringLiteral("Herr"));
    EXPECT_EQ(a.Titel.text(), QStringLiteral("Dr."));
    EXPECT_EQ(a.Ort.text(), QStringLiteral("Lüneburg"));
    EXPECT_EQ(a.Land.text(), QStringLiteral("DE"));
    EXPECT_EQ(a.TelefonD.text(), QStringLiteral("04131 1234"));
    EXPECT_EQ(a.Bearbeiter, 1);
    // A new address is cleared as every new record, the older program's too.
    EXPECT_EQ(a.Behinderung, 0);
    EXPECT_EQ(zeilen(), QStringList{" |Meier, Hans"});
    EXPECT_EQ(ZugaenglichkeitPruefen(liste), QStringList());

    // Ctrl+T opens the remark's sheet.
    taste(Qt::Key_T, Qt::ControlModifier);
    ASSERT_TRUE(formularBereit());
    EXPECT_EQ(formular()->windowTitle(), QStringLiteral("Adresse ändern..."));
    EXPECT_EQ(formular()->pcSeiten->currentIndex(), 3);
    EXPECT_EQ(QApplication::focusWidget(), formular()->meBemerkung);
    formular()->meBemerkung->Tonpause = 0;
    Tippen(formular()->meBemerkung, QStringLiteral("Hund im Haus"));
    taste(Qt::Key_S, Qt::AltModifier);
    zurueck();
    EXPECT_EQ(zeilen(), QStringList{"$|Meier, Hans"});
}

TEST_F(Adressfenster, AusblendenUndWiederEinblenden) {
    adresse("Albers");
    adresse("Berg");
    // Set outright so that the test does not depend on what a new user record starts with; hidden
    // addresses must be out of view for the first half.
    anwender->AktuellerAnwender().AusgeblendeteAdressen = 0;
    oeffnen();
    ASSERT_EQ(zeilen(), QStringList({" |Albers", " |Berg"}));
    klang.leeren();
    taste(Qt::Key_Delete);
    EXPECT_TRUE(klang.namen().contains(QStringLiteral("s_Ausblenden")));
    EXPECT_EQ(zeilen(), QStringList{" |Berg"});
    EXPECT_EQ(inDatei(1).Merkmale, TAdresseMerkmal::Ausgeblendet);

    liste->Ansicht_Ausgeblendete->trigger();
    EXPECT_EQ(zeilen(), QStringList({"a |Albers", " |Berg"}));
    {
        TAnwender neu(m.umgebung);
        neu.Laden();
        EXPECT_EQ(neu.AnwenderMitNummer(1).AusgeblendeteAdressen, 1);
    }
    // Selects the hidden address by its number, since the reload has changed the rows and the
    // selection need not be on it.
    ASSERT_TRUE(liste->NummerWaehlen(1));
    taste(Qt::Key_Delete);
    EXPECT_EQ(antworten.texte(), QStringList{"Mehr als ausblenden geht nicht!"});
    liste->Eintraege_Einblenden->trigger();
    EXPECT_EQ(inDatei(1).Merkmale, 0);
    EXPECT_EQ(zeilen(), QStringList({" |Albers", " |Berg"}));
    liste->Eintraege_Einblenden->trigger();
    EXPECT_EQ(antworten.texte().last(), QStringLiteral("Adresse ist doch gar nicht ausgeblendet!"));
    // Nothing is ever deleted here.
    EXPECT_EQ(QFile(m.pfad("Adressen_005.dat")).size(), 2 * 832);
}

TEST_F(Adressfenster, AuswaehlenFuerEinAnderesModul) {
    adresse("Albers");
    adresse("Berg");
    oeffnen(true);
    EXPECT_TRUE(liste->Eintraege_Auswaehlen->isVisible());
    taste(Qt::Key_Down);
    taste(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fenster.Aktives() == haupt; }, 3000));
    EXPECT_EQ(gewaehlt, QList<std::int32_t>{2});
    // Picking also changes the address: it was stored with no marks and now carries Kunde. The
    // user's record keeps the number picked last.
    EXPECT_EQ(inDatei(2).Merkmale, TAdresseMerkmal::Kunde);
    EXPECT_EQ(anwender->AktuellerAnwender().LetzteNummer(TLetzteNummer::Adressen), 2);

    // A double click picks as Enter does.
    const auto doppelklick = [this](int zeile) {
        QAbstractItemView* l = liste->liEintraege;
        const QRect r = l->visualRect(l->model()->index(zeile, 1));
        // A real double click: the first click, then the second as a double click.
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, r.center());
    };
    oeffnen(true);
    doppelklick(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fenster.Aktives() == haupt; }, 3000));
    EXPECT_EQ(gewaehlt, (QList<std::int32_t>{2, 1}));

    // Outside pick mode Enter and a double click change, and nothing is picked.
    oeffnen(false);
    EXPECT_FALSE(liste->Eintraege_Auswaehlen->isVisible());
    taste(Qt::Key_Return);
    ASSERT_TRUE(formularBereit());
    EXPECT_EQ(formular()->edSuchbegriff->text(), QStringLiteral("Albers"));
    taste(Qt::Key_Escape);
    zurueck();
    doppelklick(1);
    ASSERT_TRUE(formularBereit());
    EXPECT_EQ(formular()->edSuchbegriff->text(), QStringLiteral("Berg"));
    taste(Qt::Key_Escape);
    zurueck();
    // Still the two earlier picks: neither Enter nor the double click in the ordinary list has
    // called the callback.
    EXPECT_EQ(gewaehlt, (QList<std::int32_t>{2, 1}));
}

TEST_F(Adressfenster, ImportAusEinerGewaehltenDatei) {
    {
        QFile f(m.pfad("import.asc"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("Müller$Frau\r\n\r\nSchulz$Herr\r\n").toUtf8());
    }
    oeffnen();
    // First how many lines there are and how many will become addresses.
    antworten.antworten(mrNein);
    liste->Datei_Importieren->trigger();
    const QString frage = QStringLiteral(
        "Die Datei enthält 3 Zeilen; 2 davon werden als Adressen übernommen.\r\nJetzt "
        "importieren?");
    EXPECT_EQ(antworten.texte(), QStringList{frage});
    EXPECT_EQ(liste->Zeilenzahl(), 0);
    // Clears the texts recorded so far, so that the comparison after the second run holds just
    // that run's question and result.
    antworten.leeren();
    antworten.antworten(mrJa);
    liste->Datei_Importieren->trigger();
    EXPECT_EQ(antworten.texte(),
              QStringList({frage, "2 Adressen importiert, 1 Zeilen übersprungen (Zeilen 2)."}));
    EXPECT_EQ(zeilen(), QStringList({" |Müller", " |Schulz"}));
}

TEST_F(Adressfenster, MailAnDieAdresse) {
    adresse("Albers");
    {
        TAdressen andere(m.umgebung, {});
        TAdresse& a = andere.Neu();
        a.Suchbegriff.setzen(QStringLiteral("Kühn, Erna"));
        a.Vorname.setzen(QStringLiteral("Erna"));
        a.Nachname.setzen(QStringLiteral("Kühn"));
        a.EmailD.setzen(QStringLiteral("e.kuehn@firma.de"));
        a.EmailP.setzen(QStringLiteral("erna@kuehn.de"));
        a.Briefanrede.setzen(QStringLiteral("Sehr geehrte Frau Kühn,"));
        ASSERT_TRUE(andere.Speichern(andere.LetzterIndex()));
    }
    oeffnen();
    taste(Qt::Key_M, Qt::ControlModifier); // Albers has no mail address
    EXPECT_EQ(antworten.texte(), QStringList{"Leider keine Email-Adresse hinterlegt, sorry!"});
    taste(Qt::Key_Down);
    taste(Qt::Key_M, Qt::ControlModifier);
    TMailformular* mail = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (mail = dynamic_cast<TMailformular*>(fenster.Aktives())) != nullptr; }, 3000));
    // The address in EmailD becomes the recipient and the one in EmailP the copy, while the
    // greeting stored with the address opens the text.
    EXPECT_TRUE(mail->edAn->text().contains(QStringLiteral("e.kuehn@firma.de")));
    EXPECT_EQ(mail->edCC->text(), QStringLiteral("erna@kuehn.de"));
    EXPECT_EQ(mail->edBCC->text(), QStringLiteral("buero@sehhilfe-nord.de"));
    EXPECT_TRUE(mail->meBemerkung->Text().startsWith(QStringLiteral("Sehr geehrte Frau Kühn,")));
    EXPECT_EQ(ZugaenglichkeitPruefen(mail), QStringList());
    // The window can be active before one of its fields has the focus; Escape is pressed once the
    // focus is inside it, so that it closes the mail and not something else.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return QApplication::focusWidget() && QApplication::focusWidget()->window() == mail;
        },
        3000));
    taste(Qt::Key_Escape);
    zurueck();
}
