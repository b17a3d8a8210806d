#include "Summenregel.h"

namespace Summenregel {

bool PositionenFest(std::uint8_t status) {
    return status >= TVorgangsstatus::Gedruckt;
}

bool Gespeichert(const VorgangSatz& v, const TBelegsummen& s) {
    return v.Netto == s.netto && v.MwSt == s.mwst && v.Brutto == s.brutto;
}

TSummenergebnis AusPositionen(const VorgangSatz& v, std::span<const TPositionswert> positionen) {
    return Summen::Berechnen(positionen, v.KeineMwSt != 0, v.Art == TVorgangsart::Stornierung);
}

TGeltendeSummen Geltend(const VorgangSatz& v, std::span<const TPositionswert> positionen) {
    const bool keineMwSt = v.KeineMwSt != 0;
    const bool storno = v.Art == TVorgangsart::Stornierung;
    TGeltendeSummen g;
    g.ergebnis = AusPositionen(v, positionen);
    // Lines beyond what the record can hold: the message says so, the stored figures
    // were never touched by them.
    if (!g.ergebnis.ok())
        return g;
    if (Gespeichert(v, g.ergebnis.summen)) {
        g.folgtPositionen = !PositionenFest(v.Status);
        return g;
    }
    g.weichtAb = true;
    // Rounded per line, as older copies did: then the rows per rate add up to what is
    // stored, and the print can show them.
    const TSummenergebnis zeilenweise = Summen::ZeilenweiseBerechnen(positionen, keineMwSt, storno);
    if (zeilenweise.ok() && Gespeichert(v, zeilenweise.summen)) {
        g.ergebnis = zeilenweise;
        return g;
    }
    // Nothing explains the stored figures: they stand alone, without rows per rate.
    TBelegsummen& s = g.ergebnis.summen;
    s.steuern.clear();
    s.netto = v.Netto;
    s.mwst = v.MwSt;
    s.brutto = v.Brutto;
    return g;
}

QString AeltereBerechnungText() {
    return QStringLiteral("Die gespeicherten Beträge stammen aus einer älteren Berechnung, die "
                          "E-Rechnung würde von ihnen abweichen. Bitte die Rechnung als PDF "
                          "versenden.");
}

} // namespace Summenregel
