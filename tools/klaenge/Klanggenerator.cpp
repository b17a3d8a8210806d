// tavrion-klaenge: makes the sound file from its checked-in description, plays sounds of it
// on the real device so that a person can listen to them, and measures the engine.

#include "Synthese.h"

#include "access/Klangdatei.h"
#include "access/Klangliste.h"
#include "access/SdlAusgabe.h"
#include "access/Sound.h"
#include "access/Wave.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QtEndian>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace {

// The command line selects one of three modes: build, play or measure. A build reads the
// catalogue, lets several threads turn its entries into WAVE files in a working folder, and has
// rcc pack them with a version number into one resource file. Spoken entries start in espeak and
// the others in the synth recipes; sox is used for speech and for entries with effects. Helpers
// report failures by throwing, worker threads collect them per sound, and main catches what
// remains. Playing and measuring use an already built file through the sound engine and touch
// neither the catalogue nor the outside tools.
QTextStream aus(stdout);
// Written from the main thread only; the workers in erzeugen gather their messages in a list
// instead, because a QTextStream has no locking of its own.
QTextStream err(stderr);

// Programs to start, each either a bare name that QProcess looks up in PATH or a full path.
struct Werkzeuge {
    QString espeak;
    QString sox;
    QString rcc;
};

// Runs a program with its arguments (never through a shell); throws with its error output.
void laufen(const QString& programm, const QStringList& argumente) {
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(programm, argumente);
    if (!p.waitForStarted(10000))
        throw std::runtime_error(
            QStringLiteral("%1 startet nicht: %2").arg(programm, p.errorString()).toStdString());
    // A tool that reads standard input sees its end at once instead of waiting for data until the
    // time limit.
    p.closeWriteChannel();
    // The limit is two minutes per call. A process over it is killed and then waited for, so that
    // it has ended before the exception leaves.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished(5000);
        throw std::runtime_error(QStringLiteral("%1 hängt").arg(programm).toStdString());
    }
    // Both checks are needed: after a crash the exit code has no meaning, and a tool that ends
    // normally can still report failure through its code.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error(QStringLiteral("%1 %2 scheitert: %3")
                                     .arg(programm, argumente.join(QLatin1Char(' ')),
                                          QString::fromLocal8Bit(p.readAllStandardError()))
                                     .toStdString());
}

// Returns the whole content; a file that cannot be opened throws with its path and the system's
// reason, while an empty file gives an empty array.
QByteArray lesen(const QString& pfad) {
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("%1: %2").arg(pfad, f.errorString()).toStdString());
    return f.readAll();
}

// QSaveFile writes to a temporary file and puts it in place only on commit. After a failed open or
// a short write the commit is not reached, so an existing file at pfad keeps its old content.
void schreiben(const QString& pfad, const QByteArray& inhalt) {
    QSaveFile f(pfad);
    if (!f.open(QIODevice::WriteOnly) || f.write(inhalt) != inhalt.size() || !f.commit())
        throw std::runtime_error(QStringLiteral("%1: %2").arg(pfad, f.errorString()).toStdString());
}

// Samples of a WAVE file that sox wrote as 16-bit mono at the catalogue's rate.
synth::Puffer alsPuffer(const QByteArray& bild, const QString& woher) {
    // The header is checked in full because the loop below reads plain little-endian 16-bit
    // values; another layout would give noise rather than an error. A file without even one sample
    // is refused too.
    const auto info = WaveLesen(bild);
    if (!info || info->formatTag != 1 || info->kanaele != 1 || info->bitsProAbtastwert != 16 ||
        info->abtastrate != synth::Rate || info->datenLaenge < 2)
        throw std::runtime_error(QStringLiteral("%1 ist kein 16-bit-Mono-WAVE mit %2 Hz")
                                     .arg(woher)
                                     .arg(synth::Rate)
                                     .toStdString());
    synth::Puffer p(std::size_t(info->datenLaenge / 2));
    const auto* roh = reinterpret_cast<const uchar*>(bild.constData() + info->datenAnfang);
    // Dividing by 32768 maps the range to -1 up to just under 1: -32768 becomes -1.0 and 16384
    // becomes 0.5. Reading through qFromLittleEndian keeps this independent of the machine's byte
    // order.
    for (std::size_t i = 0; i < p.size(); ++i)
        p[i] = float(qint16(qFromLittleEndian<quint16>(roh + 2 * i))) / 32768.0f;
    return p;
}

std::vector<std::int16_t> roh16(const synth::Puffer& p) {
    // Half scale: room for what reverb and the like add, before the final levelling.
    float spitze = 1e-9f;
    // The peak starts slightly above zero so that a silent buffer divides by 1e-9 and stays silent
    // instead of dividing by zero.
    for (float s : p)
        spitze = std::max(spitze, std::abs(s));
    std::vector<std::int16_t> a(p.size());
    // The loudest sample lands on 16384 or -16384. With a peak of 0.8, a sample of 0.4 becomes 0.4
    // / 0.8 * 16384 = 8192.
    for (std::size_t i = 0; i < p.size(); ++i)
        a[i] = std::int16_t(std::lround(p[i] / spitze * 16384));
    return a;
}

// One sound, from its description to the finished WAVE image.
QByteArray klangMachen(const TKlangAngabe& k, const Werkzeuge& w, const QString& ordner) {
    // Both intermediate names derive from k.name alone, and several threads share the folder, so
    // sounds made at the same time must have different names. The endings also keep them apart
    // from the finished name.wav.
    const QString vorher = ordner + QLatin1Char('/') + k.name + QStringLiteral(".roh.wav");
    const QString nachher = ordner + QLatin1Char('/') + k.name + QStringLiteral(".sox.wav");
    QStringList effekte = k.soxEffekte;
    if (k.rezept == QLatin1String("sprich")) {
        // The text to speak is a single argument, so spaces and quotes in it need no escaping.
        laufen(w.espeak, {QStringLiteral("-v"), QStringLiteral("de"), QStringLiteral("-s"),
                          QStringLiteral("165"), QStringLiteral("-w"), vorher, k.rest});
        // espeak leaves silence at both ends; the clock plays its parts one after the other
        // and they must follow each other closely.
        effekte = QStringList{QStringLiteral("silence"), QStringLiteral("1"),
                              QStringLiteral("0.01"),    QStringLiteral("0.3%"),
                              QStringLiteral("reverse"), QStringLiteral("silence"),
                              QStringLiteral("1"),       QStringLiteral("0.01"),
                              QStringLiteral("0.3%"),    QStringLiteral("reverse")} +
                  effekte;
    } else {
        synth::Puffer p = synth::Rezept(k.rezept, k.argumente);
        // Without effects there is nothing for sox to do, so the recipe's samples are finished in
        // memory and no intermediate file is written.
        if (effekte.isEmpty())
            return WaveBauen16(synth::Fertigstellen(std::move(p)), synth::Rate);
        schreiben(vorher, WaveBauen16(roh16(p), synth::Rate));
    }
    if (k.rezept != QLatin1String("sprich")) {
        // Room for a reverb to die away, and afterwards no silence left at the end: a
        // waiting caller would wait for it.
        effekte = QStringList{QStringLiteral("pad"), QStringLiteral("0"), QStringLiteral("0.5")} +
                  effekte + QStringList{QStringLiteral("reverse"), QStringLiteral("silence"),
                                        QStringLiteral("1"),       QStringLiteral("0.005"),
                                        QStringLiteral("0.05%"),   QStringLiteral("reverse")};
    }
    // The format options stand before the output name and therefore apply to the output. They
    // bring espeak's file to the mono 16-bit form and rate that alsPuffer insists on, which is why
    // speech passes through sox even without catalogue effects. The effects must come last and run
    // in list order.
    laufen(w.sox, QStringList{vorher, QStringLiteral("-b"), QStringLiteral("16"),
                              QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-r"),
                              QString::number(synth::Rate), nachher} +
                      effekte);
    // Read back as samples so that sounds from sox get the same finishing as those that skip it.
    synth::Puffer p = alsPuffer(lesen(nachher), nachher);
    QFile::remove(vorher);
    QFile::remove(nachher);
    return WaveBauen16(synth::Fertigstellen(std::move(p)), synth::Rate);
}

// Returns 0 on success and 1 after reporting a fault itself; failures in schreiben and laufen
// outside the worker threads leave as exceptions for main. An empty arbeit means a temporary
// folder.
int erzeugen(const QString& katalog, const QString& ziel, QString arbeit, const Werkzeuge& w) {
    QElapsedTimer uhr;
    uhr.start();
    QString fehler;
    const auto liste = KlanglisteLesen(katalog, &fehler);
    if (!liste) {
        err << fehler << Qt::endl;
        return 1;
    }
    // Unknown recipes are caught here, before a folder is cleared or a thread started, and the
    // message can name the catalogue line.
    for (const TKlangAngabe& k : liste->klaenge) {
        if (k.rezept != QLatin1String("sprich") && !synth::Rezepte().contains(k.rezept)) {
            err << katalog << ", Zeile " << k.zeile << ": unbekanntes Rezept \"" << k.rezept
                << "\" (bekannt: sprich, " << synth::Rezepte().join(QStringLiteral(", ")) << ")"
                << Qt::endl;
            return 1;
        }
    }

    // Declared outside the if because its destructor deletes the folder, which rcc still needs
    // near the end of this function.
    std::unique_ptr<QTemporaryDir> temporaer;
    if (arbeit.isEmpty()) {
        temporaer = std::make_unique<QTemporaryDir>();
        arbeit = temporaer->path();
    }
    const QString klangordner = arbeit + QStringLiteral("/klaenge");
    // With a folder given by --arbeit, sounds of an earlier run could still lie here. Only the
    // klaenge subfolder is cleared, the rest of the working folder stays.
    QDir(klangordner).removeRecursively();
    if (!QDir().mkpath(klangordner)) {
        err << klangordner << ": kann den Ordner nicht anlegen" << Qt::endl;
        return 1;
    }

    // Speech takes two outside programs per sound; a few at once keep the build short.
    const auto& klaenge = liste->klaenge;
    // Shared by all workers: each increment hands out one index exactly once, so no two threads
    // make the same sound and a quick thread simply takes more of them.
    std::atomic<std::size_t> naechster{0};
    std::mutex fehlerSperre;
    QStringList fehlerListe;
    auto arbeiter = [&] {
        for (std::size_t i = naechster++; i < klaenge.size(); i = naechster++) {
            const TKlangAngabe& k = klaenge[i];
            // An exception that left a thread function would end the whole program. Caught here,
            // it costs one sound, and the worker goes on, so that one run reports the faults of
            // all sounds.
            try {
                schreiben(klangordner + QLatin1Char('/') + k.name + QStringLiteral(".wav"),
                          klangMachen(k, w, klangordner));
            } catch (const std::exception& e) {
                const std::lock_guard sperre(fehlerSperre);
                fehlerListe << QStringLiteral("%1 (Zeile %2): %3")
                                   .arg(k.name)
                                   .arg(k.zeile)
                                   .arg(QString::fromStdString(e.what()));
            }
        }
    };
    std::vector<std::thread> faeden;
    // At least two threads even on one core, since a worker mostly waits for its tools, and at
    // most eight: 1 gives 2, 6 stays 6, 16 gives 8.
    const int anzahl = std::clamp(QThread::idealThreadCount(), 2, 8);
    for (int i = 0; i < anzahl; ++i)
        faeden.emplace_back(arbeiter);
    // After the joins no worker is left, so the list can be read without the lock and all WAVE
    // files are complete before they are packed.
    for (std::thread& t : faeden)
        t.join();
    if (!fehlerListe.isEmpty()) {
        // The threads finish in changing order; sorting by the text, which begins with the sound's
        // name, makes the output repeatable.
        fehlerListe.sort();
        for (const QString& f : std::as_const(fehlerListe))
            err << f << Qt::endl;
        return 1;
    }

    // The number goes into the resource file beside the sounds, so that it travels with them.
    schreiben(arbeit + QStringLiteral("/version"), QByteArray::number(liste->version) + '\n');
    QByteArray qrc = "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/\">\n"
                     "  <file>version</file>\n";
    // rcc resolves these paths relative to the .qrc file, which is why that file lies in arbeit,
    // directly above klaenge.
    for (const TKlangAngabe& k : klaenge)
        qrc += "  <file>klaenge/" + k.name.toUtf8() + ".wav</file>\n";
    qrc += "</qresource>\n</RCC>\n";
    const QString qrcPfad = arbeit + QStringLiteral("/TavrionKlaenge.qrc");
    schreiben(qrcPfad, qrc);
    // Uncompressed, so that the engine plays the images straight from the mapped file.
    const QString neu = ziel + QStringLiteral(".neu");
    laufen(w.rcc, {QStringLiteral("--binary"), QStringLiteral("--no-compress"),
                   QStringLiteral("-o"), neu, qrcPfad});
    // QFile::rename refuses to overwrite an existing file, so the old one has to go first.
    QFile::remove(ziel);
    if (!QFile::rename(neu, ziel)) {
        err << ziel << ": kann die Datei nicht ersetzen" << Qt::endl;
        return 1;
    }
    aus << klaenge.size() << " Klänge, Version " << liste->version << ", " << QFileInfo(ziel).size()
        << " Bytes in " << ziel << " (" << uhr.elapsed() / 1000.0 << " s)" << Qt::endl;
    return 0;
}

// Plays the names in order, with a short gap between them. A name that yields 0 makes the result
// 1, but the others are still played. With alle the names given are replaced by those in the file.
int abspielen(const QString& datei, QStringList namen, bool alle) {
    SoundFehlermeldungSetzen([](const QString& t) { err << t << Qt::endl; });
    if (!SoundInitialisieren(datei))
        return 1;
    if (alle) {
        auto d = TKlangdatei::Oeffnen(datei, nullptr);
        namen = d ? d->Namen() : QStringList();
    }
    int ergebnis = 0;
    for (const QString& name : std::as_const(namen)) {
        aus << name << Qt::endl;
        if (SoundAbspielen(name, false, true) == 0)
            ergebnis = 1;
        QThread::msleep(300);
    }
    SoundBeenden();
    return ergebnis;
}

// Resident memory of this process in KiB: anonymous (heap) and file-backed (mappings).
struct Resident {
    qint64 anonym = -1;
    qint64 datei = -1;
};

Resident resident() {
    Resident r;
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return r;
    // A line such as "RssAnon:     1234 kB" is cut after the colon and trimmed to "1234 kB", and
    // its first word gives 1234.
    for (const QByteArray& zeile : f.readAll().split('\n')) {
        const qint64 wert =
            zeile.mid(zeile.indexOf(':') + 1).trimmed().split(' ').value(0).toLongLong();
        if (zeile.startsWith("RssAnon:"))
            r.anonym = wert;
        else if (zeile.startsWith("RssFile:"))
            r.datei = wert;
    }
    return r;
}

QTextStream& operator<<(QTextStream& s, const Resident& r) {
    return s << r.anonym << " KiB anonym, " << r.datei << " KiB aus Dateien";
}

// Times from SoundAbspielen to the first buffer with sound that the mixer hands to the
// device, and the memory the catalogue takes.
int messen(const QString& datei, int wiederholungen) {
    SoundFehlermeldungSetzen([](const QString& t) { err << t << Qt::endl; });
    const Resident vorOeffnen = resident();
    QString fehler;
    Resident nurDatei;
    {
        // The file alone first, to tell its share from that of SDL and its driver.
        auto d = TKlangdatei::Oeffnen(datei, &fehler);
        // Taken while d still holds the file open; the end of the block releases it before the
        // engine opens the file itself.
        nurDatei = resident();
    }
    auto engine = TSdlAusgabe::Oeffnen(datei, &fehler);
    if (!engine) {
        err << fehler << Qt::endl;
        return 1;
    }
    const Resident nachOeffnen = resident();
    // The engine stays owned by this function; the previous output is kept to be put back at the
    // end.
    ISoundAusgabe* vorher = SoundAusgabeSetzen(engine.get());

    using Uhr = std::chrono::steady_clock;
    // A fixed start value gives the same series of pauses in each run. The first step yields
    // 1103527590, whose remainder by 12000 is 7590, so the first pause is 47.59 ms; all lie
    // between 40 and 52 ms.
    quint32 zufall = 1;
    auto einmal = [&](const QString& name) -> double {
        // The previous sound has left the buffers; the odd pause puts the call at a
        // different point of the mixer's 11.6 ms cycle each time.
        QThread::usleep(40000 + (zufall = zufall * 1103515245u + 12345u) % 12000);
        // Armed before the call, so that a buffer mixed right after SoundAbspielen is not missed.
        engine->MessungScharfstellen();
        const auto t0 = Uhr::now();
        const TKanal k = SoundAbspielen(name);
        std::optional<Uhr::time_point> t1;
        // The end time comes from the engine, so the 200 µs between polls do not enter the result.
        // After one second without sound the loop gives up and the run counts as -1.
        while (!(t1 = engine->HoerbarAb()) && Uhr::now() - t0 < std::chrono::seconds(1))
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        SoundStoppen(k);
        if (!t1)
            return -1;
        return std::chrono::duration<double, std::milli>(*t1 - t0).count();
    };
    auto bericht = [&](const char* was, std::vector<double> ms) {
        // Sorting brings a -1 to the front, where one test finds it; a row with such a run prints
        // the message instead of figures.
        std::sort(ms.begin(), ms.end());
        if (ms.empty() || ms.front() < 0) {
            aus << was << ": kein Klang kam an" << Qt::endl;
            return;
        }
        auto q = [&](double anteil) {
            // With 200 values the median is index 100 and the 95 % mark index 190. The limit at
            // size - 1 keeps a share of 1.0 inside the list.
            return ms[std::min(ms.size() - 1, std::size_t(anteil * double(ms.size())))];
        };
        aus << was << " (" << ms.size() << " Mal): Minimum " << ms.front() << " ms, Median "
            << q(0.5) << " ms, 95 % " << q(0.95) << " ms, Maximum " << ms.back() << " ms"
            << Qt::endl;
    };

    const QStringList namen = engine->Klangdatei().Namen();
    // This round has to come first: it measures names not yet played by this engine, and the
    // second round would otherwise have used some of them already.
    std::vector<double> erstes;
    for (const QString& name : namen)
        erstes.push_back(einmal(name));
    std::vector<double> wieder;
    // Cycles through five names: i = 0 gives s_SCTaste1, i = 4 gives s_SCTaste5 and i = 5 starts
    // again at 1.
    for (int i = 0; i < wiederholungen; ++i)
        wieder.push_back(einmal(QStringLiteral("s_SCTaste%1").arg(i % 5 + 1)));

    // Every image once read: all pages of the mapping resident.
    quint64 pruefsumme = 0;
    for (const QString& name : namen)
        for (char c : engine->Klangdatei().Klang(name))
            pruefsumme += uchar(c);
    const Resident gelesen = resident();

    aus << "Audiotreiber: "
        << qEnvironmentVariable("SDL_AUDIODRIVER", QStringLiteral("(SDL wählt)")) << Qt::endl;
    bericht("Erstes Abspielen eines Namens bis zum ersten Klang am Gerät", erstes);
    bericht("Wiederholtes Abspielen bis zum ersten Klang am Gerät", wieder);
    aus << "Klangdatei: " << namen.size() << " Klänge, " << engine->Klangdatei().Dateigroesse()
        << " Bytes (gemappt)" << Qt::endl
        << "Kopien im Mixer: " << engine->KopierteBytes() << " Bytes" << Qt::endl
        << "Resident vor dem Öffnen: " << vorOeffnen << Qt::endl
        << "Resident mit der Klangdatei allein: " << nurDatei << Qt::endl
        << "Resident nach dem Öffnen der Audioausgabe: " << nachOeffnen << Qt::endl
        << "Resident nach dem Abspielen und Lesen aller Klänge: " << gelesen << " (Prüfsumme "
        << pruefsumme % 1000 << ")" << Qt::endl;
    // The engine is destroyed on return, so the sound functions must stop pointing to it before
    // that.
    SoundAusgabeSetzen(vorher);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Erzeugt die Klangdatei aus ihrer Beschreibung, spielt Klänge daraus ab oder misst."));
    p.addHelpOption();
    const QCommandLineOption katalog(QStringLiteral("katalog"),
                                     QStringLiteral("Beschreibung der Klänge"),
                                     QStringLiteral("DATEI"));
    const QCommandLineOption ausgabe(QStringLiteral("ausgabe"),
                                     QStringLiteral("die zu erzeugende Klangdatei"),
                                     QStringLiteral("DATEI"));
    const QCommandLineOption arbeit(QStringLiteral("arbeit"),
                                    QStringLiteral("Ordner für Zwischendateien"),
                                    QStringLiteral("ORDNER"));
    const QCommandLineOption espeak(QStringLiteral("espeak"), QStringLiteral("espeak-ng"),
                                    QStringLiteral("PROGRAMM"), QStringLiteral("espeak-ng"));
    const QCommandLineOption sox(QStringLiteral("sox"), QStringLiteral("sox"),
                                 QStringLiteral("PROGRAMM"), QStringLiteral("sox"));
    const QCommandLineOption rcc(QStringLiteral("rcc"), QStringLiteral("Qts rcc"),
                                 QStringLiteral("PROGRAMM"),
                                 QStringLiteral("/usr/lib/qt6/libexec/rcc"));
    const QCommandLineOption spielen(QStringLiteral("play"),
                                     QStringLiteral("die genannten Klänge abspielen"));
    const QCommandLineOption alle(QStringLiteral("alle"),
                                  QStringLiteral("mit --play: alle Klänge der Datei"));
    const QCommandLineOption messung(QStringLiteral("messen"),
                                     QStringLiteral("Verzögerung und Speicher messen"));
    const QCommandLineOption datei(QStringLiteral("datei"),
                                   QStringLiteral("Klangdatei zum Abspielen und Messen"),
                                   QStringLiteral("DATEI"), StandardKlangdatei());
    p.addOptions({katalog, ausgabe, arbeit, espeak, sox, rcc, spielen, alle, messung, datei});
    p.addPositionalArgument(QStringLiteral("NAME"), QStringLiteral("mit --play"),
                            QStringLiteral("[NAME...]"));
    // Ends the program itself for --help and for unknown options, so the code below sees only
    // options that were parsed.
    p.process(app);

    // The modes are tested in this order, so --play wins over --messen, and both win over
    // building. showHelp does not return; it exits with the code given.
    if (p.isSet(spielen)) {
        if (p.positionalArguments().isEmpty() && !p.isSet(alle))
            p.showHelp(2);
        return abspielen(p.value(datei), p.positionalArguments(), p.isSet(alle));
    }
    if (p.isSet(messung))
        return messen(p.value(datei), 200);
    if (!p.isSet(katalog) || !p.isSet(ausgabe))
        p.showHelp(2);
    // Turns exceptions from the build steps on this thread, such as a failing rcc or an unwritable
    // file, into a message and exit code 1.
    try {
        return erzeugen(p.value(katalog), p.value(ausgabe), p.value(arbeit),
                        Werkzeuge{p.value(espeak), p.value(sox), p.value(rcc)});
    } catch (const std::exception& e) {
        err << e.what() << Qt::endl;
        return 1;
    }
}
