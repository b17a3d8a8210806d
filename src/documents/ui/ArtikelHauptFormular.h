#pragma once

#include "ArtikeleigenschaftenFormular.h"
#include "shell/ui/ListenFormular.h"

#include <QDateTime>
#include <functional>

class TAnwender;

// What the article window needs from the rest of the program.
struct TArtikelDienste {
    // Selection mode: gets the article the user chose; the window then closes.
    std::function<void(const TarAustausch& artikel)> gewaehlt;
    std::function<QDateTime()> jetzt = [] { return QDateTime::currentDateTime(); };
};

// "Artikelstamm": everything the dealer sells or buys. Articles are never deleted: Del
// hides one, "Wieder einblenden" shows it again. In selection mode (opened by the line
// items) Enter chooses the article for the line item.
class TArtikelHauptFormular : public TbListenFormular {
public:
    TArtikelHauptFormular(TFensterliste& fensterliste, TArtikels& artikel, TAnwender& anwender,
                          TArtikelDienste dienste = {}, bool auswahl = false);
    ~TArtikelHauptFormular() override;

    QAction *Artikel_Auswaehlen, *Artikel_Textfelder, *Artikel_Einblenden;
    QAction* Ansicht_Ausgeblendete;

    void ListeFuellen() override;
    void Suchen(bool vonAnfang) override;
    void EintragAnzeigen() override;
    void EintragAendern() override { Aendern(TArtikeleigenschaftenFormular::Stammdaten); }
    void EintragNeu() override;
    void EintragKopieren() override;
    void akLoeschenExecute() override;

    void Aendern(TArtikeleigenschaftenFormular::Seite seite);
    void Auswaehlen();
    void Einblenden();
    void AusgeblendeteUmschalten();

    // "119,00 € (100,00 €)": the gross and the net sale price.
    static QString Preisspalte(std::int32_t netto, int ustSatz);

protected:
    void AnsichtZeigen() override;
    bool DarfSchliessen() override;

private:
    void FormularOeffnen(std::int32_t nummer, bool neu, TArtikeleigenschaftenFormular::Seite seite);
    void Neuanlage(TArtikel& a);
    QString Spitzname(int nummer);

    TArtikels& artikel_;
    TAnwender& anwender_;
    TArtikelDienste dienste_;
    bool auswahl_;
};
