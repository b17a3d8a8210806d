// main() of the window tests: a QApplication on the offscreen platform, the sound
// recorder in place of the audio device, and nothing ever waits for a person.

#include <QApplication>
#include <gtest/gtest.h>

namespace {
// The offscreen platform cannot raise windows or pass size hints; that is no news.
QtMessageHandler vorher = nullptr;
void filtern(QtMsgType typ, const QMessageLogContext& kontext, const QString& text) {
    if (text.startsWith(QLatin1String("This plugin does not support")))
        return;
    vorher(typ, kontext, text);
}
} // namespace

int main(int argc, char** argv) {
    vorher = qInstallMessageHandler(filtern);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
