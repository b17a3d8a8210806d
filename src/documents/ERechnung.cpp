/*
 * Turns an invoice or a cancellation into XML in the Cross Industry Invoice syntax, marked as
 * XRechnung 3.0, and saves it. Erzeugen works in stages: it refuses what cannot be expressed,
 * lists the missing data, checks that the lines add up to the totals, settles the signs, and only
 * then writes. A document refused on the way therefore leaves no half-written XML. The syntax
 * fixes the order of the elements, so the sequence of the writing calls is part of the format, and
 * each opened element has to be closed at its place.
 */
#include "ERechnung.h"

#include "Ausgabedatei.h"
#include "Belegtexte.h"
#include "store/Datum.h"

#include <QXmlStreamWriter>
#include <map>

namespace ERechnung {

namespace {

// Readers match elements by these URIs and not by the prefixes, so each has to stay exactly as it
// is. Erzeugen binds them to rsm, ram, udt and qdt.
const QString Rsm = QStringLiteral("urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100");
const QString Ram = QStringLiteral(
    "urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100");
const QString Udt = QStringLiteral("urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100");
const QString Qdt = QStringLiteral("urn:un:unece:uncefact:data:standard:QualifiedDataType:100");

// "1234.50", "-0.05": the amounts of the syntax, always with two decimals.
QString betrag(std::int64_t cent) {
    // Adding 1 before the sign is turned keeps the smallest 64-bit value from overflowing: -5
    // gives -(-5 + 1) + 1 = 5. The minus sign is put in front separately, because 5 / 100 is 0 and
    // would lose it; the result is "-0.05".
    const std::uint64_t b =
        cent < 0 ? static_cast<std::uint64_t>(-(cent + 1)) + 1 : static_cast<std::uint64_t>(cent);
    return (cent < 0 ? QStringLiteral("-") : QString()) +
           QStringLiteral("%1.%2").arg(b / 100).arg(b % 100, 2, 10, QLatin1Char('0'));
}

// Year, month and day without separators, which the syntax calls format 102: 1 March 2015 gives
// "20150301". An invalid date gives an empty string.
QString datum102(const QDate& d) {
    return d.toString(QStringLiteral("yyyyMMdd"));
}

// Joins title, first name and last name with single spaces and skips blank parts. Zusatz steps in
// only when all three are blank; if it is blank too, the result is empty and Erzeugen reports the
// name as missing.
QString kundenname(const AdresseSatz& a) {
    QStringList teile;
    for (const QString& t : {a.Titel.text(), a.Vorname.text(), a.Nachname.text()})
        if (!t.trimmed().isEmpty())
            teile << t.trimmed();
    QString name = teile.join(QLatin1Char(' '));
    if (name.isEmpty())
        name = a.Zusatz.text().trimmed();
    return name;
}

// The bank account the document asks to be paid to: the one its payment kind names,
// for "Egal!" the first one with an IBAN.
TRBank zahlkonto(const TBelegdaten& d, const TBriefbogen& b) {
    switch (d.vorgang.Konto) {
    case 1:
        return b.banken[0];
    case 2:
        return b.banken[1];
    // With no IBAN in either account the second one is returned, and its empty IBAN is what
    // Erzeugen then reports. Cash also ends up here, but its account is not written.
    default:
        return b.banken[0].IBAN.trimmed().isEmpty() ? b.banken[1] : b.banken[0];
    }
}

// Brings numbers typed in groups into the form the syntax expects: "de12 3456" becomes "DE123456".
// Only the plain space is removed.
QString ohneLeerzeichen(const QString& s) {
    QString t = s;
    t.remove(QLatin1Char(' '));
    return t.toUpper();
}

// A position as it goes into the XML: signs already settled, amounts in cents, the rate 0 when no
// VAT is charged. `quelle` points into the document's own lines, so these must stay in place for
// as long as a TZeile is in use.
struct TZeile {
    std::int64_t menge, preis, netto;
    std::uint8_t satz;
    const TBelegzeile* quelle;
};

// Writes straight into the byte array it is given, which must outlive it. Nothing checks that
// start and ende are balanced; the caller has to pair them. Elements that carry an attribute go
// through w() directly, because text() takes none.
class TSchreiber {
public:
    explicit TSchreiber(QByteArray* ziel) : w_(ziel) { w_.setAutoFormatting(true); }
    QXmlStreamWriter& w() { return w_; }
    void start(const QString& ns, const char* name) {
        w_.writeStartElement(ns, QString::fromLatin1(name));
    }
    void ende() { w_.writeEndElement(); }
    // Control characters (a stray one in an old article text) are no XML at all.
    void text(const QString& ns, const char* name, const QString& wert) {
        QString t = wert;
        // Escaping would not help, since XML 1.0 has no form for these characters. Tab, line feed
        // and carriage return are the only ones below 0x20 that it allows.
        t.removeIf([](QChar c) {
            return c.unicode() < 0x20 && c != QLatin1Char('\n') && c != QLatin1Char('\t') &&
                   c != QLatin1Char('\r');
        });
        w_.writeTextElement(ns, QString::fromLatin1(name), t);
    }
    void ram(const char* name, const QString& wert) { text(Ram, name, wert); }
    // Puts the date into the DateTimeString child that the syntax wants inside `huelle`. The
    // attribute names the layout that datum102 produces, so the two can only change together.
    void datum(const char* huelle, const QDate& d) {
        start(Ram, huelle);
        w_.writeStartElement(Udt, QStringLiteral("DateTimeString"));
        w_.writeAttribute(QStringLiteral("format"), QStringLiteral("102"));
        w_.writeCharacters(datum102(d));
        w_.writeEndElement();
        ende();
    }

private:
    QXmlStreamWriter w_;
};

} // namespace

// An error comes before the list of missing data, because filling the gaps would not remove it.
// The text is empty when there is neither.
QString TErgebnis::Meldung() const {
    if (!fehler.isEmpty())
        return fehler;
    if (fehlend.isEmpty())
        return {};
    return QStringLiteral(
               "Die E-Rechnung lässt sich noch nicht erstellen. Bitte zuerst ausfüllen:\r\n") +
           fehlend.join(QStringLiteral("\r\n"));
}

// Erzeugen gives these two kinds the type codes 380 and 381 and refuses every other kind.
bool Moeglich(std::uint8_t art) {
    return art == TVorgangsart::Rechnung || art == TVorgangsart::Stornierung;
}

TErgebnis Erzeugen(const TBelegdaten& d, const TBriefbogen& b) {
    TErgebnis e;
    const VorgangSatz& v = d.vorgang;
    if (!Moeglich(v.Art)) {
        e.fehler = QStringLiteral("Eine E-Rechnung gibt es nur für Rechnungen und Stornierungen, "
                                  "nicht für %1.")
                       .arg(Vorgangstexte::ArtText(v.Art, true, true));
        return e;
    }
    // Everything below reads the computed totals, so a failed calculation ends here and passes on
    // its own message.
    if (!d.summen.ok()) {
        e.fehler = d.summen.fehler;
        return e;
    }
    // The rules compute the VAT per rate from the lines; a document that keeps other
    // stored figures would go out twice with different amounts.
    if (d.summenWeichenAb) {
        e.fehler = Summenregel::AeltereBerechnungText();
        return e;
    }
    const bool gutschrift = v.Art == TVorgangsart::Stornierung;
    const TBelegsummen& s = d.summen.summen;
    const TFirma& f = b.firma;
    const TRBank konto = zahlkonto(d, b);
    const bool bar = v.Konto == 3;
    const QString iban = ohneLeerzeichen(konto.IBAN);
    // The buyer reference: the customer number, else the address number.
    QString kundennummer = d.kunde.Kundennummer.text().trimmed();
    // The number comes from the address record, or from the document when the record's is not
    // positive. With neither, the reference stays empty and is reported as missing.
    if (kundennummer.isEmpty() && (d.kunde.Nummer > 0 || v.Kunde > 0))
        kundennummer = QString::number(d.kunde.Nummer > 0 ? d.kunde.Nummer : v.Kunde);
    const QString kaeufer = kundenname(d.kunde);
    const QString kundenland = Belegtexte::LandIso(d.kunde.Land.text());
    const Belegtexte::TBefreiung befreiung = Belegtexte::BefreiungFuer(d.kunde);

    // Collects the gaps instead of returning at the first one, so that the user sees the whole
    // list at once.
    const auto fehlt = [&e](bool leer, const QString& was) {
        if (leer)
            e.fehlend << QStringLiteral("- ") + was;
    };
    const QString einst = QStringLiteral(" (Allgemeine Einstellungen, Firmendaten)");
    fehlt(f.Name.trimmed().isEmpty(), QStringLiteral("Firmenname") + einst);
    fehlt(f.Strasse.trimmed().isEmpty(), QStringLiteral("Straße der Firma") + einst);
    fehlt(f.Plz.trimmed().isEmpty(), QStringLiteral("PLZ der Firma") + einst);
    fehlt(f.Ort.trimmed().isEmpty(), QStringLiteral("Ort der Firma") + einst);
    // An untaxed export goes out in VAT category G, which demands the seller's VAT number. In the
    // other cases the ordinary tax number will do as well.
    if (v.KeineMwSt && befreiung == Belegtexte::TBefreiung::Ausfuhr)
        fehlt(f.UStIdNr.trimmed().isEmpty(),
              QStringLiteral("USt-IdNr. der Firma (für eine steuerfreie Ausfuhr nötig)") + einst);
    else
        fehlt(f.UStIdNr.trimmed().isEmpty() && f.Steuernummer.trimmed().isEmpty(),
              QStringLiteral("USt-IdNr. oder Steuernummer der Firma") + einst);
    fehlt(f.Kontakt.trimmed().isEmpty(), QStringLiteral("Ansprechpartner der Firma") + einst);
    fehlt(f.Telefon.trimmed().isEmpty(), QStringLiteral("Telefon der Firma") + einst);
    fehlt(f.Email.trimmed().isEmpty(), QStringLiteral("E-Mail der Firma") + einst);
    // Only a transfer needs an account: cash has none, and a cancellation writes no payee. The
    // settings count the banks from 0, so Konto 2 asks for Bank1IBAN and Konto 0 or 1 for
    // Bank0IBAN.
    fehlt(!bar && !gutschrift && iban.isEmpty(),
          QStringLiteral("IBAN des Bankkontos (Datei mandant.ini, Abschnitt [Banken], Bank%1IBAN)")
              .arg(v.Konto == 2 ? 1 : 0));
    fehlt(kundennummer.isEmpty(), QStringLiteral("Kundennummer des Kunden (Adresse)"));
    fehlt(kaeufer.isEmpty(), QStringLiteral("Name des Kunden (Adresse)"));
    // Either code will do, because the address written below takes the post-office box's code when
    // there is one and the street's otherwise.
    fehlt(d.kunde.Plz.text().trimmed().isEmpty() && d.kunde.PfPlz.text().trimmed().isEmpty(),
          QStringLiteral("PLZ des Kunden (Adresse)"));
    fehlt(d.kunde.Ort.text().trimmed().isEmpty(), QStringLiteral("Ort des Kunden (Adresse)"));
    fehlt(v.Vorgangsnummer.text().trimmed().isEmpty(),
          QStringLiteral("Belegnummer (den Beleg bitte zuerst speichern)"));
    fehlt(v.Datum == 0, QStringLiteral("Belegdatum"));
    fehlt(d.zeilen.empty(), QStringLiteral("mindestens eine Position"));
    // This is an error and not an entry in the list, because there is no field the user could
    // fill. Meldung then shows this text alone, even when other data is missing too.
    if (v.KeineMwSt && befreiung == Belegtexte::TBefreiung::EuLieferung) {
        e.fehler =
            QStringLiteral("Eine Rechnung ohne Mehrwertsteuer an einen Kunden in %1 ist eine "
                           "innergemeinschaftliche Lieferung; die E-Rechnung braucht dafür "
                           "die USt-IdNr. des Kunden, und die Adresse hat dafür kein Feld. "
                           "Bitte diese Rechnung auf Papier oder als PDF schicken.")
                .arg(kundenland);
    }
    if (!e.ok())
        return e;

    // The figures as the syntax states them: a cancellation's negated totals become the
    // positive amounts of a credit note. The lines must add up to the totals per rate.
    const std::int64_t faktor = s.storno ? -1 : 1;
    // Net sums in cents per VAT rate. Without VAT each line counts under rate 0, whatever rate it
    // has stored, because 0 is also the rate written for it.
    std::map<int, std::int64_t> jeSatz;
    std::int64_t zeilensumme = 0;
    for (const TBelegzeile& z : d.zeilen) {
        jeSatz[v.KeineMwSt ? 0 : z.ustSatz] += z.netto;
        zeilensumme += z.netto;
    }
    std::int64_t zeilenfaktor = 1;
    // For a cancellation with a net total of -10000 the target is 10000. Lines that sum to 10000
    // keep the factor 1; lines that sum to -10000 get -1 and are turned round. Any other sum keeps
    // 1 and fails the check that follows.
    if (zeilensumme != faktor * s.netto && zeilensumme == -faktor * s.netto)
        zeilenfaktor = -1; // lines stored with the sign of the totals
    bool stimmt = zeilenfaktor * zeilensumme == faktor * s.netto;
    // The overall sum alone would not show lines under the wrong rate: 100 at 19% and 50 at 7% sum
    // to the same 150 as 50 and 100. A rate without any line counts as 0 here.
    for (const TSteuerzeile& r : s.steuern)
        stimmt = stimmt && jeSatz[r.satz] * zeilenfaktor == faktor * r.netto;
    if (!stimmt || s.netto + s.mwst != s.brutto) {
        e.fehler = QStringLiteral("Die Summen des Belegs passen nicht zu seinen Positionen; bitte "
                                  "den Beleg öffnen und neu speichern.");
        return e;
    }
    std::vector<TZeile> zeilen;
    zeilen.reserve(d.zeilen.size());
    for (const TBelegzeile& z : d.zeilen) {
        TZeile t{zeilenfaktor * z.menge, z.preis, zeilenfaktor * z.netto,
                 static_cast<std::uint8_t>(v.KeineMwSt ? 0 : z.ustSatz), &z};
        if (t.preis < 0) { // a price is never negative in the syntax: the quantity carries it
            // Both signs turn together, so price times quantity keeps its value and the net is
            // left alone: 2 pieces at -5.00 become -2 pieces at 5.00, still -10.00.
            t.preis = -t.preis;
            t.menge = -t.menge;
        }
        zeilen.push_back(t);
    }

    // Category S is VAT at a normal or reduced rate, E is exempt, G is export outside the EU.
    // KeineMwSt holds for the whole document, so one category serves all lines and the tax
    // breakdown. Only the export also gets a reason code; E has the reason as text.
    QString kategorie = QStringLiteral("S");
    QString befreiungsgrund, befreiungscode;
    if (v.KeineMwSt) {
        befreiungsgrund = Belegtexte::Befreiungstext(befreiung);
        if (befreiung == Belegtexte::TBefreiung::Ausfuhr) {
            kategorie = QStringLiteral("G");
            befreiungscode = QStringLiteral("VATEX-EU-G");
        } else {
            kategorie = QStringLiteral("E");
        }
    }
    const QDate rechnungsdatum = ::Datum::zuDatum(v.Datum);
    // A Liefertermin of 0 means that none is set. The invoice date then counts as the date of
    // delivery, as the letter's "Leistungsdatum entspricht Rechnungsdatum" says.
    const QDate lieferdatum =
        v.Liefertermin != 0 ? ::Datum::zuDatum(v.Liefertermin) : rechnungsdatum;
    const std::int64_t brutto = faktor * s.brutto;
    // A prepaid document still states its full gross amount and only the amount due drops to 0.
    // TotalPrepaidAmount below accounts for the difference: 119.00 - 119.00 = 0.00.
    const std::int64_t faellig = d.vorausbezahlt ? 0 : brutto;

    // The writer fills the result directly, so from here to writeEndDocument there must be no
    // early return: it would hand over an incomplete document.
    TSchreiber x(&e.xml);
    QXmlStreamWriter& w = x.w();
    w.writeStartDocument();
    // The prefixes are declared before the root element is opened, so the declarations land on the
    // root and hold for everything inside it.
    w.writeNamespace(Rsm, QStringLiteral("rsm"));
    w.writeNamespace(Ram, QStringLiteral("ram"));
    w.writeNamespace(Qdt, QStringLiteral("qdt"));
    w.writeNamespace(Udt, QStringLiteral("udt"));
    x.start(Rsm, "CrossIndustryInvoice");

    x.start(Rsm, "ExchangedDocumentContext");
    x.start(Ram, "BusinessProcessSpecifiedDocumentContextParameter");
    x.ram("ID", QStringLiteral("urn:fdc:peppol.eu:2017:poacc:billing:01:1.0"));
    x.ende();
    // The guideline identifier tells the receiver which rules to check the document against.
    // Changing it means checking the elements written below against the new rules.
    x.start(Ram, "GuidelineSpecifiedDocumentContextParameter");
    x.ram("ID",
          QStringLiteral("urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0"));
    x.ende();
    x.ende();

    x.start(Rsm, "ExchangedDocument");
    x.ram("ID", v.Vorgangsnummer.text().trimmed());
    // 380 is a commercial invoice, 381 a credit note. A credit note states what is given back as
    // positive amounts, which is why `faktor` turns the totals of a cancellation round.
    x.ram("TypeCode", gutschrift ? QStringLiteral("381") : QStringLiteral("380"));
    x.datum("IssueDateTime", rechnungsdatum);
    for (const QString& notiz : {v.Betreff.text().trimmed(), d.kopftext.trimmed()}) {
        if (notiz.isEmpty())
            continue;
        x.start(Ram, "IncludedNote");
        x.ram("Content", notiz);
        x.ende();
    }
    x.ende();

    x.start(Rsm, "SupplyChainTradeTransaction");
    for (std::size_t i = 0; i < zeilen.size(); ++i) {
        const TZeile& z = zeilen[i];
        const TBelegzeile& q = *z.quelle;
        QString text = q.text;
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // The first line of the article text becomes the name. The whole text follows as the
        // description, but only if it says more than the name: "Schrank", line break, "Eiche"
        // gives the name "Schrank" and a description with both lines.
        const QString name = text.section(QLatin1Char('\n'), 0, 0).trimmed();
        x.start(Ram, "IncludedSupplyChainTradeLineItem");
        x.start(Ram, "AssociatedDocumentLineDocument");
        x.ram("LineID", QString::number(i + 1));
        if (!q.seriennummer.isEmpty()) {
            x.start(Ram, "IncludedNote");
            x.ram("Content", QStringLiteral("Sn: %1").arg(q.seriennummer));
            x.ende();
        }
        x.ende();
        x.start(Ram, "SpecifiedTradeProduct");
        if (!q.artikelnummer.trimmed().isEmpty())
            x.ram("SellerAssignedID", q.artikelnummer.trimmed());
        // The name is mandatory for each position, so it falls back from the first text line to
        // the article number and then to a label such as "Position 3" for the third line.
        x.ram("Name", !name.isEmpty() ? name
                      : !q.artikelnummer.trimmed().isEmpty()
                          ? q.artikelnummer.trimmed()
                          : QStringLiteral("Position %1").arg(i + 1));
        if (text.trimmed() != name && !text.trimmed().isEmpty())
            x.ram("Description", text.trimmed());
        x.ende();
        x.start(Ram, "SpecifiedLineTradeAgreement");
        x.start(Ram, "NetPriceProductTradePrice");
        x.ram("ChargeAmount", betrag(z.preis));
        x.ende();
        x.ende();
        x.start(Ram, "SpecifiedLineTradeDelivery");
        // H87 is the unit code for a piece. The attribute has to be written after the start of the
        // element and before its text.
        w.writeStartElement(Ram, QStringLiteral("BilledQuantity"));
        w.writeAttribute(QStringLiteral("unitCode"), QStringLiteral("H87"));
        w.writeCharacters(QString::number(z.menge));
        w.writeEndElement();
        x.ende();
        x.start(Ram, "SpecifiedLineTradeSettlement");
        x.start(Ram, "ApplicableTradeTax");
        x.ram("TypeCode", QStringLiteral("VAT"));
        x.ram("CategoryCode", kategorie);
        x.ram("RateApplicablePercent", QString::number(z.satz));
        x.ende();
        x.start(Ram, "SpecifiedTradeSettlementLineMonetarySummation");
        // The stored net is written and not recomputed from quantity and price, because the stored
        // values are the ones checked against the totals.
        x.ram("LineTotalAmount", betrag(z.netto));
        x.ende();
        x.ende();
        x.ende();
    }

    x.start(Ram, "ApplicableHeaderTradeAgreement");
    // XRechnung demands a buyer reference. The same number goes out again below as the buyer's ID.
    x.ram("BuyerReference", kundennummer);
    x.start(Ram, "SellerTradeParty");
    x.ram("Name", f.Name.trimmed());
    // XRechnung also demands a contact with name, telephone and e-mail for the seller, hence the
    // three checks above.
    x.start(Ram, "DefinedTradeContact");
    x.ram("PersonName", f.Kontakt.trimmed());
    x.start(Ram, "TelephoneUniversalCommunication");
    x.ram("CompleteNumber", f.Telefon.trimmed());
    x.ende();
    x.start(Ram, "EmailURIUniversalCommunication");
    x.ram("URIID", f.Email.trimmed());
    x.ende();
    x.ende();
    x.start(Ram, "PostalTradeAddress");
    x.ram("PostcodeCode", f.Plz.trimmed());
    x.ram("LineOne", f.Strasse.trimmed());
    x.ram("CityName", f.Ort.trimmed());
    x.ram("CountryID", f.Land.trimmed().toUpper());
    x.ende();
    // The seller's electronic address, separate from the contact even though it holds the same
    // e-mail; the scheme EM marks it as an e-mail address.
    x.start(Ram, "URIUniversalCommunication");
    w.writeStartElement(Ram, QStringLiteral("URIID"));
    w.writeAttribute(QStringLiteral("schemeID"), QStringLiteral("EM"));
    w.writeCharacters(f.Email.trimmed());
    w.writeEndElement();
    x.ende();
    // FC marks the ordinary tax number, VA the VAT number. One of them may be blank and is then
    // skipped. Only the VAT number loses its inner spaces; the tax number keeps the form it was
    // entered in.
    for (const auto& [schema, nummer] :
         {std::pair{QStringLiteral("FC"), f.Steuernummer.trimmed()},
          std::pair{QStringLiteral("VA"), ohneLeerzeichen(f.UStIdNr)}}) {
        if (nummer.isEmpty())
            continue;
        x.start(Ram, "SpecifiedTaxRegistration");
        w.writeStartElement(Ram, QStringLiteral("ID"));
        w.writeAttribute(QStringLiteral("schemeID"), schema);
        w.writeCharacters(nummer);
        w.writeEndElement();
        x.ende();
    }
    x.ende();
    x.start(Ram, "BuyerTradeParty");
    x.ram("ID", kundennummer);
    x.ram("Name", kaeufer);
    if (!d.kunde.Kontaktperson.text().trimmed().isEmpty()) {
        x.start(Ram, "DefinedTradeContact");
        x.ram("PersonName", d.kunde.Kontaktperson.text().trimmed());
        x.ende();
    }
    x.start(Ram, "PostalTradeAddress");
    const bool postfach = !d.kunde.PfPlz.text().trimmed().isEmpty();
    x.ram("PostcodeCode", (postfach ? d.kunde.PfPlz : d.kunde.Plz).text().trimmed());
    const QString strasse = postfach && !d.kunde.Postfach.text().trimmed().isEmpty()
                                ? QStringLiteral("Postfach ") + d.kunde.Postfach.text().trimmed()
                                : d.kunde.Strasse.text().trimmed();
    if (!strasse.isEmpty())
        x.ram("LineOne", strasse);
    // When no person is named, Zusatz already serves as the buyer's name and is not repeated as an
    // address line.
    if (!d.kunde.Zusatz.text().trimmed().isEmpty() && d.kunde.Zusatz.text().trimmed() != kaeufer)
        x.ram("LineTwo", d.kunde.Zusatz.text().trimmed());
    x.ram("CityName", d.kunde.Ort.text().trimmed());
    x.ram("CountryID", kundenland);
    x.ende();
    const QString kundenmail = !d.kunde.EmailD.text().trimmed().isEmpty()
                                   ? d.kunde.EmailD.text().trimmed()
                                   : d.kunde.EmailP.text().trimmed();
    if (!kundenmail.isEmpty()) {
        x.start(Ram, "URIUniversalCommunication");
        w.writeStartElement(Ram, QStringLiteral("URIID"));
        w.writeAttribute(QStringLiteral("schemeID"), QStringLiteral("EM"));
        w.writeCharacters(kundenmail);
        w.writeEndElement();
        x.ende();
    }
    x.ende();
    x.ende();

    x.start(Ram, "ApplicableHeaderTradeDelivery");
    x.start(Ram, "ActualDeliverySupplyChainEvent");
    x.datum("OccurrenceDateTime", lieferdatum);
    x.ende();
    x.ende();

    x.start(Ram, "ApplicableHeaderTradeSettlement");
    x.ram("InvoiceCurrencyCode", QStringLiteral("EUR"));
    x.start(Ram, "SpecifiedTradeSettlementPaymentMeans");
    // Codes of the UN list of payment means: 1 is not defined, 10 is cash, 58 is a SEPA credit
    // transfer. The cancellation is tested first, so it wins over cash. Only the transfer names an
    // account, and its BIC is optional.
    if (gutschrift) {
        // The money goes back to the customer, so our account is no payee here; how it
        // is paid back (transfer, set-off) the document does not say.
        x.ram("TypeCode", QStringLiteral("1"));
        x.ram("Information",
              QStringLiteral("Erstattung oder Verrechnung mit der stornierten Rechnung"));
    } else if (bar) {
        x.ram("TypeCode", QStringLiteral("10"));
        x.ram("Information", QStringLiteral("Bar"));
    } else {
        x.ram("TypeCode", QStringLiteral("58"));
        x.start(Ram, "PayeePartyCreditorFinancialAccount");
        x.ram("IBANID", iban);
        x.ram("AccountName", f.Name.trimmed());
        x.ende();
        if (!konto.BIC.trimmed().isEmpty()) {
            x.start(Ram, "PayeeSpecifiedCreditorFinancialInstitution");
            x.ram("BICID", ohneLeerzeichen(konto.BIC));
            x.ende();
        }
    }
    x.ende();
    // One breakdown per VAT rate. The check above has made sure that each BasisAmount equals the
    // net sum of the lines with that rate.
    for (const TSteuerzeile& r : s.steuern) {
        x.start(Ram, "ApplicableTradeTax");
        x.ram("CalculatedAmount", betrag(faktor * r.steuer));
        x.ram("TypeCode", QStringLiteral("VAT"));
        if (!befreiungsgrund.isEmpty())
            x.ram("ExemptionReason", befreiungsgrund);
        x.ram("BasisAmount", betrag(faktor * r.netto));
        x.ram("CategoryCode", kategorie);
        if (!befreiungscode.isEmpty())
            x.ram("ExemptionReasonCode", befreiungscode);
        x.ram("RateApplicablePercent", QString::number(r.satz));
        x.ende();
    }
    // There are no payment terms on a credit note, nor when nothing is left to pay because the
    // document is prepaid or its gross amount is zero.
    if (!gutschrift && faellig > 0) {
        x.start(Ram, "SpecifiedTradePaymentTerms");
        QString bedingung =
            v.TageNetto == 0
                ? QStringLiteral("Zahlbar sofort ohne Abzug.")
                : QStringLiteral("Zahlbar innerhalb von %1 Tagen (bis zum %2) ohne Abzug.")
                      .arg(v.TageNetto)
                      .arg(Belegtexte::Datumstext(rechnungsdatum.addDays(v.TageNetto)));
        // XRechnung has no field of its own for an early-payment discount; it is read from this
        // fixed pattern, which needs a line to itself. 14 days and 2 percent give
        // "#SKONTO#TAGE=14#PROZENT=2.00#". Days or percent alone make no discount, so both must be
        // set.
        if (v.SkontoProzent != 0 && v.SkontoTage != 0)
            bedingung += QStringLiteral("\n#SKONTO#TAGE=%1#PROZENT=%2.00#\n")
                             .arg(v.SkontoTage)
                             .arg(v.SkontoProzent);
        x.ram("Description", bedingung);
        // The same calculation as in the text above, and the two must agree: 30 days from
        // 01.03.2015 give 31.03.2015.
        x.datum("DueDateDateTime", rechnungsdatum.addDays(v.TageNetto));
        x.ende();
    }
    x.start(Ram, "SpecifiedTradeSettlementHeaderMonetarySummation");
    // Line total and tax basis are the same amount because no discounts or charges on the whole
    // document are written.
    x.ram("LineTotalAmount", betrag(faktor * s.netto));
    x.ram("TaxBasisTotalAmount", betrag(faktor * s.netto));
    w.writeStartElement(Ram, QStringLiteral("TaxTotalAmount"));
    w.writeAttribute(QStringLiteral("currencyID"), QStringLiteral("EUR"));
    w.writeCharacters(betrag(faktor * s.mwst));
    w.writeEndElement();
    x.ram("GrandTotalAmount", betrag(brutto));
    if (d.vorausbezahlt)
        x.ram("TotalPrepaidAmount", betrag(brutto));
    x.ram("DuePayableAmount", betrag(faellig));
    x.ende();
    // A credit note names the document it cancels. An ordinary invoice may have a predecessor too,
    // but it gets no reference here. If the predecessor's date is invalid, the number goes out
    // alone.
    if (d.hatVorgaenger && gutschrift && !d.vorgaenger.nummer.isEmpty()) {
        x.start(Ram, "InvoiceReferencedDocument");
        x.ram("IssuerAssignedID", d.vorgaenger.nummer);
        if (d.vorgaenger.datum.isValid()) {
            x.start(Ram, "FormattedIssueDateTime");
            // This date belongs to the Qdt namespace and not to Udt like the others, so the datum
            // helper cannot write it.
            w.writeStartElement(Qdt, QStringLiteral("DateTimeString"));
            w.writeAttribute(QStringLiteral("format"), QStringLiteral("102"));
            w.writeCharacters(datum102(d.vorgaenger.datum));
            w.writeEndElement();
            x.ende();
        }
        x.ende();
    }
    x.ende();
    x.ende(); // SupplyChainTradeTransaction
    x.ende();
    w.writeEndDocument();
    return e;
}

} // namespace ERechnung

// Nothing reaches the disk unless Erzeugen has succeeded. When saving fails, the XML is still in
// the result beside the error, so a caller has to look at the error and not at whether there is
// XML. `pfad` is set only after a successful save and holds the path the output step reports.
ERechnung::TErgebnis ERechnungSchreiben(const TBelegdaten& d, const TBriefbogen& b,
                                        const QString& ziel) {
    ERechnung::TErgebnis e = ERechnung::Erzeugen(d, b);
    if (!e.ok())
        return e;
    const Ausgabedatei::TErgebnis a = Ausgabedatei::NeuSchreiben(ziel, e.xml);
    if (!a.status.ok())
        e.fehler =
            QStringLiteral("Die E-Rechnung wurde nicht gespeichert: %1").arg(a.status.text());
    else
        e.pfad = a.pfad;
    return e;
}
