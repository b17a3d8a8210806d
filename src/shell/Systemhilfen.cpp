/*
 * Answers questions about the machine: the file system behind a path, the standard folders and the
 * running processes of a program. Netzlaufwerk rests on the type name from Dateisystemtyp, and an
 * unknown type counts there as not a network drive. PersoenlicherStandardordner builds on the
 * documents folder from Sonderordner. ProzessPfade walks a proc directory and matches by program
 * path where that is readable, otherwise by the command name.
 */
#include "Systemhilfen.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>

#include <unistd.h>

QString Dateisystemtyp(const QString& pfad) {
    QFileInfo f(pfad);
    // A path that does not exist yet is judged by the nearest folder that does.
    QString p = f.absoluteFilePath();
    // Climbs one folder at a time: with only "/a" present, "/a/b/c" becomes "/a/b" and then "/a".
    // The root is its own parent, so that case sets an empty path to end the loop.
    while (!p.isEmpty() && !QFileInfo::exists(p))
        p = QFileInfo(p).absolutePath() == p ? QString() : QFileInfo(p).absolutePath();
    if (p.isEmpty())
        return {};
    const QStorageInfo s(p);
    return s.isValid() ? QString::fromLatin1(s.fileSystemType()) : QString();
}

bool Netzlaufwerk(const QString& pfad) {
    const QString t = Dateisystemtyp(pfad).toLower();
    static const QStringList netz = {
        QStringLiteral("cifs"),      QStringLiteral("smb3"),  QStringLiteral("smbfs"),
        QStringLiteral("nfs"),       QStringLiteral("nfs4"),  QStringLiteral("fuse.sshfs"),
        QStringLiteral("sshfs"),     QStringLiteral("9p"),    QStringLiteral("afs"),
        QStringLiteral("ncpfs"),     QStringLiteral("davfs"), QStringLiteral("fuse.davfs2"),
        QStringLiteral("glusterfs"), QStringLiteral("ceph")};
    return netz.contains(t);
}

QString Sonderordner(TSonderordner kennung) {
    switch (kennung) {
    case TSonderordner::Dokumente:
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    case TSonderordner::Programmdaten:
        return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    case TSonderordner::GemeinsameProgrammdaten: {
        const QStringList l = QStandardPaths::standardLocations(QStandardPaths::AppDataLocation);
        // The list starts with the user's writable folder, so a single entry means there is no
        // shared one.
        return l.size() > 1 ? l.last() : QString();
    }
    case TSonderordner::Desktop:
        return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    case TSonderordner::Autostart: {
        const QString c = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        return c.isEmpty() ? QString() : c + QStringLiteral("/autostart");
    }
    }
    return {};
}

TProzessPfade ProzessPfade(const QString& programmname, const QString& procVerzeichnis) {
    TProzessPfade e;
    const QString gesucht = programmname.toUpper();
    const QString eigenePid = QString::number(::getpid());
    const QDir proc(procVerzeichnis);
    // Sorted as text, so "10" comes before "9"; the returned paths keep this order.
    const QStringList eintraege = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& pid : eintraege) {
        bool zahl = false;
        pid.toLongLong(&zahl);
        if (!zahl)
            continue;
        // The name from "comm" is readable for every process; the program path behind
        // "exe" only for our own user's processes.
        QFile comm(proc.filePath(pid + QStringLiteral("/comm")));
        QString name;
        if (comm.open(QIODevice::ReadOnly))
            name = QString::fromLocal8Bit(comm.readAll()).trimmed();
        const QString ziel = QFileInfo(proc.filePath(pid + QStringLiteral("/exe"))).symLinkTarget();
        // Without a readable path the name from comm stands in; if it has 15 characters it also
        // matches as a prefix, so a 20-letter program is found by its first 15.
        const QString programm = ziel.isEmpty() ? name : QFileInfo(ziel).fileName();
        // comm is cut to 15 characters by the kernel.
        const bool passt = programm.toUpper() == gesucht || (ziel.isEmpty() && name.size() == 15 &&
                                                             gesucht.startsWith(name.toUpper()));
        if (!passt)
            continue;
        // Taken before the append, so the current size is the index this entry will get.
        if (pid == eigenePid)
            e.eigener = static_cast<int>(e.pfade.size());
        e.pfade << ziel;
    }
    return e;
}

QString PersoenlicherStandardordner() {
    const QString dok = Sonderordner(TSonderordner::Dokumente);
    return dok.isEmpty() ? QString() : dok + QStringLiteral("/Kestrel/Tavrion/");
}
