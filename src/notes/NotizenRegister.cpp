#include "NotizenRegister.h"

#include "Notizen.h"

TRegisterBeschreibung NotizenRegister() {
    TRegisterBeschreibung b;
    b.name = QStringLiteral("notizen");
    b.mehrzahl = QStringLiteral("Notizen");
    b.art = TNotizen::Beschreibung();
    b.satzgroesse = sizeof(NotizSatz);
    b.mitTexten = true;
    b.pruefen = [art = b.art](const TStoreUmgebung& u) { return RegisterPruefen<TNotiz>(u, art); };
    using S = NotizSatz;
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
