// Sending against a real SMTP server on 127.0.0.1 with STARTTLS, AUTH LOGIN and the
// certificate of a test CA: what arrives, byte for byte, and every way a mail can fail
// to go out, none of which may ever look like a sent mail or show the password.

#include "mail/Mailnachricht.h"
#include "SmtpTestserver.h"
#include "hilfe/TestHilfe.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

using Art = TVersandergebnis::Art;
using Feld = TVersandergebnis::Feld;

// Sends `n` with stderr caught; the password must show in neither.
TVersandergebnis senden(TMailnachricht& n) {
    // The capture has to begin before Senden and end right after it, so that all the sending
    // writes to stderr is searched. The checks are EXPECT because ASSERT cannot be used in a
    // function that returns a value; the caller gets the result even when one of them fails.
    TStderrMitschnitt mitschnitt;
    const TVersandergebnis e = n.Senden();
    const QString fehlerausgabe = QString::fromUtf8(mitschnitt.beenden());
    EXPECT_EQ(PasswortGefunden(fehlerausgabe), QString());
    EXPECT_EQ(PasswortGefunden(e.text + e.antwort), QString());
    return e;
}

// Gives 3 * 256 = 768 bytes, each value three times, among them NUL, lone CR and LF and everything
// above 0x7F. An attachment treated as text anywhere on its way would come back changed.
QByteArray alleBytes() {
    QByteArray b;
    for (int runde = 0; runde < 3; ++runde) {
        for (int i = 0; i < 256; ++i)
            b.append(static_cast<char>(i));
    }
    return b;
}

} // namespace

// One mail with every field filled, checked from three sides: the envelope the server was given,
// the headers and parts as decoded, and the raw bytes as they came over the line.
TEST(Mailversand, KommtMitAllenFeldernUnverfaelschtAn) {
    TSmtpTestserver server;
    QTemporaryDir ordner;
    const QString anlage = ordner.filePath(QStringLiteral("Rechnung März.pdf"));
    {
        // The block closes the file before the mail is sent; until then part of the content could
        // still sit in the buffer of QFile and the attachment would be read too short.
        QFile f(anlage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n" + alleBytes());
    }
    // The text holds what SMTP treats specially: a line with a single dot, which ends the message
    // unless it is escaped, a line that begins with a dot, and one of 1200 characters, longer than
    // the 998 a line may have. It ends without a line break, and none may be added.
    const QString text =
        QStringLiteral(
            "Sehr geehrter Herr Müller,\r\n\r\nanbei die Rechnung für Ihre Braillezeile.\r\n"
            ".\r\n"
            ". Eine Zeile, die mit einem Punkt beginnt.\r\n"
            "Grüße – Ihr Team ✓\r\n") +
        QString(1200, QLatin1Char('x')) + QStringLiteral("\r\nEnde");
    const QString betreff = QStringLiteral("Ihre Bestellung: Braillezeile für Straße 5 – ✓ "
                                           "geliefert, und ein langer Betreff, der umbrochen "
                                           "werden muss, weil er über die Zeile geht");

    TMailnachricht n(server.konto());
    // Two recipients separated by "; ", one of them with a name.
    n.An = QStringLiteral("Hans Müller <hans@kunde.example>; zweite@kunde.example");
    n.CC = QStringLiteral("kopie@kunde.example");
    // The blind copy goes to the sender's own address, so that address shows up below both as
    // sender and as last recipient.
    n.BCC = QStringLiteral("versand@hilfsmittel-test.de");
    n.Betreff = betreff;
    n.Nachrichtentext = text;
    n.Anlage = anlage;
    const TVersandergebnis e = senden(n);
    ASSERT_TRUE(e.gesendet()) << e.text.toStdString();
    EXPECT_EQ(e.antwort, QStringLiteral("250 2.0.0 Ok: angenommen als 001"));

    const QList<TEmpfangeneMail> mails = server.mails();
    ASSERT_EQ(mails.size(), 1);
    const TEmpfangeneMail& m = mails[0];
    EXPECT_TRUE(m.info.value("verschluesselt").toBool());
    EXPECT_TRUE(m.info.value("angemeldet").toBool());
    EXPECT_EQ(m.info.value("von").toString(), QStringLiteral("versand@hilfsmittel-test.de"));
    // The envelope lists To, Cc and Bcc recipients in this order. The blind copy must be found
    // here, since this is what delivers it, while the headers below must not mention it.
    EXPECT_EQ(m.empfaenger(), (QStringList{"hans@kunde.example", "zweite@kunde.example",
                                           "kopie@kunde.example", "versand@hilfsmittel-test.de"}));

    EXPECT_EQ(m.kopf("From"),
              QStringList{QStringLiteral("Hilfsmittel Müller <versand@hilfsmittel-test.de>")});
    // The field separates the recipients with "; ", the header has to do it with a comma, as the
    // mail standard wants it.
    EXPECT_EQ(m.kopf("To"), QStringList{QStringLiteral(
                                "Hans Müller <hans@kunde.example>, zweite@kunde.example")});
    EXPECT_EQ(m.kopf("Cc"), QStringList{QStringLiteral("kopie@kunde.example")});
    EXPECT_EQ(m.kopf("Bcc"), QStringList{}) << "a blind copy must not be named";
    EXPECT_EQ(m.kopf("Subject"), QStringList{betreff});
    EXPECT_EQ(m.kopf("Date").size(), 1);
    EXPECT_EQ(m.kopf("Message-Id").size(), 1);
    EXPECT_EQ(m.info.value("textZeichensatz").toString(), QStringLiteral("utf-8"));
    QString empfangen = m.info.value("text").toString();
    // Both sides are brought to plain LF, so this compares the wording alone; the line ends are
    // tested on the raw bytes further down.
    empfangen.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_EQ(empfangen, QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

    const QJsonArray anlagen = m.info.value("anlagen").toArray();
    ASSERT_EQ(anlagen.size(), 1);
    const QJsonObject a = anlagen[0].toObject();
    EXPECT_EQ(a.value("name").toString(), QStringLiteral("Rechnung März.pdf"));
    EXPECT_EQ(a.value("typ").toString(), QStringLiteral("application/pdf"));
    // The attachment comes as base64 inside JSON, which could not carry the raw bytes; decoded, it
    // must equal the 9 bytes of the PDF line and the 768 after them.
    EXPECT_EQ(QByteArray::fromBase64(a.value("daten").toString().toLatin1()),
              "%PDF-1.4\n" + alleBytes());

    // On the wire: 7-bit, CR LF everywhere, lines within the limit of the standard, the
    // subject as UTF-8 encoded words.
    for (char c : m.roh)
        ASSERT_LT(static_cast<unsigned char>(c), 0x80) << "8-bit byte in the message";
    const QList<QByteArray> zeilen = m.roh.split('\n');
    // The last piece of the split is what follows the final LF and has no line end of its own, so
    // the loop stops before it. The other pieces still carry their CR: 998 characters and the CR
    // make the 999 allowed here.
    for (qsizetype i = 0; i + 1 < zeilen.size(); ++i) {
        ASSERT_TRUE(zeilen[i].endsWith('\r')) << "line " << i << " ends without CR";
        ASSERT_LE(zeilen[i].size(), 999) << "line " << i;
    }
    // The CR LF in front finds the header only at the start of a line, not the same word within
    // another one. The charset of an encoded word may be written in either case, hence toLower.
    const qsizetype betreffzeile = m.roh.indexOf("\r\nSubject: ");
    ASSERT_GE(betreffzeile, 0);
    EXPECT_TRUE(m.roh.mid(betreffzeile, 200).toLower().contains("=?utf-8?"))
        << m.roh.left(600).toStdString();
}

TEST(Mailversand, OhneKopieKeinKopfUndImplizitesTls) {
    // Empty "CC:" and "BCC:" leave no header behind; and a server that speaks TLS from
    // the first byte (port 465) takes the mail the same way.
    for (const bool implizit : {false, true}) {
        TSmtpTestserver::Optionen o;
        o.tls = implizit ? TSmtpTestserver::Tls::Implizit : TSmtpTestserver::Tls::StartTls;
        // Each round has a server of its own, so exactly one mail is expected in both.
        TSmtpTestserver server(o);
        TMailnachricht n(server.konto());
        // Account and server must agree on the kind of TLS: with implicit TLS the handshake comes
        // before the greeting, with STARTTLS after it, and a mismatch would leave both sides
        // waiting or failing.
        n.ImplizitesTls = implizit;
        n.An = QStringLiteral("kunde@kunde.example");
        n.Betreff = QStringLiteral("Termin");
        n.Nachrichtentext = QStringLiteral("Kurz.");
        const TVersandergebnis e = senden(n);
        ASSERT_TRUE(e.gesendet()) << e.text.toStdString();
        const QList<TEmpfangeneMail> mails = server.mails();
        ASSERT_EQ(mails.size(), 1);
        EXPECT_TRUE(mails[0].info.value("verschluesselt").toBool());
        EXPECT_EQ(mails[0].empfaenger(), QStringList{"kunde@kunde.example"});
        EXPECT_FALSE(mails[0].kopfnamen().contains("Cc", Qt::CaseInsensitive));
        EXPECT_FALSE(mails[0].kopfnamen().contains("Bcc", Qt::CaseInsensitive));
        EXPECT_EQ(mails[0].info.value("anlagen").toArray().size(), 0);
    }
}

// The line breaks stand in the two values that go into headers, the sender name and the subject.
// The subject also holds an empty line, which would end the headers and turn the rest into body
// text.
TEST(Mailversand, ZeilenumbruchBeginntKeinenKopf) {
    TSmtpTestserver server;
    TMailKonto konto = server.konto();
    konto.Absendername = QStringLiteral("Hilfsmittel\r\nX-Eingeschleust: 1");
    TMailnachricht n(konto);
    n.An = QStringLiteral("kunde@kunde.example");
    n.Betreff = QStringLiteral("Angebot\r\nBcc: opfer@fremd.example\r\n\r\nText");
    n.Nachrichtentext = QStringLiteral("Hallo");
    const TVersandergebnis e = senden(n);
    ASSERT_TRUE(e.gesendet()) << e.text.toStdString();
    // value(0) yields an empty mail if none has arrived, so the checks below fail instead of
    // reading past the end of the list.
    const TEmpfangeneMail m = server.mails().value(0);
    EXPECT_EQ(m.empfaenger(), QStringList{"kunde@kunde.example"});
    EXPECT_FALSE(m.kopfnamen().contains("Bcc", Qt::CaseInsensitive));
    EXPECT_FALSE(m.kopfnamen().contains("X-Eingeschleust", Qt::CaseInsensitive));
    // A run of line breaks becomes a single space: the CR LF CR LF before "Text" leaves one, just
    // like the single CR LF before "Bcc".
    EXPECT_EQ(m.kopf("Subject"),
              QStringList{QStringLiteral("Angebot Bcc: opfer@fremd.example Text")});
    // A colon is not allowed in a bare display name, so the name has to come in quotes.
    EXPECT_EQ(m.kopf("From"),
              QStringList{QStringLiteral(
                  "\"Hilfsmittel X-Eingeschleust: 1\" <versand@hilfsmittel-test.de>")});
    QString text = m.info.value("text").toString();
    // Here the text is the end of the message, which SMTP closes with CR LF, so "Hallo" comes back
    // with one. In the mail with an attachment the line break before a MIME boundary belongs to
    // the boundary, and the text returns without it.
    EXPECT_EQ(text, QStringLiteral("Hallo\r\n"));
}

TEST(Mailversand, EingabefehlerHaltenDieMailVorDerVerbindungAuf) {
    // None of these reaches the server; each names the field at fault.
    TSmtpTestserver server;
    // Each row has one field at fault and the others valid or empty. The second row shows that
    // separators alone are no recipient and that a valid copy does not stand in for one; the last
    // names a directory, which exists but cannot be read as a file. Where the input holds a line
    // break, the message must show a space.
    const struct {
        const char* an;
        const char* cc;
        const char* bcc;
        const char* anlage;
        Feld feld;
        const char* text;
    } faelle[] = {
        {"", "", "", "", Feld::An, "Bitte gib im Feld \"An:\" mindestens eine Adresse ein."},
        {" ; ", "a@b.de", "", "", Feld::An,
         "Bitte gib im Feld \"An:\" mindestens eine Adresse ein."},
        {"a@b.de; kunde@", "", "", "", Feld::An, "Die Adresse kunde@ ist ungültig."},
        {"a@b.de", "x@y.de\r\nBcc: z@y.de", "", "", Feld::CC,
         "Die Adresse x@y.de Bcc: z@y.de ist ungültig."},
        {"a@b.de", "", "Hans <h@m.de", "", Feld::BCC, "Die Adresse Hans <h@m.de ist ungültig."},
        {"a@b.de", "", "", "/nirgends/Rechnung.pdf", Feld::Anlage,
         "Die Anlage \"/nirgends/Rechnung.pdf\" lässt sich nicht lesen."},
        {"a@b.de", "", "", "/tmp", Feld::Anlage, "Die Anlage \"/tmp\" lässt sich nicht lesen."},
    };
    for (const auto& f : faelle) {
        TMailnachricht n(server.konto());
        n.An = QString::fromUtf8(f.an);
        n.CC = QString::fromUtf8(f.cc);
        n.BCC = QString::fromUtf8(f.bcc);
        n.Anlage = QString::fromUtf8(f.anlage);
        const TVersandergebnis e = senden(n);
        EXPECT_EQ(e.art, Art::Eingabe) << f.an << f.cc << f.bcc << f.anlage;
        EXPECT_EQ(e.feld, f.feld) << f.an << f.cc << f.bcc << f.anlage;
        EXPECT_EQ(e.text, QString::fromUtf8(f.text));
    }
    // A further attachment is read as the first one is.
    TMailnachricht n(server.konto());
    // Only the recipient is valid and the first attachment stays unset, so the finding can come
    // from nothing but the further one.
    n.An = QStringLiteral("a@b.de");
    n.WeitereAnlagen = {QStringLiteral("/nirgends/Rechnung.xml")};
    const TVersandergebnis e = senden(n);
    EXPECT_EQ(e.feld, Feld::Anlage);
    EXPECT_EQ(e.text,
              QStringLiteral("Die Anlage \"/nirgends/Rechnung.xml\" lässt sich nicht lesen."));
    // All cases share one server, so a single count at the end covers every one of them.
    EXPECT_EQ(server.mails().size(), 0);
}

TEST(Mailversand, ScheiternNenntDenGrundUndSendetNichts) {
    // One way to fail: the options the server starts with, a change to the otherwise working
    // account, and the outcome. Empty braces leave the options at their defaults or the account as
    // it is.
    struct Fall {
        const char* name;
        TSmtpTestserver::Optionen server;
        std::function<void(TMailKonto&)> konto;
        const char* an;
        Art art;
        QStringList zeilen; // how the message's lines start
    };
    // The table's lambda takes this string by reference, so it has to live as long as the table
    // does.
    const QString fremdeCa = TTestzertifikate::Holen().fremdeCa;
    const Fall faelle[] = {
        {"falsches Passwort",
         {},
         [](TMailKonto& k) { k.Passwort = QStringLiteral("falsch"); },
         "kunde@kunde.example",
         Art::Verbindung,
         {"Fehler beim Verbindungsaufbau!", "Die Anmeldung als tavrion wurde abgelehnt.",
          "Antwort des Servers: 535 5.7.8 Authentication credentials invalid"}},
        {"falscher Benutzer",
         {},
         [](TMailKonto& k) { k.Benutzername = QStringLiteral("jemand"); },
         "kunde@kunde.example",
         Art::Verbindung,
         {"Fehler beim Verbindungsaufbau!", "Die Anmeldung als jemand wurde abgelehnt.",
          "Antwort des Servers: 535"}},
        {"Server ohne STARTTLS",
         {TSmtpTestserver::Tls::Keine, QStringLiteral("tavrion"), {}},
         {},
         "kunde@kunde.example",
         Art::Verbindung,
         {"Fehler beim Verbindungsaufbau!",
          "Der Server bietet keine verschlüsselte Verbindung (STARTTLS) an; unverschlüsselt "
          "wird nichts gesendet.",
          "STARTTLS"}},
        {"Zertifikat einer fremden CA",
         {},
         [&](TMailKonto& k) { k.CAFile = fremdeCa; },
         "kunde@kunde.example",
         Art::Verbindung,
         {"Fehler beim Verbindungsaufbau!",
          "Das Zertifikat des Servers ist nicht vertrauenswürdig.", "SSL certificate problem"}},
        {"nur die Zertifikate des Systems",
         {},
         [](TMailKonto& k) { k.CAFile.clear(); },
         "kunde@kunde.example",
         Art::Verbindung,
         {"Fehler beim Verbindungsaufbau!",
          "Das Zertifikat des Servers ist nicht vertrauenswürdig.", "SSL certificate problem"}},
        {"Zertifikatsdatei fehlt",
         {},
         [](TMailKonto& k) { k.CAFile = QStringLiteral("/nirgends/ca.pem"); },
         "kunde@kunde.example",
         Art::Verbindung,
         {"Fehler beim Verbindungsaufbau!",
          "Die Zertifikatsdatei \"/nirgends/ca.pem\" (CAFile in mandant.ini) lässt sich nicht "
          "lesen."}},
        {"niemand am Port",
         {},
         [](TMailKonto& k) { k.Port = FreierPort(); },
         "kunde@kunde.example",
         Art::Verbindung,
         {"Fehler beim Verbindungsaufbau!", "Der Server 127.0.0.1 nimmt auf Port ", ""}},
        {"kein Server eingetragen",
         {},
         [](TMailKonto& k) { k.Postausgangsserver.clear(); },
         "kunde@kunde.example",
         Art::Verbindung,
         {"Fehler beim Verbindungsaufbau!",
          "In der Datei mandant.ini ist kein Postausgangsserver eingetragen."}},
        {"Servername mit Pfad",
         {},
         [](TMailKonto& k) { k.Postausgangsserver = QStringLiteral("127.0.0.1/x@y"); },
         "kunde@kunde.example",
         Art::Verbindung,
         {"Fehler beim Verbindungsaufbau!",
          "Der Postausgangsserver \"127.0.0.1/x@y\" in mandant.ini ist kein Rechnername."}},
        {"Empfänger abgelehnt",
         {TSmtpTestserver::Tls::StartTls, QStringLiteral("tavrion"), QStringLiteral("gibtsnicht")},
         {},
         "kunde@kunde.example; gibtsnicht@kunde.example",
         Art::Versand,
         {"Die Mail wurde nicht versendet.", "Der Server hat die Mail nicht angenommen.",
          "Antwort des Servers: 550 5.1.1 Empfaenger unbekannt: gibtsnicht@kunde.example"}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TSmtpTestserver server(f.server);
        // The account is taken from the running server and only then spoiled in one place;
        // everything else in it still works, so the failure has that one cause.
        TMailKonto konto = server.konto();
        // Rows where the server is at fault leave the function empty, and calling an empty
        // std::function throws.
        if (f.konto)
            f.konto(konto);
        TMailnachricht n(konto);
        n.An = QString::fromUtf8(f.an);
        n.Betreff = QStringLiteral("Nicht zugestellt");
        n.Nachrichtentext = QStringLiteral("Text");
        const TVersandergebnis e = senden(n);
        EXPECT_FALSE(e.gesendet());
        EXPECT_EQ(e.art, f.art);
        const QStringList zeilen = e.text.split(QStringLiteral("\r\n"));
        // The number of lines must match exactly, but each line is compared only by its start,
        // because port numbers and the wording of the TLS library vary. An empty start, as in the
        // row with nobody at the port, asks only that the line is there.
        ASSERT_EQ(zeilen.size(), f.zeilen.size()) << e.text.toStdString();
        for (qsizetype i = 0; i < zeilen.size(); ++i)
            EXPECT_TRUE(zeilen[i].startsWith(f.zeilen[i])) << e.text.toStdString();
        // This also holds for the row with two recipients: when the server refuses one, the mail
        // must not go to the other either.
        EXPECT_EQ(server.mails().size(), 0);
        // The output of the server is searched as well, since it sees the login from the other
        // end.
        EXPECT_EQ(PasswortGefunden(server.ausgabe()), QString());
    }
}
