#pragma once

#include <QDate>
#include <QString>

// Two texts of one record kept in one memo text, joined by "$&$".
QString TexteVerbinden(const QString& a, const QString& b);
// The text before the first "$&$"; empty for a text without one.
QString ErsterTeil(const QString& s);
// The text after the first "$&$"; the whole text when it has none, so nothing written
// before the two texts were joined goes missing.
QString ZweiterTeil(const QString& s);

// ISO 8601 week number (1..53) of the calendar day; the time of day never matters.
int Kalenderwoche(const QDate& datum);
int Kalenderwoche(double tage);
