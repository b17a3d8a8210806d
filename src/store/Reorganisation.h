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

// The register a replacement is for, as its store knows it.
struct TPaar {
    QString dateiBasisname; // "notizen_004"
    qsizetype satzgroesse = 0;
    bool mitMemo = false;
};

// The register named by an interrupted replacement, or an empty string when there is
// none. Throws Beschaedigt for a marker that names nothing usable.
QString Ausstehend(const TStoreUmgebung& u);

// Finishes an interrupted replacement of `paar`. A marker that names another register
// is left for that register's store: a register that is never replaced as a pair (the
// users, say) never finishes one, so a stray marker cannot put a foreign file in its
// place. A replacement for `paar` whose new record file is not a whole number of its
// records is refused (Beschaedigt) and every file stays as it is.
void Vollenden(const TStoreUmgebung& u, const TPaar& paar);

// Writes the new pair (memo may be absent for registers without texts) and puts it
// in place of `paar`. Refused (Belegt) while a replacement for another register is
// still outstanding: its new files must not be overwritten.
void PaarErsetzen(const TStoreUmgebung& u, const TPaar& paar, const QByteArray& saetze,
                  const QByteArray* texte);

// Keeps `inhalt`, the bytes of the data file `pfad` before a repair, in the backup
// folder beside the data directory under the file's name with the moment added
// ("notizen_004_20261215-190812.dat"), so that no repair overwrites an earlier copy.
// Returns the path of the copy; throws EinAusgabe when it cannot be written, and then
// nothing must be repaired.
QString Sichern(const TStoreUmgebung& u, const QString& pfad, const QByteArray& inhalt);
} // namespace Ersetzung
