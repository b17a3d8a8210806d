#pragma once

#include "store/Register.h"
#include "store/ShortString.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>

// One address as Adressen_005.dat holds it: 832 bytes.
struct AdresseSatz {
    std::uint8_t Geloescht;
    std::uint8_t Gesperrt;
    std::uint8_t Fueller1[2];
    std::int32_t Nummer; // the address number other registers refer to
    std::int32_t Textposition;
    std::int32_t Textlaenge;
    double Zeitstempel; // creation (new, copy, import)
    std::uint8_t Bearbeiter;
    std::uint8_t Merkmale; // TAdresseMerkmal bits
    ShortString<50> Suchbegriff;
    ShortString<5> Anrede;
    ShortString<30> Titel;
    ShortString<50> Nachname;
    ShortString<50> Vorname;
    ShortString<50> Zusatz;
    ShortString<50> Kontaktperson;
    ShortString<50> Briefanrede;
    ShortString<50> Strasse;
    ShortString<3> Land;
    ShortString<5> Plz;
    ShortString<50> Ort;
    ShortString<8> Postfach;
    ShortString<5> PfPlz;
    ShortString<30> TelefonD;
    ShortString<30> TelefonP;
    ShortString<30> Mobil;
    ShortString<50> EmailD;
    ShortString<50> EmailP;
    ShortString<3> ErhaeltNewsletter;
    ShortString<30> Fax;
    std::uint8_t Fueller2[2];
    double Geburtsdatum; // 0 = none
    std::uint8_t Punktschriftleser;
    std::uint8_t Behinderung; // 0..3, 255 = nothing chosen
    ShortString<30> Kasse;
    ShortString<30> Kundennummer;
    ShortString<30> FremdeKundennummer; // our number with this supplier
    std::uint8_t Fueller3;
};
static_assert(sizeof(AdresseSatz) == 832);
static_assert(offsetof(AdresseSatz, Nummer) == 4);
static_assert(offsetof(AdresseSatz, Textposition) == 8);
static_assert(offsetof(AdresseSatz, Textlaenge) == 12);
static_assert(offsetof(AdresseSatz, Zeitstempel) == 16);
static_assert(offsetof(AdresseSatz, Bearbeiter) == 24);
static_assert(offsetof(AdresseSatz, Merkmale) == 25);
static_assert(offsetof(AdresseSatz, Suchbegriff) == 26);
static_assert(offsetof(AdresseSatz, Anrede) == 77);
static_assert(offsetof(AdresseSatz, Titel) == 83);
static_assert(offsetof(AdresseSatz, Nachname) == 114);
static_assert(offsetof(AdresseSatz, Vorname) == 165);
static_assert(offsetof(AdresseSatz, Zusatz) == 216);
static_assert(offsetof(AdresseSatz, Kontaktperson) == 267);
static_assert(offsetof(AdresseSatz, Briefanrede) == 318);
static_assert(offsetof(AdresseSatz, Strasse) == 369);
static_assert(offsetof(AdresseSatz, Land) == 420);
static_assert(offsetof(AdresseSatz, Plz) == 424);
static_assert(offsetof(AdresseSatz, Ort) == 430);
static_assert(offsetof(AdresseSatz, Postfach) == 481);
static_assert(offsetof(AdresseSatz, PfPlz) == 490);
static_assert(offsetof(AdresseSatz, TelefonD) == 496);
static_assert(offsetof(AdresseSatz, TelefonP) == 527);
static_assert(offsetof(AdresseSatz, Mobil) == 558);
static_assert(offsetof(AdresseSatz, EmailD) == 589);
static_assert(offsetof(AdresseSatz, EmailP) == 640);
static_assert(offsetof(AdresseSatz, ErhaeltNewsletter) == 691);
static_assert(offsetof(AdresseSatz, Fax) == 695);
static_assert(offsetof(AdresseSatz, Geburtsdatum) == 728);
static_assert(offsetof(AdresseSatz, Punktschriftleser) == 736);
static_assert(offsetof(AdresseSatz, Behinderung) == 737);
static_assert(offsetof(AdresseSatz, Kasse) == 738);
static_assert(offsetof(AdresseSatz, Kundennummer) == 769);
static_assert(offsetof(AdresseSatz, FremdeKundennummer) == 800);

// The older layout, Adressen_004.dat: 800 bytes, the same up to offset 769, where the
// foreign customer number stands; no customer number of our own.
struct AdresseSatz004 {
    std::uint8_t Daten[769];
    ShortString<30> FremdeKundennummer;
};
static_assert(sizeof(AdresseSatz004) == 800);

// The bits of AdresseSatz::Merkmale.
namespace TAdresseMerkmal {
inline constexpr std::uint8_t Kunde = 1; // "k": picked by another module once
inline constexpr std::uint8_t L = 2;     // "l": shown when present, never set here
inline constexpr std::uint8_t Ausgeblendet = 4;
} // namespace TAdresseMerkmal

class TAdresse : public TEintrag<AdresseSatz> {
public:
    static constexpr std::array<TextFeld<AdresseSatz>, 1> Texte{
        TextFeld<AdresseSatz>{&AdresseSatz::Textposition, &AdresseSatz::Textlaenge}};

    // Everything but the number; no text, no marks, and the search term followed by
    // " - Kopie" as far as 50 characters allow.
    void Assign(const TAdresse& quelle);

    // "k", "l", "a" for the set bits, in that order.
    static QString MerkmalText(std::uint8_t merkmale);
    // "nichtbehindert", "blind", "sehbehindert", "taubblind"; empty for anything else.
    static QString BehinderungText(std::uint8_t behinderung);
};

// The address book: customers, suppliers, health insurers. Other registers refer to an
// address by its number.
class TAdressen : public TRegister<TAdresse> {
public:
    static TRegisterArt Beschreibung();
    // The 004 record file (with its memo file) becomes the 005 one, the old record file
    // kept in the backup folder; true when it ran.
    static bool Migrieren(const TStoreUmgebung& u);

    // `ausgeblendeteZeigen`: the signed-in user's "ausgeblendete Adressen zeigen", asked
    // at every load.
    TAdressen(std::shared_ptr<const TStoreUmgebung> umgebung,
              std::function<bool()> ausgeblendeteZeigen, IStatusEmpfaenger* besitzer = nullptr);

    int Vergleichen(const TAdresse& a, const TAdresse& b) const override;

    // The list's load: hidden addresses only when the user shows them.
    void Laden() { Laden(false); }
    // `mitAusgeblendeten`: every address, as the registers that look addresses up by
    // number need them.
    void Laden(bool mitAusgeblendeten);

    // The loaded address with this number; a blank one when there is none.
    const TAdresse& AdresseMitNummer(std::int32_t nummer) const;

protected:
    QByteArray Ansicht() override;
    bool Sichtbar(const TAdresse& a) const override;

private:
    std::function<bool()> ausgeblendeteZeigen_;
    bool mitAusgeblendeten_ = false;
    bool zeigen_ = true;
};
