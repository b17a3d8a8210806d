/*
 * Sends printable ASCII through QTest::keyClick and any other UTF-16 unit as a press and a release
 * that carry the character as their text.
 */
#include "Tasten.h"

#include <QTest>

void Tippen(QWidget* w, const QString& text) {
    for (QChar c : text) {
        if (c.unicode() < 0x80 && c.isPrint()) {
            QTest::keyClick(w, static_cast<char>(c.unicode()));
            continue;
        }
        const auto code = static_cast<Qt::Key>(c.toUpper().unicode());
        QTest::sendKeyEvent(QTest::Press, w, code, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, w, code, QString(c), Qt::NoModifier);
    }
}
