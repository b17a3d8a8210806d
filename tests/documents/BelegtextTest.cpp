/*
 * Checks the plain text that BelegText makes from a document and a letterhead, the amount left
 * after an early-payment discount, and the loading of the letterhead settings. The document tests
 * start from Beispiel::Beleg and change single fields before rendering; zeilen() then cuts the
 * result at CRLF so that expectations can address whole lines. One invoice is compared in full
 * with a stored text file, which the test can also rewrite. The last test needs no samples: it
 * writes two ini files into a temporary folder and reads them back through TFesteinstellungen and
 * BriefbogenLaden.
 */
#include "Belegbeispiele.h"
#include "documents/Belegtexte.h"
#include "hilfe/TestHilfe.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Beispiel::TPos;

// On the returned list, contains() matches a complete line while filter() finds a part of one; the
// tests below rely on this difference. A text ending in CRLF would give an empty last element.
QStringList zeilen(const TBelegdaten& d, const TBriefbogen& b = Beispiel::Briefbogen()) {
    return BelegText(d, b).split(QStringLiteral("\r\n"));
}

// The sample of the payment terms: 14 days net, 2 % within 8 days, 119,00 €.
TBelegdaten skontobeleg(std::uint8_t art) {
    // Amounts are in cents: 10000 net plus 19 % is 11900, and 2 % of that is 238, which leaves the
    // 116,62 € expected below. Only the discount is set here; the 14 days come from the sample
    // document.
    TBelegdaten d = Beispiel::Beleg(art, {{1, 10000, 19, "Vorlesegerät"}});
    d.vorgang.SkontoProzent = 2;
    d.vorgang.SkontoTage = 8;
    return d;
}

} // namespace

// The plain text of a sample invoice, line by line as a Braille display shows it.
TEST(Belegtext, RechnungWieDieVorlage) {
    TBelegdaten d = skontobeleg(TVorgangsart::Rechnung);
    // The item is added after Beleg() has built the document, so the sums must be computed again
    // from a list that repeats both items. The quotes, umlauts and line break in its name test how
    // such text is laid out.
    d.zeilen.push_back({1, 150, 7, 150, QStringLiteral("4711"),
                        QStringLiteral("Hörbuch \"Ödön\"\nauf CD"), QStringLiteral("SN-0815")});
    std::vector<TPositionswert> werte{{1, 10000, 19}, {1, 150, 7}};
    d.summen = Summen::Berechnen(werte, false, false);
    d.vorgang.Liefertermin = Datum::ausDatum(QDate(2015, 2, 27));
    d.vorgang.Betreff.setzen(QStringLiteral("Ihre Bestellung"));
    d.kopftext = QStringLiteral("Vielen Dank für Ihren Auftrag.");
    d.hatVorgaenger = true;
    d.vorgaenger = {TVorgangsart::Auftragsbestaetigung, QStringLiteral("AU-2015-004"),
                    QDate(2015, 2, 20)};
    QFile golden(QStringLiteral(TAVRION_TESTDATEN "/rechnung.txt"));
    // TAVRION_VORLAGEN_SCHREIBEN=1 renews the file after an intended change; review the diff.
    if (qEnvironmentVariableIsSet("TAVRION_VORLAGEN_SCHREIBEN")) {
        // WriteOnly empties the old file. The close() is needed because the same QFile is opened
        // again for reading below, and QFile refuses to open twice. In such a run the comparison
        // is made against the text just written.
        ASSERT_TRUE(golden.open(QIODevice::WriteOnly));
        golden.write(BelegText(d, Beispiel::Briefbogen()).toUtf8());
        golden.close();
    }
    // Without the Text flag the CRLF line ends come through unchanged, so they are part of the
    // comparison.
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << golden.fileName().toStdString();
    const QString erwartet = QString::fromUtf8(golden.readAll());
    EXPECT_EQ(BelegText(d, Beispiel::Briefbogen()), erwartet);
}

// The payment terms and closing lines by kind and flags.
TEST(Belegtext, ZahlungsbedingungenUndSchluss) {
    // Both due dates count from the sample's date, 1 March 2015: 14 days lead to 15.03.2015 and
    // the 8 discount days to 09.03.2015.
    const QString netto = QStringLiteral(
        "Zahlungsbedingungen: Innerhalb von 14 Tagen (bis zum 15.03.2015) ohne Abzug");
    const QString eigentum =
        QStringLiteral("Die Ware bleibt bis zur vollständigen Bezahlung unser Eigentum.");
    TBelegdaten voraus = skontobeleg(TVorgangsart::Rechnung);
    voraus.vorausbezahlt = true;
    TBelegdaten ohneAgbUrl = skontobeleg(TVorgangsart::Rechnung);
    TBriefbogen keineUrl = Beispiel::Briefbogen();
    keineUrl.agbUrl.clear();
    TBelegdaten sofort =
        Beispiel::Beleg(TVorgangsart::Auftragsbestaetigung, {{1, 10000, 19, "Lupe"}});
    // Zero days net selects the wording "sofort ohne Abzug" instead of a period with a date.
    sofort.vorgang.TageNetto = 0;
    sofort.vorgang.AGBAusblenden = 1;
    // Each case lists complete lines that must appear and complete lines that must not. The
    // proforma names the discount days without a date and drops the retention of title; a prepaid
    // invoice replaces the terms with the receipt line; without an address the sentence on the
    // general terms ends early.
    const struct {
        const char* fall;
        TBelegdaten d;
        TBriefbogen b;
        QStringList enthalten;
        QStringList nicht;
    } faelle[] = {
        {"Rechnung mit Skonto",
         skontobeleg(TVorgangsart::Rechnung),
         Beispiel::Briefbogen(),
         {netto,
          "Bei Zahlung innerhalb von 8 Tagen (bis zum 09.03.2015) gewähren wir 2% Skonto - "
          "entspricht 116,62 €",
          eigentum,
          "Es gelten unsere allgemeinen Geschäftsbedingungen. Diese können Sie unter "
          "https://example.org/agb "
          "einsehen."},
         {}},
        {"Proforma",
         skontobeleg(TVorgangsart::Proforma),
         Beispiel::Briefbogen(),
         {netto, "Bei Zahlung innerhalb von 8 Tagen gewähren wir 2% Skonto - entspricht 116,62 €",
          "Die Bestellung wird sofort nach Geldeingang ausgeliefert."},
         {eigentum}},
        {"vorausbezahlt",
         voraus,
         Beispiel::Briefbogen(),
         {"Betrag dankend erhalten."},
         {eigentum, netto}},
        {"AGB ohne Adresse",
         ohneAgbUrl,
         keineUrl,
         {"Es gelten unsere allgemeinen Geschäftsbedingungen."},
         {}},
        {"sofort, ohne AGB",
         sofort,
         Beispiel::Briefbogen(),
         {"Zahlungsbedingungen: sofort ohne Abzug", "Sehr geehrte Frau Weiß,"},
         {"Es gelten unsere allgemeinen Geschäftsbedingungen.", eigentum}},
    };
    for (const auto& f : faelle) {
        const QStringList z = zeilen(f.d, f.b);
        for (const QString& e : f.enthalten)
            EXPECT_TRUE(z.contains(e)) << f.fall << ": " << e.toStdString() << "\n"
                                       << z.join('\n').toStdString();
        for (const QString& n : f.nicht)
            EXPECT_FALSE(z.contains(n)) << f.fall << ": " << n.toStdString();
    }
}

// Bank blocks by payment kind; a delivery note without prices that ends with the
// signature; a document without items; a document without VAT with its reason.
TEST(Belegtext, BankenLieferscheinLeerUndSteuerfrei) {
    TBelegdaten d = Beispiel::Beleg(TVorgangsart::Rechnung, {{1, 100, 19, "Lupe"}});
    // Each pair holds a Konto value and the number of IBAN lines it must give: 0 prints both banks
    // of the sample letterhead, 1 and 2 one each, 3 none.
    for (const auto& [konto, ibans] :
         {std::pair{0, 2}, std::pair{1, 1}, std::pair{2, 1}, std::pair{3, 0}}) {
        d.vorgang.Konto = static_cast<std::uint8_t>(konto);
        EXPECT_EQ(zeilen(d).filter(QStringLiteral("IBAN: ")).size(), ibans) << konto;
    }

    const QStringList l =
        zeilen(Beispiel::Beleg(TVorgangsart::Lieferschein, {{3, 100, 19, "Lupe"}}));
    // This also shows that the text ends without a CRLF, since otherwise the last element would be
    // empty.
    EXPECT_EQ(l.last(), QStringLiteral("Unterschrift"));
    EXPECT_TRUE(l.contains(QStringLiteral("3 x Lupe")));
    EXPECT_TRUE(l.contains(QStringLiteral("Ort: Köln,                   Datum:")));
    // filter() searches within lines, so a price anywhere in the text would be found.
    EXPECT_TRUE(l.filter(QStringLiteral("€")).isEmpty());
    EXPECT_FALSE(l.contains(QStringLiteral("Mit freundlichen Grüßen")));

    // Without items no line contains "#", but the total is still printed, as zero.
    const QStringList leer = zeilen(Beispiel::Beleg(TVorgangsart::Angebot, {}));
    EXPECT_TRUE(leer.filter(QStringLiteral("#")).isEmpty());
    EXPECT_TRUE(leer.contains(QStringLiteral("Rechnungsbetrag: 0,00 €")));

    // The item keeps its rate of 19, yet the last argument makes the document tax-free: the rate
    // is shown as 0 % and the total stays at the net 100,00 €. Land is set afterwards, so the
    // reason for the exemption is chosen while the text is made.
    TBelegdaten frei = Beispiel::Beleg(TVorgangsart::Rechnung, {{1, 10000, 19, "Lupe"}}, true);
    frei.kunde.Land.setzen(QStringLiteral("CH"));
    const QStringList f = zeilen(frei);
    EXPECT_TRUE(f.contains(QStringLiteral("0% MwSt")));
    EXPECT_TRUE(f.contains(QStringLiteral("Rechnungsbetrag: 100,00 €")));
    EXPECT_TRUE(f.contains(
        QStringLiteral("Steuerfreie Ausfuhrlieferung nach § 4 Nr. 1a UStG i. V. m. § 6 UStG.")));
    EXPECT_TRUE(f.filter(QStringLiteral("Summe netto")).isEmpty());
}

// The discount is rounded, not the remainder. For 125 at 2 % the discount 2.5 becomes 2 and leaves
// 123, whereas rounding 122.5 itself would give 122. For 75 the 1.5 becomes 2 and leaves 73; for
// 25 the 0.5 becomes 0. Negative totals mirror positive ones.
TEST(Belegtext, SkontoRundetAufDenCentHalbZurGeradenZahl) {
    const struct {
        std::int64_t brutto;
        int prozent;
        std::int64_t betrag;
    } faelle[] = {{11900, 2, 11662}, {125, 2, 123},       {75, 2, 73},
                  {25, 2, 25},       {-11900, 2, -11662}, {0, 3, 0}};
    for (const auto& f : faelle)
        EXPECT_EQ(Belegtexte::SkontoBetrag(f.brutto, f.prozent), f.betrag) << f.brutto;
}

// The letter's settings as read from "Tavrion.stf" and "mandant.ini": the letterhead up
// to its first empty line, from Kopf16 on the lower part, the logo only as a file of the
// root folder, the seller data with the country's default.
TEST(Briefbogen, AusDenEinstellungen) {
    QTemporaryDir wurzel;
    // The file is closed when f goes out of scope, so its content is on disk before the settings
    // are read. A second call with the same name replaces the whole file.
    const auto schreiben = [&](const QString& name, const QByteArray& inhalt) {
        QFile f(wurzel.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
    };
    // The umlauts are single bytes such as 0xFC, not UTF-8, and must arrive as proper characters.
    // The literal is split after "L\xfc" because a hex escape would otherwise swallow the
    // following "c" as another digit. Kopf02 is left out on purpose to form the gap.
    schreiben(QStringLiteral("Tavrion.stf"),
              "[Lizenznehmer]\r\nlogoname=logo.jpg\r\nAbsender=M\xfcller, Hauptstr. 5\r\n"
              "Kopf00=M\xfcller & S\xf6hne\r\nKopf01=Hauptstr. 5\r\nKopf03=nach der L\xfc"
              "cke\r\nKopf16=Telefon 030 1\r\n[Drucktexte]\r\nrechnung1=Wir berechnen:\r\n"
              "AGBUrl=https://example.org/agb\r\n");
    schreiben(QStringLiteral("mandant.ini"),
              "[Mandant]\r\nName=M\r\n[Banken]\r\nBank0Intern=Spk\r\nBank0IBAN=DE02\r\n"
              "[Firma]\r\nName=M\xfcller GmbH\r\nUStIdNr=DE123456789\r\n");
    const TFesteinstellungen e(wurzel.filePath(QStringLiteral("Tavrion.stf")), wurzel.path());
    TBriefbogen b = BriefbogenLaden(e, wurzel.path());
    // Kopf03 is absent from the result because reading stops at the missing Kopf02; Kopf16 starts
    // the lower part regardless.
    EXPECT_EQ(b.kopfOben, (QStringList{"Müller & Söhne", "Hauptstr. 5"}));
    EXPECT_EQ(b.kopfUnten, QStringList{"Telefon 030 1"});
    EXPECT_EQ(b.absender, QStringLiteral("Müller, Hauptstr. 5"));
    // No logo.jpg is created in this folder, so the path is formed without requiring the file to
    // exist.
    EXPECT_EQ(b.logoPfad, wurzel.filePath(QStringLiteral("logo.jpg")));
    EXPECT_EQ(b.rechnung1, QStringLiteral("Wir berechnen:"));
    EXPECT_EQ(b.agbUrl, QStringLiteral("https://example.org/agb"));
    EXPECT_EQ(b.banken[0].IBAN, QStringLiteral("DE02"));
    EXPECT_EQ(b.firma.Name, QStringLiteral("Müller GmbH"));
    EXPECT_EQ(b.firma.UStIdNr, QStringLiteral("DE123456789"));
    // The [Firma] section above has no country entry, so "DE" is the default.
    EXPECT_EQ(b.firma.Land, QStringLiteral("DE"));

    // A logo name that leads out of the root folder gives an empty path. The settings object is
    // built anew so that it reads the replaced file.
    schreiben(QStringLiteral("Tavrion.stf"), "[Lizenznehmer]\r\nlogoname=../etc/logo.jpg\r\n");
    b = BriefbogenLaden(
        TFesteinstellungen(wurzel.filePath(QStringLiteral("Tavrion.stf")), wurzel.path()),
        wurzel.path());
    EXPECT_EQ(b.logoPfad, QString());
}
