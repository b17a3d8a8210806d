#include "Bilanz.h"

#include "store/Datum.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace {

// A wall-clock moment `minuten` after the start of `tag` in `zone` (1440 is midnight
// of the next day).
QDateTime Wanduhr(const QDate& tag, std::int64_t minuten, const QTimeZone& zone) {
    const QDate d = tag.addDays(minuten / 1440);
    const int m = static_cast<int>(minuten % 1440);
    return QDateTime(d, QTime(m / 60, m % 60), zone);
}

// The zone's offset from UTC at the start of a day, remembered: a year's balance asks
// for the same few hundred days again and again, and each answer costs a zone lookup.
int OffsetAmTagesbeginn(const QDate& tag, const QTimeZone& zone) {
    thread_local QByteArray gemerkteZone;
    thread_local std::unordered_map<qint64, int> offsets;
    if (gemerkteZone != zone.id()) {
        gemerkteZone = zone.id();
        offsets.clear();
    }
    const auto [it, neu] = offsets.try_emplace(tag.toJulianDay(), 0);
    if (neu)
        it->second = zone.offsetFromUtc(QDateTime(tag, QTime(0, 0), zone));
    return it->second;
}

std::int64_t Tage(double von, double bis) {
    return static_cast<std::int64_t>(std::trunc(bis - von)) + 1;
}

} // namespace

std::int64_t MinutenDesTages(double zeit) {
    if (!std::isfinite(zeit))
        return 0;
    return std::llround((zeit - std::floor(zeit)) * 1440.0);
}

std::int64_t Arbeitsminuten(const ZeitEintragSatz& e, const QTimeZone& zone) {
    if (e.Endezeit == 0)
        return 0;
    const std::int64_t anfang = MinutenDesTages(e.Anfangszeit);
    std::int64_t ende = MinutenDesTages(e.Endezeit);
    if (ende < anfang)
        ende += 1440;
    const QDate tag = Datum::zuDatum(std::floor(e.Anfangsdatum));
    // No switch of the clocks between the start of the day and the start of the day
    // after next: the wall clocks tell the duration as it is.
    if (tag.isValid() &&
        OffsetAmTagesbeginn(tag, zone) == OffsetAmTagesbeginn(tag.addDays(2), zone))
        return ende - anfang;
    const QDateTime von = Wanduhr(tag, anfang, zone);
    const QDateTime bis = Wanduhr(tag, ende, zone);
    // A time typed into the hour the spring switch skips has no moment; the plain
    // difference of the wall times is the best there is then.
    if (!tag.isValid() || !von.isValid() || !bis.isValid())
        return ende - anfang;
    return von.secsTo(bis) / 60;
}

TBilanz Bilanz(const TZeitEintraege& eintraege, const ZeitGrunddatenSatz& g,
               const QTimeZone& zone) {
    TBilanz b;
    b.minuten = std::llround(static_cast<double>(g.StundenVorjahr) * 60.0);
    b.urlaubTage = static_cast<double>(g.Zusatztage) + static_cast<double>(g.UrlaubVorjahr) +
                   static_cast<double>(g.Urlaubstage);
    const std::int64_t soll = std::llround(static_cast<double>(g.StundenProTag) * 60.0);
    for (int i = 0; i < eintraege.Anzahl(); ++i) {
        const TZeitEintrag& e = eintraege.Eintrag(i);
        if (e.Mitarbeiter != g.Mitarbeiter)
            continue;
        switch (e.Art) {
        case TZeitArt::Arbeitszeit:
            if (e.Endezeit != 0)
                b.minuten += Arbeitsminuten(e, zone) - soll;
            break;
        case TZeitArt::Urlaub:
            b.urlaubTage -= static_cast<double>(Tage(e.Anfangsdatum, e.Endedatum));
            if (e.HalbeTage != 0)
                b.urlaubTage += 0.5;
            break;
        case TZeitArt::Krank:
            b.krankTage += static_cast<int>(Tage(e.Anfangsdatum, e.Endedatum));
            break;
        case TZeitArt::Sonderzeit:
            b.minuten += MinutenDesTages(e.Anfangszeit);
            break;
        default:
            break;
        }
    }
    return b;
}

QString ZahlText(double wert, int stellen) {
    return QLocale(QLocale::German, QLocale::Germany).toString(wert, 'f', stellen);
}

QString EigeneBilanzText(const TBilanz& b) {
    return QStringLiteral("Du hast %1 Überstunden,\r\nnoch %2 Tage Urlaub und warst\r\nschon %3 "
                          "Tage krank.")
        .arg(ZahlText(b.Ueberstunden(), 2), ZahlText(b.Resturlaub(), 1),
             QString::number(b.krankTage));
}

QString BilanzTextFuer(const QString& name, const TBilanz& b) {
    return QStringLiteral("%1 hat %2 Überstunden,\r\nnoch %3 Tage Urlaub und war\r\nschon %4 Tage "
                          "krank.")
        .arg(name, ZahlText(b.Ueberstunden(), 2), ZahlText(b.Resturlaub(), 1),
             QString::number(b.krankTage));
}
