/*
 * Builds the letter of a document as a QTextDocument and paints it page by page on a paged device,
 * for which the PDF path supplies a QPdfWriter writing to memory. Aufbauen makes the content
 * without knowing the device; Ausgeben calls it, lays the result out at the device's resolution,
 * keeps the closing block together and adds the page header and footer. Pdf wraps Ausgeben, and
 * BelegPdfSchreiben stores the bytes of Pdf in a file. Errors travel up as message texts, and a
 * letter that cannot be built is refused before anything is painted.
 */
#include "Belegdruck.h"

#include "Ausgabedatei.h"
#include "Belegtexte.h"
#include "Geld.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <algorithm>
#include <array>

namespace Belegdruck {

namespace {

// The page: A4, 20 mm margins, header and footer 10 mm from the edge.
constexpr double SeiteBreiteMm = 210, SeiteHoeheMm = 297, RandMm = 20, KopfFussMm = 10;

QString schrift() {
    // Arial, or on a system without it the metric-compatible Liberation Sans, which the
    // font configuration offers for "Arial".
    return QStringLiteral("Arial");
}

// The text and paragraph styles of the letter.
class TAufbau {
public:
    // The indices are what the callers pass as `stil` and `absatz`. Characters: 0 is 10 pt normal,
    // 1 is 16 pt bold green, 2 is 8 pt, 3 is 10 pt bold. Paragraphs: 0 is left, 1 right, 2 left
    // with an indent, 3 centred. Reordering them changes the whole letter.
    explicit TAufbau(QTextDocument& doc) : c_(&doc) {
        QFont grund(schrift());
        grund.setPointSizeF(10);
        doc.setDefaultFont(grund);
        doc.setDocumentMargin(0);
        for (int i = 0; i < 4; ++i) {
            QTextCharFormat& f = zeichen_[static_cast<std::size_t>(i)];
            f.setFontFamilies({schrift()});
            f.setFontPointSize(i == 1 ? 16 : i == 2 ? 8 : 10);
            f.setFontWeight(i == 1 || i == 3 ? QFont::Bold : QFont::Normal);
            if (i == 1)
                f.setForeground(QColor(0, 128, 0));
        }
        absatz_[0].setAlignment(Qt::AlignLeft);
        absatz_[1].setAlignment(Qt::AlignRight);
        absatz_[2].setAlignment(Qt::AlignLeft);
        absatz_[2].setLeftMargin(10);
        absatz_[3].setAlignment(Qt::AlignHCenter);
    }

    QTextCursor& cursor() { return c_; }

    // A new paragraph; the first one of a cell or after a table takes the empty block
    // that is already there.
    void zeile(const QString& text, int stil = 0, int absatz = 0) {
        const QTextCharFormat& f = zeichen_[static_cast<std::size_t>(stil)];
        const QTextBlockFormat& a = absatz_[static_cast<std::size_t>(absatz)];
        // The block's character format is set along with its paragraph format, so that an empty
        // line gets the height of its style as well.
        if (frisch_) {
            c_.setBlockFormat(a);
            c_.setBlockCharFormat(f);
            frisch_ = false;
        } else {
            c_.insertBlock(a, f);
        }
        weiter(text, stil);
    }
    // Continues the current paragraph.
    void weiter(const QString& text, int stil = 0) {
        QString t = text;
        // Line breaks inside a text become line separators, which keep it one paragraph with one
        // format. The \r\n pairs are reduced first, or the \r would stay behind in the text.
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        t.replace(QLatin1Char('\n'), QChar::LineSeparator);
        c_.insertText(t, zeichen_[static_cast<std::size_t>(stil)]);
    }
    void leer() { zeile(QString()); }
    void zeilen(const QStringList& z, int stil = 0, int absatz = 0) {
        for (const QString& t : z)
            zeile(t, stil, absatz);
    }

    // A table of `zeilen` rows and columns of the given relative widths, without borders
    // or spacing, named for tests and the print window; fill it with inZelle.
    QTextTable* tabelle(const QString& name, int zeilen, const std::vector<double>& breiten) {
        QTextTableFormat t;
        std::vector<QTextLength> spalten;
        double summe = 0;
        for (double b : breiten)
            summe += b;
        // The widths are shares of their sum, not a measure: {450, 200} gives 69.2 and 30.8
        // percent. A column can be added without adjusting the others to reach 100.
        for (double b : breiten)
            spalten.emplace_back(QTextLength::PercentageLength, 100.0 * b / summe);
        t.setColumnWidthConstraints(QList<QTextLength>(spalten.begin(), spalten.end()));
        t.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        t.setCellSpacing(0);
        t.setCellPadding(0);
        t.setBorder(0);
        t.setBorderStyle(QTextFrameFormat::BorderStyle_None);
        t.setProperty(QTextFormat::UserProperty, name);
        // After text the table gets an empty paragraph of its own to stand in. A fresh cursor is
        // already in one, and another would show as an extra blank line.
        if (!frisch_)
            c_.insertBlock(absatz_[0], zeichen_[0]);
        return c_.insertTable(zeilen, static_cast<int>(breiten.size()), t);
    }
    void inZelle(QTextTable* t, int zeile, int spalte) {
        // Moves the one shared cursor, so everything written from here on lands in this cell until
        // the next inZelle or nachTabelle. Cells can be filled in any order, but each should be
        // filled in one go, as a return puts the cursor at the start of the cell again.
        c_ = t->cellAt(zeile, spalte).firstCursorPosition();
        frisch_ = true;
    }
    void nachTabelle(QTextTable* t) {
        // Steps from the last cell to the block that follows the table. Without this call after
        // the last cell, the next paragraphs would still go into the table.
        c_ = t->lastCursorPosition();
        c_.movePosition(QTextCursor::NextBlock);
        frisch_ = true;
    }

private:
    QTextCursor c_;
    bool frisch_ = true;
    std::array<QTextCharFormat, 4> zeichen_;
    std::array<QTextBlockFormat, 4> absatz_;
};

// A line under the cell's text, as wide as the cell: the text document draws it after
// the cell's last paragraph (a cell border of its own it only draws in the collapsed
// border mode, which then frames every cell).
void unterstreichen(QTextTableCell zelle) {
    // Marks the paragraph that is the last one at the time of the call, so the cell has to be
    // filled before. Text added later would stand below the line.
    QTextCursor c = zelle.lastCursorPosition();
    QTextBlockFormat f = c.blockFormat();
    f.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                  QTextLength(QTextLength::PercentageLength, 100));
    c.setBlockFormat(f);
}

// Gives each cell a little room above and below, and 4 units on the right except in the last
// column, whose amounts thus end flush with the right edge of the table.
void polstern(QTextTable* t) {
    for (int r = 0; r < t->rows(); ++r)
        for (int s = 0; s < t->columns(); ++s) {
            QTextTableCell z = t->cellAt(r, s);
            QTextTableCellFormat f = z.format().toTableCellFormat();
            f.setTopPadding(1);
            f.setBottomPadding(1);
            f.setLeftPadding(0);
            f.setRightPadding(s + 1 < t->columns() ? 4 : 0);
            z.setFormat(f);
        }
}

} // namespace

QString Druckhindernis(const TBelegdaten& d) {
    // A letter whose totals could not be computed would show 0,00 € as the amount due:
    // the message names the line instead, and nothing goes out.
    if (d.summen.ok())
        return {};
    return QStringLiteral("Der Vorgang %1 lässt sich nicht drucken: %2")
        .arg(d.vorgang.Vorgangsnummer.text(), d.summen.fehler);
}

TDokument Aufbauen(const TBelegdaten& d, const TBriefbogen& b) {
    using namespace Belegtexte;
    TDokument ergebnis;
    // The check on the totals comes before the logo is read and before any layout work; a failure
    // returns with `dokument` null, which is how Ausgeben recognises it.
    if (QString hindernis = Druckhindernis(d); !hindernis.isEmpty()) {
        ergebnis.fehler = std::move(hindernis);
        return ergebnis;
    }
    QImage logo;
    // An empty path means a letter without a logo. A path that is set but cannot be read stops the
    // letter instead of leaving the logo out silently.
    if (!b.logoPfad.isEmpty()) {
        QImageReader leser(b.logoPfad);
        logo = leser.read();
        if (logo.isNull()) {
            ergebnis.fehler = QStringLiteral("Das Logo \"%1\" lässt sich nicht lesen: %2")
                                  .arg(b.logoPfad, leser.errorString());
            return ergebnis;
        }
    }
    auto doc = std::make_unique<QTextDocument>();
    TAufbau a(*doc);
    const VorgangSatz& v = d.vorgang;
    const TBelegsummen& s = d.summen.summen;

    // Letterhead and address.
    QTextTable* post = a.tabelle(QStringLiteral("Postanschrift"), 1, {450, 200});
    // The right cell is filled before the left one, and its bank blocks also settle how many blank
    // lines follow the table.
    a.inZelle(post, 0, 1);
    a.zeilen(b.kopfOben, 2);
    a.leer();
    // Each bank block takes 4 lines in the letterhead, and as many are saved below it, so that the
    // heading stays at about the same height. One bank leaves pad at 4 and the loop below writes 5
    // blank lines; two leave 0 and 1 line; with three pad is -4 and the loop does not run.
    int pad = 8;
    for (const TRBank& bank : Bankbloecke(d, b)) {
        a.zeile(bank.Name, 2);
        a.zeile(QStringLiteral("IBAN: ") + bank.IBAN, 2);
        a.zeile(QStringLiteral("BIC: ") + bank.BIC, 2);
        a.leer();
        pad -= 4;
    }
    a.zeilen(b.kopfUnten, 2);
    a.inZelle(post, 0, 0);
    if (!logo.isNull()) {
        // The image is registered under a name in the document, and the image format refers to it
        // by that same name; the two must match.
        doc->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("Logo")), logo);
        QTextImageFormat bild;
        bild.setName(QStringLiteral("Logo"));
        // At most 6 cm wide, as the cell allows.
        const double breite = std::min<double>(logo.width(), 170);
        bild.setWidth(breite);
        // The height follows the width in proportion: a logo of 340 by 100 becomes 170 by 50,
        // while one of 120 by 60 keeps its size. The max avoids a division by zero.
        bild.setHeight(breite * logo.height() / std::max(1, logo.width()));
        a.zeile(QString());
        a.cursor().insertImage(bild);
    }
    a.zeile(b.absender, 2, 2);
    a.leer();
    a.zeilen(Empfaenger(d.kunde), 0, 2);
    a.nachTabelle(post);
    a.leer();
    for (int i = 0; i < pad + 1; ++i)
        a.leer();

    // The heading.
    a.zeile(Vorgangstexte::ArtText(v.Art, true), 1);
    // Label and value pairs for the block under the heading: date and number of the document, then
    // those of its predecessor if there is one, each labelled after its own kind.
    std::vector<std::pair<QString, QString>> block{
        {Vorgangstexte::NummernBeschriftung(v.Art, false), Datumstext(v.Datum)},
        {Vorgangstexte::NummernBeschriftung(v.Art, true), v.Vorgangsnummer.text()}};
    if (d.hatVorgaenger) {
        block.emplace_back(Vorgangstexte::NummernBeschriftung(d.vorgaenger.art, false),
                           Datumstext(d.vorgaenger.datum));
        block.emplace_back(Vorgangstexte::NummernBeschriftung(d.vorgaenger.art, true),
                           d.vorgaenger.nummer);
    }
    const QString leistung = Leistungsdatum(d);
    // For delivery notes and invoices the delivery date goes into the block only when
    // Leistungsdatum has no text; otherwise that text gets a line of its own below the block.
    if ((v.Art == TVorgangsart::Lieferschein || IstRechnung(v.Art)) && leistung.isEmpty())
        block.emplace_back(QStringLiteral("Liefertermin:"), Datumstext(v.Liefertermin));
    if (IstRechnung(v.Art))
        for (const auto& n : Steuernummern(b.firma))
            block.push_back(n);
    // One table row with all labels in the left cell and all values in the right one. They line up
    // because both loops write one paragraph per pair of the same list.
    QTextTable* kopf = a.tabelle(QStringLiteral("Rechnungsblock"), 1, {200, 200});
    a.inZelle(kopf, 0, 0);
    for (const auto& [label, wert] : block)
        a.zeile(label);
    a.inZelle(kopf, 0, 1);
    for (const auto& [label, wert] : block)
        a.zeile(wert);
    a.nachTabelle(kopf);
    if (!leistung.isEmpty())
        a.zeile(leistung);
    if (!v.Betreff.text().isEmpty())
        a.zeile(v.Betreff.text());
    a.leer();
    if (!d.kopftext.isEmpty()) {
        // Here each line of the head text becomes a paragraph of its own, unlike in `weiter`. An
        // empty line in the text gives an empty paragraph and so stays visible.
        QString t = d.kopftext;
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        a.zeilen(t.split(QLatin1Char('\n')));
        a.leer();
    }
    a.leer();
    a.zeilen(Einleitung(d, b));

    // The line items, the header row repeated on every page.
    a.leer();
    // A delivery note shows no prices: it has three columns instead of six, leaves the item loop
    // early in each row, and ends with the signature block instead of the totals.
    const bool lieferschein = v.Art == TVorgangsart::Lieferschein;
    const std::vector<double> breiten = lieferschein ? std::vector<double>{70, 280, 50}
                                                     : std::vector<double>{70, 280, 50, 70, 80, 80};
    const QStringList koepfe =
        lieferschein ? QStringList{"Position", "Bezeichnung", "Menge"}
                     : QStringList{"Position", "Bezeichnung", "Menge", "MwSt-Satz", "EP", "GP"};
    // One row more than there are items, for the column heads: 12 items make 13 rows, and item i,
    // counted from 0, goes into row i + 1.
    QTextTable* pos =
        a.tabelle(QStringLiteral("Positionen"), static_cast<int>(d.zeilen.size()) + 1, breiten);
    QTextTableFormat pf = pos->format();
    pf.setHeaderRowCount(1);
    pos->setFormat(pf);
    polstern(pos);
    for (int sp = 0; sp < koepfe.size(); ++sp) {
        a.inZelle(pos, 0, sp);
        a.zeile(koepfe[sp], 0, 3);
        unterstreichen(pos->cellAt(0, sp));
    }
    for (std::size_t i = 0; i < d.zeilen.size(); ++i) {
        const TBelegzeile& p = d.zeilen[i];
        const int r = static_cast<int>(i) + 1;
        a.inZelle(pos, r, 0);
        // Padded to two digits with zeros: the first item is 01, the twelfth 12, the hundredth
        // 100.
        a.zeile(QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        a.inZelle(pos, r, 1);
        a.zeile(p.text);
        if (!p.seriennummer.isEmpty())
            a.zeile(QStringLiteral("Sn: %1").arg(p.seriennummer));
        a.inZelle(pos, r, 2);
        a.zeile(QString::number(p.menge), 0, 1);
        if (lieferschein)
            continue;
        a.inZelle(pos, r, 3);
        a.zeile(QStringLiteral("%1%").arg(v.KeineMwSt ? 0 : p.ustSatz), 0, 1);
        a.inZelle(pos, r, 4);
        a.zeile(Geld::Waehrungstext(p.preis), 0, 1);
        a.inZelle(pos, r, 5);
        a.zeile(Geld::Waehrungstext(p.netto), 0, 1);
    }
    a.nachTabelle(pos);
    a.leer();

    // Totals and closing.
    if (lieferschein) {
        a.leer();
        a.leer();
        a.zeile(QStringLiteral("Bitte senden Sie einen unterschriebenen Lieferschein "));
        a.weiter(QStringLiteral("schnellstmöglich an uns zurück."));
        a.leer();
        a.leer();
        const QString ort =
            QStringLiteral("Ort: %1,                   Datum:").arg(d.kunde.Ort.text());
        a.zeile(ort);
        for (int i = 0; i < 4; ++i)
            a.leer();
        // The signature line gets as many underscores as the place and date line above it has
        // characters, so it grows with the name of the town.
        a.zeile(QString(ort.size(), QLatin1Char('_')));
        a.zeile(QStringLiteral("Unterschrift"));
        ergebnis.dokument = std::move(doc);
        return ergebnis;
    }
    const auto steuer = Steuerzeilen(s);
    // Without VAT the net and tax row falls away and the amount due is the single row 0; otherwise
    // it is row 1. Writing to `zeilen - 1` covers both.
    const int zeilen = v.KeineMwSt ? 1 : 2;
    QTextTable* sum = a.tabelle(QStringLiteral("Summen"), zeilen, {530, 100});
    if (!v.KeineMwSt) {
        a.inZelle(sum, 0, 0);
        a.zeile(QStringLiteral("Summe netto:"));
        // Labels and amounts are written from the same list into two cells, one paragraph each, so
        // that every rate stands beside its amount. The lines under both cells are set after the
        // last paragraph is in.
        for (const auto& [label, betrag] : steuer)
            a.zeile(label);
        a.inZelle(sum, 0, 1);
        a.zeile(Geld::Waehrungstext(s.netto), 0, 1);
        for (const auto& [label, betrag] : steuer)
            a.zeile(betrag, 0, 1);
        unterstreichen(sum->cellAt(0, 0));
        unterstreichen(sum->cellAt(0, 1));
    }
    a.inZelle(sum, zeilen - 1, 0);
    a.zeile(QStringLiteral("Rechnungsbetrag:"), 3);
    a.inZelle(sum, zeilen - 1, 1);
    a.zeile(Geld::Waehrungstext(s.brutto), 3, 1);
    a.nachTabelle(sum);
    if (v.KeineMwSt)
        a.zeile(Befreiungstext(BefreiungFuer(d.kunde)));
    a.leer();

    // The closing block is kept together on one page where it fits (see Ausgeben).
    a.zeile(QString());
    // Marks the empty paragraph that opens the closing block. The property is one above the one
    // that names the tables, and schlussZusammenhalten looks for exactly this one. Later
    // paragraphs bring their own format and do not inherit the mark; delivery notes have returned
    // before and carry none.
    QTextBlockFormat anfang = a.cursor().blockFormat();
    anfang.setProperty(QTextFormat::UserProperty + 1, true);
    a.cursor().setBlockFormat(anfang);
    for (const QString& z : Schlusszeilen(d, b))
        a.zeile(z);
    a.zeilen(Gruss(d));
    if (const QStringList f = Firmenangaben(b.firma); !f.isEmpty()) {
        a.leer();
        a.zeilen(f, 2, 3);
    }
    ergebnis.dokument = std::move(doc);
    return ergebnis;
}

namespace {

// An inch has 25.4 mm, so the 20 mm margin is about 236 pixels at 300 dpi.
double mmZuPixel(double mm, int dpi) {
    return mm * dpi / 25.4;
}

// Starts the closing block on a new page when it would otherwise be split and fits on
// a page of its own.
void schlussZusammenhalten(QTextDocument& doc, double seitenhoehe) {
    // Needs the page size and the paint device set on the document, as the positions come from the
    // finished layout.
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    for (QTextBlock blk = doc.begin(); blk.isValid(); blk = blk.next()) {
        if (!blk.blockFormat().property(QTextFormat::UserProperty + 1).toBool())
            continue;
        const double oben = layout->blockBoundingRect(blk).top();
        const double unten = doc.size().height();
        const double hoehe = unten - oben;
        const int seiteOben = static_cast<int>(oben / seitenhoehe);
        // The 1 taken off keeps a block that ends exactly on the page edge on its page. With pages
        // of 1000, a block from 800 to 1000 stays on page 0, while one from 800 to 1150 touches
        // pages 0 and 1, is 350 high and so moves to the next page.
        const int seiteUnten = static_cast<int>((unten - 1) / seitenhoehe);
        if (seiteOben != seiteUnten && hoehe < seitenhoehe) {
            QTextCursor c(blk);
            QTextBlockFormat f = blk.blockFormat();
            f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            c.setBlockFormat(f);
        }
        return;
    }
}

} // namespace

int Ausgeben(const TBelegdaten& d, const TBriefbogen& b, QPagedPaintDevice& geraet, QString* fehler,
             int von, int bis) {
    TDokument t = Aufbauen(d, b);
    if (!t.dokument) {
        if (fehler)
            *fehler = t.fehler;
        return 0;
    }
    QTextDocument& doc = *t.dokument;
    geraet.setPageSize(QPageSize(QPageSize::A4));
    // The device gets no margins of its own, since the 20 mm are added by hand below and the
    // header and footer have to be painted inside them.
    geraet.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    const int dpi = geraet.logicalDpiY();
    const double rand = mmZuPixel(RandMm, dpi);
    const double breite = mmZuPixel(SeiteBreiteMm, dpi) - 2 * rand;
    const double hoehe = mmZuPixel(SeiteHoeheMm, dpi) - 2 * rand;
    // The order matters: the device decides how large the fonts are, the page size where the lines
    // break, and the closing block may still move to a new page. The page count is valid only
    // after all three.
    doc.documentLayout()->setPaintDevice(&geraet);
    doc.setPageSize(QSizeF(breite, hoehe));
    schlussZusammenhalten(doc, hoehe);
    const int seiten = doc.pageCount();

    QPainter maler;
    if (!maler.begin(&geraet)) {
        if (fehler)
            *fehler = QStringLiteral("Das Ausgabegerät lässt sich nicht beschreiben.");
        return 0;
    }
    QFont kopfSchrift(schrift());
    kopfSchrift.setPointSizeF(16);
    kopfSchrift.setBold(true);
    QFont fussSchrift(schrift());
    fussSchrift.setPointSizeF(8);
    const double kopfFuss = mmZuPixel(KopfFussMm, dpi);
    const QString kopfzeile = b.kopfOben.value(0);
    const QString nummer = d.vorgang.Vorgangsnummer.text();
    // Turns pages counted from 1 into indices from 0 and keeps them in range. With 3 pages, 2 to 9
    // gives the indices 1 to 2, and 0 to 0 gives 0 to 2. If `bis` is below `von`, the page `von`
    // alone is painted.
    const int erste = std::clamp(von > 0 ? von - 1 : 0, 0, seiten - 1);
    const int letzte = std::clamp(bis > 0 ? bis - 1 : seiten - 1, erste, seiten - 1);
    for (int seite = erste; seite <= letzte; ++seite) {
        if (seite > erste)
            geraet.newPage();
        maler.save();
        // The document is one long strip, and each page shows a window of it: the strip is moved
        // up by the pages before and then down by the margin. The clip, in strip coordinates,
        // keeps neighbouring pages out of the margins.
        maler.translate(rand, rand - seite * hoehe);
        const QRectF ausschnitt(0, seite * hoehe, breite, hoehe);
        maler.setClipRect(ausschnitt);
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.clip = ausschnitt;
        doc.documentLayout()->draw(&maler, ctx);
        maler.restore();
        // Page header and footer in the margins.
        if (!kopfzeile.isEmpty()) {
            // The font is bound to the device so that its point size is converted at the device's
            // resolution and not at the screen's.
            maler.setFont(QFont(kopfSchrift, &geraet));
            const QRectF kopf(rand, kopfFuss, breite, rand - kopfFuss);
            maler.drawText(kopf, Qt::AlignLeft | Qt::AlignTop, kopfzeile);
        }
        maler.setFont(QFont(fussSchrift, &geraet));
        const QRectF fuss(rand, rand + hoehe, breite, rand - kopfFuss);
        maler.drawText(
            fuss, Qt::AlignHCenter | Qt::AlignBottom,
            QStringLiteral("%1 - Seite %2 von %3").arg(nummer).arg(seite + 1).arg(seiten));
    }
    maler.end();
    // The count covers the whole letter even when a range was painted, so 0 remains free to mean
    // failure.
    return seiten;
}

QByteArray Pdf(const TBelegdaten& d, const TBriefbogen& b, QString* fehler) {
    QByteArray bytes;
    QBuffer puffer(&bytes);
    puffer.open(QIODevice::WriteOnly);
    {
        // The writer lives in its own scope and is gone before the buffer it writes to is closed.
        // On failure an empty array is returned, with the reason in `fehler`.
        QPdfWriter pdf(&puffer);
        pdf.setResolution(300);
        pdf.setTitle(d.vorgang.Vorgangsnummer.text());
        pdf.setCreator(QStringLiteral("Tavrion"));
        if (Ausgeben(d, b, pdf, fehler) == 0)
            return {};
    }
    puffer.close();
    return bytes;
}

} // namespace Belegdruck

Belegdruck::TErgebnis BelegPdfSchreiben(const TBelegdaten& d, const TBriefbogen& b,
                                        const QString& ziel) {
    Belegdruck::TErgebnis e;
    QString fehler;
    const QByteArray pdf = Belegdruck::Pdf(d, b, &fehler);
    // Empty bytes are the sign of failure here. A general message steps in when no reason was
    // given, because TErgebnis::ok looks at the error text alone and an empty one would count as
    // success.
    if (pdf.isEmpty()) {
        e.fehler = fehler.isEmpty() ? QStringLiteral("Das PDF ließ sich nicht erstellen.") : fehler;
        return e;
    }
    const Ausgabedatei::TErgebnis a = Ausgabedatei::NeuSchreiben(ziel, pdf);
    if (!a.status.ok())
        e.fehler = QStringLiteral("Das PDF wurde nicht gespeichert: %1").arg(a.status.text());
    else
        e.pfad = a.pfad;
    return e;
}
