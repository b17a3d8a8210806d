#pragma once

#include "Startwerte.h"
#include "access/Sound.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TStatussound;
class TAnwesenheit;

// Where the start-up looks; tests and the demo command give their own folders.
struct TStartumgebung {
    QStringList argumente;       // the command line without the program name
    QString programmordner;      // beside the program file: its "daten" folder
    QString persoenlicherOrdner; // empty: documents + "Kestrel/Tavrion/"
    QString gemeinsamerOrdner;   // empty: the user's data folder + "Kestrel/Tavrion/"
};

// The start-up of the program, step by step in the order users know from its sounds:
// every step with a status sound plays it under "/DebugSound1", and every status sound
// and every checked file or folder plays the next tone of the rising scale. A step that
// fails shows its message and the start-up ends; nothing half-made stays behind.
class TStartablauf {
public:
    explicit TStartablauf(TStartumgebung umgebung);
    ~TStartablauf();

    // The user's documents + "Kestrel/Tavrion/", where "Tavrion.stf" is looked for.
    static QString PersoenlicherStandardordner();

    // Runs every step; true when the program may go on to its main window.
    bool Ausfuehren();

    // What the steps found out.
    TBefehlszeile befehlszeile;
    TVersion version;
    QString programmtitel;
    QString persoenlicherOrdner, gemeinsamerOrdner;
    QString wurzel, updateOrdner, lokalerUpdateOrdner, datenverzeichnis, sicherungsordner;
    QString mandant;
    QStringList StatusHinweise; // lines for the main window's status memo
    int toene = 0;              // tones of the scale played so far
    // Held from the moment the stores open until the program ends.
    std::unique_ptr<TAnwesenheit> anwesenheit;

    // Steps that later parts of the program fill in. Each answers false after it has
    // shown its own message; unset steps only play their sounds.
    std::function<bool(TStartablauf&)> mandantAnlegen;     // "mandant.ini" is missing
    std::function<bool(TStartablauf&)> einstellungenLesen; // fixed and tenant settings
    std::function<bool(TStartablauf&)> anmelden;           // users and sign-in
    // Called per store sound with its name in `aktuellerStore`: also "s_StVorlagenVorgaenge"
    // (create the templates), "s_StErstelleMeldungen" and "s_StVorlagen" (load them).
    std::function<bool(TStartablauf&)> storesErstellen;
    // Opens the audio device; tests keep their recorder instead.
    std::function<bool()> klangStarten = [] { return SoundInitialisieren(); };
    QString aktuellerStore;

private:
    void klang(const char* name);
    void ton();
    bool ordnerAnlegen(const QString& pfad);
    bool dateiPruefen(const QString& name);

    TStartumgebung umgebung_;
    std::unique_ptr<TStatussound> toene_;
};
