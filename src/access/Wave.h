#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <optional>
#include <vector>

// What the header of a RIFF/WAVE image says, and where its samples lie in the image.
struct TWaveInfo {
    int formatTag = 0; // 1 = PCM
    int kanaele = 0;
    int abtastrate = 0;
    int bitsProAbtastwert = 0;
    qsizetype datenAnfang = 0; // offset of the first sample byte
    qsizetype datenLaenge = 0; // sample bytes, cut to what the image really holds

    // Length in milliseconds, 0 for an image without samples.
    qint64 dauerMs() const;
};

// Reads the chunk list of a WAVE image; nullopt when it is no RIFF/WAVE image or lacks
// a "fmt " or "data" chunk.
std::optional<TWaveInfo> WaveLesen(QByteArrayView bild);

// Little-endian integers of a WAVE header, appended.
void Anhaengen32(QByteArray& b, quint32 wert);
void Anhaengen16(QByteArray& b, quint16 wert);

// A complete image of 16-bit PCM mono samples (the form of every catalogue sound).
QByteArray WaveBauen16(const std::vector<std::int16_t>& abtastwerte, int abtastrate);
