/*
 * Converts between Qt dates and the day-count doubles of the record files, parses typed input,
 * orders stored values and formats list columns. Writing and reading share Basis and MsProTag, so
 * a change to one direction must be mirrored in the other. The functions keep no state and answer
 * unusable input with 0.0, an invalid Qt value or an empty string.
 */
#include "Datum.h"

#include <cmath>
#include <cstdlib>

namespace {
constexpr double MsProTag = 86400000.0;
}

double Datum::ausDatum(const QDate& d) {
    return d.isValid() ? static_cast<double>(Basis.daysTo(d)) : 0.0;
}

double Datum::ausZeitpunkt(const QDateTime& zeitpunkt) {
    // The wall clock as it reads, also for an hour the switch to summer time skips
    // (02:30 on that day), which the files may hold like any other.
    if (!zeitpunkt.date().isValid() || !zeitpunkt.time().isValid())
        return 0.0;
    const double tage = static_cast<double>(Basis.daysTo(zeitpunkt.date()));
    const double anteil = zeitpunkt.time().msecsSinceStartOfDay() / MsProTag;
    // Before Basis the fraction is subtracted: 1899-12-29 06:00 has tage -1 and anteil 0.25,
    // giving -1.25.
    return tage >= 0 ? tage + anteil : tage - anteil;
}

QDate Datum::DatumAusText(const QString& text) {
    const QString t = text.trimmed();
    // "yyyy" demands four digits, so "15.12.26" falls through to "yy", which Qt reads as 1926;
    // hence the added century.
    if (const QDate d = QDate::fromString(t, QStringLiteral("d.M.yyyy")); d.isValid())
        return d;
    // A two-digit year is this century's.
    if (const QDate d = QDate::fromString(t, QStringLiteral("d.M.yy")); d.isValid())
        return d.addYears(100);
    return {};
}

QTime Datum::ZeitAusText(const QString& text) {
    const QString t = text.trimmed();
    for (const char* format : {"H:mm", "H:mm:ss", "H.mm", "H"}) {
        const QTime z = QTime::fromString(t, QString::fromLatin1(format));
        if (z.isValid())
            return z;
    }
    return {};
}

QDate Datum::zuDatum(double tage) {
    // The bound also keeps the cast to qint64 below within range.
    if (!std::isfinite(tage) || std::fabs(tage) > 3.0e6)
        return {};
    // Truncation towards zero keeps -1.25 on day -1; rounding down would give -2.
    return Basis.addDays(static_cast<qint64>(std::trunc(tage)));
}

QDateTime Datum::zuZeitpunkt(double tage) {
    if (tage == 0.0 || !std::isfinite(tage) || std::fabs(tage) > 3.0e6)
        return {};
    const double ganz = std::trunc(tage);
    // The magnitude counts, on either side of Basis: -1.25 leaves 0.25, or 21600000 ms, which is
    // 06:00.
    auto ms = static_cast<qint64>(std::llround(std::fabs(tage - ganz) * MsProTag));
    qint64 tag = static_cast<qint64>(ganz);
    if (ms >= static_cast<qint64>(MsProTag)) { // rounding reached midnight
        ms = 0;
        tag += tage >= 0 ? 1 : -1;
    }
    return QDateTime(Basis.addDays(tag), QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

int Datum::Vergleichen(double a, double b) {
    const bool aKaputt = std::isnan(a);
    const bool bKaputt = std::isnan(b);
    if (aKaputt || bKaputt)
        return aKaputt == bKaputt ? 0 : (aKaputt ? 1 : -1);
    return a < b ? -1 : (a > b ? 1 : 0);
}

namespace {

void zweistellig(int z, char* p) {
    z = std::abs(z); // a damaged date may lie before the year 0
    p[0] = static_cast<char>('0' + z / 10 % 10);
    p[1] = static_cast<char>('0' + z % 10);
}

} // namespace

QString Datum::Listendatum(const QDate& d) {
    if (!d.isValid())
        return {};
    char text[8] = {0, 0, '.', 0, 0, '.', 0, 0};
    zweistellig(d.day(), text);
    zweistellig(d.month(), text + 3);
    zweistellig(d.year() % 100, text + 6);
    return QString::fromLatin1(text, 8);
}

QString Datum::Tagesdatum(const QDate& d) {
    // Two digit pairs hold only the years 0 to 9999; Qt formats the rest and gives an empty string
    // for an invalid date.
    if (!d.isValid() || d.year() < 0 || d.year() > 9999)
        return d.toString(QStringLiteral("dd.MM.yyyy"));
    char text[10] = {0, 0, '.', 0, 0, '.', 0, 0, 0, 0};
    zweistellig(d.day(), text);
    zweistellig(d.month(), text + 3);
    // 2026 is written as 20 and 26.
    zweistellig(d.year() / 100, text + 6);
    zweistellig(d.year() % 100, text + 8);
    return QString::fromLatin1(text, 10);
}

QString Datum::Listenwoche(const QDate& d) {
    if (!d.isValid())
        return {};
    char text[2];
    zweistellig(d.weekNumber(), text);
    // The array has no terminating zero, so the length must be passed.
    return QString::fromLatin1(text, 2);
}
