#pragma once

#include "Zeiten.h"
#include "store/Zahleingabe.h"

#include <QString>
#include <QTimeZone>
#include <cstdint>

// An employee's balance of one year. Overtime is counted in whole minutes, so that a
// year of entries adds up without the drift of the 4-byte floating-point values the
// files keep. Vacation is summed exactly as the base data hold it (a carried-over 2.25
// stays 2.25; whole and half days are exact in a double) and rounded only when shown.
struct TBilanz {
    std::int64_t minuten = 0; // overtime, carried-over hours included
    double urlaubTage = 0;    // vacation left
    int krankTage = 0;

    float Ueberstunden() const { return static_cast<float>(static_cast<double>(minuten) / 60.0); }
    float Resturlaub() const { return static_cast<float>(urlaubTage); }
};

// The minutes a closed work entry lasts, as the clocks on the wall showed them in
// `zone`: an end before the begin is on the next day (a night shift), and the switch
// to or from summer time that night counts (22:00 to 06:00 lasts seven hours in the
// spring night, nine in the autumn night). 0 for an entry still open.
std::int64_t Arbeitsminuten(const ZeitEintragSatz& e, const QTimeZone& zone);

// The minutes of a time-of-day field (a day fraction), to the nearest minute.
std::int64_t MinutenDesTages(double zeit);

// The balance of the employee of `g` over the entries `eintraege` has loaded (those of
// the year shown): overtime from the closed work days (each minus the hours per day)
// and the special times, vacation from the entitlement minus every calendar day of
// each vacation (half days give half a day back, once per entry), sick days.
TBilanz Bilanz(const TZeitEintraege& eintraege, const ZeitGrunddatenSatz& g,
               const QTimeZone& zone = QTimeZone::systemTimeZone());

// "%.2n" and "%.1n": German number with thousands separators.
QString ZahlText(double wert, int stellen);

// The time clock's own balance and the administrator's line for one employee.
QString EigeneBilanzText(const TBilanz& b);
QString BilanzTextFuer(const QString& name, const TBilanz& b);
