#pragma once

#include "store/Fehler.h"

#include <QString>

// What the converter reads from its configuration file (rtfcbrl.cfg, rtfcTermin.cfg): a
// Windows ini file, Windows-1252 with CR LF, with one section [Braille]:
//
//   Tabelle=de-g2.ctb      liblouis table(s) by file name, several separated by commas
//   Zeilenlaenge=40        cells per line, 10 to 200
//   Seitenlaenge=25        lines per page, 0 (no pages) to 500
//   Ausgabe=ascii          ascii: Braille ASCII as embossers take it; unicode: Braille
//                          patterns (U+2800 ...), written as UTF-8
//
// A missing key takes the value shown. A key the converter does not know is refused, so
// that a misspelt "Zeilenlänge" does not quietly print 40 cells.
struct TBrlKonfiguration {
    enum class Ausgabe { Ascii, Unicode };

    QString tabelle = QStringLiteral("de-g2.ctb");
    int zeilenlaenge = 40;
    int seitenlaenge = 25;
    Ausgabe ausgabe = Ausgabe::Ascii;

    static constexpr int MinZeilenlaenge = 10;
    static constexpr int MaxZeilenlaenge = 200;
    static constexpr int MaxSeitenlaenge = 500;

    // Reads the file; every fault comes back as a German message that names the file.
    static TStatus Lesen(const QString& pfad, TBrlKonfiguration* konfiguration);
    // Table names only, found in liblouis' own table folders: a path in a shared file
    // must not make the converter read whatever file it names.
    static bool TabellennameGueltig(const QString& tabelle);
};
