#pragma once

// The program's own accessible interfaces for controls whose stock ones, in the Qt of
// Debian 12 (6.4), tell a screen reader less than the control shows:
// - a single-line field hands out its line without its last character ("Schmidt Bon"
//   for "Schmidt Bonn"; a one-character value is not read at all);
// - a selection box (not editable) never hands out its current entry as its value, so
//   Orca says its label and role only;
// - a box the user types into is named after its text, never by a name of its own (the
//   date box names itself by its label and the weekday beside it);
// - a page of a tab widget is announced as "layered pane", without its name.
// Installed once for the whole program; every window gets them without doing anything.
void ZugaenglichkeitEinrichten();
