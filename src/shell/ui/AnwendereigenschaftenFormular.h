#pragma once

#include "Dialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class TAnwender;

// One user's properties, edited by an administrator: short name, names, password,
// rights and the modules of his main window. "Ok" writes into the user's item only;
// the file is written by "Fertig" of the administration.
class TAnwendereigenschaftenFormular : public TbDialog {
public:
    TAnwendereigenschaftenFormular(QWidget* eltern, TAnwender& anwender, int index,
                                   const QString& titel);

    QLineEdit* edKuerzel = nullptr;
    QLineEdit* edName = nullptr;
    QLineEdit* edSpitzname = nullptr;
    QLineEdit* edPasswort = nullptr;
    QCheckBox* chAdmin = nullptr;
    QCheckBox* chFreigabe = nullptr;
    QCheckBox* chBenachrichtigung = nullptr;
    QListWidget* liModule = nullptr;

    // What the password field shows while the user has a password; left as it is, the
    // password stays.
    static QString Platzhalter() { return QStringLiteral("********"); }

protected:
    bool OkPruefen() override;

private:
    TAnwender& anwender_;
    int index_;
};
