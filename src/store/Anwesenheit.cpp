/*
 * Hands out presence locks on a data directory as objects: the lock lives in the open TDatei
 * inside TAnwesenheit and goes when that object is destroyed. The three public ways in open the
 * same file and differ in the lock they ask for and in how they answer a failure. A lock is tried
 * once, without waiting.
 */
#include "Anwesenheit.h"

#include <cerrno>

namespace {

TDatei oeffnen(const QString& datenverzeichnis) {
    const QString pfad = Dateisystem::finden(datenverzeichnis, TAnwesenheit::dateiname());
    TDatei d = TDatei::versuchen(pfad, TDatei::Modus::Anlegen);
    if (!d.offen()) {
        throw StoreFehler(
            FehlerArt::NichtGefunden,
            QStringLiteral("Im Datenverzeichnis \"%1\" lässt sich \"%2\" nicht anlegen: %3")
                .arg(datenverzeichnis, TAnwesenheit::dateiname(),
                     Dateisystem::systemFehler(d.fehler())));
    }
    return d;
}

} // namespace

std::unique_ptr<TAnwesenheit> TAnwesenheit::gemeinsam(TDatei d, const QString& datenverzeichnis) {
    // Shared locks do not meet each other, so false here means that someone holds the byte
    // exclusively.
    if (!d.versucheSperre(TSperrbereich::Anwesenheit(), false)) {
        throw StoreFehler(
            FehlerArt::Belegt,
            QStringLiteral("Im Datenverzeichnis \"%1\" läuft gerade eine Reorganisation. "
                           "Bitte warte, bis sie fertig ist.")
                .arg(datenverzeichnis));
    }
    return std::unique_ptr<TAnwesenheit>(new TAnwesenheit(std::move(d)));
}

std::unique_ptr<TAnwesenheit> TAnwesenheit::anmelden(const QString& datenverzeichnis) {
    return gemeinsam(oeffnen(datenverzeichnis), datenverzeichnis);
}

std::unique_ptr<TAnwesenheit> TAnwesenheit::lesendAnmelden(const QString& datenverzeichnis) {
    const QString pfad = Dateisystem::finden(datenverzeichnis, TAnwesenheit::dateiname());
    TDatei d = TDatei::versuchen(pfad, TDatei::Modus::Anlegen);
    // Reading is enough for a shared lock, so a missing right to write or create does not yet end
    // the attempt.
    if (!d.offen() && (d.fehler() == EROFS || d.fehler() == EACCES || d.fehler() == EPERM)) {
        // An existing presence file can still be read, and its lock still tells whether
        // a reorganisation runs.
        d = TDatei::versuchen(pfad, TDatei::Modus::Lesen);
        if (!d.offen())
            return nullptr;
    }
    // For other errors anmelden opens once more and, if that fails too, throws with the directory
    // and the reason.
    if (!d.offen())
        return anmelden(datenverzeichnis);
    return gemeinsam(std::move(d), datenverzeichnis);
}

std::unique_ptr<TAnwesenheit> TAnwesenheit::alleinAnmelden(const QString& datenverzeichnis) {
    TDatei d = oeffnen(datenverzeichnis);
    // An exclusive lock needs the file open for writing, which Anlegen provides. A single shared
    // lock held elsewhere makes this fail.
    if (!d.versucheSperre(TSperrbereich::Anwesenheit(), true))
        return nullptr;
    return std::unique_ptr<TAnwesenheit>(new TAnwesenheit(std::move(d)));
}
