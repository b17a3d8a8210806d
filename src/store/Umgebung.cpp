/*
 * Builds the environment for one data directory with an absolute path ending in a slash, and
 * derives the backup folder as a sibling of that directory.
 */
#include "Umgebung.h"

#include "Datei.h"

#include <QDir>

QString TStoreUmgebung::sicherungsverzeichnis() const {
    QDir d(datenverzeichnis);
    d.cdUp();
    return Dateisystem::finden(d.absolutePath(), QStringLiteral("backup")) + QLatin1Char('/');
}

std::shared_ptr<TStoreUmgebung> TStoreUmgebung::fuer(const QString& datenverzeichnis) {
    auto u = std::make_shared<TStoreUmgebung>();
    u->datenverzeichnis = QDir(datenverzeichnis).absolutePath();
    if (!u->datenverzeichnis.endsWith(QLatin1Char('/')))
        u->datenverzeichnis += QLatin1Char('/');
    return u;
}
