/*
 * Lays out a text table on paper and lets the user pick the printer for it. Spaltenbreiten
 * measures widths that can go into TDruckliste::breiten; DruckerWaehlen supplies a device;
 * ListeDrucken combines list and device. ListeDrucken derives its positions once, before the first
 * page, then draws page after page from them: page line, title, headings, rows, vertical rules.
 * The fonts come from one helper, so measuring and drawing use the same family.
 */
#include "Listendruck.h"

#include <QFontMetrics>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {

int gerundet(double x) {
    return static_cast<int>(std::lround(x));
}

QFont schrift(int punkte, bool fett = false) {
    QFont f(QStringLiteral("Times New Roman"), punkte);
    f.setStyleHint(QFont::Serif);
    f.setBold(fett);
    return f;
}

} // namespace

// Takes the maximum over heading and cells, then adds the width of two blanks: heading 40, widest
// cell 65, blanks 6 give 71. A row with fewer cells than there are headings simply does not count
// for the missing columns.
QList<int> Spaltenbreiten(const TDruckliste& liste) {
    const QFontMetrics m(schrift(10));
    const int rand = m.horizontalAdvance(QStringLiteral("  "));
    QList<int> breiten;
    for (qsizetype s = 0; s < liste.spalten.size(); ++s) {
        int b = m.horizontalAdvance(liste.spalten[s]);
        for (const QStringList& z : liste.zeilen) {
            if (s < z.size())
                b = std::max(b, m.horizontalAdvance(z[s]));
        }
        breiten << b + rand;
    }
    return breiten;
}

int ListeDrucken(QPagedPaintDevice& geraet, const TDruckliste& liste, const QDate& heute) {
    if (liste.zeilen.isEmpty() || liste.spalten.isEmpty())
        return 0;
    QPainter p(&geraet);
    // The painter stays inactive when the device cannot start a print job; that counts as zero
    // pages, like an empty list.
    if (!p.isActive())
        return 0;
    const int breite = geraet.width();
    const int hoehe = geraet.height();
    // The sheet, not only the printable area, is divided into the grid: the printable
    // area's offset on the paper counts twice (left and right, top and bottom).
    const QRect bedruckbar = geraet.pageLayout().paintRectPixels(geraet.logicalDpiX());
    // Device pixels per grid unit. A printable width of 4000 with an offset of 100 gives (4000 +
    // 200) / 21 = 200 pixels for h.
    const double h = (breite + 2.0 * bedruckbar.left()) / 21.0;
    const double v = (hoehe + 2.0 * bedruckbar.top()) / 28.215;

    const int links = gerundet(1.5 * h);
    const int rechts = breite - gerundet(1.5 * h);
    const int oben = gerundet(2.5 * v);
    const int innen = gerundet(0.1 * h);

    // Column edges in proportion to the widths on screen.
    const qsizetype spalten = liste.spalten.size();
    double summe = 0;
    for (qsizetype s = 0; s < spalten; ++s)
        summe += std::max(1, s < liste.breiten.size() ? liste.breiten[s] : 1);
    // One edge more than there are columns, so column s runs from kanten[s] to kanten[s + 1]. Each
    // edge is rounded from the running sum, not from the previous edge, so rounding errors do not
    // add up. With edges 300 and 3700, widths 100 and 300 give 300, 1150, 3700. A missing or zero
    // width weighs 1, which also keeps summe above zero.
    QList<int> kanten{links};
    double bisher = 0;
    for (qsizetype s = 0; s < spalten; ++s) {
        bisher += std::max(1, s < liste.breiten.size() ? liste.breiten[s] : 1);
        kanten << links + gerundet((rechts - links) * bisher / summe);
    }

    p.setPen(Qt::black);
    p.setFont(schrift(10));
    // Needs the 10 pt font set just before, as the metrics are those of the painter's current
    // font. The minimum of 1 protects the division that follows.
    const int zeilenhoehe =
        std::max(1, p.fontMetrics().boundingRect(QStringLiteral("dummy")).height());
    const int proSeite = std::max(1, gerundet((hoehe - 5.0 * v) / zeilenhoehe));
    const int zeilen = static_cast<int>(liste.zeilen.size());
    // Rounds up: 250 rows at 111 per page give (250 + 110) / 111 = 3 pages.
    const int seiten = std::max(1, (zeilen + proSeite - 1) / proSeite);

    for (int seite = 0; seite < seiten; ++seite) {
        if (seite > 0)
            geraet.newPage();
        // The page line, right-aligned to the table's right edge.
        p.setFont(schrift(8));
        const QString seitenzeile = QStringLiteral("Date: %1 Page: %2 / %3")
                                        .arg(heute.toString(QStringLiteral("dd.MM.yyyy")))
                                        .arg(seite + 1)
                                        .arg(seiten);
        const int zeilenbreite = p.fontMetrics().horizontalAdvance(seitenzeile);
        const int zeilenstart = rechts - zeilenbreite;
        p.drawText(QRect(zeilenstart, gerundet(0.5 * v), zeilenbreite, p.fontMetrics().height()),
                   Qt::AlignRight | Qt::AlignTop, seitenzeile);

        p.setFont(schrift(18));
        const int titelbreite = p.fontMetrics().horizontalAdvance(liste.titel);
        const int titelx = zeilenstart < (breite + titelbreite) / 2.0 + 0.75 * h
                               ? (breite - titelbreite) / 2
                               : gerundet(3 * h);
        p.drawText(QRect(titelx, gerundet(v), titelbreite, p.fontMetrics().height()),
                   Qt::AlignLeft | Qt::AlignTop, liste.titel);

        p.setFont(schrift(10, true));
        for (qsizetype s = 0; s < spalten; ++s)
            p.drawText(
                QRect(kanten[s], oben - gerundet(0.1 * v), kanten[s + 1] - kanten[s], zeilenhoehe),
                Qt::AlignHCenter | Qt::AlignVCenter, liste.spalten[s]);
        const int strich = oben + zeilenhoehe - gerundet(0.05 * v);
        p.drawLine(links - innen, strich, rechts + innen, strich);

        p.setFont(schrift(10));
        const int erste = seite * proSeite;
        const int letzte = std::min(zeilen, erste + proSeite);
        for (int z = erste; z < letzte; ++z) {
            // The + 1 leaves the first line of the table to the headings.
            const int y = oben + (z - erste + 1) * zeilenhoehe;
            const QStringList& zeile = liste.zeilen[z];
            // A short row leaves its last columns blank; cells beyond the headings are ignored.
            for (qsizetype s = 0; s < spalten && s < zeile.size(); ++s) {
                const QRect zelle(kanten[s] + innen, y, kanten[s + 1] - kanten[s] - 2 * innen,
                                  zeilenhoehe);
                // Saving and restoring confines the clip to this cell; otherwise it would also cut
                // the rules and the next page's texts.
                p.save();
                p.setClipRect(zelle);
                p.drawText(zelle, Qt::AlignLeft | Qt::AlignVCenter, zeile[s]);
                p.restore();
            }
        }
        // Follows the rows really printed, so the vertical rules end early on a part-filled last
        // page. The outer edges get no rule.
        const int unten = oben + (letzte - erste + 1) * zeilenhoehe;
        for (qsizetype s = 1; s < spalten; ++s)
            p.drawLine(kanten[s], oben, kanten[s], unten);
    }
    return seiten;
}

std::unique_ptr<QPrinter> DruckerWaehlen(QWidget* eltern) {
    // The presets come before the dialog, which works on this same printer object and writes the
    // user's choices into it. The caller owns the result.
    auto drucker = std::make_unique<QPrinter>(QPrinter::HighResolution);
    drucker->setDocName(QStringLiteral("Listview Print"));
    drucker->setPageOrientation(QPageLayout::Portrait);
    drucker->setCopyCount(1);
    QPrintDialog dialog(drucker.get(), eltern);
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    return drucker;
}
