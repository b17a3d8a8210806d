#pragma once

#include "Summen.h"
#include "Textpaar.h"
#include "Vorgaenge.h"
#include "store/Register.h"
#include "store/ShortString.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// One line item of a document as wwPositionen_002.dat holds it: 80 bytes.
struct PositionSatz {
    std::uint8_t Geloescht;
    std::uint8_t Gesperrt;
    std::uint8_t Fueller1[2];
    std::int32_t Nummer;
    std::int32_t Textposition; // short text "$&$" long text
    std::int32_t Textlaenge;
    double Zeitstempel;
    std::uint8_t Bearbeiter;
    std::uint8_t Fueller2[3];
    std::int32_t Vorgang; // the document's Nummer
    std::int32_t Artikel; // the article's Nummer
    std::int32_t Menge;
    std::uint8_t UstSatz;
    std::uint8_t Fueller3[3];
    std::int32_t Preis; // cents: sale price, purchase price for purchase documents
    ShortString<30> Seriennummer;
    std::uint8_t Fueller4;
};
static_assert(sizeof(PositionSatz) == 80);
static_assert(offsetof(PositionSatz, Nummer) == 4);
static_assert(offsetof(PositionSatz, Textposition) == 8);
static_assert(offsetof(PositionSatz, Textlaenge) == 12);
static_assert(offsetof(PositionSatz, Zeitstempel) == 16);
static_assert(offsetof(PositionSatz, Bearbeiter) == 24);
static_assert(offsetof(PositionSatz, Vorgang) == 28);
static_assert(offsetof(PositionSatz, Artikel) == 32);
static_assert(offsetof(PositionSatz, Menge) == 36);
static_assert(offsetof(PositionSatz, UstSatz) == 40);
static_assert(offsetof(PositionSatz, Preis) == 44);
static_assert(offsetof(PositionSatz, Seriennummer) == 48);

class TwwPosition : public TEintrag<PositionSatz> {
public:
    static constexpr std::array<TextFeld<PositionSatz>, 1> Texte{
        TextFeld<PositionSatz>{&PositionSatz::Textposition, &PositionSatz::Textlaenge}};

    // Every field but the number; the copy has no text yet.
    void Kopieren(const TwwPosition& quelle);

    TPositionswert Wert() const { return {Menge, Preis, UstSatz}; }
};

// The line items of one document. No change counter: every load reads the file.
class TwwPositionen : public TRegister<TwwPosition> {
public:
    static TRegisterArt Beschreibung();

    explicit TwwPositionen(std::shared_ptr<const TStoreUmgebung> umgebung,
                           IStatusEmpfaenger* besitzer = nullptr);

    // The items of the document `vorgang` in file order; every item with 0.
    void Laden(std::int32_t vorgang);
    std::int32_t GeladenerVorgang() const { return vorgang_; }

    void Vorbelegen(TwwPosition& p) const override;

    // What the loaded items contribute to their document's totals.
    std::vector<TPositionswert> Werte() const;

    // Copies every item of the document `quelle` with its text to the document `ziel`:
    // new records, stamped `zeitstempel` and `bearbeiter`, serial numbers only with
    // `mitSeriennummer` (a continuation delivers the same devices; a copy does not).
    // Each copy is written whole with its text in one step, so a crash leaves no
    // half-filled locked record behind.
    [[nodiscard]] TStatus Kopieren(std::int32_t quelle, std::int32_t ziel, double zeitstempel,
                                   std::uint8_t bearbeiter, bool mitSeriennummer);

    // The repair of the line items (tavrion-admin reorganisieren): keeps every number and
    // every item; items of a new document that never had its first save, and new items
    // that were never filled, are taken out (marked deleted); a stale lock on an item of
    // a document is released. Items whose document the documents file does not have
    // stay as they are: the documents must come back from the backup, not the items go.
    // Run only while no other program uses the data directory.
    Reorganisationsbericht Reparieren();

protected:
    QByteArray Ansicht() override;
    bool Sichtbar(const TwwPosition& p) const override;
    bool Ausbessern(PositionSatz& s) const override;

private:
    std::int32_t vorgang_ = 0;
    // During `Reparieren`: the documents file as it was read before.
    std::vector<VorgangSatz> vorgaengeZurReparatur_;
};
