#include "access/Statussound.h"
#include "access/KlangProtokoll.h"
#include "access/SdlAusgabe.h"
#include "access/Wave.h"
#include "hilfe/TestHilfe.h"

#include <QThread>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

quint32 u32(const QByteArray& b, int pos) {
    return qFromLittleEndian<quint32>(b.constData() + pos);
}
quint16 u16(const QByteArray& b, int pos) {
    return qFromLittleEndian<quint16>(b.constData() + pos);
}

// Upward passes through the silence level 127: the tone's frequency over 200 ms.
int frequenz(const QByteArray& bild) {
    int durchgaenge = 0;
    for (int i = 47; i < bild.size(); ++i)
        if (uchar(bild[i - 1]) < 127 && uchar(bild[i]) >= 127)
            ++durchgaenge;
    return durchgaenge * 5;
}

} // namespace

TEST(Statussound, ErzeugeTonBautDasBildByteGenau) {
    TStatussound s;
    const QByteArray& t = s.Ton(0);
    ASSERT_EQ(t.size(), 8866);
    EXPECT_EQ(t.left(4), "RIFF");
    EXPECT_EQ(u32(t, 4), 8858u);
    EXPECT_EQ(t.mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(u32(t, 16), 18u);
    EXPECT_EQ(u16(t, 20), 1u);     // PCM
    EXPECT_EQ(u16(t, 22), 1u);     // mono
    EXPECT_EQ(u32(t, 24), 44100u); // rate
    EXPECT_EQ(u32(t, 28), 44100u); // bytes per second
    EXPECT_EQ(u16(t, 32), 1u);     // block align
    EXPECT_EQ(u16(t, 34), 8u);     // bits
    EXPECT_EQ(u16(t, 36), 0u);     // no extra bytes
    EXPECT_EQ(t.mid(38, 4), "data");
    EXPECT_EQ(u32(t, 42), 8820u);
    // Samples: trunc(sin(i * 2 pi 440 / 44100) * 70) + 127, cut toward zero.
    const std::pair<int, int> proben[] = {{0, 127},  {1, 131}, {26, 196},
                                          {53, 115}, {75, 58}, {100, 127}};
    for (auto [i, wert] : proben)
        EXPECT_EQ(uchar(t[46 + i]), wert) << "Probe " << i;
    for (int i = 46; i < t.size(); ++i)
        ASSERT_TRUE(uchar(t[i]) >= 57 && uchar(t[i]) <= 197) << i;

    for (int i = 0; i < TStatussound::AnzahlToene; ++i) {
        EXPECT_EQ(s.Ton(i).size(), 8866) << i;
        EXPECT_NEAR(frequenz(s.Ton(i)), 440 + 100 * i, 10) << i;
    }
    // The real output can play the 8-bit image.
    EXPECT_TRUE(WaveLesen(t).has_value());
}

TEST(Statussound, ZuHoherTonWirdGemeldetUndBleibtLeer) {
    QStringList meldungen;
    SoundFehlermeldungSetzen([&](const QString& m) { meldungen << m; });
    TStatussound s;
    const QByteArray vorher3 = s.Ton(3);
    const QByteArray vorher4 = s.Ton(4);
    s.ErzeugeTon(3, 26461, 70, 200);
    s.ErzeugeTon(4, 26460, 70, 100);
    SoundFehlermeldungSetzen({});
    EXPECT_EQ(meldungen, QStringList{"Sample rate of 44100 is too Low to play a tone of 26461Hz"});
    EXPECT_EQ(s.Ton(3), vorher3);
    EXPECT_EQ(s.Ton(4).size(), 46 + 4410);
    EXPECT_NE(s.Ton(4).mid(46, 200), vorher4.mid(46, 200)) << "the new tone is in the slot";
}

// The start-up: 28 steps, each stops the tone before and plays the next one higher, also
// for a user who switched sounds off.
TEST(Statussound, StarttonleiterMit28Toenen) {
    TKlangProtokoll klang;
    TonsignaleAbfrageSetzen([] { return std::optional<bool>(false); });
    TStatussound s;
    for (int i = 0; i < 28; ++i)
        s.NaechsterTon();
    TonsignaleAbfrageSetzen({});
    ASSERT_EQ(klang.eintraege().size(), 28u);
    std::vector<TKanal> gespielt;
    for (int i = 0; i < 28; ++i) {
        const TKlangAufruf& e = klang.eintraege()[std::size_t(i)];
        EXPECT_EQ(e.bild, s.Ton(i)) << i;
        EXPECT_NEAR(frequenz(e.bild), 440 + 100 * i, 10) << i;
        gespielt.push_back(e.kanal);
    }
    EXPECT_NEAR(frequenz(klang.eintraege().back().bild), 3140, 10);
    gespielt.pop_back(); // the last tone is left to ring out
    EXPECT_EQ(klang.gestoppt(), gespielt);
    EXPECT_EQ(s.AktuellerKanal(), klang.eintraege().back().kanal);
    EXPECT_TRUE(klang.namen().isEmpty());

    // Past the last of the 31 tones: the previous one stops, nothing new plays.
    for (int i = 28; i < 32; ++i)
        s.NaechsterTon();
    EXPECT_EQ(klang.eintraege().size(), 31u);
    EXPECT_EQ(s.AktuellerKanal(), 0u);
}

TEST(Statussound, NaechsterTonAufDemGeraet) {
    qputenv("SDL_AUDIODRIVER", "dummy");
    QString fehler;
    auto engine = TSdlAusgabe::Oeffnen(QStringLiteral(TAVRION_KLANGDATEI), &fehler);
    ASSERT_NE(engine, nullptr) << fehler.toStdString();
    ISoundAusgabe* vorher = SoundAusgabeSetzen(engine.get());
    {
        TStatussound s;
        s.NaechsterTon();
        const TKanal erster = s.AktuellerKanal();
        EXPECT_TRUE(engine->Spielt(erster));
        s.NaechsterTon();
        EXPECT_FALSE(engine->Spielt(erster));
        EXPECT_TRUE(engine->Spielt(s.AktuellerKanal()));
    }
    // The tone outlives its TStatussound: the engine holds its own copy.
    QThread::msleep(100);
    SoundAusgabeSetzen(vorher);
}
