#pragma once

#include "Umgebung.h"

#include <QByteArray>
#include <QString>

// Replacing a register's record file and memo file as a pair. The new pair is written
// as "tvx_Temp.dat"/"tvx_Temp.txm" and synced; then "tvx_Temp.bereit" records which
// register it belongs to; then both are renamed into place and the marker goes. A
// crash before the marker leaves the old pair untouched, a crash after it is finished
// by `Vollenden`, which every store runs before it opens its files.
namespace Ersetzung {
QString tempBasis(const TStoreUmgebung& u);
QString markerPfad(const TStoreUmgebung& u);

// Finishes an interrupted replacement, whichever register it was for.
void Vollenden(const TStoreUmgebung& u);

// Writes the new pair (memo may be absent for registers without texts) and puts it
// in place of `dateiBasisname`.
void PaarErsetzen(const TStoreUmgebung& u, const QString& dateiBasisname, const QByteArray& saetze,
                  const QByteArray* texte);
} // namespace Ersetzung
