#include "access/Klangliste.h"
#include "access/SdlAusgabe.h"
#include "access/Sound.h"
#include "access/Wave.h"
#include "hilfe/TestHilfe.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace {

using TAbtastwerte = std::vector<qint16>;

// The device file is written through stdio, and the last buffer the mixer filled before an
// event may not be in it yet; this much more stream is surely after the event.
constexpr qint64 Nachlauf = 64 * 1024;

// The real engine on SDL's disk driver: every buffer the mixer hands the device lands in a
// file, and with no delay the driver takes them as fast as the mixer fills them. So the
// test hears what a user would hear, sample for sample, and far faster than real time.
// This is a process of its own because SDL's audio exists once per process and
// access_tests holds the dummy driver.
class Geraet : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ordner = std::make_unique<QTemporaryDir>();
        datei = ordner->filePath(QStringLiteral("geraet.raw"));
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(datei));
        qputenv("SDL_DISKAUDIODELAY", "0");
        SoundFehlermeldungSetzen([](const QString& t) { meldungen.push_back(t); });
        offen = SoundInitialisieren(QStringLiteral(TAVRION_KLANGDATEI));
    }
    static void TearDownTestSuite() {
        SoundBeenden();
        SoundFehlermeldungSetzen({});
        ordner.reset();
    }

    void SetUp() override {
        ASSERT_TRUE(offen) << meldungen.join(QLatin1Char('\n')).toStdString();
        engine = dynamic_cast<TSdlAusgabe*>(SoundAusgabe());
        ASSERT_NE(engine, nullptr);
        ASSERT_STREQ(SDL_GetCurrentAudioDriver(), "disk");
        // The file holds the device's samples as they are; the engine asks for the
        // format of the sound file and SDL gives it unchanged.
        int rate = 0, kanaele = 0;
        Uint16 format = 0;
        ASSERT_NE(Mix_QuerySpec(&rate, &format, &kanaele), 0);
        ASSERT_EQ(rate, 44100);
        ASSERT_EQ(format, AUDIO_S16SYS);
        ASSERT_EQ(kanaele, 1);
    }
    void TearDown() override {
        Mix_HaltChannel(-1);
        EXPECT_TRUE(meldungen.isEmpty()) << meldungen.join(QLatin1Char('\n')).toStdString();
    }

    static qint64 groesse() { return QFileInfo(datei).size(); }

    // Polls until `fertig`; false when it has not come after `ms` of real time. The stream
    // runs faster than real time, so a sound's own length is a generous bound.
    static bool warten(const std::function<bool()>& fertig, qint64 ms) {
        QElapsedTimer uhr;
        uhr.start();
        while (!fertig()) {
            if (uhr.elapsed() > ms)
                return false;
            QThread::usleep(200);
        }
        return true;
    }
    static bool gewachsen(qint64 bis) {
        return warten([bis] { return groesse() >= bis; }, 5000);
    }

    // The stream between two byte positions of the device file.
    static TAbtastwerte lesen(qint64 von, qint64 bis) {
        QFile f(datei);
        if (!f.open(QIODevice::ReadOnly) || !f.seek(von & ~qint64(1)))
            return {};
        const QByteArray roh = f.read(bis - (von & ~qint64(1)));
        TAbtastwerte werte(std::size_t(roh.size() / 2));
        std::memcpy(werte.data(), roh.constData(), werte.size() * 2);
        return werte;
    }

    // The samples of a catalogue sound as its image holds them.
    static TAbtastwerte klang(const QString& name) {
        const QByteArrayView bild = engine->Klangdatei().Klang(name);
        const auto info = WaveLesen(bild);
        if (!info)
            return {};
        TAbtastwerte werte(std::size_t(info->datenLaenge / 2));
        for (std::size_t i = 0; i < werte.size(); ++i)
            werte[i] = qFromLittleEndian<qint16>(bild.data() + info->datenAnfang + 2 * i);
        return werte;
    }
    static qint64 dauerMs(const TAbtastwerte& w) { return qint64(w.size()) * 1000 / 44100; }

    static inline std::unique_ptr<QTemporaryDir> ordner;
    static inline QString datei;
    static inline bool offen = false;
    static inline QStringList meldungen;
    static inline TSdlAusgabe* engine = nullptr;
};

std::size_t ersterTon(const TAbtastwerte& w) {
    return std::size_t(std::find_if(w.begin(), w.end(), [](qint16 x) { return x != 0; }) -
                       w.begin());
}

// Without the silence at both ends; a sound may begin or end on zero samples, and in the
// stream those are indistinguishable from the silence around it.
TAbtastwerte ohneRandstille(const TAbtastwerte& w) {
    const std::size_t von = ersterTon(w);
    std::size_t bis = w.size();
    while (bis > von && w[bis - 1] == 0)
        --bis;
    return TAbtastwerte(w.begin() + qsizetype(von), w.begin() + qsizetype(bis));
}

double effektivwert(const TAbtastwerte& w) {
    double summe = 0;
    for (qint16 x : w)
        summe += double(x) * x;
    return w.empty() ? 0 : std::sqrt(summe / double(w.size()));
}

// Sample for sample; a failure names the first difference instead of printing both.
::testing::AssertionResult gleich(const TAbtastwerte& strom, const TAbtastwerte& erwartet) {
    const auto [s, e] = std::mismatch(strom.begin(), strom.end(), erwartet.begin(), erwartet.end());
    if (s == strom.end() && e == erwartet.end())
        return ::testing::AssertionSuccess();
    const auto i = s - strom.begin();
    return ::testing::AssertionFailure()
           << "Strom " << strom.size() << " Werte, erwartet " << erwartet.size()
           << "; erster Unterschied bei " << i << ": "
           << (s == strom.end() ? std::string("Ende") : std::to_string(*s)) << " statt "
           << (e == erwartet.end() ? std::string("Ende") : std::to_string(*e));
}

qint16 summe(int a, int b) {
    return qint16(std::clamp(a + b, -32768, 32767));
}

} // namespace

// Every name callers may play comes out of the device, each on its own, whole and as loud
// as the file has it: nothing cut off at the end, no header bytes played as a click.
TEST_F(Geraet, JederKlangDesKatalogsKommtUnveraendertAmGeraetAn) {
    QString fehler;
    const auto liste = KlanglisteLesen(QStringLiteral(TAVRION_KLANGLISTE), &fehler);
    ASSERT_TRUE(liste.has_value()) << fehler.toStdString();
    ASSERT_GT(liste->klaenge.size(), 100u);
    for (const TKlangAngabe& a : liste->klaenge) {
        SCOPED_TRACE(a.name.toStdString());
        const TAbtastwerte soll = klang(a.name);
        ASSERT_FALSE(soll.empty());
        // Not waiting in the engine: its wait counts real time. The handle's own state
        // says when the mixer has taken the last sample.
        const qint64 vorher = groesse();
        const TKanal k = SoundAbspielen(a.name);
        ASSERT_NE(k, 0u);
        ASSERT_TRUE(warten([&] { return !engine->Spielt(k); }, dauerMs(soll) + 2000))
            << "der Klang endet nicht";
        ASSERT_TRUE(gewachsen(groesse() + Nachlauf));
        const TAbtastwerte strom = ohneRandstille(lesen(vorher, groesse()));
        const double rms = effektivwert(strom);
        EXPECT_GT(rms, 300) << "am Gerät kommt (fast) nur Stille an";
        EXPECT_TRUE(gleich(strom, ohneRandstille(soll)));
    }
}

// The alarm clock rings round after round, seamless, until its handle is stopped; the
// buffers after that are silent.
TEST_F(Geraet, SchleifeKlingtBisZumStoppenDanachStille) {
    const TAbtastwerte wecker = klang(QStringLiteral("S_Wecker"));
    ASSERT_FALSE(wecker.empty());
    const qint64 vorher = groesse();
    const TKanal k = SoundAbspielen(QStringLiteral("S_Wecker"), true);
    ASSERT_NE(k, 0u);
    const qint64 gestartet = groesse();
    const qint64 runden = 4;
    ASSERT_TRUE(warten(
        [&] { return groesse() >= gestartet + qint64(wecker.size()) * 2 * runden + Nachlauf; },
        dauerMs(wecker) * runden + 2000))
        << "die Schleife kommt nicht beim Gerät an";
    EXPECT_TRUE(engine->Spielt(k));
    const qint64 vorDemStopp = groesse();
    SoundStoppen(k);
    const qint64 gestoppt = groesse();
    EXPECT_FALSE(engine->Spielt(k));

    // Everything in the file before the stop is the sound over and over from its first
    // sample on; the rounds join without a gap.
    const TAbtastwerte laufend = lesen(vorher, vorDemStopp);
    const std::size_t anfang = ersterTon(laufend);
    const std::size_t fuehrend = ersterTon(wecker);
    ASSERT_LT(fuehrend, wecker.size());
    ASSERT_GE(laufend.size(), anfang + wecker.size() * std::size_t(runden - 1));
    TAbtastwerte soll(laufend.size() - anfang);
    for (std::size_t i = 0; i < soll.size(); ++i)
        soll[i] = wecker[(fuehrend + i) % wecker.size()];
    EXPECT_TRUE(gleich(TAbtastwerte(laufend.begin() + qsizetype(anfang), laufend.end()), soll));

    ASSERT_TRUE(gewachsen(gestoppt + 2 * Nachlauf));
    const TAbtastwerte danach = lesen(gestoppt + Nachlauf, gestoppt + 2 * Nachlauf);
    EXPECT_EQ(ersterTon(danach), danach.size()) << "nach dem Stoppen klingt es weiter";
}

// A key click while the alarm clock rings: the device gets the sum of both, sample for
// sample, not one after the other and not one instead of the other.
TEST_F(Geraet, UeberlappendeKlaengeWerdenGemischt) {
    const TAbtastwerte wecker = klang(QStringLiteral("S_Wecker"));
    const TAbtastwerte taste = klang(QStringLiteral("s_SCTaste1"));
    ASSERT_FALSE(wecker.empty());
    ASSERT_FALSE(taste.empty());
    const std::size_t fuehrendW = ersterTon(wecker);
    const std::size_t fuehrendT = ersterTon(taste);

    // The clock loops, so the click overlaps it however late this thread gets to it. The
    // click comes once the clock is in the stream, so that the first sample that sounds
    // there tells where the clock began.
    const qint64 vorher = groesse();
    const TKanal w = SoundAbspielen(QStringLiteral("S_Wecker"), true);
    ASSERT_TRUE(gewachsen(groesse() + Nachlauf));
    const TKanal t = SoundAbspielen(QStringLiteral("s_SCTaste1"));
    ASSERT_NE(w, 0u);
    ASSERT_NE(t, 0u);
    ASSERT_TRUE(warten([&] { return !engine->Spielt(t); }, dauerMs(taste) + 2000));
    ASSERT_TRUE(gewachsen(groesse() + Nachlauf));
    const qint64 bis = groesse();
    const TAbtastwerte strom = lesen(vorher, bis);
    SoundStoppen(w);

    ASSERT_GE(ersterTon(strom), fuehrendW) << "nichts kam beim Gerät an";
    const std::size_t anfangW = ersterTon(strom) - fuehrendW;
    auto erwartet = [&](std::size_t anfangT) {
        TAbtastwerte soll(strom.size(), 0);
        for (std::size_t i = anfangW; i < soll.size(); ++i) {
            const std::size_t j = i - anfangT;
            soll[i] = summe(wecker[(i - anfangW) % wecker.size()],
                            i >= anfangT && j < taste.size() ? taste[j] : 0);
        }
        return soll;
    };
    // Where the click began is up to the mixer thread: look for the start at which its
    // first sounding samples fit, then hold the whole stream against that.
    const std::size_t probe = std::min<std::size_t>(64, taste.size() - fuehrendT);
    std::optional<std::size_t> anfangT;
    for (std::size_t c = anfangW; !anfangT && c + taste.size() <= strom.size(); ++c) {
        bool passt = true;
        for (std::size_t j = fuehrendT; passt && j < fuehrendT + probe; ++j)
            passt = strom[c + j] == summe(wecker[(c + j - anfangW) % wecker.size()], taste[j]);
        if (passt && gleich(strom, erwartet(c)))
            anfangT = c;
    }
    EXPECT_TRUE(anfangT.has_value()) << "der Strom ist nicht die Summe beider Klänge";
}
