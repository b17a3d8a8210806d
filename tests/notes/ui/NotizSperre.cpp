// Another workstation that keeps the notes busy.
//   tavrion-notizsperre DATENVERZEICHNIS NUMMER
//     takes a note's lock and keeps it (as a program that ends between locking and
//     saving does);
//   tavrion-notizsperre DATENVERZEICHNIS alles
//     holds every lock of the record and memo files (as a reorganisation or a
//     file server that hangs does), says "gesperrt" and keeps them until its input ends.
#include "notes/Notizen.h"
#include "store/Datei.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 3)
        return 2;
    const auto umgebung = TStoreUmgebung::fuer(a[1]);
    TNotizen notizen(umgebung, [] { return TNotizAnsicht{0, true, false}; });
    if (a[2] == QLatin1String("alles")) {
        TDatei dat =
            TDatei::oeffnen(notizen.DatPfad(), TDatei::Modus::LesenSchreiben, umgebung->wartezeit);
        TDatei txm =
            TDatei::oeffnen(notizen.TxmPfad(), TDatei::Modus::LesenSchreiben, umgebung->wartezeit);
        dat.sperren(TSperrbereich::Alle(), true, umgebung->wartezeit);
        txm.sperren(TSperrbereich::Alle(), true, umgebung->wartezeit);
        std::puts("gesperrt");
        std::fflush(stdout);
        while (std::getchar() != EOF) {
        }
        return 0;
    }
    notizen.Laden();
    return notizen.Sperren(notizen.IndexVon(a[2].toInt())) ? 0 : 1;
}
