#pragma once

#include "shell/Festeinstellungen.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

// The tenant's outgoing mail account, section "EMailSenden" of "mandant.ini".
using TMailKonto = TFesteinstellungen::TMailSenden;

// How a send ended. Only `Gesendet` means the server took the mail; every other end
// says in `text` why not, in words for the user, with the server's or the connection's
// own reason in its last line.
struct TVersandergebnis {
    enum class Art {
        Gesendet,
        Eingabe,    // a field holds no address, the attachment cannot be read; nothing sent
        Verbindung, // connection, encryption, certificate or login failed; nothing sent
        Versand,    // the server refused the mail or the connection broke while sending
    };
    // The field whose input was refused (Art::Eingabe).
    enum class Feld { Keines, An, CC, BCC, Anlage };

    Art art = Art::Gesendet;
    Feld feld = Feld::Keines;
    QString text;
    // The server's last reply ("250 2.0.0 Ok: queued as ..."), when there was one.
    QString antwort;

    bool gesendet() const { return art == Art::Gesendet; }
};

// One mail, built from its six fields and sent at once over SMTP: no outbox and no
// retry. The connection is always encrypted: port 465 speaks TLS from the first byte,
// every other port must switch to TLS with STARTTLS before anything else is said, and
// a server that cannot is refused. The server's certificate is checked against the
// system's certificates and those of "CAFile". Sending blocks until the server answered.
//
// The password goes to the server's login and nowhere else: not into a message, not
// into the reply kept, not to any output of the transfer library.
class TMailnachricht {
public:
    explicit TMailnachricht(TMailKonto konto);
    ~TMailnachricht();
    TMailnachricht(const TMailnachricht&) = delete;
    TMailnachricht& operator=(const TMailnachricht&) = delete;

    QString An;                 // recipients, separated by commas or semicolons
    QString CC;                 // copy recipients, may be empty
    QString BCC;                // blind copies: they get the mail, no header names them
    QString Betreff;            // subject
    QString Nachrichtentext;    // plain text, lines separated by CR LF
    QString Anlage;             // full path of one file to attach, may be empty
    QStringList WeitereAnlagen; // further files (full paths), attached after it in order
    // TLS from the first byte instead of STARTTLS; set when the port is 465.
    bool ImplizitesTls = false;

    TVersandergebnis Senden();

    // The port used when "Port" is 0 (not set): the submission port with STARTTLS.
    static constexpr int StandardPort = 587;
    static constexpr int TlsPort = 465;

private:
    struct Curl;
    TMailKonto konto_;
    std::unique_ptr<Curl> curl_;
};
