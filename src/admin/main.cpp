#include "AdminBefehle.h"

#include <QCoreApplication>
#include <csignal>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream aus(stdout);
    QTextStream fehler(stderr);
    TAdminAufruf aufruf{aus, fehler, {}};
    // Crash tests name a step of the file replacement at which the program dies as if
    // the power went; nobody sets this in normal use.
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
