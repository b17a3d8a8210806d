/*
 * Turns the fields of one mail into a MIME message and hands it to an SMTP server through libcurl,
 * in one blocking call. `Senden` checks server, port, sender, recipients and attachments first,
 * has `mimeBauen` write the whole message into memory, and only then sets up the curl handle for
 * the transfer. While that runs, curl calls `lesen` for the bytes of the message and
 * `mitschreiben` for the lines of the conversation. What `mitschreiben` collects in a `Gespraech`
 * lets `transferfehler` tell a failed connection from a refused mail. Curl is given pointers to
 * locals of `Senden`, so the handle is reset right after the transfer, before they go out of
 * scope.
 */
#include "Mailnachricht.h"

#include "Mailadressen.h"
#include "Mailbibliotheken.h"
#include "Verbindung.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QUrl>
#include <curl/curl.h>
// GLib names a member "signals", which Qt's keyword macro would turn into "public".
#pragma push_macro("signals")
#undef signals
#include <gmime/gmime.h>
#pragma pop_macro("signals")

#include <cstring>
#include <optional>
#include <vector>

namespace {

// Gives back one GObject reference, so the GMime objects are released on every way out of a
// function. GMime takes a reference of its own when one object is put into another, so a `GZeiger`
// may let go of a part that the message still uses.
struct GUnref {
    void operator()(gpointer p) const {
        if (p)
            g_object_unref(p);
    }
};
template <class T> using GZeiger = std::unique_ptr<T, GUnref>;

// Format options are no GObject, so `GUnref` cannot release them.
struct FormatLoeschen {
    void operator()(GMimeFormatOptions* o) const { g_mime_format_options_free(o); }
};

// Frees the whole list from its first node, so the owner must hold the head and not some later
// node.
struct ListeLoeschen {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

const QString Verbindungsfehler = QStringLiteral("Fehler beim Verbindungsaufbau!");
const QString Versandfehler = QStringLiteral("Die Mail wurde nicht versendet.");

// The field stays `Keines` when there is no input box to point at, as with a bad sender address,
// which comes from mandant.ini although it counts as `Eingabe`.
TVersandergebnis scheitern(TVersandergebnis::Art art, const QString& text,
                           TVersandergebnis::Feld feld = TVersandergebnis::Feld::Keines) {
    TVersandergebnis e;
    e.art = art;
    e.feld = feld;
    e.text = text;
    return e;
}

TVersandergebnis verbindungScheitern(const QString& grund) {
    return scheitern(TVersandergebnis::Art::Verbindung,
                     Verbindungsfehler + QStringLiteral("\r\n") + grund);
}

// Returns a new reference that the caller has to release. The name goes through `KopfzeilenText`,
// because it is free text and a line break in it would otherwise reach the header.
InternetAddress* postfach(const TMailAdresse& a) {
    InternetAddress* ia = internet_address_mailbox_new(KopfzeilenText(a.name).toUtf8().constData(),
                                                       a.adresse.toUtf8().constData());
    internet_address_set_charset(ia, "utf-8");
    return ia;
}

void hinzufuegen(InternetAddressList* liste, const QList<TMailAdresse>& adressen) {
    for (const TMailAdresse& a : adressen) {
        InternetAddress* ia = postfach(a);
        internet_address_list_add(liste, ia);
        // The list took its own reference when the address was added; without this release each
        // address would leak.
        g_object_unref(ia);
    }
}

// A MIME part holding `inhalt` as it stands.
void inhaltSetzen(GMimePart* teil, const QByteArray& inhalt) {
    // The memory stream copies the buffer, so `inhalt` need not outlive this call. The default
    // encoding on the wrapper says that the bytes are not transfer encoded yet; the encoding set
    // on the part is applied when the message is written.
    GZeiger<GMimeStream> strom(g_mime_stream_mem_new_with_buffer(
        inhalt.constData(), static_cast<std::size_t>(inhalt.size())));
    GZeiger<GMimeDataWrapper> huelle(
        g_mime_data_wrapper_new_with_stream(strom.get(), GMIME_CONTENT_ENCODING_DEFAULT));
    g_mime_part_set_content(teil, huelle.get());
}

// One file, read whole into memory. `typ` must hold exactly one slash, because `mimeBauen` splits
// it there; `Senden` sees to that before it stores the entry.
struct Anhang {
    QString name;
    QByteArray typ; // "application/pdf"
    QByteArray inhalt;
};

// Builds headers and body as GMime objects and returns the bytes as they go over the wire. A mail
// without attachments has the text itself as its body; otherwise the text becomes the first part
// of a "multipart/mixed". The sender's address must have passed `AdressePruefen`, since its domain
// is cut out without another check.
QByteArray mimeBauen(const TMailAdresse& absender, const QList<TMailAdresse>& an,
                     const QList<TMailAdresse>& cc, const QString& betreff, const QString& text,
                     const std::vector<Anhang>& anhaenge) {
    GZeiger<GMimeMessage> m(g_mime_message_new(TRUE));
    hinzufuegen(g_mime_message_get_from(m.get()), {absender});
    hinzufuegen(g_mime_message_get_to(m.get()), an);
    hinzufuegen(g_mime_message_get_cc(m.get()), cc);
    // The blind copies go to the server as recipients only: no header names them.
    g_mime_message_set_subject(m.get(), KopfzeilenText(betreff).toUtf8().constData(), "utf-8");
    GDateTime* jetzt = g_date_time_new_now_local();
    g_mime_message_set_date(m.get(), jetzt);
    g_date_time_unref(jetzt);
    const QByteArray domain = absender.adresse.section(QLatin1Char('@'), 1).toUtf8();
    char* id = g_mime_utils_generate_message_id(domain.constData());
    g_mime_message_set_message_id(m.get(), id);
    g_free(id);

    // The text in UTF-8 whatever it holds: the library would pick Latin-1 for a text
    // with umlauts only. Line ends become CR LF when the message is written.
    QString zeilen = text;
    // The pair has to go before the single CR: the other way round "\r\n" would first become
    // "\n\n", and each line end would count twice.
    zeilen.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    zeilen.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    GZeiger<GMimeTextPart> textteil(g_mime_text_part_new_with_subtype("plain"));
    inhaltSetzen(GMIME_PART(textteil.get()), zeilen.toUtf8());
    g_mime_text_part_set_charset(textteil.get(), "utf-8");
    // The best encoding is found by looking through the content, so this must come after
    // `inhaltSetzen`. The 7-bit limit makes umlauts travel as quoted-printable or base64, which a
    // server without 8-bit support can also pass on.
    g_mime_part_set_content_encoding(
        GMIME_PART(textteil.get()),
        g_mime_part_get_best_content_encoding(GMIME_PART(textteil.get()),
                                              GMIME_ENCODING_CONSTRAINT_7BIT));

    if (anhaenge.empty()) {
        g_mime_message_set_mime_part(m.get(), GMIME_OBJECT(textteil.get()));
    } else {
        GZeiger<GMimeMultipart> teile(g_mime_multipart_new_with_subtype("mixed"));
        g_mime_multipart_add(teile.get(), GMIME_OBJECT(textteil.get()));
        for (const Anhang& anhang : anhaenge) {
            // For "application/pdf" the slash is at 11, which gives "application" and "pdf".
            const qsizetype strich = anhang.typ.indexOf('/');
            const QByteArray haupttyp = anhang.typ.left(strich);
            const QByteArray untertyp = anhang.typ.mid(strich + 1);
            GZeiger<GMimePart> teil(
                g_mime_part_new_with_type(haupttyp.constData(), untertyp.constData()));
            inhaltSetzen(teil.get(), anhang.inhalt);
            g_mime_object_set_disposition(GMIME_OBJECT(teil.get()), GMIME_DISPOSITION_ATTACHMENT);
            g_mime_part_set_filename(teil.get(), KopfzeilenText(anhang.name).toUtf8().constData());
            // Base64 whatever the type, text files too: the line ends inside the file then stay as
            // they are, although the message itself is written with CR LF.
            g_mime_part_set_content_encoding(teil.get(), GMIME_CONTENT_ENCODING_BASE64);
            g_mime_multipart_add(teile.get(), GMIME_OBJECT(teil.get()));
        }
        g_mime_message_set_mime_part(m.get(), GMIME_OBJECT(teile.get()));
    }

    std::unique_ptr<GMimeFormatOptions, FormatLoeschen> format(g_mime_format_options_new());
    g_mime_format_options_set_newline_format(format.get(), GMIME_NEWLINE_FORMAT_DOS);
    GZeiger<GMimeStream> aus(g_mime_stream_mem_new());
    g_mime_object_write_to_stream(GMIME_OBJECT(m.get()), format.get(), aus.get());
    // The array still belongs to the stream, so the bytes are copied into the result before `aus`
    // releases it.
    const GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(aus.get()));
    return QByteArray(reinterpret_cast<const char*>(bytes->data),
                      static_cast<qsizetype>(bytes->len));
}

// What the transfer library reports while it talks to the server. Only the server's
// replies are kept; of what goes out (among it the login) nothing is kept but whether
// the mail itself has begun.
struct Gespraech {
    QString letzteAntwort;    // the goodbye to QUIT left out
    QString letzteAblehnung;  // the last reply of 4xx or 5xx
    QStringList offeneZeilen; // of a reply of several lines
    bool versandBegonnen = false;
};

// Curl's debug callback; it must return 0. Outgoing commands are only looked at for the start of
// the mail, incoming lines are put together into replies, and every other kind of data is ignored.
// With "250-SIZE 1000" and "250 HELP" the first line has a "-" at index 3 and waits in
// `offeneZeilen`; the second ends the reply, and `letzteAntwort` becomes "250-SIZE 1000 250 HELP".
int mitschreiben(CURL*, curl_infotype art, char* daten, size_t groesse, void* zeiger) {
    auto* g = static_cast<Gespraech*>(zeiger);
    if (art == CURLINFO_HEADER_OUT) {
        // The length is tested first because `daten` does not end with a NUL; only `groesse` says
        // how far it may be read.
        if (groesse >= 9 && std::strncmp(daten, "MAIL FROM", 9) == 0)
            g->versandBegonnen = true;
    } else if (art == CURLINFO_HEADER_IN) {
        const QString text = QString::fromUtf8(daten, static_cast<qsizetype>(groesse));
        for (const QString& zeile : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QString z = KopfzeilenText(zeile).trimmed();
            if (z.isEmpty())
                continue;
            g->offeneZeilen << z;
            // "250-..." goes on, "250 ..." ends a reply.
            if (z.size() < 4 || z[3] != QLatin1Char('-')) {
                // Cut to 500 characters, because the reply ends up in a message for the user.
                const QString antwort = g->offeneZeilen.join(QLatin1Char(' ')).left(500);
                g->offeneZeilen.clear();
                // A later good reply does not clear the refusal, so it is still there when the
                // transfer has ended and `transferfehler` looks for the cause.
                if (antwort.startsWith(QLatin1Char('4')) || antwort.startsWith(QLatin1Char('5')))
                    g->letzteAblehnung = antwort;
                if (!antwort.startsWith(QLatin1String("221")))
                    g->letzteAntwort = antwort;
            }
        }
    }
    return 0;
}

// The message and how far it has been read. The bytes are borrowed and must live until the
// transfer is over.
struct Quelle {
    const QByteArray* daten;
    qsizetype stelle = 0;
};

// Curl's read callback. With 20000 bytes and a buffer of 16384 it delivers 16384, then 3616, then
// 0, and the 0 tells curl that the mail is complete.
size_t lesen(char* puffer, size_t groesse, size_t anzahl, void* zeiger) {
    auto* q = static_cast<Quelle*>(zeiger);
    const qsizetype rest = q->daten->size() - q->stelle;
    const qsizetype n = std::min<qsizetype>(rest, static_cast<qsizetype>(groesse * anzahl));
    std::memcpy(puffer, q->daten->constData() + q->stelle, static_cast<std::size_t>(n));
    q->stelle += n;
    return static_cast<size_t>(n);
}

// The reason of a failed transfer in the user's words, with the server's reply or the
// library's own text as its last line.
TVersandergebnis transferfehler(CURLcode code, const Gespraech& g, const char* puffer,
                                const QString& server, int port, const QString& benutzer) {
    const QString technisch = KopfzeilenText(QString::fromUtf8(puffer)).trimmed();
    // The server's own refusal says the most and goes first; then the text curl left in the error
    // buffer; the general text for the code only when that buffer stayed empty.
    const QString einzelheit =
        !g.letzteAblehnung.isEmpty()
            ? QStringLiteral("Antwort des Servers: %1").arg(g.letzteAblehnung)
            : (technisch.isEmpty() ? QString::fromUtf8(curl_easy_strerror(code)) : technisch);
    const QString grund =
        Verbindungsgrund(code, server, port, benutzer, QStringLiteral("nichts gesendet"))
            .value_or(g.versandBegonnen
                          ? QStringLiteral("Der Server hat die Mail nicht angenommen.")
                          : QStringLiteral("Die Verbindung zum Server ist gescheitert."));
    TVersandergebnis e;
    // Whatever fails before the mail itself begins is the connection's fault; nothing
    // has been handed over then.
    if (g.versandBegonnen && code != CURLE_LOGIN_DENIED) {
        // Reached once MAIL FROM has gone out, for example when the server answers a recipient
        // with 550. A refused login stays a matter of the connection even then.
        e.art = TVersandergebnis::Art::Versand;
        e.text = Versandfehler + QStringLiteral("\r\n") + grund;
    } else {
        e.art = TVersandergebnis::Art::Verbindung;
        e.text = Verbindungsfehler + QStringLiteral("\r\n") + grund;
    }
    // The text now has three lines: the headline, the reason in plain words and the technical
    // detail.
    e.text += QStringLiteral("\r\n") + einzelheit;
    e.antwort = g.letzteAntwort;
    return e;
}

} // namespace

// Owns the curl handle and is defined here so that the header needs nothing from curl. `h` is null
// when curl could not create a handle, which `Senden` checks first.
struct TMailnachricht::Curl {
    CURL* h = nullptr;
    ~Curl() {
        if (h)
            curl_easy_cleanup(h);
    }
};

// `ImplizitesTls` is declared before `konto_` in the class and therefore initialised first, so the
// port is read before the account is moved away. Changing the order of the members would break
// that.
TMailnachricht::TMailnachricht(TMailKonto konto)
    : ImplizitesTls(konto.Port == TlsPort), konto_(std::move(konto)),
      curl_(std::make_unique<Curl>()) {
    // The global setup has to be done before the first handle is created.
    MailbibliothekenStarten();
    curl_->h = curl_easy_init();
}

// Defined here, where `Curl` is a complete type; the `unique_ptr` could not delete it from the
// header.
TMailnachricht::~TMailnachricht() = default;

// Returns at the first thing that is wrong. It can be called again on the same object, since each
// call resets the handle and builds everything anew from the fields.
TVersandergebnis TMailnachricht::Senden() {
    using Art = TVersandergebnis::Art;
    using Feld = TVersandergebnis::Feld;
    if (!curl_->h)
        return verbindungScheitern(
            QStringLiteral("Die Netzwerkbibliothek lässt sich nicht starten."));

    // The settings first: without a server or a sender nothing can go anywhere.
    const QString server = konto_.Postausgangsserver.trimmed();
    if (server.isEmpty())
        return verbindungScheitern(
            QStringLiteral("In der Datei mandant.ini ist kein Postausgangsserver eingetragen."));
    QUrl url;
    url.setScheme(ImplizitesTls ? QStringLiteral("smtps") : QStringLiteral("smtp"));
    url.setHost(server, QUrl::StrictMode);
    // The extra pattern catches what would make more than a host out of the setting, such as
    // "host/pfad" or a name with a blank in it.
    if (!url.isValid() || url.host().isEmpty() ||
        server.contains(QRegularExpression(QStringLiteral("[\\s/@?#\\\\]"))))
        return verbindungScheitern(
            QStringLiteral("Der Postausgangsserver \"%1\" in mandant.ini ist kein Rechnername.")
                .arg(KopfzeilenText(server)));
    const int port = konto_.Port == 0 ? StandardPort : konto_.Port;
    if (port < 1 || port > 65535)
        return verbindungScheitern(
            QStringLiteral("Der Port %1 in mandant.ini ist ungültig.").arg(konto_.Port));
    url.setPort(port);

    TMailAdresse absender;
    absender.name = konto_.Absendername;
    absender.adresse = AdressePruefen(konto_.AbsenderEmail.trimmed());
    if (absender.adresse.isEmpty())
        return scheitern(
            Art::Eingabe,
            QStringLiteral("Die Adresse %1 ist ungültig.\r\n(AbsenderEmail in mandant.ini)")
                .arg(KopfzeilenText(konto_.AbsenderEmail).trimmed()));

    // Ties each input text to its field, so that a bad address can be reported with the box it
    // came from. The order is relied on below, where index 0 is "An:" and index 1 is "CC:".
    struct Feldinhalt {
        const QString& text;
        Feld feld;
        QList<TMailAdresse> adressen;
    } felder[] = {{An, Feld::An, {}}, {CC, Feld::CC, {}}, {BCC, Feld::BCC, {}}};
    for (Feldinhalt& f : felder) {
        const TAdresszerlegung z = AdressenZerlegen(f.text);
        if (!z.ok())
            return scheitern(Art::Eingabe,
                             QStringLiteral("Die Adresse %1 ist ungültig.").arg(z.ungueltig),
                             f.feld);
        f.adressen = z.adressen;
    }
    if (felder[0].adressen.isEmpty())
        return scheitern(Art::Eingabe,
                         QStringLiteral("Bitte gib im Feld \"An:\" mindestens eine Adresse ein."),
                         Feld::An);

    // The attachments are read whole before any connection: a file that cannot be read
    // stops the mail here, not halfway through.
    std::vector<Anhang> anhaenge;
    // Works on a copy, so `WeitereAnlagen` stays as the caller set it; `Anlage` goes to the front
    // and becomes the first attachment.
    QStringList dateien = WeitereAnlagen;
    if (!Anlage.isEmpty())
        dateien.prepend(Anlage);
    for (const QString& pfad : dateien) {
        const auto unlesbar = [&] {
            return scheitern(Art::Eingabe,
                             QStringLiteral("Die Anlage \"%1\" lässt sich nicht lesen.")
                                 .arg(KopfzeilenText(pfad)),
                             Feld::Anlage);
        };
        const QFileInfo info(pfad);
        QFile datei(pfad);
        if (!info.isFile() || !datei.open(QIODevice::ReadOnly))
            return unlesbar();
        Anhang a{info.fileName(), QMimeDatabase().mimeTypeForFile(info).name().toLatin1(),
                 datei.readAll()};
        // `readAll` returns what it got up to an error, so only the error state tells a file read
        // in part from a complete one.
        if (datei.error() != QFileDevice::NoError)
            return unlesbar();
        // An empty type name has no slash and also ends up here, so the split in `mimeBauen` has
        // two halves to work with.
        if (a.typ.count('/') != 1)
            a.typ = "application/octet-stream";
        anhaenge.push_back(std::move(a));
    }

    const QByteArray mime = mimeBauen(absender, felder[0].adressen, felder[1].adressen, Betreff,
                                      Nachrichtentext, anhaenge);

    CURL* h = curl_->h;
    // Clears what an earlier call that returned before its transfer may have left set.
    curl_easy_reset(h);
    QByteArray zertifikate;
    // The window waits for the server: 30 s to connect, 60 s of silence at most, and two
    // minutes plus a second for every 16 KB of the mail in all (a slow line still gets a
    // large attachment out; a server that trickles does not hold the window for ever).
    const long gesamt = 120L + static_cast<long>(mime.size() / 16384);
    if (!SicherEinrichten(h, "smtp,smtps", konto_.CAFile, zertifikate, 30L, 60L, gesamt))
        return verbindungScheitern(
            QStringLiteral("Die Zertifikatsdatei \"%1\" (CAFile in mandant.ini) lässt sich "
                           "nicht lesen.")
                .arg(KopfzeilenText(konto_.CAFile)));

    const QByteArray urlText = url.toEncoded();
    curl_easy_setopt(h, CURLOPT_URL, urlText.constData());

    QByteArray benutzer = konto_.Benutzername.toUtf8();
    QByteArray passwort = konto_.Passwort.toUtf8();
    // Without a user name no login is tried, and the mail is offered to the server as it is.
    if (!benutzer.isEmpty()) {
        curl_easy_setopt(h, CURLOPT_USERNAME, benutzer.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, passwort.constData());
    }
    // The library copies the strings; our copy of the password goes at once.
    passwort.fill('\0');

    // From here on it is the envelope, which the server goes by, not the headers in `mime`. The
    // blind copies come in here, through the third entry of `felder`.
    const QByteArray von = "<" + absender.adresse.toUtf8() + ">";
    curl_easy_setopt(h, CURLOPT_MAIL_FROM, von.constData());
    std::unique_ptr<curl_slist, ListeLoeschen> empfaenger;
    for (const Feldinhalt& f : felder) {
        for (const TMailAdresse& a : f.adressen) {
            const QByteArray rcpt = "<" + a.adresse.toUtf8() + ">";
            // Returns the head of the list, which stays the same once there is a first entry. On
            // failure it returns null and the old list still belongs to `empfaenger`, which frees
            // it.
            curl_slist* neu = curl_slist_append(empfaenger.get(), rcpt.constData());
            if (!neu)
                return verbindungScheitern(QStringLiteral("Kein Speicher mehr frei."));
            // Let go first, then take over: `neu` is the same list with one entry more, and a
            // plain `reset` would free the very nodes it is about to hold.
            empfaenger.release();
            empfaenger.reset(neu);
        }
    }
    // Curl keeps only the pointer, so the list has to live until the transfer is over.
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, empfaenger.get());

    Quelle quelle{&mime};
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h, CURLOPT_READFUNCTION, lesen);
    curl_easy_setopt(h, CURLOPT_READDATA, &quelle);
    // With the size known beforehand curl can announce it, and a server with a lower limit can
    // refuse before the mail is transferred.
    curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(mime.size()));

    // The conversation goes to `mitschreiben` instead of stderr; it keeps the replies.
    Gespraech gespraech;
    // Starts out empty, because an empty buffer is how `transferfehler` sees that curl had nothing
    // to say.
    char puffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, puffer);
    // Curl calls the debug function only while this is on.
    curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, mitschreiben);
    curl_easy_setopt(h, CURLOPT_DEBUGDATA, &gespraech);

    const CURLcode code = curl_easy_perform(h);
    // Forget the login and the lists that point into this function's memory.
    curl_easy_reset(h);
    if (code != CURLE_OK)
        return transferfehler(code, gespraech, puffer, url.host(), port, konto_.Benutzername);
    // A fresh result already stands at `Gesendet`, so only the server's reply is left to fill in.
    TVersandergebnis e;
    e.antwort = gespraech.letzteAntwort;
    return e;
}
