/*
 * Completes typed text from the items of the box. Each edit by the user runs vervollstaendigen,
 * which puts the found item into the line and selects the untyped rest; on Backspace keyPressEvent
 * widens that selection before the base class deletes it.
 */
#include "MSCombobox.h"

#include <QKeyEvent>
#include <QLineEdit>

TMSCombobox::TMSCombobox(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr); // our own completion, with the tail selected
    connect(lineEdit(), &QLineEdit::textEdited, this,
            [this](const QString& t) { vervollstaendigen(t); });
}

void TMSCombobox::vervollstaendigen(const QString& text) {
    if (!autoComplete)
        return;
    const int caret = lineEdit()->cursorPosition();
    gefunden_ = text.isEmpty() ? -1 : findText(text, Qt::MatchStartsWith);
    if (gefunden_ < 0)
        return;
    const QString voll = itemText(gefunden_);
    lineEdit()->setText(voll);
    // The negative length selects backwards from the end, which leaves the caret behind the typed
    // part: "u" for "Urlaub" calls setSelection(6, -5).
    lineEdit()->setSelection(static_cast<int>(voll.size()), caret - static_cast<int>(voll.size()));
}

void TMSCombobox::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Backspace && lineEdit()) {
        QLineEdit* le = lineEdit();
        // The completed tail and the last typed character go together.
        if (le->hasSelectedText() && le->selectionStart() > 0) {
            // Deleting the tail alone would bring back the same completion at once. With "Url"
            // typed, the selection from 3 to 6 becomes 2 to 6, so "Ur" remains and is completed
            // anew.
            const int start = le->selectionStart();
            const int ende = start + static_cast<int>(le->selectedText().size());
            le->setSelection(ende, (start - 1) - ende);
        }
    }
    QComboBox::keyPressEvent(e);
}
