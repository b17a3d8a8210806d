#pragma once

#include "Datei.h"
#include "Umgebung.h"

#include <chrono>
#include <cstdint>

// Counter_001.dat: 51 slots of a signed 64-bit little-endian counter, one per
// register that has a slot. Writers increment their slot; readers compare it with
// the value they saw at their last load.
namespace Zaehler {
constexpr int Plaetze = 51;
// What one new record appended by this program adds to its register's slot, where every
// other write adds 1. Older copies of the program only ever compare a slot for
// inequality, so the size of a step means nothing to them; to a store of this program a
// rise by whole steps says that only records of this program were appended since it
// looked (`TSortableCollection::NurAngehaengt`), and it need not compare the rest of the
// file. A signed 64-bit slot holds 2^47 such steps, far more than any register sees.
constexpr std::int64_t Anhangschritt = std::int64_t{1} << 16;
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
// Reads without a lock: a slot is 8 bytes written by one write. A read that meets a write
// halfway yields either a value that differs from the one remembered (a reload too many;
// the next check reads the whole value) or the old one (the change is seen next time).
std::int64_t lesen(const TStoreUmgebung& u, int platz);
// Read, add one, write back, under the slot's exclusive lock byte so two workstations
// never lose an increment. Returns the new value.
std::int64_t erhoehen(const TStoreUmgebung& u, int platz);
// The same on the counter file opened for reading and writing by the caller (a store
// that keeps where its counter file is).
std::int64_t lesen(const TDatei& d, int platz);
// `schritt`: 1, or Anhangschritt for one appended record.
std::int64_t erhoehen(const TDatei& d, int platz, std::chrono::milliseconds wartezeit,
                      std::int64_t schritt = 1);
} // namespace Zaehler
