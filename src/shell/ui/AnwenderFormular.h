#pragma once

#include "Dialog.h"

#include <vector>

class QTreeWidget;
class QPushButton;
class TAnwender;
struct AnwenderSatz;

// The user administration. Works on the items of the user store; "Fertig" checks that
// somebody is left who can sign in and administer, then writes the whole register.
// Cancelling (not possible while the register is still empty) puts every item back.
class TAnwenderFormular : public TbDialog {
public:
    // `erzwungen`: the register is empty at start-up; the window cannot be left before
    // a valid user exists.
    TAnwenderFormular(QWidget* eltern, TAnwender& anwender, bool erzwungen = false);
    ~TAnwenderFormular() override;

    QTreeWidget* liAnwender = nullptr;
    QPushButton* scHinzufuegen = nullptr;
    QPushButton* scAendern = nullptr;

    void Hinzufuegen();
    void Aendern();
    void reject() override;

protected:
    bool OkPruefen() override;
    void Geoeffnet() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void ZeileSetzen(int index);
    TAnwender& anwender_;
    bool erzwungen_;
    std::vector<AnwenderSatz> vorher_;
};
