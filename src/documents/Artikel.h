#pragma once

#include "Textpaar.h"
#include "store/Register.h"
#include "store/ShortString.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

// One article as Artikel_003.dat holds it: 208 bytes. Prices are cents.
struct ArtikelSatz {
    std::uint8_t Geloescht;
    std::uint8_t Gesperrt;
    std::uint8_t Fueller1[2];
    std::int32_t Nummer;
    std::int32_t Textposition; // short text "$&$" long text
    std::int32_t Textlaenge;
    double Zeitstempel;
    std::uint8_t Bearbeiter;
    std::uint8_t Ausgeblendet; // bit 0: hidden
    ShortString<30> Artikelnummer;
    ShortString<50> Suchbegriff;
    std::uint8_t UstSatz;
    std::uint8_t Fueller2[3];
    std::int32_t EK;
    std::int32_t VK;
    ShortString<30> Hersteller;
    ShortString<30> FremdeNr;
    std::uint8_t Lagerartikel;
    std::uint8_t Fueller3;
    std::int32_t Bestand;
    std::uint8_t HatSeriennummer;
    std::uint8_t Fueller4[3];
    std::int32_t Reserve[3]; // carried over by copying
    std::uint8_t Fueller5[4];
};
static_assert(sizeof(ArtikelSatz) == 208);
static_assert(offsetof(ArtikelSatz, Zeitstempel) == 16);
static_assert(offsetof(ArtikelSatz, Bearbeiter) == 24);
static_assert(offsetof(ArtikelSatz, Ausgeblendet) == 25);
static_assert(offsetof(ArtikelSatz, Artikelnummer) == 26);
static_assert(offsetof(ArtikelSatz, Suchbegriff) == 57);
static_assert(offsetof(ArtikelSatz, UstSatz) == 108);
static_assert(offsetof(ArtikelSatz, EK) == 112);
static_assert(offsetof(ArtikelSatz, VK) == 116);
static_assert(offsetof(ArtikelSatz, Hersteller) == 120);
static_assert(offsetof(ArtikelSatz, FremdeNr) == 151);
static_assert(offsetof(ArtikelSatz, Lagerartikel) == 182);
static_assert(offsetof(ArtikelSatz, Bestand) == 184);
static_assert(offsetof(ArtikelSatz, HatSeriennummer) == 188);
static_assert(offsetof(ArtikelSatz, Reserve) == 192);

class TArtikel : public TEintrag<ArtikelSatz> {
public:
    static constexpr std::array<TextFeld<ArtikelSatz>, 1> Texte{
        TextFeld<ArtikelSatz>{&ArtikelSatz::Textposition, &ArtikelSatz::Textlaenge}};

    bool IstAusgeblendet() const { return (Ausgeblendet & 1) != 0; }

    // Every field but the number, as the start of a new article: the article number
    // gets "K", the search term " - Kopie" (each cut to its field), not hidden, no stock
    // and no text yet.
    void Kopieren(const TArtikel& quelle);
};

// "a" for a hidden article, else empty.
QString AusgeblendetText(std::uint8_t ausgeblendet);

// The article chosen in the selection window, handed to the line item that asked.
struct TarAustausch {
    std::int32_t Nummer = 0;
    std::int32_t UstSatz = 0;
    std::int32_t EK = 0;
    std::int32_t VK = 0;
    QString Text;
};

// What hiding or showing an article again answers.
enum class TAusblendung { Erledigt, SchonAusgeblendet, NichtAusgeblendet, Gesperrt };

// The article master.
class TArtikels : public TRegister<TArtikel> {
public:
    static TRegisterArt Beschreibung();

    // `ausgeblendeteZeigen`: the signed-in user's "ausgeblendete Artikel zeigen".
    TArtikels(std::shared_ptr<const TStoreUmgebung> umgebung,
              std::function<bool()> ausgeblendeteZeigen, IStatusEmpfaenger* besitzer = nullptr);

    void Vorbelegen(TArtikel& a) const override;
    // By search term, byte for byte.
    int Vergleichen(const TArtikel& a, const TArtikel& b) const override;

    // The loaded article with this number; the blank item when it is not loaded.
    const TArtikel& ArtikelMit(std::int32_t nummer) const { return Eintrag(IndexVon(nummer)); }

    // Hides the article or shows it again, under its lock.
    TAusblendung Ausblenden(int index);
    TAusblendung Einblenden(int index);

protected:
    QByteArray Ansicht() override;
    bool Sichtbar(const TArtikel& a) const override;

private:
    TAusblendung Umschalten(int index, bool ausblenden);

    std::function<bool()> zeigenFragen_;
    bool zeigen_ = false;
};
