// Four workstations press the time-clock keys of one employee at random moments, each in
// a process of its own, on one shared clock that runs seven minutes per millisecond
// (twenty days across a new year in about four seconds). Never may two entries be open,
// no clock-in may be lost or doubled, and every entry must be closed before the next
// one begins. A plain program, not gtest, so that it may fork.

#include "store/Datum.h"
#include "store/Kindprozess.h"
#include "worktime/Bilanz.h"
#include "worktime/Zeiten.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>
#include <cmath>
#include <cstdio>

#include <sys/wait.h>

namespace {

constexpr int Mitarbeiter = 1;
constexpr int Arbeitsplaetze = 4;
constexpr qint64 MinutenProMs = 7;
constexpr qint64 Tage = 20;
const QDateTime Beginn(QDate(2026, 12, 20), QTime(0, 0));

std::shared_ptr<TStoreUmgebung> umgebung(const QString& daten, qint64 start) {
    auto u = TStoreUmgebung::fuer(daten);
    // Four processes on two cores under the sanitizer: a lock may be busy for a while.
    u->wartezeit = std::chrono::seconds(30);
    u->uhr = [start] {
        const qint64 ms = QDateTime::currentMSecsSinceEpoch() - start;
        return Beginn.addSecs(ms * MinutenProMs * 60);
    };
    return u;
}

void warten(const QString& pfad) {
    while (!QFile::exists(pfad))
        QThread::usleep(200);
}

// One workstation: clocks in or out at random until the twenty days are over. Answers
// how many clock-ins it made; 200 and more for a failure.
int stempeln(const QString& daten, int nummer) {
    QFile bereit(daten + QStringLiteral("bereit%1").arg(nummer));
    if (!bereit.open(QIODevice::WriteOnly))
        return 201;
    bereit.close();
    warten(daten + QStringLiteral("los"));
    QFile los(daten + QStringLiteral("los"));
    if (!los.open(QIODevice::ReadOnly))
        return 202;
    const qint64 start = los.readAll().toLongLong();
    auto u = umgebung(daten, start);
    TZeitGrunddaten g(u);
    g.Laden();
    TZeitEintraege z(u, {});
    QRandomGenerator zufall(static_cast<quint32>(nummer * 7919));
    int ein = 0;
    const QDateTime ende = Beginn.addDays(Tage);
    while (u->jetzt() < ende) {
        QThread::usleep(zufall.bounded(30000u));
        const bool hinein = zufall.bounded(2) == 0;
        const TStempelergebnis r =
            hinein ? z.Einstempeln(g, Mitarbeiter) : z.Ausstempeln(g, Mitarbeiter);
        if (r.ok && hinein)
            ++ein;
    }
    return ein;
}

// Minutes since the start of the test of a day and a time-of-day field.
qint64 moment(double tag, double zeit) {
    return Datum::zuDatum(std::floor(tag)).toJulianDay() * 1440 -
           Beginn.date().toJulianDay() * 1440 + MinutenDesTages(zeit);
}

} // namespace

int main() {
    QTemporaryDir wurzel;
    if (!wurzel.isValid() || !QDir().mkpath(wurzel.filePath(QStringLiteral("daten"))))
        return 1;
    const QString daten = wurzel.filePath(QStringLiteral("daten")) + QLatin1Char('/');
    {
        TZeitGrunddaten g(umgebung(daten, 0));
        if (!g.Festlegen(2026, Mitarbeiter, {}) || !g.Festlegen(2027, Mitarbeiter, {}))
            return 1;
    }

    pid_t kinder[Arbeitsplaetze];
    for (int w = 0; w < Arbeitsplaetze; ++w) {
        kinder[w] = KindStarten(QStringLiteral("w%1").arg(w + 1),
                                [&daten, w] { return stempeln(daten, w + 1); });
        if (kinder[w] < 0)
            return 1;
    }
    for (int w = 0; w < Arbeitsplaetze; ++w)
        warten(daten + QStringLiteral("bereit%1").arg(w + 1));
    {
        QFile los(daten + QStringLiteral("los.neu"));
        if (!los.open(QIODevice::WriteOnly))
            return 1;
        los.write(QByteArray::number(QDateTime::currentMSecsSinceEpoch()));
        los.close();
        if (!QFile::rename(los.fileName(), daten + QStringLiteral("los")))
            return 1;
    }

    int fehler = 0;
    int eingestempelt = 0;
    for (pid_t pid : kinder) {
        int status = 0;
        if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) >= 200) {
            std::fprintf(stderr, "Arbeitsplatz %d endete falsch (%d)\n", pid, status);
            ++fehler;
            continue;
        }
        eingestempelt += WEXITSTATUS(status);
    }

    TZeitEintraege z(umgebung(daten, 0), {});
    z.Laden();
    // In the order they were written, which is the order of their numbers.
    std::vector<const TZeitEintrag*> eintraege;
    for (int i = 0; i < z.Anzahl(); ++i)
        eintraege.push_back(&z.Eintrag(i));
    std::sort(eintraege.begin(), eintraege.end(),
              [](const auto* a, const auto* b) { return a->Nummer < b->Nummer; });
    if (static_cast<int>(eintraege.size()) != eingestempelt) {
        std::fprintf(stderr, "%d Einträge für %d Arbeitsbeginne\n",
                     static_cast<int>(eintraege.size()), eingestempelt);
        ++fehler;
    }
    if (eingestempelt < 5) {
        std::fprintf(stderr, "nur %d Arbeitsbeginne: zu wenig, um etwas zu zeigen\n",
                     eingestempelt);
        ++fehler;
    }
    int offen = 0;
    int geschlossen = 0;
    for (std::size_t i = 0; i < eintraege.size(); ++i) {
        const TZeitEintrag& e = *eintraege[i];
        const qint64 von = moment(e.Anfangsdatum, e.Anfangszeit);
        if (e.Offen()) {
            ++offen;
            // A forgotten end stands in nobody's way once it can be no night shift any
            // more; before that, nobody clocks in past it.
            if (i + 1 != eintraege.size() &&
                moment(eintraege[i + 1]->Anfangsdatum, eintraege[i + 1]->Anfangszeit) - von <=
                    TZeitEintraege::LaengsteSchicht) {
                std::fprintf(stderr, "Eintrag %d ist offen, aber der nächste beginnt schon\n",
                             e.Nummer);
                ++fehler;
            }
            continue;
        }
        ++geschlossen;
        qint64 bis = moment(e.Anfangsdatum, e.Endezeit);
        // Over night only as a shift, never a forgotten day of 24 hours.
        const bool nacht = MinutenDesTages(e.Endezeit) < MinutenDesTages(e.Anfangszeit);
        if (nacht)
            bis += 1440;
        const qint64 naechster = i + 1 < eintraege.size() ? moment(eintraege[i + 1]->Anfangsdatum,
                                                                   eintraege[i + 1]->Anfangszeit)
                                                          : bis;
        if (bis < von || bis > naechster ||
            (nacht && bis - von > TZeitEintraege::LaengsteSchicht)) {
            std::fprintf(stderr, "Eintrag %d: %lld bis %lld, der nächste beginnt %lld\n", e.Nummer,
                         static_cast<long long>(von), static_cast<long long>(bis),
                         static_cast<long long>(naechster));
            ++fehler;
        }
        if (i > 0 && eintraege[i - 1]->Anfangsdatum == e.Anfangsdatum) {
            std::fprintf(stderr, "zwei Einträge am Tag von Eintrag %d\n", e.Nummer);
            ++fehler;
        }
    }
    if (fehler == 0)
        std::printf("%d Arbeitsbeginne von %d Arbeitsplätzen, %d geschlossen, %d offen\n",
                    eingestempelt, Arbeitsplaetze, geschlossen, offen);
    return fehler == 0 ? 0 : 1;
}
