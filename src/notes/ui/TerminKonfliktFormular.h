#pragma once

#include "shell/ui/Dialog.h"

class TMSMemo;

// "Terminkonflikt": after a save, the appointments that overlap the one just saved, as
// Terminregeln::Konflikttext words them. It only warns: the appointment stays saved.
class TTerminKonfliktFormular : public TbDialog {
public:
    TTerminKonfliktFormular(QWidget* eltern, const QString& text);

    TMSMemo* meKonflikt = nullptr;

protected:
    void Geoeffnet() override;
};
