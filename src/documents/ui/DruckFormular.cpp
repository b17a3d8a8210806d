/*
 * Shows a document as a letter or as plain text and puts it out as PDF, electronic invoice or
 * print. The first showing starts a timer, Aufbauen then fills the view once and carries out what
 * modus_ asks for. Each output is produced afresh from daten_ and bogen_, not from the text in the
 * view. Folder, printer and printer names come through dienste_, so a caller can replace the
 * dialogs.
 */
#include "DruckFormular.h"

#include "access/Sound.h"
#include "documents/Belegdruck.h"
#include "documents/Belegtexte.h"
#include "documents/ERechnung.h"
#include "shell/ui/Listendruck.h"
#include "shell/ui/Meldungen.h"

#include <QMenu>
#include <QMenuBar>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

TwwDruckformular::TwwDruckformular(TFensterliste& fensterliste, TBelegdaten daten,
                                   TBriefbogen bogen, TModus modus, QString dateiname,
                                   TDruckDienste dienste)
    : TGrundformular(fensterliste), daten_(std::move(daten)), bogen_(std::move(bogen)),
      modus_(modus), dateiname_(std::move(dateiname)), dienste_(std::move(dienste)) {
    setObjectName(QStringLiteral("DruckFormular"));
    setWindowTitle(
        QStringLiteral("%1 wird zum Drucken angezeigt!").arg(daten_.vorgang.Vorgangsnummer.text()));
    // Each service the caller left empty gets its default here, so the methods below can call all
    // three without testing them.
    if (!dienste_.ordner)
        dienste_.ordner = [] { return ExportordnerWaehlen(QStringLiteral("Vorgang speichern")); };
    if (!dienste_.drucker)
        dienste_.drucker = [](QWidget* eltern, int kopien) {
            std::unique_ptr<QPrinter> p = DruckerWaehlen(eltern);
            if (p && kopien > 1)
                p->setCopyCount(kopien);
            return p;
        };
    if (!dienste_.druckernamen)
        dienste_.druckernamen = [] { return QPrinterInfo::availablePrinterNames(); };
    auto* mitte = new QWidget(this);
    auto* spalte = new QVBoxLayout(mitte);
    reVorgang = new QTextEdit(mitte);
    reVorgang->setObjectName(QStringLiteral("reVorgang"));
    reVorgang->setAccessibleName(QStringLiteral("Vorgang"));
    reVorgang->setReadOnly(true);
    // Read with the arrow keys like any text: the caret moves in the read-only view.
    reVorgang->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    spalte->addWidget(reVorgang);
    setCentralWidget(mitte);

    Datei_PdfSpeichern = NeueAktion("Datei_PdfSpeichern", QStringLiteral("Als &PDF Speichern"), {},
                                    [this] { PdfSpeichern(); });
    Datei_ERechnung = NeueAktion("Datei_ERechnung", QStringLiteral("Als &E-Rechnung speichern"), {},
                                 [this] { ERechnungSpeichern(); });
    Datei_Drucken = NeueAktion("Datei_Drucken", QStringLiteral("&Drucken"),
                               QKeySequence(Qt::CTRL | Qt::Key_P), [this] { Drucken(); });
    Datei_Vorschau = NeueAktion("Datei_Vorschau", QStringLiteral("Seiten&ansicht..."), {},
                                [this] { Vorschau(); });
    // The new entries go in front of the first existing one. In an empty menu value(0) is null,
    // and insertActions then appends.
    Hauptmenue_Datei->insertActions(
        Hauptmenue_Datei->actions().value(0),
        {Datei_PdfSpeichern, Datei_ERechnung, Datei_Vorschau, Datei_Drucken});
    // Copying the letter's text, or a part of it, into a mail or a note of one's own.
    Hauptmenue_Bearbeiten = new QMenu(QStringLiteral("&Bearbeiten"), this);
    menuBar()->insertMenu(Hauptmenue_Fenster->menuAction(), Hauptmenue_Bearbeiten);
    Bearbeiten_Kopieren = NeueAktion("Bearbeiten_Kopieren", QStringLiteral("&Kopieren"),
                                     QKeySequence::Copy, [this] { reVorgang->copy(); });
    Bearbeiten_AllesMarkieren =
        NeueAktion("Bearbeiten_AllesMarkieren", QStringLiteral("&Alles markieren"),
                   QKeySequence::SelectAll, [this] { reVorgang->selectAll(); });
    Hauptmenue_Bearbeiten->addActions({Bearbeiten_Kopieren, Bearbeiten_AllesMarkieren});
    // Whether the entry is visible depends on the kind of document; whether it can be used depends
    // on the release, just below.
    Datei_ERechnung->setVisible(ERechnung::Moeglich(daten_.vorgang.Art));
    // An unreleased document is only looked at.
    const bool frei = daten_.vorgang.Freigabe == TFreigabe::Freigegeben;
    // Datei_Vorschau is left out on purpose of the list: looking at the pages stays possible
    // without a release.
    for (QAction* a : {Datei_PdfSpeichern, Datei_ERechnung, Datei_Drucken})
        a->setEnabled(frei);
    auto* schliessen = NeueAktion("akSchliessen", QStringLiteral("Schließen"),
                                  QKeySequence(Qt::Key_Escape), [this] { close(); });
    // The action sits in no menu, so it is attached to the window itself for Escape to reach it.
    addAction(schliessen);

    tiAufbau = new QTimer(this);
    tiAufbau->setSingleShot(true);
    tiAufbau->setInterval(500);
    connect(tiAufbau, &QTimer::timeout, this, [this] { Aufbauen(); });
    setFocusProxy(reVorgang);
}

TwwDruckformular::~TwwDruckformular() = default;

void TwwDruckformular::showEvent(QShowEvent* e) {
    TGrundformular::showEvent(e);
    // A second show event within the half second does not restart the running timer, and after the
    // build none starts it again.
    if (!fertig_ && !tiAufbau->isActive())
        tiAufbau->start();
}

void TwwDruckformular::Aufbauen() {
    if (fertig_)
        return;
    // Set before the work, not after it: the messages and dialogs below run their own event loops,
    // and a show event arriving there must not start a second build. It therefore means
    // "attempted" and is true after a failed build as well.
    fertig_ = true;
    if (modus_ == DruckText || modus_ == DruckMailText) {
        // The plain text is checked for obstacles here, whereas the letter's builder reports its
        // own through d.fehler. On an obstacle nurText_ stays empty, which a caller can see
        // through NurText().
        if (const QString hindernis = Belegdruck::Druckhindernis(daten_); !hindernis.isEmpty()) {
            Fehler(hindernis);
        } else {
            nurText_ = BelegText(daten_, bogen_);
            reVorgang->setPlainText(nurText_);
        }
    } else {
        Belegdruck::TDokument d = Belegdruck::Aufbauen(daten_, bogen_);
        if (!d.dokument) {
            Fehler(d.fehler);
        } else {
            // The view owns the letter, so it never outlives it.
            QTextDocument* dokument = d.dokument.release();
            dokument->setParent(reVorgang);
            reVorgang->setDocument(dokument);
        }
    }
    reVorgang->moveCursor(QTextCursor::Start);
    reVorgang->setFocus();
    SoundAbspielen(QStringLiteral("s_TextFertig"));
    if (modus_ == DruckPDF)
        PdfSpeichern();
    if (modus_ == DruckStapel)
        Stapeldruck();
    // These modes close even when the user cancelled or an error was shown. The caller reads the
    // outcome from Pdf() or NurText(). DruckSchwarz and DruckText leave the window open for
    // reading.
    if (modus_ == DruckPDF || modus_ == DruckMailText || modus_ == DruckStapel)
        close();
}

// The disabled menu entries are not enough, because the output methods are public and Aufbauen
// calls PdfSpeichern directly.
bool TwwDruckformular::Freigegeben() {
    if (daten_.vorgang.Freigabe == TFreigabe::Freigegeben)
        return true;
    Fehlerton();
    return false;
}

void TwwDruckformular::PdfSpeichern() {
    if (!Freigegeben())
        return;
    const std::optional<QString> ordner = dienste_.ordner();
    // No folder means the user cancelled, which ends the matter without a message.
    if (!ordner)
        return;
    const Belegdruck::TErgebnis e =
        BelegPdfSchreiben(daten_, bogen_, *ordner + QLatin1Char('/') + dateiname_ + ".pdf");
    if (!e.ok()) {
        Fehler(e.fehler);
        return;
    }
    // Noted after success, so a cancelled or failed attempt leaves the path of an earlier PDF in
    // place.
    pdf_ = e.pfad;
    // In DruckPDF mode the window closes right afterwards, so the confirmation is left out.
    if (modus_ != DruckPDF)
        Information(QStringLiteral("Gespeichert als %1").arg(e.pfad));
}

// Runs like PdfSpeichern but does not record the path: Pdf() speaks of PDFs alone.
void TwwDruckformular::ERechnungSpeichern() {
    if (!Freigegeben())
        return;
    const std::optional<QString> ordner = dienste_.ordner();
    if (!ordner)
        return;
    const ERechnung::TErgebnis e =
        ERechnungSchreiben(daten_, bogen_, *ordner + QLatin1Char('/') + dateiname_ + ".xml");
    if (!e.ok()) {
        Fehler(e.Meldung());
        return;
    }
    Information(QStringLiteral("Gespeichert als %1").arg(e.pfad));
}

void TwwDruckformular::Drucken() {
    if (!Freigegeben())
        return;
    // Invoices go out twice: one for the customer, one for the files.
    const int kopien = daten_.vorgang.Art == TVorgangsart::Rechnung ? 2 : 1;
    std::unique_ptr<QPrinter> drucker = dienste_.drucker(this, kopien);
    if (!drucker)
        return;
    drucker->setDocName(dateiname_);
    QString fehler;
    // A result of 0 signals failure, with the reason in fehler. The page range is the one set on
    // the printer; QPrinter gives 0 for both ends when none was chosen.
    if (Belegdruck::Ausgeben(daten_, bogen_, *drucker, &fehler, drucker->fromPage(),
                             drucker->toPage()) == 0)
        Fehler(fehler);
}

void TwwDruckformular::Vorschau() {
    QPrinter drucker(QPrinter::HighResolution);
    drucker.setDocName(dateiname_);
    QPrintPreviewDialog d(&drucker, this);
    d.setWindowTitle(QStringLiteral("Seitenansicht"));
    QString fehler;
    // The dialog asks for the pages again whenever it has to redraw them, for instance after a
    // change of orientation. Errors are collected in fehler and shown once after it closes. The
    // reference to the local holds because exec() blocks until then.
    connect(&d, &QPrintPreviewDialog::paintRequested, this,
            [this, &fehler](QPrinter* p) { Belegdruck::Ausgeben(daten_, bogen_, *p, &fehler); });
    d.exec();
    if (!fehler.isEmpty())
        Fehler(fehler);
}

void TwwDruckformular::Stapeldruck() {
    QString name;
    // Compared in capitals, so "Laser hinten" matches too. The test for an empty name keeps the
    // first match when several printers fit.
    for (const QString& n : dienste_.druckernamen())
        if (name.isEmpty() && n.toUpper().contains(QStringLiteral("LASER")))
            name = n;
    if (name.isEmpty()) {
        Fehler(QStringLiteral("LASER nicht gefunden!"));
        return;
    }
    // Uses the printer directly, without dienste_.drucker and so without the second copy Drucken
    // asks for with an invoice.
    QPrinter drucker(QPrinterInfo::printerInfo(name));
    drucker.setDocName(dateiname_);
    drucker.setCollateCopies(false);
    QString fehler;
    if (Belegdruck::Ausgeben(daten_, bogen_, drucker, &fehler) == 0)
        Fehler(fehler);
}
