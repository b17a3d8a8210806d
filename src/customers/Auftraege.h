#pragma once

#include "store/Register.h"
#include "store/ShortString.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

// One repair order as Auftraege_008.dat holds it: 552 bytes.
struct AuftragSatz {
    std::uint8_t Geloescht;
    std::uint8_t Gesperrt;
    std::uint8_t Fueller1[2];
    std::int32_t Nummer;
    std::int32_t Textposition; // the remark ("Bemerkung")
    std::int32_t Textlaenge;
    double Zeitstempel; // creation
    std::uint8_t Bearbeiter;
    ShortString<50> Kunde; // the address's Suchbegriff; the number is not kept
    ShortString<50> Ort;
    ShortString<50> EingesandtDurch;
    std::uint8_t Fueller2[6];
    double Eingangsdatum;
    ShortString<50> Geraet;
    ShortString<50> Zubehoer;
    ShortString<50> Kurzbeschreibung;
    ShortString<50> Snr;
    std::uint8_t GekauftBeiUns; // 0 not chosen, 1 not traced, 2 yes, 3 no
    std::uint8_t Fueller3[3];
    double GekauftAm; // this and the other dates: 0 = none
    double RMAAngefragtAm;
    double RMAErhaltenAm;
    ShortString<50> RMA;
    std::uint8_t Garantie;
    float Preis;
    double EingeschicktAm;
    double ZurueckAm;
    std::uint8_t Center;    // who repairs it, see TAuftrag::CenterText
    ShortString<50> MDatum; // date of manufacture as the label gives it
    std::uint8_t Status;    // 1..9, see TAuftrag::StatusText
    std::uint8_t Fueller4[3];
};
static_assert(sizeof(AuftragSatz) == 552);
static_assert(offsetof(AuftragSatz, Gesperrt) == 1);
static_assert(offsetof(AuftragSatz, Nummer) == 4);
static_assert(offsetof(AuftragSatz, Textposition) == 8);
static_assert(offsetof(AuftragSatz, Textlaenge) == 12);
static_assert(offsetof(AuftragSatz, Zeitstempel) == 16);
static_assert(offsetof(AuftragSatz, Bearbeiter) == 24);
static_assert(offsetof(AuftragSatz, Kunde) == 25);
static_assert(offsetof(AuftragSatz, Ort) == 76);
static_assert(offsetof(AuftragSatz, EingesandtDurch) == 127);
static_assert(offsetof(AuftragSatz, Eingangsdatum) == 184);
static_assert(offsetof(AuftragSatz, Geraet) == 192);
static_assert(offsetof(AuftragSatz, Zubehoer) == 243);
static_assert(offsetof(AuftragSatz, Kurzbeschreibung) == 294);
static_assert(offsetof(AuftragSatz, Snr) == 345);
static_assert(offsetof(AuftragSatz, GekauftBeiUns) == 396);
static_assert(offsetof(AuftragSatz, GekauftAm) == 400);
static_assert(offsetof(AuftragSatz, RMAAngefragtAm) == 408);
static_assert(offsetof(AuftragSatz, RMAErhaltenAm) == 416);
static_assert(offsetof(AuftragSatz, RMA) == 424);
static_assert(offsetof(AuftragSatz, Garantie) == 475);
static_assert(offsetof(AuftragSatz, Preis) == 476);
static_assert(sizeof(float) == 4);
static_assert(offsetof(AuftragSatz, EingeschicktAm) == 480);
static_assert(offsetof(AuftragSatz, ZurueckAm) == 488);
static_assert(offsetof(AuftragSatz, Center) == 496);
static_assert(offsetof(AuftragSatz, MDatum) == 497);
static_assert(offsetof(AuftragSatz, Status) == 548);

class TAuftrag : public TEintrag<AuftragSatz> {
public:
    static constexpr std::array<TextFeld<AuftragSatz>, 1> Texte{
        TextFeld<AuftragSatz>{&AuftragSatz::Textposition, &AuftragSatz::Textlaenge}};

    static constexpr std::uint8_t Fertig = 9;
    static constexpr int Statusanzahl = 10; // with 0, "alle", which only the view uses
    static constexpr int Centeranzahl = 8;

    // Everything but the number; the copy has no text yet.
    void Assign(const TAuftrag& quelle);

    // Empty for a value outside the tables.
    static QString StatusText(int status);
    static QString GekauftText(int wert);
    static QString CenterText(int center);
};

// Which orders the signed-in user's window shows.
struct TAuftragAnsicht {
    int status = 0; // 0: every status
    bool nurGarantie = false;
    bool keineFertigen = false;
};

// A device name that an earlier order used, offered when a new one is typed.
struct TAuftragsVorschlag {
    std::int32_t nummer = 0;
    QString geraet;
};

// The repair orders: each device a customer sends in, from his announcement to the
// finished repair.
class TAuftraege : public TRegister<TAuftrag> {
public:
    static TRegisterArt Beschreibung();

    // `ansicht`: the signed-in user's view, asked at every load.
    TAuftraege(std::shared_ptr<const TStoreUmgebung> umgebung,
               std::function<TAuftragAnsicht()> ansicht, IStatusEmpfaenger* besitzer = nullptr);

    int Vergleichen(const TAuftrag& a, const TAuftrag& b) const override;

    // The view of the last load.
    const TAuftragAnsicht& GeladeneAnsicht() const { return ansicht_; }

    // The device names of every order in the file (whatever the view), each once.
    int VorschlagAnzahl() const { return static_cast<int>(vorschlaege_.size()); }
    const TAuftragsVorschlag& Vorschlag(int index) const {
        return vorschlaege_[static_cast<std::size_t>(index)];
    }

    // The lines the invoice takes for a repair of this order, each ended by CR LF.
    static QString Positionstext(const TAuftrag& a);

protected:
    QByteArray Ansicht() override;
    bool Sichtbar(const TAuftrag& a) const override;
    void NachLaden() override;
    // Suggestions come from every record of the file.
    bool JedenSatzSehen() const override { return true; }

private:
    struct Roh {
        std::int32_t nummer;
        QByteArray geraet; // as the file holds it, so the order is the file's
    };
    std::function<TAuftragAnsicht()> ansichtFragen_;
    TAuftragAnsicht ansicht_;
    // Gathered by the load, in file order, from every record it reads: each device name
    // that no name taken before begins with, and those names, sorted, to look that up.
    mutable std::vector<Roh> gesammelt_;
    mutable std::set<std::string, std::less<>> genommen_;
    std::vector<TAuftragsVorschlag> vorschlaege_;
};
