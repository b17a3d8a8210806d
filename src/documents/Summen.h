#pragma once

#include <QString>
#include <cstdint>
#include <span>
#include <vector>

// The arithmetic of a document's totals. An invoice states, per VAT rate, the taxable
// amount and the tax on it: the net lines are summed per rate, the tax of each rate is
// computed once from that sum and rounded to the cent (half away from zero), and the
// gross is net plus tax. The form, the print and the electronic invoice all read the
// same breakdown, so their figures agree to the cent.
//
// The list of line items still shows each line's gross as the old program rounded it
// (Geld::BruttoZeile); a document's VAT can differ from the sum of those per-line
// differences by a few cents, in the document's favour of correctness.

// What a line item contributes.
struct TPositionswert {
    std::int32_t menge = 0;
    std::int32_t preis = 0; // cents
    std::uint8_t ustSatz = 0;
    bool operator==(const TPositionswert&) const = default;
};

// One VAT rate of a document: the summed net lines and the tax on them, in cents.
struct TSteuerzeile {
    std::uint8_t satz = 0;
    std::int64_t netto = 0;
    std::int64_t steuer = 0;
    bool operator==(const TSteuerzeile&) const = default;
};

struct TBelegsummen {
    // Highest rate first; one row per rate that a line item uses. With `keineMwSt` all
    // lines stand in one row with rate 0 and no tax.
    std::vector<TSteuerzeile> steuern;
    std::int64_t netto = 0;
    std::int64_t mwst = 0;
    std::int64_t brutto = 0;
    bool keineMwSt = false;
    bool storno = false; // a cancellation: every figure negated
};

struct TSummenergebnis {
    TBelegsummen summen;
    // Empty when the figures fit the record; else what the user is told ("Der Betrag
    // ... ist zu groß"), and `summen` is not to be stored.
    QString fehler;
    bool ok() const { return fehler.isEmpty(); }
};

namespace Summen {

// Menge × Preis; a product beyond the 32-bit range of the record is refused (false).
bool NettoZeile(std::int32_t menge, std::int32_t preis, std::int64_t& netto);

// The totals of a document with these lines. `storno`: a cancellation, whose figures
// are negated. Refused with a message when a line or a total leaves the 32-bit range.
TSummenergebnis Berechnen(std::span<const TPositionswert> positionen, bool keineMwSt, bool storno);

// The totals as older copies of the program stored them: each line's gross rounded on its
// own, the VAT the sum of the per-line differences (gathered per rate here, so that a
// document of theirs can show its rows). Only for reading such documents back.
TSummenergebnis ZeilenweiseBerechnen(std::span<const TPositionswert> positionen, bool keineMwSt,
                                     bool storno);

} // namespace Summen
