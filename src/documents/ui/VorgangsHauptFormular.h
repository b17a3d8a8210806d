#pragma once

#include "VorgangseigenschaftenFormular.h"
#include "ZahlungsFormular.h"
#include "documents/Vorgangsablauf.h"
#include "mail/Mailnachricht.h"
#include "shell/ui/ListenFormular.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <optional>

class TAdressen;
class TAnwender;
struct AnwenderSatz;

// What the document window needs from the rest of the program.
struct TVorgangsDienste {
    std::function<QDateTime()> jetzt = [] { return QDateTime::currentDateTime(); };
    // The address list in pick mode, for a new document and "Kundenauswahl".
    TbListenFormular::TAdressauswahl adressauswahl;
    // The line-item window for the document with this record number; empty: none.
    std::function<TGrundformular*(std::int32_t vorgang)> positionen;
    // The print window for the document in one of its modes (0 letter, 1 text only, 4 the
    // batch print, which closes by itself), saving under `dateiname`.
    std::function<TGrundformular*(std::int32_t vorgang, int modus, const QString& dateiname)>
        drucken;
    // The payment dialog; nothing when cancelled. Empty: the real dialog.
    std::function<std::optional<TZahlungseingabe>(const VorgangSatz&, const QString& kunde)>
        zahlungErfragen;
    // The internal names of the two bank accounts.
    QStringList banken;
    // Turns the HTML overview into Braille on the user's output; empty: no converter.
    std::function<TStatus(const QString& eingabe, const QString& ergebnis)> brailleDrucken;
    // Where the audit trail lies (the data directory's environment).
    std::shared_ptr<const TStoreUmgebung> umgebung;
    // The tenant's outgoing mail account; without one there is no document mail.
    std::optional<TMailKonto> mailkonto;
    // A text template by name ("Mailsignatur"); empty when there is none.
    std::function<QString(const QString& name)> vorlagentext;
    // The document as plain text and as PDF written into `ordner` (named after its
    // `Dateiname`), for the mail, with an invoice's electronic invoice beside it where
    // the tenant sends them; `fehler` says why there is no PDF, `hinweis` why the
    // electronic invoice stays out.
    struct TAusgabe {
        QString text;
        QString pdf;
        QString fehler;
        QString xml;
        QString hinweis;
    };
    std::function<TAusgabe(std::int32_t vorgang, const QString& dateiname, const QString& ordner)>
        mailausgabe;
};

// "Vorgänge": every business document, the views of the signed-in user, and the
// workflow: new, copy, continue, change, customer, line items, deliver, payment,
// release, take over, trash, print, and the administrator's hidden commands.
class TwwVorgangsHauptFormular : public TbListenFormular {
public:
    TwwVorgangsHauptFormular(TFensterliste& fensterliste, TwwVorgaenge& vorgaenge,
                             TAdressen& adressen, TAnwender& anwender, TVorgangsDienste dienste);
    ~TwwVorgangsHauptFormular() override;

    QMenu *Vorgaenge_Neu, *Vorgaenge_Fortfuehren, *pmNeu, *pmGeheim, *Ansicht_Art, *Ansicht_Status;
    QAction *Vorgaenge_Textfelder, *Vorgaenge_Ausliefern, *Vorgaenge_Zahlung, *Vorgaenge_Meiner,
        *Vorgaenge_Freigeben, *Bearbeiten_Kundenauswahl, *Bearbeiten_Artikelliste,
        *Drucken_Schwarzschrift, *Drucken_NurText, *Drucken_Stapel, *Datei_BrailleUebersicht;
    QMenu* Datei_Mailversand = nullptr;
    QAction *Mail_Angebotsnachfrage, *Mail_NurText;
    QAction *Ansicht_Freizugebende, *Ansicht_OffenePosten, *Ansicht_EinzelnerKunde,
        *Ansicht_Zugehoerig, *Ansicht_ErledigteAus, *Ansicht_MuellAus, *Ansicht_Zuruecksetzen,
        *Ansicht_LaufendeAngebote, *Ansicht_AktuelleAuftraege, *Ansicht_ErwarteteLieferscheine;

    void ListeFuellen() override;
    void Suchen(bool vonAnfang) override;
    void EintragAnzeigen() override;
    void EintragAendern() override;
    void EintragNeu() override;
    void EintragKopieren() override;
    void akLoeschenExecute() override;

    void Neu(std::uint8_t art);
    void Aendern(TwwVorgangseigenschaftenFormular::Seite seite);
    void Fortfuehren(std::uint8_t ziel);
    void Kundenauswahl();
    void Artikelliste();
    void Ausliefern();
    void Zahlung();
    void Freigeben();
    void Meiner();
    void Drucken(int modus);
    void BrailleUebersicht();
    // "Stapeldruck für Buchhaltung": every delivered invoice and cancellation of the
    // selected invoice's month, on the laser printer.
    void Stapeldruck();
    // "Vorgang als nur-Text" (the document with its PDF) or "Angebotsnachfrage".
    void Mail(bool dokument);

    // The caption the list shows for the user's view ("Gedruckte Rechnungen").
    QString Titel() const;
    // The file names of the documents the last batch print handed to the printer.
    const QStringList& Gedruckt() const { return gedruckt_; }
    // The HTML overview of the rows shown.
    QString Uebersicht();

protected:
    void AnsichtZeigen() override;
    bool DarfSchliessen() override;

private:
    // The selected document's index; -1 after the sound or message that says why there
    // is none (no document at all, or the total row).
    int Vorgang();
    bool Antwort(const TAblaufAntwort& a);
    void SpaltenEinrichten();
    void FormularOeffnen(std::int32_t nummer, bool neu,
                         TwwVorgangseigenschaftenFormular::Seite seite,
                         std::function<void(std::int32_t nummer, bool gespeichert)> danach = {});
    void PositionenOeffnen(std::int32_t nummer);
    void KopieSummenSetzen(std::int32_t nummer, TwwPositionen& positionen);
    void Ansichtsschalter(std::uint8_t AnwenderSatz::*wert);
    void Voreinstellung(std::uint8_t art);
    void Geheim(QAction* aktion);
    void StapelWeiter(std::shared_ptr<std::deque<std::pair<std::int32_t, QString>>> rest);
    QString Kunde(std::int32_t nummer) const;
    QString Spitzname(int nummer) const;
    TVorgangsablauf& Ablauf();

    TwwVorgaenge& vorgaenge_;
    TAdressen& adressen_;
    TAnwender& anwender_;
    TVorgangsDienste dienste_;
    std::unique_ptr<TVorgangsprotokoll> protokoll_;
    std::unique_ptr<TVorgangsablauf> ablauf_;
    bool offenePostenSpalten_ = false;
    QString klang_; // played at the next fill
    std::int32_t fanfare_ = 0;
    QStringList gedruckt_;
    std::unique_ptr<QTemporaryDir> mailordner_; // the PDF of the mail being written // the new
                                                // order confirmation whose total decides a fanfare
};
