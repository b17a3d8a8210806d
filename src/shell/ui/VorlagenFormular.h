#pragma once

#include "Dialog.h"

class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class TVorlagen;

// The template administration ("Einstellungen" → "&Vorlagen..."). Works on the items
// of the template store; "Fertig" (and Escape) writes the whole file.
class TVorlagenFormular : public TbDialog {
public:
    TVorlagenFormular(QWidget* eltern, TVorlagen& vorlagen);
    ~TVorlagenFormular() override;

    QTreeWidget* liVorlagen = nullptr;
    QPlainTextEdit* meText = nullptr;
    QPushButton* scHinzufuegen = nullptr;
    QPushButton* scAendern = nullptr;
    QPushButton* scLoeschen = nullptr;

    void Hinzufuegen();
    void Aendern();
    void Loeschen();
    void reject() override;

protected:
    bool OkPruefen() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void ListeFuellen(int auswahl);
    void TextZeigen();
    int Ausgewaehlt() const;
    TVorlagen& vorlagen_;
};
