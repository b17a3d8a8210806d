#pragma once

#include "AuftragseigenschaftenFormular.h"
#include "shell/ui/ListenFormular.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

class TAnwender;
class TAnwenderI;

// What the repair-order window needs from the rest of the program.
struct TAuftraegeDienste {
    // The address list in pick mode, opened as a child; `gewaehlt` gets the number of
    // the address the user picked. Nothing when addresses cannot be picked here.
    TbListenFormular::TAdressauswahl adressauswahl;
    // The picked address's search term and town, read anew; nothing when it is gone.
    std::function<std::optional<std::pair<QString, QString>>(std::int32_t nummer)> adresse;
    std::function<QDateTime()> jetzt = [] { return QDateTime::currentDateTime(); };
};

// "Reparaturaufträge": the devices sent in for repair, by date of receipt, filtered by
// the user's status, warranty and finished-orders settings.
class TAuftraegeHauptFormular : public TbListenFormular {
public:
    TAuftraegeHauptFormular(TFensterliste& fensterliste, TAuftraege& auftraege, TAnwender& anwender,
                            TAuftraegeDienste dienste);

    QAction* Ansicht_Status[TAuftrag::Statusanzahl] = {};
    QAction *Ansicht_NurGarantie, *Ansicht_FertigeAusblenden, *Eintraege_Positionstext;

    void ListeFuellen() override;
    void Suchen(bool vonAnfang) override;
    void EintragAnzeigen() override;
    void EintragAendern() override;
    void EintragNeu() override;
    void EintragKopieren() override;
    void akLoeschenExecute() override;

    void Positionstext();

protected:
    void AnsichtZeigen() override;

private:
    void FormularOeffnen(std::int32_t nummer, bool neu);
    void SpaltenEinrichten();
    QString Spitzname(int nummer);
    void Neuanlage(TAuftrag& a);

    TAuftraege& auftraege_;
    TAnwender& anwender_;
    TAuftraegeDienste dienste_;
};
