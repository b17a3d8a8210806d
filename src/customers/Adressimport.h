#pragma once

#include "Adressen.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

class QIODevice;

// Addresses from a text file: one address a line, fields separated by "$" in the order
// search term, salutation, title, surname, first name, supplement, contact person,
// letter salutation, street, country, postcode, town, post-office box, its postcode,
// business and private telephone, mobile, business mail, newsletter, fax, date of birth
// ("TT.MM.JJJJ") and remark; the last field runs to the end of the line, missing fields
// stay empty. A line is taken whole or not at all: one without a search term, with a
// value longer than its field, a date that is no date or a character the address file
// cannot hold is skipped and named.
//
// Files come from anywhere, so each line is decoded for itself: UTF-8 where it is valid
// UTF-8, else Windows-1252 (one line saved by an older program does not turn the whole
// file); a file that starts with a UTF-16 byte order mark is UTF-16. Control characters
// (NUL, ESC, BEL, a CR inside a line, ...) are dropped from the fields, a tab becomes a
// blank. A file that is mostly not text (more than one character in ten a control
// character) is refused whole. The file is read line by line, twice (checked, then
// imported), so a file of any size needs the same little memory.
//
// A line whose address the register holds already, field for field with its remark, is
// not added again (as many times as the register holds it): an import that stopped
// halfway (a full disk) is simply started again with the same file.
namespace Adressimport {

struct TErgebnis {
    int zeilen = 0; // lines read
    int importiert = 0;
    int vorhanden = 0;         // lines whose address was there already
    int uebersprungenZahl = 0; // lines that did not fit
    // The numbers of the first of them (from 1), at most ListenGrenze.
    QList<int> uebersprungen;
    // Why the file was refused, or where and why the import stopped; empty when the
    // whole file went through.
    QString fehler;
    int abbruchZeile = 0; // the line at which a write failed; 0 when none did
    bool ok() const { return fehler.isEmpty(); }
};
inline constexpr int ListenGrenze = 20;
// A line longer than this is no address; it is skipped without being held whole.
inline constexpr qsizetype ZeilenGrenze = 64 * 1024;

// One line into `a` (whose other fields stay as they are) and the remark; the reason
// when the line does not fit.
std::optional<QString> ZeileLesen(const QString& zeile, AdresseSatz& a, QString& bemerkung);

// What an import of `datei` (open for reading, from its start) would do, without
// writing anything: `adressen` is loaded to see which addresses are there already.
TErgebnis Vorschau(TAdressen& adressen, QIODevice& datei);

// Appends every line that fits as a new address, saved at once, by `bearbeiter`. A
// store error ends the import at that line and is reported in the result with what was
// imported before it; `adressen` is loaded (to see what is there), its list is not
// changed by the import itself.
TErgebnis Importieren(TAdressen& adressen, QIODevice& datei, int bearbeiter);
TErgebnis Importieren(TAdressen& adressen, const QByteArray& inhalt, int bearbeiter);

// "3 Adressen importiert, 2 Zeilen übersprungen (Zeilen 4, 9)." and what else there is
// to say (already there, the reason of a stop and how to go on).
QString Meldung(const TErgebnis& e);

} // namespace Adressimport
