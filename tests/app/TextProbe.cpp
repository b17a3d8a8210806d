// Another program with a text field, as the Autotext user types into: shows a window
// named "Textprobe" and after the given seconds prints what the field holds.
//   tavrion-textprobe SEKUNDEN
#include <QApplication>
#include <QPlainTextEdit>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QPlainTextEdit feld;
    feld.setWindowTitle(QStringLiteral("Textprobe"));
    feld.resize(400, 200);
    feld.show();
    feld.activateWindow();
    feld.setFocus();
    QTimer::singleShot(app.arguments().value(1, QStringLiteral("5")).toInt() * 1000, &app, [&] {
        std::printf("TEXT[%s]\n", feld.toPlainText().toUtf8().constData());
        app.quit();
    });
    return app.exec();
}
