#pragma once

#include <QString>
#include <optional>

// Numbers as users type them into the forms' fields.

// A number typed into a field of the record files' 4-byte floating point (base data,
// prices). German as the program shows it ("2,5", "1.234,50") or with a point as on any
// keyboard ("2.5"). A point before exactly three digits ("2.500") is a thousands
// separator to German eyes and a decimal point to others: it is refused as ambiguous
// rather than guessed. No exponents, no NaN, nothing beyond what the file's 4-byte
// floating point holds; -0 is 0.
struct TZahlEingabe {
    enum Art { Zahl, Ungueltig, Mehrdeutig };
    Art art = Ungueltig;
    double wert = 0;
};
TZahlEingabe ZahlLesen(const QString& text);

// An amount of money typed into a form as `ZahlLesen` reads it, rounded to the cent and
// within the range the program counts money in (whole cents in 32 bits, up to
// 21.474.836,47): what lies beyond is a typing error, not a bill. Nothing for anything
// else.
std::optional<double> BetragLesen(const QString& text);

// A form's amount text: "1234,50", "-0,05"; no thousands separator, as the lists show it.
QString BetragText(double betrag);
