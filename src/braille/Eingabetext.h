#pragma once

#include <QString>
#include <QStringList>

// The text the converter translates, one entry per line; an empty entry is an empty line.
namespace Eingabetext {
// The simple HTML the lists write, as lines: <br> ends a line; headings, paragraphs, lists,
// list items and tables stand apart by one empty line; a table row is a line of its own and
// its cells are separated by a blank. Blanks and line breaks of the source run together
// as in a browser; the contents of <title>, <script> and <style> are left out; entities
// (named ones of German text, &#NNN; and &#xHH;) become their characters.
QStringList AusHtml(QStringView html);
// A plain text as lines: CR LF, LF or CR end a line; tabs and other control characters
// become blanks.
QStringList AusText(QStringView text);
// HTML by its name (".htm", ".html") or by its first character that is no blank, '<'.
bool IstHtml(const QString& pfad, QStringView text);
} // namespace Eingabetext
