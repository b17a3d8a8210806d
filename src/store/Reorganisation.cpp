/*
 * Replaces a register's record and memo files by rolling forward: new files are written under
 * fixed temporary names, a marker naming the register is added, and renames put them in place.
 * PaarErsetzen runs this whole path, first calling Vollenden to finish earlier work for the same
 * register and then Ausstehend to detect work left by another. The state they share lies entirely
 * on disk, in the marker and the temporary files, so the order of syncs, renames and deletion
 * decides what a restart can still recover. Sichern is separate and stores dated copies of file
 * contents.
 */
#include "Reorganisation.h"

#include "Datei.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>

namespace {

// Cuts the file to zero before writing, so a longer leftover from an interrupted run cannot leave
// its tail behind the new bytes. The content is synced here; the caller still has to sync the
// folder that holds the name.
void tempSchreiben(const QString& pfad, const QByteArray& inhalt) {
    TDatei d = TDatei::versuchen(pfad, TDatei::Modus::Anlegen);
    if (!d.offen()) {
        throw StoreFehler(FehlerArt::EinAusgabe,
                          QStringLiteral("\"%1\" lässt sich nicht anlegen: %2")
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

// The directory is joined without a separator, so datenverzeichnis must already end in one. The
// name is the same for every register, which is why only one replacement can be pending per data
// directory.
QString Ersetzung::tempBasis(const TStoreUmgebung& u) {
    return u.datenverzeichnis + QStringLiteral("tvx_Temp");
}

QString Ersetzung::markerPfad(const TStoreUmgebung& u) {
    return tempBasis(u) + QStringLiteral(".bereit");
}

namespace {

struct TMarker {
    QString ziel;
    bool mitMemo = false;
};

// An empty ziel tells both callers that no replacement is pending. Unusable content throws
// instead, so it is not mistaken for that state.
TMarker markerLesen(const TStoreUmgebung& u) {
    const QString marker = Ersetzung::markerPfad(u);
    TDatei m = TDatei::versuchen(marker, TDatei::Modus::Lesen);
    if (!m.offen()) {
        if (m.keineDatei())
            throw StoreFehler(FehlerArt::Beschaedigt, Dateisystem::keineDateiText(marker));
        return {};
    }
    // A marker is two short lines; anything longer is not one of ours.
    const QStringList zeilen =
        QString::fromUtf8(m.lesen(0, std::min<std::int64_t>(m.groesse(), 4096)))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (zeilen.isEmpty() || zeilen[0].contains(QLatin1Char('/')) ||
        zeilen[0].contains(QLatin1Char('\\')) || zeilen[0].trimmed().isEmpty()) {
        throw StoreFehler(FehlerArt::Beschaedigt,
                          QStringLiteral("Die Datei \"%1\" ist beschädigt; eine unterbrochene "
                                         "Reorganisation lässt sich nicht abschließen.")
                              .arg(marker));
    }
    // "notizen_004\ntxm\n" gives {"notizen_004", true}, while "notizen_004\n" alone gives mitMemo
    // = false.
    return {zeilen[0].trimmed(), zeilen.size() > 1 && zeilen[1].trimmed() == QLatin1String("txm")};
}

} // namespace

QString Ersetzung::Ausstehend(const TStoreUmgebung& u) {
    return markerLesen(u).ziel;
}

// Both checks come before the first rename, so a refusal leaves all files as they were. It can be
// run again after a crash at any point, because a temporary file that is gone counts as already
// renamed.
void Ersetzung::Vollenden(const TStoreUmgebung& u, const TPaar& paar) {
    const TMarker m = markerLesen(u);
    if (m.ziel.isEmpty() || m.ziel.compare(paar.dateiBasisname, Qt::CaseInsensitive) != 0)
        return;
    const QString temp = tempBasis(u);
    const QString tempDat = temp + QStringLiteral(".dat");
    const QString tempTxm = temp + QStringLiteral(".txm");
    const bool datDa = Dateisystem::existiert(tempDat);
    if (datDa) {
        TDatei d = TDatei::oeffnen(tempDat, TDatei::Modus::Lesen, u.wartezeit);
        const std::int64_t g = d.groesse();
        // With satzgroesse 100, a file of 250 bytes leaves 50 and is refused, while an empty file
        // passes. satzgroesse must not be zero here.
        if (g % paar.satzgroesse != 0) {
            throw StoreFehler(
                FehlerArt::Beschaedigt,
                QStringLiteral("Eine unterbrochene Reorganisation von \"%1\" lässt sich nicht "
                               "abschließen: \"%2\" hat %3 Bytes, keine ganze Zahl von Sätzen zu "
                               "%4 Bytes. Es wurde nichts verändert.")
                    .arg(paar.dateiBasisname, tempDat)
                    .arg(g)
                    .arg(paar.satzgroesse));
        }
    }
    if (m.mitMemo != paar.mitMemo) {
        throw StoreFehler(
            FehlerArt::Beschaedigt,
            QStringLiteral("Die Datei \"%1\" passt nicht zum Register \"%2\"; eine "
                           "unterbrochene Reorganisation lässt sich nicht abschließen. "
                           "Es wurde nichts verändert.")
                .arg(markerPfad(u), paar.dateiBasisname));
    }
    if (datDa)
        Dateisystem::umbenennen(tempDat, zielPfad(u, paar.dateiBasisname, ".dat"));
    if (paar.mitMemo && Dateisystem::existiert(tempTxm))
        Dateisystem::umbenennen(tempTxm, zielPfad(u, paar.dateiBasisname, ".txm"));
    // The marker goes only after both renames. Deleted earlier, a crash between them would leave a
    // new record file beside an old memo file with nothing to say so.
    Dateisystem::loeschen(markerPfad(u));
    Dateisystem::ordnerSichern(u.datenverzeichnis);
}

// `texte` must be given exactly when paar.mitMemo is set: the marker's second line comes from
// `texte`, and Vollenden refuses a marker that disagrees with mitMemo.
void Ersetzung::PaarErsetzen(const TStoreUmgebung& u, const TPaar& paar, const QByteArray& saetze,
                             const QByteArray* texte) {
    Vollenden(u, paar);
    const QString fremd = Ausstehend(u);
    if (!fremd.isEmpty()) {
        throw StoreFehler(FehlerArt::Belegt,
                          QStringLiteral("Im Datenverzeichnis steht noch eine unterbrochene "
                                         "Reorganisation von \"%1\" aus (\"%2\"). Bitte zuerst "
                                         "mit \"tavrion-admin pruefen\" klären.")
                              .arg(fremd, markerPfad(u)));
    }
    const QString& dateiBasisname = paar.dateiBasisname;
    const QString temp = tempBasis(u);
    tempSchreiben(temp + QStringLiteral(".dat"), saetze);
    if (texte)
        tempSchreiben(temp + QStringLiteral(".txm"), *texte);
    // The temporary names must be durable before a marker refers to them.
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

QString Ersetzung::Sichern(const TStoreUmgebung& u, const QString& pfad, const QByteArray& inhalt) {
    const QString ordner = u.sicherungsverzeichnis();
    if (!QDir().mkpath(ordner)) {
        throw StoreFehler(
            FehlerArt::EinAusgabe,
            QStringLiteral("Der Sicherungsordner \"%1\" lässt sich nicht anlegen.").arg(ordner));
    }
    const QFileInfo info(pfad);
    const QString stamm = ordner + info.completeBaseName() + QLatin1Char('_') +
                          u.jetzt().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString endung = QLatin1Char('.') + info.suffix();
    QString ziel = stamm + endung;
    // Copies made within the same second get a counter: the first has none, the next "-2", then
    // "-3".
    for (int i = 2; Dateisystem::existiert(ziel); ++i)
        ziel = stamm + QStringLiteral("-%1").arg(i) + endung;
    Dateisystem::atomarSchreiben(ziel, inhalt);
    return ziel;
}
