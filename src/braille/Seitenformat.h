#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

// Braille lines laid out on the embosser's paper.
namespace Seitenformat {
// Breaks one line of Braille into lines of at most `zeilenlaenge` cells at blank cells;
// a word longer than a line is cut at the line's end. Blank cells at a break are dropped.
QStringList Umbrechen(const QString& braille, int zeilenlaenge, QChar blank);
// The lines as the embosser gets them: every line ends with CR LF, and after
// `seitenlaenge` lines a form feed starts the next page (0: no pages). An empty line
// at the top of a page is dropped: it only parted two paragraphs.
QString Setzen(const QStringList& zeilen, int seitenlaenge);
} // namespace Seitenformat
