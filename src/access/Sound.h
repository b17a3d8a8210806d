#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

// The engine's own handle of a playing sound. Handles count up and are never reused, so
// stopping a sound that has ended is harmless and never hits another one. 0 = nothing.
using TKanal = std::uint32_t;

// Where sounds go: the real engine, or in tests a recorder of what was played.
class ISoundAusgabe {
public:
    virtual ~ISoundAusgabe() = default;
    // A sound of the catalogue. 0 when it cannot be played; the output has then reported it
    // through KlangFehltMelden.
    virtual TKanal Abspielen(const QString& name, bool loop, bool warten) = 0;
    // A complete WAVE image from memory (the start-up tones). The output copies what it
    // needs, so the image may go away while the sound plays.
    virtual TKanal BildAbspielen(const QByteArray& bild) = 0;
    virtual void Stoppen(TKanal kanal) = 0;
};

// The output the free functions below play on; nullptr before SoundInitialisieren.
ISoundAusgabe* SoundAusgabe();
// Installs another output and returns the previous one (the test recorder uses it).
ISoundAusgabe* SoundAusgabeSetzen(ISoundAusgabe* ausgabe);

// Opens the audio device and the sound file beside the program and makes them the current
// output. Once is enough; later calls return true at once. On failure the error has been
// reported through the message callback and the program should not go on.
// With OhneKlaenge() the device is SDL's dummy driver: everything plays, nothing sounds.
bool SoundInitialisieren();
// The same with the sound file given (tests, or a program that keeps it elsewhere).
bool SoundInitialisieren(const QString& klangdatei);
// Closes the device again (shut-down, tests).
void SoundBeenden();
// TAVRION_STUMM set (and not "0"): the program runs without sounds on purpose, on a
// machine without a sound device (start.sh sets it when the device does not open) or
// wherever a user wants it quiet.
bool OhneKlaenge();
// Whether the output device opens the way SoundInitialisieren opens it, without keeping
// it; false with SDL's reason in `fehler`. For the start script, before the program runs.
bool AudiogeraetPruefen(QString* fehler);
// The version entry of the loaded sound file, 0 when none is loaded.
int SoundkatalogVersion();
// Where SoundInitialisieren() looks for the sound file: beside the running program.
QString StandardKlangdatei();

// Error texts of the sound engine go here; the window layer connects its error box.
// Without it they go to stderr. Setting it forgets which missing sounds were reported.
void SoundFehlermeldungSetzen(std::function<void(const QString&)> melden);
void SoundFehlerMelden(const QString& text);
// "Fehler ID <name> nicht geladen.", once per name (without regard to case), so that a
// missing typing sound does not bring up a box on every key.
void KlangFehltMelden(const QString& name);

// The signed-in user's "Tonsignale" switch. The user store installs a question that answers
// nullopt while nobody is signed in (then every sound plays), else the switch.
void TonsignaleAbfrageSetzen(std::function<std::optional<bool>()> abfrage);

// Plays a catalogue sound by name (case does not matter). `warten` returns when the sound
// has ended, at the latest after its length and a short margin; callers never combine it
// with `loop`. Returns 0 when nothing was played.
TKanal SoundAbspielen(const QString& name, bool loop = false, bool wait = false);
// Harmless for 0 and for handles whose sound has ended.
void SoundStoppen(TKanal kanal);
void Fehlerton();
// The diagnostic status sounds: play and wait when `aktiv`, else nothing.
void status(const QString& name, bool aktiv);
void statusWeg(bool aktiv);
