/*
 * Fetches note mails from a POP3 mailbox, makes each a note for the user named in its subject and
 * marks the mails it has dealt with for deletion. `TPostabruf::Abrufen` runs one pass: it checks
 * the settings, locks the file of unique ids, asks for the lists and then reads, parses and
 * delivers mail by mail. That file carries the state from one pass to the next: the numbers of new
 * notes are on the disk before the notes become visible, so a later pass can tell whether a mail
 * was delivered. `TPostabrufHintergrund` runs a pass in a thread and brings the report back to its
 * own thread, and `TPostabrufMelder` turns reports into message lines and stretches the interval
 * during a fault.
 */
#include "Postabruf.h"

#include "Mailadressen.h"
#include "Mailbibliotheken.h"
#include "Verbindung.h"
#include "notes/Notizen.h"
#include "shell/Anwender.h"
#include "shell/Meldungen.h"
#include "store/Datei.h"
#include "store/Datum.h"
#include "store/Fehler.h"
#include "store/Windows1252.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QUrl>
#include <curl/curl.h>
// GLib names a member "signals", which Qt's keyword macro would turn into "public".
#pragma push_macro("signals")
#undef signals
#include <gmime/gmime.h>
#pragma pop_macro("signals")

#include <algorithm>
#include <cstring>

const QString TPostabruf::NichtZugestellt = QStringLiteral("Notiz konnte nicht zugestellt werden.");

// Counts notes that reached their addressee; mails passed to the administrators or found delivered
// by an earlier pass are not among them.
int TAbrufbericht::zugestellt() const {
    return static_cast<int>(std::count_if(mails.begin(), mails.end(), [](const TAbrufMail& m) {
        return m.art == TAbrufMail::Art::Zugestellt;
    }));
}

namespace {

// For references this code owns. Parts, contents and addresses taken out of a message are only
// borrowed and must not go into a `GZeiger`.
struct GUnref {
    void operator()(gpointer p) const {
        if (p)
            g_object_unref(p);
    }
};
template <class T> using GZeiger = std::unique_ptr<T, GUnref>;

// The comparison ignores case. A part without a content type matches nothing.
bool istTyp(GMimeObject* teil, const char* typ, const char* untertyp) {
    GMimeContentType* ct = g_mime_object_get_content_type(teil);
    return ct && g_mime_content_type_is_type(ct, typ, untertyp);
}

// Borrowed pointers into the message, good only as long as the `GMimeMessage` lives.
struct Textteile {
    GMimeObject* klartext = nullptr;
    GMimeObject* html = nullptr;
};

// Called for each part, nested ones included. Of several plain parts the last one stays, of
// several HTML parts the first: plain A, HTML B, plain C, HTML D leaves C and B.
void teilMerken(GMimeObject*, GMimeObject* teil, gpointer zeiger) {
    auto* t = static_cast<Textteile*>(zeiger);
    if (!GMIME_IS_TEXT_PART(teil))
        return;
    if (istTyp(teil, "text", "plain"))
        t->klartext = teil;
    else if (istTyp(teil, "text", "html") && !t->html)
        t->html = teil;
}

// The part's text, decoded from its transfer encoding and its charset. Not through
// g_mime_text_part_get_text: that answers a C string, which ends at the first NUL byte
// of the text, and everything behind it would be lost.
QString teiltext(GMimeObject* teil) {
    // A part without content gives an empty string, which `MailLesen` still counts as a text,
    // unlike a mail with no text part at all.
    GMimeDataWrapper* inhalt = g_mime_part_get_content(GMIME_PART(teil));
    if (!inhalt)
        return {};
    GZeiger<GMimeStream> ziel(g_mime_stream_mem_new());
    const char* zeichensatz = g_mime_object_get_content_type_parameter(teil, "charset");
    // Null also for a charset the library does not know; the bytes then take the same way as those
    // of a part that names none.
    GMimeFilter* umsetzer = zeichensatz ? g_mime_filter_charset_new(zeichensatz, "utf-8") : nullptr;
    if (umsetzer) {
        GZeiger<GMimeStream> gefiltert(g_mime_stream_filter_new(ziel.get()));
        g_mime_stream_filter_add(GMIME_STREAM_FILTER(gefiltert.get()), umsetzer);
        // The stream holds its own reference. Below, the pointer serves only as a flag for whether
        // a conversion took place.
        g_object_unref(umsetzer);
        g_mime_data_wrapper_write_to_stream(inhalt, gefiltert.get());
        // Pushes out what the filter still holds back; without it the end of the text could be
        // missing.
        g_mime_stream_flush(gefiltert.get());
    } else {
        g_mime_data_wrapper_write_to_stream(inhalt, ziel.get());
    }
    GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(ziel.get()));
    const QByteArrayView roh(reinterpret_cast<const char*>(bytes->data),
                             static_cast<qsizetype>(bytes->len));
    if (umsetzer)
        return QString::fromUtf8(roh);
    // Without a charset: UTF-8 when it is, else what a German mail program sends.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder runs when its result becomes a `QString`, so the error may only be asked for
    // after this line. A lone byte FC is not valid UTF-8, for instance, and is read as "ü" in
    // Windows-1252.
    const QString text = utf8(roh);
    return utf8.hasError() ? Win1252::dekodieren(roh) : text;
}

// Takes what stands between "&" and ";" and returns its character, or an empty string when it
// knows none; the caller then leaves the reference as it was written. Names are looked up with
// their case, since "auml" and "Auml" are two letters.
QString entitaet(const QString& name) {
    static const QHash<QString, QChar> benannt = {
        {QStringLiteral("amp"), u'&'},
        {QStringLiteral("lt"), u'<'},
        {QStringLiteral("gt"), u'>'},
        {QStringLiteral("quot"), u'"'},
        {QStringLiteral("apos"), u'\''},
        {QStringLiteral("nbsp"), u' '},
        {QStringLiteral("auml"), u'ä'},
        {QStringLiteral("ouml"), u'ö'},
        {QStringLiteral("uuml"), u'ü'},
        {QStringLiteral("Auml"), u'Ä'},
        {QStringLiteral("Ouml"), u'Ö'},
        {QStringLiteral("Uuml"), u'Ü'},
        {QStringLiteral("szlig"), u'ß'},
        {QStringLiteral("euro"), QChar(0x20AC)},
        {QStringLiteral("ndash"), QChar(0x2013)},
        {QStringLiteral("mdash"), QChar(0x2014)},
        {QStringLiteral("bdquo"), QChar(0x201E)},
        {QStringLiteral("ldquo"), QChar(0x201C)},
        {QStringLiteral("rdquo"), QChar(0x201D)},
        {QStringLiteral("hellip"), QChar(0x2026)},
        {QStringLiteral("copy"), u'©'},
        {QStringLiteral("eacute"), u'é'},
    };
    if (name.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        // "#xE4" is read as hexadecimal E4 and "#228" as decimal 228, and both give "ä".
        const uint code = name.startsWith(QLatin1String("#x"), Qt::CaseInsensitive)
                              ? name.mid(2).toUInt(&ok, 16)
                              : name.mid(1).toUInt(&ok, 10);
        // Zero, values beyond Unicode and halves of surrogate pairs are no characters of their
        // own.
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return {};
        const char32_t c = code;
        // A code above FFFF, such as "#128512", becomes two UTF-16 units here.
        return QString::fromUcs4(&c, 1);
    }
    const auto it = benannt.find(name);
    return it == benannt.end() ? QString() : QString(*it);
}

} // namespace

// Works in three steps: remove tags, replace references, tidy lines. The references come after the
// tags, so "&lt;b&gt;" ends up as the visible text "<b>" and is not taken for markup. "<p>Hallo
// <b>Welt</b></p>" first becomes "\nHallo Welt\n" and in the end "Hallo Welt".
QString Posteingang::HtmlAlsText(const QString& html) {
    // One pass from left to right, every search going forward only: a mail of a
    // megabyte of unclosed tags must not take quadratic time.
    static const QStringList unsichtbar = {QStringLiteral("script"), QStringLiteral("style"),
                                           QStringLiteral("head")};
    static const QStringList umbrueche = {
        QStringLiteral("br"),         QStringLiteral("p"),    QStringLiteral("/p"),
        QStringLiteral("div"),        QStringLiteral("/div"), QStringLiteral("/tr"),
        QStringLiteral("/h1"),        QStringLiteral("/h2"),  QStringLiteral("/h3"),
        QStringLiteral("/h4"),        QStringLiteral("/h5"),  QStringLiteral("/h6"),
        QStringLiteral("/blockquote")};
    QString t;
    t.reserve(html.size());
    const qsizetype n = html.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = html[i];
        if (c == QLatin1Char('<')) {
            // Comments go first, because a ">" inside one does not end it. One that is not closed
            // swallows the rest.
            if (QStringView(html).mid(i, 4) == QLatin1String("<!--")) {
                const qsizetype ende = html.indexOf(QLatin1String("-->"), i + 4);
                i = ende < 0 ? n : ende + 3;
                continue;
            }
            const qsizetype zu = html.indexOf(QLatin1Char('>'), i + 1);
            // No ">" follows anywhere, so the rest is plain text. Leaving the loop here also keeps
            // every later "<" from searching to the end again.
            if (zu < 0) {
                t += QStringView(html).mid(i);
                break;
            }
            qsizetype e = i + 1;
            // A slash counts only right behind "<": "</p>" gives "/p", while "<br/>" gives "br".
            while (e < zu && (html[e].isLetterOrNumber() || (e == i + 1 && html[e] == u'/')))
                ++e;
            const QString name = html.mid(i + 1, e - i - 1).toLower();
            i = zu + 1;
            // Here the content goes along with the tag, up to the end of the closing one. Without
            // a closing tag everything behind is dropped.
            if (unsichtbar.contains(name)) {
                const qsizetype schluss =
                    html.indexOf(QStringLiteral("</") + name, i, Qt::CaseInsensitive);
                const qsizetype schlussZu =
                    schluss < 0 ? -1 : html.indexOf(QLatin1Char('>'), schluss);
                i = schlussZu < 0 ? n : schlussZu + 1;
            } else if (name == QLatin1String("li")) {
                t += QStringLiteral("\n- ");
            } else if (umbrueche.contains(name)) {
                t += QLatin1Char('\n');
            }
            continue;
        }
        // The source's own line breaks mean nothing in HTML; only the markup breaks lines.
        if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n') {
            // One blank stands for a whole run: "a \r\n b" becomes "a b".
            if (!t.endsWith(QLatin1Char(' ')))
                t += QLatin1Char(' ');
        } else {
            t += c;
        }
        ++i;
    }
    // The semicolon is required, so "AT&T" stays as it is. The limits on the digits keep each
    // number within what `toUInt` can hold.
    static const QRegularExpression ref(
        QStringLiteral("&(#[0-9]{1,7}|#[xX][0-9a-fA-F]{1,6}|[a-zA-Z]{2,8});"));
    QString aus;
    aus.reserve(t.size());
    qsizetype pos = 0;
    for (auto it = ref.globalMatch(t); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        aus += QStringView(t).mid(pos, m.capturedStart() - pos);
        const QString ersatz = entitaet(m.captured(1));
        aus += ersatz.isEmpty() ? m.captured(0) : ersatz;
        pos = m.capturedEnd();
    }
    aus += QStringView(t).mid(pos);
    QStringList zeilen = aus.split(QLatin1Char('\n'));
    for (QString& z : zeilen)
        z = z.trimmed();
    // At most one empty line in a row.
    QStringList knapp;
    // Empty lines at the start are dropped too, because `knapp` is still empty then. The lines "",
    // "a", "", "", "b", "" leave "a", "", "b" once the loop below has taken the last one off.
    for (const QString& z : zeilen) {
        if (z.isEmpty() && (knapp.isEmpty() || knapp.last().isEmpty()))
            continue;
        knapp << z;
    }
    while (!knapp.isEmpty() && knapp.last().isEmpty())
        knapp.removeLast();
    return knapp.join(QLatin1Char('\n'));
}

// Bytes that cannot be parsed give an empty result instead of an error. `text` stays unset when
// the mail has no text part. It also works on a head alone, which is all that `Abrufen` fetches of
// a mail that is too large.
Posteingang::TMailInhalt Posteingang::MailLesen(QByteArrayView roh) {
    MailbibliothekenStarten();
    TMailInhalt inhalt;
    GZeiger<GMimeStream> strom(
        g_mime_stream_mem_new_with_buffer(roh.data(), static_cast<std::size_t>(roh.size())));
    GZeiger<GMimeParser> parser(g_mime_parser_new_with_stream(strom.get()));
    GZeiger<GMimeMessage> m(g_mime_parser_construct_message(parser.get(), nullptr));
    if (!m)
        return inhalt;
    // The library decodes every encoded word, in any charset it knows.
    if (const char* b = g_mime_message_get_subject(m.get()))
        inhalt.betreff = Nachrichten::Einzeilig(QString::fromUtf8(b).left(BetreffGrenze)).trimmed();
    if (InternetAddressList* von = g_mime_message_get_from(m.get())) {
        // Takes the first real mailbox; a group in the "From" line has no address of its own and
        // is passed over.
        for (int i = 0; i < internet_address_list_length(von); ++i) {
            InternetAddress* a = internet_address_list_get_address(von, i);
            if (INTERNET_ADDRESS_IS_MAILBOX(a)) {
                inhalt.absender =
                    Nachrichten::Einzeilig(QString::fromUtf8(internet_address_mailbox_get_addr(
                                                                 INTERNET_ADDRESS_MAILBOX(a)))
                                               .left(320));
                break;
            }
        }
    }
    GMimeObject* koerper = g_mime_message_get_mime_part(m.get());
    if (!koerper)
        return inhalt;
    Textteile t;
    // A mail of a single part has no multipart to walk through, so its body goes to the callback
    // directly.
    if (GMIME_IS_MULTIPART(koerper))
        g_mime_multipart_foreach(GMIME_MULTIPART(koerper), teilMerken, &t);
    else
        teilMerken(nullptr, koerper, &t);
    // Plain text wins over HTML, wherever the two stand in the mail.
    if (t.klartext)
        inhalt.text = teiltext(t.klartext);
    else if (t.html)
        inhalt.text = HtmlAlsText(teiltext(t.html));
    return inhalt;
}

Posteingang::TNotizbetreff Posteingang::BetreffZerlegen(const QString& betreff) {
    TNotizbetreff b;
    // Compared without case rather than upper-cased: "ß" would become two letters and
    // move every position after it.
    if (!betreff.startsWith(QLatin1String("NOTIZ VON"), Qt::CaseInsensitive))
        return b;
    b.notizmail = true;
    // Ten characters are the nine of "NOTIZ VON" and the blank after them. With "NOTIZ VON ab an
    // FUER cd bitte" the rest is "ab an FUER cd bitte", the sender "ab", "FUER " is found at 6 and
    // the recipient is "cd". A subject that ends early leaves both names empty but still counts as
    // a note mail.
    const QString rest = betreff.mid(10);
    const qsizetype blank = rest.indexOf(QLatin1Char(' '));
    b.von = rest.left(blank < 0 ? rest.size() : blank);
    // The recipient is the first word after "FUER", wherever it stands: people type a
    // second blank or a word more ("NOTIZ VON ab an FUER cd bitte"), and a strict format
    // would send such a note to the administrators instead of its reader.
    const qsizetype fuer = rest.indexOf(QLatin1String("FUER "), b.von.size(), Qt::CaseInsensitive);
    if (fuer >= 0)
        b.fuer = rest.mid(fuer + 5).trimmed().section(QLatin1Char(' '), 0, 0);
    return b;
}

// Builds the text of a note from the head lines and the mail's text, with CR LF line ends and only
// characters of Windows-1252. Returns nothing when the result would exceed `TNotizen::TextGrenze`;
// the text is not shortened.
std::optional<QString> Posteingang::Notiztext(const QStringList& kopf, const QString& text) {
    // An "a" followed by a combining diaeresis becomes the single letter "ä". Left apart, the mark
    // would have no place in Windows-1252 and turn into "?".
    QString t = text.normalized(QString::NormalizationForm_C);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QString sauber;
    sauber.reserve(t.size());
    // Goes by whole code points, so an emoji becomes one "?" and not two.
    for (const char32_t c : t.toUcs4()) {
        if (c == U'\n') {
            sauber += QStringLiteral("\r\n");
        } else if (c == U'\t') {
            sauber += QLatin1Char('\t');
        } else if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
            // Control characters, NUL and the range from 7F to 9F among them, become a blank; line
            // end and tab were dealt with above.
            sauber += QLatin1Char(' ');
        } else {
            const QString z = QString::fromUcs4(&c, 1);
            sauber += Win1252::darstellbar(z) ? z : QStringLiteral("?");
        }
        // Checked inside the loop, so an overlong text is given up early instead of being
        // converted to its end.
        if (sauber.size() > TNotizen::TextGrenze)
            return std::nullopt;
    }
    while (sauber.endsWith(QStringLiteral("\r\n")))
        sauber.chop(2);
    QString ganz;
    for (QString zeile : kopf) {
        if (!Win1252::darstellbar(zeile))
            zeile = QString::fromLatin1(Win1252::kodieren(zeile));
        ganz += zeile + QStringLiteral("\r\n");
    }
    ganz += sauber;
    // The limit holds for the whole note, so the head lines count as well.
    if (ganz.size() > TNotizen::TextGrenze)
        return std::nullopt;
    return ganz;
}

namespace {

// Takes in the answer to one command. `gesamt` counts all that arrived, `daten` keeps at most
// `grenze` of it: with a limit of 100 and 130 bytes received, `daten` has 100 and `abgeschnitten`
// is true.
struct Puffer {
    QByteArray daten;
    qsizetype grenze = 0;
    qsizetype gesamt = 0;
    bool abgeschnitten() const { return gesamt > daten.size(); }
};

// Curl's write callback. It has to return the full size even when part of it was dropped, because
// any other number makes curl abort the transfer.
size_t schreiben(char* daten, size_t groesse, size_t anzahl, void* zeiger) {
    auto* p = static_cast<Puffer*>(zeiger);
    const qsizetype n = static_cast<qsizetype>(groesse * anzahl);
    p->gesamt += n;
    // The rest of a mail larger than the server said is read and dropped: stopping the
    // transfer would end the session, and with it every deletion marked so far. Such a
    // mail is never deleted.
    const qsizetype platz = std::max<qsizetype>(0, p->grenze - p->daten.size());
    p->daten.append(daten, std::min(n, platz));
    return groesse * anzahl;
}

// The library's talk is not wanted anywhere: it would show the login.
int schweigen(CURL*, curl_infotype, char*, size_t, void*) {
    return 0;
}

// Curl calls this again and again during a transfer, and a result other than 0 ends it. The flag
// is atomic because another thread sets it; a null pointer means that nobody can cancel.
int fortschritt(void* zeiger, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* abbrechen = static_cast<const std::atomic<bool>*>(zeiger);
    return abbrechen && abbrechen->load() ? 1 : 0;
}

// The unique ids of the mails the passes remember, with what became of each (see
// TPostabruf). The file is held locked (lock bytes past its end, as every lock of the
// data directory) for the whole pass.
class Uidgedaechtnis {
public:
    // Marks a mail that stays on the server and that the administrators know of. A remembered id
    // thus has one of three notes: empty for delivered, this word, or note numbers such as "12,13"
    // for notes written but not yet confirmed.
    static constexpr const char* Liegt = "liegt";

    // Opens or creates the file, locks it and reads it. It throws when the file cannot be opened.
    // When the lock is taken elsewhere the object is there but holds no ids, so `gesperrt` has to
    // be asked before anything else.
    explicit Uidgedaechtnis(const QString& pfad) {
        datei_ = TDatei::versuchen(pfad, TDatei::Modus::Anlegen);
        if (!datei_.offen())
            throw StoreFehler(
                FehlerArt::EinAusgabe,
                QStringLiteral("Die Datei \"%1\" lässt sich nicht öffnen.").arg(pfad));
        if (!datei_.versucheSperre(TSperrbereich::Alle(), true))
            return;
        gesperrt_ = true;
        const QByteArray inhalt =
            datei_.lesen(0, std::min<std::int64_t>(datei_.groesse(), 1 << 20));
        for (const QByteArray& z : inhalt.split('\n')) {
            const QByteArray zeile = z.trimmed();
            if (zeile.isEmpty())
                continue;
            // The line "abc" means delivered, "abc 12,13" names unconfirmed notes and "abc liegt"
            // a mail left where it is.
            const qsizetype blank = zeile.indexOf(' ');
            if (blank < 0)
                uids_.insert(zeile, QByteArray());
            else
                uids_.insert(zeile.left(blank), zeile.mid(blank + 1).trimmed());
        }
    }
    bool gesperrt() const { return gesperrt_; }
    // Nothing for an id the passes do not know; empty when its note is saved.
    std::optional<QByteArray> vermerk(const QByteArray& uid) const {
        const auto it = uids_.constFind(uid);
        if (it == uids_.constEnd())
            return std::nullopt;
        return *it;
    }
    // Only what the server still holds is worth remembering.
    void behalten(const QSet<QByteArray>& aufDemServer) {
        // The file is written only when an id really went, so an unchanged mailbox costs no write
        // here.
        bool weg = false;
        for (auto it = uids_.begin(); it != uids_.end();) {
            if (aufDemServer.contains(it.key())) {
                ++it;
            } else {
                // `erase` returns the following entry, so the iterator must not be moved on as
                // well.
                it = uids_.erase(it);
                weg = true;
            }
        }
        if (weg)
            schreiben();
    }
    // `sichern`: on the disk before the answer; for the step that the next must rely on.
    void merken(const QByteArray& uid, const QByteArray& vermerk, bool sichern = true) {
        uids_.insert(uid, vermerk);
        schreiben(sichern);
    }
    void vergessen(const QByteArray& uid) {
        if (uids_.remove(uid) > 0)
            schreiben();
    }

private:
    // Writes the whole list from the start and then cuts the file to its length; without the cut,
    // a list that became shorter would leave old lines at the end.
    void schreiben(bool sichern = true) {
        QByteArray inhalt;
        for (auto it = uids_.constBegin(); it != uids_.constEnd(); ++it)
            inhalt += it.key() + (it->isEmpty() ? QByteArray() : " " + *it) + "\r\n";
        datei_.schreiben(0, inhalt);
        datei_.kuerzen(inhalt.size());
        if (sichern)
            datei_.sichern();
    }

    TDatei datei_;
    bool gesperrt_ = false;
    QMap<QByteArray, QByteArray> uids_; // sorted: the file reads the same every time
};

struct CurlHandle {
    CURL* h = curl_easy_init();
    ~CurlHandle() {
        // Ends the session with QUIT: only then does the server remove what was marked.
        if (h)
            curl_easy_cleanup(h);
    }
};

// Kilobytes are rounded up, so a mail of one byte shows as "1 KB" and 1536 bytes as "2 KB". From
// 1048576 bytes on it is megabytes with a German comma: 1572864 gives "1,5 MB".
QString groesseText(qint64 bytes) {
    if (bytes >= 1 << 20)
        return QStringLiteral("%1 MB").arg(
            QLocale(QLocale::German).toString(static_cast<double>(bytes) / (1 << 20), 'f', 1));
    return QStringLiteral("%1 KB").arg((bytes + 1023) / 1024);
}

// Whether every note of `vermerk` ("12,13": written by a pass that did not get to say
// it was done) became visible: saved, or deleted since by its reader. A note still
// locked was never saved.
bool vermerkteNotizenGespeichert(const TNotizen& notizen, const QByteArray& vermerk) {
    // One note that does not pass is enough for a no, and the mail is then delivered anew. A piece
    // that is no number counts as not saved.
    const QList<QByteArray> nummern = vermerk.split(',');
    const TDatei d = notizen.DatOeffnen(TDatei::Modus::Lesen);
    for (const QByteArray& n : nummern) {
        bool ok = false;
        const int nummer = n.toInt(&ok);
        if (!ok || nummer < 1)
            return false;
        // Records have a fixed size and stand in the order of their numbers, so note 12 begins
        // after 11 records. Calculated in 64 bits, because the product could outgrow an `int`.
        const std::int64_t pos = (std::int64_t{nummer} - 1) * std::int64_t{sizeof(NotizSatz)};
        if (pos + std::int64_t{sizeof(NotizSatz)} > d.groesse())
            return false;
        NotizSatz s;
        d.lesenIn(pos, &s, sizeof s);
        // Another number at this place means that the note written then is no longer there. A note
        // that is locked and not deleted was not shown to anyone.
        if (s.Nummer != nummer || (s.Gesperrt != 0 && s.Geloescht == 0))
            return false;
    }
    return true;
}

} // namespace

// One pass with its connection, its memory and its report.
struct TPostabruf::Lauf {
    // The references belong to `Abrufen`, and the struct lives no longer than that call.
    TPostabruf& abruf;
    TAbrufbericht& bericht;
    Uidgedaechtnis& gedaechtnis;
    CURL* h;
    QByteArray basis; // "pop3s://host:port"
    QString host;
    int port;
    // The end of the whole pass, fixed once; each command gets only what is left of the time.
    std::chrono::steady_clock::time_point ende;
    // Curl holds the addresses of this buffer and of `puffer`, so a `Lauf` must stay where it is
    // once they are registered.
    char fehlertext[CURL_ERROR_SIZE] = {};
    Puffer puffer;
    // Addresses (lower case) under BekannteAbsender, with the user each belongs to (0:
    // none named).
    QHash<QString, int> bekannte;

    const TDienste& d() const { return abruf.d_; }

    // Runs one command in the open session and returns when its answer is complete. `pfad` is the
    // number of a mail to fetch or empty, `kommando` is null for a plain fetch, and `mitText` says
    // whether lines of text follow the status line. The answer is then in `puffer` until the next
    // command replaces it.
    CURLcode befehl(const QByteArray& pfad, const char* kommando, bool mitText, qsizetype grenze) {
        puffer = Puffer{};
        puffer.grenze = grenze;
        // Otherwise the text of an earlier command could turn up in the report on this one.
        fehlertext[0] = '\0';
        const auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(
            ende - std::chrono::steady_clock::now());
        // Must not go on to curl: a timeout of 0 means no limit there, and a pass out of time
        // would run on without end.
        if (rest.count() <= 0)
            return CURLE_OPERATION_TIMEDOUT;
        curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(rest.count()));
        const QByteArray ziel = basis + "/" + pfad;
        curl_easy_setopt(h, CURLOPT_URL, ziel.constData());
        // Null takes back the command set before, so that the number in the path fetches that mail
        // again.
        curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, kommando);
        curl_easy_setopt(h, CURLOPT_NOBODY, mitText ? 0L : 1L);
        return curl_easy_perform(h);
    }
    // DELE only marks the mail, and the numbers of the others stay valid for the session, so the
    // list read at the start can still be used. The answer is a single line, hence no text and no
    // room for any.
    CURLcode loeschen(int n) {
        return befehl({}, QByteArray("DELE " + QByteArray::number(n)).constData(), false, 0);
    }

    // Writes into the report why the pass broke off; the mails handled before stay listed there.
    void abbrechen(CURLcode code) {
        QString grund;
        // Asked first, because a cancelled transfer also comes back with an error code and would
        // otherwise look like a fault of the server.
        if (d().abbrechen && d().abbrechen->load()) {
            grund = QStringLiteral("Der Abruf wurde abgebrochen, weil Tavrion beendet wird.");
        } else if (code == CURLE_OPERATION_TIMEDOUT &&
                   std::chrono::steady_clock::now() + std::chrono::milliseconds(50) >= ende) {
            // Only when the time for the whole pass is used up; the 50 ms cover a timer that fires
            // just before `ende`. Other timeouts are left to `Verbindungsgrund`. The seconds are
            // rounded up: 1500 ms is shown as 2.
            grund = QStringLiteral("Der Posteingangsserver %1 ist zu langsam: der Abruf wurde "
                                   "nach %2 Sekunden abgebrochen.")
                        .arg(host)
                        .arg((d().frist.count() + 999) / 1000);
        } else {
            grund = Verbindungsgrund(code, host, port, abruf.konto_.Benutzername,
                                     QStringLiteral("nicht angemeldet"))
                        .value_or(
                            QStringLiteral("Der Posteingangsserver hat die Abfrage abgebrochen."));
        }
        const QString technisch = KopfzeilenText(QString::fromUtf8(fehlertext)).trimmed();
        bericht.fehler =
            QStringLiteral("Die Notiz-Post lässt sich nicht abholen.\r\n") + grund +
            QStringLiteral("\r\n") +
            (technisch.isEmpty() ? QString::fromUtf8(curl_easy_strerror(code)) : technisch);
    }

    QList<int> administratoren() const {
        QList<int> l;
        for (int i = 0; i < d().anwender->Anzahl(); ++i) {
            const TAnwenderI& a = d().anwender->Eintrag(i);
            if (a.Nummer >= 1 && a.Admin != 0)
                l << a.Nummer;
        }
        return l;
    }
    void anAdmins(const QString& text) {
        for (const int a : administratoren())
            nachricht(a, d().absender, text);
    }
    // A message that cannot be written becomes a hint in the report and does not stop the pass.
    void nachricht(int an, int von, const QString& text) {
        try {
            Nachrichten::Anhaengen(*d().umgebung, an, von, text);
        } catch (const StoreFehler& f) {
            bericht.hinweise << f.text();
        }
    }

    // The mail stays on the server, and the administrators hear of it this once.
    void liegenLassen(TAbrufMail& mail, const QString& grund) {
        // The same kind is used for each reason a mail is left; `grund` tells them apart. It is
        // worded as part of the sentence below, so it has to begin with its verb, like "ist zu
        // groß für eine Notiz".
        mail.art = TAbrufMail::Art::ZuGross;
        mail.grund = grund;
        const QString text =
            QStringLiteral("Die Notiz-Mail von %1 (Betreff \"%2\", %3) %4 und bleibt im Postfach.")
                .arg(mail.absender.isEmpty() ? QStringLiteral("(ohne Absender)") : mail.absender,
                     Nachrichten::Einzeilig(mail.betreff).left(100), groesseText(mail.groesse),
                     grund);
        const QList<int> admins = administratoren();
        if (admins.isEmpty())
            bericht.hinweise << text + QStringLiteral(" Es gibt keinen Administrator.");
        for (const int a : admins)
            nachricht(a, d().absender, text);
        try {
            gedaechtnis.merken(mail.uid.toLatin1(), Uidgedaechtnis::Liegt);
        } catch (const StoreFehler& f) {
            // Told again at the next pass; nothing is lost.
            bericht.hinweise << f.text();
        }
    }

    // Writes the notes (one per entry of `an`: addressee, creator, text) invisible
    // first, remembers their numbers with the mail, then shows them and remembers the
    // mail as delivered: a crash at any point leaves either no visible note (the next
    // pass delivers anew) or the notes and a memory that says so (the next pass deletes
    // the mail). The numbers of the notes, or the reason why they could not be saved.
    struct TNeueNotiz {
        int hv, ersteller;
        QString text;
    };
    std::optional<QString> zustellen(TAbrufMail& mail, const std::vector<TNeueNotiz>& an) {
        TNotizen& notizen = *d().notizen;
        const QByteArray uid = mail.uid.toLatin1();
        try {
            std::vector<int> indizes;
            QByteArrayList nummern;
            for (const TNeueNotiz& n : an) {
                const TNotiz& neu = notizen.NeuMitTexten(
                    [&](TNotiz& e) {
                        e.Wichtig = 1;
                        e.Zeitstempel = Datum::ausZeitpunkt(d().umgebung->jetzt());
                        // Users are stored in one byte each. Creator 0 stands for no user.
                        e.Ersteller = static_cast<std::uint8_t>(n.ersteller);
                        e.HV = static_cast<std::uint8_t>(n.hv);
                    },
                    {n.text}, false);
                indizes.push_back(notizen.LetzterIndex());
                nummern << QByteArray::number(neu.Nummer);
            }
            if (!an.empty())
                mail.notiz = notizen.Eintrag(indizes.front()).Nummer;
            // On the disk before the first note becomes visible. If the program ends after this
            // line, the next pass finds the numbers and `vermerkteNotizenGespeichert` looks up
            // what became of the notes.
            gedaechtnis.merken(uid, nummern.join(','));
            d().umgebung->schritt("postabruf-vermerkt");
            for (const int i : indizes) {
                const TStatus st = notizen.Speichern(i);
                if (!st)
                    throw StoreFehler(st.art(), st.text());
            }
        } catch (const StoreFehler& f) {
            // Notes written so far stay locked, invisible, until the next reorganisation.
            try {
                // With the id gone the next pass takes the mail for a new one and tries again.
                gedaechtnis.vergessen(uid);
            } catch (const StoreFehler&) {
                // The next pass finds the notes locked and delivers anew.
            }
            return f.text();
        }
        d().umgebung->schritt("postabruf-notiz");
        try {
            // Not flushed: should it be lost, the numbers written before say the same.
            gedaechtnis.merken(uid, {}, false);
        } catch (const StoreFehler& f) {
            // The notes are safe, and the memory of their numbers tells the next pass so.
            bericht.hinweise << f.text();
        }
        return std::nullopt;
    }
};

TPostabruf::TPostabruf(TPostfachKonto konto, TDienste dienste)
    : konto_(std::move(konto)), d_(std::move(dienste)) {}

// Checks the settings before it takes the lock, and the lock before it talks to the server. It
// reports through its return value: `fehler` says why a pass could not run or broke off, while a
// note that could not be saved shows only in the entry of its mail.
TAbrufbericht TPostabruf::Abrufen() {
    MailbibliothekenStarten();
    TAbrufbericht bericht;
    const QString server = konto_.Posteingangsserver.trimmed();
    if (server.isEmpty()) {
        bericht.fehler =
            QStringLiteral("In der Datei mandant.ini ist kein Posteingangsserver eingetragen.");
        return bericht;
    }
    QUrl url;
    const int port = konto_.Port == 0 ? TlsPort : konto_.Port;
    // On `KlartextPort` the switch to TLS is used even when the setting is off; "pop3s" would
    // expect TLS from the first byte there.
    const bool starttls = konto_.Starttls || port == KlartextPort;
    url.setScheme(starttls ? QStringLiteral("pop3") : QStringLiteral("pop3s"));
    url.setHost(server, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() ||
        server.contains(QRegularExpression(QStringLiteral("[\\s/@?#\\\\]")))) {
        bericht.fehler =
            QStringLiteral("Der Posteingangsserver \"%1\" in mandant.ini ist kein Rechnername.")
                .arg(KopfzeilenText(server));
        return bericht;
    }
    if (port < 1 || port > 65535) {
        bericht.fehler = QStringLiteral("Der Port %1 in mandant.ini (EmailEmpfangen) ist ungültig.")
                             .arg(konto_.Port);
        return bericht;
    }
    url.setPort(port);
    // Stays empty when the setting is empty, and then every sender is accepted.
    QHash<QString, int> bekannte;
    if (!konto_.BekannteAbsender.trimmed().isEmpty()) {
        const TAdresszerlegung z = AdressenZerlegen(konto_.BekannteAbsender);
        if (!z.ok()) {
            bericht.fehler = QStringLiteral("Die Adresse %1 unter BekannteAbsender in mandant.ini "
                                            "ist ungültig.")
                                 .arg(z.ungueltig);
            return bericht;
        }
        for (const TMailAdresse& a : z.adressen) {
            const QString kuerzel = a.name.trimmed();
            // The display name in front of an address is read as the abbreviation of a user. An
            // address without one, or with one that gives no number above 0, is accepted but
            // belongs to nobody.
            const int nummer =
                kuerzel.isEmpty() ? 0 : d_.anwender->AnwenderMitKuerzel(kuerzel).Nummer;
            bekannte.insert(a.adresse.toLower(), std::max(nummer, 0));
        }
    }

    // Optional, so that it can be created inside the `try` and still live to the end of the
    // function.
    std::optional<Uidgedaechtnis> merker;
    try {
        merker.emplace(d_.umgebung->datenverzeichnis + Uiddateiname());
    } catch (const StoreFehler& f) {
        bericht.fehler = f.text();
        return bericht;
    }
    Uidgedaechtnis& gedaechtnis = *merker;
    if (!gedaechtnis.gesperrt()) {
        // Not a fault: another pass is at work on the same file, and `Melden` says nothing about
        // it.
        bericht.anderswoBeschaeftigt = true;
        return bericht;
    }

    // Declared after `merker` and therefore destroyed before it: the session ends, and the server
    // removes the marked mails, while the file is still locked. Were the order changed, another
    // pass could start in between.
    CurlHandle curl;
    CURL* h = curl.h;
    if (!h) {
        bericht.fehler = QStringLiteral("Die Netzwerkbibliothek lässt sich nicht starten.");
        return bericht;
    }
    QByteArray zertifikate;
    // 15 s to connect, 30 s of silence at most; the pass's own limit bounds the whole.
    const long gesamt =
        static_cast<long>(std::max<std::int64_t>(1, (d_.frist.count() + 999) / 1000));
    if (!SicherEinrichten(h, "pop3,pop3s", konto_.CAFile, zertifikate, 15L, 30L, gesamt)) {
        bericht.fehler = QStringLiteral("Die Zertifikatsdatei \"%1\" (CAFile in mandant.ini, "
                                        "EmailEmpfangen) lässt sich nicht lesen.")
                             .arg(KopfzeilenText(konto_.CAFile));
        return bericht;
    }
    curl_easy_setopt(h, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, schweigen);
    // Curl calls the progress function only with this set to 0, and without it a cancel would not
    // get through.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, fortschritt);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, d_.abbrechen);
    const QByteArray benutzer = konto_.Benutzername.toUtf8();
    QByteArray passwort = konto_.Passwort.toUtf8();
    curl_easy_setopt(h, CURLOPT_USERNAME, benutzer.constData());
    curl_easy_setopt(h, CURLOPT_PASSWORD, passwort.constData());
    passwort.fill('\0');

    // The time of the pass starts to run here, after the local preparations. `bekannte` is moved
    // in, so from here on only `lauf.bekannte` may be used.
    Lauf lauf{*this,
              bericht,
              gedaechtnis,
              h,
              url.toEncoded(),
              url.host(),
              port,
              std::chrono::steady_clock::now() + d_.frist,
              {},
              {},
              std::move(bekannte)};
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, lauf.fehlertext);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, schreiben);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &lauf.puffer);

    // The mailbox's list with the unique ids, "1 abc\r\n2 def\r\n", and with the sizes,
    // "1 2048\r\n2 512\r\n".
    if (const CURLcode c = lauf.befehl({}, "UIDL", true, 4 << 20); c != CURLE_OK) {
        lauf.abbrechen(c);
        return bericht;
    }
    // Kept aside, because the next command replaces the buffer.
    const QByteArray uidl = lauf.puffer.daten;
    if (const CURLcode c = lauf.befehl({}, "LIST", true, 4 << 20); c != CURLE_OK) {
        lauf.abbrechen(c);
        return bericht;
    }
    // Splits such a list into number and value: "1 abc\r\n2 def\r\n" gives (1, "abc") and (2,
    // "def"). The empty piece behind the last line end, and any line that is not two words with a
    // number of at least 1 in front, is left out.
    auto paare = [](const QByteArray& text) {
        std::vector<std::pair<int, QByteArray>> l;
        for (const QByteArray& zeile : text.split('\n')) {
            const QList<QByteArray> teile = zeile.trimmed().split(' ');
            bool ok = false;
            const int n = teile.size() == 2 ? teile[0].toInt(&ok) : 0;
            if (ok && n >= 1)
                l.emplace_back(n, teile[1]);
        }
        return l;
    };
    QHash<int, qint64> groessen;
    for (const auto& [n, g] : paare(lauf.puffer.daten))
        groessen.insert(n, g.toLongLong());
    const std::vector<std::pair<int, QByteArray>> liste = paare(uidl);
    QSet<QByteArray> aufDemServer;
    for (const auto& [n, uid] : liste)
        aufDemServer.insert(uid);
    bericht.imPostfach = static_cast<int>(liste.size());
    try {
        gedaechtnis.behalten(aufDemServer);
    } catch (const StoreFehler& f) {
        bericht.hinweise << f.text();
    }

    // Three ways lead out of a mail: `continue` goes to the next one, `break` leaves the rest for
    // a later pass, and `return` follows a broken connection. Where a mail is deleted, its entry
    // goes into the report first, so the outcome is kept even if the deletion fails.
    for (const auto& [n, uid] : liste) {
        TAbrufMail mail;
        mail.nummer = n;
        mail.uid = QString::fromLatin1(uid);
        // A mail missing from the size list gets 0 and is fetched like a small one; the limit of
        // the buffer then catches it if it is too large.
        mail.groesse = groessen.value(n);
        if (const std::optional<QByteArray> vermerk = gedaechtnis.vermerk(uid)) {
            if (*vermerk == Uidgedaechtnis::Liegt) {
                mail.art = TAbrufMail::Art::Liegt;
                bericht.mails.push_back(mail);
                continue;
            }
            // An empty note means that an earlier pass delivered the mail but its deletion did not
            // take effect. Only the deletion is made up for, without fetching the mail again.
            bool gespeichert = vermerk->isEmpty();
            if (!gespeichert) {
                try {
                    gespeichert = vermerkteNotizenGespeichert(*d_.notizen, *vermerk);
                    if (gespeichert)
                        gedaechtnis.merken(uid, {});
                } catch (const StoreFehler& f) {
                    // Without the notes file nobody can say whether the mail was delivered, and
                    // delivering it anyway could double the note. So the pass stops here.
                    mail.art = TAbrufMail::Art::NichtGespeichert;
                    mail.grund = f.text();
                    bericht.mails.push_back(mail);
                    break;
                }
            }
            if (gespeichert) {
                mail.art = TAbrufMail::Art::SchonZugestellt;
                bericht.mails.push_back(mail);
                if (const CURLcode c = lauf.loeschen(n); c != CURLE_OK) {
                    lauf.abbrechen(c);
                    return bericht;
                }
                continue;
            }
            // Its notes were never shown: deliver as if it were new.
        }
        const bool zuGross = mail.groesse > MailGrenze;
        // Of a mail too large only the head: whether it is a note mail, and whose.
        if (const CURLcode c =
                zuGross
                    ? lauf.befehl({}, QByteArray("TOP " + QByteArray::number(n) + " 0").constData(),
                                  true, 1 << 20)
                    : lauf.befehl(QByteArray::number(n), nullptr, true, MailGrenze);
            c != CURLE_OK) {
            lauf.abbrechen(c);
            return bericht;
        }
        // Concerns a mail that turned out larger than the size the server had named. One known to
        // be too large is left out, as only its head was asked for.
        const bool abgeschnitten = !zuGross && lauf.puffer.abgeschnitten();
        if (abgeschnitten)
            mail.groesse = std::max<qint64>(mail.groesse, lauf.puffer.gesamt);
        const Posteingang::TMailInhalt inhalt = Posteingang::MailLesen(lauf.puffer.daten);
        lauf.puffer = Puffer{};
        mail.betreff = inhalt.betreff;
        mail.absender = inhalt.absender;
        const Posteingang::TNotizbetreff b = Posteingang::BetreffZerlegen(inhalt.betreff);
        // Comes before the check of the size, so a mail that is no note is deleted even when it is
        // too large. No message goes out about it; only the report shows it.
        if (!b.notizmail) {
            mail.art = TAbrufMail::Art::KeineNotizmail;
            bericht.mails.push_back(mail);
            if (const CURLcode c = lauf.loeschen(n); c != CURLE_OK) {
                lauf.abbrechen(c);
                return bericht;
            }
            continue;
        }
        if (zuGross || abgeschnitten) {
            lauf.liegenLassen(mail, QStringLiteral("ist zu groß für eine Notiz"));
            bericht.mails.push_back(mail);
            continue;
        }
        // An empty name is not looked up as an abbreviation but as number 0; a result below 1
        // counts as no recipient.
        const TAnwenderI& empfaenger = b.fuer.isEmpty() ? d_.anwender->AnwenderMitNummer(0)
                                                        : d_.anwender->AnwenderMitKuerzel(b.fuer);
        const QString von = mail.absender.isEmpty() ? QStringLiteral("(unbekannt)") : mail.absender;
        // Only with a list of known senders can an address be foreign. A mail without a sender is
        // then foreign too, since "(unbekannt)" is not in the list.
        const bool fremd = !lauf.bekannte.isEmpty() && !lauf.bekannte.contains(von.toLower());
        if (empfaenger.Nummer < 1 || fremd) {
            // Nobody may lose its text: the administrators get it as a note.
            const QString grund =
                fremd ? QStringLiteral("Notiz von unbekannter Adresse %1 nicht zugestellt.")
                            .arg(mail.absender.isEmpty() ? QStringLiteral("(ohne Absender)")
                                                         : mail.absender)
                      : NichtZugestellt;
            const QString warum =
                fremd ? QStringLiteral("Die Adresse steht nicht unter BekannteAbsender.")
                      : QStringLiteral("Kein Benutzer hat das Kürzel \"%1\".").arg(b.fuer);
            // Reason, explanation, sender and subject go in front, then an empty line, then the
            // mail's text. A mail without text still makes a note from these lines.
            const std::optional<QString> text =
                Posteingang::Notiztext({grund, warum, QStringLiteral("Von: ") + von,
                                        QStringLiteral("Betreff: ") + mail.betreff, QString()},
                                       inhalt.text.value_or(QString()));
            const QList<int> admins = lauf.administratoren();
            if (!text || admins.isEmpty()) {
                lauf.liegenLassen(mail, text ? QStringLiteral("kann niemandem zugestellt werden")
                                             : QStringLiteral("ist zu groß für eine Notiz"));
                bericht.mails.push_back(mail);
                // An unknown recipient ends the pass, a foreign sender does not. The mail is
                // remembered as left behind, so the next pass goes past it.
                if (!fremd)
                    break;
                continue;
            }
            std::vector<Lauf::TNeueNotiz> notizen;
            // One note for each administrator, with 0 as creator, because no user stands behind
            // it.
            for (const int a : admins)
                notizen.push_back({a, 0, *text});
            if (const std::optional<QString> fehler = lauf.zustellen(mail, notizen)) {
                mail.art = TAbrufMail::Art::NichtGespeichert;
                mail.grund = *fehler;
                bericht.mails.push_back(mail);
                break;
            }
            mail.art =
                fremd ? TAbrufMail::Art::FremderAbsender : TAbrufMail::Art::UnbekannterEmpfaenger;
            // `zustellen` put the number of the first administrator's note here; for these
            // outcomes the report names none.
            mail.notiz = 0;
            bericht.mails.push_back(mail);
            lauf.anAdmins(grund);
            if (const CURLcode c = lauf.loeschen(n); c != CURLE_OK) {
                lauf.abbrechen(c);
                return bericht;
            }
            // The rest of the mailbox waits for the next pass.
            if (!fremd)
                break;
            continue;
        }
        // Only when there is no text part. A text that is merely empty goes on and becomes a note
        // with just the "Von:" line.
        if (!inhalt.text) {
            mail.art = TAbrufMail::Art::OhneText;
            bericht.mails.push_back(mail);
            if (const CURLcode c = lauf.loeschen(n); c != CURLE_OK) {
                lauf.abbrechen(c);
                return bericht;
            }
            continue;
        }
        // Who sent it is what the sender's address says, not the subject.
        const int ersteller = lauf.bekannte.value(von.toLower(), 0);
        // The name in the subject is only a claim. It is shown, marked with "angeblich", when the
        // address belongs to no user.
        QString vonZeile = QStringLiteral("Von: ") + von;
        if (ersteller == 0 && !b.von.isEmpty())
            vonZeile += QStringLiteral(", angeblich von ") + b.von;
        const std::optional<QString> text = Posteingang::Notiztext({vonZeile}, *inhalt.text);
        if (!text) {
            lauf.liegenLassen(mail, QStringLiteral("ist zu lang für eine Notiz"));
            bericht.mails.push_back(mail);
            continue;
        }
        const int hv = empfaenger.Nummer;
        const QString spitzname = empfaenger.SpitznameText();
        const bool benachrichtigen = empfaenger.Benachrichtigung != 0;
        if (const std::optional<QString> fehler = lauf.zustellen(mail, {{hv, ersteller, *text}})) {
            // The mail stays on the server, and so does everything after it.
            mail.art = TAbrufMail::Art::NichtGespeichert;
            mail.grund = *fehler;
            bericht.mails.push_back(mail);
            break;
        }
        mail.art = TAbrufMail::Art::Zugestellt;
        bericht.mails.push_back(mail);
        lauf.anAdmins(QStringLiteral("Notiz für %1 automatisch erstellt!").arg(spitzname));
        if (benachrichtigen)
            lauf.nachricht(hv, ersteller, QStringLiteral("Du hast eine neue Notiz von mir!"));
        // Comes last, after the note is saved and remembered. Should the connection fail now, the
        // next pass finds the id with an empty note and only deletes the mail.
        if (const CURLcode c = lauf.loeschen(n); c != CURLE_OK) {
            lauf.abbrechen(c);
            return bericht;
        }
    }
    return bericht;
}

// The thread uses this object and its flag, so it has to be finished before they go. Setting the
// flag first makes a running transfer give up instead of using its whole time.
TPostabrufHintergrund::~TPostabrufHintergrund() {
    abbrechen_ = true;
    if (faden_.joinable())
        faden_.join();
}

// Returns false while a pass is running and starts nothing then. `fertig` gets the report in the
// thread this object belongs to, not in the worker.
bool TPostabrufHintergrund::Starten(TPostfachKonto konto, const TStoreUmgebung& umgebung,
                                    int absender, std::function<void(const TAbrufbericht&)> fertig,
                                    std::chrono::milliseconds frist) {
    if (laeuft_)
        return false;
    // A `std::thread` that was not joined must not be assigned to: that would end the program.
    if (faden_.joinable())
        faden_.join();
    laeuft_ = true;
    abbrechen_ = false;
    // The worker gets a copy of the environment and creates its own `TAnwender` and `TNotizen`
    // from it, instead of using objects of the caller's thread.
    auto eigene = std::make_shared<TStoreUmgebung>(umgebung);
    eigene->meldungen = nullptr;
    faden_ = std::thread([this, konto = std::move(konto), eigene, absender, frist,
                          fertig = std::move(fertig)]() mutable {
        TAbrufbericht bericht;
        // An exception that left the thread function would end the program, so it becomes the
        // error of the report.
        try {
            TAnwender anwender(eigene);
            anwender.Laden();
            TNotizen notizen(eigene, {});
            TPostabruf abruf(std::move(konto),
                             {eigene, &anwender, &notizen, absender, frist, &abbrechen_});
            bericht = abruf.Abrufen();
        } catch (const StoreFehler& f) {
            bericht.fehler = f.text();
        } catch (const std::exception& e) {
            bericht.fehler = QString::fromLocal8Bit(e.what());
        }
        // Queued, so that the rest runs in this object's thread. If the object is destroyed first,
        // Qt drops the call and `fertig` does not run.
        QMetaObject::invokeMethod(
            this,
            [this, bericht = std::move(bericht), fertig = std::move(fertig)] {
                if (faden_.joinable())
                    faden_.join();
                // Cleared before `fertig` is called, so that it may start the next pass itself.
                laeuft_ = false;
                if (fertig)
                    fertig(bericht);
            },
            Qt::QueuedConnection);
    });
    return true;
}

// Reports changes and not states: a fault gives one line when it begins and one when it is over.
// Three reports with fault, fault and success give a line, nothing and a line. Hints are passed on
// each time.
QStringList TPostabrufMelder::Melden(const TAbrufbericht& bericht) {
    QStringList zeilen;
    // Such a report says nothing about the server, so `gestoert_` stays as it is.
    if (bericht.anderswoBeschaeftigt)
        return zeilen;
    QString stoerung;
    if (!bericht.ok()) {
        stoerung = Nachrichten::Einzeilig(bericht.fehler);
    } else {
        // A note that could not be saved counts as a fault although `fehler` is empty then.
        for (const TAbrufMail& m : bericht.mails) {
            if (m.art == TAbrufMail::Art::NichtGespeichert)
                stoerung = QStringLiteral("Eine Notiz aus der Post lässt sich nicht speichern; "
                                          "die Mail bleibt auf dem Server: %1")
                               .arg(Nachrichten::Einzeilig(m.grund));
        }
    }
    if (!stoerung.isEmpty()) {
        if (!gestoert_)
            zeilen << QStringLiteral("Die Notiz-Post kann gerade nicht abgeholt werden, Tavrion "
                                     "versucht es weiter: %1")
                          .arg(stoerung);
        gestoert_ = true;
    } else if (gestoert_) {
        zeilen << QStringLiteral("Die Notiz-Post wird wieder abgeholt.");
        gestoert_ = false;
    }
    for (const QString& h : bericht.hinweise)
        zeilen << QStringLiteral("Notiz-Post: %1").arg(Nachrichten::Einzeilig(h));
    return zeilen;
}

// Asked once per beat. Without a fault each beat is due; during one only every `Ruhetakte`-th, so
// with a value of 5 four calls would return false and the fifth true. The counter goes back to 0
// in good times, so a new fault begins with a full wait.
bool TPostabrufMelder::Faellig() {
    if (!gestoert_) {
        takt_ = 0;
        return true;
    }
    return ++takt_ % Ruhetakte == 0;
}
