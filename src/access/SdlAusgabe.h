#pragma once

#include "Klangdatei.h"
#include "Sound.h"

#include <QHash>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

struct Mix_Chunk;

// The real output on SDL2_mixer: many sounds mixed at once, each catalogue sound played
// straight from the mapped sound file. Also works with SDL's dummy driver
// (SDL_AUDIODRIVER=dummy), which takes samples at the pace of a real device; that is how
// the tests and CI run it. SDL's audio is one per process, so only one of these may be open.
class TSdlAusgabe final : public ISoundAusgabe {
public:
    // How long a wait may outlast its sound, for a device that stalls.
    static constexpr int WarteZugabeMs = 250;

    // nullptr and a German text for the user when the file or the device cannot be opened.
    static std::unique_ptr<TSdlAusgabe> Oeffnen(const QString& klangdatei, QString* fehler);
    // Whether the output device opens as Oeffnen opens it (same driver choice, same
    // format), without a sound file; it is closed again at once. False with SDL's reason
    // in `fehler`. True while an output of this process is open.
    static bool GeraetPruefen(QString* fehler);
    ~TSdlAusgabe() override;
    TSdlAusgabe(const TSdlAusgabe&) = delete;
    TSdlAusgabe& operator=(const TSdlAusgabe&) = delete;

    TKanal Abspielen(const QString& name, bool loop, bool warten) override;
    TKanal BildAbspielen(const QByteArray& bild) override;
    void Stoppen(TKanal kanal) override;

    // Whether the sound of this handle still sounds (false for 0 and for old handles).
    bool Spielt(TKanal kanal) const;

    const TKlangdatei& Klangdatei() const { return *datei_; }
    // Bytes the mixer holds besides the mapped file: images it had to convert.
    qint64 KopierteBytes() const;

    // For measuring the delay to the device: after Scharfstellen, the time at which the mixer
    // first handed the device a buffer that is not silence.
    void MessungScharfstellen();
    std::optional<std::chrono::steady_clock::time_point> HoerbarAb() const;

private:
    TSdlAusgabe() = default;
    Mix_Chunk* chunkFuer(const QString& name);
    // Starts a chunk on a free mixer channel; -1 when none can be had.
    int starten(Mix_Chunk* chunk, bool loop);
    TKanal vergeben(int mischkanal, Mix_Chunk* eigenerChunk);
    void warten(int mischkanal, TKanal kanal, const Mix_Chunk* chunk) const;
    void aufraeumen();
    static void nachDemMischen(void* selbst, unsigned char* puffer, int laenge);

    std::unique_ptr<TKlangdatei> datei_;
    bool offen_ = false;
    int abtastrate_ = 0;
    int bytesProFrame_ = 0;
    TKanal letzter_ = 0;
    struct Stimme {
        TKanal kanal = 0;                  // the sound last started on this mixer channel
        Mix_Chunk* eigenerChunk = nullptr; // freed when that sound is over
    };
    std::vector<Stimme> stimmen_; // index: mixer channel
    QHash<QString, Mix_Chunk*> chunks_;
    std::atomic<bool> scharf_{false};
    std::atomic<std::int64_t> hoerbarAb_{0};
};
