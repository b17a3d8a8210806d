// An older copy of the program beside four workstations of this one, all real processes on
// one data directory. The older copy reads and writes data bytes of the notes record file,
// the memo file and the counter file without any lock, as it always did. Over an SMB share
// byte-range locks are mandatory: a lock of this program over one of those bytes would make
// the older copy's read or write fail with an access error. Linux locks are only advisory,
// so the older copy asks before each read and write, with F_OFD_GETLK over exactly the bytes
// it is about to touch, whether a lock would refuse it there on the share: any lock refuses a
// write, an exclusive one a read. Each such lock is counted as the error the older copy
// would get. Meanwhile the workstations load, lock, save and append in a loop.
//
//   tavrion-altkopie [--operationen N]
//
// Exit code 0 when the older copy never met a lock and everybody did his work, 1 when not.
// A plain main and no gtest, so that fork() happens while the process has only one thread.

#include "Kindprozess.h"
#include "notes/Notizen.h"
#include "store/Zaehler.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>
#include <random>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Uhr = std::chrono::steady_clock;
constexpr int Arbeitsplaetze = 4;
constexpr std::int64_t SatzGroesse = sizeof(NotizSatz);
constexpr int Notizplatz = 3; // the notes' counter slot

static_assert(std::atomic<std::int64_t>::is_always_lock_free);

void ausgeben(std::FILE* wohin, const QString& text) {
    const QByteArray b = text.toUtf8() + '\n';
    std::fwrite(b.constData(), 1, static_cast<std::size_t>(b.size()), wohin);
    std::fflush(wohin);
}

// The three files the older copy touches.
enum Datei { Saetze, Texte, Zaehlerdatei, Dateien };
const char* const Dateinamen[Dateien] = {"Notizdatei", "Textdatei", "Zählerdatei"};

// One anonymous shared page, made before the fork.
struct TGemeinsam {
    std::atomic<std::int32_t> los{0};
    std::atomic<std::int32_t> fertig{0};
    std::atomic<std::int64_t> zugriffe[Dateien]{};
    std::atomic<std::int64_t> verweigert[Dateien]{};
    std::atomic<std::int64_t> operationen{0};
    char ersterFund[512]{};
};

void warteAufLos(const TGemeinsam& g) {
    while (g.los.load() == 0)
        std::this_thread::yield();
}

// ---- the older copy ----

class TAltkopie {
public:
    TAltkopie(TGemeinsam& g, const QString& daten, NotizSatz eigene)
        : g_(g), eigene_(eigene), zufall_(4711) {
        const QString pfade[Dateien] = {
            daten + TNotizen::Beschreibung().dateiBasisname + QStringLiteral(".dat"),
            daten + TNotizen::Beschreibung().dateiBasisname + QStringLiteral(".txm"),
            daten + Zaehler::dateiname()};
        for (int i = 0; i < Dateien; ++i) {
            fd_[i] = ::open(QFile::encodeName(pfade[i]).constData(), O_RDWR | O_CLOEXEC);
            if (fd_[i] < 0)
                throw std::runtime_error(std::strerror(errno));
        }
    }
    ~TAltkopie() {
        for (int fd : fd_)
            ::close(fd);
    }
    TAltkopie(const TAltkopie&) = delete;
    TAltkopie& operator=(const TAltkopie&) = delete;

    // Until every workstation is done, and at least a few thousand rounds.
    void Arbeiten() {
        warteAufLos(g_);
        for (long runde = 0; runde < 3000 || g_.fertig.load() < Arbeitsplaetze; ++runde) {
            // Any record, as a load of the older copy reads it.
            const std::int64_t anzahl = groesse(Saetze) / SatzGroesse;
            if (anzahl > 0) {
                NotizSatz s;
                lesen(Saetze, Zufall(0, anzahl - 1) * SatzGroesse, &s, SatzGroesse);
            }
            // Its own note: marked important and back again, written whole.
            NotizSatz s;
            lesen(Saetze, 0, &s, SatzGroesse);
            s = eigene_;
            s.Wichtig = static_cast<std::uint8_t>(runde % 2);
            schreiben(Saetze, 0, &s, SatzGroesse);

            // A piece of any text, and its own text rewritten in place.
            const std::int64_t texte = groesse(Texte);
            if (texte > 16) {
                char puffer[16];
                lesen(Texte, Zufall(0, texte - 16), puffer, sizeof puffer);
            }
            const QByteArray text(eigene_.Textlaenge, runde % 2 ? 'A' : 'B');
            schreiben(Texte, eigene_.Textposition, text.constData(), text.size());

            // The notes' counter: read, and raised without a lock as the older copy does.
            std::int64_t wert = 0;
            lesen(Zaehlerdatei, Notizplatz * 8, &wert, 8);
            ++wert;
            schreiben(Zaehlerdatei, Notizplatz * 8, &wert, 8);
        }
    }

private:
    std::int64_t Zufall(std::int64_t von, std::int64_t bis) {
        return std::uniform_int_distribution<std::int64_t>(von, bis)(zufall_);
    }

    std::int64_t groesse(Datei d) const {
        const off_t g = ::lseek(fd_[d], 0, SEEK_END);
        return g < 0 ? 0 : g;
    }

    // Would a mandatory lock refuse this access? Any lock refuses a write, an exclusive
    // lock a read; only locks of other opens count, and the older copy holds none.
    void pruefen(Datei d, std::int64_t pos, std::int64_t laenge, bool schreibend) {
        g_.zugriffe[d].fetch_add(1);
        struct flock fl {};
        fl.l_type = static_cast<short>(schreibend ? F_WRLCK : F_RDLCK);
        fl.l_whence = SEEK_SET;
        fl.l_start = pos;
        fl.l_len = laenge;
        if (::fcntl(fd_[d], F_OFD_GETLK, &fl) != 0)
            throw std::runtime_error(std::strerror(errno));
        if (fl.l_type == F_UNLCK)
            return;
        if (g_.verweigert[d].fetch_add(1) == 0) {
            const QByteArray fund =
                QStringLiteral("%1: %2 der Bytes %3..%4 trifft auf eine %5 Sperre über %6..%7")
                    .arg(QString::fromUtf8(Dateinamen[d]),
                         schreibend ? QStringLiteral("Schreiben") : QStringLiteral("Lesen"))
                    .arg(pos)
                    .arg(pos + laenge - 1)
                    .arg(fl.l_type == F_WRLCK ? QStringLiteral("exklusive")
                                              : QStringLiteral("geteilte"))
                    .arg(static_cast<std::int64_t>(fl.l_start))
                    .arg(fl.l_len == 0 ? QStringLiteral("Ende")
                                       : QString::number(fl.l_start + fl.l_len - 1))
                    .toUtf8();
            std::strncpy(g_.ersterFund, fund.constData(), sizeof g_.ersterFund - 1);
        }
    }

    void lesen(Datei d, std::int64_t pos, void* ziel, std::int64_t laenge) {
        pruefen(d, pos, laenge, false);
        if (::pread(fd_[d], ziel, static_cast<std::size_t>(laenge), pos) < 0)
            throw std::runtime_error(std::strerror(errno));
    }
    void schreiben(Datei d, std::int64_t pos, const void* daten, std::int64_t laenge) {
        pruefen(d, pos, laenge, true);
        if (::pwrite(fd_[d], daten, static_cast<std::size_t>(laenge), pos) != laenge)
            throw std::runtime_error(std::strerror(errno));
    }

    TGemeinsam& g_;
    NotizSatz eigene_;
    std::mt19937_64 zufall_;
    int fd_[Dateien] = {-1, -1, -1};
};

// ---- a workstation of this program ----

int Arbeitsplatz(int nummer, int operationen, TGemeinsam& g, const QString& daten) {
    auto u = TStoreUmgebung::fuer(daten);
    // Five processes on two cores under the sanitizer: a lock may be busy for a while.
    u->wartezeit = std::chrono::seconds(20);
    TNotizen notizen(u, [] { return TNotizAnsicht{0, true, false}; });
    std::mt19937 zufall(static_cast<std::uint32_t>(nummer));
    const auto wurf = [&zufall](int bis) {
        return std::uniform_int_distribution<int>(0, bis)(zufall);
    };
    warteAufLos(g);
    int fehler = 0;
    for (int op = 1; op <= operationen; ++op) {
        try {
            const int w = wurf(99);
            if (w < 30) {
                notizen.Neu();
                const int i = notizen.LetzterIndex();
                notizen.TextSetzen(
                    i, QStringLiteral("Arbeitsplatz %1, Schritt %2").arg(nummer).arg(op));
                (void)notizen.Speichern(i);
            } else {
                notizen.Laden();
                const int i = notizen.Anzahl() > 0 ? wurf(notizen.Anzahl() - 1) : -1;
                // Refusals (locked or changed elsewhere) are part of the game here.
                if (w < 55 && i >= 0) {
                    (void)notizen.SperrenUndSpeichern(i, [](TNotiz& n) { n.Wichtig ^= 1; });
                } else if (w < 70 && i >= 0) {
                    notizen.TextSetzen(i, QStringLiteral("geändert von %1").arg(nummer));
                    (void)notizen.Speichern(i);
                } else if (w < 80 && i >= 0) {
                    if (notizen.Sperren(i))
                        (void)notizen.Speichern(i);
                }
            }
            g.operationen.fetch_add(1);
        } catch (const StoreFehler& e) {
            ausgeben(stderr,
                     QStringLiteral("w%1, Schritt %2: %3").arg(nummer).arg(op).arg(e.text()));
            ++fehler;
        }
    }
    g.fertig.fetch_add(1);
    return fehler == 0 ? 0 : 1;
}

int operationenLesen(int argc, char** argv) {
    int n = 400;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--operationen") == 0)
            n = std::atoi(argv[i + 1]);
    }
    if (argc % 2 == 0 || n < 1) {
        ausgeben(stderr, QStringLiteral("Aufruf: tavrion-altkopie [--operationen N]"));
        std::exit(2);
    }
    return n;
}

} // namespace

int main(int argc, char** argv) {
    const int operationen = operationenLesen(argc, argv);
    QTemporaryDir wurzel;
    if (!wurzel.isValid() || !QDir().mkpath(wurzel.filePath(QStringLiteral("daten"))))
        return 1;
    const QString daten = wurzel.filePath(QStringLiteral("daten")) + QLatin1Char('/');

    // The older copy's own note, which it keeps changing: record 1 and its text.
    NotizSatz eigene{};
    {
        TNotizen n(TStoreUmgebung::fuer(daten), {});
        n.Neu();
        n.TextSetzen(0, QStringLiteral("Notiz der alten Kopie"));
        if (!n.Speichern(0).ok())
            return 1;
        eigene = n.Eintrag(0).satz();
    }

    void* seite = ::mmap(nullptr, sizeof(TGemeinsam), PROT_READ | PROT_WRITE,
                         MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (seite == MAP_FAILED)
        return 1;
    auto* g = new (seite) TGemeinsam;

    std::vector<pid_t> kinder;
    for (int k = 0; k <= Arbeitsplaetze; ++k) {
        const pid_t pid = KindStarten(QStringLiteral("Prozess %1").arg(k), [&] {
            if (k != 0)
                return Arbeitsplatz(k, operationen, *g, daten);
            TAltkopie(*g, daten, eigene).Arbeiten();
            return 0;
        });
        if (pid < 0) {
            for (pid_t p : kinder)
                ::kill(p, SIGKILL);
            return 1;
        }
        kinder.push_back(pid);
    }
    const auto beginn = Uhr::now();
    g->los.store(1);

    // The workstations first: the older copy goes on until they are done, so a dead one
    // has to be counted as done for it.
    bool gut = true;
    for (const int k : {1, 2, 3, 4, 0}) {
        int status = 0;
        while (::waitpid(kinder[static_cast<std::size_t>(k)], &status, 0) < 0 && errno == EINTR) {
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            ausgeben(stderr, QStringLiteral("Prozess %1 endete mit Status %2").arg(k).arg(status));
            gut = false;
            if (WIFSIGNALED(status))
                g->fertig.fetch_add(1);
        }
    }
    const double sekunden = std::chrono::duration<double>(Uhr::now() - beginn).count();

    std::int64_t verweigert = 0;
    QStringList zeilen;
    for (int d = 0; d < Dateien; ++d) {
        verweigert += g->verweigert[d].load();
        zeilen << QStringLiteral("%1: %2 Zugriffe, %3 verweigert")
                      .arg(QString::fromUtf8(Dateinamen[d]))
                      .arg(g->zugriffe[d].load())
                      .arg(g->verweigert[d].load());
    }
    ausgeben(stdout, QStringLiteral("%1 Arbeitsplätze, %2 Operationen in %3 s; die alte Kopie: %4")
                         .arg(Arbeitsplaetze)
                         .arg(g->operationen.load())
                         .arg(sekunden, 0, 'f', 1)
                         .arg(zeilen.join(QStringLiteral("; "))));
    if (g->operationen.load() != std::int64_t{Arbeitsplaetze} * operationen) {
        ausgeben(stderr, QStringLiteral("Nicht alle Operationen der Arbeitsplätze liefen."));
        gut = false;
    }
    if (verweigert > 0) {
        ausgeben(stderr, QStringLiteral("Die alte Kopie traf %1-mal auf eine Sperre über Daten, "
                                        "zuerst: %2")
                             .arg(verweigert)
                             .arg(QString::fromUtf8(g->ersterFund)));
        gut = false;
    }
    g->~TGemeinsam();
    ::munmap(seite, sizeof(TGemeinsam));
    return gut ? 0 : 1;
}
