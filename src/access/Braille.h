#pragma once

#include "store/Fehler.h"

#include <QString>
#include <chrono>

// Braille output of the program: a list or a text is handed to the Braille converter
// (tavrion-brl beside the program, or the converter set under "Pfad zu RTFC"), which
// writes a ".brl" file; a list's result then goes to the user's Braille printer.
// Nothing here shows a window: every function answers a status whose text the caller
// shows with `Fehler`.
namespace Braille {
// How long the converter and the printer may take before they count as hanging.
constexpr std::chrono::milliseconds Zeitlimit{60'000};

// The configurations in the root folder: for lists and for texts.
inline QString ListenKonfiguration() {
    return QStringLiteral("rtfcTermin.cfg");
}
inline QString TextKonfiguration() {
    return QStringLiteral("rtfcbrl.cfg");
}

// The converter to run: the workstation's setting when one is made (Arbeitsplatz::
// Konverterpfad()), otherwise tavrion-brl in the program's folder.
QString Konverter(const QString& einstellung);

// Converts the list HTML the program has just written into `ergebnis` with the list
// configuration; an old result is deleted first. The HTML is the program's own temporary
// file and is deleted afterwards, whatever came of it.
TStatus ListeUmwandeln(const QString& html, const QString& ergebnis, const QString& konfiguration,
                       const QString& konverter, std::chrono::milliseconds zeitlimit = Zeitlimit);
// Converts a saved text file into `ergebnis`; the text stays as it is.
TStatus TextUmwandeln(const QString& text, const QString& ergebnis, const QString& konfiguration,
                      const QString& konverter, std::chrono::milliseconds zeitlimit = Zeitlimit);

// Sends a result to the user's Braille printer, by the "Port:" setting: a path ('/' in
// it: a device such as /dev/usb/lp0, or a file) gets the bytes written into it; any
// other name is a print queue and gets the file raw through "lp -d QUEUE -o raw FILE".
TStatus AnDruckerSenden(const QString& ergebnis, const QString& port,
                        std::chrono::milliseconds zeitlimit = Zeitlimit);

// What the lists do: convert, then send the result to the port.
TStatus ListeDrucken(const QString& html, const QString& ergebnis, const QString& konfiguration,
                     const QString& konverter, const QString& port);
} // namespace Braille
