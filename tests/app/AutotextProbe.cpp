// Tavrion's Autotext without the rest of the program: the keyboard hook, the five-
// character buffer and the replacement, with one template "GRU".
//   tavrion-autotextprobe SEKUNDEN
#include "app/Autotext.h"
#include "platform/Desktop.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    auto desktop = DesktopErzeugen();
    TAutotext autotext(*desktop, [](const QString& name) -> std::optional<QString> {
        if (name.toUpper() == QLatin1String("GRU"))
            return QStringLiteral("Mit freundlichen Grüßen\r\nAnna Ahrens");
        return std::nullopt;
    });
    TAutotextPuffer puffer;
    const bool haken = desktop->TastaturhakenStarten([&](QChar c) {
        if (const auto kurzname = puffer.Zeichen(c))
            autotext.Ausloesen(*kurzname);
    });
    std::printf("BEREIT %d\n", haken);
    std::fflush(stdout);
    QTimer::singleShot(app.arguments().value(1, QStringLiteral("5")).toInt() * 1000, &app,
                       &QCoreApplication::quit);
    app.exec();
    desktop->TastaturhakenStoppen();
    return 0;
}
