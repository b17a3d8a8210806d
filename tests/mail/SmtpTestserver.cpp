/*
 * Runs an SMTP server as a Python child process and supplies what a mail test needs around it. The
 * constructor has the certificates made, hands their paths and the chosen mode over on the command
 * line, and blocks until the child prints its port as the first line of output. Received mails
 * arrive as .json and .eml pairs in the temporary directory shared with the child, and mails()
 * reads them from there at the time of the call. konto() builds an account from the port, the user
 * and the test CA, which MandantMitMail() can store. Setup errors are thrown as
 * std::runtime_error.
 */
#include "SmtpTestserver.h"

#include "shell/Festeinstellungen.h"
#include "shell/IniDatei.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Relative file names in `args` land in `ordner`, because it is the working directory. The
// channels are merged so that the exception carries what openssl wrote to stderr.
void openssl(const QString& ordner, const QStringList& args) {
    QProcess p;
    p.setWorkingDirectory(ordner);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("openssl"), args);
    // waitForFinished() is also false when the program could not be started, so a missing openssl
    // ends here as well as one that takes over 30 seconds.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error("openssl " + args.join(QLatin1Char(' ')).toStdString() + ": " +
                                 p.readAll().toStdString());
}

// The file is closed, and so flushed, on return. That has to happen before openssl reads it from
// its own process.
void schreiben(const QString& pfad, const QByteArray& inhalt) {
    QFile f(pfad);
    if (!f.open(QIODevice::WriteOnly) || f.write(inhalt) != inhalt.size())
        throw std::runtime_error("kann " + pfad.toStdString() + " nicht schreiben");
}

// A CA certificate with its key in `ordner`: NAME.pem, NAME.key.
void caErzeugen(const QString& ordner, const QString& name, const QString& cn) {
    // "-nodes" leaves the key unencrypted, so openssl asks for no passphrase. CA:TRUE and
    // keyCertSign are what let a verifier accept certificates signed with this key.
    openssl(ordner, {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                     "-nodes", "-keyout", name + ".key", "-out", name + ".pem", "-days", "3",
                     "-subj", "/CN=" + cn, "-addext", "basicConstraints=critical,CA:TRUE",
                     "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
}

} // namespace

const TTestzertifikate& TTestzertifikate::Holen() {
    // Static, so the directory and the files in it last until the program ends; the paths in `z`
    // point into it. If the lambda throws, `z` stays uninitialised and the next call tries again.
    static QTemporaryDir ordner;
    static const TTestzertifikate z = [] {
        if (!ordner.isValid())
            throw std::runtime_error("kein temporäres Verzeichnis");
        const QString o = ordner.path();
        caErzeugen(o, QStringLiteral("ca"), QStringLiteral("Tavrion Test-CA"));
        caErzeugen(o, QStringLiteral("fremd"), QStringLiteral("Fremde Test-CA"));
        // The signing step below reads server.csr, server.ext, ca.pem and ca.key, so all four must
        // exist by then.
        openssl(o, {"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                    "-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1"});
        schreiben(o + QStringLiteral("/server.ext"), "subjectAltName=IP:127.0.0.1,DNS:localhost\n"
                                                     "basicConstraints=CA:FALSE\n"
                                                     "keyUsage=critical,digitalSignature\n"
                                                     "extendedKeyUsage=serverAuth\n");
        openssl(o,
                {"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                 "-CAcreateserial", "-out", "server.pem", "-days", "2", "-extfile", "server.ext"});
        TTestzertifikate t;
        t.ca = o + QStringLiteral("/ca.pem");
        t.fremdeCa = o + QStringLiteral("/fremd.pem");
        t.zertifikat = o + QStringLiteral("/server.pem");
        t.schluessel = o + QStringLiteral("/server.key");
        return t;
    }();
    return z;
}

// A missing or wrongly typed "an" gives an empty list, not an error.
QStringList TEmpfangeneMail::empfaenger() const {
    QStringList l;
    for (const QJsonValue& v : info.value(QStringLiteral("an")).toArray())
        l << v.toString();
    return l;
}

QStringList TEmpfangeneMail::kopf(const QString& name) const {
    QStringList l;
    for (const QJsonValue& v : info.value(QStringLiteral("kopf")).toArray()) {
        // An entry is a pair of name and value. Names are compared without regard to case, and a
        // header that occurs twice gives two values in their order.
        const QJsonArray paar = v.toArray();
        if (paar.at(0).toString().compare(name, Qt::CaseInsensitive) == 0)
            l << paar.at(1).toString();
    }
    return l;
}

QStringList TEmpfangeneMail::kopfnamen() const {
    QStringList l;
    for (const QJsonValue& v : info.value(QStringLiteral("kopf")).toArray())
        l << v.toArray().at(0).toString();
    return l;
}

QStringList TSmtpTestserver::PasswortFormen() {
    // The length 9 is 1 + 7 + 1: NUL, the seven letters of the user name, NUL. Without it the text
    // would end at the first NUL. The name repeats the default of Optionen::benutzer, so the two
    // change together.
    const QByteArray p = Passwort().toUtf8();
    // AUTH LOGIN sends it base64-encoded alone, AUTH PLAIN together with the user.
    return {Passwort(), QString::fromLatin1(p.toBase64()),
            QString::fromLatin1(QByteArray("\0tavrion\0", 9).append(p).toBase64())};
}

// Gives back a text instead of a bool so that a comparison with QString() prints the finding. Both
// values go into a single arg() call, so a "%1" inside `text` stays as it is.
QString PasswortGefunden(const QString& text) {
    for (const QString& form : TSmtpTestserver::PasswortFormen()) {
        if (text.contains(form))
            return QStringLiteral("das Passwort (als \"%1\") steht in: %2").arg(form, text);
    }
    return {};
}

TSmtpTestserver::TSmtpTestserver(Optionen o) : optionen_(std::move(o)) {
    const TTestzertifikate& z = TTestzertifikate::Holen();
    QStringList args{QStringLiteral(TAVRION_SMTP_SKRIPT), QStringLiteral("--ordner"),
                     ordner_.path()};
    switch (optionen_.tls) {
    case Tls::StartTls:
        args << "--tls"
             << "starttls";
        break;
    case Tls::Implizit:
        args << "--tls"
             << "implizit";
        break;
    case Tls::Keine:
        args << "--tls"
             << "keins";
        break;
    }
    args << "--zertifikat" << z.zertifikat << "--schluessel" << z.schluessel;
    // An empty option is left off the command line instead of being passed as an empty argument.
    if (!optionen_.benutzer.isEmpty())
        args << "--benutzer" << optionen_.benutzer;
    if (!optionen_.ablehnen.isEmpty())
        args << "--ablehnen" << optionen_.ablehnen;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Passed in the environment because arguments show up in process listings.
    env.insert(QStringLiteral("SMTP_TEST_PASSWORT"), Passwort());
    prozess_.setProcessEnvironment(env);
    prozess_.start(QStringLiteral("/usr/bin/python3"), args);
    if (!prozess_.waitForStarted(10000))
        throw std::runtime_error("python3 startet nicht");
    // Part of a line may arrive first, hence the loop until a line end is there. The 20 seconds
    // apply to one wait, not to the whole loop; a child that dies makes the wait fail and its
    // stderr goes into the message.
    while (!prozess_.canReadLine()) {
        if (!prozess_.waitForReadyRead(20000)) {
            throw std::runtime_error("der SMTP-Testserver meldet keinen Port: " +
                                     prozess_.readAllStandardError().toStdString());
        }
    }
    // toInt() gives 0 for anything that is no number, so the check below catches that too. Reading
    // the line here also keeps the port out of ausgabe().
    port_ = prozess_.readLine().trimmed().toInt();
    if (port_ <= 0)
        throw std::runtime_error("der SMTP-Testserver nennt keinen Port");
}

TSmtpTestserver::~TSmtpTestserver() {
    // Closing its input ends the server; a hung one is killed.
    prozess_.closeWriteChannel();
    // The child must be gone before the members are destroyed: `ordner_` is declared after
    // `prozess_`, so its directory is removed first.
    if (!prozess_.waitForFinished(5000)) {
        prozess_.kill();
        prozess_.waitForFinished(5000);
    }
}

// Reading empties the process's buffers, so the text is collected in `ausgabe_` and a later call
// still returns the earlier part. Within one call stdout comes before stderr, whatever the order
// of writing.
QString TSmtpTestserver::ausgabe() {
    ausgabe_ += QString::fromUtf8(prozess_.readAllStandardOutput());
    ausgabe_ += QString::fromUtf8(prozess_.readAllStandardError());
    return ausgabe_;
}

QList<TEmpfangeneMail> TSmtpTestserver::mails() const {
    QList<TEmpfangeneMail> l;
    const QDir d(ordner_.path());
    // Sorted by file name, so the order of the mails depends on how the script names them.
    for (const QString& json : d.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        TEmpfangeneMail m;
        QFile j(d.filePath(json));
        // Swaps the ending: chopped(5) drops ".json", so "a.json" leads to "a.eml". A .json
        // without its .eml is an error.
        QFile e(d.filePath(json.chopped(5) + QStringLiteral(".eml")));
        if (!j.open(QIODevice::ReadOnly) || !e.open(QIODevice::ReadOnly))
            throw std::runtime_error("empfangene Mail nicht lesbar");
        m.info = QJsonDocument::fromJson(j.readAll()).object();
        m.roh = e.readAll();
        l << m;
    }
    return l;
}

TMailKonto TSmtpTestserver::konto() const {
    TMailKonto k;
    k.Absendername = QStringLiteral("Hilfsmittel Müller");
    k.AbsenderEmail = QStringLiteral("versand@hilfsmittel-test.de");
    k.Postausgangsserver = QStringLiteral("127.0.0.1");
    k.Port = port_;
    k.Benutzername = optionen_.benutzer;
    k.Passwort = Passwort();
    k.CAFile = TTestzertifikate::Holen().ca;
    return k;
}

// The port in `a` stays 0, which lets the system choose a free one; getsockname() then writes the
// choice back in network byte order.
int FreierPort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t laenge = sizeof a;
    if (s < 0 || ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &laenge) != 0)
        throw std::runtime_error("kein freier Port");
    ::close(s);
    return ntohs(a.sin_port);
}

void MandantMitMail(const QString& wurzel, const TMailKonto& konto) {
    TIniDatei ini;
    ini.Setzen(QStringLiteral("Mandant"), QStringLiteral("Name"), QStringLiteral("Testmandant"));
    const QString s = QStringLiteral("EMailSenden");
    ini.Setzen(s, QStringLiteral("Absendername"), konto.Absendername);
    ini.Setzen(s, QStringLiteral("AbsenderEmail"), konto.AbsenderEmail);
    ini.Setzen(s, QStringLiteral("Postausgangsserver"), konto.Postausgangsserver);
    ini.Setzen(s, QStringLiteral("Port"), QString::number(konto.Port));
    ini.Setzen(s, QStringLiteral("Benutzername"), konto.Benutzername);
    ini.Setzen(s, QStringLiteral("Passwort"), konto.Passwort);
    if (!konto.CAFile.isEmpty())
        ini.Setzen(s, QStringLiteral("CAFile"), konto.CAFile);
    if (!ini.Speichern(Mandantpfad(wurzel), true))
        throw std::runtime_error("mandant.ini nicht geschrieben");
}

// Flushed first, or text buffered earlier would end up in the recording. Replacing descriptor 2
// itself also catches writes that bypass stdio; `alt_` keeps the way back.
TStderrMitschnitt::TStderrMitschnitt() {
    std::fflush(stderr);
    alt_ = ::dup(2);
    const QByteArray pfad = QFile::encodeName(ordner_.filePath(QStringLiteral("stderr")));
    datei_ = ::open(pfad.constData(), O_CREAT | O_RDWR | O_TRUNC, 0600);
    if (alt_ < 0 || datei_ < 0 || ::dup2(datei_, 2) < 0)
        throw std::runtime_error("stderr lässt sich nicht umlenken");
}

// `alt_` doubles as the mark that recording is on. The first call returns the content and later
// ones, such as the destructor's, return nothing.
QByteArray TStderrMitschnitt::beenden() {
    if (alt_ < 0)
        return {};
    // Must come while descriptor 2 still leads to the file, otherwise buffered text would be
    // missing from the result.
    std::fflush(stderr);
    ::dup2(alt_, 2);
    ::close(alt_);
    alt_ = -1;
    // Duplicated descriptors share one file offset, which stands behind the last write, so it has
    // to go back to the start before reading.
    QByteArray inhalt;
    ::lseek(datei_, 0, SEEK_SET);
    char puffer[4096];
    for (ssize_t n; (n = ::read(datei_, puffer, sizeof puffer)) > 0;)
        inhalt.append(puffer, n);
    ::close(datei_);
    datei_ = -1;
    // What was caught still shows, so that a failing test can be read.
    if (!inhalt.isEmpty())
        std::fwrite(inhalt.constData(), 1, static_cast<std::size_t>(inhalt.size()), stderr);
    return inhalt;
}

TStderrMitschnitt::~TStderrMitschnitt() {
    beenden();
}
