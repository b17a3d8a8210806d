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
#include <QRegularExpression>
#include <QSet>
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

int TAbrufbericht::zugestellt() const {
    return static_cast<int>(std::count_if(mails.begin(), mails.end(), [](const TAbrufMail& m) {
        return m.art == TAbrufMail::Art::Zugestellt;
    }));
}

namespace {

struct GUnref {
    void operator()(gpointer p) const {
        if (p)
            g_object_unref(p);
    }
};
template <class T> using GZeiger = std::unique_ptr<T, GUnref>;

QString utf8(char* text) {
    const QString s = QString::fromUtf8(text);
    g_free(text);
    return s;
}

bool istTyp(GMimeObject* teil, const char* typ, const char* untertyp) {
    GMimeContentType* ct = g_mime_object_get_content_type(teil);
    return ct && g_mime_content_type_is_type(ct, typ, untertyp);
}

struct Textteile {
    GMimeObject* klartext = nullptr;
    GMimeObject* html = nullptr;
};

void teilMerken(GMimeObject*, GMimeObject* teil, gpointer zeiger) {
    auto* t = static_cast<Textteile*>(zeiger);
    if (!GMIME_IS_TEXT_PART(teil))
        return;
    if (istTyp(teil, "text", "plain"))
        t->klartext = teil;
    else if (istTyp(teil, "text", "html") && !t->html)
        t->html = teil;
}

QString teiltext(GMimeObject* teil) {
    char* text = g_mime_text_part_get_text(GMIME_TEXT_PART(teil));
    return text ? utf8(text) : QString();
}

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
        const uint code = name.startsWith(QLatin1String("#x"), Qt::CaseInsensitive)
                              ? name.mid(2).toUInt(&ok, 16)
                              : name.mid(1).toUInt(&ok, 10);
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return {};
        const char32_t c = code;
        return QString::fromUcs4(&c, 1);
    }
    const auto it = benannt.find(name);
    return it == benannt.end() ? QString() : QString(*it);
}

} // namespace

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
            if (QStringView(html).mid(i, 4) == QLatin1String("<!--")) {
                const qsizetype ende = html.indexOf(QLatin1String("-->"), i + 4);
                i = ende < 0 ? n : ende + 3;
                continue;
            }
            const qsizetype zu = html.indexOf(QLatin1Char('>'), i + 1);
            if (zu < 0) {
                t += QStringView(html).mid(i);
                break;
            }
            qsizetype e = i + 1;
            while (e < zu && (html[e].isLetterOrNumber() || (e == i + 1 && html[e] == u'/')))
                ++e;
            const QString name = html.mid(i + 1, e - i - 1).toLower();
            i = zu + 1;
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
            if (!t.endsWith(QLatin1Char(' ')))
                t += QLatin1Char(' ');
        } else {
            t += c;
        }
        ++i;
    }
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
    for (const QString& z : zeilen) {
        if (z.isEmpty() && (knapp.isEmpty() || knapp.last().isEmpty()))
            continue;
        knapp << z;
    }
    while (!knapp.isEmpty() && knapp.last().isEmpty())
        knapp.removeLast();
    return knapp.join(QLatin1Char('\n'));
}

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
    if (GMIME_IS_MULTIPART(koerper))
        g_mime_multipart_foreach(GMIME_MULTIPART(koerper), teilMerken, &t);
    else
        teilMerken(nullptr, koerper, &t);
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
    const QString rest = betreff.mid(10);
    const qsizetype blank = rest.indexOf(QLatin1Char(' '));
    b.von = rest.left(blank < 0 ? rest.size() : blank);
    const qsizetype fuer = rest.indexOf(QLatin1String("FUER "), b.von.size(), Qt::CaseInsensitive);
    if (fuer >= 0)
        b.fuer = rest.mid(fuer + 5).trimmed().section(QLatin1Char(' '), 0, 0);
    return b;
}

QString Posteingang::Notiztext(const QString& absender, const QString& text) {
    QString t = text.normalized(QString::NormalizationForm_C);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QString sauber;
    sauber.reserve(t.size());
    for (const char32_t c : t.toUcs4()) {
        if (c == U'\n') {
            sauber += QStringLiteral("\r\n");
        } else if (c == U'\t') {
            sauber += QLatin1Char('\t');
        } else if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
            sauber += QLatin1Char(' ');
        } else {
            const QString z = QString::fromUcs4(&c, 1);
            sauber += Win1252::darstellbar(z) ? z : QStringLiteral("?");
        }
    }
    while (sauber.endsWith(QStringLiteral("\r\n")))
        sauber.chop(2);
    QString von = absender.isEmpty() ? QStringLiteral("(unbekannt)") : absender;
    if (!Win1252::darstellbar(von))
        von = QString::fromLatin1(Win1252::kodieren(von));
    QString ganz = QStringLiteral("Von: ") + von + QStringLiteral("\r\n") + sauber;
    if (ganz.size() > TNotizen::TextGrenze) {
        qsizetype bis = TNotizen::TextGrenze - Kuerzungsvermerk.size();
        // Not between CR and LF.
        if (bis > 0 && ganz[bis - 1] == QLatin1Char('\r'))
            --bis;
        ganz = ganz.left(bis) + Kuerzungsvermerk;
    }
    return ganz;
}

namespace {

struct Puffer {
    QByteArray daten;
    qsizetype grenze = 0;
    qsizetype gesamt = 0;
};

size_t schreiben(char* daten, size_t groesse, size_t anzahl, void* zeiger) {
    auto* p = static_cast<Puffer*>(zeiger);
    const qsizetype n = static_cast<qsizetype>(groesse * anzahl);
    p->gesamt += n;
    // The rest of a large mail is read and dropped: stopping the transfer would end
    // the session, and with it every deletion marked so far.
    const qsizetype platz = std::max<qsizetype>(0, p->grenze - p->daten.size());
    p->daten.append(daten, std::min(n, platz));
    return groesse * anzahl;
}

// The library's talk is not wanted anywhere: it would show the login.
int schweigen(CURL*, curl_infotype, char*, size_t, void*) {
    return 0;
}

QString verbindungsfehler(CURLcode code, const char* puffer, const QString& server, int port,
                          const QString& benutzer) {
    const QString grund =
        Verbindungsgrund(code, server, port, benutzer, QStringLiteral("nicht angemeldet"))
            .value_or(QStringLiteral("Der Posteingangsserver hat die Abfrage abgebrochen."));
    const QString technisch = KopfzeilenText(QString::fromUtf8(puffer)).trimmed();
    return QStringLiteral("Die Notiz-Post lässt sich nicht abholen.\r\n") + grund +
           QStringLiteral("\r\n") +
           (technisch.isEmpty() ? QString::fromUtf8(curl_easy_strerror(code)) : technisch);
}

// The unique ids of mails whose note is saved, one a line. The file is held locked
// (lock bytes past its end, as every lock of the data directory) for the whole pass.
class Uidgedaechtnis {
public:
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
            const QByteArray uid = z.trimmed();
            if (!uid.isEmpty())
                uids_.insert(uid);
        }
    }
    bool gesperrt() const { return gesperrt_; }
    bool kennt(const QByteArray& uid) const { return uids_.contains(uid); }
    // Only what the server still holds is worth remembering.
    void behalten(const QSet<QByteArray>& aufDemServer) {
        const qsizetype vorher = uids_.size();
        uids_.intersect(aufDemServer);
        if (uids_.size() != vorher)
            schreiben();
    }
    void merken(const QByteArray& uid) {
        uids_.insert(uid);
        schreiben();
    }

private:
    void schreiben() {
        QList<QByteArray> liste(uids_.begin(), uids_.end());
        std::sort(liste.begin(), liste.end());
        QByteArray inhalt;
        for (const QByteArray& u : liste)
            inhalt += u + "\r\n";
        datei_.schreiben(0, inhalt);
        datei_.kuerzen(inhalt.size());
        datei_.sichern();
    }

    TDatei datei_;
    bool gesperrt_ = false;
    QSet<QByteArray> uids_;
};

struct CurlHandle {
    CURL* h = curl_easy_init();
    ~CurlHandle() {
        // Ends the session with QUIT: only then does the server remove what was marked.
        if (h)
            curl_easy_cleanup(h);
    }
};

} // namespace

TPostabruf::TPostabruf(TPostfachKonto konto, TDienste dienste)
    : konto_(std::move(konto)), d_(std::move(dienste)) {}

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
    QSet<QString> bekannte;
    if (!konto_.BekannteAbsender.trimmed().isEmpty()) {
        const TAdresszerlegung z = AdressenZerlegen(konto_.BekannteAbsender);
        if (!z.ok()) {
            bericht.fehler = QStringLiteral("Die Adresse %1 unter BekannteAbsender in mandant.ini "
                                            "ist ungültig.")
                                 .arg(z.ungueltig);
            return bericht;
        }
        for (const TMailAdresse& a : z.adressen)
            bekannte.insert(a.adresse.toLower());
    }

    std::optional<Uidgedaechtnis> merker;
    try {
        merker.emplace(d_.umgebung->datenverzeichnis + Uiddateiname());
    } catch (const StoreFehler& f) {
        bericht.fehler = f.text();
        return bericht;
    }
    Uidgedaechtnis& gedaechtnis = *merker;
    if (!gedaechtnis.gesperrt()) {
        bericht.anderswoBeschaeftigt = true;
        return bericht;
    }

    CurlHandle curl;
    CURL* h = curl.h;
    if (!h) {
        bericht.fehler = QStringLiteral("Die Netzwerkbibliothek lässt sich nicht starten.");
        return bericht;
    }
    QByteArray zertifikate;
    // The main window waits for the server: 15 s to connect, 30 s of silence at most.
    if (!SicherEinrichten(h, "pop3,pop3s", konto_.CAFile, zertifikate, 15L, 30L)) {
        bericht.fehler = QStringLiteral("Die Zertifikatsdatei \"%1\" (CAFile in mandant.ini, "
                                        "EmailEmpfangen) lässt sich nicht lesen.")
                             .arg(KopfzeilenText(konto_.CAFile));
        return bericht;
    }
    curl_easy_setopt(h, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, schweigen);
    const QByteArray benutzer = konto_.Benutzername.toUtf8();
    QByteArray passwort = konto_.Passwort.toUtf8();
    curl_easy_setopt(h, CURLOPT_USERNAME, benutzer.constData());
    curl_easy_setopt(h, CURLOPT_PASSWORD, passwort.constData());
    passwort.fill('\0');
    char fehlertext[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, fehlertext);
    Puffer puffer;
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, schreiben);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &puffer);

    const QByteArray basis = url.toEncoded();
    auto befehl = [&](const QByteArray& pfad, const char* kommando, bool mitText,
                      qsizetype grenze) {
        puffer = Puffer{};
        puffer.grenze = grenze;
        fehlertext[0] = '\0';
        const QByteArray ziel = basis + "/" + pfad;
        curl_easy_setopt(h, CURLOPT_URL, ziel.constData());
        curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, kommando);
        curl_easy_setopt(h, CURLOPT_NOBODY, mitText ? 0L : 1L);
        return curl_easy_perform(h);
    };
    auto abbrechen = [&](CURLcode code) {
        bericht.fehler = verbindungsfehler(code, fehlertext, url.host(), port, konto_.Benutzername);
        return bericht;
    };

    // The mailbox's list with the unique ids: "1 abc\r\n2 def\r\n".
    if (const CURLcode c = befehl({}, "UIDL", true, 4 << 20); c != CURLE_OK)
        return abbrechen(c);
    std::vector<std::pair<int, QByteArray>> liste;
    QSet<QByteArray> aufDemServer;
    for (const QByteArray& zeile : puffer.daten.split('\n')) {
        const QList<QByteArray> teile = zeile.trimmed().split(' ');
        bool ok = false;
        const int n = teile.size() == 2 ? teile[0].toInt(&ok) : 0;
        if (!ok || n < 1)
            continue;
        liste.emplace_back(n, teile[1]);
        aufDemServer.insert(teile[1]);
    }
    bericht.imPostfach = static_cast<int>(liste.size());
    try {
        gedaechtnis.behalten(aufDemServer);
    } catch (const StoreFehler& f) {
        bericht.hinweise << f.text();
    }

    auto loeschen = [&](int n) {
        return befehl({}, QByteArray("DELE " + QByteArray::number(n)).constData(), false, 0);
    };
    auto anAdmins = [&](const QString& text) {
        for (int i = 0; i < d_.anwender->Anzahl(); ++i) {
            const TAnwenderI& a = d_.anwender->Eintrag(i);
            if (a.Nummer < 1 || a.Admin == 0)
                continue;
            try {
                Nachrichten::Anhaengen(*d_.umgebung, a.Nummer, d_.absender, text);
            } catch (const StoreFehler& f) {
                bericht.hinweise << f.text();
            }
        }
    };

    for (const auto& [n, uid] : liste) {
        TAbrufMail mail;
        mail.nummer = n;
        mail.uid = QString::fromLatin1(uid);
        if (gedaechtnis.kennt(uid)) {
            mail.art = TAbrufMail::Art::SchonZugestellt;
            bericht.mails.push_back(mail);
            if (const CURLcode c = loeschen(n); c != CURLE_OK)
                return abbrechen(c);
            continue;
        }
        if (const CURLcode c = befehl(QByteArray::number(n), nullptr, true, MailGrenze);
            c != CURLE_OK)
            return abbrechen(c);
        const Posteingang::TMailInhalt inhalt = Posteingang::MailLesen(puffer.daten);
        puffer = Puffer{};
        mail.betreff = inhalt.betreff;
        mail.absender = inhalt.absender;
        const Posteingang::TNotizbetreff b = Posteingang::BetreffZerlegen(inhalt.betreff);
        if (b.notizmail) {
            const TAnwenderI& empfaenger = b.fuer.isEmpty()
                                               ? d_.anwender->AnwenderMitNummer(0)
                                               : d_.anwender->AnwenderMitKuerzel(b.fuer);
            if (empfaenger.Nummer < 1) {
                // The rest of the mailbox waits for the next pass.
                mail.art = TAbrufMail::Art::UnbekannterEmpfaenger;
                bericht.mails.push_back(mail);
                anAdmins(NichtZugestellt);
                if (const CURLcode c = loeschen(n); c != CURLE_OK)
                    return abbrechen(c);
                break;
            }
            if (!bekannte.isEmpty() && !bekannte.contains(inhalt.absender.toLower())) {
                mail.art = TAbrufMail::Art::FremderAbsender;
                bericht.mails.push_back(mail);
                anAdmins(QStringLiteral("Notiz von unbekannter Adresse %1 nicht zugestellt.")
                             .arg(inhalt.absender.isEmpty() ? QStringLiteral("(ohne Absender)")
                                                            : inhalt.absender));
                if (const CURLcode c = loeschen(n); c != CURLE_OK)
                    return abbrechen(c);
                continue;
            }
            if (!inhalt.text) {
                mail.art = TAbrufMail::Art::OhneText;
            } else {
                const int hv = empfaenger.Nummer;
                const QString spitzname = empfaenger.SpitznameText();
                const bool benachrichtigen = empfaenger.Benachrichtigung != 0;
                const int ersteller =
                    b.von.isEmpty() ? 0 : d_.anwender->AnwenderMitKuerzel(b.von).Nummer;
                try {
                    const TNotiz& neu = d_.notizen->NeuMitTexten(
                        [&](TNotiz& e) {
                            e.Wichtig = 1;
                            e.Zeitstempel = Datum::ausZeitpunkt(d_.umgebung->jetzt());
                            e.Ersteller = static_cast<std::uint8_t>(ersteller);
                            e.HV = static_cast<std::uint8_t>(hv);
                        },
                        {Posteingang::Notiztext(inhalt.absender, *inhalt.text)}, true);
                    mail.notiz = neu.Nummer;
                } catch (const StoreFehler& f) {
                    // The mail stays on the server, and so does everything after it.
                    mail.art = TAbrufMail::Art::NichtGespeichert;
                    mail.grund = f.text();
                    bericht.mails.push_back(mail);
                    break;
                }
                mail.art = TAbrufMail::Art::Zugestellt;
                try {
                    gedaechtnis.merken(uid);
                } catch (const StoreFehler& f) {
                    // The note is safe; only a second delivery after a broken connection
                    // is no longer ruled out.
                    bericht.hinweise << f.text();
                }
                anAdmins(QStringLiteral("Notiz für %1 automatisch erstellt!").arg(spitzname));
                if (benachrichtigen) {
                    try {
                        Nachrichten::Anhaengen(*d_.umgebung, hv, ersteller,
                                               QStringLiteral("Du hast eine neue Notiz von mir!"));
                    } catch (const StoreFehler& f) {
                        bericht.hinweise << f.text();
                    }
                }
            }
        } else {
            mail.art = TAbrufMail::Art::KeineNotizmail;
        }
        bericht.mails.push_back(mail);
        if (const CURLcode c = loeschen(n); c != CURLE_OK)
            return abbrechen(c);
    }
    return bericht;
}

QStringList TPostabrufMelder::Melden(const TAbrufbericht& bericht) {
    QStringList zeilen;
    if (bericht.anderswoBeschaeftigt)
        return zeilen;
    QString stoerung;
    if (!bericht.ok()) {
        stoerung = Nachrichten::Einzeilig(bericht.fehler);
    } else {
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

bool TPostabrufMelder::Faellig() {
    if (!gestoert_) {
        takt_ = 0;
        return true;
    }
    return ++takt_ % Ruhetakte == 0;
}
