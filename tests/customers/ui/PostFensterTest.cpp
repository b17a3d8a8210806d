// The outgoing-post window and its form, worked by keys: a new item from a picked
// address, every refusal of the form, sending with the shipment number entered under
// the record's lock, the views, deleting, the shipment mail through a real SMTP server
// and the post slip list read back from its PDF.

#include "access/KlangProtokoll.h"
#include "access/ui/MSDatumCombo.h"
#include "access/ui/MSMemo.h"
#include "customers/Adressen.h"
#include "customers/Sendungen.h"
#include "customers/ui/AdressenHauptFormular.h"
#include "customers/ui/PostHauptformular.h"
#include "customers/ui/PostMailFormular.h"
#include "customers/ui/PosteigenschaftenFormular.h"
#include "hilfe/TestHilfe.h"
#include "hilfe/ui/Fensterbedienung.h"
#include "hilfe/ui/Tasten.h"
#include "hilfe/ui/Zugaenglichkeit.h"
#include "mail/SmtpTestserver.h"
#include "shell/Anwender.h"
#include "shell/ui/Fensterliste.h"
#include "shell/ui/Meldungen.h"
#include "store/Datum.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>
#include <utility>

namespace {

// The tests drive real windows with synthetic keys over record files in a test tenant, then check
// the screen, the recorded messages and sounds, and the files themselves. The fixture signs in a
// user, opens a plain main window and fills a set of service callbacks that replace dialogs, clock
// and mail account. A test writes its items first, then calls oeffnen(), which hands those
// callbacks to the list window. Further stores on the same files play the other workstation or
// read back what was written. Answers to questions must be queued before the key that raises them.
class THaupt : public TGrundformular {
public:
    explicit THaupt(TFensterliste& l) : TGrundformular(l) {
        setObjectName(QStringLiteral("HauptFormular"));
        setAttribute(Qt::WA_DeleteOnClose, false);
    }
};

// The fixed clock of the window. The expected time stamps, the dates on the printed list and the
// name of the PDF file all follow from it.
const QDateTime Jetzt(QDate(2026, 12, 15), QTime(9, 30));

// Returns the text of a PDF, or the error text if the tool fails, so that a failed contains()
// check prints the reason. That error text would also satisfy a check that something is absent, so
// such a check needs a positive one beside it.
QString pdfText(const QString& datei) {
    QProcess p;
    // "-layout" keeps the cells of a table row on one line, which the row pattern of the print
    // test needs; the last "-" sends the text to standard output.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), datei, QStringLiteral("-")});
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        return QStringLiteral("pdftotext scheiterte: ") +
               QString::fromLocal8Bit(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// Members are destroyed in reverse order, so the stores go before the window list and before `m`,
// whose environment they were built on. Keep `m` first when adding members.
struct Postfenster : ::testing::Test, TFensterbedienung<Postfenster, TPosteigenschaftenFormular> {
    TTestMandant m;
    TKlangProtokoll klang;
    TAntwortVorrat antworten;
    TFensterliste fenster;
    std::unique_ptr<TAnwender> anwender;
    std::unique_ptr<TAdressen> adressen;
    std::unique_ptr<TSendungen> post;
    THaupt* haupt = nullptr;
    // A QPointer turns null when the window is destroyed, so a closed list cannot leave a dangling
    // pointer here.
    QPointer<TPostHauptformular> liste;
    TPostDienste dienste;
    QTemporaryDir ablage;
    // Read when the print dialog is asked for, not when the window opens, so a test can change it
    // between two print commands.
    QString druckdatei;
    int druckdialoge = 0;

    // Signs in user 1, "Anna", builds the stores and fills the services. The main window opens
    // first and is therefore the entry that TearDown() leaves until last.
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
        // The filter is a callback on the signed-in user's setting, so a view chosen in the window
        // counts from the next evaluation without a new store.
        post = std::make_unique<TSendungen>(
            m.umgebung, [this] { return int{anwender->AktuellerAnwender().PostStatusFilter}; });
        haupt = new THaupt(fenster);
        haupt->FensterOeffnen(false);
        dienste.adressauswahl = [this](std::function<void(std::int32_t)> gewaehlt) {
            TAdressenDienste ad;
            ad.gewaehlt = std::move(gewaehlt);
            return new TAdressenHauptFormular(fenster, *adressen, *anwender, ad, true);
        };
        // Reloads first, so an address another store has just written is found. AdresseMitNummer()
        // returns a reference even for an unknown number; only comparing the numbers tells a hit
        // from a miss.
        dienste.adresse = [this](std::int32_t nummer) -> std::optional<TAdresse> {
            adressen->Laden(true);
            const TAdresse& gefunden = adressen->AdresseMitNummer(nummer);
            if (gefunden.Nummer != nummer)
                return std::nullopt;
            return gefunden;
        };
        // Only the mail signature has a text; other template names yield an empty string. The mail
        // test looks for this signature in the sent body.
        dienste.vorlagentext = [](const QString& name) {
            return name == QLatin1String("Mailsignatur") ? QStringLiteral("Sehhilfe Nord")
                                                         : QString();
        };
        // The print dialog answers with a printer into `druckdatei`, or cancels when empty.
        dienste.drucker = [this](QWidget*) {
            ++druckdialoge;
            if (druckdatei.isEmpty())
                return std::unique_ptr<QPrinter>();
            auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
            p->setOutputFormat(QPrinter::PdfFormat);
            p->setOutputFileName(druckdatei);
            return p;
        };
        dienste.pdfOrdner = [this](QWidget*) -> std::optional<QString> { return ablage.path(); };
        dienste.jetzt = [] { return Jetzt; };
    }
    // Call this after the items are written and `dienste` is complete. ASSERT_TRUE leaves only
    // this helper: after a failed opening the test is marked as failed but its body runs on.
    void oeffnen() {
        liste = new TPostHauptformular(fenster, *post, *anwender, dienste);
        ASSERT_TRUE(liste->FensterOeffnen(true));
        listeBereit();
    }
    // Expects no prepared answer to be left over, then deletes the windows from the newest back to
    // the main window. The loop ends because a destroyed window leaves the list. The main window
    // is deleted by hand, since it does not delete itself on closing.
    void TearDown() override {
        EXPECT_EQ(antworten.offen(), QString());
        while (fenster.Anzahl() > 1)
            delete fenster.Eintraege().last().fenster.data();
        delete haupt;
    }
    // Saves an address through a store of its own. Numbers follow the order of the calls from 1,
    // and tests rely on that: the second address in a test is number 2.
    void adresse(const char* suchbegriff, const char* anrede, const char* ort,
                 const char* mail = "") {
        TAdressen andere(m.umgebung, {});
        TAdresse& a = andere.Neu();
        a.Suchbegriff.setzen(QString::fromUtf8(suchbegriff));
        a.Anrede.setzen(QString::fromUtf8(anrede));
        a.Ort.setzen(QString::fromUtf8(ort));
        a.EmailD.setzen(QString::fromUtf8(mail));
        ASSERT_TRUE(andere.Speichern(andere.LetzterIndex()));
    }
    // An item written as another workstation would.
    void sendung(const char* empfaenger, int art, std::uint8_t status, double versand,
                 const char* nummer = "", std::int32_t adressnummer = 0) {
        TSendungen andere(m.umgebung, {});
        TSendung& s = andere.Neu();
        s.Adresse = adressnummer;
        s.Anrede.setzen(QStringLiteral("Herr"));
        s.Empfaenger.setzen(QString::fromUtf8(empfaenger));
        s.Ort.setzen(QStringLiteral("Kiel"));
        s.Inhalt.setzen(QStringLiteral("Lupe"));
        s.Postart = static_cast<std::uint8_t>(art);
        s.Versandstatus = status;
        s.Versanddatum = versand;
        s.Sendungsnummer.setzen(QString::fromUtf8(nummer));
        // Time stamp and editor differ on purpose from the test clock and from user 1, so a later
        // check for those values proves that the form wrote them.
        s.Zeitstempel = 46000.25;
        s.Bearbeiter = 2;
        ASSERT_TRUE(andere.Speichern(andere.LetzterIndex()));
    }
    // Reads the item with a fresh store and returns a copy that outlives it. Use it only on an
    // unlocked item: a store loading while the record is locked elsewhere does not find it, and
    // IndexVon() gives -1.
    TSendung inDatei(std::int32_t nummer) {
        TSendungen alle(m.umgebung, {});
        alle.Laden();
        return std::as_const(alle).Eintrag(alle.IndexVon(nummer));
    }
    // The record's lock flag as the file holds it.
    char gesperrt(std::int32_t nummer) { return m.lesen("post_004.dat")[(nummer - 1) * 360 + 1]; }
};

TEST_F(Postfenster, NeuerEintragAusGewaehlterAdresse) {
    adresse("Albers, Jan", "Herr", "Kiel");
    adresse("Kühn, Erna", "Frau", "Lüneburg");
    sendung("Berg, Uwe", 1, 1, 46000);
    oeffnen();
    EXPECT_EQ(liste->windowTitle(), QStringLiteral("Postausgang"));
    EXPECT_EQ(ZugaenglichkeitPruefen(liste), QStringList());
    // The window owns the store while it is open: its loads play "s_StPost" under
    // "/DebugSound2".
    EXPECT_EQ(post->Besitzer(), liste);

    // Escape in the address list picks nothing and leaves no item behind.
    taste(Qt::Key_N, Qt::ControlModifier);
    // The picker opens after the key has been handled, and its list takes the focus later still.
    // Both waits are needed, or the next key would go to the wrong widget.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return dynamic_cast<TAdressenHauptFormular*>(fenster.Aktives()) != nullptr; }, 3000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return QApplication::focusWidget() &&
                   dynamic_cast<QTreeView*>(QApplication::focusWidget());
        },
        3000));
    taste(Qt::Key_Escape);
    listeBereit();
    EXPECT_EQ(liste->Zeilenzahl(), 1);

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
    // One step down goes from Albers to Kühn, address number 2, which the saved item must carry
    // below.
    taste(Qt::Key_Down);
    taste(Qt::Key_Return);
    ASSERT_TRUE(formularBereit());
    TPosteigenschaftenFormular* f = formular();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Eintragseigenschaften"));
    EXPECT_EQ(QApplication::focusWidget(), f->dcDatum);
    EXPECT_EQ(f->dcDatum->Datum(), Jetzt.date());
    EXPECT_EQ(f->cbEmpfaenger->currentText(), QStringLiteral("Kühn, Erna"));
    EXPECT_EQ(f->cbAnrede->currentText(), QStringLiteral("Frau"));
    EXPECT_EQ(f->cbOrt->currentText(), QStringLiteral("Lüneburg"));
    // No kind is preselected, so the user has to choose one; two of the cases below depend on
    // this.
    EXPECT_EQ(f->cbPostart->currentIndex(), -1);
    EXPECT_EQ(f->cbStatus->currentText(), QStringLiteral("vorbereitet"));
    EXPECT_EQ(f->cbEmpfaenger->count(), 1); // the suggestion from Berg's item
    EXPECT_TRUE(f->edKopfzeile->text().endsWith(QStringLiteral("erstellt von Anna")));
    EXPECT_EQ(ZugaenglichkeitPruefen(f), QStringList());

    // One refusal: the change made before saving, the field that must then have the focus, and the
    // message.
    struct Fall {
        std::function<void()> vorher;
        QWidget* feld;
        QString meldung;
    };
    const QString datumFalsch =
        QStringLiteral("Die Eingabe %1 im Feld Versand am ist kein gültiger Wert.\r\nEs müssen "
                       "gültige Datumswerte eingegeben werden");
    // The cases build on each other and must keep their order: each fills the gap of the one
    // before and opens or reaches the next. An empty date is refused first, but an impossible one
    // only after all other checks. So "31.02.2026", entered in the second case, stays unmentioned
    // until the ninth.
    const Fall faelle[] = {
        {[&] { f->dcDatum->setEditText({}); }, f->dcDatum, datumFalsch.arg(QString())},
        {[&] {
             f->dcDatum->setEditText(QStringLiteral("31.02.2026"));
             f->cbAnrede->setEditText({});
         },
         f->cbAnrede,
         QStringLiteral("hä? Du weißt nicht, was dein Empfänger für ein Geschlecht hat?")},
        {[&] {
             f->cbAnrede->setEditText(QStringLiteral("Frau"));
             f->cbEmpfaenger->setEditText({});
         },
         f->cbEmpfaenger, QStringLiteral("Hä? Kein Empfenger?")},
        {[&] {
             // Setting the text in code leaves the other fields alone, so "Frau" from the case
             // before survives to the saved item. Typing a name would empty them.
             f->cbEmpfaenger->setEditText(QStringLiteral("Kühn, Erna"));
             f->cbOrt->setEditText({});
         },
         f->cbOrt, QStringLiteral("Hä? Du willst nicht sagen, wohin es gehen soll?")},
        {[&] { f->cbOrt->setEditText(QStringLiteral("Lüneburg")); }, f->edInhalt,
         QStringLiteral("hä? Wenn kein Inhalt drin ist, warum verschickst du's dann?")},
        {[&] { f->edInhalt->setText(QStringLiteral("Braillezeile")); }, f->cbPostart,
         QStringLiteral("Wie? Keine Postart? mach nochmal!")},
        {[&] { f->cbPostart->setCurrentIndex(0); }, f->cbPostart,
         QStringLiteral("Wie? Keine Postart? mach nochmal!")},
        {[&] {
             f->cbPostart->setCurrentIndex(4);
             f->cbStatus->setCurrentIndex(0);
         },
         f->cbStatus, QStringLiteral("Wie? Kein Status? Mach nochmal!")},
        {[&] { f->cbStatus->setCurrentIndex(1); }, f->dcDatum,
         datumFalsch.arg(QStringLiteral("31.02.2026"))},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.meldung.toStdString());
        // Cleared for each case, so the comparison below also proves that a save stops at its
        // first fault and shows a single message.
        antworten.leeren();
        fall.vorher();
        speichern();
        EXPECT_EQ(antworten.texte(), QStringList{fall.meldung});
        EXPECT_EQ(QApplication::focusWidget(), fall.feld);
        EXPECT_EQ(fenster.Aktives(), f);
    }
    antworten.leeren();
    // Repairs the last gap. The remaining fields already hold valid values from the cases above,
    // so this save must go through silently.
    f->dcDatum->setEditText(QStringLiteral("14.12.2026"));
    f->edKontakt->setFocus();
    Tippen(f->edKontakt, QStringLiteral("Sohn"));
    f->edRechnungsnummer->setText(QStringLiteral("R-2026-7"));
    speichern();
    listeBereit();
    EXPECT_EQ(antworten.texte(), QStringList());

    // Number 2 is the item left locked by the first, cancelled pick.
    const TSendung s = inDatei(3);
    EXPECT_EQ(s.Adresse, 2);
    EXPECT_EQ(s.Empfaenger.text(), QStringLiteral("Kühn, Erna"));
    EXPECT_EQ(s.Anrede.text(), QStringLiteral("Frau"));
    EXPECT_EQ(s.Ort.text(), QStringLiteral("Lüneburg"));
    EXPECT_EQ(s.Kontakt.text(), QStringLiteral("Sohn"));
    EXPECT_EQ(s.Rechnungsnummer.text(), QStringLiteral("R-2026-7"));
    EXPECT_EQ(s.Inhalt.text(), QStringLiteral("Braillezeile"));
    EXPECT_EQ(s.Postart, 4);
    EXPECT_EQ(s.Versandstatus, 1);
    EXPECT_EQ(s.Versanddatum, Datum::ausDatum(QDate(2026, 12, 14)));
    EXPECT_EQ(s.Bearbeiter, 1);
    EXPECT_EQ(s.Zeitstempel, Datum::ausZeitpunkt(Jetzt));
    EXPECT_EQ(gesperrt(3), 0);
    EXPECT_EQ(zeilen(), QStringList({" |09.12.25|Berg, Uwe|Lupe|Brief",
                                     " |14.12.26|Kühn, Erna|Braillezeile|Einschreiben"}));
    // Position, row count and view: the cursor stands on the new item, which its later date puts
    // in the second row.
    EXPECT_EQ(liste->LbStatus1->text(), QStringLiteral("2/2 (Alle)"));
}

// A suggestion fills salutation, contact and town; a name typed over it empties them.
TEST_F(Postfenster, EmpfaengervorschlagFuelltDieFelder) {
    sendung("Adler GmbH", 1, 1, 46000);
    {
        TSendungen andere(m.umgebung, {});
        andere.Laden();
        // Locks the record, applies the change and saves it in one call. Index 0 is the only item
        // so far; the second is written afterwards, so that the two suggestions differ in
        // salutation, contact and town.
        ASSERT_TRUE(andere.SperrenUndSpeichern(0, [](TSendung& s) {
            s.Anrede.setzen(QStringLiteral("Firma"));
            s.Kontakt.setzen(QStringLiteral("Frau Roth"));
            s.Ort.setzen(QStringLiteral("Bonn"));
        }));
    }
    sendung("Berg, Uwe", 1, 1, 46001);
    oeffnen();
    taste(Qt::Key_Down);
    taste(Qt::Key_Return);
    ASSERT_TRUE(formularBereit());
    TPosteigenschaftenFormular* f = formular();
    ASSERT_EQ(f->cbEmpfaenger->count(), 2);
    EXPECT_EQ(f->cbEmpfaenger->currentText(), QStringLiteral("Berg, Uwe"));
    EXPECT_EQ(f->cbAnrede->currentText(), QStringLiteral("Herr"));
    // Keys go to the focused widget, so the combo box needs the focus before Up can step from Berg
    // to Adler.
    f->cbEmpfaenger->setFocus();
    taste(Qt::Key_Up); // "Adler GmbH", the suggestion above
    EXPECT_EQ(f->cbAnrede->currentText(), QStringLiteral("Firma"));
    EXPECT_EQ(f->edKontakt->text(), QStringLiteral("Frau Roth"));
    EXPECT_EQ(f->cbOrt->currentText(), QStringLiteral("Bonn"));
    // The edited name no longer matches the suggestion, so the details that came with it must not
    // stay behind for someone else.
    Tippen(f->cbEmpfaenger, QStringLiteral("x"));
    EXPECT_EQ(f->cbAnrede->currentText(), QString());
    EXPECT_EQ(f->edKontakt->text(), QString());
    EXPECT_EQ(f->cbOrt->currentText(), QString());
    taste(Qt::Key_Escape);
    listeBereit();
}

// Sending, asked for the number of a registered letter: the form opens on the number,
// prefilled with the learnt prefix, and holds the record's lock until it closes.
TEST_F(Postfenster, WegschickenUndSendungsnummer) {
    // Adler becomes number 1 and, as a registered letter already sent, supplies the text suggested
    // for Berg, number 2.
    sendung("Adler, Eva", 4, 2, 45990, "RG123456789DE");
    sendung("Berg, Uwe", 4, 1, 46000);
    oeffnen();
    ASSERT_TRUE(liste->NummerWaehlen(2));

    // Not sent yet: no number.
    taste(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(antworten.texte(), QStringList{"*lach! ist ja noch gar nicht weg!"});

    antworten.leeren();
    // Queued before the key, because the question is asked while the key is being handled. Yes
    // leads on to the form for the number.
    antworten.antworten(mrJa);
    klang.leeren();
    taste(Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(antworten.texte(), QStringList{"Hast du schon eine Nummer dafür?"});
    EXPECT_TRUE(klang.namen().contains(QStringLiteral("s_postVersand")));
    ASSERT_TRUE(formularBereit());
    TPosteigenschaftenFormular* f = formular();
    EXPECT_EQ(QApplication::focusWidget(), f->edSendungsnummer);
    // The suggestion is the whole number of the earlier letter, 13 characters, with the cursor
    // behind the last one.
    EXPECT_EQ(f->edSendungsnummer->text(), QStringLiteral("RG123456789DE"));
    EXPECT_EQ(f->edSendungsnummer->cursorPosition(), 13);
    EXPECT_EQ(gesperrt(2), 1);
    // Nobody else takes the item while the number is typed.
    {
        TSendungen andere(m.umgebung, {});
        andere.Laden();
        // The lock is in the file, not just in the window, so a second store that loads now leaves
        // the item out.
        EXPECT_EQ(andere.IndexVon(2), -1);
    }
    f->edSendungsnummer->selectAll();
    Tippen(f->edSendungsnummer, QStringLiteral("RG987654321DE"));
    f->cbStatus->setCurrentIndex(3); // a number always means "versand"
    antworten.leeren();
    speichern();
    listeBereit();
    EXPECT_EQ(antworten.texte(), QStringList());
    TSendung s = inDatei(2);
    EXPECT_EQ(s.Sendungsnummer.text(), QStringLiteral("RG987654321DE"));
    EXPECT_EQ(s.Versandstatus, 2);
    EXPECT_EQ(gesperrt(2), 0);

    // Sent already.
    ASSERT_TRUE(liste->NummerWaehlen(2));
    taste(Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(antworten.texte(), QStringList{"*lach! ist schon weg!"});

    // Delivered, then a number entered and the form cancelled: back to "versand", unlocked.
    {
        TSendungen andere(m.umgebung, {});
        andere.Laden();
        // Status 3 is written behind the window's back; the list has to be refreshed before the
        // command can see it.
        ASSERT_TRUE(andere.SperrenUndSpeichern(andere.IndexVon(1),
                                               [](TSendung& x) { x.Versandstatus = 3; }));
    }
    liste->ListeAktualisieren();
    ASSERT_TRUE(liste->NummerWaehlen(1));
    taste(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(formularBereit());
    EXPECT_EQ(formular()->edSendungsnummer->text(), QStringLiteral("RG123456789DE"));
    EXPECT_EQ(gesperrt(1), 1);
    // Escape drops only the input of the form. The step back from 3 to 2 remains, and the lock
    // must be released on this way out as well.
    taste(Qt::Key_Escape);
    listeBereit();
    s = inDatei(1);
    EXPECT_EQ(s.Versandstatus, 2);
    EXPECT_EQ(gesperrt(1), 0);
}

// Another workstation holds the item, or sent it meanwhile: told, and written once.
TEST_F(Postfenster, WegschickenAnZweiArbeitsplaetzen) {
    sendung("Berg, Uwe", 1, 1, 46000);
    sendung("Cramer, Ida", 1, 1, 46001);
    oeffnen();
    {
        TSendungen andere(m.umgebung, {});
        andere.Laden();
        // The other store keeps its lock while the key is handled. The Speichern() after it
        // changes nothing in the item but releases the lock.
        ASSERT_TRUE(andere.Sperren(andere.IndexVon(1)));
        taste(Qt::Key_W, Qt::ControlModifier);
        EXPECT_EQ(antworten.texte(), QStringList{"Eintrag kann nicht gesperrt werden!"});
        ASSERT_TRUE(andere.Speichern(andere.IndexVon(1)));
    }
    ASSERT_TRUE(liste->NummerWaehlen(2));
    {
        TSendungen andere(m.umgebung, {});
        andere.Laden();
        // The window is deliberately not refreshed and still shows the item as prepared. Only a
        // command that looks at the file again can notice that it has been sent.
        ASSERT_TRUE(andere.SperrenUndSpeichern(andere.IndexVon(2),
                                               [](TSendung& x) { x.Versandstatus = 2; }));
    }
    // Taken after the other store's write and before the key. The comparison covers the whole
    // file, so even a lock flag left set or a new time stamp would show; hex keeps a failure
    // readable.
    const QByteArray vorher = m.lesen("post_004.dat");
    antworten.leeren();
    klang.leeren();
    taste(Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(antworten.texte(), QStringList{"*lach! ist schon weg!"});
    EXPECT_FALSE(klang.namen().contains(QStringLiteral("s_postVersand")));
    EXPECT_EQ(m.lesen("post_004.dat").toHex(), vorher.toHex());
}

TEST_F(Postfenster, AnsichtLoeschenUndDieKleinenBefehle) {
    // The dates run against the numbers: the list is ordered by date, so Cramer, number 3, comes
    // first and Albers, number 1, last.
    sendung("Albers, Jan", 1, 1, 46003);
    sendung("Berg, Uwe", 7, 2, 46002);
    sendung("Cramer, Ida", 1, 3, 46001);
    oeffnen();
    EXPECT_EQ(liste->LbStatus1->text(), QStringLiteral("1/3 (Alle)"));
    // The index of a view action equals the status it shows; 0 shows all items.
    liste->Ansicht_Status[2]->trigger();
    EXPECT_EQ(zeilen(), QStringList{" |11.12.25|Berg, Uwe|Lupe|Paket bis 500 Euro"});
    EXPECT_EQ(liste->LbStatus1->text(), QStringLiteral("1/1 (versand)"));
    liste->Ansicht_Kalenderwoche->trigger();
    // 11.12.2025 is a Thursday in ISO week 50.
    EXPECT_EQ(zeilen(), QStringList{" |50|11.12.25|Berg, Uwe|Lupe|Paket bis 500 Euro"});
    {
        // A fresh user store reads the settings from the file, which proves that both choices were
        // saved and not just kept in memory.
        TAnwender neu(m.umgebung);
        neu.Laden();
        EXPECT_EQ(neu.AnwenderMitNummer(1).PostStatusFilter, 2);
        EXPECT_EQ(neu.AnwenderMitNummer(1).PostKalenderwoche, 1);
    }
    liste->Ansicht_Status[0]->trigger();
    ASSERT_EQ(liste->Zeilenzahl(), 3);

    taste(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(antworten.texte(), QStringList{"Das geht im Moment nicht."});
    antworten.leeren();
    ASSERT_TRUE(liste->NummerWaehlen(1)); // the last row
    // Started at index 2 of three rows, the check brings two refusals before its closing message
    // and leaves the selection at index 0.
    liste->Eintraege_Serienpruefung->trigger();
    EXPECT_EQ(antworten.texte(),
              QStringList({"Das geht im Moment nicht.", "Das geht im Moment nicht.", "Fertig!"}));
    EXPECT_EQ(liste->Auswahl, 0);

    antworten.leeren();
    antworten.antworten(mrNein);
    taste(Qt::Key_Delete);
    EXPECT_EQ(antworten.texte(),
              QStringList{"Posteintrag an Cramer, Ida wirklich unwiederruflich löschen?"});
    EXPECT_EQ(liste->Zeilenzahl(), 3);
    antworten.leeren();
    antworten.antworten(mrJa);
    klang.leeren();
    taste(Qt::Key_Delete);
    // Only the beginning of the sound's name is compared, so any sound that starts this way will
    // do.
    EXPECT_TRUE(klang.namen().join(QLatin1Char(',')).contains(QStringLiteral("s_Loesch")));
    EXPECT_EQ(liste->Zeilenzahl(), 2);
    // Deleting sets the first byte of the record and leaves it in the file. Cramer was the first
    // row but is record 3, hence offset 2 * 360 = 720.
    EXPECT_EQ(m.lesen("post_004.dat")[2 * 360], 1);

    // With nothing in the list only the error sound.
    liste->Ansicht_Status[3]->trigger();
    ASSERT_EQ(liste->Zeilenzahl(), 0);
    for (const Qt::Key k : {Qt::Key_W, Qt::Key_S, Qt::Key_M}) {
        klang.leeren();
        antworten.leeren();
        taste(k, Qt::ControlModifier);
        EXPECT_EQ(klang.namen(), QStringList{"s_fehler"});
        EXPECT_EQ(antworten.texte(), QStringList());
    }
}

// The informal mail to both mail addresses of the customer, with the link of the
// letter carrier; the number's "&" and blank cannot change the link.
TEST_F(Postfenster, MailAnKundenMitVerfolgungslink) {
    TSmtpTestserver server;
    // Has to be set before oeffnen(), which passes the services to the window.
    dienste.mailkonto = server.konto();
    {
        TAdressen andere(m.umgebung, {});
        TAdresse& a = andere.Neu();
        a.Suchbegriff.setzen(QStringLiteral("Meier, Hans"));
        a.EmailD.setzen(QStringLiteral("hans@meier-test.de"));
        a.EmailP.setzen(QStringLiteral("hm@privat-test.de"));
        ASSERT_TRUE(andere.Speichern(andere.LetzterIndex()));
    }
    // The last argument ties the item to address 1, saved just above; the mail takes its
    // recipients from there.
    sendung("Meier, Hans", 4, 1, Datum::ausDatum(QDate(2026, 12, 15)), "RG 12&3", 1);
    oeffnen();
    taste(Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(antworten.texte(), QStringList{"*lach! ist ja noch gar nicht weg!"});
    {
        TSendungen andere(m.umgebung, {});
        andere.Laden();
        ASSERT_TRUE(andere.SperrenUndSpeichern(0, [](TSendung& x) { x.Versandstatus = 2; }));
    }
    liste->ListeAktualisieren();
    antworten.leeren();
    // No selects the informal text: "Deine" in the subject and "Hallo Hans," in the body, with the
    // first name taken from behind the comma of "Meier, Hans".
    antworten.antworten(mrNein);
    taste(Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(antworten.texte(), QStringList{"Soll die Mail förmlich sein?"});
    TPostMailFormular* mail = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (mail = dynamic_cast<TPostMailFormular*>(fenster.Aktives())) != nullptr; },
        3000));
    // The window can be active before its fields are filled, so the test waits for the subject
    // before it compares anything.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !mail->edBetreff->text().isEmpty(); }, 3000));
    EXPECT_EQ(mail->edAn->text(), QStringLiteral("hans@meier-test.de; hm@privat-test.de"));
    // The recipients are fully selected, so typing replaces them.
    EXPECT_EQ(mail->edAn->selectedText(), mail->edAn->text());
    EXPECT_EQ(mail->edBetreff->text(), QStringLiteral("Deine Sendung ist auf dem Weg nach Kiel"));
    EXPECT_FALSE(mail->edAnlage->isVisible());
    EXPECT_EQ(ZugaenglichkeitPruefen(mail), QStringList());
    // The blank becomes %20 and the "&" %26; a bare "&" would end the parameter and cut the number
    // to "RG 12". The sending date is split into day, month and year.
    const QString link = QStringLiteral(
        "https://www.deutschepost.de/sendung/simpleQueryResult.html?form.sendungsnummer="
        "RG%2012%263&form.einlieferungsdatum_tag=15&form.einlieferungsdatum_monat=12&"
        "form.einlieferungsdatum_jahr=2026");
    EXPECT_TRUE(mail->meBemerkung->Text().contains(link))
        << mail->meBemerkung->Text().toStdString();
    // The send key works only once the mail window has the focus; until then it could land in the
    // list.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return QApplication::focusWidget() && QApplication::focusWidget()->window() == mail;
        },
        3000));
    taste(Qt::Key_V, Qt::AltModifier);
    listeBereit();
    const QList<TEmpfangeneMail> mails = server.mails();
    // One mail goes out for both addresses, not one for each.
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails[0].kopf(QStringLiteral("Subject")),
              QStringList{"Deine Sendung ist auf dem Weg nach Kiel"});
    const QStringList an = mails[0].empfaenger();
    EXPECT_TRUE(an.contains(QStringLiteral("hans@meier-test.de")));
    EXPECT_TRUE(an.contains(QStringLiteral("hm@privat-test.de")));
    const QString text = mails[0].info.value("text").toString();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Hallo Hans,"))) << text.toStdString();
    EXPECT_TRUE(text.contains(link)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Sehhilfe Nord")));
}

// The post slip list: only of the prepared items, to the printer the dialog gave, as
// a PDF read back with pdftotext; the rows run onto a second page.
TEST_F(Postfenster, PostzettelGedrucktUndAlsPdf) {
    oeffnen();
    taste(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(antworten.texte(),
              QStringList{"oops! Du willst doch bestimmt nur die vorbereiteten ausdrucken... "
                          "dann stell mal um!"});
    liste->Ansicht_Status[1]->trigger();
    antworten.leeren();
    taste(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(antworten.texte(),
              QStringList{"Es ist keine Post vorbereitet: Es gibt nichts zu drucken."});

    TSendungen andere(m.umgebung, {});
    // Item i is dated i % 10 days after the first of the month, so "012" falls on the 3rd. The
    // last one, "099", is already sent, which leaves 99 rows. Three-digit names keep one from
    // being found inside another.
    for (int i = 0; i < 100; ++i) {
        TSendung& s = andere.Neu();
        s.Empfaenger.setzen(QStringLiteral("Empfänger %1").arg(i, 3, 10, QLatin1Char('0')));
        s.Ort.setzen(QStringLiteral("Kiel"));
        s.Postart = 14;
        s.Versandstatus = i == 99 ? 2 : 1;
        s.Versanddatum = Datum::ausDatum(QDate(2026, 12, 1).addDays(i % 10));
        ASSERT_TRUE(andere.Speichern(andere.LetzterIndex()));
    }
    liste->ListeAktualisieren();
    ASSERT_EQ(liste->Zeilenzahl(), 99);

    // The dialog cancelled: nothing printed.
    antworten.leeren();
    // `druckdatei` is still empty, so the dialog answers with no printer. The count of 1 also
    // shows that the two refusals above came before any dialog.
    taste(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(druckdialoge, 1);
    EXPECT_EQ(antworten.texte(), QStringList());

    druckdatei = ablage.filePath(QStringLiteral("druck.pdf"));
    taste(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(antworten.texte(), QStringList());
    const QString text = pdfText(druckdatei);
    EXPECT_TRUE(text.contains(QStringLiteral("Postausgangsprotokoll vom 15.12.2026")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Date: 15.12.2026 Page: 1 / 2")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Date: 15.12.2026 Page: 2 / 2")));
    for (const char* kopf : {"Datum", "Empfänger", "Ort", "Art"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(kopf))) << kopf;
    EXPECT_TRUE(text.contains(QStringLiteral("Empfänger 000")));
    EXPECT_TRUE(text.contains(QStringLiteral("Empfänger 098")));
    EXPECT_FALSE(text.contains(QStringLiteral("Empfänger 099"))); // sent already
    // A row holds its item's date, name, town and kind, in this order.
    const QRegularExpression zeile(
        QStringLiteral("03\\.12\\.26\\s+Empfänger 012\\s+Kiel\\s+Blindensendung"));
    EXPECT_TRUE(zeile.match(text).hasMatch()) << text.toStdString();

    // The same list as a PDF file of its own.
    taste(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    const QString datei = ablage.filePath(QStringLiteral("Postausgang 2026-12-15.pdf"));
    EXPECT_EQ(antworten.texte(),
              QStringList{QStringLiteral("Der Postzettel steht in \"%1\".").arg(datei)});
    const QString pdf = pdfText(datei);
    EXPECT_TRUE(pdf.contains(QStringLiteral("Postausgangsprotokoll vom 15.12.2026")));
    EXPECT_TRUE(zeile.match(pdf).hasMatch()) << pdf.toStdString();
}

// A copy takes everything but the number, with the remark, and a new time stamp and
// editor; its date stays the original's.
TEST_F(Postfenster, KopierenMitBemerkung) {
    sendung("Berg, Uwe", 4, 2, 46000, "RG1");
    {
        TSendungen andere(m.umgebung, {});
        andere.Laden();
        // The remark is set by index through the store, not in the record itself, and the item is
        // locked before it is changed and saved.
        ASSERT_TRUE(andere.Sperren(0));
        andere.TextSetzen(0, QStringLiteral("Über die Pforte"));
        ASSERT_TRUE(andere.Speichern(0));
    }
    oeffnen();
    taste(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(formularBereit());
    TPosteigenschaftenFormular* f = formular();
    EXPECT_EQ(f->cbEmpfaenger->currentText(), QStringLiteral("Berg, Uwe"));
    // The shipment number is copied along; the number a copy gets anew is the record's own.
    EXPECT_EQ(f->edSendungsnummer->text(), QStringLiteral("RG1"));
    EXPECT_EQ(f->meBemerkung->Text(), QStringLiteral("Über die Pforte"));
    EXPECT_TRUE(f->edKopfzeile->text().endsWith(QStringLiteral("erstellt von Anna")));
    // Changes one field, so the copy can be told from its original in the file.
    f->edInhalt->setText(QStringLiteral("Netzteil"));
    speichern();
    listeBereit();
    const TSendung kopie = inDatei(2);
    EXPECT_EQ(kopie.Empfaenger.text(), QStringLiteral("Berg, Uwe"));
    EXPECT_EQ(kopie.Inhalt.text(), QStringLiteral("Netzteil"));
    // The date stays at 46000, while editor 2 and stamp 46000.25 of the original give way to the
    // signed-in user and the test clock.
    EXPECT_EQ(kopie.Versanddatum, 46000);
    EXPECT_EQ(kopie.Bearbeiter, 1);
    EXPECT_EQ(kopie.Zeitstempel, Datum::ausZeitpunkt(Jetzt));
    EXPECT_EQ(gesperrt(2), 0);
    // inDatei() returns only the record; the remark has to be read through a store.
    TSendungen alle(m.umgebung, {});
    alle.Laden();
    EXPECT_EQ(alle.Text(alle.IndexVon(2)), QStringLiteral("Über die Pforte"));
    EXPECT_EQ(liste->Zeilenzahl(), 2);
}
