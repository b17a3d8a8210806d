#pragma once

#include "Summen.h"
#include "Textpaar.h"
#include "store/Register.h"
#include "store/ShortString.h"

#include <QDate>
#include <QString>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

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

// One counter of letzteNummer_002.dat: the last number given for a year and a kind.
struct LetzteNummerSatz {
    std::uint16_t jahr;
    std::uint8_t art;
    std::uint8_t fueller;
    std::int32_t zaehler;
};
static_assert(sizeof(LetzteNummerSatz) == 8);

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
// The counter of a number of that kind and year ("RE-2026-007" → 7), from the form
// `Nummer` makes (any number of digits); -1 for a number of another kind or year, or of
// another form (one set by hand).
std::int64_t Zaehler(const QString& nummer, int art, int jahr);
} // namespace Vorgangstexte

class TwwVorgang : public TEintrag<VorgangSatz> {
public:
    static constexpr std::array<TextFeld<VorgangSatz>, 1> Texte{
        TextFeld<VorgangSatz>{&VorgangSatz::Textposition, &VorgangSatz::Textlaenge}};

    // The start of a new document from `quelle`: its customer, dates, terms, subject and
    // marks, but status 1, no number, no text, no chain and no amounts. Nummer stays.
    void Kopieren(const TwwVorgang& quelle);

    // Stores the totals of its line items (already negated for a cancellation). The
    // open amount follows the gross while the document is not delivered; from then on
    // payments decide it. A cancellation leaves nothing open.
    void SummenSetzen(const TBelegsummen& s);

    // Not stored: the base name under which the document is printed to PDF and mailed.
    QString Dateiname;
};

// The signed-in user's view of the document list, asked at every load.
struct TVorgangsAnsicht {
    std::uint8_t art = 0;    // ArtFilter, 0 = every kind
    std::uint8_t status = 0; // StatusFilter, 0 = every status
    bool nurKunde = false;
    bool nurKette = false;
    bool offenePosten = false;
    bool erledigteAus = false;
    bool muellAus = false;
    bool nurFreizugebende = false;
};

// The one document store of the program.
class TwwVorgaenge : public TRegister<TwwVorgang> {
public:
    static TRegisterArt Beschreibung();
    static constexpr char NummerndateiBasis[] = "letzteNummer_002";

    TwwVorgaenge(std::shared_ptr<const TStoreUmgebung> umgebung,
                 std::function<TVorgangsAnsicht()> ansicht, IStatusEmpfaenger* besitzer = nullptr);

    // Loads what the view shows: with `alle` every document that is neither deleted nor
    // locked, else by the first rule that applies: only the customer `kunde`, only the
    // chain `kette`, the open items, or the kind, status and hide switches together.
    // Nothing is read when neither the arguments, the view nor the register changed.
    void Laden(std::int32_t kette, std::int32_t kunde, bool alle);

    // A new document, as the machine makes it, unless line items are waiting for
    // documents that the file does not have (it was lost, emptied or restored from an
    // older copy): the new document would take their number and show them as its own.
    // Then nothing is written and the message says so (StoreFehler, Beschaedigt).
    TwwVorgang& Neu();

    void Vorbelegen(TwwVorgang& v) const override;
    // By number, byte for byte; a shorter number first on a common beginning.
    int Vergleichen(const TwwVorgang& a, const TwwVorgang& b) const override;

    // The counter of (jahr, art) in the last-number file: advanced by one with
    // `vorruecken`, else set to `wert` unless that is -1. A pair that is not there yet is
    // added with 1, whatever was asked. Answers the counter's new value. The whole
    // read-modify-write runs under the file's lock, and the file is on disk before the
    // value is answered. Throws "letzteNummern-Datei nicht gefunden oder gesperrt!".
    std::int32_t LetzteNummer(int jahr, int art, std::int32_t wert, bool vorruecken);

    // The first save of a new document (new, copy, continuation): draws the next
    // number of its kind for `heute`'s year, stores it in Vorgangsnummer and saves the
    // document. The next number lies above the counter of the number file and above
    // every number of that kind and year that the documents file holds, so a number
    // file that was lost or restored from an older copy never gives a number twice.
    // All of it runs under the number file's lock: the document is saved first (its save
    // makes it and its line items visible at once), the counter follows. A refused save
    // leaves the counter as it was; a crash between the two leaves the counter behind
    // the documents, which the next draw passes over: no gap, no duplicate.
    [[nodiscard]] TStatus ErstmalsSpeichern(int index, const QDate& heute);

    // The highest counter of a number of kind `art` and year `jahr` among `saetze`
    // (0 for none), whatever their flags: a number once given stays given.
    static std::int64_t HoechsterZaehler(const std::vector<VorgangSatz>& saetze, int jahr, int art);

    // The document with this record number among every document that is neither
    // deleted nor locked, read from the file (the list may not hold it).
    std::optional<VorgangSatz> AusDatei(std::int32_t nummer) const;

    // Only for the test that proves a concurrent draw can fail: draws without the lock,
    // waiting `pause` between reading and writing the counter (also with the lock).
    void NummernvergabeFuerTest(bool ohneSperre, std::chrono::microseconds pause) {
        ohneSperre_ = ohneSperre;
        pause_ = pause;
    }

    std::int32_t GeladeneKette() const { return kette_; }
    std::int32_t GeladenerKunde() const { return kunde_; }

protected:
    QByteArray Ansicht() override;
    bool Sichtbar(const TwwVorgang& v) const override;
    // The repair of the documents keeps every number; it takes out a new document that
    // never had its first save and releases the stale lock of a numbered one.
    bool Ausbessern(VorgangSatz& s) const override;

private:
    QString Nummerndatei() const;
    TDatei NummerndateiSperren() const;
    struct TZaehlerstand {
        std::int64_t platz = 0; // byte offset of the pair's counter, or of the end
        bool da = false;        // the file has the pair
        std::int32_t wert = 0;
    };
    TZaehlerstand ZaehlerSuchen(const TDatei& d, int jahr, int art) const;
    void ZaehlerSchreiben(const TDatei& d, const TZaehlerstand& z, int jahr, int art,
                          std::int32_t wert) const;

    std::function<TVorgangsAnsicht()> ansichtFragen_;
    TVorgangsAnsicht ansicht_;
    std::int32_t kette_ = 0;
    std::int32_t kunde_ = 0;
    bool alle_ = false;
    bool ohneSperre_ = false;
    std::chrono::microseconds pause_{0};
};
