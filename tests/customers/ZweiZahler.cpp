// Two workstations pay the same bills at the same moment, each in a process of its own,
// from lists loaded before either paid. Every bill must end paid exactly once: one
// payment line in its remark, and the other workstation told that it was paid or busy.
// A plain program, not gtest, so that it may fork.

#include "customers/Rechnungen.h"
#include "store/Datum.h"
#include "store/Kindprozess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>
#include <cstdio>

#include <sys/wait.h>

namespace {

constexpr int Rechnungen = 40;
const QDate Heute(2026, 12, 16);

std::shared_ptr<TStoreUmgebung> umgebung(const QString& daten) {
    auto u = TStoreUmgebung::fuer(daten);
    // Two processes on two cores under the sanitizer: a lock may be busy for a while.
    u->wartezeit = std::chrono::seconds(20);
    return u;
}

void warten(const QString& pfad) {
    while (!QFile::exists(pfad))
        QThread::usleep(200);
}

// One workstation: loads, says it is ready, pays each bill when the start is given.
// Answers how many it paid; 200 and more for an answer that no payer may get.
int zahlen(const QString& daten, int nummer) {
    TRechnungen r(umgebung(daten), {});
    r.Laden();
    QFile bereit(daten + QStringLiteral("bereit%1").arg(nummer));
    if (!bereit.open(QIODevice::WriteOnly))
        return 201;
    bereit.close();
    warten(daten + QStringLiteral("los"));
    int bezahlt = 0;
    for (std::int32_t n = 1; n <= Rechnungen; ++n) {
        const TZahlungsergebnis z = r.Bezahlen(r.IndexVon(n), Heute);
        if (!z.status) {
            std::fprintf(stderr, "w%d, Rechnung %d: %s\n", nummer, n,
                         z.status.text().toLocal8Bit().constData());
            return 202;
        }
        if (z.art == TZahlung::Bezahlt)
            ++bezahlt;
        else if (z.art != TZahlung::SchonBezahlt && z.art != TZahlung::Gesperrt)
            return 203;
    }
    return bezahlt;
}

} // namespace

int main() {
    QTemporaryDir wurzel;
    if (!wurzel.isValid() || !QDir().mkpath(wurzel.filePath(QStringLiteral("daten"))))
        return 1;
    const QString daten = wurzel.filePath(QStringLiteral("daten")) + QLatin1Char('/');
    {
        TRechnungen r(umgebung(daten), {});
        for (int i = 0; i < Rechnungen; ++i) {
            TRechnung& e = r.Neu();
            e.Empfaenger.setzen(QStringLiteral("Lieferant %1").arg(i + 1));
            e.Status = TRechnungStatus::Faellig;
            e.Betrag = 10.0F + static_cast<float>(i);
            e.Rechnungsdatum = Datum::ausDatum(Heute);
            e.FaelligAm = Datum::ausDatum(Heute.addDays(14));
            r.TextSetzen(r.LetzterIndex(), QStringLiteral("Rechnung %1").arg(i + 1));
            if (!r.Speichern(r.LetzterIndex()))
                return 1;
        }
    }

    pid_t kinder[2];
    for (int w = 0; w < 2; ++w) {
        kinder[w] = KindStarten(QStringLiteral("w%1").arg(w + 1),
                                [&daten, w] { return zahlen(daten, w + 1); });
        if (kinder[w] < 0)
            return 1;
    }
    warten(daten + QStringLiteral("bereit1"));
    warten(daten + QStringLiteral("bereit2"));
    QFile los(daten + QStringLiteral("los"));
    if (!los.open(QIODevice::WriteOnly))
        return 1;
    los.close();

    int fehler = 0;
    int bezahlt = 0;
    for (pid_t pid : kinder) {
        int status = 0;
        if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) >= 200) {
            std::fprintf(stderr, "Arbeitsplatz %d endete falsch (%d)\n", pid, status);
            ++fehler;
            continue;
        }
        bezahlt += WEXITSTATUS(status);
    }
    if (bezahlt != Rechnungen) {
        std::fprintf(stderr, "%d Zahlungen für %d Rechnungen\n", bezahlt, Rechnungen);
        ++fehler;
    }
    TRechnungen r(umgebung(daten), {});
    r.Laden();
    if (r.Anzahl() != Rechnungen) {
        std::fprintf(stderr, "%d Rechnungen geladen\n", r.Anzahl());
        ++fehler;
    }
    for (int i = 0; i < r.Anzahl(); ++i) {
        const TRechnung& e = r.Eintrag(i);
        const QString erwartet =
            QStringLiteral("Rechnung %1\r\nbezahlt am 16.12.2026").arg(e.Nummer);
        if (e.Status != TRechnungStatus::Bezahlt || e.Gesperrt != 0 || r.Text(i) != erwartet) {
            std::fprintf(stderr, "Rechnung %d: Status %d, Text \"%s\"\n", e.Nummer, e.Status,
                         r.Text(i).toLocal8Bit().constData());
            ++fehler;
        }
    }
    if (fehler == 0)
        std::printf("%d Rechnungen, jede einmal bezahlt\n", Rechnungen);
    return fehler == 0 ? 0 : 1;
}
