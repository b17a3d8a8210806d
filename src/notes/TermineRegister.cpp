/*
 * Builds the register description of the appointments from TTermin and TTermine::Beschreibung and
 * adds a table of output names, each tied to the member of TerminSatz it is read from.
 */
#include "TermineRegister.h"

#include "Termine.h"

TRegisterBeschreibung TermineRegister() {
    TRegisterBeschreibung b = BeschreibungMitKennzeichen<TTermin>(
        QStringLiteral("termine"), QStringLiteral("Termine"), TTermine::Beschreibung());
    using S = TerminSatz;
    // Zeitflags goes out as a number, the sum of its bits: 9 is a begin date (8) with a begin time
    // (1). It tells which parts of Beginn and Ende were typed, as Ende holds a value either way.
    b.felder = TFelder<S>()
                   .Zahl("Nummer", &S::Nummer)
                   .Wahr("Geloescht", &S::Geloescht)
                   .Wahr("Gesperrt", &S::Gesperrt)
                   .Wahr("Aktiv", &S::Aktiv)
                   .Wahr("Erinnerung", &S::Erinnerung)
                   .Zahl("Zeitflags", &S::Zeitflags)
                   .Zahl("Referenz", &S::Referenz)
                   .Zahl("Textposition", &S::Textposition)
                   .Zahl("Textlaenge", &S::Textlaenge)
                   .Zeitpunkt("Beginn", &S::Beginn)
                   .Zeitpunkt("Ende", &S::Ende)
                   .Zeitpunkt("Weckzeit", &S::Weckzeit)
                   .Zeitpunkt("Zeitstempel", &S::Zeitstempel)
                   .Zahl("Ersteller", &S::Ersteller)
                   .Zahl("HV", &S::HV)
                   .Text("Betreff", &S::Betreff)
                   .Memotext("Bemerkung", &S::Textposition, &S::Textlaenge)
                   .fertig();
    return b;
}
