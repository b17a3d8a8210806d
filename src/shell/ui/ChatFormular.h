#pragma once

#include "Dialog.h"

class TAnwender;
class TMeldungen;
class TMSMemo;

// "neue Nachricht": one line to a colleague or to everybody. Half a second after it
// opens it asks for the recipient; closing that choice without a choice closes this
// window too, so nothing can be sent to nobody.
class TChatFormular : public TbDialog {
public:
    TChatFormular(QWidget* eltern, TAnwender& anwender, TMeldungen& meldungen);

    TMSMemo* meNachricht = nullptr;
    // The chosen user's number, 255 for "für alle!", 0 while none is chosen.
    int Empfaenger() const { return empfaenger_; }

    static constexpr int WahlVerzoegerung = 500;

protected:
    bool OkPruefen() override;
    void Geoeffnet() override;

private:
    void Waehlen();
    TAnwender& anwender_;
    TMeldungen& meldungen_;
    int empfaenger_ = 0;
    bool eingespannt_ = false;
};
