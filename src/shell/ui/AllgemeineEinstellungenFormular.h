#pragma once

#include "Dialog.h"
#include "shell/Festeinstellungen.h"

#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TAnwender;

// What the workstation settings work on: the autostart entry of this desktop user, the
// program-wide converter path, and the tenant file whose access rights are checked.
struct TArbeitsplatzwerte {
    QString programmtitel;            // "Tavrion V1.70": names the autostart entry
    QString programmpfad;             // the program file the autostart entry starts
    QString autostartordner;          // usually Sonderordner(TSonderordner::Autostart)
    QString mandantpfad;              // "mandant.ini" of the root folder
    QString* konverterpfad = nullptr; // the program-wide value; also kept per desktop user
    // The tenant's root folder and user store, for the switch to hashed passwords;
    // without them the window does not offer it.
    QString wurzel{};
    TAnwender* anwender = nullptr;
};

// "Allgemeine Einstellungen" (administrators): start with the desktop, where the outside
// Braille converter is, and the tenant's switch "Kennwörter verschlüsselt speichern".
// With a tenant file it also edits the seller data of "[Firma]" that invoices and the
// electronic invoice need. That switch holds for every workstation of the tenant; switching it on
// asks first (older copies of the program can then no longer sign in users with a password) and
// hashes every password of the user file at once. Once on, it stays on.
class TAllgemeineEinstellungenFormular : public TbDialog {
public:
    TAllgemeineEinstellungenFormular(QWidget* eltern, const TArbeitsplatzwerte& werte);

    QCheckBox* chAutostart = nullptr;
    QCheckBox* chKennwoerter = nullptr;
    QLineEdit* edRtfc = nullptr;
    QPushButton* scDurchsuchen = nullptr;
    QLabel* lbStatus = nullptr;
    // The seller data, in the order of TFirma::Felder; hidden without a tenant file.
    std::array<QLineEdit*, 10> edFirma{};

    // The file dialog; tests put an answer in its place.
    std::function<QString()> DateiWaehlen;

    static QString NichtGefunden() { return QStringLiteral("RTFC nicht gefunden..."); }

protected:
    bool OkPruefen() override;

private:
    bool kennwoerterPruefen();
    bool firmaSpeichern();
    TArbeitsplatzwerte werte_;
};
