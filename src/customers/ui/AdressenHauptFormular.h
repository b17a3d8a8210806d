#pragma once

#include "AdresseneigenschaftenFormular.h"
#include "shell/ui/ListenFormular.h"
#include "store/Fehler.h"

#include <QString>
#include <functional>

class TAnwender;

// What the address window needs from the rest of the program.
struct TAdressenDienste {
    // The mail window for this address, opened as a child; nothing when mail is not
    // available at this workstation.
    std::function<TGrundformular*(const TAdresse& adresse)> mailformular;
    // Pick mode: gets the number of the address the user picked; the window closes.
    std::function<void(std::int32_t nummer)> gewaehlt;
    // The file "Importieren" reads; empty when the user cancelled the choice.
    std::function<QString(QWidget* eltern)> importdatei;
    std::function<QDateTime()> jetzt = [] { return QDateTime::currentDateTime(); };
};

// "Adressverwaltung": the address book. Del hides an address (nothing is ever deleted
// here), "Wieder einblenden" shows it again; in pick mode Enter picks the address for
// the module that opened the window.
class TAdressenHauptFormular : public TbListenFormular {
public:
    TAdressenHauptFormular(TFensterliste& fensterliste, TAdressen& adressen, TAnwender& anwender,
                           TAdressenDienste dienste, bool auswahl = false);
    ~TAdressenHauptFormular() override;

    QAction *Aendern_Kommunikation, *Aendern_Zusaetzliches, *Aendern_Bemerkung;
    QAction *Eintraege_Einblenden, *Eintraege_Mailversand, *Eintraege_Auswaehlen;
    QAction *Datei_Importieren, *Ansicht_Ausgeblendete;

    void ListeFuellen() override;
    void Suchen(bool vonAnfang) override;
    void EintragAnzeigen() override;
    void EintragAendern() override { Aendern(TAdresseneigenschaftenFormular::Postanschrift); }
    void EintragNeu() override;
    void EintragKopieren() override;
    void akLoeschenExecute() override;

    void Aendern(TAdresseneigenschaftenFormular::Blatt blatt);
    void Einblenden();
    void Mailversand();
    void Auswaehlen();
    void Importieren();
    void AusgeblendeteUmschalten();

protected:
    void AnsichtZeigen() override;
    bool DarfSchliessen() override;

private:
    void FormularOeffnen(std::int32_t nummer, bool neu,
                         TAdresseneigenschaftenFormular::Blatt blatt);
    QString Spitzname(int nummer);

    TAdressen& adressen_;
    TAnwender& anwender_;
    TAdressenDienste dienste_;
    bool auswahl_;
};
