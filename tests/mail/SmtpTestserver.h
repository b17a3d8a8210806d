#pragma once

// What the mail tests share: a real SMTP server on 127.0.0.1 (Python's aiosmtpd,
// tests/mail/smtp_testserver.py) with certificates of a test CA made for this run, a
// tenant whose "mandant.ini" points at it, and a recorder of the process's stderr.

#include "mail/Mailnachricht.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The test CA, a server certificate it signed for 127.0.0.1, and a second CA that
// signed nothing of the server's. Made once per test program with openssl.
struct TTestzertifikate {
    QString ca, fremdeCa, zertifikat, schluessel;
    static const TTestzertifikate& Holen();
};

// One mail as the server received it: the bytes and what Python's parser read from them.
struct TEmpfangeneMail {
    QByteArray roh;
    QJsonObject info;
    QStringList empfaenger() const;
    // Every header of that name, decoded; empty when there is none.
    QStringList kopf(const QString& name) const;
    QStringList kopfnamen() const;
};

class TSmtpTestserver {
public:
    enum class Tls { StartTls, Implizit, Keine };
    struct Optionen {
        Tls tls = Tls::StartTls;
        QString benutzer = QStringLiteral("tavrion");
        QString ablehnen; // recipients containing this are refused
    };
    // The password the server expects; no test output may ever contain it.
    static QString Passwort() { return QStringLiteral("Ge#eim-Pa55wort_7x"); }
    // The password and the forms it takes on the wire.
    static QStringList PasswortFormen();

    TSmtpTestserver() : TSmtpTestserver(Optionen{}) {}
    explicit TSmtpTestserver(Optionen o);
    ~TSmtpTestserver();
    TSmtpTestserver(const TSmtpTestserver&) = delete;
    TSmtpTestserver& operator=(const TSmtpTestserver&) = delete;

    int port() const { return port_; }
    QList<TEmpfangeneMail> mails() const;
    // What the server printed besides its port.
    QString ausgabe();

    // The account of a tenant that sends through this server: 127.0.0.1, the test CA.
    TMailKonto konto() const;

private:
    QProcess prozess_;
    QTemporaryDir ordner_;
    Optionen optionen_;
    int port_ = 0;
    QString ausgabe_;
};

// A port on 127.0.0.1 where nobody listens (bound once, then let go).
int FreierPort();

// Writes section "EMailSenden" of `konto` into "mandant.ini" in `wurzel`, the way the
// program stores it (Windows-1252, CR LF).
void MandantMitMail(const QString& wurzel, const TMailKonto& konto);

// Everything written to file descriptor 2 while it lives (the transfer library would
// write its conversation there).
class TStderrMitschnitt {
public:
    TStderrMitschnitt();
    ~TStderrMitschnitt();
    TStderrMitschnitt(const TStderrMitschnitt&) = delete;
    TStderrMitschnitt& operator=(const TStderrMitschnitt&) = delete;
    QByteArray beenden();

private:
    QTemporaryDir ordner_;
    int alt_ = -1;
    int datei_ = -1;
};

// Empty when `text` holds none of the password's forms, else a description.
QString PasswortGefunden(const QString& text);
