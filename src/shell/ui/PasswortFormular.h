#pragma once

#include "Dialog.h"

class QLabel;
class QLineEdit;

// Asks for the sign-in password. The window only takes the text; the sign-in
// compares it, and a wrong one ends the program.
class TPasswortFormular : public TbDialog {
public:
    explicit TPasswortFormular(QWidget* eltern = nullptr);

    QLabel* lbPasswort = nullptr;
    QLineEdit* edPasswort = nullptr;

    QString Eingabe() const;
};
