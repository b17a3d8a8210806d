/*
 * Prepares a curl handle for an encrypted mail connection and turns the curl code of a failed
 * transfer into a German sentence for the user. A caller runs the set-up before the transfer and
 * asks for the reason afterwards. The two share no state; the certificate bundle built on the way
 * lies in the caller's buffer.
 */
#include "Verbindung.h"

#include <QFile>
#include <QFileInfo>

namespace {

// The system's certificates and those of `datei` as one bundle: handing the library a
// bundle of its own replaces its default, so the default goes in first.
bool zertifikateLesen(CURL* h, const QString& datei, QByteArray& buendel) {
    // The extra file is opened before the bundle is touched, so a failure leaves the caller's
    // buffer as it was.
    QFile extra(datei);
    if (!QFileInfo(datei).isFile() || !extra.open(QIODevice::ReadOnly))
        return false;
    char* standard = nullptr;
    if (curl_easy_getinfo(h, CURLINFO_CAINFO, &standard) == CURLE_OK && standard) {
        QFile system(QFile::decodeName(standard));
        // The added line break keeps the last line of the system's bundle apart from the first
        // line of the extra file when the former ends without one.
        if (system.open(QIODevice::ReadOnly))
            buendel = system.readAll() + '\n';
    }
    buendel += extra.readAll();
    return true;
}

} // namespace

bool SicherEinrichten(CURL* h, const char* protokolle, const QString& caDatei,
                      QByteArray& zertifikate, long verbindenSek, long stilleSek, long gesamtSek) {
    // With an empty path curl keeps its default certificates and the buffer stays unused.
    if (!caDatei.isEmpty()) {
        if (!zertifikateLesen(h, caDatei, zertifikate))
            return false;
        // curl copies this small struct but, with NOCOPY, not the bytes it points to; the struct
        // may therefore be local while the buffer may not change until the transfer ends.
        curl_blob blob{zertifikate.data(), static_cast<size_t>(zertifikate.size()),
                       CURL_BLOB_NOCOPY};
        curl_easy_setopt(h, CURLOPT_CAINFO_BLOB, &blob);
    }
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, protokolle);
    // Without this curl may use signals for time-outs, which is unsafe in a program with several
    // threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // The library's defaults for the checks, stated here so that nobody loses them.
    curl_easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 demands that the certificate names the host being connected to.
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, verbindenSek);
    // Works together with the next option: less than 1 byte a second for `stilleSek` seconds ends
    // the transfer.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, stilleSek);
    curl_easy_setopt(h, CURLOPT_TIMEOUT, gesamtSek);
    return true;
}

std::optional<QString> Verbindungsgrund(CURLcode code, const QString& server, int port,
                                        const QString& benutzer,
                                        const QString& ohneVerschluesselung) {
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("Den Server %1 gibt es nicht (der Name lässt sich nicht auflösen).")
            .arg(server);
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("Der Server %1 nimmt auf Port %2 keine Verbindung an.")
            .arg(server)
            .arg(port);
    // All three limits from the set-up, connecting, silence and total time, end with this code.
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("Der Server %1 antwortet nicht.").arg(server);
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("Der Server bietet keine verschlüsselte Verbindung (STARTTLS) an; "
                              "unverschlüsselt wird %1.")
            .arg(ohneVerschluesselung);
    case CURLE_PEER_FAILED_VERIFICATION:
        return QStringLiteral("Das Zertifikat des Servers ist nicht vertrauenswürdig.");
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
        return QStringLiteral("Die verschlüsselte Verbindung kam nicht zustande.");
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("Die Anmeldung als %1 wurde abgelehnt.").arg(benutzer);
    // The caller has to word every other code itself.
    default:
        return std::nullopt;
    }
}
