#include "SdlAusgabe.h"

#include "Wave.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace {

constexpr int Abtastrate = 44100;
// 512 frames are 11.6 ms at 44.1 kHz: small enough that a key sound follows the key
// at once, big enough for the mixer thread on a busy machine.
constexpr int Puffergroesse = 512;
constexpr int ErsteKanaele = 16;
constexpr int HoechstensKanaele = 256;

// SDL's audio exists once per process.
bool geoeffnet = false;

QString sdlFehler() {
    return QStringLiteral("fehler: ") + QString::fromUtf8(SDL_GetError());
}

// Opens SDL's audio and the mixer's device the one way the program does; false with
// SDL's reason, everything closed again.
bool geraetOeffnen(QString* fehler) {
    // SDL would otherwise take over SIGINT and SIGTERM and turn them into events nobody
    // reads; the program must still end when it is told to.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (fehler)
            *fehler = sdlFehler();
        return false;
    }
    // No changes allowed: SDL converts to whatever the device wants, so the mixer works in
    // the format of the sound file and can play its images without converting them.
    if (Mix_OpenAudioDevice(Abtastrate, AUDIO_S16SYS, 1, Puffergroesse, nullptr, 0) != 0) {
        if (fehler)
            *fehler = sdlFehler();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

} // namespace

bool TSdlAusgabe::GeraetPruefen(QString* fehler) {
    if (geoeffnet)
        return true;
    if (!geraetOeffnen(fehler))
        return false;
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return true;
}

std::unique_ptr<TSdlAusgabe> TSdlAusgabe::Oeffnen(const QString& klangdatei, QString* fehler) {
    auto scheitern = [&](const QString& text) {
        if (fehler)
            *fehler = text;
        return nullptr;
    };
    if (geoeffnet)
        return scheitern(QStringLiteral("fehler: die Audioausgabe ist schon geöffnet"));

    std::unique_ptr<TSdlAusgabe> a(new TSdlAusgabe);
    a->datei_ = TKlangdatei::Oeffnen(klangdatei, fehler);
    if (!a->datei_)
        return nullptr;

    SDL_version gebaut;
    SDL_MIXER_VERSION(&gebaut);
    const SDL_version* geladen = Mix_Linked_Version();
    if (!geladen || geladen->major != gebaut.major ||
        SDL_VERSIONNUM(geladen->major, geladen->minor, geladen->patch) <
            SDL_VERSIONNUM(gebaut.major, gebaut.minor, 0))
        return scheitern(QStringLiteral("Datei SDL2_mixer nicht gefunden."));

    QString text;
    if (!geraetOeffnen(&text))
        return scheitern(text);
    a->offen_ = true;
    geoeffnet = true;
    int rate = 0, kanaele = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &kanaele);
    a->abtastrate_ = rate;
    a->bytesProFrame_ = kanaele * int(SDL_AUDIO_BITSIZE(format) / 8);
    a->stimmen_.resize(std::size_t(Mix_AllocateChannels(ErsteKanaele)));
    return a;
}

TSdlAusgabe::~TSdlAusgabe() {
    if (offen_) {
        Mix_SetPostMix(nullptr, nullptr);
        Mix_HaltChannel(-1);
        for (Stimme& s : stimmen_)
            Mix_FreeChunk(s.eigenerChunk);
        for (Mix_Chunk* c : std::as_const(chunks_))
            Mix_FreeChunk(c);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        geoeffnet = false;
    }
    // datei_ goes last: the mixer played from its mapping.
}

Mix_Chunk* TSdlAusgabe::chunkFuer(const QString& name) {
    const QString schluessel = name.toLower();
    if (Mix_Chunk* c = chunks_.value(schluessel))
        return c;
    const QByteArrayView bild = datei_->Klang(name);
    if (bild.isEmpty())
        return nullptr;
    Mix_Chunk* c = nullptr;
    const std::optional<TWaveInfo> info = WaveLesen(bild);
    const char* daten = info ? bild.data() + info->datenAnfang : nullptr;
    if (info && info->formatTag == 1 && info->kanaele == 1 && info->bitsProAbtastwert == 16 &&
        info->abtastrate == abtastrate_ && bytesProFrame_ == 2 &&
        reinterpret_cast<quintptr>(daten) % alignof(std::int16_t) == 0) {
        // The mixer only reads the samples; they stay in the mapped file.
        c = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(const_cast<char*>(daten)),
                              Uint32(info->datenLaenge & ~qsizetype(1)));
    } else {
        c = Mix_LoadWAV_RW(SDL_RWFromConstMem(bild.data(), int(bild.size())), 1);
    }
    if (c)
        chunks_.insert(schluessel, c);
    return c;
}

int TSdlAusgabe::starten(Mix_Chunk* chunk, bool loop) {
    int kanal = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    while (kanal < 0 && int(stimmen_.size()) < HoechstensKanaele) {
        // Every channel busy: sounds overlap freely, so make room rather than cut one off.
        stimmen_.resize(std::size_t(Mix_AllocateChannels(int(stimmen_.size()) * 2)));
        kanal = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    }
    return kanal;
}

TKanal TSdlAusgabe::vergeben(int mischkanal, Mix_Chunk* eigenerChunk) {
    if (++letzter_ == 0)
        ++letzter_;
    Stimme& s = stimmen_[std::size_t(mischkanal)];
    // The sound that had this channel before is over (the mixer gave the channel away),
    // so its converted image can go.
    if (s.eigenerChunk && s.eigenerChunk != eigenerChunk)
        Mix_FreeChunk(s.eigenerChunk);
    s = Stimme{letzter_, eigenerChunk};
    return letzter_;
}

void TSdlAusgabe::aufraeumen() {
    for (std::size_t i = 0; i < stimmen_.size(); ++i) {
        Stimme& s = stimmen_[i];
        if (s.eigenerChunk && !Mix_Playing(int(i))) {
            Mix_FreeChunk(s.eigenerChunk);
            s.eigenerChunk = nullptr;
        }
    }
}

void TSdlAusgabe::warten(int mischkanal, TKanal kanal, const Mix_Chunk* chunk) const {
    const qint64 dauerMs =
        abtastrate_ > 0 ? qint64(chunk->alen) * 1000 / (qint64(abtastrate_) * bytesProFrame_) : 0;
    // The mixer thread may stop taking samples (a device that hangs, a suspended sound
    // server); the user interface must not hang with it.
    const auto anfang = std::chrono::steady_clock::now();
    const auto ende = anfang + std::chrono::milliseconds(dauerMs + WarteZugabeMs);
    // The mixer is done with a sound a few buffers before the device has played them,
    // so the wait lasts at least the sound's length: the next sound must not cut into
    // the end of this one.
    const auto fruehestens = anfang + std::chrono::milliseconds(dauerMs);
    for (;;) {
        const auto jetzt = std::chrono::steady_clock::now();
        const bool laeuft =
            stimmen_[std::size_t(mischkanal)].kanal == kanal && Mix_Playing(mischkanal);
        if (jetzt >= ende || (!laeuft && jetzt >= fruehestens))
            break;
        SDL_Delay(2);
    }
}

TKanal TSdlAusgabe::Abspielen(const QString& name, bool loop, bool warten) {
    aufraeumen();
    Mix_Chunk* chunk = chunkFuer(name);
    if (!chunk) {
        KlangFehltMelden(name);
        return 0;
    }
    const int mischkanal = starten(chunk, loop);
    if (mischkanal < 0)
        return 0;
    const TKanal kanal = vergeben(mischkanal, nullptr);
    if (warten)
        this->warten(mischkanal, kanal, chunk);
    return kanal;
}

TKanal TSdlAusgabe::BildAbspielen(const QByteArray& bild) {
    aufraeumen();
    // Converted to the mixer's format (the start-up tones are 8-bit); the copy is ours.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bild.constData(), int(bild.size())), 1);
    if (!chunk)
        return 0;
    const int mischkanal = starten(chunk, false);
    if (mischkanal < 0) {
        Mix_FreeChunk(chunk);
        return 0;
    }
    return vergeben(mischkanal, chunk);
}

void TSdlAusgabe::Stoppen(TKanal kanal) {
    if (kanal == 0)
        return;
    // Only the last sound started on a channel can still be playing there; an older
    // handle finds no channel and nothing happens.
    for (std::size_t i = 0; i < stimmen_.size(); ++i) {
        Stimme& s = stimmen_[i];
        if (s.kanal != kanal)
            continue;
        Mix_HaltChannel(int(i));
        Mix_FreeChunk(s.eigenerChunk);
        s = Stimme{};
        return;
    }
}

bool TSdlAusgabe::Spielt(TKanal kanal) const {
    if (kanal == 0)
        return false;
    for (std::size_t i = 0; i < stimmen_.size(); ++i)
        if (stimmen_[i].kanal == kanal)
            return Mix_Playing(int(i)) != 0;
    return false;
}

qint64 TSdlAusgabe::KopierteBytes() const {
    qint64 summe = 0;
    for (const Mix_Chunk* c : chunks_)
        if (c->allocated)
            summe += c->alen;
    return summe;
}

void TSdlAusgabe::MessungScharfstellen() {
    hoerbarAb_ = 0;
    if (!scharf_.exchange(true))
        Mix_SetPostMix(&TSdlAusgabe::nachDemMischen, this);
}

std::optional<std::chrono::steady_clock::time_point> TSdlAusgabe::HoerbarAb() const {
    const std::int64_t t = hoerbarAb_.load();
    if (t == 0)
        return std::nullopt;
    return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(t));
}

// Runs on the mixer's thread, right before the buffer goes to the device.
void TSdlAusgabe::nachDemMischen(void* selbst, unsigned char* puffer, int laenge) {
    auto* a = static_cast<TSdlAusgabe*>(selbst);
    if (a->hoerbarAb_.load() != 0)
        return;
    for (int i = 0; i < laenge; ++i) {
        if (puffer[i] != 0) {
            a->hoerbarAb_ = std::chrono::steady_clock::now().time_since_epoch().count();
            return;
        }
    }
}
