#pragma once

#include "ZeitDienste.h"
#include "shell/ui/Grundformular.h"
#include "worktime/Zeiten.h"

#include <memory>

class QPushButton;
class QTreeWidget;
class TAnwender;

// "Zeiterfassung": the time clock of a user without the administrator right. He
// records his own begin and end of work and sees his own balance, nothing of anybody
// else.
class TZeiterfassungFormular : public TGrundformular {
public:
    // Throws StoreFehler when the working-time files cannot be used.
    TZeiterfassungFormular(TFensterliste& fensterliste, TAnwender& anwender, TZeitDienste dienste);
    ~TZeiterfassungFormular() override;

    QTreeWidget* liAuswahl = nullptr;
    QPushButton* scWeiter = nullptr;
    QPushButton* scAbbrechen = nullptr;

    void scWeiterClick();

protected:
    bool DarfSchliessen() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void ZeitenZeigen();
    void Uebersicht();
    // The employee hears of his forgotten day, the administrators get a note.
    void VergessenenTagMelden(const TStempelergebnis& r);

    TAnwender& anwender_;
    TZeitDienste dienste_;
    int jahr_ = 0;
    std::unique_ptr<TZeitEintraege> zeiten_;
    std::unique_ptr<TZeitGrunddaten> grunddaten_;
};
