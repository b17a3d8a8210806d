#pragma once

#include "documents/Belegdaten.h"
#include "documents/Briefbogen.h"

#include <QString>

// What goes out with a document's mail, made by the same functions as the print window
// and `tavrion-admin pdf`/`erechnung`: the document as plain text for the body, its PDF
// and, where asked for and the kind has one, its electronic invoice, written into
// `ordner` as "<dateiname>.pdf" and "<dateiname>.xml".
struct TMailanlagen {
    QString text;
    QString pdf;     // the file written; empty when `fehler` says why not
    QString fehler;  // no PDF
    QString xml;     // the electronic invoice written, if any
    QString hinweis; // why the electronic invoice asked for stays out (data missing)
};

TMailanlagen MailanlagenSchreiben(const TBelegdaten& d, const TBriefbogen& b, const QString& ordner,
                                  const QString& dateiname, bool mitERechnung);
