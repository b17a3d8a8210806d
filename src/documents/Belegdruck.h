#pragma once

#include "Belegdaten.h"
#include "Briefbogen.h"
#include "store/Fehler.h"

#include <QString>
#include <memory>

class QPagedPaintDevice;
class QTextDocument;

// The letter of a document: letterhead and address, heading, line items, totals and
// closing, laid out on A4 with 20 mm margins, the first letterhead line as the page
// header and "<number> - Seite p von n" as the page footer, 10 mm from the edges. The
// item table repeats its header row on every page; long texts and any number of items
// flow onto further pages.
namespace Belegdruck {

struct TDokument {
    std::unique_ptr<QTextDocument> dokument; // null when the letter cannot be built
    QString fehler;                          // why not (a missing logo file)
};

// The letter as a text document (for a preview window or the plain-text view of it).
// Refused, with the message that names the line, when the document's totals could not be
// computed (TBelegdaten::summen); so are the print and the PDF below, which build on it.
TDokument Aufbauen(const TBelegdaten& d, const TBriefbogen& b);

// Why the document cannot go out in any form (letter, PDF, plain text): its totals could
// not be computed, and the message names the line; empty when it can.
QString Druckhindernis(const TBelegdaten& d);

// Lays the letter out on `geraet` (a QPdfWriter, or a QPrinter the print window set up)
// and paints its pages, all of them or `von` to `bis` (counted from 1; 0 = from the
// first, to the last); returns the letter's page count, or 0 with `fehler` set.
int Ausgeben(const TBelegdaten& d, const TBriefbogen& b, QPagedPaintDevice& geraet, QString* fehler,
             int von = 0, int bis = 0);

// The PDF as bytes.
QByteArray Pdf(const TBelegdaten& d, const TBriefbogen& b, QString* fehler);

struct TErgebnis {
    QString pfad;   // the file written
    QString fehler; // empty on success; nothing is left behind on failure
    bool ok() const { return fehler.isEmpty(); }
};

} // namespace Belegdruck

// Saves the letter as PDF under `ziel`, or under a numbered name beside it when that
// exists (never over a file), written whole under a temporary name first.
Belegdruck::TErgebnis BelegPdfSchreiben(const TBelegdaten& d, const TBriefbogen& b,
                                        const QString& ziel);
