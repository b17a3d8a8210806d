#include "AdminBefehle.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>

int main(int argc, char** argv) {
    // A PDF is laid out with fonts, which need the GUI part of Qt; a script has no
    // display, so it draws offscreen unless told otherwise.
    std::unique_ptr<QCoreApplication> anwendung;
    if (argc > 1 && std::strcmp(argv[1], "pdf") == 0) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        anwendung = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        anwendung = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication& app = *anwendung;
    QTextStream aus(stdout);
    QTextStream fehler(stderr);
    TAdminAufruf aufruf{aus, fehler, {}};
    // Crash tests name a step (of a file replacement, of making a document) at which the
    // program dies as if the power went; nobody sets this in normal use.
    const QByteArray abbruch = qgetenv("TAVRION_ABBRUCH_BEI");
    if (!abbruch.isEmpty()) {
        aufruf.ersetzungsschritt = [abbruch](const char* schritt) {
            if (abbruch == schritt)
                std::raise(SIGKILL);
        };
    }
    QStringList args = app.arguments();
    args.removeFirst();
    return AdminAusfuehren(args, aufruf);
}
