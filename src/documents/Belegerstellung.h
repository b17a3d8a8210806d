#pragma once

#include "Summen.h"
#include "store/Fehler.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <vector>

class TArtikels;
class TwwPositionen;
class TwwVorgaenge;

// A document made without a window, the way a workstation makes one: a new record, its
// line items from the articles with their prices, VAT rates and texts, the totals, and
// the number drawn at the first save. For scripts (orders from a web shop) and tests.
struct TBelegauftrag {
    struct TPosten {
        std::int32_t artikel = 0; // the article's Nummer
        std::int32_t menge = 0;
    };
    std::uint8_t art = 0;
    std::int32_t kunde = 0; // the address number; the caller checks that it exists
    std::vector<TPosten> posten;
    std::uint8_t bearbeiter = 0;
    // Nobody has looked at a document made by a script: it waits for a person's release.
    std::uint8_t freigabe = 1;
    QDateTime jetzt;
};

struct TBelegergebnis {
    TStatus status; // refused: nothing visible was written
    std::int32_t nummer = 0;
    QString vorgangsnummer;
    TBelegsummen summen;
};

// `artikel` must be loaded with the articles the lines may name (hidden ones included
// if they may be sold). Every article and the totals are checked before anything is
// written.
TBelegergebnis BelegAnlegen(TwwVorgaenge& vorgaenge, const TArtikels& artikel,
                            TwwPositionen& positionen, const TBelegauftrag& auftrag);
