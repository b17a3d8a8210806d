#pragma once

#include "Sound.h"

#include <QByteArray>
#include <array>
#include <cstdint>

// The rising scale of the start-up: 31 sine tones built in memory as 8-bit WAVE images,
// one played per start-up step. The tones go straight to the output and so sound whatever
// the user's Tonsignale switch says: at that time nobody is signed in yet.
class TStatussound {
public:
    static constexpr int AnzahlToene = 31;

    // Tone 0 is 440 Hz, tone i 440 + 100 * i Hz; amplitude 70, 200 ms each.
    TStatussound();

    // Builds tone `index` as a complete WAVE image (mono, 8 bit, 44100 Hz). A frequency
    // above 0.6 * 44100 Hz is refused with a message and leaves the slot as it was.
    void ErzeugeTon(std::uint8_t index, int frequenz, std::uint8_t amplitude, int dauerMs);
    // Stops the tone before, plays the next one, lets pending events through and pauses
    // 20 ms. After the last tone it plays nothing.
    void NaechsterTon();

    const QByteArray& Ton(int index) const { return toene_.at(std::size_t(index)); }
    TKanal AktuellerKanal() const { return kanal_; }

private:
    std::array<QByteArray, AnzahlToene> toene_;
    TKanal kanal_ = 0;
    std::uint8_t naechster_ = 0;
};
