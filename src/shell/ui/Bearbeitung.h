#pragma once

#include "store/Fehler.h"

#include <QStringList>
#include <cstdint>
#include <functional>

// What a record form edits: a copy of the record and its texts, one per text field of
// the register. The list window keeps it beyond the form's life; the form's checks and
// take-over work on it, and the edit cycle writes it back by its number.
template <class Item> struct TKopie {
    Item satz;
    QStringList texte;
};

// The module's parts of the edit cycle (see TbListenFormular::Bearbeiten); each may
// stay empty.
template <class Item> struct TBearbeitungsschritte {
    // Sets what every save sets (time stamp, editor) on the copy before it is written.
    std::function<void(Item&)> vorSpeichern;
    // Writes the copy in the module's own way instead of the store's `KopieSpeichern`.
    std::function<TStatus(TKopie<Item>&, TSpeicherart)> zurueckschreiben;
    // Runs after the form closed, in place of the refresh: the module's follow-up
    // (hand-outs, notifications); gets the record's number, a new one after a save as
    // a new record.
    std::function<void(std::int32_t nummer, bool gespeichert)> danach;
};
