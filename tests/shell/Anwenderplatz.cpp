// Two workstations on one user register, as real processes: an administrator keeps
// changing user 2's name, rights and modules and saves the whole register, while user 2's
// own program keeps saving his view settings. Neither may ever undo the other: each side
// checks after every save that the other's latest change is still in the file, and the
// parent checks that both last changes are there at the end.
//
//   tavrion-anwenderplatz [--runden N]
//
// Exit code 0 when everything holds, 1 when not.

#include "shell/Anwender.h"
#include "store/Datei.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

int fehler(const QString& text) {
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    return 1;
}

// User 2's record as the file holds it, read under a shared lock on the record's lock
// byte so that a save in progress is not seen half-written.
AnwenderSatz zweiterSatz(const QString& daten) {
    AnwenderSatz s{};
    TDatei d = TDatei::oeffnen(daten + TAnwender::Dateiname(), TDatei::Modus::Lesen,
                               std::chrono::seconds(5));
    d.sperren(TSperrbereich::Satz(2), false, std::chrono::seconds(5));
    d.lesenIn(1376, &s, 1376);
    return s;
}

// The administrator's round, from the nickname "Runde k".
int runde(const AnwenderSatz& s) {
    return s.Spitzname.text().mid(6).toInt();
}

constexpr int Vorsprung = 3;

// Both start together, so that their saves really interleave.
void warteAufStart(const QString& daten) {
    while (!QFile::exists(daten + QStringLiteral("los")))
        QThread::usleep(200);
}

// One side's loop: change its own fields, save, and check that the other side's value,
// as it was in the file just before the save, is still there after it.
template <class Aendern, class Speichern, class Fremd>
int arbeiten(const char* wer, int runden, const QString& daten, Aendern aendern,
             Speichern speichern, Fremd fremd) {
    warteAufStart(daten);
    int wechsel = 0, zuletzt = -1;
    for (int k = 1; k <= runden; ++k) {
        // Neither side runs more than a few rounds ahead of the other, so that their
        // saves interleave however the machine schedules the two processes.
        QElapsedTimer uhr;
        uhr.start();
        while (fremd(zweiterSatz(daten)) < std::min(k - Vorsprung, runden)) {
            if (uhr.elapsed() > 30000)
                return fehler(
                    QStringLiteral("%1, Runde %2: der andere Arbeitsplatz kommt nicht voran")
                        .arg(QLatin1String(wer))
                        .arg(k));
            QThread::usleep(100);
        }
        aendern(k);
        const int vorher = fremd(zweiterSatz(daten));
        if (const TStatus st = speichern(); !st.ok())
            return fehler(
                QStringLiteral("%1, Runde %2: %3").arg(QLatin1String(wer)).arg(k).arg(st.text()));
        const int nachher = fremd(zweiterSatz(daten));
        if (nachher < vorher)
            return fehler(QStringLiteral("%1, Runde %2: das Speichern hat die Änderung des anderen "
                                         "Arbeitsplatzes von %3 auf %4 zurückgesetzt")
                              .arg(QLatin1String(wer))
                              .arg(k)
                              .arg(vorher)
                              .arg(nachher));
        wechsel += vorher != zuletzt ? 1 : 0;
        zuletzt = nachher;
    }
    std::printf("%d\n", wechsel);
    return 0;
}

int verwaltung(const QString& daten, int runden) {
    TAnwender a(TStoreUmgebung::fuer(daten));
    a.Laden();
    a.AnmeldenAls(1);
    return arbeiten(
        "Verwaltung", runden, daten,
        [&](int k) {
            TAnwenderI& zwo = a.AnwenderMitNummer(2);
            zwo.Spitzname.setzen(QStringLiteral("Runde %1").arg(k));
            zwo.Admin = static_cast<std::uint8_t>(k % 2);
            zwo.Module[0] = static_cast<std::uint8_t>(k % 17);
        },
        [&] { return a.AlleSpeichern(); },
        [](const AnwenderSatz& s) { return s.LetzteNummern[6]; });
}

int anwender(const QString& daten, int runden) {
    TAnwender a(TStoreUmgebung::fuer(daten));
    a.Laden();
    a.AnmeldenAls(2);
    return arbeiten(
        "Anwender", runden, daten,
        [&](int k) {
            a.AktuellerAnwender().LetzteNummer(TLetzteNummer::Notizen) = k;
            a.AktuellerAnwender().LetztesModul = static_cast<std::uint8_t>(k % 200);
        },
        [&] { return a.AktuellenSpeichern(); }, [](const AnwenderSatz& s) { return runde(s); });
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const auto wert = [&](const char* name, const QString& vorgabe) {
        const qsizetype i = args.indexOf(QString::fromLatin1(name));
        return i >= 0 && i + 1 < args.size() ? args[i + 1] : vorgabe;
    };
    const int runden = wert("--runden", QStringLiteral("300")).toInt();
    const QString rolle = wert("--rolle", QString());
    const QString daten = wert("--verzeichnis", QString());
    try {
        if (rolle == QLatin1String("verwaltung"))
            return verwaltung(daten, runden);
        if (rolle == QLatin1String("anwender"))
            return anwender(daten, runden);

        QTemporaryDir wurzel;
        const QString d = wurzel.path() + QStringLiteral("/daten/");
        QDir().mkpath(d);
        {
            TAnwender a(TStoreUmgebung::fuer(d));
            a.Laden();
            for (const char* k : {"ADM", "ZWO"})
                a.Neu()->Kuerzel.setzen(QString::fromLatin1(k));
            if (!a.AlleSpeichern().ok())
                return fehler(QStringLiteral("Anlegen gescheitert"));
        }
        QProcess v, u;
        for (QProcess* p : {&v, &u}) {
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p->start(app.applicationFilePath(),
                     {"--rolle", p == &v ? "verwaltung" : "anwender", "--verzeichnis", d,
                      "--runden", QString::number(runden)});
        }
        for (QProcess* p : {&v, &u}) {
            if (!p->waitForStarted(10000))
                return fehler(QStringLiteral("ein Arbeitsplatz startet nicht"));
        }
        QFile los(d + QStringLiteral("los"));
        los.open(QIODevice::WriteOnly);
        los.close();
        int wechsel = 0;
        for (QProcess* p : {&v, &u}) {
            if (!p->waitForFinished(170000) || p->exitStatus() != QProcess::NormalExit ||
                p->exitCode() != 0)
                return fehler(QStringLiteral("ein Arbeitsplatz ist gescheitert"));
            wechsel += QString::fromLatin1(p->readAllStandardOutput()).trimmed().toInt();
        }
        // Without saves of the other side in between, the checks would prove nothing.
        if (wechsel < runden / 10)
            return fehler(
                QStringLiteral("die beiden Arbeitsplätze liefen nicht gleichzeitig (%1 Wechsel)")
                    .arg(wechsel));
        const AnwenderSatz s = zweiterSatz(d);
        if (runde(s) != runden || s.Admin != runden % 2 || s.Module[0] != runden % 17)
            return fehler(QStringLiteral("die letzte Änderung der Verwaltung fehlt"));
        if (s.LetzteNummern[6] != runden || s.LetztesModul != runden % 200)
            return fehler(QStringLiteral("die letzte Ansicht von Anwender 2 fehlt"));
        std::printf(
            "%d Runden je Arbeitsplatz, %d Änderungen des anderen gesehen: nichts verloren\n",
            runden, wechsel);
        return 0;
    } catch (const StoreFehler& f) {
        return fehler(f.text());
    }
}
