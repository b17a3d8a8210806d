#pragma once

#include "shell/ui/EigenschaftenFormular.h"
#include "worktime/Zeiten.h"

class QLineEdit;

// "Jahres-Einstellungen für ...": one employee's base data of one year. Saves through
// `TZeitGrunddaten::Festlegen`, so a year that has its record already is updated.
class TzeitNeuesJahrFormular : public TbEigenschaftenFormular {
public:
    // `grunddaten` must be loaded; `jahr` starts the year field.
    TzeitNeuesJahrFormular(TFensterliste& fensterliste, TZeitGrunddaten& grunddaten,
                           int mitarbeiter, const QString& name, int jahr);

    QLineEdit *edJahr, *edUrlaubVorjahr, *edUrlaubstage, *edZusatztage, *edStundenVorjahr,
        *edStundenProTag;

    // Reads the year field and shows that year's record, if there is one; false (with
    // the message) when the year is no year.
    bool JahrAuswerten();

protected:
    bool EingabenPruefen() override;
    void Uebernehmen() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QLineEdit* zeile(const QString& beschriftung, const char* name);
    bool zahl(QLineEdit* ed, const QString& feld, double* wert);

    TZeitGrunddaten& grunddaten_;
    int mitarbeiter_;
    int jahr_ = 0;
    TZeitGrunddaten::TWerte werte_;
    TZeitGrunddaten::TWerte geladen_;
    bool gefunden_ = false;
};
