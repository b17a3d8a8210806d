#pragma once

#include "ZeitDienste.h"
#include "ZeitEintragEigenschaftenFormular.h"
#include "shell/ui/ListenFormular.h"
#include "worktime/Zeiten.h"

#include <memory>

class TAnwender;

// "Arbeitszeit-Verwaltung": every employee's time entries of one year, their base data
// and the overview of everybody's balances. For administrators only; the module opens
// the time clock for everybody else.
class TZeitEintraegeHauptFormular : public TbListenFormular {
public:
    // Throws StoreFehler when the working-time files cannot be used.
    TZeitEintraegeHauptFormular(TFensterliste& fensterliste, TAnwender& anwender,
                                TZeitDienste dienste);
    ~TZeitEintraegeHauptFormular() override;

    QAction *Ansicht_Jahr, *extras_uebersicht;
    QMenu *Hauptmenue_Extras, *Extras_jd;

    void ListeFuellen() override;
    void EintragAnzeigen() override;
    void EintragAendern() override;
    void EintragNeu() override;
    void EintragKopieren() override;
    void akLoeschenExecute() override;

    void Uebersicht();
    // "Jahresdaten für..." of the user with this number.
    void Jahresdaten(int mitarbeiter);

    TZeitEintraege& Zeiten() { return *zeiten_; }

private:
    void FormularOeffnen(std::int32_t nummer, bool neu);
    void Neuanlage(TZeitEintrag& e);
    QString Name(int nummer);

    TAnwender& anwender_;
    TZeitDienste dienste_;
    std::unique_ptr<TZeitEintraege> zeiten_;
    std::unique_ptr<TZeitGrunddaten> grunddaten_;
};
