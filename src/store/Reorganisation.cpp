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
    const QString ziel = u.datenverzeichnis + zeilen[0].trimmed();
    const bool mitMemo = zeilen.size() > 1 && zeilen[1].trimmed() == QLatin1String("txm");
    const QString temp = tempBasis(u);
    if (Dateisystem::existiert(temp + QStringLiteral(".dat")))
        Dateisystem::umbenennen(temp + QStringLiteral(".dat"), ziel + QStringLiteral(".dat"));
    if (mitMemo && Dateisystem::existiert(temp + QStringLiteral(".txm")))
        Dateisystem::umbenennen(temp + QStringLiteral(".txm"), ziel + QStringLiteral(".txm"));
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

    const QString ziel = u.datenverzeichnis + dateiBasisname;
    Dateisystem::umbenennen(temp + QStringLiteral(".dat"), ziel + QStringLiteral(".dat"));
    u.schritt("dat");
    if (texte) {
        Dateisystem::umbenennen(temp + QStringLiteral(".txm"), ziel + QStringLiteral(".txm"));
        u.schritt("txm");
    }
    Dateisystem::loeschen(markerPfad(u));
    Dateisystem::ordnerSichern(u.datenverzeichnis);
}
