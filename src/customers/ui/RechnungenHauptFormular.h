#pragma once

#include "RechnungseigenschaftenFormular.h"
#include "shell/ui/ListenFormular.h"

#include <QDateTime>
#include <QString>
#include <functional>

class TAnwender;
struct AnwenderSatz;
class TNotizen;

// What the payables window needs from the rest of the program.
struct TRechnungenDienste {
    std::function<QDateTime()> jetzt = [] { return QDateTime::currentDateTime(); };
};

// "Rechnungsjournal": the bills to pay, with the days left until each is due and the
// sum of the open business bills in a last row. Paying a bill notes the day in its
// remark and tells the bookkeeping through a note.
class TRechnungenHauptFormular : public TbListenFormular {
public:
    TRechnungenHauptFormular(TFensterliste& fensterliste, TRechnungen& rechnungen,
                             TNotizen& notizen, TAnwender& anwender,
                             TRechnungenDienste dienste = {});
    ~TRechnungenHauptFormular() override;

    QAction *Eintraege_Bezahlen, *Ansicht_NurFaellige;

    void ListeFuellen() override;
    void Suchen(bool vonAnfang) override;
    void EintragAnzeigen() override;
    void EintragAendern() override;
    void EintragNeu() override;
    void EintragKopieren() override;
    void akLoeschenExecute() override;

    void Bezahlen();

protected:
    void AnsichtZeigen() override;
    bool DarfSchliessen() override;

private:
    // The index of the selected bill; -1 after the message or sound that says why there
    // is none (no bill at all, or the total row).
    int Rechnung();
    // The headings; " KW " only with the user's calendar-week setting.
    void SpaltenEinrichten();
    void FormularOeffnen(std::int32_t nummer, bool neu);
    // Leaves the note about the paid bill for the user with this short name; false when
    // there is no such user.
    bool BezahltNotiz(const RechnungSatz& r, const QString& kuerzel);
    QString Spitzname(int nummer);
    void Umschalten(std::uint8_t AnwenderSatz::*wert);

    TRechnungen& rechnungen_;
    TNotizen& notizen_;
    TAnwender& anwender_;
    TRechnungenDienste dienste_;
    bool spaltenMitWoche_ = false;
};
