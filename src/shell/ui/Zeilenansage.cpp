/*
 * Makes a screen reader speak the current row of a list at moments when the view itself reports
 * none. Focus events and model resets start a zero-interval timer through Vormerken; when it
 * fires, ansagen checks the state afresh, lets Ansagezelle pick a cell and sends a focus event for
 * it. ZelltexteSetzen supplies the spoken cell texts that Ansagezelle looks at first.
 */
#include "Zeilenansage.h"

#include "ListenModell.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QEvent>
#include <QTreeWidget>

void ZelltexteSetzen(QTreeWidgetItem* zeile) {
    const QTreeWidgetItem* kopf = zeile->treeWidget() ? zeile->treeWidget()->headerItem() : nullptr;
    for (int s = 0; s < zeile->columnCount(); ++s) {
        const QString t = TListenModell::Zelltext(kopf ? kopf->text(s) : QString(), zeile->text(s));
        // A single space marks a blank cell; Ansagezelle trims it away and passes on to the next
        // column.
        zeile->setData(s, Qt::AccessibleTextRole, t.isEmpty() ? QStringLiteral(" ") : t);
    }
}

TZeilenansage* TZeilenansage::Einrichten(QAbstractItemView* liste) {
    for (QObject* kind : liste->children()) {
        // This is a dynamic_cast because the class has no Q_OBJECT macro, which qobject_cast would
        // need.
        if (auto* da = dynamic_cast<TZeilenansage*>(kind))
            return da;
    }
    return new TZeilenansage(liste);
}

TZeilenansage::TZeilenansage(QAbstractItemView* liste) : QObject(liste), liste_(liste) {
    // The widget's own focus report reaches the screen reader after the focus event; the
    // row has to follow it, so it waits for the event loop. A refresh that also moves the
    // focus to the list is announced once.
    zeitgeber_.setSingleShot(true);
    zeitgeber_.setInterval(0);
    connect(&zeitgeber_, &QTimer::timeout, this, [this] { ansagen(); });
    liste_->installEventFilter(this);
    // Only the model present now is connected; a reset of one set later would start no
    // announcement.
    if (QAbstractItemModel* m = liste_->model())
        connect(m, &QAbstractItemModel::modelReset, this, [this] { Vormerken(); });
}

QModelIndex TZeilenansage::Ansagezelle(const QModelIndex& aktuell) {
    for (int s = 0; s < aktuell.model()->columnCount(aktuell.parent()); ++s) {
        const QModelIndex i = aktuell.siblingAtColumn(s);
        if (!i.data(Qt::AccessibleTextRole).toString().trimmed().isEmpty() ||
            !i.data().toString().trimmed().isEmpty())
            return i;
    }
    return aktuell;
}

void TZeilenansage::Vormerken() {
    // Starting a running timer restarts it, so triggers that come close together end in one call
    // of ansagen.
    zeitgeber_.start();
}

bool TZeilenansage::eventFilter(QObject* o, QEvent* e) {
    if (o == liste_ && e->type() == QEvent::FocusIn)
        Vormerken();
    return QObject::eventFilter(o, e);
}

void TZeilenansage::ansagen() {
    if (!QAccessible::isActive() || !liste_->hasFocus() || !liste_->isVisible())
        return;
    const QModelIndex aktuell = liste_->currentIndex();
    if (!aktuell.isValid())
        return;
    QAccessibleInterface* tabelle = QAccessible::queryAccessibleInterface(liste_);
    QAccessibleTableInterface* t = tabelle ? tabelle->tableInterface() : nullptr;
    if (!t)
        return;
    // The lists are flat: a model row is the table's row.
    const QModelIndex ziel = Ansagezelle(aktuell);
    QAccessibleInterface* zelle = t->cellAt(ziel.row(), ziel.column());
    // The event names the cell by its child index. Without one it would stand for the list itself,
    // so a cell that is not found sends nothing.
    const int kind = zelle ? tabelle->indexOfChild(zelle) : -1;
    if (kind < 0)
        return;
    QAccessibleEvent fokus(liste_, QAccessible::Focus);
    fokus.setChild(kind);
    QAccessible::updateAccessibility(&fokus);
}
