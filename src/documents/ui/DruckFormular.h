#pragma once

#include "documents/Belegdaten.h"
#include "documents/Briefbogen.h"
#include "shell/ui/Grundformular.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QPrinter;
class QTextDocument;
class QTextEdit;
class QTimer;

// What the print window needs from the rest of the program.
struct TDruckDienste {
    // The folder "Als PDF Speichern" and "Als E-Rechnung speichern" write into; the
    // user's export folder, asked each time; nothing when he cancels.
    std::function<std::optional<QString>()> ordner;
    // The printer to print on, the print dialog set up (copies, range); nothing when
    // cancelled. `kopien`: what the dialog proposes.
    std::function<std::unique_ptr<QPrinter>(QWidget* eltern, int kopien)> drucker;
    // The installed printers, for the batch print's laser printer.
    std::function<QStringList()> druckernamen;
};

// "<Nummer> wird zum Drucken angezeigt!": the document as a letter or as plain text, to
// read, to print, to save as PDF and, for an invoice, as an electronic invoice. Half a
// second after it shows it builds the document, plays "s_TextFertig" and acts by its
// mode: the modes that save or hand on the text close by themselves.
class TwwDruckformular : public TGrundformular {
public:
    enum TModus {
        DruckSchwarz = 0,
        DruckText = 1,
        DruckPDF = 2,
        DruckMailText = 3,
        DruckStapel = 4
    };

    TwwDruckformular(TFensterliste& fensterliste, TBelegdaten daten, TBriefbogen bogen,
                     TModus modus, QString dateiname, TDruckDienste dienste);
    ~TwwDruckformular() override;

    QTextEdit* reVorgang = nullptr;
    QAction *Datei_PdfSpeichern, *Datei_ERechnung, *Datei_Vorschau, *Datei_Drucken;
    QMenu* Hauptmenue_Bearbeiten = nullptr;
    QAction *Bearbeiten_Kopieren, *Bearbeiten_AllesMarkieren;
    QTimer* tiAufbau = nullptr;

    // Built and shown; the plain-text rendering after a text mode.
    bool Fertig() const { return fertig_; }
    const QString& NurText() const { return nurText_; }
    // The last PDF written.
    const QString& Pdf() const { return pdf_; }

    void PdfSpeichern();
    void ERechnungSpeichern();
    void Drucken();
    // The letter's pages as they will print, in the print preview of the platform.
    void Vorschau();
    // The batch print: once, without asking, on the first printer whose name holds
    // "LASER"; "LASER nicht gefunden!" when there is none.
    void Stapeldruck();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Aufbauen();
    bool Freigegeben();

    TBelegdaten daten_;
    TBriefbogen bogen_;
    TModus modus_;
    QString dateiname_;
    TDruckDienste dienste_;
    QString nurText_, pdf_;
    bool fertig_ = false;
};
