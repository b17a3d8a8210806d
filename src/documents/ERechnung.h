#pragma once

#include "Belegdaten.h"
#include "Briefbogen.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The electronic invoice: XRechnung 3.0 in the UN/CEFACT CII syntax (EN 16931 with the
// German rules), built from the same gathered data as the letter.
//
// Which documents give one: invoices (type code 380) and cancellations. A cancellation
// takes back an invoice in full; EN 16931 states that as a credit note (381) with
// positive amounts that refers to the invoice it cancels (preceding invoice, BT-25),
// so the buyer's system books it against that invoice. A corrected invoice (384) would
// instead replace the invoice with new figures and be booked as a second invoice.
// Its payment means is "not defined" (1): the money goes back to the customer, so the
// seller's account is no payee. Pro-forma invoices, quotes and the other kinds are no
// invoices and are refused.
//
// A document without VAT: a customer in Germany gets category E (exempt) with the
// reason text; a customer outside the EU category G (export), which the rules accept
// without the buyer's VAT number. A customer in another EU country would need category
// K (intra-Community supply) and with it the customer's VAT number, which the address
// record has no field for: such an invoice is refused with that reason instead of being
// written under a wrong category.
namespace ERechnung {

struct TErgebnis {
    QByteArray xml;      // empty when refused
    QStringList fehlend; // what the user must fill in first (German, one item a line)
    QString fehler;      // why no file was made, when not for missing data
    QString pfad;        // the file written, when written
    bool ok() const { return fehlend.isEmpty() && fehler.isEmpty(); }
    // All of it for a message box: the heading and the list.
    QString Meldung() const;
};

// Whether the kind gives an electronic invoice at all.
bool Moeglich(std::uint8_t art);

// The XML, or what is missing.
TErgebnis Erzeugen(const TBelegdaten& d, const TBriefbogen& b);

} // namespace ERechnung

// Writes the electronic invoice to `ziel` (or a numbered name beside it, never over an
// existing file; see Ausgabedatei) and says where; refused with the list of what is
// missing and no file at all.
ERechnung::TErgebnis ERechnungSchreiben(const TBelegdaten& d, const TBriefbogen& b,
                                        const QString& ziel);
