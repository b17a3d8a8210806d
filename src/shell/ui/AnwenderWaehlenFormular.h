#pragma once

#include "Dialog.h"

class QLabel;
class QTreeWidget;
class TAnwender;

// Picks one of the active users: at sign-in ("Anmelden", the last user of this desktop
// preselected) and wherever a user is chosen (a note's addressee), there optionally
// with a last row "X" / "für alle!" that stands for all users. A letter key picks the
// first user whose short name is exactly that letter, and closes the window at once.
class TAnwenderWaehlenFormular : public TbDialog {
public:
    enum class Modus { Anmeldung, Auswahl };

    // `programmtitel` for the sign-in caption; `vorauswahl` the number to preselect at
    // sign-in (0 or -1: none).
    TAnwenderWaehlenFormular(QWidget* eltern, TAnwender& anwender, Modus modus,
                             bool fuerAlle = false, const QString& programmtitel = {},
                             int vorauswahl = 0);

    QLabel* lbAnwender = nullptr;
    QTreeWidget* liAnwender = nullptr;

    // The chosen user's number, 255 for "für alle!", 0 when nothing was chosen.
    int Ergebnis() const { return ergebnis_; }

protected:
    bool OkPruefen() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    int ergebnis_ = 0;
};
