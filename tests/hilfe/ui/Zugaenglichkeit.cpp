/*
 * Walks a window twice and collects one line per obstacle: first over its input controls, then
 * over its actions. A control must be visible, enabled and no inner part of another one to be
 * looked at; it is then tested for Tab and, if it can be reached, for a name. Actions come from
 * the window's children and from its menus, so the same one can turn up twice, and the list is
 * freed of duplicates at the end. The helpers only read the widgets.
 */
#include "Zugaenglichkeit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextEdit>
#include <QWidget>

namespace {

QString beschreibung(const QWidget* w) {
    return QStringLiteral("%1 \"%2\"")
        .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
}

bool hatLabel(const QWidget* w, const QWidget* fenster) {
    for (const QLabel* l : fenster->findChildren<QLabel*>()) {
        if (l->buddy() == w && !l->text().trimmed().isEmpty())
            return true;
    }
    return false;
}

// Buttons that sit directly in a toolbar do not count as controls here; the actions of the window
// are judged in the second half of ZugaenglichkeitPruefen.
bool istEingabe(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QTextEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           (qobject_cast<const QAbstractButton*>(w) && !w->parentWidget()->inherits("QToolBar"));
}

bool innenteil(const QWidget* w) {
    // Parts that belong to another control: the line of a combo box, the viewport and
    // scroll bars of lists and memos.
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractScrollArea*>(p) ||
            qobject_cast<const QAbstractSpinBox*>(p))
            return true;
    }
    return false;
}

} // namespace

QStringList ZugaenglichkeitPruefen(QWidget* fenster) {
    QStringList befunde;
    for (QWidget* w : fenster->findChildren<QWidget*>()) {
        // isVisibleTo asks whether the control would show once the window does, so the window
        // itself need not be on the screen.
        if (!w->isVisibleTo(fenster) || !w->isEnabled() || innenteil(w) || !istEingabe(w))
            continue;
        const bool perTab = (w->focusPolicy() & Qt::TabFocus) != 0;
        if (!perTab && !w->property("perMenue").toBool())
            befunde << beschreibung(w) + QStringLiteral(": mit Tab nicht erreichbar");
        // A control out of reach gets that one finding and no second one about its name. With
        // "perMenue" set it goes on to the name check.
        if (!perTab && !w->property("perMenue").toBool())
            continue;
        bool benannt = false;
        if (qobject_cast<const QComboBox*>(w)) {
            benannt = hatLabel(w, fenster);
        } else if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
            // The "&" of a mnemonic is no name: a text of "&" alone leaves nothing and needs an
            // accessible name.
            benannt = !b->text().remove(QLatin1Char('&')).trimmed().isEmpty() ||
                      !w->accessibleName().isEmpty();
        } else {
            benannt = !w->accessibleName().isEmpty() || hatLabel(w, fenster);
        }
        if (!benannt)
            befunde << beschreibung(w) + QStringLiteral(": ohne Namen für den Screenreader");
    }
    QList<QAction*> aktionen = fenster->findChildren<QAction*>();
    for (QMenu* m : fenster->findChildren<QMenu*>())
        aktionen += m->actions();
    for (QAction* a : std::as_const(aktionen)) {
        // Actions that sit in no menu, toolbar or window (a toolbar's own show/hide
        // switch) are out of reach anyway.
        if (a->isSeparator() || a->menu() || !a->isVisible() || a->text().isEmpty() ||
            a->associatedObjects().isEmpty())
            continue;
        if (a->objectName().startsWith(QLatin1String("f_"))) // the window entries of "Fenster"
            continue;
        const bool mnemonik = a->text().contains(QRegularExpression(QStringLiteral("&[^&]")));
        // An item of a menu in the menu bar is reached with F10 and the arrow keys.
        bool imMenue = false;
        for (QObject* o : a->associatedObjects()) {
            auto* m = qobject_cast<QMenu*>(o);
            // A menu has to hang somewhere itself: the action of a popup menu that was added
            // nowhere has no associated objects, so its items still need a key.
            if (m && m->menuAction() && !m->menuAction()->associatedObjects().isEmpty())
                imMenue = true;
        }
        if (a->shortcut().isEmpty() && !mnemonik && !imMenue)
            befunde << QStringLiteral(
                           "Aktion \"%1\" (%2): weder Tastenkürzel noch unterstrichener Buchstabe")
                           .arg(a->text(), a->objectName());
    }
    befunde.removeDuplicates();
    return befunde;
}
