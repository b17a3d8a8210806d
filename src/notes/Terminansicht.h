#pragma once

#include "Termine.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

// What the appointment window shows and how its view moves: the ranges of the view
// kinds, zooming and moving them, the window caption, the texts of a row, the shifts
// of an appointment and the list for the Braille printer. No window needed.
namespace Terminansicht {

struct TBereich {
    int art = TTerminAnsicht::Alle; // TTerminAnsicht::Art
    double von = 0;                 // first and last day (whole days)
    double bis = 0;
};

// The range of a view kind around `tag`: the day; the week from the Sunday on or
// before it; its month; its year. "Alle" keeps `bisher`'s range.
TBereich Setzen(int art, const QDate& tag, const TBereich& bisher = {});
// all → year → month → week → day → all, and back the other way.
int Verkleinern(int art);
int Vergroessern(int art);
// One step forward (+1) or back (-1); nothing for the view of all appointments.
std::optional<TBereich> Bewegen(const TBereich& b, int richtung);
// "alle Termine", "Jahr: 2026", "Dezember 2026", "Woche vom 13.12.2026 bis
// 19.12.2026", "Dienstag, 15. Dezember 2026".
QString Titel(const TBereich& b);

// "Di, 15.12.26 - 10:00"; the end is empty without an end date.
QString BeginnText(const TerminSatz& t);
QString EndeText(const TerminSatz& t);
// "X*$&" (active, copy for everybody, remark, reminder), without the first sign when
// only active appointments are shown.
QString Statustext(const TerminSatz& t, bool nurAktive, bool mitText);

enum class TVerschiebung { Minuten5, Minuten10, Minuten30, Stunde, Tag, Woche, Monat, Jahr };
// The appointment moved on: begin and end together, the reminder at the new begin,
// active again. A month or a year on from a day the target month lacks (31 January,
// 29 February) lands on that month's last day.
TerminSatz Verschoben(const TerminSatz& t, TVerschiebung um);

// The HTML list of `termine` with their remarks for the Braille converter, lines
// ending in CR LF.
QString BrailleListe(const TBereich& b, const std::vector<TerminSatz>& termine,
                     const std::vector<QString>& bemerkungen);

} // namespace Terminansicht
