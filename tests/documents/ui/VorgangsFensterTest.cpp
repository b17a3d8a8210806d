// The document window worked by keys: the list with its totals row and views, a new
// invoice from a picked address with its number, the sales chain by its commands with
// the payment dialog, every refusal the window shows, the trash with its reason, and the
// accessibility audit.

#include "access/KlangProtokoll.h"
#include "access/ui/MSDatumCombo.h"
#include "access/ui/MSMemo.h"
#include "customers/Adressen.h"
#include "customers/ui/AdressenHauptFormular.h"
#include "documents/Artikel.h"
#include "documents/Belegdaten.h"
#include "documents/Belegerstellung.h"
#include "documents/Briefbogen.h"
#include "documents/Mailanlagen.h"
#include "documents/Positionen.h"
#include "documents/ui/BelegMailformular.h"
#include "documents/ui/VorgangsHauptFormular.h"
#include "hilfe/TestHilfe.h"
#include "hilfe/ui/Fensterbedienung.h"
#include "hilfe/ui/Tasten.h"
#include "hilfe/ui/Zugaenglichkeit.h"
#include "mail/SmtpTestserver.h"
#include "shell/Anwender.h"
#include "shell/Texte.h"
#include "shell/ui/Fensterliste.h"
#include "shell/ui/Meldungen.h"
#include "store/Datum.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHashFunctions>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

// A bare main window for the window list. It does not delete itself on close, because the fixture
// holds it through a plain pointer and deletes it in TearDown(); with self-deletion a close would
// leave that pointer dangling.
class THaupt : public TGrundformular {
public:
    explicit THaupt(TFensterliste& l) : TGrundformular(l) {
        setObjectName(QStringLiteral("HauptFormular"));
        setAttribute(Qt::WA_DeleteOnClose, false);
    }
};

// The clock the list window is given. The date goes with the one beleg() writes: a document of the
// 1st with 14 days to pay is due on the 15th, so on the 16th it is one day late. Moving either
// date changes the expected open-items row.
const QDateTime Jetzt(QDate(2026, 12, 16), QTime(9, 30));

} // namespace

// Drives the real list window over a temporary tenant, with message boxes answered from
// `antworten` and sounds recorded in `klang`. The members are destroyed in reverse order, so the
// tenant `m` outlives the stores built on its environment. The windows refer to those stores,
// which is why TearDown() removes them before any member goes.
struct Vorgangsfenster : ::testing::Test,
                         TFensterbedienung<Vorgangsfenster, TwwVorgangseigenschaftenFormular> {
    TTestMandant m;
    TKlangProtokoll klang;
    TAntwortVorrat antworten;
    TFensterliste fenster;
    std::unique_ptr<TAnwender> anwender;
    std::unique_ptr<TAdressen> adressen;
    std::unique_ptr<TwwVorgaenge> vorgaenge;
    THaupt* haupt = nullptr;
    // Guarded, because closing the list also destroys it: the pointer then becomes null instead of
    // pointing to a dead window.
    QPointer<TwwVorgangsHauptFormular> liste;
    // What the next payment request answers; empty stands for no payment entered. oeffnen()
    // installs a callback that reads this member at the moment of the call, so a test may set it
    // or change it while the window is already open.
    std::optional<TZahlungseingabe> zahlung;

    // Builds the smallest tenant the tests count on: user 1 "Anna" logged in, addresses 1 "Albers"
    // and 2 "Kühn", and article 1 at 100,00 net with 19 %. The numbers follow from the order of
    // saving, and beleg() and several expectations name them directly, so new records belong
    // behind these.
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
        for (const char* name : {"Albers", "Kühn"}) {
            TAdresse& ad = adressen->Neu();
            ad.Suchbegriff.setzen(QString::fromUtf8(name));
            ad.Nachname.setzen(QString::fromUtf8(name));
            ASSERT_TRUE(adressen->Speichern(adressen->LetzterIndex()));
        }
        // Reads the logged-in user's settings anew at each call instead of keeping a copy. A view
        // command that changes the user's record therefore shows in the next load, without the
        // store being built again.
        vorgaenge = std::make_unique<TwwVorgaenge>(m.umgebung, [this] {
            const TAnwenderI& ich = anwender->AktuellerAnwender();
            TVorgangsAnsicht v;
            v.art = ich.ArtFilter;
            v.status = ich.StatusFilter;
            v.nurKunde = ich.NurKunde != 0;
            v.nurKette = ich.NurKette != 0;
            v.offenePosten = ich.OffenePosten != 0;
            v.erledigteAus = ich.ErledigteAus != 0;
            v.muellAus = ich.MuellAus != 0;
            v.nurFreizugebende = ich.NurFreizugebende != 0;
            return v;
        });
        TArtikels artikel(m.umgebung, [] { return true; });
        TArtikel& e = artikel.Neu();
        e.Suchbegriff.setzen(QStringLiteral("Zeile"));
        e.VK = 10000;
        e.UstSatz = 19;
        ASSERT_TRUE(artikel.Speichern(0));
        // Opened before any other window, so it stands first in the window list. TearDown()
        // depends on that when it deletes from the end and stops at one remaining window.
        haupt = new THaupt(fenster);
        haupt->FensterOeffnen(false);
    }
    void TearDown() override {
        EXPECT_EQ(antworten.offen().toStdString(), "");
        // Takes the newest window first, so that one opened from another goes before its opener.
        // The loop ends only because a deleted window leaves the list.
        while (fenster.Anzahl() > 1)
            delete fenster.Eintraege().last().fenster.data();
        delete haupt;
    }
    // A document made elsewhere: `menge` × 100,00 at 19 % for address 1.
    std::int32_t beleg(std::uint8_t art, int menge = 1, std::uint8_t status = 1, int kunde = 1) {
        // Stores of its own, not the fixture's, so the document comes into the files as if from
        // another workstation. The list window knows nothing of it until its store loads, so tests
        // call this before oeffnen().
        TArtikels a(m.umgebung, [] { return true; });
        a.Laden();
        TwwVorgaenge v(m.umgebung, {});
        TwwPositionen p(m.umgebung);
        TBelegauftrag auftrag;
        auftrag.art = art;
        auftrag.kunde = kunde;
        auftrag.posten = {{1, menge}};
        auftrag.bearbeiter = 2; // another user, so that "Meiner!" has something to do
        auftrag.freigabe = 2;
        // Deliberately earlier than `Jetzt`, so that a date taken from the document can be told
        // from one taken from the clock.
        auftrag.jetzt = QDateTime(QDate(2026, 12, 1), QTime(8, 0));
        const TBelegergebnis e = BelegAnlegen(v, a, p, auftrag);
        EXPECT_TRUE(e.status);
        v.Laden(0, 0, true);
        // Sets the status straight in the record and passes by the commands for printing and
        // delivering, with their checks and side effects. In the list, 2 then shows as "Dr" and 3
        // as "Wg"; 4 is a completed document.
        v.Eintrag(v.IndexVon(e.nummer)).Status = status;
        v.Eintrag(v.IndexVon(e.nummer)).Lieferzeit.setzen(QStringLiteral("sofort"));
        EXPECT_TRUE(v.Speichern(v.IndexVon(e.nummer)));
        return e.nummer;
    }
    // The services handed to the list window. A test fills the mail, print or Braille callbacks
    // before oeffnen(), which passes this object to the constructor. oeffnen() itself sets the
    // clock, environment, banks, address pick and payment request, so values a test puts there
    // earlier are overwritten.
    TVorgangsDienste d;
    void oeffnen() {
        d.jetzt = [] { return Jetzt; };
        d.umgebung = m.umgebung;
        d.banken = {QStringLiteral("Sparkasse"), QStringLiteral("Volksbank")};
        // Opens the real address window for the pick, with the continuation as its `gewaehlt`
        // service. The new-document test thus goes through the same window a user sees, not
        // through a ready-made number.
        d.adressauswahl = [this](std::function<void(std::int32_t)> gewaehlt) {
            TAdressenDienste ad;
            ad.gewaehlt = std::move(gewaehlt);
            return new TAdressenHauptFormular(fenster, *adressen, *anwender, ad, true);
        };
        // Stands in for the payment dialog, which would block the test in its own event loop. The
        // dialog has a test of its own at the end.
        d.zahlungErfragen = [this](const VorgangSatz&, const QString&) { return zahlung; };
        liste = new TwwVorgangsHauptFormular(fenster, *vorgaenge, *adressen, *anwender, d);
        ASSERT_TRUE(liste->FensterOeffnen(true));
        listeBereit();
    }
    // Selects by position, and so reaches the totals row too, which waehlen() is not used for. The
    // short wait lets the event loop finish what the selection set off before the test reads texts
    // or triggers a command.
    void zeile(int z) {
        liste->NummerWaehlen(liste->Modell().Nummer(z));
        QTest::qWait(20);
    }
    void waehlen(std::int32_t nummer) {
        // An ASSERT leaves only this helper, not the calling test: a failed selection is recorded,
        // but the test's next lines still run.
        ASSERT_TRUE(liste->NummerWaehlen(nummer));
        QTest::qWait(20);
    }
    VorgangSatz inDatei(std::int32_t nummer) {
        // Asks for the stored record and not for what the list holds in memory, so a check proves
        // that a change was saved. A number that is not found gives a zeroed record, and the
        // comparison then fails instead of the access.
        return vorgaenge->AusDatei(nummer).value_or(VorgangSatz{});
    }
    void ausfuehren(QAction* a) {
        a->trigger();
        QTest::qWait(30);
    }
    // A message box's text, and the list again.
    QString meldung(QAction* a) {
        // Emptied before and after: the result holds only what this one command said, and nothing
        // is left over for a later check. Several messages come back joined by line breaks, so an
        // unexpected second one also fails an exact comparison.
        antworten.leeren();
        ausfuehren(a);
        const QStringList t = antworten.texte();
        antworten.leeren();
        return t.join(QLatin1Char('\n'));
    }
    // The mail's files as the program makes them: the document's data, then the one
    // function for text, PDF and electronic invoice.
    void mailanlagenWieDasProgramm(TBriefbogen bogen, bool mitERechnung) {
        // The letterhead is captured by value, because the callback lives on in `d` long after
        // this function has returned. Call this before oeffnen().
        d.mailausgabe = [this, bogen, mitERechnung](std::int32_t nummer, const QString& name,
                                                    const QString& ordner) {
            const std::optional<TBelegdaten> daten = BelegdatenLaden(m.umgebung, nummer);
            EXPECT_TRUE(daten.has_value());
            const TMailanlagen a = MailanlagenSchreiben(*daten, bogen, ordner, name, mitERechnung);
            // Filled by position: text, PDF, error, XML, hint. The order differs from a natural
            // reading of the two files side by side, since the error stands between PDF and XML.
            return TVorgangsDienste::TAusgabe{a.text, a.pdf, a.fehler, a.xml, a.hinweis};
        };
    }
    // Ctrl+M on the selected document, the print question answered; the mail window once
    // it has filled itself, or nullptr.
    TwwMailformular* mailfensterOeffnen() {
        // Queued before the key is sent, because the question is asked while the key is still
        // being handled and the test cannot act in between.
        antworten.antworten(mrJa);
        taste(Qt::Key_M, Qt::ControlModifier);
        TwwMailformular* f = nullptr;
        const bool da = QTest::qWaitFor(
            [&] {
                // Looked up anew in each round, since another window may still be active at first.
                // An active mail window alone is not enough: a subject that is no longer empty is
                // the sign that it has been filled, and without it the result is nullptr.
                f = dynamic_cast<TwwMailformular*>(fenster.Aktives());
                return f && !f->edBetreff->text().isEmpty();
            },
            3000);
        return da ? f : nullptr;
    }
};

// One quote of 1 × 100,00 and one invoice of 2 × 100,00, both at 19 %, give 119,00 and 238,00,
// together 357,00 in the totals row. The two kinds count their document numbers separately, so
// both are number 001 of their kind.
TEST_F(Vorgangsfenster, ListeMitSummenzeileUndAnsichten) {
    beleg(TVorgangsart::Angebot, 1, 2);
    beleg(TVorgangsart::Rechnung, 2, 3);
    oeffnen();
    EXPECT_EQ(liste->windowTitle(), QStringLiteral("Alle Aufträge"));
    EXPECT_EQ(zeilen().join('\n').toStdString(), "Dr| |AN-2026-001|Albers|01.12.2026|119,00 €\n"
                                                 "Wg| |RE-2026-001|Albers|01.12.2026|238,00 €\n"
                                                 "  | |Gesamt:|||357,00 €");
    EXPECT_EQ(ZugaenglichkeitPruefen(liste).join('\n').toStdString(), "");

    // Open items on 16 December for an invoice of 1 December with 14 days: one day late.
    ausfuehren(liste->Ansicht_OffenePosten);
    EXPECT_EQ(liste->windowTitle(), QStringLiteral("Offene Posten"));
    EXPECT_EQ(liste->Modell().headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("Tage"));
    // In this view the first column holds the days overdue instead of the status, and the date
    // column the due date instead of the document's date. The quote is gone, as only the invoice
    // has something to be paid.
    EXPECT_EQ(zeilen().value(0).toStdString(), "1| |RE-2026-001|Albers|15.12.2026|238,00 €");
    ausfuehren(liste->Ansicht_Zuruecksetzen);
    EXPECT_EQ(anwender->AktuellerAnwender().OffenePosten, 0);

    // Kind and status from the view menu; the caption follows.
    ausfuehren(liste->Ansicht_Art->actions().value(TVorgangsart::Rechnung));
    ausfuehren(liste->Ansicht_Status->actions().value(TVorgangsstatus::Ausgeliefert));
    EXPECT_EQ(liste->windowTitle(), QStringLiteral("Ausgelieferte Rechnungen"));
    // One invoice and the totals row. After the next command only the totals row is left, because
    // the quote is merely printed and the view asks for delivered ones.
    EXPECT_EQ(liste->Zeilenzahl(), 2);
    ausfuehren(liste->Ansicht_LaufendeAngebote);
    EXPECT_EQ(liste->windowTitle(), QStringLiteral("Ausgelieferte Angebote"));
    EXPECT_EQ(liste->Zeilenzahl(), 1);

    // The totals row is no document.
    ausfuehren(liste->Ansicht_Zuruecksetzen);
    zeile(liste->Zeilenzahl() - 1);
    EXPECT_EQ(meldung(liste->Vorgaenge_Ausliefern),
              QStringLiteral("Das geht doch beim Gesamteintrag gar nicht!"));
    // It is not counted, and closing on it keeps no document as the last one.
    EXPECT_EQ(liste->LbStatus1->text(), QStringLiteral("/2"));
    zeile(0);
    EXPECT_EQ(liste->LbStatus1->text(), QStringLiteral("1/2"));
    // Set to another number first, so that the 0 expected below can only come from closing the
    // window on the totals row.
    anwender->AktuellerAnwender().LetzteNummer(TLetzteNummer::WwVorgaenge) = 2;
    zeile(liste->Zeilenzahl() - 1);
    QPointer<TwwVorgangsHauptFormular> weg = liste;
    liste->close();
    // Gone before the stores it shows are.
    ASSERT_TRUE(QTest::qWaitFor([&] { return weg.isNull(); }, 3000));
    EXPECT_EQ(anwender->AktuellerAnwender().LetzteNummer(TLetzteNummer::WwVorgaenge), 0);
}

// The whole way by keys: command, address window, form, list. Albers is the first row, so one step
// down picks Kühn, address 2. The new invoice has no items yet and so shows 0,00 €, and its date
// comes from the fixed clock.
TEST_F(Vorgangsfenster, NeueRechnungAusGewaehlterAdresseBekommtIhreNummer) {
    oeffnen();
    ausfuehren(liste->findChild<QAction*>(QStringLiteral("Neu_RE")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return dynamic_cast<TAdressenHauptFormular*>(fenster.Aktives()) != nullptr; }, 3000));
    // The address window being active does not mean its list takes keys yet. Without this second
    // wait the arrow key could go to another widget and the wrong address, or none, would be
    // picked.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return QApplication::focusWidget() &&
                   dynamic_cast<QTreeView*>(QApplication::focusWidget());
        },
        3000));
    QTest::qWait(50);
    taste(Qt::Key_Down);
    taste(Qt::Key_Return);
    ASSERT_TRUE(formularBereit());
    EXPECT_EQ(formular()->windowTitle(), QStringLiteral("Neue Rechnung erstellen..."));
    EXPECT_EQ(ZugaenglichkeitPruefen(formular()), QStringList());
    Tippen(formular()->cbBetreff, QStringLiteral("Ihre Bestellung"));
    speichern();
    listeBereit();
    EXPECT_EQ(zeilen().value(0).toStdString(), "Vo| |RE-2026-001|Kühn|16.12.2026|0,00 €");
    const VorgangSatz v = inDatei(1);
    EXPECT_EQ(v.Kunde, 2);
    // The lock taken for editing must be gone after saving, or no other workstation could change
    // the invoice.
    EXPECT_EQ(v.Gesperrt, 0);
    EXPECT_EQ(v.TageNetto, 14);
    EXPECT_EQ(v.Kette, 1);
    EXPECT_EQ(v.Betreff.text(), QStringLiteral("Ihre Bestellung"));
}

// Follows one quote through refusal, printing, delivery, continuation and two payments. Each step
// needs the status the one before it left, so the blocks cannot be reordered: delivering is
// refused before printing, and continuing is offered only after delivery.
TEST_F(Vorgangsfenster, VerkaufskettePerBefehlMitZahlung) {
    const std::int32_t angebot = beleg(TVorgangsart::Angebot);
    oeffnen();
    waehlen(angebot);
    EXPECT_EQ(meldung(liste->Vorgaenge_Ausliefern),
              QStringLiteral("Erst ausdrucken! Da bin ich ganz pingelig!"));
    ausfuehren(liste->Drucken_Schwarzschrift);
    EXPECT_EQ(inDatei(angebot).Status, TVorgangsstatus::Gedruckt);
    EXPECT_FALSE(liste->Vorgaenge_Fortfuehren->menuAction()->isVisible());
    taste(Qt::Key_A, Qt::ControlModifier);
    QTest::qWait(30);
    EXPECT_EQ(inDatei(angebot).Status, TVorgangsstatus::Ausgeliefert);
    waehlen(angebot);
    QStringList angeboten;
    for (QAction* a : liste->Vorgaenge_Fortfuehren->actions())
        if (a->isVisible())
            angeboten << a->text();
    EXPECT_EQ(angeboten, (QStringList{"Auftragsbestätigung", "Proforma-Rechnung", "Lieferschein",
                                      "Rechnung"}));

    // Continued to an invoice: the form, then the source closed and the items copied.
    // Saved without a change, the continuation is dropped and the quote stays as it was.
    ausfuehren(liste->findChild<QAction*>(QStringLiteral("fo_RE")));
    ASSERT_TRUE(formularBereit());
    speichern();
    listeBereit();
    EXPECT_EQ(inDatei(angebot).Status, TVorgangsstatus::Ausgeliefert);
    // The quote and the totals row: the continuation that was saved unchanged has left no row
    // behind.
    EXPECT_EQ(liste->Zeilenzahl(), 2);
    waehlen(angebot);
    ausfuehren(liste->findChild<QAction*>(QStringLiteral("fo_RE")));
    ASSERT_TRUE(formularBereit());
    Tippen(formular()->cbBetreff, QStringLiteral("Ihr Auftrag"));
    speichern();
    listeBereit();
    EXPECT_EQ(inDatei(angebot).Status, TVorgangsstatus::Abgeschlossen);
    // The dropped continuation used up the record number after the quote's, so the kept invoice is
    // two further on. Its document number was not used up and is still the first of the year.
    const VorgangSatz r = inDatei(angebot + 2);
    EXPECT_EQ(r.Vorgangsnummer.text(), QStringLiteral("RE-2026-001"));
    // The continuation's amount comes from the copied item: 100,00 plus 19,00 VAT. The form itself
    // was given only a subject.
    EXPECT_EQ(r.Brutto, 11900);
    EXPECT_EQ(r.Vorgaenger, angebot);

    waehlen(r.Nummer);
    // A continued invoice starts unprinted like any other, so it must be printed before it can be
    // delivered and paid.
    ausfuehren(liste->Drucken_NurText);
    ausfuehren(liste->Vorgaenge_Ausliefern);
    zahlung = TZahlungseingabe{5000, QDate(2026, 12, 18), 1, QStringLiteral("Sparkasse")};
    klang.leeren();
    ausfuehren(liste->Vorgaenge_Zahlung);
    // 119,00 less 50,00 leaves 69,00 open. The next payment of 70,00 is one euro too much and so
    // raises the question.
    EXPECT_EQ(inDatei(r.Nummer).Offen, 6900);
    EXPECT_TRUE(klang.namen().contains(QStringLiteral("s_RechnungBezahlt")));
    // More than is open: asked, and "Nein" books nothing.
    zahlung = TZahlungseingabe{7000, QDate(2026, 12, 19), 1, QStringLiteral("Sparkasse")};
    antworten.antworten(mrNein);
    ausfuehren(liste->Vorgaenge_Zahlung);
    EXPECT_EQ(inDatei(r.Nummer).Offen, 6900);
    antworten.leeren();
    // Only the amount changes; the later date and the bank stay from the refused entry, which is
    // why the log below names the 19th. Exactly the open amount is booked without a question and
    // completes the invoice.
    zahlung->betrag = 6900;
    ausfuehren(liste->Vorgaenge_Zahlung);
    EXPECT_EQ(inDatei(r.Nummer).Offen, 0);
    EXPECT_EQ(inDatei(r.Nummer).Status, TVorgangsstatus::Abgeschlossen);
    waehlen(r.Nummer);
    // The log puts the newest entry on top. The payment that brings the open amount to zero is
    // worded as paid in full, the earlier one as a part payment with its amount.
    EXPECT_EQ(liste->MeEintrag->Text().section(QStringLiteral("\r\n"), 0, 1),
              QStringLiteral("Vollständig bezahlt, nach Sparkasse, am 19.12.2026\r\nTeilzahlung "
                             "50,00 €, nach Sparkasse, am 18.12.2026"));
}

// The invoice is delivered and the quote only printed, so the first serves for the refusals and
// the second can go to the trash. Both belong to user 2 while user 1 is logged in.
TEST_F(Vorgangsfenster, AbweisungenUndMuell) {
    const std::int32_t rechnung = beleg(TVorgangsart::Rechnung, 1, 3);
    const std::int32_t angebot = beleg(TVorgangsart::Angebot, 1, 2);
    oeffnen();
    waehlen(rechnung);
    // Preconditions of the table below: if the invoice already belonged to Anna, the first
    // "Meiner!" would be refused and the failure would look like a wrong text.
    ASSERT_EQ(inDatei(rechnung).Bearbeiter, 2);
    ASSERT_EQ(anwender->AktuellerAnwender().Nummer, 1);
    // The order counts for the last two rows: the same command first takes the invoice over and
    // then, as it is now the user's own, is refused. The rows before them change nothing.
    const struct {
        QAction* aktion;
        const char* text;
    } faelle[] = {
        {liste->Vorgaenge_Ausliefern, "Lach! Ist doch schon ausgeliefert!"},
        {liste->Vorgaenge_Freigeben, "Lach! Ist doch schon freigegeben!"},
        {liste->Bearbeiten_Kundenauswahl,
         "Bei Ausgelieferten Aufträgen kann der Kunde nicht mehr geändert werden!"},
        {liste->akLoeschen, "Rechnungen kann man nicht löschen - bitte stornieren!"},
        {liste->Vorgaenge_Meiner, "Bitteschön. Jetzt ist's deiner!"},
        {liste->Vorgaenge_Meiner, "Lach! Ist doch schon deiner!"},
    };
    for (const auto& f : faelle) {
        waehlen(rechnung);
        EXPECT_EQ(meldung(f.aktion).toStdString(), f.text);
    }
    // A released, delivered invoice keeps its number even for the administrator.
    antworten.eingeben(QStringLiteral("RE-2026-999"));
    waehlen(rechnung);
    EXPECT_TRUE(meldung(liste->findChild<QAction*>(QStringLiteral("pmGeheim_VgNummer")))
                    .contains(QStringLiteral("bleibt, wie sie hinausging")));
    EXPECT_EQ(inDatei(rechnung).Vorgangsnummer.text(), QStringLiteral("RE-2026-001"));

    // The trash: asked, told to give the reason, the remarks page; a reason moves it.
    waehlen(angebot);
    antworten.antworten(mrJa);
    klang.leeren();
    // This only opens the form at the remarks. The quote gets its trash status when the form is
    // saved with a reason, and that reason then begins the second part of the document's text.
    ausfuehren(liste->akLoeschen);
    ASSERT_TRUE(formularBereit());
    EXPECT_EQ(antworten.texte(),
              (QStringList{"Soll das Angebot AN-2026-001 wirklich in den Müll?",
                           "Schade! Bitte unbedingt den Grund für das Löschen im Bemerkungsfeld "
                           "eintragen!"}));
    antworten.leeren();
    EXPECT_EQ(QApplication::focusWidget(), formular()->meBemerkung);
    Tippen(formular()->meBemerkung, QStringLiteral("Kunde hat abgesagt"));
    speichern();
    EXPECT_EQ(antworten.texte().join('\n').toStdString(), "");
    listeBereit();
    EXPECT_EQ(inDatei(angebot).Status, TVorgangsstatus::Weggeworfen);
    // Either sound counts, so the test does not depend on which of the two is played.
    EXPECT_TRUE(klang.namen().contains(QStringLiteral("s_muell1")) ||
                klang.namen().contains(QStringLiteral("s_muell2")));
    EXPECT_TRUE(ZweiterTeil(vorgaenge->Text(vorgaenge->IndexVon(angebot)))
                    .startsWith(QStringLiteral("Kunde hat abgesagt")));
}

// The document by mail against a real SMTP server: the text in the body, the PDF attached
// byte for byte, and only after the server took it the log line, the trail and the PDF's
// removal. A refused send leaves the document and its file as they were.
TEST_F(Vorgangsfenster, VorgangPerMailMitPdf) {
    // The last option names the recipient this server turns down, used below to provoke a failed
    // send; the next test passes an empty string there and sends only once.
    TSmtpTestserver server(TSmtpTestserver::Optionen{
        TSmtpTestserver::Tls::StartTls, QStringLiteral("tavrion"), QStringLiteral("abgelehnt")});
    d.mailkonto = server.konto();
    // The length is given because the bytes contain a zero, at which a plain C string would end.
    // Zero, 0xE4 and 0xFF together show that the attachment is not treated as text on its way.
    const QByteArray pdf("%PDF-1.4 Probe \xe4\x00\xff", 18);
    QString geschrieben;
    // Captures locals of the test by reference and remains in `d` after the test body has ended,
    // so nothing may call it during TearDown(). It stores the path so that the test can follow the
    // file until it is removed.
    d.mailausgabe = [&](std::int32_t, const QString& name, const QString& ordner) {
        geschrieben = ordner + QLatin1Char('/') + name + QStringLiteral(".pdf");
        QFile f(geschrieben);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pdf);
        return TVorgangsDienste::TAusgabe{
            QStringLiteral("RECHNUNG ALS TEXT"), geschrieben, {}, {}, {}};
    };
    {
        // Must be saved before the mail window opens, because that window takes the recipient's
        // address from this record.
        TAdressen a(m.umgebung, [] { return true; });
        a.Laden(true);
        a.Eintrag(0).EmailD.setzen(QStringLiteral("albers@kunde-test.de"));
        a.Eintrag(0).Briefanrede.setzen(QStringLiteral("Sehr geehrter Herr Albers,"));
        ASSERT_TRUE(a.Speichern(0));
    }
    const std::int32_t r = beleg(TVorgangsart::Rechnung, 1, 3);
    oeffnen();
    waehlen(r);
    // First to an address the server refuses: nothing is noted, the PDF stays.
    TwwMailformular* f = mailfensterOeffnen();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->edBetreff->text(), QStringLiteral("Ihre Rechnung Nr. RE-2026-001 - als nur-Text"));
    EXPECT_EQ(f->edAn->text(), QStringLiteral("albers@kunde-test.de"));
    // The attachment by its name; the PDF is there, so nobody is alarmed.
    EXPECT_EQ(f->edAnlage->text(), QFileInfo(geschrieben).fileName());
    EXPECT_FALSE(antworten.texte().join('\n').contains(QStringLiteral("Ooops")));
    EXPECT_EQ(ZugaenglichkeitPruefen(f).join('\n').toStdString(), "");
    f->edAn->setText(QStringLiteral("abgelehnt@kunde-test.de"));
    antworten.leeren();
    f->scVersendenClick();
    QTest::qWait(100);
    EXPECT_FALSE(antworten.texte().isEmpty());
    // After a refused send the window stays open with its contents, so the second attempt needs
    // only another address. File and log are checked here as well, since both must change only
    // once a send succeeds.
    EXPECT_EQ(fenster.Aktives(), f);
    EXPECT_TRUE(QFile::exists(geschrieben));
    EXPECT_EQ(ZweiterTeil(vorgaenge->Text(vorgaenge->IndexVon(r))), QString());
    antworten.leeren();

    // Then to the customer.
    f->edAn->setText(QStringLiteral("albers@kunde-test.de"));
    f->scVersendenClick();
    listeBereit();
    const QList<TEmpfangeneMail> mails = server.mails();
    ASSERT_EQ(mails.size(), 1);
    // The body may travel encoded, so the text is looked for in the raw mail and in the decoded
    // part.
    EXPECT_TRUE(
        mails[0].roh.contains("RECHNUNG ALS TEXT") ||
        mails[0].info.value("text").toString().contains(QStringLiteral("RECHNUNG ALS TEXT")));
    const QJsonArray anlagen = mails[0].info.value("anlagen").toArray();
    ASSERT_EQ(anlagen.size(), 1)
        << QString::fromUtf8(QJsonDocument(mails[0].info).toJson()).toStdString();
    EXPECT_EQ(QByteArray::fromBase64(anlagen[0].toObject().value("daten").toString().toLatin1()),
              pdf);
    EXPECT_FALSE(QFile::exists(geschrieben));
    // Loaded again so that the log line is read from the file and not from the list's memory.
    vorgaenge->Laden(0, 0, true);
    EXPECT_TRUE(ZweiterTeil(vorgaenge->Text(vorgaenge->IndexVon(r)))
                    .startsWith(QStringLiteral("Rechnung per Mail von Anna am 16.12.2026 um 09:30 "
                                               "Uhr versand.\r\nAn: albers@kunde-test.de\r\n")));
    TVorgangsprotokoll p(m.umgebung);
    p.Laden(r);
    ASSERT_GE(p.Anzahl(), 1);
    EXPECT_EQ(p.Eintrag(p.LetzterIndex()).Ereignis,
              static_cast<std::uint8_t>(TProtokollEreignis::Mail));
}

// A PDF that is gone by the time the mail is sent: the user hears so then, not while the
// mail is being written, and the mail goes without it.
TEST_F(Vorgangsfenster, MailOhneDiePdfSagtEsBeimVersenden) {
    TSmtpTestserver server(TSmtpTestserver::Optionen{TSmtpTestserver::Tls::StartTls,
                                                     QStringLiteral("tavrion"), QString()});
    d.mailkonto = server.konto();
    QString geschrieben;
    d.mailausgabe = [&](std::int32_t, const QString& name, const QString& ordner) {
        geschrieben = ordner + QLatin1Char('/') + name + QStringLiteral(".pdf");
        QFile f(geschrieben);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4");
        return TVorgangsDienste::TAusgabe{QStringLiteral("TEXT"), geschrieben, {}, {}, {}};
    };
    const std::int32_t r = beleg(TVorgangsart::Rechnung, 1, 3);
    oeffnen();
    waehlen(r);
    TwwMailformular* f = mailfensterOeffnen();
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(antworten.texte().join('\n').contains(QStringLiteral("Ooops")));
    antworten.leeren();
    // Removed only after the window has opened and filled itself, so the file was there for the
    // first look and is missing at the moment of sending.
    ASSERT_TRUE(QFile::remove(geschrieben));
    f->edAn->setText(QStringLiteral("albers@kunde-test.de"));
    f->scVersendenClick();
    listeBereit();
    EXPECT_EQ(antworten.texte(),
              QStringList{"Ooops! Irgendwie konnte die Anlage nicht gefunden werden..."});
    const QList<TEmpfangeneMail> mails = server.mails();
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails[0].info.value("anlagen").toArray().size(), 0);
}

// The PDF with the moment it was made and its file identifier blanked: two runs of
// the same letter with the same hash seed differ in nothing else. (Qt writes a PDF's
// fonts in the order of a hash, and every process draws its own seed.)
static QByteArray ohneZeitstempel(QByteArray pdf) {
    static const QRegularExpression zeit(QStringLiteral(R"(/(CreationDate|ModDate) \(D:[^)]*\))"));
    static const QRegularExpression id(QStringLiteral(R"(/ID \[<[0-9A-Fa-f]*> ?<[0-9A-Fa-f]*>\])"));
    // Latin-1 maps each byte to one character and back, so the binary parts of the PDF pass
    // through the text replacement unchanged. UTF-8 would damage them.
    QString t = QString::fromLatin1(pdf);
    // The name of the date entry is kept through the back reference and only its value is emptied,
    // so a date entry present in just one of two PDFs still makes them differ.
    t.replace(zeit, QStringLiteral("/\\1 ()")).replace(id, QStringLiteral("/ID []"));
    return t.toLatin1();
}

// An invoice by mail where the tenant sends electronic invoices: the PDF and the XML
// arrive as the attachments, byte for byte what `tavrion-admin pdf` and `erechnung`
// write for the same invoice (the PDF but for the moment it was made).
TEST_F(Vorgangsfenster, RechnungsmailMitERechnungWieTavrionAdmin) {
    QHashSeed::setDeterministicGlobalSeed();
    // Resets the seed in a destructor, because a failed ASSERT leaves the test early and the fixed
    // seed would otherwise carry over into later tests.
    struct Zurueck {
        ~Zurueck() { QHashSeed::resetRandomGlobalSeed(); }
    } zurueck;
    const QString wurzel = QFileInfo(QDir(m.daten).absolutePath()).absolutePath();
    // A file that is not created here. Both sides get the same path, the settings below and the
    // command line tool, so neither can draw on settings the other lacks.
    const QString stf = m.wurzel.filePath(QStringLiteral("fehlt.stf"));
    {
        // The inner block closes the file, and so writes it out, before the settings are read from
        // it.
        QFile ini(wurzel + QStringLiteral("/mandant.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Mandant]\r\nName=Sehhilfe Nord\r\n"
                  "[Firma]\r\nName=Sehhilfe Nord GmbH\r\nStrasse=Hafenstrasse 1\r\nPlz=24103\r\n"
                  "Ort=Kiel\r\nSteuernummer=15/123/45678\r\nKontakt=Anna Ahrens\r\n"
                  "Telefon=0431 123456\r\nEmail=info@sehhilfe-nord.invalid\r\n"
                  "[Banken]\r\nBank0IBAN=DE02120300000000202051\r\n"
                  "[EMailSenden]\r\nERechnungAnhaengen=1\r\n");
    }
    const TFesteinstellungen einstellungen(stf, wurzel);
    // Checks that the switch was really read; otherwise the test would fail much later, at a
    // missing attachment.
    ASSERT_TRUE(einstellungen.MailSenden.ERechnungAnhaengen);
    const TBriefbogen bogen = BriefbogenLaden(einstellungen, wurzel);
    {
        TAdressen a(m.umgebung, [] { return true; });
        a.Laden(true);
        TAdresse& k = a.Eintrag(0);
        k.EmailD.setzen(QStringLiteral("albers@kunde-test.de"));
        k.Strasse.setzen(QStringLiteral("Lindenallee 4"));
        k.Plz.setzen(QStringLiteral("24103"));
        k.Ort.setzen(QStringLiteral("Kiel"));
        ASSERT_TRUE(a.Speichern(0));
    }
    TSmtpTestserver server(TSmtpTestserver::Optionen{
        TSmtpTestserver::Tls::StartTls, QStringLiteral("tavrion"), QStringLiteral("abgelehnt")});
    d.mailkonto = server.konto();
    mailanlagenWieDasProgramm(bogen, einstellungen.MailSenden.ERechnungAnhaengen);
    const std::int32_t r = beleg(TVorgangsart::Rechnung, 2, 3);
    const QString belegnummer = inDatei(r).Vorgangsnummer.text();
    oeffnen();
    waehlen(r);
    TwwMailformular* f = mailfensterOeffnen();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->edWeitereAnlagen->isVisible());
    EXPECT_TRUE(f->edWeitereAnlagen->text().endsWith(QStringLiteral(".xml")))
        << f->edWeitereAnlagen->text().toStdString();
    EXPECT_EQ(ZugaenglichkeitPruefen(f).join('\n').toStdString(), "");
    // Read before sending, since the mail window is gone afterwards; the path is needed to check
    // that the XML was removed as well.
    const QString xmlDatei = f->edWeitereAnlagen->text();
    f->scVersendenClick();
    listeBereit();
    antworten.leeren();
    EXPECT_FALSE(QFile::exists(xmlDatei));

    const QList<TEmpfangeneMail> mails = server.mails();
    ASSERT_EQ(mails.size(), 1);
    const QJsonArray anlagen = mails[0].info.value("anlagen").toArray();
    ASSERT_EQ(anlagen.size(), 2)
        << QString::fromUtf8(QJsonDocument(mails[0].info).toJson()).toStdString();
    const auto anlage = [&](int k) {
        return QByteArray::fromBase64(anlagen[k].toObject().value("daten").toString().toLatin1());
    };

    const QString pdf = m.wurzel.filePath(QStringLiteral("admin.pdf"));
    const QString xml = m.wurzel.filePath(QStringLiteral("admin.xml"));
    QString fehler;
    // Another process draws its own hash seed, so the fixed one must go along in its environment
    // for the fonts to come in the same order. The XML call below does without it.
    ASSERT_EQ(AdminStarten({"pdf", m.daten, belegnummer, "-o", pdf, "--stf", stf}, nullptr, &fehler,
                           {QStringLiteral("QT_HASH_SEED=0")}),
              0)
        << fehler.toStdString();
    ASSERT_EQ(AdminStarten({"erechnung", m.daten, belegnummer, "-o", xml, "--stf", stf}, nullptr,
                           &fehler),
              0)
        << fehler.toStdString();
    QFile p(pdf), x(xml);
    ASSERT_TRUE(p.open(QIODevice::ReadOnly) && x.open(QIODevice::ReadOnly));
    const QByteArray adminPdf = p.readAll();
    ASSERT_TRUE(adminPdf.startsWith("%PDF-"));
    // Compared as a plain truth value, so that a difference does not print two whole PDFs into the
    // test log. The XML in the next line is text, where the printed difference helps.
    EXPECT_TRUE(ohneZeitstempel(anlage(0)) == ohneZeitstempel(adminPdf));
    EXPECT_EQ(anlage(1).toStdString(), x.readAll().toStdString());
}

// Asked for but not possible (the tenant's company data is missing): the user is told
// what is missing, and the invoice goes with its PDF alone.
TEST_F(Vorgangsfenster, RechnungsmailOhneFirmendatenNurMitPdf) {
    {
        TAdressen a(m.umgebung, [] { return true; });
        a.Laden(true);
        a.Eintrag(0).EmailD.setzen(QStringLiteral("albers@kunde-test.de"));
        ASSERT_TRUE(a.Speichern(0));
    }
    TSmtpTestserver server(TSmtpTestserver::Optionen{
        TSmtpTestserver::Tls::StartTls, QStringLiteral("tavrion"), QStringLiteral("abgelehnt")});
    d.mailkonto = server.konto();
    // An empty letterhead together with the switch for electronic invoices: the XML is asked for,
    // but the company data it needs is missing.
    mailanlagenWieDasProgramm(TBriefbogen{}, true);
    const std::int32_t r = beleg(TVorgangsart::Rechnung, 1, 3);
    oeffnen();
    waehlen(r);
    TwwMailformular* f = mailfensterOeffnen();
    ASSERT_NE(f, nullptr);
    // Read before sending: the hint comes when the window opens, while the user can still decide
    // whether to send at all.
    const QString hinweis = antworten.texte().join(QLatin1Char('\n'));
    EXPECT_TRUE(
        hinweis.startsWith(QStringLiteral("Die E-Rechnung geht nicht mit der Mail hinaus.")))
        << hinweis.toStdString();
    EXPECT_TRUE(hinweis.contains(QStringLiteral("- Firmenname"))) << hinweis.toStdString();
    EXPECT_FALSE(f->edWeitereAnlagen->isVisible());
    antworten.leeren();
    f->scVersendenClick();
    listeBereit();
    const QList<TEmpfangeneMail> mails = server.mails();
    ASSERT_EQ(mails.size(), 1);
    const QJsonArray anlagen = mails[0].info.value("anlagen").toArray();
    ASSERT_EQ(anlagen.size(), 1);
    EXPECT_TRUE(anlagen[0].toObject().value("name").toString().endsWith(QStringLiteral(".pdf")));
}

// "Stapeldruck für Buchhaltung": every delivered invoice and cancellation of the selected
// invoice's month goes to the batch print, nothing else.
TEST_F(Vorgangsfenster, StapeldruckDesMonats) {
    std::vector<std::pair<std::int32_t, int>> gedruckt;
    // Notes each call and opens no print window. Both the document's number and the print mode are
    // kept, so the check covers what is printed, in which order and how.
    d.drucken = [&](std::int32_t nummer, int modus, const QString&) -> TGrundformular* {
        gedruckt.emplace_back(nummer, modus);
        return nullptr;
    };
    const std::int32_t r1 = beleg(TVorgangsart::Rechnung, 1, 3);
    const std::int32_t r2 = beleg(TVorgangsart::Rechnung, 1, 4);
    beleg(TVorgangsart::Rechnung, 1, 2); // not delivered
    const std::int32_t st = beleg(TVorgangsart::Stornierung, 1, 4);
    beleg(TVorgangsart::Lieferschein, 1, 3);
    {
        // An invoice of another month.
        const std::int32_t november = beleg(TVorgangsart::Rechnung, 1, 3);
        TwwVorgaenge v(m.umgebung, {});
        v.Laden(0, 0, true);
        // Changed afterwards, as beleg() gives each document the same day. It differs from the
        // first invoice in its month alone, so only the month can keep it out of the batch.
        v.Eintrag(v.IndexVon(november)).Datum = Datum::ausDatum(QDate(2026, 11, 30));
        ASSERT_TRUE(v.Speichern(v.IndexVon(november)));
    }
    oeffnen();
    waehlen(r1);
    antworten.antworten(mrJa);
    ausfuehren(liste->Drucken_Stapel);
    EXPECT_EQ(antworten.texte(),
              QStringList{QStringLiteral("Aufträge für Dezember 2026 ausdrucken?")});
    antworten.leeren();
    // Delivered and completed documents both count, in ascending order of number. The printed
    // invoice, the delivery note and the one from November are left out.
    EXPECT_EQ(gedruckt, (std::vector<std::pair<std::int32_t, int>>{{r1, 4}, {r2, 4}, {st, 4}}));
    // Anywhere but on an invoice it says where to go.
    waehlen(st);
    EXPECT_EQ(meldung(liste->Drucken_Stapel).toStdString(),
              "Zum Stapeldruck bitte auf eine Rechnung des Monats, der ausgedruckt werden soll, "
              "gehen.");
}

// The Braille overview: the rows shown, as the converter reads them.
TEST_F(Vorgangsfenster, BrailleUebersichtDerGezeigtenZeilen) {
    beleg(TVorgangsart::Angebot, 1, 2);
    beleg(TVorgangsart::Rechnung, 2, 3);
    QByteArray html; // Windows-1252, as the converter reads it
    d.brailleDrucken = [&](const QString& eingabe, const QString&) {
        QFile f(eingabe);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        // Read inside the callback, where the file is sure to exist; the test keeps only its
        // contents.
        html = f.readAll();
        return TStatus{};
    };
    oeffnen();
    ausfuehren(liste->Ansicht_Art->actions().value(TVorgangsart::Rechnung));
    ausfuehren(liste->Datei_BrailleUebersicht);
    // The view is limited to invoices, so heading and total follow it: the quote's 119,00 is in
    // neither list nor sum. \x80 is the euro sign in Windows-1252. A hex escape swallows the hex
    // digits behind it, so text added straight after it must not start with a digit or a letter
    // from a to f.
    EXPECT_EQ(html.toStdString(), "<html>\r\n<head>\r\n</head>\r\n<body>\r\n"
                                  "<h1>Alle Rechnungen</h1>\r\n<ul>\r\n<li>\r\n"
                                  "RE-2026-001 vom 01.12.2026<br>\r\nAlbers<br>\r\n"
                                  "238,00 \x80<br>\r\n\r\n</li>\r\n</ul>\r\n<br>\r\n"
                                  "Gesamt: 238,00 \x80\r\n</body>\r\n</html>\r\n");
}

// The payment dialog by keys: its presets, the refusals, and what it hands back.
TEST_F(Vorgangsfenster, Zahlungsdialog) {
    VorgangSatz v{};
    v.Offen = 11900;
    TwwZahlungsformular f(
        nullptr, v, QStringLiteral("Albers"),
        {QStringLiteral("Sparkasse"), QStringLiteral("Volksbank"), QStringLiteral("Bar Kasse")},
        QDate(2026, 12, 16));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Neue Zahlung für Albers."));
    EXPECT_EQ(f.edBetrag->text(), QStringLiteral("119,00"));
    EXPECT_EQ(f.edDatum->Datum(), QDate(2026, 12, 16));
    // Row 0 is the entry that asks for a choice, so the banks start at row 1 and the first of them
    // is preselected. Row 3 is therefore "Bar Kasse", the third name passed in.
    EXPECT_EQ(f.liKonto->currentRow(), 1);
    EXPECT_EQ(ZugaenglichkeitPruefen(&f).join('\n').toStdString(), "");
    // Scheduled beforehand, because Ausfuehren() blocks until the dialog closes; the keys arrive
    // through the dialog's own event loop. The first Return is refused and leaves the dialog open,
    // so the second entry replaces the text and closes it. If that one failed too, the call would
    // not return.
    QTimer::singleShot(200, [&] {
        f.edBetrag->setFocus();
        f.edBetrag->selectAll();
        Tippen(f.edBetrag, QStringLiteral("1,2,3"));
        QTest::keyClick(f.edBetrag, Qt::Key_Return);
        f.edBetrag->selectAll();
        Tippen(f.edBetrag, QStringLiteral("50"));
        f.liKonto->setCurrentRow(3);
        QTest::keyClick(f.edBetrag, Qt::Key_Return);
    });
    EXPECT_EQ(f.Ausfuehren(), QDialog::Accepted);
    EXPECT_EQ(antworten.texte(), QStringList{QStringLiteral(
                                     "Die Eingabe 1,2,3 im Feld Zahlbetrag ist kein gültiger "
                                     "Wert.\r\nEs müssen gültige Zahlenwerte eingegeben werden")});
    antworten.leeren();
    EXPECT_EQ(f.Eingabe().betrag, 5000);
    EXPECT_EQ(f.Eingabe().zahlkonto, 3);
    EXPECT_EQ(f.Eingabe().kontoname, QStringLiteral("Bar Kasse"));

    // "Wähl mal eines!" books to kind 0 under its name, not to a nameless account.
    TwwZahlungsformular g(
        nullptr, v, QStringLiteral("Albers"),
        {QStringLiteral("Sparkasse"), QStringLiteral("Volksbank"), QStringLiteral("Bar Kasse")},
        QDate(2026, 12, 16));
    // The amount is left at its preset, so Return is accepted at once and only the choice of row 0
    // is put to the test.
    QTimer::singleShot(200, [&] {
        g.liKonto->setCurrentRow(0);
        QTest::keyClick(g.edBetrag, Qt::Key_Return);
    });
    EXPECT_EQ(g.Ausfuehren(), QDialog::Accepted);
    EXPECT_EQ(g.Eingabe().zahlkonto, 0);
    EXPECT_EQ(g.Eingabe().kontoname, QStringLiteral("Egal!"));
}
