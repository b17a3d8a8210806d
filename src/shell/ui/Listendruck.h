#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class QPagedPaintDevice;
class QPrinter;
class QWidget;

// A list as it goes to paper: a title, column headings, rows of cells, and the width
// each column takes on screen (the printed columns share the page in that proportion).
struct TDruckliste {
    QString titel;
    QStringList spalten;
    QList<int> breiten;
    QList<QStringList> zeilen;
};

// The width each column takes on screen in the list's font: its widest text,
// heading included, plus a small margin.
QList<int> Spaltenbreiten(const TDruckliste& liste);

// Prints the list on the device, portrait, page after page: the title in 18 pt, a
// line "Date: ... Page: p / n" in 8 pt, bold centred headings under which runs a rule,
// the rows in Times New Roman 10 pt with vertical rules between the columns, each cell
// clipped to its column. The page is measured in units of a 21 × 28.215 grid over the
// sheet, so the list sits alike on every paper size. A list without rows draws nothing.
// Returns the number of pages drawn.
int ListeDrucken(QPagedPaintDevice& geraet, const TDruckliste& liste, const QDate& heute);

// The print dialog for a list ("Listview Print", one copy, portrait); nullptr when the
// user cancels. The dialog also offers printing into a PDF file.
std::unique_ptr<QPrinter> DruckerWaehlen(QWidget* eltern);
