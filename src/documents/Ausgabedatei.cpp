/*
 * Writes the content to a temporary file beside the target, then tries the plain name and the
 * numbered ones in turn until one is free. A StoreFehler raised on the way is turned into the
 * returned status, and the temporary file is removed.
 */
#include "Ausgabedatei.h"

#include "store/Datei.h"

#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cerrno>
#include <unistd.h>

namespace Ausgabedatei {

QString Nummeriert(const QString& ziel, int n) {
    if (n <= 1)
        return ziel;
    // Only the last suffix counts as the extension: "a.tar.gz" with n = 2 becomes "a.tar (2).gz".
    const QFileInfo info(ziel);
    const QString endung = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString stamm = ziel.left(ziel.size() - endung.size());
    return QStringLiteral("%1 (%2)%3").arg(stamm).arg(n).arg(endung);
}

TErgebnis NeuSchreiben(const QString& ziel, const QByteArray& inhalt) {
    // Process id and counter keep the temporary names of parallel calls apart, between threads as
    // well as between processes on one machine.
    static std::atomic<unsigned> zaehler{0};
    const QString temp = ziel + QStringLiteral(".neu.%1.%2").arg(::getpid()).arg(zaehler++);
    try {
        {
            TDatei d = TDatei::versuchen(temp, TDatei::Modus::Anlegen);
            if (!d.offen())
                return {TStatus(FehlerArt::EinAusgabe,
                                QStringLiteral("\"%1\" lässt sich nicht anlegen: %2")
                                    .arg(ziel, Dateisystem::systemFehler(d.fehler()))),
                        {}};
            d.kuerzen(0);
            d.schreiben(0, inhalt);
            d.sichern();
        }
        const QByteArray von = QFile::encodeName(temp);
        // Tries the plain name and then the numbers 2 to 999 before giving up.
        for (int n = 1; n < 1000; ++n) {
            const QString name = Nummeriert(ziel, n);
            const QByteArray nach = QFile::encodeName(name);
            // The link gives the finished file a second name, so deleting the temporary one leaves
            // the content in place. Syncing the folder afterwards makes the new name itself
            // durable.
            if (::link(von.constData(), nach.constData()) == 0) {
                Dateisystem::loeschen(temp);
                Dateisystem::ordnerSichern(QFileInfo(name).absolutePath());
                return {{}, name};
            }
            if (errno == EEXIST)
                continue;
            if (errno == EPERM || errno == ENOTSUP || errno == EOPNOTSUPP || errno == EXDEV) {
                // A file system without hard links (a Windows share): the check and the
                // rename are two steps there, which is the best it allows.
                if (Dateisystem::existiert(name))
                    continue;
                Dateisystem::umbenennen(temp, name);
                return {{}, name};
            }
            // Kept before the deletion, whose own system calls may overwrite errno.
            const int fehler = errno;
            Dateisystem::loeschen(temp);
            return {
                TStatus(FehlerArt::EinAusgabe, QStringLiteral("\"%1\" lässt sich nicht anlegen: %2")
                                                   .arg(name, Dateisystem::systemFehler(fehler))),
                {}};
        }
        Dateisystem::loeschen(temp);
        return {
            TStatus(
                FehlerArt::EinAusgabe,
                QStringLiteral("Für \"%1\" ist kein freier Dateiname mehr zu finden.").arg(ziel)),
            {}};
    } catch (const StoreFehler& f) {
        Dateisystem::loeschen(temp);
        return {f.status(), {}};
    }
}

} // namespace Ausgabedatei
