// tavrion-admin pdf / erechnung: a document's PDF or electronic invoice, made by the same
// functions as the print window, for scripts and for checking.

#include "AdminBefehle.h"

#include "documents/Belegdaten.h"
#include "documents/Belegdruck.h"
#include "documents/ERechnung.h"
#include "shell/Systemhilfen.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

int BelegAusgeben(const QStringList& argumente, const std::shared_ptr<TStoreUmgebung>& umgebung,
                  const QString& verzeichnis, bool alsPdf, TAdminAufruf& aufruf) {
    QString nummer, ziel, stf;
    for (qsizetype i = 0; i < argumente.size(); ++i) {
        const QString& a = argumente[i];
        if ((a == QLatin1String("-o") || a == QLatin1String("--stf")) && i + 1 < argumente.size())
            (a == QLatin1String("-o") ? ziel : stf) = argumente[++i];
        else if (!a.startsWith(QLatin1Char('-')) && nummer.isEmpty())
            nummer = a;
        else
            throw TFehlaufruf{};
    }
    if (nummer.isEmpty() || ziel.isEmpty())
        throw TFehlaufruf{};
    const auto scheitern = [&aufruf](const QString& text) {
        aufruf.fehler << text << Qt::endl;
        return 1;
    };
    // The settings a workstation prints with: "mandant.ini" in the root folder above the
    // data directory, "Tavrion.stf" where the program finds it unless named.
    const QString wurzel = QFileInfo(QDir(verzeichnis).absolutePath()).absolutePath();
    if (stf.isEmpty())
        stf = PersoenlicherStandardordner() + QStringLiteral("Tavrion.stf");
    const TFesteinstellungen einstellungen(stf, wurzel);
    const auto daten = BelegdatenLaden(umgebung, nummer);
    if (!daten)
        return scheitern(QStringLiteral("Einen Vorgang %1 gibt es nicht.").arg(nummer));
    const TBriefbogen bogen = BriefbogenLaden(einstellungen, wurzel);
    if (alsPdf) {
        // Fonts need the GUI part of Qt; main() makes it for this command.
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return scheitern(QStringLiteral("Eine PDF-Datei kann nur das Programm tavrion-admin "
                                            "selbst schreiben."));
        const Belegdruck::TErgebnis e = BelegPdfSchreiben(*daten, bogen, ziel);
        if (!e.ok())
            return scheitern(e.fehler);
        aufruf.aus << e.pfad << Qt::endl;
        return 0;
    }
    const ERechnung::TErgebnis e = ERechnungSchreiben(*daten, bogen, ziel);
    if (!e.ok())
        return scheitern(e.Meldung());
    aufruf.aus << e.pfad << Qt::endl;
    return 0;
}
