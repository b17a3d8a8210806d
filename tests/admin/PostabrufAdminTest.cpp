// tavrion-admin postabruf, run as its own process against the POP3 test server: the
// tenant's settings from "mandant.ini" above the data directory, one line per mail.

#include "hilfe/TestHilfe.h"
#include "mail/Pop3Testserver.h"
#include "mail/SmtpTestserver.h"
#include "notes/Notizen.h"
#include "shell/Anwender.h"
#include "shell/IniDatei.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// The account with the CA file beside "mandant.ini", named relative to the root folder.
void einrichten(const TTestMandant& m, const TPostfachKonto& konto) {
    QDir(m.wurzel.path()).mkpath(QStringLiteral("zertifikate"));
    const QString ziel = m.wurzel.filePath(QStringLiteral("zertifikate/pop3.pem"));
    // Unlike a helper that replaces the file, this copy fails if the target exists, so a tenant
    // can be set up only once.
    ASSERT_TRUE(QFile::copy(konto.CAFile, ziel));
    TIniDatei ini;
    ini.Setzen(QStringLiteral("Mandant"), QStringLiteral("Name"), QStringLiteral("Testmandant"));
    const QString e = QStringLiteral("EmailEmpfangen");
    ini.Setzen(e, QStringLiteral("Posteingangsserver"), konto.Posteingangsserver);
    ini.Setzen(e, QStringLiteral("Port"), QString::number(konto.Port));
    ini.Setzen(e, QStringLiteral("Benutzername"), konto.Benutzername);
    ini.Setzen(e, QStringLiteral("Passwort"), konto.Passwort);
    ini.Setzen(e, QStringLiteral("CAFile"), QStringLiteral("zertifikate/pop3.pem"));
    ASSERT_TRUE(ini.Speichern(Mandantpfad(m.wurzel.path()), true));

    // AB is the administrator, who gets what cannot be delivered.
    TAnwender a(m.umgebung);
    a.Laden();
    // The order matters: AB becomes user 1 and CD user 2, and the crash test below expects its
    // note under number 2.
    for (const char* k : {"AB", "CD"})
        a.Neu()->Kuerzel.setzen(QString::fromLatin1(k));
    a.Eintrag(0).Admin = 1;
    ASSERT_TRUE(a.AlleSpeichern());
}

// Turns an exception from the server's start into a test failure and returns null, so each caller
// has to check the pointer before using it.
std::unique_ptr<TPop3Testserver> serverStarten() {
    try {
        return std::make_unique<TPop3Testserver>();
    } catch (const std::exception& e) {
        ADD_FAILURE() << "POP3-Testserver: " << e.what();
        return nullptr;
    }
}

// The visible notes: addressee and text.
QStringList notizen(const TTestMandant& m) {
    TNotizen n(m.umgebung, [] { return TNotizAnsicht{0, true, false}; });
    n.Laden();
    QStringList l;
    // The number is filled in first and the text last, so a percent sign followed by a digit in a
    // note is not taken for a placeholder.
    for (int i = 0; i < n.Anzahl(); ++i)
        l << QStringLiteral("%1: %2").arg(n.Eintrag(i).HV).arg(n.Text(i));
    return l;
}

// The empty line after the headers separates them from the body. The body is declared as UTF-8,
// which is how the umlauts in the test texts are passed; the subjects stay plain ASCII.
QByteArray mail(const QByteArray& betreff, const QByteArray& text) {
    return "From: anna@example.org\r\nSubject: " + betreff +
           "\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n" + text + "\r\n";
}

} // namespace

TEST(PostabrufAdmin, EinDurchgangMitDenEinstellungenDesMandanten) {
    TTestMandant m;
    const std::unique_ptr<TPop3Testserver> server = serverStarten();
    ASSERT_TRUE(server);
    einrichten(m, server->konto());
    // The order of these four mails is the test: an advertisement, a note that can be delivered, a
    // note for an unknown addressee, which ends the pass, and one behind it that must stay
    // untouched.
    server->einlegen(QStringLiteral("werbung"), mail("Angebot", "kaufen"));
    server->einlegen(QStringLiteral("notiz"), mail("Notiz von ab fuer cd", "Bitte zurückrufen"));
    server->einlegen(QStringLiteral("niemand"), mail("Notiz von ab fuer xy", "weg"));
    server->einlegen(QStringLiteral("spaeter"), mail("Notiz von cd fuer ab", "später"));

    QString aus, fehler;
    ASSERT_EQ(AdminStarten({"postabruf", m.daten}, &aus, &fehler), 0) << fehler.toStdString();
    // The four mails are counted before any is deleted. Only mail 2 counts as a note created; the
    // notice to the administrators about mail 3 is not included in the final "1 Notizen".
    EXPECT_EQ(aus,
              QStringLiteral(
                  "Hole die Notiz-Post von 127.0.0.1, Port %1, als notizen ...\n"
                  "Im Postfach: 4 Mails\n"
                  "Mail 1 von anna@example.org, Betreff \"Angebot\": keine Notiz-Mail; gelöscht.\n"
                  "Mail 2 von anna@example.org, Betreff \"Notiz von ab fuer cd\": Notiz Nr. 1 "
                  "angelegt.\n"
                  "Mail 3 von anna@example.org, Betreff \"Notiz von ab fuer xy\": Empfänger "
                  "unbekannt; Administratoren benachrichtigt; gelöscht. Die weiteren Mails "
                  "bleiben bis zum nächsten Abruf liegen.\n"
                  "1 Notizen angelegt.\n")
                  .arg(server->tlsPort()));
    EXPECT_EQ(fehler, QString());
    // Mail 2 is gone as well, although its line does not mention a deletion; just the mail behind
    // the undeliverable one remains.
    EXPECT_EQ(server->mails(), QStringList{"spaeter"});
    EXPECT_EQ(TPop3Testserver::PasswortGefunden(aus + fehler), QString());

    // A wrong password: nothing taken, the reason on stderr, never the password.
    TPostfachKonto falsch = server->konto();
    // The wrong password contains the right one, so output that repeats it would give away both,
    // and both are looked for below.
    falsch.Passwort = QStringLiteral("falsch-") + TPop3Testserver::Passwort();
    QFile::remove(m.wurzel.filePath(QStringLiteral("zertifikate/pop3.pem")));
    QFile::remove(Mandantpfad(m.wurzel.path()));
    TTestMandant leer;
    einrichten(leer, falsch);
    QDir(m.daten).removeRecursively();
    ASSERT_EQ(AdminStarten({"postabruf", leer.daten}, &aus, &fehler), 1);
    EXPECT_TRUE(fehler.contains(QStringLiteral("Die Anmeldung als notizen wurde abgelehnt.")))
        << fehler.toStdString();
    EXPECT_FALSE((aus + fehler).contains(falsch.Passwort));
    EXPECT_EQ(TPop3Testserver::PasswortGefunden(aus + fehler), QString());
    // The refused login must leave the mail from the first pass in the mailbox.
    EXPECT_EQ(server->mails(), QStringList{"spaeter"});
}

// Killed while it delivers (its notes written, not yet shown; shown, not yet remembered
// as done): the next pass neither loses the note nor delivers it twice.
TEST(PostabrufAdmin, AbsturzBeimZustellenDoppeltNichts) {
    // Both rounds share this server, so each has to leave the mailbox empty for the next; the
    // check after the second pass makes sure of it.
    const std::unique_ptr<TPop3Testserver> server = serverStarten();
    ASSERT_TRUE(server);
    for (const char* schritt : {"postabruf-vermerkt", "postabruf-notiz"}) {
        SCOPED_TRACE(schritt);
        // A fresh tenant for each step keeps notes and delivery records of the previous round out
        // of this one.
        TTestMandant m;
        einrichten(m, server->konto());
        server->einlegen(QStringLiteral("notiz"), mail("Notiz von ab fuer cd", "nur einmal"));
        QString aus, fehler;
        // The variable names the step at which the process kills itself. A negative result means
        // it did not exit normally; 0 or more would mean that the step was never reached and the
        // test proved nothing.
        EXPECT_LT(AdminStarten({"postabruf", m.daten}, &aus, &fehler,
                               {QStringLiteral("TAVRION_ABBRUCH_BEI=") + QLatin1String(schritt)}),
                  0)
            << aus.toStdString() << fehler.toStdString();
        // The mail must still be there after the crash, since the next pass can finish the
        // delivery only if it is offered again. In POP3, deletions take effect only when the
        // session ends with QUIT.
        EXPECT_EQ(server->mails(), QStringList{"notiz"});

        // The same call without the variable runs to its end and has to pick up what the killed
        // process left behind.
        ASSERT_EQ(AdminStarten({"postabruf", m.daten}, &aus, &fehler), 0) << fehler.toStdString();
        EXPECT_EQ(server->mails(), QStringList());
        // Exactly one entry: a lost note would give an empty list, a repeated one two entries. The
        // leading 2 is CD's user number.
        EXPECT_EQ(notizen(m),
                  QStringList{"2: Von: anna@example.org, angeblich von ab\r\nnur einmal"});
    }
}
