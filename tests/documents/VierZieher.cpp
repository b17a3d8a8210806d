// Four workstations save new invoices at the same moment, each in a process of its own,
// 100 each. Every invoice must get a number of its own: RE-2026-001 … RE-2026-400 each
// exactly once, every record whole and visible, the counter at 400.
//
// With "--ohne-sperre" the workstations draw without the number file's lock, and the
// same check must find numbers given twice: that run proves the check can fail. Both
// runs wait a little between reading and writing the counter, so that the draws overlap.
// A plain program, not gtest, so that it may fork.

#include "documents/Vorgaenge.h"
#include "store/Kindprozess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <set>

#include <sys/wait.h>

namespace {

constexpr int Arbeitsplaetze = 4;
constexpr int JeArbeitsplatz = 100;
const QDate Heute(2026, 12, 16);

std::shared_ptr<TStoreUmgebung> umgebung(const QString& daten) {
    auto u = TStoreUmgebung::fuer(daten);
    u->wartezeit = std::chrono::seconds(30);
    return u;
}

void warten(const QString& pfad) {
    while (!QFile::exists(pfad))
        QThread::usleep(200);
}

int ziehen(const QString& daten, int nummer, bool ohneSperre) {
    TwwVorgaenge v(umgebung(daten), {});
    v.NummernvergabeFuerTest(ohneSperre, std::chrono::microseconds(300));
    QFile bereit(daten + QStringLiteral("bereit%1").arg(nummer));
    if (!bereit.open(QIODevice::WriteOnly))
        return 201;
    bereit.close();
    warten(daten + QStringLiteral("los"));
    for (int i = 0; i < JeArbeitsplatz; ++i) {
        TwwVorgang& e = v.Neu();
        e.Art = TVorgangsart::Rechnung;
        e.Kunde = nummer;
        const TStatus st = v.ErstmalsSpeichern(v.LetzterIndex(), Heute);
        if (!st) {
            std::fprintf(stderr, "w%d: %s\n", nummer, st.text().toLocal8Bit().constData());
            return 202;
        }
    }
    return 0;
}

// The number of faults found in the files.
int pruefen(const QString& daten) {
    int fehler = 0;
    QFile f(daten + QStringLiteral("wwVorgaenge_007.dat"));
    if (!f.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray alle = f.readAll();
    constexpr int gesamt = Arbeitsplaetze * JeArbeitsplatz;
    if (alle.size() != gesamt * 272) {
        std::fprintf(stderr, "%lld Bytes statt %d Sätzen\n", static_cast<long long>(alle.size()),
                     gesamt);
        ++fehler;
    }
    std::set<QString> nummern;
    for (qsizetype i = 0; i < alle.size() / 272; ++i) {
        VorgangSatz s;
        std::memcpy(&s, alle.constData() + i * 272, sizeof s);
        const QString n = s.Vorgangsnummer.text();
        if (s.Nummer != i + 1 || s.Gesperrt != 0 || s.Art != TVorgangsart::Rechnung) {
            std::fprintf(stderr, "Satz %lld: Nummer %d, gesperrt %d\n", static_cast<long long>(i),
                         s.Nummer, s.Gesperrt);
            ++fehler;
        }
        if (!nummern.insert(n).second) {
            std::fprintf(stderr, "%s zweimal vergeben\n", n.toLocal8Bit().constData());
            ++fehler;
        }
    }
    for (int k = 1; k <= gesamt; ++k) {
        if (!nummern.count(Vorgangstexte::Nummer(TVorgangsart::Rechnung, 2026, k))) {
            std::fprintf(stderr, "Nummer %d fehlt\n", k);
            ++fehler;
        }
    }
    TwwVorgaenge v(umgebung(daten), {});
    if (const int z = v.LetzteNummer(2026, TVorgangsart::Rechnung, -1, false); z != gesamt) {
        std::fprintf(stderr, "Zähler steht auf %d\n", z);
        ++fehler;
    }
    return fehler;
}

} // namespace

int main(int argc, char** argv) {
    const bool ohneSperre = argc > 1 && std::strcmp(argv[1], "--ohne-sperre") == 0;
    QTemporaryDir wurzel;
    if (!wurzel.isValid() || !QDir().mkpath(wurzel.filePath(QStringLiteral("daten"))))
        return 1;
    const QString daten = wurzel.filePath(QStringLiteral("daten")) + QLatin1Char('/');
    { TwwVorgaenge anlegen(umgebung(daten), {}); }

    pid_t kinder[Arbeitsplaetze];
    for (int w = 0; w < Arbeitsplaetze; ++w) {
        kinder[w] = KindStarten(QStringLiteral("w%1").arg(w + 1), [&daten, w, ohneSperre] {
            return ziehen(daten, w + 1, ohneSperre);
        });
        if (kinder[w] < 0)
            return 1;
    }
    for (int w = 0; w < Arbeitsplaetze; ++w)
        warten(daten + QStringLiteral("bereit%1").arg(w + 1));
    QFile los(daten + QStringLiteral("los"));
    if (!los.open(QIODevice::WriteOnly))
        return 1;
    los.close();

    int abgestuerzt = 0;
    for (pid_t pid : kinder) {
        int status = 0;
        if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "Arbeitsplatz %d endete falsch (%d)\n", pid, status);
            ++abgestuerzt;
        }
    }
    if (abgestuerzt > 0)
        return 1;
    const int fehler = pruefen(daten);
    if (ohneSperre) {
        // Without the lock the check must have found numbers given twice.
        std::printf(fehler > 0 ? "ohne Sperre: %d Fehler gefunden, wie erwartet\n"
                               : "ohne Sperre: kein Fehler gefunden, die Prüfung taugt nichts\n",
                    fehler);
        return fehler > 0 ? 0 : 1;
    }
    if (fehler == 0)
        std::printf("%d Rechnungen, jede Nummer genau einmal\n", Arbeitsplaetze * JeArbeitsplatz);
    return fehler == 0 ? 0 : 1;
}
