/*
 * Builds the register description of the notes: the template helper supplies the base from TNotiz
 * and TNotizen::Beschreibung, and a field table then ties each output name to a member of
 * NotizSatz.
 */
#include "NotizenRegister.h"

#include "Notizen.h"

TRegisterBeschreibung NotizenRegister() {
    TRegisterBeschreibung b = BeschreibungMitKennzeichen<TNotiz>(
        QStringLiteral("notizen"), QStringLiteral("Notizen"), TNotizen::Beschreibung());
    using S = NotizSatz;
    // The text is no member of the record, so Memotext takes the position and length that locate
    // it.
    b.felder = TFelder<S>()
                   .Zahl("Nummer", &S::Nummer)
                   .Wahr("Geloescht", &S::Geloescht)
                   .Wahr("Gesperrt", &S::Gesperrt)
                   .Wahr("Wichtig", &S::Wichtig)
                   .Zahl("Textposition", &S::Textposition)
                   .Zahl("Textlaenge", &S::Textlaenge)
                   .Zeitpunkt("Zeitstempel", &S::Zeitstempel)
                   .Zahl("Ersteller", &S::Ersteller)
                   .Zahl("HV", &S::HV)
                   .Zahl("Kategorie", &S::Kategorie)
                   .Memotext("Text", &S::Textposition, &S::Textlaenge)
                   .fertig();
    return b;
}
