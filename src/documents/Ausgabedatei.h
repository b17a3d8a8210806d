#pragma once

#include "store/Fehler.h"

#include <QByteArray>
#include <QString>

// Output files for the user (PDF, electronic invoice): written whole under a temporary
// name in the target folder, synced, and only then given their name, so a reader never
// sees half a file and a failure leaves none. An existing file is never replaced: the
// name gets a number, "RE-2026-007.pdf", "RE-2026-007 (2).pdf", … The name is taken with
// link(), which fails when it exists, so two workstations saving at once cannot take
// the same one.
namespace Ausgabedatei {

struct TErgebnis {
    TStatus status;
    QString pfad; // the name the file got
};

TErgebnis NeuSchreiben(const QString& ziel, const QByteArray& inhalt);

// "name (2).ext" for n = 2; n = 1 is the name itself.
QString Nummeriert(const QString& ziel, int n);

} // namespace Ausgabedatei
