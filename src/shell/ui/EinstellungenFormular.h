#pragma once

#include "Dialog.h"

class QCheckBox;
class QLineEdit;
class TAnwender;

// The signed-in user's own settings: sounds, Braille printer and its port, the warning
// on appointment conflicts and how long a reminder is put off.
class TEinstellungenFormular : public TbDialog {
public:
    TEinstellungenFormular(QWidget* eltern, TAnwender& anwender);

    QCheckBox* chTonsignale = nullptr;
    QLineEdit* edDrucker = nullptr;
    QLineEdit* edPort = nullptr;
    QCheckBox* chTerminkonflikte = nullptr;
    QLineEdit* edErinnerungszeit = nullptr;

protected:
    bool OkPruefen() override;

private:
    TAnwender& anwender_;
};
