#pragma once

#include <QModelIndex>
#include <QObject>
#include <QTimer>

class QAbstractItemView;
class QTreeWidgetItem;

// A row of a QTreeWidget as a screen reader hears it: each cell with its column title
// ("Kürzel: A"), blank cells silent. Orca reads the cells of a row together, so no cell
// may carry the whole row.
void ZelltexteSetzen(QTreeWidgetItem* zeile);

// A list tells a screen reader its current row only when the row changes while the list
// has the focus. A list that gets the focus (its window opened, a form or dialog closed
// over it) or is filled anew while it has it would otherwise be announced as "tree" alone:
// the user hears where he is only after pressing an arrow key. This helper reports the
// current row as the focused item in those moments, the same report an arrow key makes.
//
// Every list a user works in gets one, after its model is set:
//     TZeilenansage::Einrichten(liste);
class TZeilenansage : public QObject {
public:
    // Attaches the helper to `liste` (once; a second call returns the first helper). It
    // lives as long as the list.
    static TZeilenansage* Einrichten(QAbstractItemView* liste);

    // The current row was set in a way the list does not report (signals blocked, model
    // reset): it is announced shortly, when the list has the focus then.
    void Vormerken();

    // The cell of the current row that the announcement focuses: the first that says
    // something. Orca reads the whole row from any cell when it comes from another row,
    // but only the focused cell when the row stays the same (F5, a refresh); a blank first
    // column would leave it saying "leer".
    static QModelIndex Ansagezelle(const QModelIndex& aktuell);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    explicit TZeilenansage(QAbstractItemView* liste);
    void ansagen();

    QAbstractItemView* liste_;
    QTimer zeitgeber_;
};
