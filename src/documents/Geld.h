#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// Money of the business documents: signed 32-bit counts of cents as the record files
// hold them. Arithmetic runs on 64-bit integers and is checked against the 32-bit range
// before anything is stored, so no amount ever wraps.
namespace Geld {

inline constexpr std::int64_t Hoechstbetrag = INT32_MAX;
inline constexpr std::int64_t Mindestbetrag = INT32_MIN;

constexpr bool PasstInSatz(std::int64_t cent) {
    return cent >= Mindestbetrag && cent <= Hoechstbetrag;
}

// The amount a user typed, in cents: "1.234,50", "1234,5", "-3", "0,05", " 12 ". Dots
// are thousands separators and must stand between groups of three digits; more than
// two decimals are rounded to the cent, half to even as the old program's Round did.
// Nothing for an empty text, text that is not a number ("1,2,3", "12a", "1.2,3") or an
// amount outside the 32-bit range of the record fields.
std::optional<std::int32_t> AusText(const QString& text);

// A whole number as the quantity and rate fields take it: "3", "-1", " 7 ".
std::optional<std::int32_t> GanzzahlAusText(const QString& text);

// The plain amount text that edit fields show: "1234,50", "-0,05"; no symbol, no
// thousands separator.
QString Betragstext(std::int64_t cent);

// The currency text of lists and print: "1.234,50 €", "-119,00 €".
QString Waehrungstext(std::int64_t cent);

// The gross of a net amount at `satz` percent as the old program computed it and
// stored it: (satz / 100 + 1) × netto in 80-bit extended precision, rounded to the
// nearest cent with ties to even. Net 150 at 7 % lies just above 160.5 and gives 161.
std::int64_t BruttoZeile(std::int64_t netto, int satz);

// The tax on a net sum at `satz` percent, exact: satz × netto / 100 rounded to the cent,
// half away from zero (the rule of the electronic invoice).
std::int64_t SteuerAufSumme(std::int64_t netto, int satz);

} // namespace Geld
