/*
 * Carries out the store's file access with POSIX calls: opening, byte-range locking, positioned
 * reading and writing, flushing and replacing whole files. The opening functions of TDatei go
 * through nurOeffnen and then istDatei, which turns away anything but a regular file; wiederholt
 * adds the retries and turns a lasting failure into an exception. The operations on an open file
 * need offen() to be true and report system errors through eaFehler, which reads errno. The
 * Dateisystem functions work on paths, and atomarSchreiben combines both halves to replace a file
 * in one step.
 */
#include "Datei.h"

#include <QFileInfo>
#include <QHash>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Uhr = std::chrono::steady_clock;
constexpr auto Pause = std::chrono::milliseconds(20);

QByteArray nativ(const QString& pfad) {
    return QFile::encodeName(pfad);
}

} // namespace

QString Dateisystem::systemFehler(int fehler) {
    return QString::fromLocal8Bit(std::strerror(fehler));
}

QString Dateisystem::keineDateiText(const QString& pfad) {
    return QStringLiteral("\"%1\" ist keine gewöhnliche Datei (sondern ein Ordner, eine Pipe oder "
                          "ein Gerät) und wird nicht benutzt.")
        .arg(pfad);
}

bool Dateisystem::keineBerechtigung(int fehler) {
    return fehler == EACCES || fehler == EPERM;
}

namespace {

// "rw-rw----", "rwxrws---": the rights as `ls -l` writes them.
QString rechteText(mode_t m) {
    const char zeichen[] = "rwxrwxrwx";
    QString t;
    // 0400 is the owner's read bit, and each step moves one bit right, down to 0001 for the
    // others' execute bit: 0640 gives "rw-r-----".
    for (int i = 0; i < 9; ++i)
        t += (m & (0400u >> i)) != 0 ? QLatin1Char(zeichen[i]) : QLatin1Char('-');
    // The special bits share the place of the execute letter: lower case when execute is set too,
    // upper case (32 less in ASCII) when it is not. 02770 gives "rwxrws---", 02760 gives
    // "rwxrwS---".
    const auto besonders = [&t, m](int stelle, mode_t bit, mode_t ausfuehren, char klein) {
        if ((m & bit) != 0)
            t[stelle] = QLatin1Char((m & ausfuehren) != 0 ? klein : static_cast<char>(klein - 32));
    };
    besonders(2, S_ISUID, S_IXUSR, 's');
    besonders(5, S_ISGID, S_IXGRP, 's');
    besonders(8, S_ISVTX, S_IXOTH, 't');
    return t;
}

QString besitzerText(uid_t uid) {
    // getpwuid_r puts the strings of the entry into this buffer, so it has to outlive the copy of
    // pw_name below. A user without an entry is given by number.
    std::vector<char> puffer(16384);
    passwd eintrag{};
    passwd* gefunden = nullptr;
    if (::getpwuid_r(uid, &eintrag, puffer.data(), puffer.size(), &gefunden) == 0 && gefunden)
        return QString::fromLocal8Bit(gefunden->pw_name);
    return QString::number(uid);
}

} // namespace

QString Dateisystem::keineBerechtigungText(const QString& pfad) {
    QString wo = pfad;
    struct stat st {};
    // Climbs until stat succeeds. If /daten/a may not be searched, stat fails on /daten/a/b.dat
    // but can work on /daten/a, and then that folder is named. The root is its own parent, which
    // ends the loop.
    while (::stat(nativ(wo).constData(), &st) != 0) {
        const QString oben = QFileInfo(wo).absolutePath();
        if (oben == wo || oben.isEmpty())
            return QStringLiteral("Keine Berechtigung für %1").arg(pfad);
        wo = oben;
    }
    return QStringLiteral("Keine Berechtigung für %1 (Besitzer %2, Rechte %3)")
        .arg(wo, besitzerText(st.st_uid), rechteText(st.st_mode));
}

TDatei::TDatei(TDatei&& o) noexcept
    : fd_(o.fd_), fehler_(o.fehler_), keineDatei_(o.keineDatei_), kennung_(o.kennung_),
      groesseBeimSperren_(o.groesseBeimSperren_), pfad_(std::move(o.pfad_)) {
    // The source gives up the descriptor; otherwise its destructor would close the file under the
    // new owner and drop its locks.
    o.fd_ = -1;
}

TDatei& TDatei::operator=(TDatei&& o) noexcept {
    if (this != &o) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = o.fd_;
        fehler_ = o.fehler_;
        keineDatei_ = o.keineDatei_;
        kennung_ = o.kennung_;
        groesseBeimSperren_ = o.groesseBeimSperren_;
        pfad_ = std::move(o.pfad_);
        o.fd_ = -1;
    }
    return *this;
}

TDatei::~TDatei() {
    if (fd_ >= 0)
        ::close(fd_);
}

TDatei TDatei::versuchen(const QString& pfad, Modus modus) {
    return versuchen(pfad, modus, NeueDateiRechte);
}

TDatei TDatei::nurOeffnen(const QString& pfad, Modus modus, unsigned rechte, bool* neu) {
    TDatei d;
    d.pfad_ = pfad;
    // Non-blocking only for the open itself: a FIFO without a writer would otherwise
    // hold it forever. Every file of the data directory is regular; anything else is
    // closed again before a single byte is read.
    int flags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    switch (modus) {
    case Modus::Lesen:
        flags |= O_RDONLY;
        break;
    case Modus::LesenSchreiben:
        flags |= O_RDWR;
        break;
    case Modus::Anlegen:
        flags |= O_RDWR | O_CREAT;
        break;
    }
    *neu = false;
    do {
        if (modus == Modus::Anlegen) {
            // First as a new file, so that only the creator sets its permissions.
            d.fd_ = ::open(nativ(pfad).constData(), flags | O_EXCL, rechte);
            *neu = d.fd_ >= 0;
            // The file is there already: it is opened as it is, and *neu stays false so that
            // versuchen leaves its permissions alone. An ordinary account that does not own the
            // file could not change them anyway.
            if (d.fd_ < 0 && errno == EEXIST) {
                d.fd_ = ::open(nativ(pfad).constData(), flags & ~O_CREAT);
                // Gone again between the two opens: try once more from the start. A
                // create that fails with ENOENT (no such folder) is an answer, not a race.
                if (d.fd_ < 0 && errno == ENOENT)
                    errno = EINTR;
            }
        } else {
            d.fd_ = ::open(nativ(pfad).constData(), flags);
        }
    } while (d.fd_ < 0 && errno == EINTR);
    if (d.fd_ < 0) {
        d.fehler_ = errno;
        // A folder opened for writing answers EISDIR: not a file either.
        d.keineDatei_ = d.fehler_ == EISDIR;
    }
    return d;
}

// One fstat gives the type, the identity and the size. After a refusal the descriptor is closed
// and the object no longer open; keineDatei_ then tells a wrong file type, reported as EINVAL,
// from an fstat that failed.
bool TDatei::istDatei() {
    struct stat st {};
    const bool gelesen = ::fstat(fd_, &st) == 0;
    if (!gelesen || !S_ISREG(st.st_mode)) {
        // Set before close, which may change errno.
        fehler_ = gelesen ? EINVAL : errno;
        keineDatei_ = gelesen;
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    kennung_ = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    groesseBeimSperren_ = st.st_size;
    return true;
}

TDatei TDatei::versuchen(const QString& pfad, Modus modus, unsigned rechte) {
    bool neu = false;
    TDatei d = nurOeffnen(pfad, modus, rechte, &neu);
    if (!d.offen() || !d.istDatei())
        return d;
    // istDatei noted a size, but no lock was held then, so the value must not pass for one read
    // under a lock.
    d.groesseBeimSperren_ = -1;
    // The staff share the data directory through its group: every file is theirs to
    // read and write whatever this account's umask says, and nobody else's. The group
    // is the folder's own when it is set-group-ID; the system gives the file that.
    if (neu && ::fchmod(d.fd_, rechte) != 0) {
        d.fehler_ = errno;
        ::close(d.fd_);
        d.fd_ = -1;
        return d;
    }
    // O_NONBLOCK stays: on a regular file it changes no read or write (Linux has no
    // mandatory locks, and every lock here is taken with F_OFD_SETLK, which never
    // blocks anyway), and clearing it cost two calls on every open.
    return d;
}

TDatei TDatei::versuchenUndSperren(const QString& pfad, Modus modus, TSperrbereich bereich,
                                   bool exklusiv, std::chrono::milliseconds wartezeit) {
    bool neu = false;
    // The lock is meant for an existing file, so Anlegen becomes a plain read-write open; neu
    // stays false and the permissions passed go unused.
    TDatei d = nurOeffnen(pfad, modus == Modus::Anlegen ? Modus::LesenSchreiben : modus,
                          NeueDateiRechte, &neu);
    if (!d.offen())
        return d;
    // A lock on a pipe or device reads nothing from it; the look right after refuses it.
    d.sperren(bereich, exklusiv, wartezeit);
    // Must follow the lock, so that the size is taken while the lock is held. A refusal closes the
    // file and shows in offen().
    d.istDatei();
    return d;
}

namespace {

// Tries `versuch` until it opens the file or `wartezeit` is over.
template <class Versuch>
TDatei wiederholt(const QString& pfad, std::chrono::milliseconds wartezeit, Versuch versuch) {
    // The deadline is looked at only after an attempt, so a wartezeit of zero still tries once.
    const auto ende = Uhr::now() + wartezeit;
    for (;;) {
        // An exception from versuch, such as Belegt after a lock wait, passes straight through and
        // is not retried.
        TDatei d = versuch();
        if (d.offen())
            return d;
        if (d.keineDatei())
            throw StoreFehler(FehlerArt::Beschaedigt, Dateisystem::keineDateiText(pfad));
        if (Uhr::now() >= ende) {
            if (Dateisystem::keineBerechtigung(d.fehler()))
                throw StoreFehler(FehlerArt::NichtGefunden,
                                  Dateisystem::keineBerechtigungText(pfad));
            const QString ordner = QFileInfo(pfad).absolutePath();
            throw StoreFehler(FehlerArt::NichtGefunden,
                              QStringLiteral("Die Datei \"%1\" lässt sich nicht öffnen (%2).\r\n"
                                             "Ist das Datenverzeichnis \"%3\" erreichbar?")
                                  .arg(pfad, Dateisystem::systemFehler(d.fehler()), ordner));
        }
        std::this_thread::sleep_for(Pause);
    }
}

} // namespace

TDatei TDatei::oeffnen(const QString& pfad, Modus modus, std::chrono::milliseconds wartezeit) {
    return wiederholt(pfad, wartezeit, [&] { return versuchen(pfad, modus); });
}

TDatei TDatei::oeffnenUndSperren(const QString& pfad, Modus modus, TSperrbereich bereich,
                                 bool exklusiv, std::chrono::milliseconds wartezeit) {
    return wiederholt(pfad, wartezeit, [&] {
        return versuchenUndSperren(pfad, modus, bereich, exklusiv, wartezeit);
    });
}

void TDatei::eaFehler(const char* was) const {
    // Taken first, since building the message may change errno. Callers must come here straight
    // after the failed call.
    const int e = errno;
    if (e == ENOSPC || e == EDQUOT) {
        throw StoreFehler(
            FehlerArt::EinAusgabe,
            QStringLiteral("Kein Platz mehr auf dem Datenträger für die Datei \"%1\". "
                           "Bitte Platz schaffen lassen und es dann noch einmal "
                           "versuchen.")
                .arg(pfad_));
    }
    throw StoreFehler(FehlerArt::EinAusgabe,
                      QStringLiteral("Ein- oder Ausgabefehler beim %1 der Datei \"%2\": %3")
                          .arg(QString::fromLatin1(was), pfad_, Dateisystem::systemFehler(e)));
}

std::int64_t TDatei::groesse() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        eaFehler("Prüfen");
    return st.st_size;
}

// pread may return less than asked for, so the loop goes on from where it stopped until the range
// is full or the file ends. Asking for 100 bytes at 40 before the end yields 40; a laenge of zero
// or less yields an empty array.
QByteArray TDatei::lesen(std::int64_t pos, std::int64_t laenge) const {
    QByteArray puffer;
    if (laenge <= 0)
        return puffer;
    puffer.resize(static_cast<qsizetype>(laenge));
    std::int64_t gelesen = 0;
    while (gelesen < laenge) {
        const ssize_t n = ::pread(fd_, puffer.data() + gelesen,
                                  static_cast<size_t>(laenge - gelesen), pos + gelesen);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            eaFehler("Lesen");
        }
        if (n == 0)
            break;
        gelesen += n;
    }
    puffer.truncate(static_cast<qsizetype>(gelesen));
    return puffer;
}

void TDatei::lesenIn(std::int64_t pos, void* ziel, std::int64_t laenge) const {
    auto* z = static_cast<char*>(ziel);
    std::int64_t gelesen = 0;
    while (gelesen < laenge) {
        const ssize_t n =
            ::pread(fd_, z + gelesen, static_cast<size_t>(laenge - gelesen), pos + gelesen);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            eaFehler("Lesen");
        }
        if (n == 0) {
            // The end of the file is no error to pread and sets no errno, but here a short read is
            // one; EIO gives eaFehler something to report.
            errno = EIO;
            eaFehler("Lesen");
        }
        gelesen += n;
    }
}

// A pwrite may take only part of the data; the rest follows at the matching position. Writing past
// the end makes the file longer, and a failure midway leaves the part already written in place.
void TDatei::schreiben(std::int64_t pos, const void* daten, std::int64_t laenge) const {
    const auto* q = static_cast<const char*>(daten);
    std::int64_t geschrieben = 0;
    while (geschrieben < laenge) {
        const ssize_t n = ::pwrite(fd_, q + geschrieben, static_cast<size_t>(laenge - geschrieben),
                                   pos + geschrieben);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            eaFehler("Schreiben");
        }
        geschrieben += n;
    }
}

void TDatei::kuerzen(std::int64_t laenge) const {
    if (::ftruncate(fd_, laenge) != 0)
        eaFehler("Kürzen");
}

namespace {
// Atomic, because one thread may set the observer while another is in sichern.
std::atomic<TDatei::Sicherungsbeobachter> sicherungsbeobachter{nullptr};
} // namespace

void TDatei::setSicherungsbeobachter(Sicherungsbeobachter b) {
    sicherungsbeobachter = b;
}

void TDatei::sichern() const {
    if (::fsync(fd_) != 0)
        eaFehler("Sichern");
    // Read once into b, so that the pointer tested is the one called even if the observer is
    // changed meanwhile.
    if (const Sicherungsbeobachter b = sicherungsbeobachter)
        b(pfad_);
}

bool TDatei::versucheSperre(TSperrbereich bereich, bool exklusiv) const {
    struct flock fl {};
    fl.l_type = static_cast<short>(exklusiv ? F_WRLCK : F_RDLCK);
    fl.l_whence = SEEK_SET;
    fl.l_start = bereich.pos();
    fl.l_len = bereich.laenge();
    // Open-file-description locks demand an l_pid of 0; with another value fcntl fails with
    // EINVAL.
    fl.l_pid = 0;
    for (;;) {
        if (::fcntl(fd_, F_OFD_SETLK, &fl) == 0)
            return true;
        if (errno == EINTR)
            continue;
        // Both codes mean a conflicting lock held through another open, which is an answer and not
        // a failure; anything else throws.
        if (errno == EAGAIN || errno == EACCES)
            return false;
        eaFehler("Sperren");
    }
}

void TDatei::sperren(TSperrbereich bereich, bool exklusiv,
                     std::chrono::milliseconds wartezeit) const {
    const auto ende = Uhr::now() + wartezeit;
    // The pause starts at 0.2 ms and doubles up to the cap of 20 ms: 0.2, 0.4, 0.8, 1.6, 3.2, 6.4,
    // 12.8, then 20. A short conflict costs little waiting, a long one few calls.
    auto pause = std::chrono::microseconds(200);
    while (!versucheSperre(bereich, exklusiv)) {
        if (Uhr::now() >= ende)
            throw StoreFehler(FehlerArt::Belegt,
                              QStringLiteral("Die Datei \"%1\" ist zu lange von einem anderen "
                                             "Arbeitsplatz belegt. Bitte versuch es gleich noch "
                                             "einmal.")
                                  .arg(pfad_));
        std::this_thread::sleep_for(pause);
        pause = std::min<std::chrono::microseconds>(pause * 2, Pause);
    }
}

void TDatei::entsperren(TSperrbereich bereich) const {
    struct flock fl {};
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = bereich.pos();
    fl.l_len = bereich.laenge();
    if (::fcntl(fd_, F_OFD_SETLK, &fl) != 0)
        eaFehler("Entsperren");
}

namespace {
// Returns the size in bytes as it came, not the number of records. Zero passes, as an empty file
// holds no broken record; 1050 bytes in records of 100 leave 50 over and throw. satzgroesse must
// not be zero.
std::int64_t ganzeSaetze(const TDatei& d, std::int64_t g, std::int64_t satzgroesse) {
    if (g % satzgroesse != 0) {
        throw StoreFehler(FehlerArt::Beschaedigt,
                          QStringLiteral("Die Datei \"%1\" ist beschädigt: %2 Bytes sind keine "
                                         "ganze Zahl von Sätzen zu %3 Bytes.")
                              .arg(d.pfad())
                              .arg(g)
                              .arg(satzgroesse));
    }
    return g;
}
} // namespace

std::int64_t GanzeSaetze(const TDatei& d, std::int64_t satzgroesse) {
    return ganzeSaetze(d, d.groesse(), satzgroesse);
}

std::int64_t GanzeSaetzeBeimSperren(const TDatei& d, std::int64_t satzgroesse) {
    // -1 means that the file was opened without the combined lock and look; then the current size
    // is asked for.
    const std::int64_t g = d.groesseBeimSperren();
    return ganzeSaetze(d, g >= 0 ? g : d.groesse(), satzgroesse);
}

bool Dateisystem::existiert(const QString& pfad) {
    struct stat st {};
    return ::stat(nativ(pfad).constData(), &st) == 0;
}

// Compared with TDatei::kennung() of an open file, this shows whether the path still leads to it:
// after a rename over the path the open file keeps its old inode.
std::optional<TDatei::Kennung> Dateisystem::kennung(const QString& pfad) {
    struct stat st {};
    if (::stat(nativ(pfad).constData(), &st) != 0)
        return std::nullopt;
    return TDatei::Kennung{static_cast<std::uint64_t>(st.st_dev),
                           static_cast<std::uint64_t>(st.st_ino)};
}

QString Dateisystem::finden(const QString& ordner, const QString& name) {
    const QString basis = ordner.endsWith(QLatin1Char('/')) ? ordner : ordner + QLatin1Char('/');
    const QString genau = basis + name;
    if (existiert(genau))
        return genau;
    // Found spellings are remembered, so that a register of another spelling costs one
    // more stat per operation instead of reading the folder every time; a remembered
    // spelling that is gone is looked for again.
    static std::mutex schutz;
    static QHash<QString, QString> gefunden;
    {
        const std::lock_guard<std::mutex> l(schutz);
        const auto it = gefunden.constFind(genau);
        if (it != gefunden.constEnd() && existiert(*it))
            return *it;
    }
    QString treffer;
    if (DIR* d = ::opendir(nativ(basis).constData())) {
        while (const dirent* e = ::readdir(d)) {
            const QString n = QFile::decodeName(e->d_name);
            // The smallest of several spellings, so every workstation picks the same.
            if (n.compare(name, Qt::CaseInsensitive) == 0 && (treffer.isEmpty() || n < treffer))
                treffer = n;
        }
        ::closedir(d);
    }
    // A miss is not remembered, so a file that appears later is found by the next call.
    if (treffer.isEmpty())
        return genau;
    const std::lock_guard<std::mutex> l(schutz);
    gefunden.insert(genau, basis + treffer);
    return basis + treffer;
}

void Dateisystem::ordnerSichern(const QString& ordner) {
    const int fd = ::open(nativ(ordner).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        // Some network file systems refuse fsync on folders; the rename itself stands.
        (void)::fsync(fd);
        ::close(fd);
    }
}

void Dateisystem::umbenennen(const QString& von, const QString& nach) {
    // rename replaces an existing target in one step, so a reader finds either the old file or the
    // new one. Both paths must lie on the same file system.
    if (::rename(nativ(von).constData(), nativ(nach).constData()) != 0) {
        const int e = errno;
        throw StoreFehler(FehlerArt::EinAusgabe,
                          QStringLiteral("\"%1\" lässt sich nicht in \"%2\" umbenennen: %3")
                              .arg(von, nach, systemFehler(e)));
    }
    ordnerSichern(QFileInfo(nach).absolutePath());
}

void Dateisystem::loeschen(const QString& pfad) {
    // atomarSchreiben relies on ENOENT passing: its clean-up also runs when the temporary file was
    // never created.
    if (::unlink(nativ(pfad).constData()) != 0 && errno != ENOENT) {
        const int e = errno;
        throw StoreFehler(
            FehlerArt::EinAusgabe,
            QStringLiteral("\"%1\" lässt sich nicht löschen: %2").arg(pfad, systemFehler(e)));
    }
}

void Dateisystem::atomarSchreiben(const QString& pfad, const QByteArray& inhalt) {
    // A name of this process and moment: two workstations that replace the same file at
    // once must not write into one temporary file.
    static std::atomic<unsigned> zaehler{0};
    // Lies next to the target, so that the rename stays within one folder. The process number and
    // the counter give, for example, "x.dat.neu.4711.0" and then "x.dat.neu.4711.1".
    const QString temp = pfad + QStringLiteral(".neu.%1.%2").arg(::getpid()).arg(zaehler++);
    try {
        {
            TDatei d = TDatei::versuchen(temp, TDatei::Modus::Anlegen);
            if (!d.offen()) {
                throw StoreFehler(FehlerArt::EinAusgabe,
                                  QStringLiteral("\"%1\" lässt sich nicht anlegen: %2")
                                      .arg(temp, systemFehler(d.fehler())));
            }
            // Process numbers come round again, and a leftover of the same name may be longer than
            // inhalt.
            d.kuerzen(0);
            d.schreiben(0, inhalt);
            // Flushed before the rename: otherwise a crash could leave the final name on a file
            // whose content never reached the disk.
            d.sichern();
        }
        umbenennen(temp, pfad);
    } catch (...) {
        // A full disk or a lost share leaves no half-written file of ours behind.
        loeschen(temp);
        throw;
    }
}
