/*
 * Keeps the process-wide sound state and routes the free functions through it. SoundInitialisieren
 * creates the engine and makes it the current output; SoundAbspielen first asks the installed
 * switch and then plays on whatever output is current, which may be another one put in by
 * SoundAusgabeSetzen. Errors run through SoundFehlerMelden to the installed callback or to stderr.
 */
#include "Sound.h"

#include "Klangdatei.h"
#include "SdlAusgabe.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QResource>
#include <QSet>
#include <cstdio>
#include <memory>

namespace {

// All of this is touched from the user-interface thread only; the mixer's own threads
// never come here.
struct Zustand {
    Zustand() {
        // Touch Qt's resource registry first, so that it is torn down after us: a program
        // that never calls SoundBeenden still unregisters its sound file at exit.
        (void)QResource(QStringLiteral(":/")).isValid();
    }
    std::unique_ptr<TSdlAusgabe> engine;
    // Not owned: it points to the engine or to an output installed from outside, which must live
    // as long as it is current.
    ISoundAusgabe* aktuell = nullptr;
    std::function<void(const QString&)> melden;
    QSet<QString> gemeldet;
    std::function<std::optional<bool>()> tonsignale;
};

Zustand& zustand() {
    static Zustand z;
    return z;
}

} // namespace

ISoundAusgabe* SoundAusgabe() {
    return zustand().aktuell;
}

ISoundAusgabe* SoundAusgabeSetzen(ISoundAusgabe* ausgabe) {
    ISoundAusgabe* vorher = zustand().aktuell;
    zustand().aktuell = ausgabe;
    return vorher;
}

QString StandardKlangdatei() {
    QString ordner;
    // applicationDirPath needs an application object. Without one, the link to the running binary
    // is resolved and its last path section cut off: /opt/x/prog gives /opt/x.
    if (QCoreApplication::instance())
        ordner = QCoreApplication::applicationDirPath();
    else
        ordner = QFileInfo(QStringLiteral("/proc/self/exe"))
                     .canonicalFilePath()
                     .section(QLatin1Char('/'), 0, -2);
    return ordner + QLatin1Char('/') + QLatin1String(TKlangdatei::Dateiname);
}

bool SoundInitialisieren() {
    return SoundInitialisieren(StandardKlangdatei());
}

bool SoundInitialisieren(const QString& klangdatei) {
    Zustand& z = zustand();
    if (z.engine)
        return true;
    QString fehler;
    // Before SDL's audio starts: it reads the variable only then.
    if (OhneKlaenge())
        qputenv("SDL_AUDIODRIVER", "dummy");
    z.engine = TSdlAusgabe::Oeffnen(klangdatei, &fehler);
    if (!z.engine) {
        SoundFehlerMelden(fehler);
        return false;
    }
    z.aktuell = z.engine.get();
    return true;
}

void SoundBeenden() {
    Zustand& z = zustand();
    // Cleared before the engine goes, so that no call reaches a destroyed output. An output
    // installed in its place stays current.
    if (z.aktuell == z.engine.get())
        z.aktuell = nullptr;
    z.engine.reset();
}

bool OhneKlaenge() {
    const QByteArray wert = qgetenv("TAVRION_STUMM");
    return !wert.isEmpty() && wert != "0";
}

bool AudiogeraetPruefen(QString* fehler) {
    return TSdlAusgabe::GeraetPruefen(fehler);
}

int SoundkatalogVersion() {
    // Read from the engine, not from the current output, so installing a recorder does not change
    // the answer.
    const Zustand& z = zustand();
    return z.engine ? z.engine->Klangdatei().Version() : 0;
}

void SoundFehlermeldungSetzen(std::function<void(const QString&)> melden) {
    zustand().melden = std::move(melden);
    zustand().gemeldet.clear();
}

void SoundFehlerMelden(const QString& text) {
    const Zustand& z = zustand();
    if (z.melden) {
        z.melden(text);
        return;
    }
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

void KlangFehltMelden(const QString& name) {
    Zustand& z = zustand();
    const QString schluessel = name.toLower();
    if (z.gemeldet.contains(schluessel))
        return;
    // Noted before the report, so that a callback which tries the same missing sound again does
    // not set off a second report.
    z.gemeldet.insert(schluessel);
    SoundFehlerMelden(QStringLiteral("Fehler ID ") + name + QStringLiteral(" nicht geladen."));
}

void TonsignaleAbfrageSetzen(std::function<std::optional<bool>()> abfrage) {
    zustand().tonsignale = std::move(abfrage);
}

TKanal SoundAbspielen(const QString& name, bool loop, bool wait) {
    const Zustand& z = zustand();
    // No question installed, or no answer to it, means play. Only a definite false silences the
    // sound, and the caller then gets 0, just as when there is no output.
    if (z.tonsignale) {
        const std::optional<bool> an = z.tonsignale();
        if (an.has_value() && !*an)
            return 0;
    }
    return z.aktuell ? z.aktuell->Abspielen(name, loop, wait) : 0;
}

void SoundStoppen(TKanal kanal) {
    // The switch is not asked here, so a sound started before it was turned off can still be
    // stopped.
    if (kanal != 0 && zustand().aktuell)
        zustand().aktuell->Stoppen(kanal);
}

void Fehlerton() {
    SoundAbspielen(QStringLiteral("s_fehler"));
}

void status(const QString& name, bool aktiv) {
    if (aktiv)
        SoundAbspielen(name, false, true);
}

void statusWeg(bool aktiv) {
    status(QStringLiteral("s_StBeendet"), aktiv);
}
