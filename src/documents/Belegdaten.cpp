/*
 * Collects what one document prints into a plain TBelegdaten, using stores created for this one
 * call. Both public loaders differ only in the test they pass to the shared gatherer, which finds
 * the document first and then follows its references to the predecessor, the customer, the line
 * items with their articles, and the user. The totals are worked out once every line has added its
 * value.
 */
#include "Belegdaten.h"

#include "Artikel.h"
#include "Positionen.h"
#include "shell/Anwender.h"
#include "store/Datum.h"

namespace {

std::optional<TBelegdaten> sammeln(std::shared_ptr<const TStoreUmgebung> u,
                                   const std::function<bool(const TwwVorgang&)>& gesucht) {
    TwwVorgaenge vorgaenge(u, {});
    vorgaenge.Laden(0, 0, true);
    int index = -1;
    // The search ends at the first match, since index is no longer negative then. Without a match
    // the caller gets nullopt and no other store is loaded.
    for (int i = 0; i < vorgaenge.Anzahl() && index < 0; ++i)
        if (gesucht(vorgaenge.Eintrag(i)))
            index = i;
    if (index < 0)
        return std::nullopt;
    TBelegdaten d;
    const TwwVorgang& v = vorgaenge.Eintrag(index);
    d.vorgang = v.satz();
    d.kopftext = ErsterTeil(vorgaenge.Text(index));
    if (v.Vorgaenger != 0) {
        // A predecessor that is named but not found leaves hatVorgaenger and vorausbezahlt false,
        // so the document is gathered as if it continued nothing.
        const int vi = vorgaenge.IndexVon(v.Vorgaenger);
        if (vi >= 0) {
            const TwwVorgang& vg = vorgaenge.Eintrag(vi);
            d.hatVorgaenger = true;
            d.vorgaenger = {vg.Art, vg.Vorgangsnummer.text(), Datum::zuDatum(vg.Datum)};
            d.vorausbezahlt = vg.Art == TVorgangsart::Proforma;
        }
    }

    TAdressen adressen(u, [] { return true; });
    adressen.Laden(true);
    d.kunde = adressen.AdresseMitNummer(v.Kunde).satz();

    TArtikels artikel(u, [] { return true; });
    artikel.Laden();
    TwwPositionen positionen(u);
    positionen.Laden(v.Nummer);
    std::vector<TPositionswert> werte;
    for (int i = 0; i < positionen.Anzahl(); ++i) {
        const TwwPosition& p = positionen.Eintrag(i);
        TBelegzeile z;
        z.menge = p.Menge;
        z.preis = p.Preis;
        z.ustSatz = p.UstSatz;
        // Widened before the multiplication: 50000 pieces at 100000 cents make 5000000000, more
        // than 32 bits hold.
        z.netto = std::int64_t{p.Menge} * p.Preis;
        z.artikelnummer = artikel.ArtikelMit(p.Artikel).Artikelnummer.text();
        const QString text = positionen.Text(i);
        z.text = v.Art == TVorgangsart::Angebot ? ZweiterTeil(text) : ErsterTeil(text);
        z.seriennummer = p.Seriennummer.text();
        d.zeilen.push_back(std::move(z));
        werte.push_back(p.Wert());
    }
    TGeltendeSummen g = Summenregel::Geltend(v.satz(), werte);
    d.summen = std::move(g.ergebnis);
    d.summenWeichenAb = g.weichtAb;

    // Looked up only where there are users: gathering a document creates no file.
    if (v.Bearbeiter != 0 &&
        Dateisystem::existiert(Dateisystem::finden(u->datenverzeichnis, TAnwender::Dateiname()))) {
        TAnwender anwender(u);
        anwender.Laden();
        d.bearbeiterName = anwender.AnwenderMitNummer(v.Bearbeiter).NameText();
    }
    return d;
}

} // namespace

std::optional<TBelegdaten> BelegdatenLaden(std::shared_ptr<const TStoreUmgebung> umgebung,
                                           const QString& vorgangsnummer) {
    return sammeln(std::move(umgebung),
                   [&](const TwwVorgang& v) { return v.Vorgangsnummer.text() == vorgangsnummer; });
}

std::optional<TBelegdaten> BelegdatenLaden(std::shared_ptr<const TStoreUmgebung> umgebung,
                                           std::int32_t nummer) {
    return sammeln(std::move(umgebung), [&](const TwwVorgang& v) { return v.Nummer == nummer; });
}
