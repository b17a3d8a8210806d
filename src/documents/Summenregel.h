#pragma once

#include "Summen.h"
#include "Vorgaenge.h"

#include <cstdint>
#include <span>

// Which figures of a document are true. Once a document has left the house its stored
// Netto, MwSt, Brutto and Offen are what the customer got, whatever the arithmetic of
// today makes of its lines: older copies of the program rounded the VAT per line, and a
// delivered invoice must reprint to the cent as it went out. Every place that shows,
// prints, mails or recomputes a document's totals asks here.

struct TGeltendeSummen {
    // The totals to show. From the lines while the document follows them; else the
    // stored figures, with the rows per rate where the lines explain them.
    TSummenergebnis ergebnis;
    // True while the document is in preparation and its stored totals are those of its
    // lines: a change of an item may recompute them.
    bool folgtPositionen = false;
    // The stored totals differ from the per-rate sums of the lines (an older
    // computation, or items changed behind the document's back).
    bool weichtAb = false;
};

namespace Summenregel {

// From "Gedruckt" on, a document's items and totals stay as they are: the line-item
// window only shows them.
bool PositionenFest(std::uint8_t status);

// The totals the document's lines give today, by the document's own marks (no VAT, a
// cancellation's negated figures).
TSummenergebnis AusPositionen(const VorgangSatz& v, std::span<const TPositionswert> positionen);

// The stored Netto, MwSt and Brutto are these totals.
bool Gespeichert(const VorgangSatz& v, const TBelegsummen& s);

// The totals of the document `v` with these lines, and whether it follows them.
TGeltendeSummen Geltend(const VorgangSatz& v, std::span<const TPositionswert> positionen);

// Why such a document gives no electronic invoice (its VAT would not be the VAT the rules
// compute from its lines).
QString AeltereBerechnungText();

} // namespace Summenregel
