#pragma once

// A real POP3 server for the intake tests: Dovecot on 127.0.0.1, started by the test
// with a configuration of its own in a temporary folder (own base, state and log
// folders, the test CA's server certificate, one user in a password file, a Maildir).
// No system service is used or touched; the ports are free ones. When the test runs
// as root the server's processes run as "nobody", else as the invoking user.

#include "mail/Postabruf.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class TPop3Testserver {
public:
    static QString Benutzer() { return QStringLiteral("notizen"); }
    // The password the server expects; no output of the intake may ever contain it.
    static QString Passwort() { return QStringLiteral("Po#3-Ge4eim_kennw"); }
    // Empty when `text` holds neither the password nor its form in a PLAIN login
    // (base64 of user and password), else a description.
    static QString PasswortGefunden(const QString& text);

    // Starts the server; throws std::runtime_error with the reason (Dovecot missing,
    // not started, its log) when it cannot.
    TPop3Testserver();
    ~TPop3Testserver();
    TPop3Testserver(const TPop3Testserver&) = delete;
    TPop3Testserver& operator=(const TPop3Testserver&) = delete;

    int tlsPort() const { return tlsPort_; }
    int starttlsPort() const { return starttlsPort_; }

    // Puts a mail into the mailbox under `name` (letters and digits); mails keep the
    // order in which they were put in.
    void einlegen(const QString& name, const QByteArray& roh);
    // The names of the mails the mailbox holds, in that order.
    QStringList mails() const;

    // The account of the note mailbox: 127.0.0.1, TLS from the first byte, the test CA.
    TPostfachKonto konto() const;
    // Dovecot's log so far.
    QString protokoll() const;

private:
    QTemporaryDir ordner_;
    QProcess prozess_;
    QString maildir_;
    int tlsPort_ = 0;
    int starttlsPort_ = 0;
    int folge_ = 0;
    unsigned uid_ = 0, gid_ = 0;
};
