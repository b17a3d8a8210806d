#pragma once

#include "customers/Auftraege.h"
#include "shell/ui/Bearbeitung.h"
#include "shell/ui/EigenschaftenFormular.h"

#include <QDate>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class TMSDatumCombo;

using TAuftragBearbeitung = TKopie<TAuftrag>;

// "Auftragseigenschaften": one repair order with its dates, the RMA steps, the price and
// the status.
class TAuftragseigenschaftenFormular : public TbEigenschaftenFormular {
public:
    // `geraete`: the device suggestions; `bearbeiterName`: the Spitzname of who last saved
    // it; `ich`: the signed-in user; `heute` fills the date of receipt of a new order.
    TAuftragseigenschaftenFormular(TFensterliste& fensterliste,
                                   std::shared_ptr<TAuftragBearbeitung> bearbeitung,
                                   const QStringList& geraete, const QString& bearbeiterName,
                                   int ich, QDate heute);

    QLineEdit *edKunde, *edOrt, *edEingesandtDurch, *edZubehoer, *edKurzbeschreibung, *edSnr,
        *edMDatum, *edRMA, *edPreis;
    QComboBox *cbGeraet, *cbGekauft, *cbCenter, *cbStatus;
    QCheckBox* chGarantie = nullptr;
    TMSDatumCombo *dcEingangsdatum, *dcGekauftAm, *dcRMAAngefragt, *dcRMAErhalten, *dcEingeschickt,
        *dcZurueck;

protected:
    bool EingabenPruefen() override;
    void Uebernehmen() override;

private:
    QLineEdit* zeile(const QString& beschriftung, const char* name, int laenge);
    QComboBox* liste(const QString& beschriftung, const char* name, const QStringList& eintraege);
    TMSDatumCombo* datum(const QString& beschriftung, const char* name, double wert);
    bool fehler(QWidget* feld, const QString& text);
    bool datumFehler(TMSDatumCombo* dc, const QString& feld);

    std::shared_ptr<TAuftragBearbeitung> bearbeitung_;
    int ich_;
};
