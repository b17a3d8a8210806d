#pragma once

#include "AllgemeineEinstellungenFormular.h"
#include "store/Umgebung.h"

#include <QString>
#include <functional>
#include <memory>

class QWidget;
class TAnwender;

// What the start-up and the main window call for users and settings.

// The sign-in: creates and loads the user store ("Fehler beim Erstellen der
// Anwenderklasse!" and the store's reason when it cannot), opens the administration while the
// register is empty, lets the user pick his entry (the last user of this desktop preselected) and
// asks for his password, once. Returns the store with the signed-in user
// (`AktuellerAnwender`), whose sound switch now governs the sound engine; nullptr when
// the user cancelled or the password was wrong (the program then ends).
// `kennwortregel`: whether the tenant stores passwords hashed (TAnwender::
// KennwortregelSetzen); an old plain password is hashed at sign-in only then.
std::unique_ptr<TAnwender> Anmelden(std::shared_ptr<const TStoreUmgebung> umgebung,
                                    const QString& programmtitel, QWidget* eltern = nullptr,
                                    std::function<bool()> kennwortregel = {});

// Picks an active user; with `fuerAlle` the last row "für alle!" gives 255. 0 when
// cancelled.
int AnwenderWaehlen(QWidget* eltern, TAnwender& anwender, bool fuerAlle);
// "Einstellungen" → "Anwenderverwaltung" (administrators only: for a signed-in user
// without the right only the error sound). True when saved; the main window then
// rebuilds its module list.
bool AnwenderverwaltungOeffnen(QWidget* eltern, TAnwender& anwender);
// "Einstellungen" → "Einstellungen": the signed-in user's own settings; saved at once.
bool EinstellungenOeffnen(QWidget* eltern, TAnwender& anwender);
// "Einstellungen" → "Allgemeine Einstellungen" (administrators only).
bool AllgemeineEinstellungenOeffnen(QWidget* eltern, const TArbeitsplatzwerte& werte);
// Start-up without "mandant.ini": asks for the tenant's name and creates the file.
// False when cancelled; `name` gets the tenant name.
bool MandantErfragen(QWidget* eltern, const QString& wurzel, QString* name);
// "Jahr zur Anzeige auswählen" of the business evaluations (`arbeitszeit` false) or the
// working time (true); stored in the signed-in user's record.
bool JahrErfragen(QWidget* eltern, TAnwender& anwender, bool arbeitszeit);
