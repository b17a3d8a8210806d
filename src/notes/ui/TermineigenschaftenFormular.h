#pragma once

#include "notes/Termine.h"
#include "notes/Terminregeln.h"
#include "shell/ui/Bearbeitung.h"
#include "shell/ui/EigenschaftenFormular.h"

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class TMSDatumCombo;

// What the appointment form edits: a copy of the appointment and its remark.
using TTerminBearbeitung = TKopie<TTermin>;

// The properties of one appointment: begin and end (each a date and an optional time),
// subject, reminder and remark. Saving puts the input into the copy by the calendar's
// rules (Terminregeln::Uebernehmen); a refused input names its field and keeps the
// window open. The window's opener writes the copy back (for everybody, too) and
// checks it for conflicts.
class TTermineigenschaftenFormular : public TbEigenschaftenFormular {
public:
    // `hvName`: whose appointment it is; empty for an appointment for everybody.
    TTermineigenschaftenFormular(TFensterliste& fensterliste,
                                 std::shared_ptr<TTerminBearbeitung> bearbeitung,
                                 const QString& hvName, const QString& erstellerName);

    TMSDatumCombo* dcBeginnDatum = nullptr;
    QLabel* lb1 = nullptr; // weekday of the begin
    QLineEdit* edBeginnUhrzeit = nullptr;
    TMSDatumCombo* dcEndedatum = nullptr;
    QLabel* Lb2 = nullptr; // weekday of the end
    QLineEdit* edEndeUhrzeit = nullptr;
    QLineEdit* edBetreff = nullptr;
    QCheckBox* chErinnerung = nullptr;

protected:
    bool EingabenPruefen() override;
    void Uebernehmen() override;

private:
    // The four date and time inputs, subject and reminder as typed.
    Terminregeln::TEingabe Eingabe() const;
    QWidget* Eingabefeld(int eingabe) const;

    std::shared_ptr<TTerminBearbeitung> bearbeitung_;
};
