/*
 * Describes a stored bill field by field, so that code without knowledge of RechnungSatz can read
 * it under names. The flag-aware part comes from BeschreibungMitKennzeichen with the journal's own
 * TRegisterArt; the field list is then added by member pointers, leaving out only the Fueller
 * bytes.
 */
#include "RechnungenRegister.h"

#include "Rechnungen.h"
#include "store/Pruefung.h"

TRegisterBeschreibung RechnungenRegister() {
    TRegisterBeschreibung b = BeschreibungMitKennzeichen<TRechnung>(
        QStringLiteral("rechnungen"), QStringLiteral("Rechnungen"), TRechnungen::Beschreibung());
    using S = RechnungSatz;
    // "Bemerkung" is no member of the record: it is given the position and length fields, which
    // also appear above as plain numbers.
    b.felder = TFelder<S>()
                   .Zahl("Nummer", &S::Nummer)
                   .Wahr("Geloescht", &S::Geloescht)
                   .Wahr("Gesperrt", &S::Gesperrt)
                   .Zahl("Textposition", &S::Textposition)
                   .Zahl("Textlaenge", &S::Textlaenge)
                   .Zeitpunkt("Rechnungsdatum", &S::Rechnungsdatum)
                   .Zeitpunkt("FaelligAm", &S::FaelligAm)
                   .Zeitpunkt("Zeitstempel", &S::Zeitstempel)
                   .Zahl("Bearbeiter", &S::Bearbeiter)
                   .Text("Empfaenger", &S::Empfaenger)
                   .Text("Iban", &S::Iban)
                   .Text("Bic", &S::Bic)
                   .Text("Rechnungsnummer", &S::Rechnungsnummer)
                   .Text("Kundennummer", &S::Kundennummer)
                   .Text("Zusatz", &S::Zusatz)
                   .Eigen("Betrag",
                          [](const S& s) {
                              // QString::number ignores the locale, so 1234.5 comes out as
                              // "1234.50", with a point and two decimals.
                              return QString::number(static_cast<double>(s.Betrag), 'f', 2);
                          })
                   .Zahl("Waehrung", &S::Waehrung)
                   .Zahl("Status", &S::Status)
                   .Zahl("Art", &S::Art)
                   .Zahl("Mahnstatus", &S::Mahnstatus)
                   .Memotext("Bemerkung", &S::Textposition, &S::Textlaenge)
                   .fertig();
    return b;
}
