#pragma once

#include <QObject>
#include <QTimer>

class QAbstractItemView;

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

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    explicit TZeilenansage(QAbstractItemView* liste);
    void ansagen();

    QAbstractItemView* liste_;
    QTimer zeitgeber_;
};
