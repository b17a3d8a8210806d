#include "MSCombobox.h"

#include <QKeyEvent>
#include <QLineEdit>

TMSCombobox::TMSCombobox(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr); // our own completion, with the tail selected
    lineEdit()->installEventFilter(this);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) { vervollstaendigen(t); });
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
    lineEdit()->setSelection(static_cast<int>(voll.size()), caret - static_cast<int>(voll.size()));
}

bool TMSCombobox::eventFilter(QObject* o, QEvent* e) {
    if (o == lineEdit() && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Backspace) {
        QLineEdit* le = lineEdit();
        // The completed tail and the last typed character go together.
        if (le->hasSelectedText() && le->selectionStart() > 0) {
            const int start = le->selectionStart();
            le->setSelection(start - 1, static_cast<int>(le->selectedText().size()) + 1);
        }
    }
    return QComboBox::eventFilter(o, e);
}
