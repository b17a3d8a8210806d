#pragma once

#include "Positionen.h"
#include "Vorgaenge.h"

#include <cstdint>
#include <vector>

// The documents and their line items as the files hold them, read past the stores for
// the checks and repairs that need both: items that hang on a document the documents
// file does not have (lost, emptied, restored from an older copy), and items of a new
// document that never had its first save (cancelled, or its writer died).
namespace Belegbestand {

// Every whole record of the file, read under the shared lock of a check; none when
// the file is not there. Creates nothing.
std::vector<VorgangSatz> VorgaengeLesen(const TStoreUmgebung& u);
std::vector<PositionSatz> PositionenLesen(const TStoreUmgebung& u);

// A new document that never had its first save: every first save gives the number,
// so one without is locked since `Neu` (or was taken out by a repair) and nobody ever
// saw it.
bool Abgebrochen(const VorgangSatz& v);

enum class TZugehoerigkeit {
    Vorgang,     // a document the file has
    Abgebrochen, // a new document that never had its first save
    Fehlt,       // no such document in the file
};
TZugehoerigkeit Zuordnen(const std::vector<VorgangSatz>& vorgaenge, std::int32_t vorgang);

// The items (not deleted) whose document lies beyond the end of a documents file of
// `anzahl` records: a new document would take their number and show them as its own.
struct TUeberhang {
    int positionen = 0;
    std::int32_t hoechsterVorgang = 0;
};
TUeberhang Ueberhang(const std::vector<PositionSatz>& positionen, std::int64_t anzahl);

} // namespace Belegbestand
