// One sending workstation for the message test: appends ANZAHL messages from user VON
// to user AN, each "VON/K " followed by a filler that makes a torn or mixed line easy
// to see.
//
//   tavrion-nachrichtenplatz DATENVERZEICHNIS VON AN ANZAHL
//
// Exit code 0 when every message was written.

#include "shell/Meldungen.h"
#include "store/Fehler.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = QCoreApplication::arguments();
    if (a.size() != 5) {
        std::fprintf(stderr, "Aufruf: tavrion-nachrichtenplatz DATEN VON AN ANZAHL\n");
        return 2;
    }
    auto u = TStoreUmgebung::fuer(a[1]);
    u->wartezeit = std::chrono::seconds(20);
    const int von = a[2].toInt(), an = a[3].toInt(), anzahl = a[4].toInt();
    try {
        for (int k = 1; k <= anzahl; ++k)
            Nachrichten::Anhaengen(
                *u, an, von,
                QStringLiteral("%1/%2 %3").arg(von).arg(k).arg(QString(60, QLatin1Char('x'))));
    } catch (const StoreFehler& f) {
        std::fprintf(stderr, "%s\n", f.text().toUtf8().constData());
        return 1;
    }
    return 0;
}
