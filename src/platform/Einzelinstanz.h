#pragma once

#include <QObject>
#include <QStringList>
#include <memory>

class QLocalServer;

// One Tavrion per desktop user. The first program holds a lock file and listens on a
// local socket; a second start hands its command line over and ends, and the first
// comes to the front. The lock decides who is first: a socket alone lets two programs
// that start at the same moment both believe they are first.
class TEinzelinstanz : public QObject {
public:
    enum class Ergebnis {
        Erster,        // this program runs; it listens for later starts
        Uebergeben,    // the running program took our command line; end now
        Fehlgeschlagen // neither: the lock cannot be created (say so and end)
    };

    // `name` tells programs apart (one per desktop user); tests pass their own.
    explicit TEinzelinstanz(const QString& name = StandardName());
    ~TEinzelinstanz() override;

    // Tries for up to `wartezeitMs` to become the first or to hand over.
    Ergebnis Anmelden(const QStringList& befehlszeile, int wartezeitMs = 5000);
    // Called in the first program with each later start's command line.
    std::function<void(const QStringList&)> onWeitererStart;

    static QString StandardName();

private:
    bool sperren();
    bool zuhoeren();
    bool uebergeben(const QStringList& befehlszeile, int wartezeitMs);

    QString name_;
    QString sperrpfad_;
    int sperrFd_ = -1;
    std::unique_ptr<QLocalServer> server_;
};
