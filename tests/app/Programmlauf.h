#pragma once

// The whole program on a virtual X server of its own, driven by xdotool as a user's
// keyboard drives it: the server, the program's environment, waiting and keys.

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <string>

inline QString bin(const char* name) {
    return QStringLiteral(TAVRION_BIN "/") + QString::fromLatin1(name);
}

struct TXServer {
    QProcess server;
    QString anzeige;
    // -noreset: by default an X server starts over whenever its last client goes, and
    // the test's own xdotool calls come and go every few milliseconds; a program that
    // connects during such a reset finds no display at all and ends at once.
    bool starten() {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return false;
        server.start(xvfb, {"-displayfd", "1", "-screen", "0", "1024x640x24", "-nolisten", "tcp",
                            "-noreset"});
        if (!server.waitForReadyRead(10000))
            return false;
        anzeige = ":" + QString::fromLatin1(server.readLine()).trimmed();
        return true;
    }
    ~TXServer() {
        server.terminate();
        if (!server.waitForFinished(15000))
            server.kill();
        server.waitForFinished(5000);
    }
};

// The program's environment on the virtual X server, with a home folder of its own.
inline QProcessEnvironment Programmumgebung(const TXServer& x, const QTemporaryDir& heim) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", x.anzeige);
    env.insert("HOME", heim.path());
    env.insert("XDG_CONFIG_HOME", heim.path() + "/.config");
    env.insert("XDG_DATA_HOME", heim.path() + "/.local/share");
    env.insert("XDG_RUNTIME_DIR", heim.path());
    env.insert("QT_QPA_PLATFORM", "xcb");
    // No session bus: without one, D-Bus would start one bound to this X server
    // (autolaunch), and Qt's accessibility bridge could wait up to its call timeout
    // for the bus of a screen reader that is not there.
    env.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    return env;
}

// Waits until `b` holds, at most `ms` milliseconds.
inline bool warteAuf(const std::function<bool()>& b, int ms = 20000) {
    QElapsedTimer t;
    t.start();
    while (!b()) {
        if (t.elapsed() > ms)
            return false;
        QThread::msleep(20);
    }
    return true;
}

// xdotool on the virtual X server of `env`.
struct TXdotool {
    QProcessEnvironment env;
    // One call; what it printed.
    QString operator()(const QStringList& args, int ms = 10000) const {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("xdotool"), args);
        p.waitForFinished(ms);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
    bool sichtbar(const QString& titel) const {
        return !(*this)({"search", "--onlyvisible", "--name", titel}).isEmpty();
    }
    // The titles of every window on screen, one a line.
    QStringList alleSichtbaren() const {
        QStringList l = (*this)({"search", "--onlyvisible", "--name", ".", "getwindowname", "%@"})
                            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        l.sort();
        return l;
    }
    // Keys to the window of that title once it has the focus: without a window manager a
    // window may be on screen a moment before the program gives it the focus, and a key
    // pressed then goes nowhere. Only a window that does not get it is given it here;
    // taking the focus from a window that has it makes the program drop it a moment.
    void taste(const QString& titel, const QStringList& tasten) const {
        const QString fenster =
            (*this)({"search", "--onlyvisible", "--name", titel}).section(QLatin1Char('\n'), 0, 0);
        if (!warteAuf([&] { return (*this)({"getwindowfocus"}) == fenster; }, 3000))
            (*this)({"windowfocus", "--sync", fenster});
        (*this)(QStringList{"key"} + tasten);
    }
};

// For a failure report: whether the program still runs, what it wrote, and where each of
// its threads stands (when gdb is there), so that a start that hangs says where.
inline std::string Programmstand(QProcess& p) {
    std::string s;
    // The tests wait without an event loop: only a wait of QProcess itself takes in the
    // end of the program and what it wrote.
    p.waitForFinished(200);
    if (p.state() == QProcess::Running) {
        s = "Das Programm läuft noch.";
        if (!QStandardPaths::findExecutable(QStringLiteral("gdb")).isEmpty()) {
            QProcess gdb;
            gdb.setProcessChannelMode(QProcess::MergedChannels);
            gdb.start(QStringLiteral("gdb"), {"-p", QString::number(p.processId()), "-batch", "-ex",
                                              "thread apply all bt 25"});
            gdb.waitForFinished(60000);
            QString bt;
            const QString alles = QString::fromLocal8Bit(gdb.readAll());
            for (const QString& z : alles.split('\n'))
                if (z.startsWith(QLatin1Char('#')) || z.startsWith(QLatin1String("Thread")))
                    bt += z + QLatin1Char('\n');
            if (bt.isEmpty())
                bt = alles.right(3000);
            s += "\nStapel:\n" + bt.toStdString();
        }
    } else {
        s = "Das Programm endete mit " + std::to_string(p.exitCode()) +
            (p.exitStatus() == QProcess::CrashExit ? " (abgestürzt)." : ".");
    }
    return s + "\nEs schrieb:\n" + p.readAllStandardError().toStdString() +
           p.readAllStandardOutput().toStdString();
}
