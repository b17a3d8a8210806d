/*
 * Joins two texts with a fixed separator, splits them again at its first occurrence, and gives
 * week numbers for dates.
 */
#include "Texte.h"

#include "store/Datum.h"

namespace {
const QString Trenner = QStringLiteral("$&$");
}

QString TexteVerbinden(const QString& a, const QString& b) {
    return a + Trenner + b;
}

QString ErsterTeil(const QString& s) {
    const qsizetype i = s.indexOf(Trenner);
    return i < 0 ? QString() : s.left(i);
}

// "x$&$y$&$z" gives "y$&$z"; a text without separator counts wholly as second part.
QString ZweiterTeil(const QString& s) {
    const qsizetype i = s.indexOf(Trenner);
    return i < 0 ? s : s.mid(i + Trenner.size());
}

int Kalenderwoche(const QDate& datum) {
    return datum.isValid() ? datum.weekNumber() : 0;
}

int Kalenderwoche(double tage) {
    return Kalenderwoche(Datum::zuDatum(tage));
}
