/*
 * Renders a business document as plain text. BelegText fixes the order of the blocks, and the
 * functions of the namespace supply their lines from the document data and the letterhead, mostly
 * as lists in which an empty string is a deliberate blank line. They change nothing they are
 * given, so each can also be called alone. Delivery notes leave BelegText early, without totals,
 * payment terms or company details; the other kinds run through to the closing.
 */
#include "Belegtexte.h"

#include "Geld.h"
#include "store/Datum.h"

#include <QHash>
#include <QSet>

namespace Belegtexte {

// An invalid date becomes an empty text, which leaves the surrounding sentence standing with
// nothing in its place.
QString Datumstext(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// Zero counts as "no date" and is caught before the conversion, so it never prints as a calendar
// day.
QString Datumstext(double tage) {
    return tage == 0 ? QString() : Datumstext(::Datum::zuDatum(tage));
}

// Builds the address block from top to bottom. Lines that would be blank are dropped, so missing
// fields leave no gaps.
QStringList Empfaenger(const AdresseSatz& a) {
    QStringList z;
    const auto dazu = [&z](const QString& t) {
        if (!t.trimmed().isEmpty())
            z << t;
    };
    dazu(a.Anrede.text());
    // Title and first name each bring their own trailing space, so a missing one leaves no double
    // space: "Dr. " and "Anna " are simply put before the surname. With all three empty the line
    // is dropped.
    QString name;
    for (const QString& teil : {a.Titel.text(), a.Vorname.text()})
        if (!teil.isEmpty())
            name += teil + QLatin1Char(' ');
    dazu(name + a.Nachname.text());
    dazu(a.Zusatz.text());
    dazu(a.Kontaktperson.text());
    if (!a.Postfach.text().isEmpty())
        z << QStringLiteral("Postfach ") + a.Postfach.text();
    dazu(a.Strasse.text());
    // The choice depends on PfPlz alone, not on whether Postfach is filled. Box and street can
    // both appear above this line.
    const QString plz = a.PfPlz.text().isEmpty() ? a.Plz.text() : a.PfPlz.text();
    dazu(plz + QLatin1Char(' ') + a.Ort.text());
    return z;
}

// Konto 0 selects both banks, 1 the first and 2 the second; another value selects none. A bank
// with an empty Intern counts as not set up and is left out even when it is selected.
std::vector<TRBank> Bankbloecke(const TBelegdaten& d, const TBriefbogen& b) {
    std::vector<TRBank> bloecke;
    const int konto = d.vorgang.Konto;
    if ((konto == 0 || konto == 1) && !b.banken[0].Intern.isEmpty())
        bloecke.push_back(b.banken[0]);
    if ((konto == 0 || konto == 2) && !b.banken[1].Intern.isEmpty())
        bloecke.push_back(b.banken[1]);
    return bloecke;
}

// Only quotes and order confirmations open with the letter salutation, and they keep it when their
// text is empty. Proforma and invoice share one text; kinds not named in the switch get no lines.
QStringList Einleitung(const TBelegdaten& d, const TBriefbogen& b) {
    QString text;
    bool anrede = false;
    switch (d.vorgang.Art) {
    case TVorgangsart::Angebot:
        text = b.angebot1;
        anrede = true;
        break;
    case TVorgangsart::Auftragsbestaetigung:
        text = b.auftragsbestaetigung1;
        anrede = true;
        break;
    case TVorgangsart::Proforma:
    case TVorgangsart::Rechnung:
        text = b.rechnung1;
        break;
    case TVorgangsart::Lieferschein:
        text = b.lieferschein1;
        break;
    default:
        break;
    }
    QStringList z;
    if (anrede)
        z << d.kunde.Briefanrede.text() << QString();
    if (!text.isEmpty())
        z << text;
    return z;
}

// A cancellation follows the same rules as an invoice wherever this is asked: the service date and
// the tax numbers in the heading. A proforma does not count.
bool IstRechnung(std::uint8_t art) {
    return art == TVorgangsart::Rechnung || art == TVorgangsart::Stornierung;
}

// Gives the sentence only for an invoice or cancellation without a delivery date. BelegText takes
// an empty result as the sign to print the Liefertermin line instead, so one of the two appears.
QString Leistungsdatum(const TBelegdaten& d) {
    if (!IstRechnung(d.vorgang.Art) || d.vorgang.Liefertermin != 0)
        return {};
    return QStringLiteral("Leistungsdatum entspricht Rechnungsdatum");
}

// Feeds both the heading of invoices and the company line at the foot, so an invoice shows the
// numbers twice and a change here alters both places.
std::vector<std::pair<QString, QString>> Steuernummern(const TFirma& f) {
    std::vector<std::pair<QString, QString>> n;
    if (!f.UStIdNr.trimmed().isEmpty())
        n.emplace_back(QStringLiteral("USt-IdNr.:"), f.UStIdNr.trimmed());
    if (!f.Steuernummer.trimmed().isEmpty())
        n.emplace_back(QStringLiteral("Steuernummer:"), f.Steuernummer.trimmed());
    return n;
}

QStringList Firmenangaben(const TFirma& f) {
    QStringList adresse;
    for (const QString& t : {f.Name.trimmed(), f.Strasse.trimmed(),
                             (f.Plz.trimmed() + QLatin1Char(' ') + f.Ort.trimmed()).trimmed()})
        if (!t.isEmpty())
            adresse << t;
    // The country goes before the last part, normally postcode and town: Land "AT" with "1010
    // Wien" gives "AT-1010 Wien". If both are missing, the prefix lands on the street or the name.
    if (!adresse.isEmpty() && f.Land != QStringLiteral("DE"))
        adresse.last() = f.Land + QLatin1Char('-') + adresse.last();
    QStringList steuer;
    for (const auto& [label, wert] : Steuernummern(f))
        steuer << label + QLatin1Char(' ') + wert;
    QStringList z;
    if (!adresse.isEmpty())
        z << adresse.join(QStringLiteral(" · "));
    if (!steuer.isEmpty())
        z << steuer.join(QStringLiteral(" · "));
    return z;
}

// Gives one label and amount per VAT rate, and nothing for totals marked as free of VAT.
std::vector<std::pair<QString, QString>> Steuerzeilen(const TBelegsummen& s) {
    std::vector<std::pair<QString, QString>> z;
    if (s.keineMwSt)
        return z;
    for (const TSteuerzeile& r : s.steuern)
        z.emplace_back(
            QStringLiteral("zzgl. %1% MwSt auf %2:").arg(r.satz).arg(Geld::Waehrungstext(r.netto)),
            Geld::Waehrungstext(r.steuer));
    // Stored figures that the lines do not explain have no rows per rate: their VAT
    // total stands alone, as older copies printed it.
    if (s.steuern.empty() && s.mwst != 0)
        z.emplace_back(QStringLiteral("Summe MwSt:"), Geld::Waehrungstext(s.mwst));
    return z;
}

// Trims and upper-cases before the lookup, so " d " becomes "DE". An empty country counts as
// Germany. What the table does not know comes back as it is, which lets codes such as "CH" pass
// but also leaves a written-out country name unresolved.
QString LandIso(const QString& land) {
    const QString l = land.trimmed().toUpper();
    if (l.isEmpty())
        return QStringLiteral("DE");
    // The one-letter and three-letter codes that older address lists used.
    static const QHash<QString, QString> alt{
        {"D", "DE"},   {"DEU", "DE"}, {"A", "AT"},   {"AUT", "AT"}, {"CHE", "CH"}, {"B", "BE"},
        {"BEL", "BE"}, {"F", "FR"},   {"FRA", "FR"}, {"I", "IT"},   {"ITA", "IT"}, {"E", "ES"},
        {"ESP", "ES"}, {"L", "LU"},   {"LUX", "LU"}, {"NLD", "NL"}, {"DK", "DK"},  {"DNK", "DK"},
        {"S", "SE"},   {"SWE", "SE"}, {"N", "NO"},   {"NOR", "NO"}, {"P", "PT"},   {"PRT", "PT"},
        {"H", "HU"},   {"HUN", "HU"}, {"POL", "PL"}, {"CZE", "CZ"}, {"GB", "GB"},  {"GBR", "GB"},
        {"FL", "LI"},  {"LIE", "LI"}, {"USA", "US"}, {"IRL", "IE"}, {"FIN", "FI"}, {"GR", "GR"},
        {"GRC", "GR"},
    };
    return alt.value(l, l);
}

// Compares exactly, so it expects a code that has gone through LandIso; a lower-case "fr" would
// not be found.
bool IstEuLand(const QString& iso) {
    static const QSet<QString> eu{"AT", "BE", "BG", "CY", "CZ", "DE", "DK", "EE", "ES",
                                  "FI", "FR", "GR", "HR", "HU", "IE", "IT", "LT", "LU",
                                  "LV", "MT", "NL", "PL", "PT", "RO", "SE", "SI", "SK"};
    return eu.contains(iso);
}

// Germany must be tested first: it is in the EU set too, and a domestic customer would otherwise
// get the text for a delivery to another EU country. A country LandIso could not resolve ends up
// as an export.
TBefreiung BefreiungFuer(const AdresseSatz& kunde) {
    const QString land = LandIso(kunde.Land.text());
    if (land == QStringLiteral("DE"))
        return TBefreiung::Inland;
    return IstEuLand(land) ? TBefreiung::EuLieferung : TBefreiung::Ausfuhr;
}

QString Befreiungstext(TBefreiung b) {
    switch (b) {
    case TBefreiung::Inland:
        return QStringLiteral("Umsatzsteuerfreier Umsatz nach § 4 UStG.");
    case TBefreiung::EuLieferung:
        return QStringLiteral("Steuerfreie innergemeinschaftliche Lieferung nach § 4 Nr. 1b UStG "
                              "i. V. m. § 6a UStG.");
    case TBefreiung::Ausfuhr:
        // Leaves the switch for the return below it, so a value outside the three cases gets the
        // export text as well.
        break;
    }
    return QStringLiteral("Steuerfreie Ausfuhrlieferung nach § 4 Nr. 1a UStG i. V. m. § 6 UStG.");
}

// Returns what is left to pay, not the discount. With 1050 and 3 percent the product is 3150, so
// 31 with a remainder of 50; 31 is odd and becomes 32, and the result is 1018. With 1 percent, 10
// is even and stays, giving 1040. Division truncates towards zero and the remainder keeps the
// sign, so -1050 gives -1018. The product of amount and percentage must fit into 64 bits.
std::int64_t SkontoBetrag(std::int64_t brutto, int prozent) {
    const std::int64_t hundertfach = brutto * prozent;
    std::int64_t abzug = hundertfach / 100;
    const std::int64_t rest = hundertfach % 100;
    const std::int64_t betragRest = rest < 0 ? -rest : rest;
    // Ties to even; beyond half away from zero.
    if (betragRest > 50 || (betragRest == 50 && abzug % 2 != 0))
        abzug += hundertfach < 0 ? -1 : 1;
    return brutto - abzug;
}

// Collects the sentences below the totals. A prepaid document gets the thanks in place of all
// payment terms, discount included, even when ZBAusblenden is set; that flag only hides the terms
// of an unpaid one.
QStringList Schlusszeilen(const TBelegdaten& d, const TBriefbogen& b) {
    const VorgangSatz& v = d.vorgang;
    const QDate datum = ::Datum::zuDatum(v.Datum);
    QStringList z;
    if (v.Art == TVorgangsart::Angebot) {
        if (!b.angebot2.isEmpty())
            z << b.angebot2;
        z << QStringLiteral("Dieses Angebot ist bis zum %1 gültig.").arg(Datumstext(v.Bindefrist));
        z << QStringLiteral("Lieferzeit: %1 nach Auftragseingang").arg(v.Lieferzeit.text());
    }
    if (d.vorausbezahlt) {
        z << QStringLiteral("Betrag dankend erhalten.") << QString();
    } else if (!v.ZBAusblenden) {
        QString netto =
            v.TageNetto == 0
                ? QStringLiteral("Zahlungsbedingungen: sofort")
                : QStringLiteral("Zahlungsbedingungen: Innerhalb von %1 Tagen").arg(v.TageNetto);
        // Proforma and invoice name the due day, counted from the document's date: 16.12.2026 with
        // 14 days gives 30.12.2026. Other kinds state only the number of days. The discount below
        // is stricter and names its day on invoices alone.
        if (v.Art == TVorgangsart::Proforma || v.Art == TVorgangsart::Rechnung)
            netto += QStringLiteral(" (bis zum %1)").arg(Datumstext(datum.addDays(v.TageNetto)));
        z << netto + QStringLiteral(" ohne Abzug");
        if (v.SkontoProzent != 0) {
            QString skonto = QStringLiteral("Bei Zahlung innerhalb von %1 Tagen").arg(v.SkontoTage);
            if (v.Art == TVorgangsart::Rechnung)
                skonto +=
                    QStringLiteral(" (bis zum %1)").arg(Datumstext(datum.addDays(v.SkontoTage)));
            skonto += QStringLiteral(" gewähren wir %1% Skonto").arg(v.SkontoProzent);
            // The figure printed is the reduced payment from SkontoBetrag, not the amount saved.
            skonto += QStringLiteral(" - entspricht %1")
                          .arg(Geld::Waehrungstext(
                              SkontoBetrag(d.summen.summen.brutto, v.SkontoProzent)));
            z << skonto << QString();
        }
    }
    if (v.Art == TVorgangsart::Proforma)
        z << QStringLiteral("Die Bestellung wird sofort nach Geldeingang ausgeliefert.");
    if (!v.AGBAusblenden) {
        QString agb = QStringLiteral("Es gelten unsere allgemeinen Geschäftsbedingungen.");
        // Without an address the second sentence would point nowhere.
        if (!b.agbUrl.trimmed().isEmpty())
            agb += QStringLiteral(" Diese können Sie unter %1 einsehen.").arg(b.agbUrl.trimmed());
        z << agb;
    }
    if (v.Art == TVorgangsart::Angebot && !b.angebot3.isEmpty())
        z << b.angebot3 << QString();
    // Retention of title is stated only while payment is open, so a prepaid invoice goes without
    // it.
    if (v.Art == TVorgangsart::Rechnung && !d.vorausbezahlt)
        z << QStringLiteral("Die Ware bleibt bis zur vollständigen Bezahlung unser Eigentum.")
          << QString();
    return z;
}

QStringList Gruss(const TBelegdaten& d) {
    return {QStringLiteral("Mit freundlichen Grüßen"), QString(), d.bearbeiterName};
}

} // namespace Belegtexte

namespace {

// CRLF has to be replaced first; otherwise the step for a lone CR would turn each pair into two
// breaks. Empty text still gives one empty line, which is why BelegText checks the header text
// before calling this.
QStringList zeilenVon(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.split(QLatin1Char('\n'));
}

} // namespace

// Collects the whole document as single lines and joins them with CRLF at the end. Texts that may
// have several lines with mixed endings, the header text and the item texts, go through zeilenVon
// first.
QString BelegText(const TBelegdaten& d, const TBriefbogen& b) {
    using namespace Belegtexte;
    const VorgangSatz& v = d.vorgang;
    const TBelegsummen& s = d.summen.summen;
    QStringList z;
    // Letterhead, banks, the lower letterhead lines, the recipient.
    z << b.kopfOben << QString();
    for (const TRBank& bank : Bankbloecke(d, b))
        z << bank.Name << QStringLiteral("IBAN: ") + bank.IBAN << QStringLiteral("BIC: ") + bank.BIC
          << QString();
    z << b.kopfUnten << QString() << QString() << QStringLiteral("an:");
    z << Empfaenger(d.kunde) << QString();

    // Heading.
    z << QStringLiteral("%1 Nr. %2 vom %3")
             .arg(Vorgangstexte::ArtText(v.Art, true), v.Vorgangsnummer.text(),
                  Datumstext(v.Datum));
    if (d.hatVorgaenger)
        z << QStringLiteral("zu %1 %2 vom %3")
                 .arg(Vorgangstexte::ArtText(d.vorgaenger.art, true), d.vorgaenger.nummer,
                      Datumstext(d.vorgaenger.datum));
    // For a delivery note Leistungsdatum is always empty, so it always shows its Liefertermin;
    // invoices and cancellations show it only when the date is set.
    if (v.Art == TVorgangsart::Lieferschein || IstRechnung(v.Art)) {
        if (const QString l = Leistungsdatum(d); !l.isEmpty())
            z << l;
        else
            z << QStringLiteral("Liefertermin: %1").arg(Datumstext(v.Liefertermin));
    }
    if (IstRechnung(v.Art))
        for (const auto& [label, wert] : Steuernummern(b.firma))
            z << label + QLatin1Char(' ') + wert;
    if (!v.Betreff.text().isEmpty())
        z << v.Betreff.text();
    z << QString();
    if (!d.kopftext.isEmpty())
        z << zeilenVon(d.kopftext) << QString();
    z << QString();
    z << Einleitung(d, b);

    // Line items.
    const bool mitPreisen = v.Art != TVorgangsart::Lieferschein;
    for (std::size_t i = 0; i < d.zeilen.size(); ++i) {
        const TBelegzeile& p = d.zeilen[i];
        // Counts from one, padded to two digits: the first item is "#01", the hundredth "#100".
        z << QString() << QStringLiteral("#%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        // The quantity is put in before splitting, so it stands on the first line only: 3 of a
        // two-line text gives "3 x" and the first line, then the second line alone. The text is
        // filled in last, so percent signs in it are not taken for places.
        z << zeilenVon(QStringLiteral("%1 x %2").arg(p.menge).arg(p.text));
        if (!p.seriennummer.isEmpty())
            z << QStringLiteral("Sn: %1").arg(p.seriennummer);
        // On a document without VAT the rate prints as 0 whatever the item has stored; price and
        // net amount are printed as they are.
        if (mitPreisen)
            z << QStringLiteral("%1% MwSt").arg(v.KeineMwSt ? 0 : p.ustSatz)
              << Geld::Waehrungstext(p.preis) << Geld::Waehrungstext(p.netto);
    }
    z << QString();

    // Totals and closing.
    if (!mitPreisen) {
        // A delivery note ends here with the request for a signature. The return below skips
        // totals, closing sentences, greeting and company details.
        z << QString() << QString()
          << QStringLiteral("Bitte senden Sie einen unterschriebenen Lieferschein "
                            "schnellstmöglich an uns zurück.")
          << QString() << QString();
        const QString ort =
            QStringLiteral("Ort: %1,                   Datum:").arg(d.kunde.Ort.text());
        z << ort << QString() << QString() << QString() << QString();
        // As many underscores as the line with town and date has characters, so the rule grows
        // with the town's name.
        z << QString(ort.size(), QLatin1Char('_')) << QStringLiteral("Unterschrift");
        return z.join(QStringLiteral("\r\n"));
    }
    // The document's own flag decides whether net and VAT rows appear; Steuerzeilen also checks
    // the flag in the totals, and that one suppresses only the VAT rows.
    if (!v.KeineMwSt) {
        z << QStringLiteral("Summe netto: %1").arg(Geld::Waehrungstext(s.netto));
        for (const auto& [label, betrag] : Steuerzeilen(s))
            z << label + QLatin1Char(' ') + betrag;
    }
    z << QStringLiteral("Rechnungsbetrag: %1").arg(Geld::Waehrungstext(s.brutto));
    // Where the VAT rows are left out, the reason for the exemption takes their place, chosen by
    // the customer's country.
    if (v.KeineMwSt)
        z << Befreiungstext(BefreiungFuer(d.kunde));
    z << QString();
    z << Schlusszeilen(d, b) << Gruss(d);
    // Tested first so that a company without any details leaves no stray blank line at the end.
    if (const QStringList f = Firmenangaben(b.firma); !f.isEmpty())
        z << QString() << f;
    return z.join(QStringLiteral("\r\n"));
}
