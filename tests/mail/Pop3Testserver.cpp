/*
 * Runs a real Dovecot as a POP3 server on two loopback ports, with all its files in one temporary
 * folder. The constructor builds the folders, certificate, password file and configuration in this
 * order, starts the process and returns only when both ports accept connections; any failure on
 * the way throws. Tests put mails into the Maildir as files and read back which ones are left,
 * without going through the server. The destructor stops the process before the folder goes.
 */
#include "Pop3Testserver.h"

#include "SmtpTestserver.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString programm() {
    for (const char* p : {"/usr/sbin/dovecot", "/usr/local/sbin/dovecot"}) {
        if (QFileInfo(QString::fromLatin1(p)).isExecutable())
            return QString::fromLatin1(p);
    }
    return {};
}

// Throws on a short write too, so a full disk cannot leave half a configuration behind. The rights
// are set afterwards, which makes them independent of the umask.
void schreiben(const QString& pfad, const QByteArray& inhalt, QFile::Permissions rechte) {
    QFile f(pfad);
    if (!f.open(QIODevice::WriteOnly) || f.write(inhalt) != inhalt.size())
        throw std::runtime_error("kann " + pfad.toStdString() + " nicht schreiben");
    f.close();
    f.setPermissions(rechte);
}

bool nimmtAn(int port) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

// In octal these are 0644, 0666 and 0777 for folders, wide because the server may run under
// another user than the test.
const auto AlleLesen = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
const auto AlleSchreiben = AlleLesen | QFile::WriteGroup | QFile::WriteOther;
const auto Ordner = AlleSchreiben | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;

} // namespace

TPop3Testserver::TPop3Testserver() {
    const QString dovecot = programm();
    if (dovecot.isEmpty() || !QFileInfo::exists(QStringLiteral("/usr/lib/dovecot/pop3")))
        throw std::runtime_error("Dovecot mit POP3 fehlt (Pakete dovecot-core und dovecot-pop3d; "
                                 "scripts/setup.sh installiert sie)");
    if (!ordner_.isValid())
        throw std::runtime_error("kein temporäres Verzeichnis");
    const QString o = ordner_.path();
    // The server's own processes must reach the folder and the Maildir.
    QFile::setPermissions(o, Ordner);

    QString benutzer, gruppe;
    // Root can hand the mailbox to nobody and does so; any other user cannot change ids, so the
    // server's processes keep the caller's own.
    if (::getuid() == 0) {
        const passwd* pw = ::getpwnam("nobody");
        if (!pw)
            throw std::runtime_error("kein Benutzer nobody");
        uid_ = pw->pw_uid;
        gid_ = pw->pw_gid;
    } else {
        uid_ = ::getuid();
        gid_ = ::getgid();
    }
    if (const passwd* pw = ::getpwuid(uid_))
        benutzer = QString::fromLocal8Bit(pw->pw_name);
    if (const group* gr = ::getgrgid(gid_))
        gruppe = QString::fromLocal8Bit(gr->gr_name);
    if (benutzer.isEmpty() || gruppe.isEmpty())
        throw std::runtime_error("Benutzer oder Gruppe ohne Namen");

    // Parents come before their children: mkpath would create missing ones by itself, but then
    // without the wide rights and the owner set here.
    for (const char* d : {"run", "state", "log", "home", "home/Maildir", "home/Maildir/new",
                          "home/Maildir/cur", "home/Maildir/tmp"}) {
        const QString pfad = o + QLatin1Char('/') + QString::fromLatin1(d);
        QDir().mkpath(pfad);
        QFile::setPermissions(pfad, Ordner);
        if (::getuid() == 0 && QByteArray(d).startsWith("home") &&
            ::chown(QFile::encodeName(pfad).constData(), uid_, gid_) != 0)
            throw std::runtime_error("chown " + pfad.toStdString());
    }
    maildir_ = o + QStringLiteral("/home/Maildir");

    const TTestzertifikate& z = TTestzertifikate::Holen();
    QFile::copy(z.zertifikat, o + QStringLiteral("/server.pem"));
    QFile::copy(z.schluessel, o + QStringLiteral("/server.key"));
    schreiben(o + QStringLiteral("/passwd"),
              (Benutzer() + QStringLiteral(":{PLAIN}") + Passwort() + QLatin1Char('\n')).toUtf8(),
              AlleLesen);

    tlsPort_ = FreierPort();
    // Nothing holds the first port yet, so a second call may name it again; the loop repeats until
    // the two differ.
    do
        starttlsPort_ = FreierPort();
    while (starttlsPort_ == tlsPort_);
    // Each arg() fills the lowest number still open, so the calls must keep the order of %1 to %8.
    // "%u" is no number and is left for Dovecot. The TLS port goes in twice, as %2 to tell
    // instances apart and as %8 for pop3s.
    const QString konfiguration =
        QStringLiteral("base_dir = %1/run\n"
                       "state_dir = %1/state\n"
                       "log_path = %1/log/dovecot.log\n"
                       "instance_name = tavrion-test-%2\n"
                       "listen = 127.0.0.1\n"
                       "protocols = pop3\n"
                       "ssl = required\n"
                       "ssl_cert = <%1/server.pem\n"
                       "ssl_key = <%1/server.key\n"
                       "auth_mechanisms = plain\n"
                       "disable_plaintext_auth = yes\n"
                       "default_login_user = %3\n"
                       "default_internal_user = %3\n"
                       "default_internal_group = %4\n"
                       "first_valid_uid = 1\n"
                       "passdb {\n  driver = passwd-file\n"
                       "  args = scheme=PLAIN username_format=%u %1/passwd\n}\n"
                       "userdb {\n  driver = static\n"
                       "  args = uid=%5 gid=%6 home=%1/home\n}\n"
                       "mail_location = maildir:%1/home/Maildir\n"
                       "service pop3-login {\n  chroot =\n"
                       "  inet_listener pop3 {\n    port = %7\n  }\n"
                       "  inet_listener pop3s {\n    port = %8\n    ssl = yes\n  }\n}\n"
                       "service anvil {\n  chroot =\n}\n"
                       "service imap-login {\n  chroot =\n}\n")
            .arg(o)
            .arg(tlsPort_)
            .arg(benutzer, gruppe)
            .arg(uid_)
            .arg(gid_)
            .arg(starttlsPort_)
            .arg(tlsPort_);
    schreiben(o + QStringLiteral("/dovecot.conf"), konfiguration.toUtf8(), AlleLesen);

    prozess_.setProcessChannelMode(QProcess::MergedChannels);
    // "-F" keeps Dovecot in the foreground; otherwise it would detach and prozess_ could no longer
    // stop it.
    prozess_.start(
        dovecot, {QStringLiteral("-F"), QStringLiteral("-c"), o + QStringLiteral("/dovecot.conf")});
    if (!prozess_.waitForStarted(5000))
        throw std::runtime_error("Dovecot startet nicht: " + prozess_.errorString().toStdString());
    QDeadlineTimer frist(15000);
    // A started process does not listen yet, so both ports are tried every 20 ms for up to 15
    // seconds. On failure the exception carries the output and the log, because the folder with
    // the log is gone afterwards.
    while (!(nimmtAn(tlsPort_) && nimmtAn(starttlsPort_))) {
        if (frist.hasExpired() || prozess_.state() != QProcess::Running) {
            prozess_.waitForFinished(100);
            throw std::runtime_error(
                "Dovecot läuft nicht: " + QString::fromLocal8Bit(prozess_.readAll()).toStdString() +
                protokoll().toStdString());
        }
        QThread::msleep(20);
    }
}

TPop3Testserver::~TPop3Testserver() {
    if (prozess_.state() != QProcess::NotRunning) {
        // The polite signal comes first so that Dovecot can end its child processes; kill would
        // reach only the main one.
        prozess_.terminate();
        if (!prozess_.waitForFinished(5000)) {
            prozess_.kill();
            prozess_.waitForFinished(2000);
        }
    }
}

// The first mail "rechnung" becomes "1000000001.rechnung.test". The numbers all have ten digits,
// so sorting by text is sorting by arrival. The name must hold no dot, because mails() reads it
// back from between the first two.
void TPop3Testserver::einlegen(const QString& name, const QByteArray& roh) {
    // Dovecot numbers new mails in the order of their file names.
    const QString datei =
        QStringLiteral("%1/new/%2.%3.test").arg(maildir_).arg(1000000000 + ++folge_).arg(name);
    schreiben(datei, roh, AlleSchreiben);
    if (::getuid() == 0)
        (void)::chown(QFile::encodeName(datei).constData(), uid_, gid_);
}

// Both folders are read because a server moves a mail from "new" to "cur" once it has seen it.
// Sorting the full names restores the order across the two.
QStringList TPop3Testserver::mails() const {
    QStringList namen;
    for (const char* d : {"/new", "/cur"})
        namen += QDir(maildir_ + QString::fromLatin1(d)).entryList(QDir::Files);
    // "1000000001.name.test:2,S" -> by number, then the name.
    std::sort(namen.begin(), namen.end());
    QStringList aus;
    for (const QString& n : namen)
        aus << n.section(QLatin1Char('.'), 1, 1);
    return aus;
}

// The account points to the port with TLS from the first byte, not to the STARTTLS port.
TPostfachKonto TPop3Testserver::konto() const {
    TPostfachKonto k;
    k.Posteingangsserver = QStringLiteral("127.0.0.1");
    k.Port = tlsPort_;
    k.Benutzername = Benutzer();
    k.Passwort = Passwort();
    k.CAFile = TTestzertifikate::Holen().ca;
    return k;
}

QString TPop3Testserver::protokoll() const {
    QFile f(ordner_.path() + QStringLiteral("/log/dovecot.log"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Returns an empty string when the text is clear of the password. It looks for three forms: plain,
// base64 alone, and the base64 of AUTH PLAIN, which joins NUL, user, NUL and password; user "u"
// with password "p" would give "AHUAcA==".
QString TPop3Testserver::PasswortGefunden(const QString& text) {
    const QByteArray p = Passwort().toUtf8();
    const QByteArray plain = QByteArray(1, '\0') + Benutzer().toUtf8() + '\0' + p;
    for (const QString& form :
         {Passwort(), QString::fromLatin1(p.toBase64()), QString::fromLatin1(plain.toBase64())}) {
        if (text.contains(form))
            return QStringLiteral("das Passwort (als \"%1\") steht in: %2").arg(form, text);
    }
    return {};
}
