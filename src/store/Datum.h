#pragma once

#include <QDate>
#include <QDateTime>

// Dates and times in the record files: an 8-byte double counting days since
// 1899-12-30, the time of day as the fraction; 0 means "not set". Before 1899-12-30
// the whole part counts backwards while the fraction still runs forwards through the
// day (-1.25 is 1899-12-29 06:00), as the files were always written.
namespace Datum {
inline const QDate Basis{1899, 12, 30};

double ausDatum(const QDate& d);
double ausZeitpunkt(const QDateTime& zeitpunkt); // local wall-clock time, to the millisecond
QDate zuDatum(double tage);
// What a user types: "15.12.2026", "1.2.2026", "15.12.26" (this century); invalid else.
QDate DatumAusText(const QString& text);
// "9:30", "09:30:15", "9.30", "9"; invalid else.
QTime ZeitAusText(const QString& text);
// Local time; invalid for 0, and for a wall-clock time in the hour the switch to summer
// time skips (its toMSecsSinceEpoch is still the moment an hour later).
QDateTime zuZeitpunkt(double tage);
// Orders two stored dates for a sort: earlier first, and a damaged date (not a number,
// whatever its bytes) after every other and equal to any other damaged one. Plain `<`
// on such a date answers false both ways, and a sort that trusts it runs off its range.
int Vergleichen(double a, double b);

// A list's date column, "dd.mm.yy"; empty for an invalid date. Written digit by digit:
// a list of 100,000 rows asks for it 100,000 times.
QString Listendatum(const QDate& d);
// A date as lists and letters show it in full, "dd.mm.yyyy"; empty for an invalid date.
// Digit by digit, as Listendatum.
QString Tagesdatum(const QDate& d);
// A list's calendar-week column, the ISO week as two digits; empty for an invalid date.
QString Listenwoche(const QDate& d);
} // namespace Datum
