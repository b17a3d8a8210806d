#pragma once

#include <QString>
#include <QStringList>

// The file-system type of the folder that holds `pfad` ("ext4", "cifs", "nfs4",
// "fuse.sshfs", ...); empty when it cannot be told.
QString Dateisystemtyp(const QString& pfad);
// True when `pfad` lies on a file system that another machine serves.
bool Netzlaufwerk(const QString& pfad);

enum class TSonderordner { Dokumente, Programmdaten, GemeinsameProgrammdaten, Desktop, Autostart };
// The standard location, without a trailing slash; empty when the desktop has none.
QString Sonderordner(TSonderordner kennung);

// The user's own program folder, where "Tavrion.stf" lies: ".../Documents/Kestrel/Tavrion/";
// empty when the desktop has no documents folder.
QString PersoenlicherStandardordner();

struct TProzessPfade {
    QStringList pfade; // one per running process of that program; empty when unreadable
    int eigener = -1;  // position of this process among them, -1 when it is not one
};
// Running processes whose program file is named `programmname` (compared without
// regard to case). A process whose path cannot be read contributes an empty path.
TProzessPfade ProzessPfade(const QString& programmname,
                           const QString& procVerzeichnis = QStringLiteral("/proc"));
