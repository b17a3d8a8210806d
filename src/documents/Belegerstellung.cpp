/*
 * Turns an order into a stored document in two phases. The first loop checks the articles and
 * quantities and collects the prices, and Summen::Berechnen works out the totals; a refusal up to
 * that point returns before a record exists. Only then does vorgaenge.Neu create the header, the
 * second loop write the items, and the first save finish the document. The list of values runs
 * parallel to the order's lines, so both loops must go through them in the same order.
 */
#include "Belegerstellung.h"

#include "Artikel.h"
#include "Positionen.h"
#include "Vorgaenge.h"
#include "store/Datum.h"

TBelegergebnis BelegAnlegen(TwwVorgaenge& vorgaenge, const TArtikels& artikel,
                            TwwPositionen& positionen, const TBelegauftrag& auftrag) {
    TBelegergebnis e;
    const auto abgelehnt = [&e](const QString& text) {
        e.status = TStatus(FehlerArt::Ungueltig, text);
        return e;
    };
    if (auftrag.art < TVorgangsart::Angebot || auftrag.art > TVorgangsart::Hoechste)
        return abgelehnt(QStringLiteral("Die Vorgangsart %1 gibt es nicht.").arg(auftrag.art));
    const bool einkauf = TVorgangsart::IstEinkauf(auftrag.art);
    std::vector<TPositionswert> werte;
    for (const TBelegauftrag::TPosten& p : auftrag.posten) {
        // The comparison catches a lookup that returns some other record for an unknown number.
        // Zero needs its own test, because a record whose Nummer is 0 would compare equal.
        const TArtikel& a = artikel.ArtikelMit(p.artikel);
        if (a.Nummer != p.artikel || p.artikel == 0)
            return abgelehnt(QStringLiteral("Den Artikel %1 gibt es nicht.").arg(p.artikel));
        if (p.menge == 0)
            return abgelehnt(QStringLiteral("Artikel %1: Hä? Keine Mengenangabe?").arg(p.artikel));
        // Purchase kinds take EK and the others VK. One entry is pushed per order line or the
        // whole order is refused, so werte[i] later belongs to posten[i].
        werte.push_back({p.menge, einkauf ? a.EK : a.VK, a.UstSatz});
    }
    const TSummenergebnis summen =
        Summen::Berechnen(werte, false, auftrag.art == TVorgangsart::Stornierung);
    if (!summen.ok())
        return abgelehnt(summen.fehler);

    const double jetzt = Datum::ausZeitpunkt(auftrag.jetzt);
    const double heute = Datum::ausDatum(auftrag.jetzt.date());
    TwwVorgang& v = vorgaenge.Neu();
    const int index = vorgaenge.LetzterIndex();
    v.Zeitstempel = jetzt;
    v.Bearbeiter = auftrag.bearbeiter;
    v.Art = auftrag.art;
    // A new document refers to itself here, so it starts a chain of its own and continues no
    // other.
    v.Kette = v.Nummer;
    v.Freigabe = auftrag.freigabe;
    v.TageNetto = auftrag.art == TVorgangsart::Proforma ? 7 : 14;
    v.Kunde = auftrag.kunde;
    v.Datum = heute;
    v.Liefertermin = heute;
    // Only a quote gets this date: made on 01.03.2026, it is bound until 30.05.2026. For other
    // kinds the field stays as Neu left it.
    if (auftrag.art == TVorgangsart::Angebot)
        v.Bindefrist = Datum::ausDatum(auftrag.jetzt.date().addDays(90));
    // Copied out so that the items and the result need no reference into the register; after this
    // the header is reached through its index.
    const std::int32_t vorgang = v.Nummer;
    vorgaenge.umgebung().schritt("beleg-angelegt");

    // The document stays locked, so nobody sees it or its items, until its first save
    // below; each item is written whole in one step. A crash before that save leaves
    // only what `pruefen` reports and the repair takes out.
    for (std::size_t i = 0; i < auftrag.posten.size(); ++i) {
        const TArtikel& a = artikel.ArtikelMit(auftrag.posten[i].artikel);
        positionen.NeuMitTexten(
            [&](TwwPosition& p) {
                p.Zeitstempel = jetzt;
                p.Bearbeiter = auftrag.bearbeiter;
                p.Vorgang = vorgang;
                p.Artikel = a.Nummer;
                p.Menge = werte[i].menge;
                p.Preis = werte[i].preis;
                p.UstSatz = a.UstSatz;
            },
            {artikel.Text(artikel.IndexVon(a.Nummer))}, true);
        vorgaenge.umgebung().schritt("beleg-position");
    }
    vorgaenge.Eintrag(index).SummenSetzen(summen.summen);
    e.status = vorgaenge.ErstmalsSpeichern(index, auftrag.jetzt.date());
    if (e.status) {
        e.nummer = vorgang;
        e.vorgangsnummer = vorgaenge.Eintrag(index).Vorgangsnummer.text();
        e.summen = summen.summen;
    }
    return e;
}
