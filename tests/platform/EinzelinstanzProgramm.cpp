// A program that wants to run once: the first start prints "ERSTER" and waits for one
// later start's command line ("EMPFANGEN ..."), a later start prints "UEBERGEBEN".
//   tavrion-einzelprobe NAME [ARGUMENTE...]
#include "platform/Einzelinstanz.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return 2;
    TEinzelinstanz instanz(args.takeFirst());
    instanz.onWeitererStart = [&](const QStringList& l) {
        std::printf("EMPFANGEN %s\n", l.join(QLatin1Char('|')).toUtf8().constData());
        std::fflush(stdout);
        app.quit();
    };
    switch (instanz.Anmelden(args)) {
    case TEinzelinstanz::Ergebnis::Erster:
        std::printf("ERSTER\n");
        std::fflush(stdout);
        QTimer::singleShot(4000, &app, &QCoreApplication::quit);
        app.exec();
        return 0;
    case TEinzelinstanz::Ergebnis::Uebergeben:
        std::printf("UEBERGEBEN\n");
        return 0;
    case TEinzelinstanz::Ergebnis::Fehlgeschlagen:
        std::printf("FEHLGESCHLAGEN\n");
        return 1;
    }
    return 1;
}
