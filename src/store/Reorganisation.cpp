#include "Reorganisation.h"

#include "Datei.h"

#include <QStringList>

namespace {

void tempSchreiben(const QString& pfad, const QByteArray& inhalt) {
    TDatei d = TDatei::versuchen(pfad, TDatei::Modus::Anlegen);
    if (!d.offen()) {
        throw StoreFehler(FehlerArt::EinAusgabe, QStringLiteral("\"%1\" lässt sich nicht anlegen: %2")
                                                     .arg(pfad, Dateisystem::systemFehler(d.fehler())));
    }
    d.kuerzen(0);
    d.schreiben(0, inhalt);
    d.sichern();
}

// The register's file as the folder spells it: the new file takes the old one's place
// under the old one's name, so a directory from a Windows share never ends up with two
// spellings of one register.
QString zielPfad(const TStoreUmgebung& u, const QString& basis, const char* endung) {
    return Dateisystem::finden(u.datenverzeichnis, basis + QLatin1String(endung));
}

} // namespace

QString Ersetzung::tempBasis(const TStoreUmgebung& u) {
    return u.datenverzeichnis + QStringLiteral("tvx_Temp");
}

QString Ersetzung::markerPfad(const TStoreUmgebung& u) {
    return tempBasis(u) + QStringLiteral(".bereit");
}

void Ersetzung::Vollenden(const TStoreUmgebung& u) {
    const QString marker = markerPfad(u);
    TDatei m = TDatei::versuchen(marker, TDatei::Modus::Lesen);
    if (!m.offen())
        return;
    const QStringList zeilen =
        QString::fromUtf8(m.lesen(0, m.groesse())).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (zeilen.isEmpty() || zeilen[0].contains(QLatin1Char('/')) || zeilen[0].trimmed().isEmpty()) {
        throw StoreFehler(FehlerArt::Beschaedigt,
                          QStringLiteral("Die Datei \"%1\" ist beschädigt; eine unterbrochene "
                                         "Reorganisation lässt sich nicht abschließen.")
                              .arg(marker));
    }
    const QString ziel = zeilen[0].trimmed();
    const bool mitMemo = zeilen.size() > 1 && zeilen[1].trimmed() == QLatin1String("txm");
    const QString temp = tempBasis(u);
    if (Dateisystem::existiert(temp + QStringLiteral(".dat")))
        Dateisystem::umbenennen(temp + QStringLiteral(".dat"), zielPfad(u, ziel, ".dat"));
    if (mitMemo && Dateisystem::existiert(temp + QStringLiteral(".txm")))
        Dateisystem::umbenennen(temp + QStringLiteral(".txm"), zielPfad(u, ziel, ".txm"));
    Dateisystem::loeschen(marker);
    Dateisystem::ordnerSichern(u.datenverzeichnis);
}

void Ersetzung::PaarErsetzen(const TStoreUmgebung& u, const QString& dateiBasisname,
                             const QByteArray& saetze, const QByteArray* texte) {
    Vollenden(u);
    const QString temp = tempBasis(u);
    tempSchreiben(temp + QStringLiteral(".dat"), saetze);
    if (texte)
        tempSchreiben(temp + QStringLiteral(".txm"), *texte);
    Dateisystem::ordnerSichern(u.datenverzeichnis);
    u.schritt("temp");

    QByteArray marker = dateiBasisname.toUtf8() + '\n';
    if (texte)
        marker += "txm\n";
    Dateisystem::atomarSchreiben(markerPfad(u), marker);
    u.schritt("bereit");

    Dateisystem::umbenennen(temp + QStringLiteral(".dat"), zielPfad(u, dateiBasisname, ".dat"));
    u.schritt("dat");
    if (texte) {
        Dateisystem::umbenennen(temp + QStringLiteral(".txm"), zielPfad(u, dateiBasisname, ".txm"));
        u.schritt("txm");
    }
    Dateisystem::loeschen(markerPfad(u));
    Dateisystem::ordnerSichern(u.datenverzeichnis);
}
