// The print window: the letter and the plain text shown to read, the PDF and the
// electronic invoice saved into the export folder, an unreleased document only shown,
// the modes that close by themselves, and the accessibility audit.

#include "customers/Adressen.h"
#include "documents/Artikel.h"
#include "documents/Belegdaten.h"
#include "documents/Belegerstellung.h"
#include "documents/Positionen.h"
#include "documents/ui/DruckFormular.h"
#include "hilfe/TestHilfe.h"
#include "hilfe/ui/Zugaenglichkeit.h"
#include "shell/ui/Fensterliste.h"
#include "shell/ui/Meldungen.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// This window stays open through the test as the last one in the list. It survives being closed
// because TearDown deletes it by pointer.
class THaupt : public TGrundformular {
public:
    explicit THaupt(TFensterliste& l) : TGrundformular(l) {
        setObjectName(QStringLiteral("HauptFormular"));
        setAttribute(Qt::WA_DeleteOnClose, false);
    }
};

} // namespace

// Each test gets one released invoice with one line in a new data directory. The tests vary daten
// and then open a window, so a change has to come before the window is made.
struct Druckfenster : ::testing::Test {
    TTestMandant m;
    TAntwortVorrat antworten;
    TFensterliste fenster;
    THaupt* haupt = nullptr;
    // The name ends in an underscore because export is a C++ keyword. The folder is new for each
    // test and vanishes with the fixture, so a file found in it was written by that test.
    QTemporaryDir export_;
    TBelegdaten daten;
    TBriefbogen bogen;

    void SetUp() override {
        haupt = new THaupt(fenster);
        haupt->FensterOeffnen(false);
        {
            // The address store lives only in this block. BelegAnlegen is not given it and knows
            // the customer just by number.
            TAdressen a(m.umgebung, [] { return true; });
            TAdresse& k = a.Neu();
            k.Suchbegriff.setzen(QStringLiteral("Kühn"));
            k.Nachname.setzen(QStringLiteral("Kühn"));
            k.Ort.setzen(QStringLiteral("Lüneburg"));
            // Speichern takes an index, counted from 0, while the order below names the same
            // customer by number, 1.
            ASSERT_TRUE(a.Speichern(0));
        }
        TArtikels artikel(m.umgebung, [] { return true; });
        TArtikel& e = artikel.Neu();
        e.Suchbegriff.setzen(QStringLiteral("Zeile"));
        e.VK = 10000;
        e.UstSatz = 19;
        // The text holds two parts in one string, with "$&$" between them.
        artikel.TextSetzen(0, QStringLiteral("Braillezeile$&$Braillezeile mit 40 Modulen"));
        ASSERT_TRUE(artikel.Speichern(0));
        artikel.Laden();
        TwwVorgaenge v(m.umgebung, {});
        TwwPositionen p(m.umgebung);
        TBelegauftrag auftrag;
        auftrag.art = TVorgangsart::Rechnung;
        auftrag.kunde = 1;
        auftrag.posten = {{1, 2}};
        // Released, so that the window offers printing and saving; one test sets 1 to see them
        // disabled.
        auftrag.freigabe = 2;
        auftrag.jetzt = QDateTime(QDate(2026, 12, 16), QTime(9, 0));
        ASSERT_TRUE(BelegAnlegen(v, artikel, p, auftrag).status);
        // Number 1 is the only document in the new directory. The fixture keeps its own copy, so
        // tests can alter it without touching the saved data.
        daten = *BelegdatenLaden(m.umgebung, 1);
        bogen.kopfOben = {QStringLiteral("Sehhilfe Nord GmbH")};
    }
    void TearDown() override {
        // No prepared answer may be left over. As a std::string, the rest is readable in the
        // failure message.
        EXPECT_EQ(antworten.offen().toStdString(), "");
        while (fenster.Anzahl() > 1)
            delete fenster.Eintraege().last().fenster.data();
        delete haupt;
    }
    // Some modes close the window by themselves and it may be deleted then. The QPointer turns
    // null in that case, where a plain pointer would dangle.
    QPointer<TwwDruckformular> oeffnen(TwwDruckformular::TModus modus) {
        TDruckDienste d;
        // The folder comes from the fixture, so the files land in the temporary directory.
        d.ordner = [this] { return std::optional<QString>(export_.path()); };
        QPointer<TwwDruckformular> f = new TwwDruckformular(
            fenster, daten, bogen, modus, QStringLiteral("RE-2026-001 - Kühn"), d);
        EXPECT_TRUE(f->FensterOeffnen(true));
        return f;
    }
};

TEST_F(Druckfenster, BriefZeigenUndAlsPdfSpeichern) {
    QPointer<TwwDruckformular> f = oeffnen(TwwDruckformular::DruckSchwarz);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("RE-2026-001 wird zum Drucken angezeigt!"));
    // The wait runs the event loop for up to five seconds. It checks f first in case the window
    // goes away, and ASSERT stops the test before f is used below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f && f->Fertig(); }, 5000));
    EXPECT_TRUE(f->reVorgang->toPlainText().contains(QStringLiteral("RE-2026-001")));
    EXPECT_TRUE(f->reVorgang->toPlainText().contains(QStringLiteral("Braillezeile")));
    // Joining the findings into one string makes a failure print each of them.
    EXPECT_EQ(ZugaenglichkeitPruefen(f).join('\n').toStdString(), "");
    f->Datei_PdfSpeichern->trigger();
    const QString pdf = export_.filePath(QStringLiteral("RE-2026-001 - Kühn.pdf"));
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(antworten.texte(), QStringList{QStringLiteral("Gespeichert als %1").arg(pdf)});
    // The list of messages grows until it is emptied. Without this, value(0) below would still be
    // the first save's message.
    antworten.leeren();
    // Saved again: beside it, never over it.
    f->Datei_PdfSpeichern->trigger();
    EXPECT_TRUE(antworten.texte().value(0).contains(QStringLiteral("(2)")));
    antworten.leeren();
    // The electronic invoice needs the seller's data first: a list of what is missing.
    f->Datei_ERechnung->trigger();
    // Whatever is missing comes in a single message, and no XML file is written.
    EXPECT_EQ(antworten.texte().size(), 1);
    EXPECT_FALSE(QFile::exists(export_.filePath(QStringLiteral("RE-2026-001 - Kühn.xml"))));
    antworten.leeren();

    // The letter's text to the clipboard, by the "Bearbeiten" menu.
    QApplication::clipboard()->clear();
    // Copying takes the selection, so everything is selected first. The clipboard was emptied
    // before, so the text found in it can only come from this copy.
    f->Bearbeiten_AllesMarkieren->trigger();
    f->Bearbeiten_Kopieren->trigger();
    EXPECT_TRUE(QApplication::clipboard()->text().contains(QStringLiteral("RE-2026-001")));
    EXPECT_EQ(f->Bearbeiten_Kopieren->shortcut(), QKeySequence(QKeySequence::Copy));
    // The preview shows the pages the printer would get.
    int seiten = -1;
    // The timer has to start before the preview is triggered, because the modal dialog holds up
    // that call. It fires inside the dialog's own event loop, counts the pages and rejects the
    // dialog, which lets the call return. If no preview dialog is found, seiten stays -1 and the
    // check fails.
    QTimer::singleShot(300, [&] {
        if (auto* d = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget())) {
            if (auto* w = d->findChild<QPrintPreviewWidget*>())
                seiten = w->pageCount();
            d->reject();
        }
    });
    f->Datei_Vorschau->trigger();
    EXPECT_EQ(seiten, 1);
    EXPECT_EQ(antworten.texte(), QStringList());
}

TEST_F(Druckfenster, TextUndSelbstschliessendeModi) {
    QPointer<TwwDruckformular> f = oeffnen(TwwDruckformular::DruckText);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f && f->Fertig(); }, 5000));
    // QTextEdit gives its lines back with "\n" while NurText uses "\r\n", so "a\r\nb" is compared
    // as "a\nb". The replacement works on a copy.
    EXPECT_EQ(f->reVorgang->toPlainText(),
              QString(f->NurText()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EXPECT_TRUE(f->NurText().contains(QStringLiteral("Rechnung")));
    // This mode leaves the window open, so it is deleted before f is used for the next one.
    delete f.data();

    // The PDF mode writes and closes; the window is gone afterwards.
    f = oeffnen(TwwDruckformular::DruckPDF);
    // A closed window may be hidden already but not yet deleted, so either state counts.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.isNull() || !f->isVisible(); }, 5000));
    EXPECT_TRUE(QFile::exists(export_.filePath(QStringLiteral("RE-2026-001 - Kühn.pdf"))));

    // Totals that could not be computed: no text with 0,00 €, the line is named instead.
    TBelegdaten richtig = daten;
    // The error text alone stands for totals that failed; the sums themselves stay as they were.
    daten.summen.fehler = QStringLiteral("Position 1 ist zu groß");
    f = oeffnen(TwwDruckformular::DruckText);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f && f->Fertig(); }, 5000));
    // Comparing the whole list also proves that the message came just once.
    EXPECT_EQ(antworten.texte(),
              QStringList{"Der Vorgang RE-2026-001 lässt sich nicht drucken: Position 1 ist zu "
                          "groß"});
    antworten.leeren();
    EXPECT_EQ(f->NurText(), QString());
    delete f.data();
    // The good totals return, so that the next case differs from a normal invoice in its release
    // alone.
    daten = richtig;

    // An unreleased document is only shown.
    daten.vorgang.Freigabe = 1;
    f = oeffnen(TwwDruckformular::DruckSchwarz);
    // The actions are checked right after opening, without waiting for Fertig. The window stays
    // open and TearDown removes it.
    EXPECT_FALSE(f->Datei_PdfSpeichern->isEnabled());
    EXPECT_FALSE(f->Datei_Drucken->isEnabled());
}

// The batch print goes to the laser printer without asking; without one it says so and
// the window closes all the same.
TEST_F(Druckfenster, StapeldruckOhneLaserdrucker) {
    // This test builds its services itself instead of calling oeffnen, because it needs its own
    // list of printers. Neither name contains LASER, so the search finds nothing.
    TDruckDienste d;
    d.druckernamen = [] {
        return QStringList{QStringLiteral("PDFDruck"), QStringLiteral("Etiketten")};
    };
    QPointer<TwwDruckformular> f = new TwwDruckformular(
        fenster, daten, bogen, TwwDruckformular::DruckStapel, QStringLiteral("RE-2026-001"), d);
    ASSERT_TRUE(f->FensterOeffnen(true));
    // The window has to close although nothing was printed; from here on f may be null and is not
    // used again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.isNull() || !f->isVisible(); }, 5000));
    EXPECT_EQ(antworten.texte(), QStringList{QStringLiteral("LASER nicht gefunden!")});
    antworten.leeren();
}
