#include "Einzelinstanz.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <fcntl.h>
#include <unistd.h>

namespace {

QString laufzeitordner() {
    QString d = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (d.isEmpty())
        d = QDir::tempPath();
    return d;
}

} // namespace

QString TEinzelinstanz::StandardName() {
    // One program per desktop user and display.
    QString anzeige = QString::fromLocal8Bit(qgetenv("DISPLAY"));
    if (anzeige.isEmpty())
        anzeige = QString::fromLocal8Bit(qgetenv("WAYLAND_DISPLAY"));
    anzeige.replace(QLatin1Char(':'), QLatin1Char('_')).replace(QLatin1Char('/'), QLatin1Char('_'));
    return QStringLiteral("Tavrion-V1-%1-%2").arg(::getuid()).arg(anzeige);
}

TEinzelinstanz::TEinzelinstanz(const QString& name) : name_(name) {
    sperrpfad_ = laufzeitordner() + QLatin1Char('/') + name_ + QStringLiteral(".lock");
}

TEinzelinstanz::~TEinzelinstanz() {
    if (server_)
        server_->close();
    if (sperrFd_ >= 0)
        ::close(sperrFd_); // drops the lock
}

bool TEinzelinstanz::sperren() {
    if (sperrFd_ < 0) {
        sperrFd_ =
            ::open(QFile::encodeName(sperrpfad_).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (sperrFd_ < 0)
            return false;
    }
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    return ::fcntl(sperrFd_, F_OFD_SETLK, &fl) == 0;
}

bool TEinzelinstanz::zuhoeren() {
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // We hold the lock, so a socket of that name is a leftover of a crashed program.
    QLocalServer::removeServer(name_);
    if (!server_->listen(name_))
        return false;
    connect(server_.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = server_->nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                if (!s->canReadLine())
                    return;
                QStringList zeilen;
                // The later start sends its arguments one per line and an empty line last.
                while (s->canReadLine()) {
                    const QString z = QString::fromUtf8(s->readLine()).chopped(1);
                    if (z.isEmpty()) {
                        s->write("1\n");
                        s->flush();
                        if (onWeitererStart)
                            onWeitererStart(zeilen);
                        return;
                    }
                    zeilen << z;
                }
            });
        }
    });
    return true;
}

bool TEinzelinstanz::uebergeben(const QStringList& befehlszeile, int wartezeitMs) {
    QLocalSocket s;
    s.connectToServer(name_);
    if (!s.waitForConnected(wartezeitMs))
        return false;
    QByteArray nachricht;
    for (const QString& a : befehlszeile) {
        QString z = a;
        z.replace(QLatin1Char('\n'), QLatin1Char(' '));
        if (!z.isEmpty())
            nachricht += z.toUtf8() + '\n';
    }
    nachricht += '\n';
    s.write(nachricht);
    if (!s.waitForBytesWritten(wartezeitMs))
        return false;
    while (!s.canReadLine()) {
        if (!s.waitForReadyRead(wartezeitMs))
            return false;
    }
    return s.readLine().startsWith('1');
}

TEinzelinstanz::Ergebnis TEinzelinstanz::Anmelden(const QStringList& befehlszeile,
                                                  int wartezeitMs) {
    QElapsedTimer uhr;
    uhr.start();
    while (uhr.elapsed() < wartezeitMs) {
        if (sperren())
            return zuhoeren() ? Ergebnis::Erster : Ergebnis::Fehlgeschlagen;
        if (sperrFd_ < 0)
            return Ergebnis::Fehlgeschlagen;
        // Somebody holds the lock; he may not listen yet, or may just be ending.
        const int rest = static_cast<int>(wartezeitMs - uhr.elapsed());
        if (rest > 0 && uebergeben(befehlszeile, std::min(rest, 1000)))
            return Ergebnis::Uebergeben;
        QThread::msleep(50);
    }
    return Ergebnis::Fehlgeschlagen;
}
