#pragma once

#include <QStringList>

class QWidget;

// What a blind user would miss in a window, as a screen reader and the keyboard see it:
// - a focusable control without a name (an accessible name, a text of its own, or a
//   label whose buddy it is; a combo box needs the label, because screen readers read
//   it by its current item otherwise),
// - an input control that Tab never reaches, unless it is reached through a menu item
//   (property "perMenue"),
// - an action that has neither a shortcut nor a mnemonic and sits in no menu of the
//   menu bar (those are reached with F10 and the arrow keys).
// Returns one line per finding; empty when the window passes.
QStringList ZugaenglichkeitPruefen(QWidget* fenster);
