#pragma once

#include "store/Fehler.h"

#include <QString>
#include <QStringList>

// The converter tavrion-brl: "@CONFIG -oRESULT INPUT", the way the program has always
// called its Braille converter. It reads INPUT (a text, or the HTML of a list), translates
// it with liblouis by the configuration, lays it out in lines and pages and writes RESULT
// in one piece. INPUT and the configuration are only read.
namespace BrlUmsetzer {
struct TAufruf {
    QString konfiguration;
    QString ergebnis;
    QString eingabe;
};

// The arguments after the program name, exactly in this form: "@" glued to the
// configuration path, "-o" glued to the result path, then the input path.
TStatus Befehlszeile(const QStringList& argumente, TAufruf* aufruf);
QString Aufrufhilfe();

// Does the whole work; every fault comes back as a German message and leaves no result
// file behind (an old one stays as it was).
TStatus Umsetzen(const TAufruf& aufruf);
} // namespace BrlUmsetzer
