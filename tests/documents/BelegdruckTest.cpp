#include "documents/Belegdruck.h"
#include "Belegbeispiele.h"
#include "customers/Adressen.h"
#include "documents/Artikel.h"
#include "documents/Belegerstellung.h"
#include "documents/Belegtexte.h"
#include "documents/ERechnung.h"
#include "documents/Mailanlagen.h"
#include "documents/Positionen.h"
#include "hilfe/TestHilfe.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <gtest/gtest.h>

namespace {

using Beispiel::TPos;

// The letter needs fonts, hence a GUI application (offscreen).
QGuiApplication& anwendung() {
    static int argc = 1;
    static char name[] = "documents_druck_tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return app;
}

// The text of a PDF as pdftotext reads it: pages apart by form feeds. `zeilen`: as the
// page shows it, the cells of a table row on one line; else in reading order, cell by
// cell.
QString pdfRoh(const QString& pfad, bool zeilen = false) {
    QProcess p;
    QStringList args{QStringLiteral("-enc"), QStringLiteral("UTF-8"), pfad, QStringLiteral("-")};
    if (zeilen)
        args.prepend(QStringLiteral("-layout"));
    p.start(QStringLiteral("pdftotext"), args);
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}
// The same with blanks and line ends collapsed to one blank.
QString pdfText(const QString& pfad, bool zeilen = false) {
    return pdfRoh(pfad, zeilen).simplified();
}

class Belegbrief : public ::testing::Test {
protected:
    void SetUp() override {
        anwendung();
        ASSERT_TRUE(dir.isValid());
    }
    // Writes the PDF and returns its text.
    QString alsPdf(const TBelegdaten& d, const TBriefbogen& b = Beispiel::Briefbogen(),
                   const QString& name = QStringLiteral("beleg.pdf")) {
        const Belegdruck::TErgebnis e = BelegPdfSchreiben(d, b, dir.filePath(name));
        EXPECT_TRUE(e.ok()) << e.fehler.toStdString();
        pfad = e.pfad;
        zeilen = e.ok() ? pdfText(e.pfad, true) : QString();
        return e.ok() ? pdfText(e.pfad) : QString();
    }
    QTemporaryDir dir;
    QString pfad;
    QString zeilen; // the last PDF's text row by row
};

TBelegdaten mischrechnung() {
    return Beispiel::Beleg(
        TVorgangsart::Rechnung,
        {{3, 1999, 19, "Sprechende Uhr"}, {1, 150, 7, "Hörbuch"}, {2, 25, 7, "Zeitschrift"}});
}

// Empty paragraphs between the address table and the kind's heading.
int leerzeilenUnterAnschrift(QTextDocument& doc) {
    int leer = -1;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const bool inTabelle = qobject_cast<QTextTable*>(QTextCursor(b).currentFrame()) != nullptr;
        if (leer < 0) {
            if (inTabelle)
                leer = 0;
            continue;
        }
        if (inTabelle)
            continue;
        if (!b.text().isEmpty())
            return leer;
        ++leer;
    }
    return -1;
}

QTextTable* tabelle(QTextDocument& doc, const QString& name) {
    for (QTextFrame* f : doc.rootFrame()->childFrames())
        if (auto* t = qobject_cast<QTextTable*>(f);
            t && t->format().property(QTextFormat::UserProperty) == name)
            return t;
    return nullptr;
}

} // namespace

// What the law asks of an invoice can be read back from the PDF: seller and buyer with
// their addresses, the seller's tax numbers, date, number, quantity and description,
// the date of delivery, the net and tax per rate and the gross total.
TEST_F(Belegbrief, RechnungEnthaeltAllePflichtangaben) {
    const QString t = alsPdf(mischrechnung());
    if (const QByteArray ziel = qgetenv("TAVRION_BEISPIEL_PDF"); !ziel.isEmpty())
        QFile::copy(pfad, QString::fromLocal8Bit(ziel)); // the picture in docs/ is made from it
    for (const char* muss : {
             "Sehhilfen Müller & Söhne GmbH · Hauptstraße 5 · 12345 Blindenstadt",
             "USt-IdNr.: DE123456789 · Steuernummer: 12/345/67890",
             "Frau Käthe Weiß Große Allee 7 54321 Köln",
             "Rechnung",
             "Rechnungsdatum:",
             "01.03.2015",
             "Rechnungsnummer:",
             "RE-2015-007",
             "USt-IdNr.:",
             "Leistungsdatum entspricht Rechnungsdatum",
             "Sprechende Uhr",
             "Hörbuch",
             "Summe netto:",
             "zzgl. 19% MwSt auf 59,97 €:",
             "zzgl. 7% MwSt auf 2,00 €:",
             "11,39 €",
             "0,14 €",
             "Rechnungsbetrag:",
             "73,50 €",
             "Zahlungsbedingungen: Innerhalb von 14 Tagen (bis zum 15.03.2015) ohne Abzug",
             "Die Ware bleibt bis zur vollständigen Bezahlung unser Eigentum.",
             "Mit freundlichen Grüßen",
             "Bernd Österreicher",
             "RE-2015-007 - Seite 1 von 1",
         })
        EXPECT_TRUE(t.contains(QString::fromUtf8(muss))) << muss << "\n" << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("Summe MwSt")));
    for (const char* zeile :
         {"Position Bezeichnung Menge MwSt-Satz EP GP", "01 Sprechende Uhr 3 19% 19,99 € 59,97 €",
          "zzgl. 19% MwSt auf 59,97 €: 11,39 €", "zzgl. 7% MwSt auf 2,00 €: 0,14 €",
          "Summe netto: 61,97 €", "Rechnungsbetrag: 73,50 €"})
        EXPECT_TRUE(zeilen.contains(QString::fromUtf8(zeile))) << zeile << "\n"
                                                               << zeilen.toStdString();

    // A delivery date replaces the sentence; no VAT gives the reason instead of the rates.
    TBelegdaten frei = Beispiel::Beleg(TVorgangsart::Rechnung, {{1, 10000, 19, "Lupe"}}, true);
    frei.vorgang.Liefertermin = Datum::ausDatum(QDate(2015, 2, 27));
    const QString f = alsPdf(frei, Beispiel::Briefbogen(), QStringLiteral("frei.pdf"));
    EXPECT_TRUE(f.contains(QStringLiteral("27.02.2015"))) << f.toStdString();
    EXPECT_FALSE(f.contains(QStringLiteral("Leistungsdatum entspricht")));
    EXPECT_TRUE(f.contains(QStringLiteral("Umsatzsteuerfreier Umsatz nach § 4 UStG.")));
    EXPECT_FALSE(f.contains(QStringLiteral("MwSt auf")));
    EXPECT_TRUE(zeilen.contains(QStringLiteral("01 Lupe 1 0% 100,00 € 100,00 €")))
        << zeilen.toStdString();
    EXPECT_TRUE(zeilen.contains(QStringLiteral("Liefertermin: 27.02.2015")))
        << zeilen.toStdString();
}

// 500 items, one of them with a very long name: everything flows onto further pages,
// the table header on each, nothing cut off, and each page numbered "p von n".
TEST_F(Belegbrief, VieleUndLangePositionenLaufenAufWeitereSeiten) {
    std::vector<TPos> p(500, TPos{1, 100, 19, "Punktschriftpapier"});
    TBelegdaten d = Beispiel::Beleg(TVorgangsart::Rechnung, p);
    QStringList woerter;
    for (int i = 0; i < 400; ++i)
        woerter << QStringLiteral("Wort%1").arg(i);
    d.zeilen[250].text = woerter.join(' ');
    d.zeilen[499].text = QStringLiteral("Letzte Position Ende");
    const QString t = alsPdf(d);
    const QRegularExpression seiten(QStringLiteral("RE-2015-007 - Seite (\\d+) von (\\d+)"));
    int anzahl = 0, gesamt = 0;
    for (auto it = seiten.globalMatch(t); it.hasNext();) {
        const auto m = it.next();
        EXPECT_EQ(m.captured(1).toInt(), ++anzahl);
        gesamt = m.captured(2).toInt();
    }
    EXPECT_GT(anzahl, 5);
    EXPECT_EQ(anzahl, gesamt);
    // Every page with items repeats the table header.
    const QStringList seitentexte = pdfRoh(pfad, true).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(seitentexte.size(), anzahl);
    const QRegularExpression posten(QStringLiteral("(^|\\s)\\d{2,3} (Punktschriftpapier|Wort0)"));
    for (int i = 0; i < seitentexte.size(); ++i) {
        const QString s = seitentexte[i].simplified();
        if (s.contains(posten)) {
            EXPECT_TRUE(s.contains(QStringLiteral("Position Bezeichnung Menge MwSt-Satz EP GP")))
                << "Seite " << i + 1;
        }
    }
    for (int i = 0; i < 400; ++i)
        ASSERT_TRUE(t.contains(QStringLiteral("Wort%1 ").arg(i))) << i;
    EXPECT_TRUE(zeilen.contains(QStringLiteral("500 Letzte Position Ende 1 19% 1,00 € 1,00 €")))
        << t.right(2000).toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("595,00 €")));
}

// An existing PDF is never replaced: the new one gets a numbered name. A logo that
// cannot be read stops the letter with a message and leaves no file.
TEST_F(Belegbrief, VorhandenesPdfBleibtUndFehlendesLogoGibtKeineDatei) {
    const TBelegdaten d = mischrechnung();
    alsPdf(d, Beispiel::Briefbogen(), QStringLiteral("RE-2015-007.pdf"));
    const QByteArray erstes = [&] {
        QFile f(pfad);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    alsPdf(d, Beispiel::Briefbogen(), QStringLiteral("RE-2015-007.pdf"));
    EXPECT_EQ(pfad, dir.filePath(QStringLiteral("RE-2015-007 (2).pdf")));
    QFile f(dir.filePath(QStringLiteral("RE-2015-007.pdf")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), erstes);

    TBriefbogen b = Beispiel::Briefbogen();
    b.logoPfad = dir.filePath(QStringLiteral("logo.jpg"));
    Belegdruck::TErgebnis e = BelegPdfSchreiben(d, b, dir.filePath(QStringLiteral("mitlogo.pdf")));
    EXPECT_FALSE(e.ok());
    EXPECT_TRUE(e.fehler.startsWith(QStringLiteral("Das Logo"))) << e.fehler.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);

    // With the logo there, the letter is made.
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::darkGreen);
    ASSERT_TRUE(logo.save(b.logoPfad, "JPG"));
    e = BelegPdfSchreiben(d, b, dir.filePath(QStringLiteral("mitlogo.pdf")));
    EXPECT_TRUE(e.ok()) << e.fehler.toStdString();

    // A folder that does not exist: a message, nothing written.
    e = BelegPdfSchreiben(d, Beispiel::Briefbogen(), dir.filePath(QStringLiteral("fehlt/RE.pdf")));
    EXPECT_TRUE(e.fehler.startsWith(QStringLiteral("Das PDF wurde nicht gespeichert")))
        << e.fehler.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 4);
}

// The heading starts at about the same height whatever the bank blocks: ten blank lines
// under the address without a bank, two under both; a document without items shows the
// header row alone; a delivery note has no prices, totals or greeting.
TEST_F(Belegbrief, AbstaendeLeererBelegUndLieferschein) {
    TBelegdaten d = mischrechnung();
    for (const auto& [konto, leer] : {std::pair{3, 10}, std::pair{0, 2}, std::pair{1, 6}}) {
        d.vorgang.Konto = static_cast<std::uint8_t>(konto);
        Belegdruck::TDokument doc = Belegdruck::Aufbauen(d, Beispiel::Briefbogen());
        ASSERT_TRUE(doc.dokument);
        EXPECT_EQ(leerzeilenUnterAnschrift(*doc.dokument), leer) << konto;
    }

    Belegdruck::TDokument ohne =
        Belegdruck::Aufbauen(Beispiel::Beleg(TVorgangsart::Angebot, {}), Beispiel::Briefbogen());
    ASSERT_TRUE(ohne.dokument);
    QTextTable* pos = tabelle(*ohne.dokument, QStringLiteral("Positionen"));
    ASSERT_NE(pos, nullptr);
    EXPECT_EQ(pos->rows(), 1);
    EXPECT_EQ(pos->columns(), 6);

    const QString l = alsPdf(Beispiel::Beleg(TVorgangsart::Lieferschein, {{3, 100, 19, "Lupe"}}),
                             Beispiel::Briefbogen(), QStringLiteral("li.pdf"));
    EXPECT_TRUE(zeilen.contains(QStringLiteral("Position Bezeichnung Menge 01 Lupe 3")))
        << l.toStdString();
    EXPECT_TRUE(l.contains(QStringLiteral("Unterschrift")));
    EXPECT_TRUE(l.contains(QStringLiteral(
        "Bitte senden Sie einen unterschriebenen Lieferschein schnellstmöglich an uns zurück.")));
    for (const char* nicht :
         {"€", "Rechnungsbetrag", "Mit freundlichen Grüßen", "Zahlungsbedingungen"})
        EXPECT_FALSE(l.contains(QString::fromUtf8(nicht))) << nicht;
}

// The closing block (payment terms to the greeting) is not torn apart by a page end:
// whatever the number of items, the terms and the responsible user's name stand on one
// page, and where it does not fit under the totals it opens the next page.
TEST_F(Belegbrief, SchlussblockBleibtBeisammen) {
    bool neueSeite = false;
    for (int n = 20; n <= 56; n += 3) {
        const TBelegdaten d =
            Beispiel::Beleg(TVorgangsart::Rechnung, std::vector<TPos>(n, TPos{1, 100, 19, "Lupe"}));
        alsPdf(d, Beispiel::Briefbogen(), QStringLiteral("n%1.pdf").arg(n));
        const QStringList seiten = pdfRoh(pfad).split(QLatin1Char('\f'));
        const auto seiteVon = [&](const QString& text) {
            for (int i = 0; i < seiten.size(); ++i)
                if (seiten[i].contains(text))
                    return i;
            return -1;
        };
        const int bedingungen = seiteVon(QStringLiteral("Zahlungsbedingungen:"));
        ASSERT_GE(bedingungen, 0) << n;
        EXPECT_EQ(bedingungen, seiteVon(QStringLiteral("Bernd Österreicher"))) << n;
        neueSeite = neueSeite || seiteVon(QStringLiteral("Rechnungsbetrag:")) < bedingungen;
    }
    EXPECT_TRUE(neueSeite);
}

// The print window prints a range of pages: only those come out, numbered as in the
// whole letter.
TEST_F(Belegbrief, SeitenbereichWirdGedruckt) {
    const TBelegdaten d =
        Beispiel::Beleg(TVorgangsart::Rechnung, std::vector<TPos>(150, TPos{1, 100, 19, "Lupe"}));
    const QString datei = dir.filePath(QStringLiteral("bereich.pdf"));
    int seiten = 0;
    {
        QPdfWriter pdf(datei);
        QString fehler;
        seiten = Belegdruck::Ausgeben(d, Beispiel::Briefbogen(), pdf, &fehler, 2, 3);
        ASSERT_GT(seiten, 3) << fehler.toStdString();
    }
    const QString t = pdfText(datei);
    EXPECT_EQ(t.count(QStringLiteral(" - Seite ")), 2) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("RE-2015-007 - Seite 2 von %1").arg(seiten)));
    EXPECT_TRUE(t.contains(QStringLiteral("RE-2015-007 - Seite 3 von %1").arg(seiten)));
}

namespace {

// An invoice as an older copy of the program left it: three lines at 19 % (net 79,00),
// the VAT rounded per line and stored as 15,02 where the per-rate sum is 15,01, gross
// 94,02, delivered and released. Answers its record number.
std::int32_t alteRechnung(TTestMandant& m) {
    TAdressen adressen(m.umgebung, [] { return true; });
    TAdresse& k = adressen.Neu();
    k.Nachname.setzen(QStringLiteral("Weiß"));
    k.Kundennummer.setzen(QStringLiteral("K-1001"));
    k.Plz.setzen(QStringLiteral("54321"));
    k.Ort.setzen(QStringLiteral("Köln"));
    EXPECT_TRUE(adressen.Speichern(0));
    TArtikels artikel(m.umgebung, [] { return true; });
    for (const auto& [begriff, preis] :
         {std::pair{"Batterie", 510}, std::pair{"Kabel", 545}, std::pair{"Reinigung", 6845}}) {
        TArtikel& a = artikel.Neu();
        a.Suchbegriff.setzen(QString::fromUtf8(begriff));
        a.VK = preis;
        a.UstSatz = 19;
        artikel.TextSetzen(artikel.LetzterIndex(), QString::fromUtf8(begriff) + "$&$");
        EXPECT_TRUE(artikel.Speichern(artikel.LetzterIndex()));
    }
    artikel.Laden();
    TwwVorgaenge vorgaenge(m.umgebung, [] { return TVorgangsAnsicht{}; });
    TwwPositionen positionen(m.umgebung);
    TBelegauftrag a;
    a.art = TVorgangsart::Rechnung;
    a.kunde = 1;
    a.posten = {{1, 1}, {2, 1}, {3, 1}};
    a.freigabe = TFreigabe::Freigegeben;
    a.jetzt = QDateTime(QDate(2016, 5, 3), QTime(9, 0));
    const TBelegergebnis e = BelegAnlegen(vorgaenge, artikel, positionen, a);
    EXPECT_TRUE(e.status);
    vorgaenge.Laden(0, 0, true);
    EXPECT_TRUE(vorgaenge.SperrenUndSpeichern(vorgaenge.IndexVon(e.nummer), [](TwwVorgang& v) {
        v.Status = TVorgangsstatus::Ausgeliefert;
        v.MwSt = 1502;
        v.Brutto = v.Offen = 9402;
    }));
    return e.nummer;
}

} // namespace

// The old invoice reprints as it went out: the text, the letter and the mail show 15,02
// and 94,02, nothing of it shows 94,01, and its electronic invoice is refused with the
// reason, which the mail passes on when it goes with the PDF alone. Gathering and
// printing it leave every file of the data directory as it was.
TEST_F(Belegbrief, AlteRechnungZeigtIhreGespeichertenBetraege) {
    TTestMandant m;
    const std::int32_t nr = alteRechnung(m);
    const QStringList dateien = QDir(m.daten).entryList(QDir::Files, QDir::Name);
    std::vector<QByteArray> vorher;
    for (const QString& n : dateien)
        vorher.push_back(m.lesen(n));

    const std::optional<TBelegdaten> d = BelegdatenLaden(m.umgebung, nr);
    ASSERT_TRUE(d.has_value());
    EXPECT_TRUE(d->summenWeichenAb);
    const TBriefbogen bogen = Beispiel::Briefbogen();
    const QString text = BelegText(*d, bogen);
    EXPECT_TRUE(text.contains(QStringLiteral("zzgl. 19% MwSt auf 79,00 €: 15,02 €")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Rechnungsbetrag: 94,02 €"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("94,01"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("15,01"))) << text.toStdString();

    const QString brief = alsPdf(*d, bogen);
    EXPECT_TRUE(brief.contains(QStringLiteral("15,02 €"))) << brief.toStdString();
    EXPECT_TRUE(brief.contains(QStringLiteral("94,02 €"))) << brief.toStdString();
    EXPECT_FALSE(brief.contains(QStringLiteral("94,01"))) << brief.toStdString();

    const ERechnung::TErgebnis x = ERechnung::Erzeugen(*d, bogen);
    EXPECT_TRUE(x.xml.isEmpty());
    EXPECT_EQ(x.Meldung(), QStringLiteral("Die gespeicherten Beträge stammen aus einer älteren "
                                          "Berechnung, die E-Rechnung würde von ihnen abweichen. "
                                          "Bitte die Rechnung als PDF versenden."));
    const TMailanlagen mail =
        MailanlagenSchreiben(*d, bogen, dir.path(), QStringLiteral("RE-2016-001"), true);
    EXPECT_FALSE(mail.pdf.isEmpty()) << mail.fehler.toStdString();
    EXPECT_TRUE(mail.xml.isEmpty());
    EXPECT_TRUE(mail.hinweis.endsWith(x.Meldung())) << mail.hinweis.toStdString();
    EXPECT_TRUE(mail.text.contains(QStringLiteral("Rechnungsbetrag: 94,02 €")));

    EXPECT_EQ(QDir(m.daten).entryList(QDir::Files, QDir::Name), dateien);
    for (std::size_t i = 0; i < vorher.size(); ++i)
        EXPECT_EQ(m.lesen(dateien[static_cast<qsizetype>(i)]), vorher[i])
            << dateien[static_cast<qsizetype>(i)].toStdString();
}

// A line whose amount leaves the range of the record (quantity 2^31-1) gives no totals:
// no letter, no PDF, no file left behind, and the message names the line.
TEST_F(Belegbrief, UnberechenbareBetraegeWerdenNichtGedruckt) {
    const TBelegdaten d = Beispiel::Beleg(
        TVorgangsart::Rechnung, {{1, 1999, 19, "Sprechende Uhr"}, {2147483647, 500, 19, "Lupe"}});
    ASSERT_FALSE(d.summen.ok());
    const QString erwartet = QStringLiteral(
        "Der Vorgang RE-2015-007 lässt sich nicht drucken: Position 2: 2147483647 × 5,00 "
        "(10.737.418.235,00 €) ist zu groß");
    const Belegdruck::TDokument brief = Belegdruck::Aufbauen(d, Beispiel::Briefbogen());
    EXPECT_EQ(brief.dokument, nullptr);
    EXPECT_TRUE(brief.fehler.startsWith(erwartet)) << brief.fehler.toStdString();
    QString fehler;
    EXPECT_TRUE(Belegdruck::Pdf(d, Beispiel::Briefbogen(), &fehler).isEmpty());
    EXPECT_TRUE(fehler.startsWith(erwartet)) << fehler.toStdString();
    const Belegdruck::TErgebnis e =
        BelegPdfSchreiben(d, Beispiel::Briefbogen(), dir.filePath(QStringLiteral("beleg.pdf")));
    EXPECT_FALSE(e.ok());
    EXPECT_TRUE(e.fehler.startsWith(erwartet)) << e.fehler.toStdString();
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}
