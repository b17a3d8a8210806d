#pragma once

#include "customers/Rechnungen.h"
#include "shell/ui/Bearbeitung.h"
#include "shell/ui/EigenschaftenFormular.h"

#include <QDateTime>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class TMSDatumCombo;

using TRechnungBearbeitung = TKopie<TRechnung>;

// One bill: payee and bank details, amount, invoice date with the payment term and due
// date, status and dunning state. A salary has no dates, currency, dunning or customer
// number of its own; a payee chosen from the earlier bills brings his bank details and
// payment term along. Each change of the status leaves a line in the remark.
class TRechnungseigenschaftenFormular : public TbEigenschaftenFormular {
public:
    // `bearbeiterName`: the Spitzname of who last saved it; `ich`: the signed-in user.
    TRechnungseigenschaftenFormular(TFensterliste& fensterliste,
                                    std::shared_ptr<TRechnungBearbeitung> bearbeitung, bool neu,
                                    std::vector<TRechnungsvorschlag> vorschlaege,
                                    const QString& bearbeiterName, int ich,
                                    std::function<QDateTime()> jetzt);

    QComboBox *cbArt, *cbMahnstatus, *cbEmpfaenger, *cbWaehrung, *cbStatus;
    QLineEdit *edBetrag, *edRechnungsnummer, *edKundennummer, *edZusatz, *edTage, *edIban, *edBic;
    TMSDatumCombo *dcRechnungsdatum, *dcFaelligAm;
    QLabel *lbRechnungsnummer, *lbWochentag1, *lbWochentag2;

protected:
    bool EingabenPruefen() override;
    void Uebernehmen() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void ArtGewaehlt();
    void VorschlagGewaehlt(int index);
    void EmpfaengerGetippt(const QString& text);
    void FaelligkeitRechnen();
    void TageRechnen();
    bool Pruefen(bool fehlt, QWidget* feld, const QString& text);

    std::shared_ptr<TRechnungBearbeitung> bearbeitung_;
    std::vector<TRechnungsvorschlag> vorschlaege_;
    int ich_;
    std::function<QDateTime()> jetzt_;
    bool ausVorschlag_ = false;
};
