// The desktop layer as separate programs: one Tavrion per desktop, and the hotkeys and
// typed characters of a real X server (Xvfb).

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// TAVRION_BIN must expand to a string literal, because it is joined with "/" at compile time. The
// result is the path of one of the built probe programs.
QString programm(const char* name) {
    return QStringLiteral(TAVRION_BIN "/") + QString::fromLatin1(name);
}

} // namespace

TEST(Einzelinstanz, ZweiGleichzeitigeStartsLassenGenauEinenLaufen) {
    for (int runde = 0; runde < 20; ++runde) {
        // Process id and round make the name unique, so neither a parallel test run nor the
        // previous round can answer for the instance under test.
        const QString name = QStringLiteral("tavrion-probe-%1-%2")
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(runde);
        QProcess a, b;
        // Both starts are issued without waiting in between, so the two processes race for the
        // name and either may win.
        a.start(programm("tavrion-einzelprobe"),
                {name, QStringLiteral("PFAD:/a"), QStringLiteral("von-a")});
        b.start(programm("tavrion-einzelprobe"),
                {name, QStringLiteral("PFAD:/b"), QStringLiteral("von-b")});
        ASSERT_TRUE(a.waitForFinished(15000) && b.waitForFinished(15000)) << "Runde " << runde;
        const QString ausA = QString::fromUtf8(a.readAllStandardOutput());
        const QString ausB = QString::fromUtf8(b.readAllStandardOutput());
        const bool aErster = ausA.startsWith(QLatin1String("ERSTER"));
        const bool bErster = ausB.startsWith(QLatin1String("ERSTER"));
        // Comparing the two flags for inequality rejects both bad outcomes at once: two first
        // instances and none.
        ASSERT_NE(aErster, bErster)
            << "Runde " << runde << ": " << ausA.toStdString() << " / " << ausB.toStdString();
        const QString& erster = aErster ? ausA : ausB;
        const QString& zweiter = aErster ? ausB : ausA;
        EXPECT_EQ(zweiter.trimmed(), QStringLiteral("UEBERGEBEN")) << "Runde " << runde;
        // The first got the second's command line, one argument per entry.
        EXPECT_TRUE(erster.contains(aErster ? QStringLiteral("EMPFANGEN PFAD:/b|von-b")
                                            : QStringLiteral("EMPFANGEN PFAD:/a|von-a")))
            << "Runde " << runde << ": " << erster.toStdString();
    }
}

TEST(Desktop, HotkeysUndTastenUnterXvfb) {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xvfb.isEmpty() || xdotool.isEmpty())
        GTEST_SKIP() << "Xvfb oder xdotool fehlt (scripts/setup.sh installiert beide)";
    // A display of our own, found free by Xvfb itself.
    QProcess server;
    // With -displayfd 1 Xvfb picks a display and writes its number to standard output once it is
    // ready; -noreset keeps it from resetting when its last client leaves.
    server.start(xvfb,
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                  QStringLiteral("0"), QStringLiteral("800x600x24"), QStringLiteral("-nolisten"),
                  QStringLiteral("tcp"), QStringLiteral("-noreset")});
    ASSERT_TRUE(server.waitForReadyRead(10000));
    // A line "99" becomes ":99", the form DISPLAY needs.
    const QString anzeige = QStringLiteral(":") + QString::fromLatin1(server.readLine()).trimmed();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), anzeige);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));

    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.start(programm("tavrion-desktopprobe"), {QStringLiteral("3")});
    // The probe prints its BEREIT line after registering, so no key is sent before the hotkeys
    // exist.
    ASSERT_TRUE(probe.waitForReadyRead(10000));
    const QString bereit = QString::fromUtf8(probe.readLine());
    ASSERT_TRUE(bereit.startsWith(QLatin1String("BEREIT 1"))) << bereit.toStdString();
    // The second digit tells whether the keyboard hook started. Without it the typed characters
    // are neither sent nor expected, while the hotkeys are still tested.
    const bool haken = bereit.startsWith(QLatin1String("BEREIT 1 1"));

    // Waits for xdotool to end, so the key presses reach the server in the order of the calls.
    const auto taste = [&](const QStringList& args) {
        QProcess x;
        x.setProcessEnvironment(env);
        x.start(xdotool, args);
        ASSERT_TRUE(x.waitForFinished(5000));
    };
    taste({QStringLiteral("key"), QStringLiteral("ctrl+alt+m")});
    taste({QStringLiteral("key"), QStringLiteral("ctrl+alt+c")});
    if (haken)
        taste({QStringLiteral("type"), QStringLiteral(",gru")});
    // The probe quits by itself after its 3 seconds; only then is its output complete.
    ASSERT_TRUE(probe.waitForFinished(15000));
    const QString aus = QString::fromUtf8(probe.readAllStandardOutput());
    EXPECT_TRUE(aus.contains(QLatin1String("HOTKEY M"))) << aus.toStdString();
    EXPECT_TRUE(aus.contains(QLatin1String("HOTKEY C"))) << aus.toStdString();
    if (haken) {
        // One string across the line breaks checks the order too, with nothing in between.
        EXPECT_TRUE(aus.contains(QLatin1String("ZEICHEN ,\nZEICHEN g\nZEICHEN r\nZEICHEN u")))
            << aus.toStdString();
    }
    server.terminate();
    server.waitForFinished(5000);
}
