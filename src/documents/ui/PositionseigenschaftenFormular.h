#pragma once

#include "Schreibmaschine.h"
#include "documents/Positionen.h"
#include "shell/ui/Bearbeitung.h"
#include "shell/ui/EigenschaftenFormular.h"

#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QTabWidget;

using TPositionBearbeitung = TKopie<TwwPosition>;

// What the line-item form needs to know about the document and the article.
struct TPositionsrahmen {
    std::uint8_t status = 0; // the document's
    std::uint8_t art = 0;    // the document's kind
    QString suchbegriff;     // the article's, empty when it is not loaded
    bool hatSeriennummer = false;
};

// One line item of a document: quantity, price and serial number on the first page,
// the printed short and long text on the second. Read-only once the document is
// delivered.
class TwwPositionseigenschaftenFormular : public TbEigenschaftenFormular {
public:
    enum Seite { Vorgangsdaten = 0, Textfelder = 1 };

    TwwPositionseigenschaftenFormular(TFensterliste& fensterliste,
                                      std::shared_ptr<TPositionBearbeitung> bearbeitung,
                                      const TPositionsrahmen& rahmen, Seite seite, bool neu,
                                      const QString& bearbeiterName, int ich);

    QTabWidget* pcSeiten = nullptr;
    QLineEdit *edMenge, *edVk, *edSnr;
    QLabel *lbVk, *lbSnr;
    std::optional<TTextfelder> texte;

protected:
    bool EingabenPruefen() override;
    void Uebernehmen() override;

private:
    bool ungueltig(QLineEdit* feld, const QString& name);

    std::shared_ptr<TPositionBearbeitung> bearbeitung_;
    int ich_;
};
