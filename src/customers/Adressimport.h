#pragma once

#include "Adressen.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// Addresses from a text file: one address a line, fields separated by "$" in the order
// search term, salutation, title, surname, first name, supplement, contact person,
// letter salutation, street, country, postcode, town, post-office box, its postcode,
// business and private telephone, mobile, business mail, newsletter, fax, date of birth
// ("TT.MM.JJJJ") and remark; the last field runs to the end of the line, missing fields
// stay empty. A line is taken whole or not at all: one without a search term, with a
// value longer than its field, a date that is no date or a character the address file
// cannot hold is skipped and named.
namespace Adressimport {

struct TErgebnis {
    int importiert = 0;
    QList<int> uebersprungen; // line numbers, from 1
};

// The file's text: UTF-8 when it is valid UTF-8 (with or without a byte order mark),
// else Windows-1252.
QString Dekodieren(const QByteArray& inhalt);

// One line into `a` (whose other fields stay as they are) and the remark; the reason
// when the line does not fit.
std::optional<QString> ZeileLesen(const QString& zeile, AdresseSatz& a, QString& bemerkung);

// What an import of `inhalt` would do, without writing anything.
TErgebnis Vorschau(const QByteArray& inhalt);

// Appends every line that fits as a new address, saved at once, by `bearbeiter`.
TErgebnis Importieren(TAdressen& adressen, const QByteArray& inhalt, int bearbeiter);

// "3 Adressen importiert, 2 Zeilen übersprungen (Zeilen 4, 9)."
QString Meldung(const TErgebnis& e);

} // namespace Adressimport
