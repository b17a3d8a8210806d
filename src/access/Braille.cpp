/*
 * Turns a list or text file into Braille with an external converter and delivers the result to a
 * printer, either by writing the bytes to a path or by handing the file to `lp`. The result file
 * on disk is the link between the two steps, so conversion has to succeed before sending. Both
 * external programs run through one helper, whose outcome the callers translate into a status with
 * a German message. No state is kept between calls, and each call blocks until it is done or its
 * time is up.
 */
#include "Braille.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using std::chrono::milliseconds;

QString systemFehler(int fehler) {
    return QString::fromLocal8Bit(std::strerror(fehler));
}

QString sekunden(milliseconds zeit) {
    // Rounds up, so that a short limit is never reported as 0: 1500 ms gives 2499 / 1000 = 2, and
    // 1 ms gives 1.
    const auto s = (zeit.count() + 999) / 1000;
    return s == 1 ? QStringLiteral("1 Sekunde") : QStringLiteral("%1 Sekunden").arg(s);
}

// A reason after a colon: a message of its own lines starts on the next line.
QString mitGrund(const QString& satz, const QString& grund) {
    return grund.startsWith(QLatin1String("\r\n")) ? satz + grund : satz + u' ' + grund;
}

// What another program wrote to stderr, fit for a message box: its own line breaks, no
// other control characters, and not endless.
QString meldungAus(const QByteArray& roh) {
    // Trimming makes output of nothing but white space empty, and the callers then report the exit
    // code instead.
    QString text = QString::fromLocal8Bit(roh).trimmed();
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QString sauber;
    for (QChar c : std::as_const(text)) {
        if (c == QLatin1Char('\n'))
            sauber.append(QLatin1String("\r\n"));
        else if (c == QLatin1Char('\t'))
            sauber.append(QLatin1Char(' '));
        else if (c.category() != QChar::Other_Control)
            sauber.append(c);
    }
    // Counted after the cleaning, so each line break takes two of the 1000 characters.
    if (sauber.size() > 1000)
        sauber = sauber.left(1000) + QStringLiteral(" ...");
    return sauber;
}

// The outcome of one run, to be read in order. Without `gestartet` there is just `startfehler`;
// with `zuLange` the crash flag, code and message were not filled in. Only after both are ruled
// out do `abgestuerzt`, `code` and `meldung` say anything.
struct TLauf {
    bool gestartet = false;
    bool zuLange = false;
    bool abgestuerzt = false;
    int code = 0;
    QString startfehler;
    QString meldung; // stderr
};

// Runs a program with an argument list, never through a shell, and waits at most
// `zeitlimit`; a program that takes longer is ended.
TLauf ausfuehren(const QString& programm, const QStringList& argumente, milliseconds zeitlimit) {
    TLauf lauf;
    QProcess p;
    p.setProgram(programm);
    p.setArguments(argumente);
    // With the null device as input, a program that asks for something reads end of file instead
    // of waiting. Standard output is discarded; stderr stays readable for the message.
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start();
    // Starting gets at most 30 seconds, even with the usual limit of 60. The wait for the end then
    // begins anew with the full limit, so a call can last longer than `zeitlimit`.
    if (!p.waitForStarted(int(std::min<milliseconds::rep>(zeitlimit.count(), 30'000)))) {
        lauf.startfehler = p.errorString();
        return lauf;
    }
    lauf.gestartet = true;
    // `waitForFinished` also returns false when the process has already ended, so the state
    // decides whether the time really ran out.
    if (!p.waitForFinished(int(zeitlimit.count())) && p.state() != QProcess::NotRunning) {
        lauf.zuLange = true;
        p.kill();
        // Gives the killed process up to 5 seconds to end before `p` is destroyed.
        p.waitForFinished(5'000);
        return lauf;
    }
    lauf.abgestuerzt = p.exitStatus() == QProcess::CrashExit;
    lauf.code = p.exitCode();
    lauf.meldung = meldungAus(p.readAllStandardError());
    return lauf;
}

TStatus umwandlungsfehler(const QString& grund) {
    return {FehlerArt::EinAusgabe,
            mitGrund(QStringLiteral("Die Umwandlung in Braille ist fehlgeschlagen:"), grund)};
}

// Converter and configuration are checked before the old result is touched, so a wrong setting
// leaves the previous file in place. From the deletion on, a failure means the earlier result is
// gone.
TStatus umwandeln(const QString& eingabe, const QString& ergebnis, const QString& konfiguration,
                  const QString& konverter, milliseconds zeitlimit) {
    if (konverter.isEmpty() || !QFileInfo(konverter).isFile())
        return {FehlerArt::NichtGefunden, QStringLiteral("RTFC nicht gefunden.")};
    if (konfiguration.isEmpty() || !QFileInfo(konfiguration).isFile())
        return {FehlerArt::NichtGefunden, QStringLiteral("RTFC-Konfiguration nicht gefunden.")};
    // An old result must never pass for the new one.
    if (QFileInfo::exists(ergebnis) && !QFile::remove(ergebnis)) {
        return {FehlerArt::EinAusgabe,
                QStringLiteral("Das alte Braille-Ergebnis \"%1\" lässt sich nicht löschen.")
                    .arg(ergebnis)};
    }
    // The option and its value form one argument. With configuration /a/x.cfg and result /t/y.brl
    // the converter gets "@/a/x.cfg", "-o/t/y.brl" and the input path; spaces in a path need no
    // quoting, as no shell takes part.
    const TLauf lauf = ausfuehren(
        konverter, {QLatin1Char('@') + konfiguration, QStringLiteral("-o") + ergebnis, eingabe},
        zeitlimit);
    if (!lauf.gestartet) {
        return umwandlungsfehler(QStringLiteral("RTFC (\"%1\") lässt sich nicht starten: %2")
                                     .arg(konverter, lauf.startfehler));
    }
    if (lauf.zuLange) {
        return umwandlungsfehler(
            QStringLiteral("RTFC hat nach %1 nicht geendet und wurde abgebrochen.")
                .arg(sekunden(zeitlimit)));
    }
    // The leading line break puts the converter's words on lines of their own, and `mitGrund`
    // recognises it and leaves out the space.
    const QString meldung =
        lauf.meldung.isEmpty() ? QString() : QStringLiteral("\r\n") + lauf.meldung;
    if (lauf.abgestuerzt)
        return umwandlungsfehler(QStringLiteral("RTFC ist abgestürzt.") + meldung);
    // What the converter wrote to stderr takes the place of the bare code. With exit code 0 its
    // stderr is ignored.
    if (lauf.code != 0) {
        if (lauf.meldung.isEmpty())
            return umwandlungsfehler(
                QStringLiteral("RTFC endete mit dem Fehlercode %1.").arg(lauf.code));
        return umwandlungsfehler(meldung);
    }
    // Exit code 0 alone does not count as success. Since an old result was deleted above, a file
    // found here appeared after that.
    if (!QFileInfo(ergebnis).isFile()) {
        return umwandlungsfehler(
            QStringLiteral("RTFC hat kein Ergebnis geschrieben (\"%1\" fehlt).").arg(ergebnis));
    }
    return {};
}

// A printer queue name as CUPS takes it; in particular nothing lp would read as an option.
bool warteschlangeGueltig(const QString& name) {
    if (name.isEmpty() || name.startsWith(QLatin1Char('-')))
        return false;
    // "Braille_1" passes; "Braille 1" fails for its space and "-d" for its first character. A name
    // with a slash does not get here from `AnDruckerSenden`, which treats it as a path.
    for (QChar c : name) {
        if (c.isSpace() || c.category() == QChar::Other_Control || c == QLatin1Char('\\') ||
            c == QLatin1Char('#') || c == QLatin1Char('/') || c == QLatin1Char('"') ||
            c == QLatin1Char('\''))
            return false;
    }
    return true;
}

TStatus druckfehler(const QString& port, const QString& grund) {
    return {FehlerArt::EinAusgabe,
            mitGrund(QStringLiteral("Die Braille-Ausgabe an \"%1\" ist fehlgeschlagen:").arg(port),
                     grund)};
}

// Writes to a file or device named by the port. The port comes from the shared user
// file: only a regular file or a character device is written, and a symbolic link in
// its place is not followed. A printer that takes nothing (switched off, out of paper)
// does not hold the program longer than `zeitlimit`.
TStatus inGeraetSchreiben(const QString& port, const QByteArray& inhalt, milliseconds zeitlimit) {
    // O_NONBLOCK keeps both opening and writing from hanging; a pipe without a reader fails with
    // ENXIO instead of waiting. O_NOFOLLOW turns a link as the last part of the path into ELOOP.
    // O_NOCTTY keeps a terminal from becoming the program's controlling one. There is no O_TRUNC,
    // because the file is emptied only once its type is known. A missing file is created.
    const int fd =
        ::open(QFile::encodeName(port).constData(),
               O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0660);
    if (fd < 0) {
        // Copied at once, because later library calls may change errno.
        const int e = errno;
        if (e == ELOOP)
            return druckfehler(port, QStringLiteral("der Port ist ein symbolischer Link."));
        if (e == ENXIO)
            return druckfehler(port, QStringLiteral("der Port ist keine Datei und kein Gerät."));
        return druckfehler(port, systemFehler(e));
    }
    // Closes the descriptor on each return below, including the error paths.
    struct Schliessen {
        int fd;
        ~Schliessen() { ::close(fd); }
    } schliessen{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return druckfehler(port, systemFehler(errno));
    // The type is taken from the open descriptor, not from the path, so what is checked is also
    // what gets written.
    const bool datei = S_ISREG(st.st_mode);
    if (!datei && !S_ISCHR(st.st_mode))
        return druckfehler(port, QStringLiteral("der Port ist keine Datei und kein Gerät."));
    // Emptying the file first means a shorter result leaves no tail of a longer old one. A regular
    // file then goes back to blocking writes, while a device stays non-blocking so that the
    // deadline can work.
    if (datei) {
        if (::ftruncate(fd, 0) != 0)
            return druckfehler(port, systemFehler(errno));
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    // One deadline for the whole transfer, on a clock that changes to the system time do not move.
    // It is looked at when the device takes nothing at the moment.
    const auto ende = std::chrono::steady_clock::now() + zeitlimit;
    qsizetype geschrieben = 0;
    while (geschrieben < inhalt.size()) {
        const ssize_t n =
            ::write(fd, inhalt.constData() + geschrieben, std::size_t(inhalt.size() - geschrieben));
        // A write may take just part of the data: if 4096 of 10000 bytes go out, the next pass
        // starts at offset 4096 with 5904 left.
        if (n > 0) {
            geschrieben += n;
            continue;
        }
        // A write of 0 bytes sets no errno; treating it as an I/O error keeps the loop from
        // running on without progress.
        const int e = n < 0 ? errno : EIO;
        if (e == EINTR)
            continue;
        if (e != EAGAIN && e != EWOULDBLOCK)
            return druckfehler(port, systemFehler(e));
        const auto rest =
            std::chrono::duration_cast<milliseconds>(ende - std::chrono::steady_clock::now());
        pollfd warten{fd, POLLOUT, 0};
        // A result of 0 from poll means the remaining time has passed. Any other result, even an
        // interrupted or failed poll, leads back to write, which either moves on or reports the
        // actual error.
        if (rest.count() <= 0 || ::poll(&warten, 1, int(rest.count())) == 0) {
            return druckfehler(port, QStringLiteral("der Drucker nimmt seit %1 nichts "
                                                    "an. Ist er eingeschaltet und bereit?")
                                         .arg(sekunden(zeitlimit)));
        }
    }
    // Brings out write errors that appear only when the data reaches the disk. Devices are left
    // out, as many do not support fsync.
    if (datei && ::fsync(fd) != 0)
        return druckfehler(port, systemFehler(errno));
    return {};
}

TStatus anWarteschlange(const QString& warteschlange, const QString& ergebnis,
                        milliseconds zeitlimit) {
    const QString lp = QStandardPaths::findExecutable(QStringLiteral("lp"));
    if (lp.isEmpty()) {
        return druckfehler(warteschlange,
                           QStringLiteral("das Druckprogramm \"lp\" fehlt (Paket cups-client)."));
    }
    // The file by its full path: a name starting with '-' would be read as an option.
    const TLauf lauf = ausfuehren(lp,
                                  {QStringLiteral("-d"), warteschlange, QStringLiteral("-o"),
                                   QStringLiteral("raw"), QFileInfo(ergebnis).absoluteFilePath()},
                                  zeitlimit);
    if (!lauf.gestartet)
        return druckfehler(warteschlange,
                           QStringLiteral("lp startet nicht: %1").arg(lauf.startfehler));
    if (lauf.zuLange) {
        return druckfehler(warteschlange, QStringLiteral("lp hat nach %1 nicht geendet und wurde "
                                                         "abgebrochen.")
                                              .arg(sekunden(zeitlimit)));
    }
    // Exit code 0 means that lp has taken the job into the queue, not that the page has been
    // printed.
    if (lauf.abgestuerzt || lauf.code != 0) {
        return druckfehler(warteschlange,
                           lauf.meldung.isEmpty()
                               ? QStringLiteral("lp endete mit dem Fehlercode %1.").arg(lauf.code)
                               : QStringLiteral("\r\n") + lauf.meldung);
    }
    return {};
}

} // namespace

QString Braille::Konverter(const QString& einstellung) {
    // A setting of nothing but blanks counts as not made.
    if (!einstellung.trimmed().isEmpty())
        return einstellung;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tavrion-brl"));
}

TStatus Braille::ListeUmwandeln(const QString& html, const QString& ergebnis,
                                const QString& konfiguration, const QString& konverter,
                                milliseconds zeitlimit) {
    // The status is kept before the HTML is deleted, so whether the deletion works does not affect
    // the answer. Another attempt needs the HTML written again.
    const TStatus s = umwandeln(html, ergebnis, konfiguration, konverter, zeitlimit);
    QFile::remove(html);
    return s;
}

TStatus Braille::TextUmwandeln(const QString& text, const QString& ergebnis,
                               const QString& konfiguration, const QString& konverter,
                               milliseconds zeitlimit) {
    return umwandeln(text, ergebnis, konfiguration, konverter, zeitlimit);
}

TStatus Braille::AnDruckerSenden(const QString& ergebnis, const QString& port,
                                 milliseconds zeitlimit) {
    const QString ziel = port.trimmed();
    if (ziel.isEmpty()) {
        return {FehlerArt::Ungueltig, QStringLiteral("Für die Braille-Ausgabe ist kein Port "
                                                     "eingestellt (Einstellungen, \"Port:\").")};
    }
    // Read before the kind of port is decided, so a missing result is reported alike for paths and
    // queues. The bytes themselves are used for a path; lp opens the file on its own.
    QFile f(ergebnis);
    if (!f.open(QIODevice::ReadOnly)) {
        return {FehlerArt::NichtGefunden,
                QStringLiteral("Das Braille-Ergebnis \"%1\" lässt sich nicht lesen: %2")
                    .arg(ergebnis, f.errorString())};
    }
    const QByteArray inhalt = f.readAll();
    f.close();
    // A slash decides: "/dev/usb/lp0" is written to directly, "usb/lp0" is refused because it
    // would depend on the current folder, and "Braille" is taken as a queue.
    if (ziel.contains(QLatin1Char('/'))) {
        if (!ziel.startsWith(QLatin1Char('/'))) {
            return druckfehler(ziel, QStringLiteral("der Port muss ein vollständiger Pfad sein "
                                                    "(etwa /dev/usb/lp0)."));
        }
        return inGeraetSchreiben(ziel, inhalt, zeitlimit);
    }
    if (!warteschlangeGueltig(ziel)) {
        return druckfehler(ziel, QStringLiteral("der Port ist weder ein Pfad (etwa /dev/usb/lp0) "
                                                "noch der Name einer Druckerwarteschlange."));
    }
    return anWarteschlange(ziel, ergebnis, zeitlimit);
}

TStatus Braille::ListeDrucken(const QString& html, const QString& ergebnis,
                              const QString& konfiguration, const QString& konverter,
                              const QString& port) {
    // A failed conversion ends here, so nothing reaches the printer. Both steps use the default
    // limit, each for itself.
    if (TStatus s = ListeUmwandeln(html, ergebnis, konfiguration, konverter); !s)
        return s;
    return AnDruckerSenden(ergebnis, port);
}
