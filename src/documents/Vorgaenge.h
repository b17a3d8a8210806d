#pragma once

#include "store/Register.h"
#include "store/ShortString.h"

#include <QDate>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>

// One business document as wwVorgaenge_007.dat holds it: 272 bytes. Amounts are cents.
struct VorgangSatz {
    std::uint8_t Geloescht;
    std::uint8_t Gesperrt;
    std::uint8_t Fueller1[2];
    std::int32_t Nummer;
    std::int32_t Textposition; // head text "$&$" internal remarks
    std::int32_t Textlaenge;
    double Zeitstempel; // creation (new, copy, continuation)
    std::uint8_t Bearbeiter;
    std::uint8_t Art;
    std::uint8_t Status;
    ShortString<30> Vorgangsnummer; // "RE-2026-007"
    std::uint8_t Fueller2[2];
    std::int32_t Kette;      // Nummer of the chain's first document
    std::int32_t Vorgaenger; // Nummer of the document this one continues; 0 = none
    std::int32_t Kunde;      // address number
    double Datum;
    double Liefertermin;
    std::int32_t Netto;
    std::int32_t MwSt;
    std::int32_t Brutto;
    std::uint8_t TageNetto;
    std::uint8_t SkontoProzent;
    std::uint8_t SkontoTage;
    std::uint8_t Fueller3;
    std::int32_t Offen;
    std::uint8_t Fueller4[4];
    double Zahldatum;
    std::uint8_t Zahlkonto;
    std::uint8_t AGBAusblenden;
    ShortString<50> Betreff;
    std::uint8_t Fueller5[3];
    double Bindefrist;
    std::uint8_t Konto;
    ShortString<30> Lieferzeit;
    std::uint8_t KeineMwSt;
    std::uint8_t ZBAusblenden;
    std::uint8_t Freigabe;
    ShortString<50> Braille;
    std::uint8_t Fueller6[2];
};
static_assert(sizeof(VorgangSatz) == 272);
static_assert(offsetof(VorgangSatz, Nummer) == 4);
static_assert(offsetof(VorgangSatz, Textposition) == 8);
static_assert(offsetof(VorgangSatz, Textlaenge) == 12);
static_assert(offsetof(VorgangSatz, Zeitstempel) == 16);
static_assert(offsetof(VorgangSatz, Bearbeiter) == 24);
static_assert(offsetof(VorgangSatz, Art) == 25);
static_assert(offsetof(VorgangSatz, Status) == 26);
static_assert(offsetof(VorgangSatz, Vorgangsnummer) == 27);
static_assert(offsetof(VorgangSatz, Kette) == 60);
static_assert(offsetof(VorgangSatz, Vorgaenger) == 64);
static_assert(offsetof(VorgangSatz, Kunde) == 68);
static_assert(offsetof(VorgangSatz, Datum) == 72);
static_assert(offsetof(VorgangSatz, Liefertermin) == 80);
static_assert(offsetof(VorgangSatz, Netto) == 88);
static_assert(offsetof(VorgangSatz, MwSt) == 92);
static_assert(offsetof(VorgangSatz, Brutto) == 96);
static_assert(offsetof(VorgangSatz, TageNetto) == 100);
static_assert(offsetof(VorgangSatz, SkontoProzent) == 101);
static_assert(offsetof(VorgangSatz, SkontoTage) == 102);
static_assert(offsetof(VorgangSatz, Offen) == 104);
static_assert(offsetof(VorgangSatz, Zahldatum) == 112);
static_assert(offsetof(VorgangSatz, Zahlkonto) == 120);
static_assert(offsetof(VorgangSatz, AGBAusblenden) == 121);
static_assert(offsetof(VorgangSatz, Betreff) == 122);
static_assert(offsetof(VorgangSatz, Bindefrist) == 176);
static_assert(offsetof(VorgangSatz, Konto) == 184);
static_assert(offsetof(VorgangSatz, Lieferzeit) == 185);
static_assert(offsetof(VorgangSatz, KeineMwSt) == 216);
static_assert(offsetof(VorgangSatz, ZBAusblenden) == 217);
static_assert(offsetof(VorgangSatz, Freigabe) == 218);
static_assert(offsetof(VorgangSatz, Braille) == 219);

// The kinds of document (VorgangSatz::Art).
namespace TVorgangsart {
inline constexpr std::uint8_t Alle = 0; // only as the view's entry for every kind
inline constexpr std::uint8_t Angebot = 1;
inline constexpr std::uint8_t Auftragsbestaetigung = 2;
inline constexpr std::uint8_t Proforma = 3;
inline constexpr std::uint8_t Lieferschein = 4;
inline constexpr std::uint8_t Rechnung = 5;
inline constexpr std::uint8_t Zahlungserinnerung = 6;
inline constexpr std::uint8_t Mahnung = 7;
inline constexpr std::uint8_t Stornierung = 8;
inline constexpr std::uint8_t Bestellung = 9;
inline constexpr std::uint8_t Wareneingang = 10;
inline constexpr std::uint8_t Hoechste = 10;
// Purchase documents are priced with the purchase price, all others with the sale price.
constexpr bool IstEinkauf(std::uint8_t art) {
    return art >= Bestellung;
}
} // namespace TVorgangsart

// VorgangSatz::Status.
namespace TVorgangsstatus {
inline constexpr std::uint8_t Alle = 0;
inline constexpr std::uint8_t Vorbereitet = 1;
inline constexpr std::uint8_t Gedruckt = 2;
inline constexpr std::uint8_t Ausgeliefert = 3;
inline constexpr std::uint8_t Abgeschlossen = 4;
inline constexpr std::uint8_t Weggeworfen = 5;
} // namespace TVorgangsstatus

// VorgangSatz::Freigabe: the list marks "*", "X" and " ".
namespace TFreigabe {
inline constexpr std::uint8_t InArbeit = 0;
inline constexpr std::uint8_t Wartend = 1;
inline constexpr std::uint8_t Freigegeben = 2;
} // namespace TFreigabe

// The vocabulary that lists, messages and print share. Empty for a value outside it.
namespace Vorgangstexte {
// "RE" (kurz) or "Rechnung" / "Rechnungen" (lang, plural).
QString ArtText(int art, bool lang, bool plural = false);
// "Ok" or "Abgeschlossen".
QString StatusText(int status, bool lang);
// "Egal!", the internal names of the two bank accounts, "Bar Kasse".
QString ZahlartText(int zahlart, const QString& bank1Intern, const QString& bank2Intern);
// "Rechnungsnummer:" or "Rechnungsdatum:".
QString NummernBeschriftung(int art, bool nummer);
// "*", "X" or " ".
QString FreigabeMarke(int freigabe);
// "RE-2026-007": the code, the four-digit year, the counter with at least three digits.
QString Nummer(int art, int jahr, int zaehler);
} // namespace Vorgangstexte

class TwwVorgang : public TEintrag<VorgangSatz> {
public:
    static constexpr std::array<TextFeld<VorgangSatz>, 1> Texte{
        TextFeld<VorgangSatz>{&VorgangSatz::Textposition, &VorgangSatz::Textlaenge}};
    static constexpr char Trenner[] = "$&$";

    // The start of a new document from `quelle`: its customer, dates, terms, subject and
    // marks, but status 1, no number, no text, no chain and no amounts. Nummer stays.
    void Kopieren(const TwwVorgang& quelle);

    // Not stored: the base name under which the document is printed to PDF and mailed.
    QString Dateiname;
};

// The two text fields of a document: head text, internal remarks.
struct TVorgangstext {
    QString kopf, intern;
    static TVorgangstext Zerlegen(const QString& text);
    QString Zusammen() const;
};
