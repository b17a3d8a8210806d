// tavrion-admin adressen-import: addresses from a text file through the real store,
// with the rules of the address window's "Importieren".
#include "AdminBefehle.h"
#include "customers/Adressimport.h"
#include "store/Anwesenheit.h"

#include <QFile>

int AdressenImportieren(const QStringList& argumente,
                        const std::shared_ptr<TStoreUmgebung>& umgebung, const QString& verzeichnis,
                        TAdminAufruf& aufruf) {
    if (argumente.size() != 1)
        throw TFehlaufruf{};
    QFile f(argumente[0]);
    if (!f.open(QIODevice::ReadOnly)) {
        aufruf.fehler << QStringLiteral("Die Datei \"%1\" lässt sich nicht lesen: %2")
                             .arg(argumente[0], f.errorString())
                      << Qt::endl;
        return 1;
    }
    // Signed on only once the file is open, so an unreadable path ends before this. The variable
    // is otherwise unused; it holds the result until the function returns.
    auto anwesend = TAnwesenheit::anmelden(verzeichnis);
    TAdressen adressen(umgebung, [] { return true; });
    const Adressimport::TErgebnis e = Adressimport::Importieren(adressen, f, 0);
    if (!e.ok()) {
        aufruf.fehler << QString(Adressimport::Meldung(e))
                             .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                      << Qt::endl;
        return 1;
    }
    aufruf.aus << Adressimport::Meldung(e) << Qt::endl;
    return e.uebersprungenZahl == 0 ? 0 : 4;
}
