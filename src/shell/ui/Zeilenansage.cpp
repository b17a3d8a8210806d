#include "Zeilenansage.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QEvent>

TZeilenansage* TZeilenansage::Einrichten(QAbstractItemView* liste) {
    for (QObject* kind : liste->children()) {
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
    if (QAbstractItemModel* m = liste_->model())
        connect(m, &QAbstractItemModel::modelReset, this, [this] { Vormerken(); });
}

void TZeilenansage::Vormerken() {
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
    QAccessibleInterface* zelle = t->cellAt(aktuell.row(), aktuell.column());
    const int kind = zelle ? tabelle->indexOfChild(zelle) : -1;
    if (kind < 0)
        return;
    QAccessibleEvent fokus(liste_, QAccessible::Focus);
    fokus.setChild(kind);
    QAccessible::updateAccessibility(&fokus);
}
