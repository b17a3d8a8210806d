#pragma once

#include "customers/Sendungen.h"
#include "shell/ui/Bearbeitung.h"
#include "shell/ui/EigenschaftenFormular.h"

#include <QDate>
#include <memory>
#include <vector>

class QComboBox;
class QLineEdit;
class TMSDatumCombo;

using TSendungBearbeitung = TKopie<TSendung>;

// "Eintragseigenschaften" of the outgoing post: one item with its recipient, content,
// kind of post, shipment number and state.
class TPosteigenschaftenFormular : public TbEigenschaftenFormular {
public:
    // `vorschlaege`: the recipients of earlier items; `bearbeiterName`: the Spitzname of
    // who last saved it; `ich`: the signed-in user; `heute` fills the date of a new item.
    // `praefix`: in number mode (entering the shipment number) the focus starts on that
    // field, and an empty number is prefilled with this text, the caret behind it.
    TPosteigenschaftenFormular(TFensterliste& fensterliste,
                               std::shared_ptr<TSendungBearbeitung> bearbeitung,
                               std::vector<TSendungsvorschlag> vorschlaege,
                               const QString& bearbeiterName, int ich, QDate heute,
                               bool nummernModus = false, const QString& praefix = {});

    TMSDatumCombo* dcDatum = nullptr;
    QComboBox *cbEmpfaenger, *cbAnrede, *cbOrt, *cbPostart, *cbStatus;
    QLineEdit *edKontakt, *edRechnungsnummer, *edInhalt, *edSendungsnummer;

protected:
    bool EingabenPruefen() override;
    void Uebernehmen() override;

private:
    QLineEdit* zeile(const QString& beschriftung, const char* name);
    QComboBox* liste(const QString& beschriftung, const char* name, const QStringList& eintraege,
                     bool editierbar);
    bool fehler(QWidget* feld, const QString& text);
    bool datumFehler();
    void EmpfaengerGewaehlt(int index);
    void EmpfaengerGetippt(const QString& text);

    std::shared_ptr<TSendungBearbeitung> bearbeitung_;
    std::vector<TSendungsvorschlag> vorschlaege_;
    int ich_;
    bool ausVorschlag_ = false;
};
