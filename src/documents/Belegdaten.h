#pragma once

#include "Summen.h"
#include "Summenregel.h"
#include "Vorgaenge.h"
#include "customers/Adressen.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

// Everything one document shows on paper, as PDF, as plain text and as an electronic
// invoice, gathered from the stores before any of them is made: the letter, the text and
// the XML are built from this alone, so they cannot disagree with each other, and they
// can be tested without a data directory.

// One line item as printed.
struct TBelegzeile {
    std::int32_t menge = 0;
    std::int32_t preis = 0;   // unit price, cents
    std::uint8_t ustSatz = 0; // as stored; 0 is printed for a document without VAT
    std::int64_t netto = 0;   // menge × preis
    QString artikelnummer;    // the article's own number, empty when unknown
    QString text;             // the long text for quotes, the short text otherwise
    QString seriennummer;     // empty when none
};

// The document this one continues (shown in the heading).
struct TBelegvorgaenger {
    std::uint8_t art = 0;
    QString nummer;
    QDate datum;
};

struct TBelegdaten {
    VorgangSatz vorgang{}; // the record as stored (kind, number, dates, terms, flags)
    QString kopftext;      // the head text of the document's text
    AdresseSatz kunde{};   // the customer's address record
    std::vector<TBelegzeile> zeilen;
    // The totals to show (Summenregel): from the lines, or the stored figures of a
    // document that keeps them.
    TSummenergebnis summen;
    bool summenWeichenAb = false; // the stored figures are not the per-rate sums of the lines
    bool vorausbezahlt = false;   // preceded by a pro-forma invoice: "Betrag dankend erhalten."
    bool hatVorgaenger = false;
    TBelegvorgaenger vorgaenger;
    QString bearbeiterName; // full name of the responsible user
};

// Gathers one document from the data directory with private stores, as the print, the
// PDF, the electronic invoice and tavrion-admin need it: the document (by its number
// "RE-2026-007", or by its record number), its line items in file order with the long
// text for quotes and the short text otherwise, its customer, its predecessor, the
// prepaid rule (continued from a pro-forma invoice), the name of its user, and its
// totals per VAT rate. Nothing for a document that is not there (or not yet saved).
std::optional<TBelegdaten> BelegdatenLaden(std::shared_ptr<const TStoreUmgebung> umgebung,
                                           const QString& vorgangsnummer);
std::optional<TBelegdaten> BelegdatenLaden(std::shared_ptr<const TStoreUmgebung> umgebung,
                                           std::int32_t nummer);
