/*
 * Decides for each key whether it may enter the text and which sound its owner should play before
 * it does. keyPressEvent offers the key to the owner first, then deals with Tab and read-only
 * fields, then asks passt about printable characters and calls klang, and lets the base class
 * change the text last. Pasted text goes through the same passt check. The bell waits for the key
 * release, when the caret has already moved.
 */
#include "MSMemo.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QRandomGenerator>
#include <QTextBlock>
#include <thread>

TMSMemo::TMSMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTabChangesFocus(true);
}

void TMSMemo::setCharactersPerLine(int n) {
    zeichenProZeile_ = n;
    // With a limit, wrapping is off, so a line on the screen is one text block, the unit that
    // passt measures. Without one, the text wraps at the width of the field.
    setLineWrapMode(n != 0 ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
}

void TMSMemo::klang(const QString& name) {
    if (!onStartSound)
        return;
    onStartSound(this, name);
    // This blocks the calling thread, and with it the window, for the length of the pause. Without
    // an onStartSound handler the method has already returned and typing is not delayed.
    if (Tonpause > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(Tonpause));
}

// Whether inserting `einfuegen` at the caret (replacing the selection) keeps every
// line within the limit. Only full lines count, wherever the caret stands.
bool TMSMemo::passt(const QString& einfuegen) const {
    if (zeichenProZeile_ <= 0)
        return true;
    const QTextCursor c = textCursor();
    const QTextDocument* d = document();
    const QTextBlock erster = d->findBlock(c.selectionStart());
    const QTextBlock letzter = d->findBlock(c.selectionEnd());
    // The selection is left out of both parts, because the insertion replaces it. The first
    // inserted line joins the text before it and the last one the text behind it.
    const QString vorne = erster.text().left(c.selectionStart() - erster.position());
    const QString hinten = letzter.text().mid(c.selectionEnd() - letzter.position());
    QString neu = einfuegen;
    // A carriage return left in place would count as a character of its line.
    neu.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    neu.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    const QStringList zeilen = (vorne + neu + hinten).split(QLatin1Char('\n'));
    // A line holds at most CharactersPerLine - 1 characters: the caret's column is
    // counted from 0 and the character at the limit is refused.
    for (const QString& z : zeilen) {
        // With a limit of 10, a line of 9 characters is full: one more makes 10 and is refused.
        if (z.size() >= zeichenProZeile_)
            return false;
    }
    return true;
}

void TMSMemo::keyPressEvent(QKeyEvent* e) {
    if (onTaste && onTaste(e))
        return;
    const int taste = e->key();
    // This stands before the read-only test, so Tab also leaves a field that cannot be edited.
    if (taste == Qt::Key_Tab || taste == Qt::Key_Backtab) {
        // Tab never enters the text; it moves on to the next control.
        focusNextPrevChild(taste == Qt::Key_Tab && !(e->modifiers() & Qt::ShiftModifier));
        e->accept();
        return;
    }
    if (isReadOnly()) {
        QPlainTextEdit::keyPressEvent(e);
        return;
    }
    if (taste == Qt::Key_Backspace) {
        klang(QStringLiteral("s_SCRuecktaste"));
    } else if (taste == Qt::Key_Return || taste == Qt::Key_Enter) {
        // The key has not taken effect yet, so the block examined is the line that Return is about
        // to end. No call to passt is needed: splitting a line cannot make it longer.
        klang(textCursor().block().text().isEmpty() ? QStringLiteral("s_SCLeerzeile")
                                                    : QStringLiteral("s_SCReturn"));
    } else if (taste == Qt::Key_Escape) {
        // nothing: the owner decides
    } else if (!e->text().isEmpty() && e->text().at(0).isPrint() &&
               !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        if (!passt(e->text())) {
            klang(QStringLiteral("s_SCEnde"));
            e->accept();
            return;
        }
        if (e->text() == QLatin1String(" "))
            klang(QStringLiteral("s_SCLeertaste"));
        else
            klang(QStringLiteral("s_SCTaste%1").arg(QRandomGenerator::global()->bounded(1, 6)));
    }
    // The text changes here, after sound and pause. Escape and key combinations arrive without a
    // sound of their own.
    QPlainTextEdit::keyPressEvent(e);
}

void TMSMemo::keyReleaseEvent(QKeyEvent* e) {
    QPlainTextEdit::keyReleaseEvent(e);
    // The caret column counts from 0, so a bell position of 60 rings with 59 characters before the
    // caret.
    if (glocke_ > 0 && onBell && textCursor().positionInBlock() + 1 == glocke_)
        onBell(this, QStringLiteral("s_SCKlingel"));
}

void TMSMemo::insertFromMimeData(const QMimeData* quelle) {
    // A paste that does not fit is refused as a whole, not cut to the limit.
    if (!isReadOnly() && quelle->hasText() && !passt(quelle->text())) {
        klang(QStringLiteral("s_SCEnde"));
        return;
    }
    QPlainTextEdit::insertFromMimeData(quelle);
}

int TMSMemo::ErsteZuLangeZeile() {
    if (zeichenProZeile_ <= 0)
        return 0;
    int nr = 1;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next(), ++nr) {
        if (b.text().size() > zeichenProZeile_) {
            QTextCursor c(b);
            setTextCursor(c);
            return nr;
        }
    }
    return 0;
}

int TMSMemo::GespeicherterVersatz(int zeile) const {
    int versatz = 0;
    int nr = 1;
    for (QTextBlock b = document()->begin(); b.isValid() && nr < zeile; b = b.next(), ++nr)
        versatz += static_cast<int>(b.text().size()) + 2;
    return versatz;
}

QString TMSMemo::Text() const {
    QString t = toPlainText();
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return t;
}

void TMSMemo::setText(const QString& text) {
    QString t = text;
    // The document knows bare line feeds as line ends; Text() turns them back into CR LF.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    setPlainText(t);
}
