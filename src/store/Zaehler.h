#pragma once

#include "Umgebung.h"

#include <cstdint>

// Counter_001.dat: 51 slots of a signed 64-bit little-endian counter, one per
// register that has a slot. Writers increment their slot; readers compare it with
// the value they saw at their last load.
namespace Zaehler {
constexpr int Plaetze = 51;
constexpr std::int64_t DateiGroesse = Plaetze * 8;
inline QString dateiname() {
    return QStringLiteral("Counter_001.dat");
}
// The counter file of the data directory, in whatever letter case it is spelled there.
QString pfad(const TStoreUmgebung& u);

// Checks the file or creates it with 51 zero slots. A missing or empty file is
// (re)created; a file of another size, or one that cannot be opened for reading and
// writing, throws with "DZ-Datei nicht gefunden oder gesperrt!" or a text that
// names the damage.
void pruefenOderAnlegen(const TStoreUmgebung& u);
std::int64_t lesen(const TStoreUmgebung& u, int platz);
// Read, add one, write back, under the slot's exclusive lock byte so two workstations
// never lose an increment. Returns the new value.
std::int64_t erhoehen(const TStoreUmgebung& u, int platz);
} // namespace Zaehler
