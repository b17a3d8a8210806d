#pragma once

#include "Datei.h"

#include <memory>

// Every program that works on a data directory holds a shared lock on one file there
// for as long as it runs. Whoever rewrites whole registers (reorganisation) takes the
// lock exclusively and so can be sure that nobody else has the files open or keeps
// record numbers in memory.
class TAnwesenheit {
public:
    static QString dateiname() { return QStringLiteral("Anwesenheit.lck"); }

    // Announces this program. Throws Belegt when a reorganisation holds the directory.
    static std::unique_ptr<TAnwesenheit> anmelden(const QString& datenverzeichnis);
    // For a program that only reads: announces it like `anmelden` where it can, but on a
    // directory it may not write to (a backup, a snapshot, a read-only share) it goes
    // without and answers nullptr, since it changes nothing there a reorganisation
    // could meet. Throws Belegt while a reorganisation runs.
    static std::unique_ptr<TAnwesenheit> lesendAnmelden(const QString& datenverzeichnis);
    // Takes the directory for this program alone; nullptr when anybody else is there.
    static std::unique_ptr<TAnwesenheit> alleinAnmelden(const QString& datenverzeichnis);

private:
    explicit TAnwesenheit(TDatei d) : datei_(std::move(d)) {}
    // Takes the shared lock on the open presence file; throws Belegt while a
    // reorganisation holds it.
    static std::unique_ptr<TAnwesenheit> gemeinsam(TDatei d, const QString& datenverzeichnis);
    TDatei datei_;
};
