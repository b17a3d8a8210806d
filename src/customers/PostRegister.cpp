/*
 * Describes the outgoing post for the same general tool, built like the description of the repair
 * orders: the common part first, then the list that ties output names to members of SendungSatz.
 */
#include "PostRegister.h"

#include "Sendungen.h"

TRegisterBeschreibung PostRegister() {
    // TSendungen::Beschreibung supplies the register settings, so they are not repeated here and a
    // change there takes effect here too.
    TRegisterBeschreibung b = BeschreibungMitKennzeichen<TSendung>(
        QStringLiteral("post"), QStringLiteral("Posteinträge"), TSendungen::Beschreibung());
    using S = SendungSatz;
    // Postart and Versandstatus go out as their stored numbers, not as texts. The remark needs
    // both Textposition and Textlaenge, which are also listed as plain numbers.
    b.felder = TFelder<S>()
                   .Zahl("Nummer", &S::Nummer)
                   .Wahr("Geloescht", &S::Geloescht)
                   .Wahr("Gesperrt", &S::Gesperrt)
                   .Zahl("Textposition", &S::Textposition)
                   .Zahl("Textlaenge", &S::Textlaenge)
                   .Zeitpunkt("Versanddatum", &S::Versanddatum)
                   .Zeitpunkt("Zeitstempel", &S::Zeitstempel)
                   .Zahl("Bearbeiter", &S::Bearbeiter)
                   .Zahl("Adresse", &S::Adresse)
                   .Text("Anrede", &S::Anrede)
                   .Text("Empfaenger", &S::Empfaenger)
                   .Text("Kontakt", &S::Kontakt)
                   .Text("Ort", &S::Ort)
                   .Text("Rechnungsnummer", &S::Rechnungsnummer)
                   .Text("Inhalt", &S::Inhalt)
                   .Zahl("Postart", &S::Postart)
                   .Text("Sendungsnummer", &S::Sendungsnummer)
                   .Zahl("Versandstatus", &S::Versandstatus)
                   .Memotext("Bemerkung", &S::Textposition, &S::Textlaenge)
                   .fertig();
    return b;
}
