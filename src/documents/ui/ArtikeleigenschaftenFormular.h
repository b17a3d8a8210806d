#pragma once

#include "Schreibmaschine.h"
#include "documents/Artikel.h"
#include "shell/ui/Bearbeitung.h"
#include "shell/ui/EigenschaftenFormular.h"

#include <memory>
#include <optional>

class QCheckBox;
class QLineEdit;
class QTabWidget;
class TMSCombobox;

using TArtikelBearbeitung = TKopie<TArtikel>;

// One article: its master data on the first page, the short and the long text that
// line items take over on the second.
class TArtikeleigenschaftenFormular : public TbEigenschaftenFormular {
public:
    enum Seite { Stammdaten = 0, Textfelder = 1 };

    TArtikeleigenschaftenFormular(TFensterliste& fensterliste,
                                  std::shared_ptr<TArtikelBearbeitung> bearbeitung, bool neu,
                                  Seite seite, const QString& bearbeiterName, int ich);

    QTabWidget* pcSeiten = nullptr;
    QLineEdit *edArtNr, *edSuchbegriff, *edEk, *edVk, *edFremdeNr;
    TMSCombobox *cbUstSatz, *cbLieferant;
    QCheckBox *chLagerartikel, *chHatSn;
    std::optional<TTextfelder> texte;

protected:
    bool EingabenPruefen() override;
    void Uebernehmen() override;

private:
    bool ungueltig(QLineEdit* feld, const QString& name);

    std::shared_ptr<TArtikelBearbeitung> bearbeitung_;
    int ich_;
};
