#pragma once

#include "PosteigenschaftenFormular.h"
#include "customers/Adressen.h"
#include "customers/Sendungsmail.h"
#include "mail/Mailnachricht.h"
#include "shell/ui/ListenFormular.h"
#include "shell/ui/Listendruck.h"

#include <QDateTime>
#include <QPrinter>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class TAnwender;
class TAnwenderI;

// What the outgoing-post window needs from the rest of the program.
struct TPostDienste {
    // The address list in pick mode, opened as a child; `gewaehlt` gets the number of
    // the address the user picked. Nothing when addresses cannot be picked here.
    TbListenFormular::TAdressauswahl adressauswahl;
    // The address with this number, read anew, hidden ones included; nothing when it is gone.
    std::function<std::optional<TAdresse>(std::int32_t nummer)> adresse;
    // The tenant's outgoing mail account; nothing when mail is not set up here.
    std::optional<TMailKonto> mailkonto;
    TSendungsverfolgung verfolgung;
    // A text template by name ("Mailsignatur"); empty when there is none.
    std::function<QString(const QString& name)> vorlagentext;
    // The print dialog; nullptr when the user cancels.
    std::function<std::unique_ptr<QPrinter>(QWidget* eltern)> drucker = DruckerWaehlen;
    // The folder for the post slip list as PDF; nothing when the user cancels.
    std::function<std::optional<QString>(QWidget* eltern)> pdfOrdner;
    std::function<QDateTime()> jetzt = [] { return QDateTime::currentDateTime(); };
};

// "Postausgang": every letter, parcel, fax or mail that leaves the house, by dispatch
// date, filtered by the user's status setting.
class TPostHauptformular : public TbListenFormular {
public:
    TPostHauptformular(TFensterliste& fensterliste, TSendungen& post, TAnwender& anwender,
                       TPostDienste dienste);
    ~TPostHauptformular() override;

    QAction* Ansicht_Status[TSendung::Statusanzahl] = {};
    QAction *Eintraege_Wegschicken, *Eintraege_Sendungsnummer, *Eintraege_Mail,
        *Eintraege_Zugestellt, *Eintraege_Serienpruefung, *Datei_Drucken, *Datei_Pdf;

    void ListeFuellen() override;
    void Suchen(bool vonAnfang) override;
    void EintragAnzeigen() override;
    void EintragAendern() override;
    void EintragNeu() override;
    void EintragKopieren() override;
    void akLoeschenExecute() override;

    void Wegschicken();
    void SendungsnummerEintragen();
    void MailAnKunden();
    void Zugestellt();
    void Serienpruefung();
    void PostzettelDrucken();
    void PostzettelAlsPdf();

    // The post slip list of the loaded items, as it is printed.
    TDruckliste Postzettel();

protected:
    void AnsichtZeigen() override;

private:
    void FormularOeffnen(std::int32_t nummer, bool neu, bool nummernModus = false);
    void SpaltenEinrichten();
    QString Spitzname(int nummer);
    void Neuanlage(TSendung& s);
    // The checks before the post slip list; false after the user was told why not.
    bool PostzettelMoeglich();

    TSendungen& post_;
    TAnwender& anwender_;
    TPostDienste dienste_;
};
