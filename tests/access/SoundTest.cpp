/*
 * Tests sound playback through free functions such as SoundAbspielen and SoundStoppen, first on a
 * real SDL engine, then with a recorder in its place. The engine tests share one opened engine and
 * measure real time, so they depend on the lengths of the sounds in the sound file. The installed
 * output, the error callback and the Tonsignale query are global state: the fixture sets them
 * afresh before each engine test, and the later tests put back what they change. A handle of 0
 * means that nothing was played.
 */
#include "access/Sound.h"
#include "access/KlangProtokoll.h"
#include "access/SdlAusgabe.h"
#include "hilfe/TestHilfe.h"

#include <QElapsedTimer>
#include <QThread>
#include <SDL.h>
#include <SDL_mixer.h>
#include <atomic>
#include <gtest/gtest.h>

namespace {

// The real engine on SDL's dummy driver, which takes samples at the pace of a device, as
// in CI. Opened once for all tests of the suite.
class Engine : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        qputenv("SDL_AUDIODRIVER", "dummy");
        // Set before initialising, so that a failed start can show its reasons in the assertion
        // below.
        SoundFehlermeldungSetzen([](const QString& t) { meldungen.push_back(t); });
        ASSERT_TRUE(SoundInitialisieren(QStringLiteral(TAVRION_KLANGDATEI)))
            << meldungen.join(QLatin1Char('\n')).toStdString();
    }
    static void TearDownTestSuite() { SoundBeenden(); }

    // TearDown removes the error callback, so it has to be set again for each test. The cast gives
    // null if the installed output is not the SDL engine, and the test then ends here.
    void SetUp() override {
        meldungen.clear();
        SoundFehlermeldungSetzen([](const QString& t) { meldungen.push_back(t); });
        TonsignaleAbfrageSetzen({});
        engine = dynamic_cast<TSdlAusgabe*>(SoundAusgabe());
        ASSERT_NE(engine, nullptr);
    }
    void TearDown() override {
        // -1 halts all channels; a loop or long sound left by one test would otherwise run on into
        // the next.
        Mix_HaltChannel(-1);
        SoundFehlermeldungSetzen({});
    }

    // Length of a sound in whole milliseconds, taken from its size: 44 header bytes, then 16-bit
    // mono samples at 44100 Hz. An image of 88244 bytes gives 88200 / 2 = 44100 samples, so 1000
    // ms.
    static qint64 dauerMs(const char* name) {
        const QByteArrayView bild = engine->Klangdatei().Klang(QString::fromLatin1(name));
        return (bild.size() - 44) / 2 * 1000 / 44100;
    }

    // Static because the suite set-up and the captureless callbacks use it without a fixture
    // object.
    static inline QStringList meldungen;
    static inline TSdlAusgabe* engine = nullptr;
};

qint64 stoppuhr(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    return t.elapsed();
}

} // namespace

TEST_F(Engine, WartenDauertSoLangWieDerKlang) {
    for (const char* name : {"s_SCTaste1", "s_SCKlingel", "s_de_st14"}) {
        SCOPED_TRACE(name);
        TKanal k = 0;
        const qint64 ms =
            stoppuhr([&] { k = SoundAbspielen(QString::fromLatin1(name), false, true); });
        EXPECT_NE(k, 0u);
        EXPECT_FALSE(engine->Spielt(k));
        // For a sound of 1000 ms the call must take at least 995 ms and at most 1150 ms plus
        // WarteZugabeMs.
        EXPECT_GE(ms, dauerMs(name) - 5);
        EXPECT_LE(ms, dauerMs(name) + TSdlAusgabe::WarteZugabeMs + 150);
    }
    // Without waiting the call comes back at once and the sound goes on.
    TKanal k = 0;
    EXPECT_LT(stoppuhr([&] { k = SoundAbspielen(QStringLiteral("s_SCKlingel")); }), 200);
    EXPECT_TRUE(engine->Spielt(k));
    EXPECT_TRUE(meldungen.isEmpty()) << meldungen.join(QLatin1Char('\n')).toStdString();
}

TEST_F(Engine, SchleifeBisZumStoppen) {
    const TKanal wecker = SoundAbspielen(QStringLiteral("s_wecker"), true);
    ASSERT_NE(wecker, 0u);
    // One and a half lengths: a sound played just once would be over by now. The name is written
    // in another case than above and must still find the same sound.
    QThread::msleep(dauerMs("S_Wecker") * 3 / 2);
    EXPECT_TRUE(engine->Spielt(wecker)) << "eine Schleife endet nicht von selbst";
    SoundStoppen(wecker);
    EXPECT_FALSE(engine->Spielt(wecker));
    SoundStoppen(wecker); // twice is harmless
    SoundStoppen(0);
}

// The mixer gives a finished sound's channel to the next sound; an old handle must not
// reach that one.
TEST_F(Engine, AlteHandlesStoppenKeinenAnderenKlang) {
    const TKanal kurz = SoundAbspielen(QStringLiteral("s_SCTaste2"));
    ASSERT_NE(kurz, 0u);
    QElapsedTimer uhr;
    uhr.start();
    // Polls for the natural end, but gives up after 3 seconds so that a sound that never ends
    // fails the assertion below instead of hanging the run.
    while (engine->Spielt(kurz) && uhr.elapsed() < 3000)
        QThread::msleep(5);
    ASSERT_FALSE(engine->Spielt(kurz));
    const TKanal lang = SoundAbspielen(QStringLiteral("S_Wecker"), true);
    ASSERT_NE(lang, 0u);
    EXPECT_GT(lang, kurz) << "Handles werden nie wieder vergeben";
    SoundStoppen(kurz);
    QThread::msleep(50);
    EXPECT_TRUE(engine->Spielt(lang));
    SoundStoppen(lang);
}

// Plays 40 sounds at once, far more than the 8 channels SDL_mixer starts with. The names run from
// s_de_st00 to s_de_st23 and then repeat, so i = 29 plays s_de_st05 a second time beside the
// first, under its own handle.
TEST_F(Engine, VieleKlaengeZugleich) {
    std::vector<TKanal> kanaele;
    for (int i = 0; i < 40; ++i)
        kanaele.push_back(
            SoundAbspielen(QStringLiteral("s_de_st%1").arg(i % 24, 2, 10, QLatin1Char('0'))));
    for (TKanal k : kanaele)
        EXPECT_TRUE(engine->Spielt(k)) << k;
    std::vector<TKanal> sortiert = kanaele;
    std::sort(sortiert.begin(), sortiert.end());
    // std::unique only finds neighbouring duplicates, hence the sorting; it returns the end only
    // when no handle occurs twice.
    EXPECT_EQ(std::unique(sortiert.begin(), sortiert.end()), sortiert.end());
    // The first handle must be the smallest, so a later call that failed with 0 shows here too.
    EXPECT_EQ(sortiert.front(), kanaele.front());
    // Stopping one leaves the others.
    SoundStoppen(kanaele[7]);
    EXPECT_FALSE(engine->Spielt(kanaele[7]));
    EXPECT_TRUE(engine->Spielt(kanaele[8]));
}

namespace {
// Stands in for a device that stops taking samples: once our sound is in the mix, the
// mixer thread stops in its callback for two seconds.
std::atomic<bool> anhalten{false};
// SDL_mixer calls this with each mixed buffer. Silent buffers leave the flag set; the first
// non-zero byte clears it before the delay, so the thread hangs only once and the test can see
// that it did.
void haengen(void*, Uint8* puffer, int laenge) {
    if (!anhalten)
        return;
    for (int i = 0; i < laenge; ++i) {
        if (puffer[i] != 0) {
            anhalten = false;
            SDL_Delay(2000);
            return;
        }
    }
}
} // namespace

TEST_F(Engine, WartenEndetAuchWennDasGeraetHaengt) {
    Mix_SetPostMix(haengen, nullptr);
    anhalten = true;
    const qint64 ms =
        stoppuhr([] { EXPECT_NE(SoundAbspielen(QStringLiteral("s_SCTaste3"), false, true), 0u); });
    EXPECT_FALSE(anhalten) << "der Klang kam nie beim Gerät an";
    EXPECT_LT(ms, dauerMs("s_SCTaste3") + TSdlAusgabe::WarteZugabeMs + 300);
    // The hang began before the waiting call returned, so two more seconds outlast it.
    QThread::msleep(2000); // let the mixer thread go on before anything locks it
    Mix_SetPostMix(nullptr, nullptr);
}

// Nine failing calls leave two messages: spellings that differ only in case count as one name, and
// the message shows the first one used.
TEST_F(Engine, FehlenderKlangWirdEinmalJeNameGemeldet) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(SoundAbspielen(QStringLiteral("s_gibtsnicht")), 0u);
        EXPECT_EQ(SoundAbspielen(QStringLiteral("S_GIBTSNICHT"), false, true), 0u);
        EXPECT_EQ(SoundAbspielen(QStringLiteral("s_auchnicht")), 0u);
    }
    EXPECT_EQ(meldungen, (QStringList{QStringLiteral("Fehler ID s_gibtsnicht nicht geladen."),
                                      QStringLiteral("Fehler ID s_auchnicht nicht geladen.")}));
    // The names are still fine: s_fehler plays.
    EXPECT_NE(SoundAbspielen(QStringLiteral("s_fehler")), 0u);
}

TEST_F(Engine, ZweiteEngineUndFehlendeDateiWerdenGemeldet) {
    QString fehler;
    EXPECT_EQ(TSdlAusgabe::Oeffnen(QStringLiteral(TAVRION_KLANGDATEI), &fehler), nullptr);
    EXPECT_TRUE(fehler.startsWith(QStringLiteral("fehler: "))) << fehler.toStdString();
    // The path does not exist, yet the call succeeds because an engine is already installed.
    EXPECT_TRUE(SoundInitialisieren(QStringLiteral("/gibt/es/nicht.rcc")))
        << "schon initialisiert: nichts zu tun";
}

// The user's Tonsignale switch acts before any output, the recorder included.
TEST(Tonsignale, AusSchweigtAllesVorDerAnmeldungKlingtAlles) {
    // Only an explicit false silences the sounds; a missing query and an empty answer both count
    // as switched on.
    struct Fall {
        const char* wer;
        std::function<std::optional<bool>()> abfrage;
        bool klingt;
    };
    const Fall faelle[] = {
        {"keine Abfrage", {}, true},
        {"niemand angemeldet", [] { return std::optional<bool>(); }, true},
        {"Tonsignale an", [] { return std::optional<bool>(true); }, true},
        {"Tonsignale aus", [] { return std::optional<bool>(false); }, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.wer);
        // Made anew in each round, so every case starts with an empty record.
        TKlangProtokoll klang;
        TonsignaleAbfrageSetzen(f.abfrage);
        const TKanal k = SoundAbspielen(QStringLiteral("s_Nachricht"));
        Fehlerton();
        status(QStringLiteral("s_StNotizen"), true);
        statusWeg(true);
        TonsignaleAbfrageSetzen({});
        EXPECT_EQ(k != 0, f.klingt);
        const QStringList erwartet =
            f.klingt ? QStringList{"s_Nachricht", "s_fehler", "s_StNotizen", "s_StBeendet"}
                     : QStringList{};
        EXPECT_EQ(klang.namen(), erwartet);
    }
}

TEST(KlangProtokoll, ZeichnetAufUndGibtDieAusgabeZurueck) {
    ISoundAusgabe* vorher = SoundAusgabe();
    {
        TKlangProtokoll aussen;
        {
            TKlangProtokoll klang;
            EXPECT_EQ(SoundAusgabe(), &klang);
            status(QStringLiteral("s_StTermine"), false);
            statusWeg(false);
            const TKanal a = SoundAbspielen(QStringLiteral("s_StTermine"), false, true);
            const TKanal b = SoundAbspielen(QStringLiteral("S_Wecker"), true);
            SoundStoppen(b);
            SoundStoppen(0);
            SoundStoppen(a);
            // Just the two direct calls are recorded: status and statusWeg make no sound when
            // passed false.
            ASSERT_EQ(klang.eintraege().size(), 2u);
            EXPECT_EQ(klang.eintraege()[0].name, QStringLiteral("s_StTermine"));
            EXPECT_TRUE(klang.eintraege()[0].warten);
            EXPECT_FALSE(klang.eintraege()[0].loop);
            EXPECT_TRUE(klang.eintraege()[1].loop);
            EXPECT_NE(a, b);
            // Stops are kept in call order, and stopping handle 0 leaves no entry.
            EXPECT_EQ(klang.gestoppt(), (std::vector<TKanal>{b, a}));
            klang.leeren();
            EXPECT_TRUE(klang.namen().isEmpty());
            EXPECT_TRUE(klang.gestoppt().empty());
        }
        EXPECT_EQ(SoundAusgabe(), &aussen);
        Fehlerton();
        // Only the sound made after the inner recorder was gone is here; the inner one passed
        // nothing on.
        EXPECT_EQ(aussen.namen(), QStringList{"s_fehler"});
    }
    EXPECT_EQ(SoundAusgabe(), vorher);
}
