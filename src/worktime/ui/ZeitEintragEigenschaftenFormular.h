#pragma once

#include "shell/ui/Bearbeitung.h"
#include "shell/ui/EigenschaftenFormular.h"
#include "worktime/Zeiten.h"

#include <QDate>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class TMSCombobox;
class TMSDatumCombo;

using TZeitBearbeitung = TKopie<TZeitEintrag>;

// One time entry: its kind decides which of the date and time fields it has.
class TZeitEintragEigenschaftenFormular : public TbEigenschaftenFormular {
public:
    // `mitarbeiter`: the name of whose time it is; `bearbeiterName`: who last saved it;
    // `ich`: the signed-in user; `heute` fills an empty start date; `grunddatenDa`
    // answers whether that employee has base data for a year.
    TZeitEintragEigenschaftenFormular(TFensterliste& fensterliste,
                                      std::shared_ptr<TZeitBearbeitung> bearbeitung, bool neu,
                                      const QString& mitarbeiter, const QString& bearbeiterName,
                                      int ich, QDate heute,
                                      std::function<bool(int jahr)> grunddatenDa);

    TMSCombobox* cbArt = nullptr;
    TMSDatumCombo *cbAnfangsdatum = nullptr, *cbEndedatum = nullptr;
    QLabel *lbAnfangsdatum = nullptr, *lbEndedatum = nullptr, *lbAnfangszeit = nullptr,
           *lbEndezeit = nullptr, *lb1 = nullptr, *lb2 = nullptr;
    QLineEdit *edAnfangszeit = nullptr, *edEndezeit = nullptr;
    QCheckBox* chHalbeTage = nullptr;

    // The fields the kind in the list asks for (when the window opens and whenever the
    // kind list is left).
    void ArtAnwenden();

protected:
    bool EingabenPruefen() override;
    void Uebernehmen() override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void AnfangsdatumVerlassen();
    bool fehler(QWidget* feld, const QString& text);
    bool ungueltig(QWidget* feld, const QString& name, const QString& eingabe,
                   const QString& erwartet);

    std::shared_ptr<TZeitBearbeitung> bearbeitung_;
    QString mitarbeiter_;
    int ich_;
    std::function<bool(int)> grunddatenDa_;
    bool pruefeAnfang_ = false;
    bool grunddatenGeprueft_ = false;
};
