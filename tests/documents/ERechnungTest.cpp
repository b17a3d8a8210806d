/*
 * Checks the content of the generated invoice XML and the conditions under which none is produced.
 * Beispiel::Beleg supplies documents with computed totals, which the tests then alter field by
 * field before passing them to ERechnung::Erzeugen for XML in memory or to ERechnungSchreiben for
 * a file. The result carries either XML or an explanation: fehlend lists data the user can fill
 * in, fehler gives a reason for refusal. The tests that write use a temporary folder of their own
 * and look at its contents afterwards, to catch files that should not exist.
 */
#include "documents/ERechnung.h"
#include "Belegbeispiele.h"
#include "hilfe/TestHilfe.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

// The text of every element with this local name, in document order.
QStringList elemente(const QByteArray& xml, const QString& name) {
    // Matching by local name ignores the namespace prefix, so "TypeCode" finds ram:TypeCode
    // wherever it occurs. Callers therefore have to pick by position or search the list when a
    // name is used in several places.
    QXmlStreamReader r(xml);
    QStringList werte;
    while (!r.atEnd()) {
        // readElementText moves on to the matching end tag, so an element of the same name nested
        // inside a match is not listed separately; its text becomes part of the outer value.
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == name)
            werte << r.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
    }
    // Malformed XML ends the loop early. The failure is recorded here, and the values read so far
    // are still returned.
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return werte;
}

} // namespace

// The figures of the XML: per rate from the totals, a cancellation as a credit note
// with positive amounts that names the invoice it takes back, names escaped.
TEST(ERechnung, BetraegeJeSatzUndGutschrift) {
    // At 19 percent the net is 3 × 19.99 = 59.97 and the VAT 11.3943, rounded to 11.39. At 7
    // percent the two lines add up to 1.50 + 0.50 = 2.00 with 0.14 VAT. The gross total is 59.97 +
    // 2.00 + 11.39 + 0.14 = 73.50.
    const TBelegdaten d = Beispiel::Beleg(
        TVorgangsart::Rechnung, {{3, 1999, 19, "Uhr"}, {1, 150, 7, "Buch"}, {2, 25, 7, "Heft"}});
    const ERechnung::TErgebnis e = ERechnung::Erzeugen(d, Beispiel::Briefbogen());
    ASSERT_TRUE(e.ok()) << e.Meldung().toStdString();
    // The document's own type comes first in the XML; 380 is the code for a commercial invoice and
    // 381, further down, the one for a credit note.
    EXPECT_EQ(elemente(e.xml, QStringLiteral("TypeCode")).first(), QStringLiteral("380"));
    EXPECT_EQ(elemente(e.xml, QStringLiteral("BasisAmount")), (QStringList{"59.97", "2.00"}));
    EXPECT_EQ(elemente(e.xml, QStringLiteral("CalculatedAmount")), (QStringList{"11.39", "0.14"}));
    EXPECT_EQ(elemente(e.xml, QStringLiteral("GrandTotalAmount")), QStringList{"73.50"});
    EXPECT_EQ(elemente(e.xml, QStringLiteral("BuyerReference")), QStringList{"K-1001"});
    EXPECT_EQ(elemente(e.xml, QStringLiteral("IBANID")), QStringList{"DE02120300000000202051"});

    // The text ends in two control characters that XML 1.0 does not allow even in escaped form, so
    // they have to be dropped.
    TBelegdaten s =
        Beispiel::Beleg(TVorgangsart::Stornierung, {{1, 8900, 19, "Braillezeile & Co\x01\x1b"}});
    // Makes sure the input really is negative; otherwise the positive 105.91 (89.00 plus 16.91
    // VAT) expected below would say nothing about the change of sign.
    ASSERT_LT(s.summen.summen.brutto, 0);
    s.hatVorgaenger = true;
    s.vorgaenger = {TVorgangsart::Rechnung, QStringLiteral("RE-2015-007"), QDate(2015, 2, 20)};
    s.kunde.Kundennummer.setzen(QString());
    const ERechnung::TErgebnis g = ERechnung::Erzeugen(s, Beispiel::Briefbogen());
    ASSERT_TRUE(g.ok()) << g.Meldung().toStdString();
    EXPECT_EQ(elemente(g.xml, QStringLiteral("TypeCode")).first(), QStringLiteral("381"));
    EXPECT_EQ(elemente(g.xml, QStringLiteral("GrandTotalAmount")), QStringList{"105.91"});
    EXPECT_EQ(elemente(g.xml, QStringLiteral("IssuerAssignedID")), QStringList{"RE-2015-007"});
    EXPECT_TRUE(elemente(g.xml, QStringLiteral("TypeCode")).contains(QStringLiteral("1")));
    EXPECT_EQ(elemente(g.xml, QStringLiteral("IBANID")), QStringList()); // no payee account
    EXPECT_EQ(elemente(g.xml, QStringLiteral("BuyerReference")),
              QStringList{"42"}); // the address number
    // The closing tag directly after "Co" shows that both control characters are gone, not
    // replaced.
    EXPECT_TRUE(g.xml.contains("<ram:Name>Braillezeile &amp; Co</ram:Name>"))
        << g.xml.toStdString();
    EXPECT_TRUE(g.xml.contains("Sehhilfen Müller &amp; Söhne GmbH"));
}

// Missing tenant data gives the list of what to fill in and no file; documents that are
// no invoices are refused.
TEST(ERechnung, FehlendeAngabenWerdenAufgelistetUndKeineDateiEntsteht) {
    QTemporaryDir dir;
    const QString ziel = dir.filePath(QStringLiteral("re.xml"));
    TBriefbogen leer;
    TBelegdaten d = Beispiel::Beleg(TVorgangsart::Rechnung, {{1, 100, 19, "Lupe"}});
    // The buyer reference can fall back from the customer number to the address number, so all of
    // these must be emptied before it counts as missing.
    d.kunde.Kundennummer.setzen(QString());
    d.kunde.Nummer = 0;
    d.vorgang.Kunde = 0;
    d.kunde.Ort.setzen(QString());
    ERechnung::TErgebnis e = ERechnungSchreiben(d, leer, ziel);
    EXPECT_FALSE(e.ok());
    EXPECT_TRUE(e.xml.isEmpty());
    // The comparison covers wording and order: company data first, then the bank account, then the
    // customer. Everything missing is reported at once instead of stopping at the first gap.
    EXPECT_EQ(e.fehlend,
              (QStringList{
                  "- Firmenname (Allgemeine Einstellungen, Firmendaten)",
                  "- Straße der Firma (Allgemeine Einstellungen, Firmendaten)",
                  "- PLZ der Firma (Allgemeine Einstellungen, Firmendaten)",
                  "- Ort der Firma (Allgemeine Einstellungen, Firmendaten)",
                  "- USt-IdNr. oder Steuernummer der Firma (Allgemeine Einstellungen, Firmendaten)",
                  "- Ansprechpartner der Firma (Allgemeine Einstellungen, Firmendaten)",
                  "- Telefon der Firma (Allgemeine Einstellungen, Firmendaten)",
                  "- E-Mail der Firma (Allgemeine Einstellungen, Firmendaten)",
                  "- IBAN des Bankkontos (Datei mandant.ini, Abschnitt [Banken], Bank0IBAN)",
                  "- Kundennummer des Kunden (Adresse)", "- Ort des Kunden (Adresse)"}));
    EXPECT_TRUE(
        e.Meldung().startsWith(QStringLiteral("Die E-Rechnung lässt sich noch nicht erstellen.")));
    EXPECT_TRUE(QDir(dir.path()).isEmpty());

    // Either tax number will do; a tax-free export needs the VAT ID.
    TBriefbogen b = Beispiel::Briefbogen();
    // Only the other tax number is left now. That is enough while the customer is in Germany, but
    // not once the country becomes USA below.
    b.firma.UStIdNr.clear();
    TBelegdaten ausfuhr = Beispiel::Beleg(TVorgangsart::Rechnung, {{1, 100, 19, "Lupe"}}, true);
    EXPECT_TRUE(ERechnung::Erzeugen(ausfuhr, b).ok());
    ausfuhr.kunde.Land.setzen(QStringLiteral("USA"));
    EXPECT_EQ(ERechnung::Erzeugen(ausfuhr, b).fehlend,
              QStringList{"- USt-IdNr. der Firma (für eine steuerfreie Ausfuhr nötig) (Allgemeine "
                          "Einstellungen, Firmendaten)"});
    // Without VAT to another EU country the customer's VAT ID would be needed.
    ausfuhr.kunde.Land.setzen(QStringLiteral("A"));
    // The complete letterhead is back, so the refusal stems from the destination alone. It arrives
    // in fehler, not in the fehlend list.
    e = ERechnung::Erzeugen(ausfuhr, Beispiel::Briefbogen());
    EXPECT_TRUE(e.fehler.contains(QStringLiteral("innergemeinschaftliche Lieferung")))
        << e.fehler.toStdString();
    EXPECT_TRUE(e.xml.isEmpty());

    for (std::uint8_t art :
         {TVorgangsart::Angebot, TVorgangsart::Proforma, TVorgangsart::Lieferschein}) {
        // Document and letterhead are otherwise complete, so only the kind can be the reason for
        // the refusal.
        e = ERechnungSchreiben(Beispiel::Beleg(art, {{1, 100, 19, "Lupe"}}), Beispiel::Briefbogen(),
                               ziel);
        EXPECT_FALSE(e.ok());
        EXPECT_TRUE(
            e.fehler.startsWith(QStringLiteral("Eine E-Rechnung gibt es nur für Rechnungen")))
            << int(art);
    }
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

// Totals that do not match the lines (a document saved by a faulty older version) give
// no file rather than an invoice that contradicts itself.
TEST(ERechnung, WiderspruechlicheSummenGebenKeineDatei) {
    TBelegdaten d = Beispiel::Beleg(TVorgangsart::Rechnung, {{1, 100, 19, "Lupe"}});
    // The totals were computed from a net of 100 cents; raising the line by one cent afterwards
    // makes the two disagree.
    d.zeilen[0].netto = 101;
    EXPECT_TRUE(ERechnung::Erzeugen(d, Beispiel::Briefbogen())
                    .fehler.startsWith(QStringLiteral("Die Summen")));
}

// An existing file is never replaced; the failure to write leaves nothing behind.
TEST(ERechnung, VorhandeneDateiBleibtUndFehlerHinterlassenNichts) {
    QTemporaryDir dir;
    const QString ziel = dir.filePath(QStringLiteral("RE-2015-007.xml"));
    QFile alt(ziel);
    ASSERT_TRUE(alt.open(QIODevice::WriteOnly));
    alt.write("alt");
    alt.close();
    const TBelegdaten d = Beispiel::Beleg(TVorgangsart::Rechnung, {{1, 100, 19, "Lupe"}});
    const ERechnung::TErgebnis e = ERechnungSchreiben(d, Beispiel::Briefbogen(), ziel);
    ASSERT_TRUE(e.ok()) << e.Meldung().toStdString();
    // The counter goes before the extension, so the file keeps its .xml ending, and pfad reports
    // the name actually used.
    EXPECT_EQ(e.pfad, dir.filePath(QStringLiteral("RE-2015-007 (2).xml")));
    ASSERT_TRUE(alt.open(QIODevice::ReadOnly));
    EXPECT_EQ(alt.readAll(), QByteArray("alt"));
    // The old file and the new one, with nothing left over from writing.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);

    // The folder "fehlt" does not exist and is not created on demand, so writing must fail
    // although the document is valid.
    const ERechnung::TErgebnis f =
        ERechnungSchreiben(d, Beispiel::Briefbogen(), dir.filePath(QStringLiteral("fehlt/RE.xml")));
    EXPECT_FALSE(f.ok());
    EXPECT_TRUE(f.fehler.startsWith(QStringLiteral("Die E-Rechnung wurde nicht gespeichert")))
        << f.fehler.toStdString();
    // Still the two files from the first half, so the failed attempt added none here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}
