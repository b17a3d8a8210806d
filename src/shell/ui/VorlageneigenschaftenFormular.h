#pragma once

#include "Dialog.h"

class QLineEdit;
class QPlainTextEdit;
class TVorlagen;

// One template's name and text. "Ok" checks them and writes into the template's item
// (the text into the memo file at once); the record file follows when the
// administration closes.
class TVorlageneigenschaftenFormular : public TbDialog {
public:
    TVorlageneigenschaftenFormular(QWidget* eltern, TVorlagen& vorlagen, int index,
                                   const QString& titel);

    QLineEdit* edName = nullptr;
    QPlainTextEdit* meText = nullptr;

protected:
    bool OkPruefen() override;

private:
    TVorlagen& vorlagen_;
    int index_;
};
