#pragma once

// A small register on the generic store with its list window and form: the pattern that
// every module follows, driven by the window tests through keys alone.

#include "shell/ui/EigenschaftenFormular.h"
#include "shell/ui/ListenFormular.h"
#include "store/Register.h"
#include "store/ShortString.h"

#include <QLineEdit>
#include <cstddef>
#include <memory>

struct DemoSatz {
    std::uint8_t Geloescht;
    std::uint8_t Gesperrt;
    std::uint8_t Fueller[2];
    std::int32_t Nummer;
    std::int32_t Textposition;
    std::int32_t Textlaenge;
    double Zeitstempel;
    std::uint8_t Bearbeiter;
    ShortString<30> Name;
    std::int32_t Menge;
};
static_assert(sizeof(DemoSatz) == 64);
static_assert(offsetof(DemoSatz, Name) == 25);
static_assert(offsetof(DemoSatz, Menge) == 56);

class TDemo : public TEintrag<DemoSatz> {
public:
    static constexpr std::array<TextFeld<DemoSatz>, 1> Texte{
        TextFeld<DemoSatz>{&DemoSatz::Textposition, &DemoSatz::Textlaenge}};
};

class TDemos : public TRegister<TDemo> {
public:
    explicit TDemos(std::shared_ptr<const TStoreUmgebung> u, IStatusEmpfaenger* besitzer = nullptr);
    int Vergleichen(const TDemo& a, const TDemo& b) const override;
};

class TDemoHauptFormular;

// What the form edits: a copy of the record and its text.
using TDemoBearbeitung = TKopie<TDemo>;

class TDemoeigenschaftenFormular : public TbEigenschaftenFormular {
public:
    TDemoeigenschaftenFormular(TDemoHauptFormular& liste,
                               std::shared_ptr<TDemoBearbeitung> bearbeitung, const QString& titel);

    QLineEdit* edName;
    QLineEdit* edMenge;
    std::shared_ptr<TDemoBearbeitung> Bearbeitung;

protected:
    bool EingabenPruefen() override;
    void Uebernehmen() override;
};

class TDemoHauptFormular : public TbListenFormular {
public:
    TDemoHauptFormular(TFensterliste& fensterliste, std::shared_ptr<const TStoreUmgebung> umgebung,
                       int anwender = 1);

    TDemos& Store() { return *store_; }
    // Lists the newest record first: rows then stand in another order than the store's.
    bool NeuesteZuerst = false;
    bool gefuelltNeuesteZuerst_ = false;

    void ListeFuellen() override;
    bool ListeNachfuehren() override;
    void Suchen(bool vonAnfang) override;
    void EintragAnzeigen() override;
    void EintragAendern() override;
    void EintragNeu() override;
    void EintragKopieren() override;
    void akLoeschenExecute() override;

private:
    // Opens the form for the record with this number; `neu`: a new or copied record that is
    // dropped from the list when the form is cancelled.
    void FormularOeffnen(std::int32_t nummer, const QString& titel, bool neu);

    std::unique_ptr<TDemos> store_;
    int anwender_;
};
