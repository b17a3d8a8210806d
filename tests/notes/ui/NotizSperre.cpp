// Another workstation that takes a note's lock and keeps it (as a program that ends
// between locking and saving does):  tavrion-notizsperre DATENVERZEICHNIS NUMMER
#include "notes/Notizen.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 3)
        return 2;
    TNotizen notizen(TStoreUmgebung::fuer(a[1]), [] { return TNotizAnsicht{0, true, false}; });
    notizen.Laden();
    return notizen.Sperren(notizen.IndexVon(a[2].toInt())) ? 0 : 1;
}
