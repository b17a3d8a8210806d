#pragma once

// What sending and fetching mail share about the connection: one safe set-up of the
// transfer library and one wording of why a connection failed.

#include <QByteArray>
#include <QString>
#include <curl/curl.h>
#include <optional>

// Never in the clear: TLS is required (from the first byte, or by STARTTLS on a plain
// port), the certificate and the host name are checked against the system's
// certificates plus those of `caDatei` (may be empty), and a server that stops answering lets go
// after `verbindenSek` to connect or `stilleSek` without data. A server that answers, but a few
// bytes a second, would pass both checks for ever: no transfer lasts longer than `gesamtSek`.
// `zertifikate` keeps the bundle for the transfer's life (the library does not copy it). False
// when `caDatei` cannot be read; nothing is set up then.
bool SicherEinrichten(CURL* h, const char* protokolle, const QString& caDatei,
                      QByteArray& zertifikate, long verbindenSek, long stilleSek, long gesamtSek);

// Why the connection failed, in the user's words, for the failures of name, connection,
// time-out, encryption, certificate and login; `ohneVerschluesselung` says what is not
// done in the clear ("nichts gesendet", "nicht angemeldet"). Nothing for any other code.
std::optional<QString> Verbindungsgrund(CURLcode code, const QString& server, int port,
                                        const QString& benutzer,
                                        const QString& ohneVerschluesselung);
