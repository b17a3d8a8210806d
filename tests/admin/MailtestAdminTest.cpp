// tavrion-admin mailtest, run as its own process against the SMTP test server: the test
// mail with the tenant's settings from "mandant.ini" above the data directory, and what
// the administrator reads when it does not go out.

#include "hilfe/TestHilfe.h"
#include "mail/SmtpTestserver.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

// The tenant's settings with the test CA as a path relative to the root folder, the
// way an administrator keeps it beside "mandant.ini".
void einrichten(const TTestMandant& m, TMailKonto konto) {
    // QFile::copy does not create folders, so the target folder has to exist first; mkpath also
    // succeeds when it is already there.
    QDir(m.wurzel.path()).mkpath(QStringLiteral("zertifikate"));
    const QString ziel = m.wurzel.filePath(QStringLiteral("zertifikate/mailserver.pem"));
    // QFile::copy refuses to overwrite an existing file. The result of the removal is ignored
    // because a missing file is the normal case.
    QFile::remove(ziel);
    // A failed ASSERT leaves only this helper, not the calling test: "mandant.ini" is then not
    // written and the test carries on without it.
    ASSERT_TRUE(QFile::copy(konto.CAFile, ziel));
    // konto is a by-value copy, so the caller's account keeps its own CA path.
    konto.CAFile = QStringLiteral("zertifikate/mailserver.pem");
    MandantMitMail(m.wurzel.path(), konto);
}

} // namespace

TEST(Mailtest, SendetDieTestnachrichtMitDenEinstellungenDesMandanten) {
    TTestMandant m;
    TSmtpTestserver server;
    einrichten(m, server.konto());
    // The umlaut in the file name has to survive both the command line and the mail's attachment
    // header.
    const QString anhang = m.wurzel.filePath(QStringLiteral("Prüfung.txt"));
    {
        // The inner block closes the file, and so flushes it, before the separate process reads
        // it.
        QFile f(anhang);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The length is given explicitly because the zero byte would otherwise end the string
        // after nine bytes; the comparison at the end of the test takes the same 15 bytes.
        f.write("Zeile 1\r\n\x00\xff Ende", 15);
    }
    QString aus, fehler;
    ASSERT_EQ(AdminStarten({"mailtest", m.daten, "--an", "admin@kunde.example", "--anhang", anhang},
                           &aus, &fehler),
              0)
        << fehler.toStdString();
    // The whole output is compared, so a changed word or an extra line fails here. Only the port
    // is filled in, as it is known only once the server runs.
    EXPECT_EQ(aus, QStringLiteral("Sende eine Testnachricht an admin@kunde.example über 127.0.0.1, "
                                  "Port %1, als tavrion ...\n"
                                  "Die Mail wurde versendet.\n"
                                  "Antwort des Servers: 250 2.0.0 Ok: angenommen als 001\n")
                       .arg(server.port()));
    EXPECT_EQ(fehler, QString());

    const QList<TEmpfangeneMail> mails = server.mails();
    // This must stop the test when nothing arrived, since the lines below index mails[0].
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails[0].empfaenger(), QStringList{"admin@kunde.example"});
    EXPECT_EQ(mails[0].kopf("Subject"), QStringList{QStringLiteral("Tavrion Testnachricht")});
    EXPECT_EQ(mails[0].kopf("From"),
              QStringList{QStringLiteral("Hilfsmittel Müller <versand@hilfsmittel-test.de>")});
    EXPECT_TRUE(mails[0].info.value("text").toString().contains(
        QStringLiteral("Umlaute zur Probe: Ä Ö Ü ä ö ü ß")));
    const QJsonArray anlagen = mails[0].info.value("anlagen").toArray();
    ASSERT_EQ(anlagen.size(), 1);
    EXPECT_EQ(anlagen[0].toObject().value("name").toString(), QStringLiteral("Prüfung.txt"));
    // The server hands over the attachment as base64 inside JSON, which lets CR LF, the zero byte
    // and 0xFF be compared byte for byte.
    EXPECT_EQ(QByteArray::fromBase64(anlagen[0].toObject().value("daten").toString().toLatin1()),
              QByteArray("Zeile 1\r\n\x00\xff Ende", 15));
}

TEST(Mailtest, SagtWarumNichtsVersendetWurde) {
    // One server serves all the cases, so the mail count after the loop covers every one of them.
    TSmtpTestserver server;
    struct Fall {
        const char* name;
        // Changes the working account for this case; left empty, the account stays as it is and
        // the fault lies in the arguments.
        std::function<void(TMailKonto&)> konto;
        QStringList args; // after DIR
        int code;
        const char* fehler; // how stderr starts
    };
    // Code 1 stands for a proper call that could not send, code 2 for a wrong call answered with
    // the usage text. The case with the unused port ends its expected text before the number,
    // because FreierPort() picks it at run time.
    const Fall faelle[] = {
        {"falsches Passwort",
         [](TMailKonto& k) { k.Passwort = QStringLiteral("falsch"); },
         {"--an", "admin@kunde.example"},
         1,
         "Fehler beim Verbindungsaufbau!\nDie Anmeldung als tavrion wurde abgelehnt.\n"
         "Antwort des Servers: 535 5.7.8 Authentication credentials invalid\n"},
        {"niemand am Port",
         [](TMailKonto& k) { k.Port = FreierPort(); },
         {"--an", "admin@kunde.example"},
         1,
         "Fehler beim Verbindungsaufbau!\nDer Server 127.0.0.1 nimmt auf Port "},
        {"fremdes Zertifikat",
         [](TMailKonto& k) { k.CAFile = TTestzertifikate::Holen().fremdeCa; },
         {"--an", "admin@kunde.example"},
         1,
         "Fehler beim Verbindungsaufbau!\nDas Zertifikat des Servers ist nicht "
         "vertrauenswürdig.\nSSL certificate problem"},
        {"falsche Adresse", {}, {"--an", "admin@"}, 1, "Die Adresse admin@ ist ungültig.\n"},
        {"Anhang fehlt",
         {},
         {"--an", "admin@kunde.example", "--anhang", "/nirgends/x.pdf"},
         1,
         "Die Anlage \"/nirgends/x.pdf\" lässt sich nicht lesen.\n"},
        {"ohne Empfänger", {}, {}, 2, "Aufruf:"},
        {"Schalter doppelt",
         {},
         {"--an", "a@kunde.example", "--an", "b@kunde.example"},
         2,
         "Aufruf:"},
        {"unbekannter Schalter",
         {},
         {"--an", "a@kunde.example", "--cc", "b@kunde.example"},
         2,
         "Aufruf:"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TTestMandant m;
        TMailKonto konto = server.konto();
        // Calling an empty std::function would throw std::bad_function_call.
        if (f.konto)
            f.konto(konto);
        einrichten(m, konto);
        QString aus, fehler;
        EXPECT_EQ(AdminStarten(QStringList{"mailtest", m.daten} + f.args, &aus, &fehler), f.code);
        // Only the beginning is compared, as the rest may hold a run-time port or the TLS
        // library's own wording.
        EXPECT_TRUE(fehler.startsWith(QString::fromUtf8(f.fehler))) << fehler.toStdString();
        EXPECT_EQ(PasswortGefunden(aus + fehler), QString());
        if (f.code == 2) {
            EXPECT_TRUE(fehler.contains(QStringLiteral(
                "tavrion-admin mailtest DATENVERZEICHNIS --an ADRESSE [--anhang DATEI]")));
        }
    }
    // Neither a failed login nor a rejected certificate, address, attachment or call may let a
    // mail through.
    EXPECT_EQ(server.mails().size(), 0);
    EXPECT_EQ(PasswortGefunden(server.ausgabe()), QString());

    // Without "mandant.ini" there is nothing to send with.
    TTestMandant ohne;
    QString aus, fehler;
    EXPECT_EQ(AdminStarten({"mailtest", ohne.daten, "--an", "admin@kunde.example"}, &aus, &fehler),
              1);
    // The message names the root folder, not the data directory given on the command line, because
    // that is where the administrator has to put the file.
    EXPECT_EQ(fehler, QStringLiteral("Im Ordner \"%1\" über dem Datenverzeichnis gibt es keine "
                                     "mandant.ini.\n")
                          .arg(ohne.wurzel.path()));
}
