#include "Statussound.h"

#include "Wave.h"

#include <QCoreApplication>
#include <QThread>
#include <cmath>
#include <numbers>

namespace {

constexpr int Rate = 44100;

} // namespace

TStatussound::TStatussound() {
    ErzeugeTon(0, 440, 70, 200);
    for (int i = 1; i < AnzahlToene; ++i)
        ErzeugeTon(std::uint8_t(i), 440 + 100 * i, 70, 200);
}

void TStatussound::ErzeugeTon(std::uint8_t index, int frequenz, std::uint8_t amplitude,
                              int dauerMs) {
    if (index >= AnzahlToene)
        return;
    if (frequenz > 0.6 * Rate) {
        SoundFehlerMelden(QStringLiteral("Sample rate of %1 is too Low to play a tone of %2Hz")
                              .arg(Rate)
                              .arg(frequenz));
        return;
    }
    const int n = int(qint64(dauerMs) * Rate / 1000);
    QByteArray b;
    b.reserve(46 + n);
    // The format block carries the two bytes of the extended header (18 bytes), so the
    // samples start at 46 and the RIFF size is 38 + n.
    b.append("RIFF");
    Anhaengen32(b, quint32(38 + n));
    b.append("WAVEfmt ");
    Anhaengen32(b, 18);
    Anhaengen16(b, 1);    // PCM
    Anhaengen16(b, 1);    // mono
    Anhaengen32(b, Rate); // samples per second
    Anhaengen32(b, Rate); // bytes per second: one byte per sample
    Anhaengen16(b, 1);    // block align
    Anhaengen16(b, 8);    // bits per sample
    Anhaengen16(b, 0);    // no extra format bytes
    b.append("data");
    Anhaengen32(b, quint32(n));
    const double kreisfrequenz = 2 * std::numbers::pi * frequenz;
    for (int i = 0; i < n; ++i) {
        const int wert = int(std::trunc(std::sin(i * kreisfrequenz / Rate) * amplitude)) + 127;
        b.append(char(std::uint8_t(wert)));
    }
    toene_[index] = b;
}

void TStatussound::NaechsterTon() {
    if (kanal_ != 0) {
        if (ISoundAusgabe* a = SoundAusgabe())
            a->Stoppen(kanal_);
        kanal_ = 0;
    }
    if (naechster_ >= AnzahlToene)
        return;
    const QByteArray& bild = toene_[naechster_++];
    ISoundAusgabe* a = SoundAusgabe();
    if (a && !bild.isEmpty())
        kanal_ = a->BildAbspielen(bild);
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    QThread::msleep(20);
}
