/*
 * Builds a letterhead and a document as plain values in memory, so a rendering test needs no data
 * directory. Beleg turns a short list of items into printable lines, passes the same quantities,
 * prices and rates to Summen::Berechnen and copies the resulting totals into the document record.
 * Each call returns a fresh value that a test may alter before rendering it.
 */
#pragma once

#include "documents/Belegdaten.h"
#include "documents/Briefbogen.h"
#include "documents/Summen.h"
#include "store/Datum.h"

#include <QDate>
#include <vector>

// Sample documents for the rendering tests: a seller with every setting filled and an
// invoice whose totals are computed as the document form computes them.
namespace Beispiel {

// The rendering tests look for these strings literally, so a changed name, address or tax number
// must be changed there too. The logo path stays unset; a test that wants a logo sets it.
inline TBriefbogen Briefbogen() {
    TBriefbogen b;
    b.kopfOben = {QStringLiteral("Sehhilfen Müller & Söhne"), QStringLiteral("Hauptstraße 5"),
                  QStringLiteral("12345 Blindenstadt")};
    b.kopfUnten = {QStringLiteral("Telefon 030 1234567")};
    b.absender = QStringLiteral("Sehhilfen Müller & Söhne · Hauptstraße 5 · 12345 Blindenstadt");
    b.rechnung1 = QStringLiteral("Wir berechnen Ihnen:");
    b.angebot1 = QStringLiteral("Wir bieten Ihnen an:");
    b.agbUrl = QStringLiteral("https://example.org/agb");
    b.banken[0] = {QStringLiteral("Spk"), QStringLiteral("Sparkasse Blindenstadt"),
                   QStringLiteral("DE02 1203 0000 0000 2020 51"), QStringLiteral("BYLADEM1001")};
    b.banken[1] = {QStringLiteral("Post"), QStringLiteral("Postbank"),
                   QStringLiteral("DE02100100100006820101"), QStringLiteral("PBNKDEFF")};
    b.firma.Name = QStringLiteral("Sehhilfen Müller & Söhne GmbH");
    b.firma.Strasse = QStringLiteral("Hauptstraße 5");
    b.firma.Plz = QStringLiteral("12345");
    b.firma.Ort = QStringLiteral("Blindenstadt");
    b.firma.UStIdNr = QStringLiteral("DE123456789");
    b.firma.Steuernummer = QStringLiteral("12/345/67890");
    b.firma.Kontakt = QStringLiteral("Jörg Äbel");
    b.firma.Telefon = QStringLiteral("030 1234567");
    b.firma.Email = QStringLiteral("rechnung@example.org");
    return b;
}

// One item as a test writes it: the rate is a whole percentage that must fit into eight bits, and
// the text is read as UTF-8.
struct TPos {
    int menge;
    int preis; // cents
    int satz;
    const char* text;
};

inline TBelegdaten Beleg(std::uint8_t art, const std::vector<TPos>& positionen,
                         bool keineMwSt = false) {
    TBelegdaten d;
    VorgangSatz& v = d.vorgang;
    v.Nummer = 7;
    v.Art = art;
    v.Status = 1;
    v.Freigabe = 2;
    // Every kind except a cancellation carries the RE number, a quote or delivery note included.
    v.Vorgangsnummer.setzen(art == TVorgangsart::Stornierung ? QStringLiteral("ST-2015-003")
                                                             : QStringLiteral("RE-2015-007"));
    v.Datum = Datum::ausDatum(QDate(2015, 3, 1));
    v.Kunde = 42;
    v.TageNetto = 14;
    v.KeineMwSt = keineMwSt ? 1 : 0;
    AdresseSatz& k = d.kunde;
    k.Nummer = 42;
    k.Anrede.setzen(QStringLiteral("Frau"));
    k.Vorname.setzen(QStringLiteral("Käthe"));
    k.Nachname.setzen(QStringLiteral("Weiß"));
    k.Strasse.setzen(QStringLiteral("Große Allee 7"));
    k.Plz.setzen(QStringLiteral("54321"));
    k.Ort.setzen(QStringLiteral("Köln"));
    k.Land.setzen(QStringLiteral("DE"));
    k.Briefanrede.setzen(QStringLiteral("Sehr geehrte Frau Weiß,"));
    k.Kundennummer.setzen(QStringLiteral("K-1001"));
    std::vector<TPositionswert> werte;
    for (const TPos& p : positionen) {
        TBelegzeile z;
        z.menge = p.menge;
        z.preis = p.preis;
        z.ustSatz = static_cast<std::uint8_t>(p.satz);
        // Widened before multiplying: 2147483647 × 500 is 1073741823500, far beyond 32 bits.
        z.netto = std::int64_t{p.menge} * p.preis;
        z.text = QString::fromUtf8(p.text);
        d.zeilen.push_back(z);
        werte.push_back({p.menge, p.preis, static_cast<std::uint8_t>(p.satz)});
    }
    d.summen = Summen::Berechnen(werte, keineMwSt, art == TVorgangsart::Stornierung);
    // For 3 × 1999 at 19 %, 1 × 150 and 2 × 25 at 7 %, net is 6197, VAT 1139 + 14 and gross 7350.
    v.Netto = static_cast<std::int32_t>(d.summen.summen.netto);
    v.MwSt = static_cast<std::int32_t>(d.summen.summen.mwst);
    v.Brutto = static_cast<std::int32_t>(d.summen.summen.brutto);
    d.bearbeiterName = QStringLiteral("Bernd Österreicher");
    return d;
}

} // namespace Beispiel
