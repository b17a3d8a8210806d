/*
 * Supplies Qt with accessible interfaces for line edits, combo boxes and the pages of tab widgets.
 * ZugaenglichkeitEinrichten registers fabrik, which picks a class by the name and the parents of a
 * widget, or returns null and so leaves the widget to Qt. TEinzeiler answers text queries from a
 * single string, zeile(), which TZeilenfeld takes from its line edit and TAuswahlfeld from the
 * current entry. The interfaces keep no text of their own but read the widget at each query, so
 * they cannot fall behind it.
 */
#include "Zugaenglichkeit.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <algorithm>
#include <mutex>

namespace {

// The text interface shared by both: one line of text, no line breaks. A line, sentence
// or paragraph of it is the whole text.
class TEinzeiler : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    TEinzeiler(QWidget* w, QAccessible::Role rolle) : QAccessibleWidget(w, rolle) {}

    // Its value is its line.
    QString text(QAccessible::Text t) const override {
        // The string in zeile() thus serves as value and as text; name, description and the rest
        // come from Qt.
        if (t == QAccessible::Value)
            return zeile();
        return QAccessibleWidget::text(t);
    }

    void* interface_cast(QAccessible::InterfaceType t) override {
        // The cast matters: the result travels as void*, and the text interface is a second base
        // class at an address of its own. Passing plain `this` would make the caller use the wrong
        // part of the object.
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(int von, int bis) const override {
        const QString t = zeile();
        von = std::clamp(von, 0, static_cast<int>(t.size()));
        // A negative end means the end of the line, and an end before the start gives an empty
        // text. For "Bonn", (1, -1) gives "onn" and (3, 1) gives nothing.
        bis =
            bis < 0 ? static_cast<int>(t.size()) : std::clamp(bis, von, static_cast<int>(t.size()));
        return t.mid(von, bis - von);
    }
    int characterCount() const override { return static_cast<int>(zeile().size()); }

    QString textAtOffset(int offset, QAccessible::TextBoundaryType art, int* von,
                         int* bis) const override {
        // Qt's default splits characters and words by way of text() and characterCount(), so those
        // two need no code here.
        if (art == QAccessible::CharBoundary || art == QAccessible::WordBoundary)
            return QAccessibleTextInterface::textAtOffset(offset, art, von, bis);
        return ganz(von, bis);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType art, int* von,
                             int* bis) const override {
        // For the larger units the line is all there is: nothing lies before or after it, which
        // the offsets -1 report.
        if (art == QAccessible::CharBoundary || art == QAccessible::WordBoundary)
            return QAccessibleTextInterface::textBeforeOffset(offset, art, von, bis);
        *von = *bis = -1;
        return {};
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType art, int* von,
                            int* bis) const override {
        if (art == QAccessible::CharBoundary || art == QAccessible::WordBoundary)
            return QAccessibleTextInterface::textAfterOffset(offset, art, von, bis);
        *von = *bis = -1;
        return {};
    }
    // The whole line is reported as one run without attributes, so a reader that steps from run to
    // run reaches the end in one go.
    QString attributes(int offset, int* von, int* bis) const override {
        (void)offset;
        *von = 0;
        *bis = characterCount();
        return {};
    }

protected:
    // All offsets of the text interface count in this string, so it has to be what the user sees.
    virtual QString zeile() const = 0;

private:
    QString ganz(int* von, int* bis) const {
        *von = 0;
        *bis = characterCount();
        return zeile();
    }
};

// The interface of a line edit: it adds editing, selection and caret to the single line. Each call
// goes straight to the widget, so limits such as read-only are asked for at that moment.
class TZeilenfeld : public TEinzeiler, public QAccessibleEditableTextInterface {
public:
    explicit TZeilenfeld(QLineEdit* ed) : TEinzeiler(ed, QAccessible::EditableText) {}

    // Editing is answered here and everything else by the base class, which knows the text
    // interface.
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return TEinzeiler::interface_cast(t);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = !feld()->isReadOnly();
        s.readOnly = feld()->isReadOnly();
        s.selectableText = true;
        // Any echo mode but the normal one counts as a password field, including one that shows
        // nothing.
        s.passwordEdit = feld()->echoMode() != QLineEdit::Normal;
        return s;
    }

    // A line edit has at most one selection, so index 0 is the single valid one; others report an
    // empty range.
    void selection(int index, int* von, int* bis) const override {
        *von = *bis = 0;
        if (index != 0 || !feld()->hasSelectedText())
            return;
        *von = feld()->selectionStart();
        *bis = feld()->selectionEnd();
    }
    int selectionCount() const override { return feld()->hasSelectedText() ? 1 : 0; }
    // With room for a single selection, adding one replaces the present one.
    void addSelection(int von, int bis) override { setSelection(0, von, bis); }
    void removeSelection(int index) override {
        if (index == 0)
            feld()->deselect();
    }
    void setSelection(int index, int von, int bis) override {
        // none
        if (index == 0)
            feld()->setSelection(von, bis - von);
    }
    int cursorPosition() const override { return feld()->cursorPosition(); }
    void setCursorPosition(int position) override { feld()->setCursorPosition(position); }

    QRect characterRect(int offset) const override {
        const QFontMetrics fm(feld()->font());
        const QString t = feld()->displayText();
        QStyleOptionFrame o;
        o.initFrom(feld());
        const QRect innen =
            feld()->style()->subElementRect(QStyle::SE_LineEditContents, &o, feld());
        // The position is the width of all text before the character, measured in the shown text,
        // so bullets are measured as bullets.
        const int x = fm.horizontalAdvance(t.left(offset));
        // The offset behind the last character is valid for the caret; it gets a width of 1 so
        // that its rectangle is not empty.
        const int breite = offset < t.size() ? fm.horizontalAdvance(t.at(offset)) : 1;
        const QRect r(innen.left() + x, innen.top(), breite, innen.height());
        // Accessible rectangles are in screen coordinates, while the style computes in those of
        // the widget.
        return QRect(feld()->mapToGlobal(r.topLeft()), r.size());
    }
    int offsetAtPoint(const QPoint& punkt) const override {
        return feld()->cursorPositionAt(feld()->mapFromGlobal(punkt));
    }
    void scrollToSubstring(int von, int bis) override {
        (void)von;
        // A line edit scrolls by following its caret, so showing a part of the text moves the
        // caret to the end of that part.
        feld()->setCursorPosition(bis);
    }

    void deleteText(int von, int bis) override { replaceText(von, bis, {}); }
    void insertText(int offset, const QString& neu) override { replaceText(offset, offset, neu); }
    // Deleting and inserting both come here: deleting replaces a range by nothing, inserting
    // replaces an empty range. That way the read-only test stands in one place.
    void replaceText(int von, int bis, const QString& neu) override {
        if (feld()->isReadOnly())
            return;
        // insert() puts its text in place of the selection and applies the validator and maximum
        // length of the field, as typing does.
        feld()->setSelection(von, bis - von);
        feld()->insert(neu);
    }

protected:
    // A password field hands out what it shows (the bullets), never the password.
    QString zeile() const override { return feld()->displayText(); }

private:
    // The cast holds because fabrik creates this class for line edits alone; the same goes for
    // box() in TAuswahlfeld.
    QLineEdit* feld() const { return static_cast<QLineEdit*>(widget()); }
};

// A selection box: its current entry is its value. One that is not editable also hands
// it out as its text, the way a screen reader takes the value of a box; one the user
// types into (a date box, a name with suggestions) leaves that to its line, which a
// screen reader finds as the box's entry. A box that carries a name of its own (the date
// box: its label and weekday) is heard by that name, not by its label.
class TAuswahlfeld : public TEinzeiler {
public:
    explicit TAuswahlfeld(QComboBox* cb) : TEinzeiler(cb, QAccessible::ComboBox) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        // Editability is asked for at each call, so a box that is switched later answers
        // correctly.
        if (t == QAccessible::TextInterface && box()->isEditable())
            return nullptr;
        return TEinzeiler::interface_cast(t);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = box()->isEditable();
        s.expandable = true;
        s.expanded = box()->view() && box()->view()->isVisible();
        // Exactly one of the two flags is set, and it follows the visibility of the list.
        s.collapsed = !s.expanded;
        return s;
    }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation welche) const override {
        auto r = QAccessibleWidget::relations(welche);
        // The test is for the Label bit, since relations are flags. TMSDatumCombo gives itself
        // such a name in namenSetzen; without this a reader could follow the label and miss the
        // weekday.
        if (!widget()->accessibleName().isEmpty())
            r.removeIf([](const auto& p) { return p.second & QAccessible::Label; });
        return r;
    }
    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString& name) override {
        // Both actions open the list; choosing an entry is left to the list itself.
        if (name == showMenuAction() || name == pressAction())
            box()->showPopup();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    // The text interface demands these methods, but a box that hands out its text here has neither
    // caret nor selection. They report position 0 and an empty range, and changes do nothing.
    void selection(int, int* von, int* bis) const override { *von = *bis = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return rect(); }
    int offsetAtPoint(const QPoint&) const override { return 0; }
    void scrollToSubstring(int, int) override {}

protected:
    QString zeile() const override { return box()->currentText(); }

private:
    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
};

// A page of a tab widget: heard by its tab's title when the focus moves onto it, instead
// of the stack of pages ("layered pane"), which says nothing.
class TSeite : public QAccessibleWidget {
public:
    TSeite(QWidget* seite, QTabWidget* tw)
        : QAccessibleWidget(seite, QAccessible::PageTab), tw_(tw) {}
    QString text(QAccessible::Text t) const override {
        // The pointer empties itself when the tab widget is destroyed; the page then falls back to
        // Qt's answer.
        if (t != QAccessible::Name || !tw_)
            return QAccessibleWidget::text(t);
        // A tab "&Notizen:" is heard as "Notizen". The title is read at each query, so a renamed
        // tab is heard by its new name; a page no longer in the widget gets index -1 and an empty
        // title.
        QString titel = tw_->tabText(tw_->indexOf(widget())).remove(QLatin1Char('&')).trimmed();
        if (titel.endsWith(QLatin1Char(':')))
            titel.chop(1);
        return titel;
    }

private:
    QPointer<QTabWidget> tw_;
};

// QTabWidget keeps its pages in an inner QStackedWidget, so a page's parent is the stack and the
// stack's parent the tab widget. A stack used on its own gives null.
QTabWidget* reiterVon(QWidget* stapel) {
    return qobject_cast<QStackedWidget*>(stapel) ? qobject_cast<QTabWidget*>(stapel->parentWidget())
                                                 : nullptr;
}

// Qt asks with the widget's own class name first and then with those of its base classes, so
// derived line edits and boxes are covered too. Null passes the question on; a returned object
// belongs to Qt.
QAccessibleInterface* fabrik(const QString& klasse, QObject* o) {
    if (!o || !o->isWidgetType())
        return nullptr;
    auto* w = static_cast<QWidget*>(o);
    if (klasse == QLatin1String("QStackedWidget") && reiterVon(w))
        // A filler to a screen reader, which passes over it.
        return new QAccessibleWidget(w, QAccessible::Client);
    // The name "QWidget" fits a great many widgets, hence the look at the parent: those that are
    // no direct page of a tab widget fall through to null.
    if (klasse == QLatin1String("QWidget") && w->parentWidget()) {
        if (QTabWidget* tw = reiterVon(w->parentWidget()))
            return new TSeite(w, tw);
    }
    if (klasse == QLatin1String("QLineEdit"))
        return new TZeilenfeld(static_cast<QLineEdit*>(o));
    if (klasse == QLatin1String("QComboBox"))
        return new TAuswahlfeld(static_cast<QComboBox*>(o));
    return nullptr;
}

} // namespace

void ZugaenglichkeitEinrichten() {
    static std::once_flag einmal;
    // Qt asks the factory installed last first, so this one takes precedence over those already
    // there. Further calls have no effect, even from several threads.
    std::call_once(einmal, [] { QAccessible::installFactory(fabrik); });
}
