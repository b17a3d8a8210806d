// Tavrion: start-up, then the main window until "Beenden".

#include "HauptFormular.h"
#include "Programm.h"
#include "access/Sound.h"
#include "platform/Einzelinstanz.h"
#include "shell/ui/Absicherung.h"
#include "shell/ui/Meldungen.h"

#include <QApplication>
#include <QDir>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    // For scripts, also without a display: where the program looks for "Tavrion.stf", and
    // whether the sound output opens (exit code 0) or not (1, with SDL's reason), so that
    // start.sh can start without sounds where the program would refuse to start.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--ordner") == 0) {
            QCoreApplication app(argc, argv);
            std::printf(
                "%s\n",
                QDir::cleanPath(TStartablauf::PersoenlicherStandardordner()).toUtf8().constData());
            return 0;
        }
        if (std::strcmp(argv[i], "--audio-pruefen") == 0) {
            QString grund;
            if (AudiogeraetPruefen(&grund))
                return 0;
            std::printf("%s\n", grund.toUtf8().constData());
            return 1;
        }
    }

    TAnwendung app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Kestrel"));
    QApplication::setApplicationName(QStringLiteral("Tavrion"));
    const QStringList args = app.arguments().mid(1);

    TEinzelinstanz instanz;
    switch (instanz.Anmelden(args)) {
    case TEinzelinstanz::Ergebnis::Uebergeben:
        return 0;
    case TEinzelinstanz::Ergebnis::Fehlgeschlagen:
        Fehler(QStringLiteral(
            "Tavrion läuft schon, antwortet aber nicht. Bitte beende es oder melde dich neu an."));
        return 1;
    case TEinzelinstanz::Ergebnis::Erster:
        break;
    }

    SoundFehlermeldungSetzen([](const QString& text) { Fehler(text); });
    TProgramm programm({args, QCoreApplication::applicationDirPath(), {}, {}});
    if (!programm.Starten())
        return 1;
    instanz.onWeitererStart = [&programm](const QStringList&) {
        programm.haupt->Wiederherstellen();
    };
    return app.exec();
}
