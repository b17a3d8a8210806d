/*
 * Builds the two register descriptions from which records are written out as named fields. Each
 * function takes the general part from BeschreibungMitKennzeichen, fed with a key, a title and the
 * store's own Beschreibung, and then sets the field list as a chain of names and member pointers.
 * Floating-point amounts and times of day go through small formatting functions that write null
 * for a value that is not finite.
 */
#include "ZeitenRegister.h"

#include "Zeiten.h"

#include <cmath>

namespace {

// A damaged amount (not a number) must not break the JSON line.
template <class S> auto Gleitzahl(float S::*feld) {
    return [feld](const S& s) {
        return std::isfinite(s.*feld) ? QString::number(static_cast<double>(s.*feld))
                                      : QStringLiteral("null");
    };
}

} // namespace

TRegisterBeschreibung ZeitenRegister() {
    TRegisterBeschreibung b = BeschreibungMitKennzeichen<TZeitEintrag>(
        QStringLiteral("zeiten"), QStringLiteral("Zeiteinträge"), TZeitEintraege::Beschreibung());
    using S = ZeitEintragSatz;
    // The two times are fractions of a day, not moments: written as they stand.
    const auto bruch = [](double S::*feld) {
        // Seventeen significant digits bring back exactly the same double when read again: 08:00,
        // a third of a day, becomes 0.33333333333333331. The member pointer is captured by value
        // because the returned function is used after bruch has ended.
        return [feld](const S& s) {
            return std::isfinite(s.*feld) ? QString::number(s.*feld, 'g', 17)
                                          : QStringLiteral("null");
        };
    };
    // Textposition and Textlaenge appear twice: as plain numbers, and as the pair from which
    // Bemerkung takes the remark.
    b.felder = TFelder<S>()
                   .Zahl("Nummer", &S::Nummer)
                   .Wahr("Geloescht", &S::Geloescht)
                   .Wahr("Gesperrt", &S::Gesperrt)
                   .Zahl("Textposition", &S::Textposition)
                   .Zahl("Textlaenge", &S::Textlaenge)
                   .Zeitpunkt("Zeitstempel", &S::Zeitstempel)
                   .Zahl("Bearbeiter", &S::Bearbeiter)
                   .Zahl("Mitarbeiter", &S::Mitarbeiter)
                   .Zahl("Art", &S::Art)
                   .Zeitpunkt("Anfangsdatum", &S::Anfangsdatum)
                   .Zeitpunkt("Endedatum", &S::Endedatum)
                   .Eigen("Anfangszeit", bruch(&S::Anfangszeit))
                   .Eigen("Endezeit", bruch(&S::Endezeit))
                   .Wahr("HalbeTage", &S::HalbeTage)
                   .Memotext("Bemerkung", &S::Textposition, &S::Textlaenge)
                   .fertig();
    return b;
}

TRegisterBeschreibung JahresdatenRegister() {
    TRegisterBeschreibung b = BeschreibungMitKennzeichen<TZeitGrunddatenItem>(
        QStringLiteral("jahresdaten"), QStringLiteral("Jahresdaten"),
        TZeitGrunddaten::Beschreibung());
    using S = ZeitGrunddatenSatz;
    // Only the four float members need Gleitzahl; Jahr and Zusatztage are integers and can't hold
    // a non-finite value.
    b.felder = TFelder<S>()
                   .Zahl("Nummer", &S::Nummer)
                   .Wahr("Geloescht", &S::Geloescht)
                   .Wahr("Gesperrt", &S::Gesperrt)
                   .Zahl("Mitarbeiter", &S::Mitarbeiter)
                   .Zahl("Jahr", &S::Jahr)
                   .Eigen("UrlaubVorjahr", Gleitzahl(&S::UrlaubVorjahr))
                   .Eigen("StundenVorjahr", Gleitzahl(&S::StundenVorjahr))
                   .Eigen("Urlaubstage", Gleitzahl(&S::Urlaubstage))
                   .Zahl("Zusatztage", &S::Zusatztage)
                   .Eigen("StundenProTag", Gleitzahl(&S::StundenProTag))
                   .fertig();
    return b;
}
