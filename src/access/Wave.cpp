/*
 * Reads the header of a WAVE image held in memory and builds such images from samples. WaveLesen
 * walks the chunks with u16 and u32 and ends at the first "data" chunk; from the TWaveInfo it
 * fills, dauerMs works out the playing time. WaveBauen16 goes the opposite way through Anhaengen16
 * and Anhaengen32, so numbers are little-endian in both directions, whatever the machine's own
 * byte order.
 */
#include "Wave.h"

#include <QtEndian>

namespace {

// There is no bounds check here: the caller makes sure that four bytes from pos on lie within the
// image.
quint32 u32(QByteArrayView b, qsizetype pos) {
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(b.data()) + pos);
}
quint16 u16(QByteArrayView b, qsizetype pos) {
    return qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(b.data()) + pos);
}

} // namespace

void Anhaengen32(QByteArray& b, quint32 wert) {
    char roh[4];
    qToLittleEndian(wert, roh);
    b.append(roh, 4);
}

void Anhaengen16(QByteArray& b, quint16 wert) {
    char roh[2];
    qToLittleEndian(wert, roh);
    b.append(roh, 2);
}

qint64 TWaveInfo::dauerMs() const {
    // Bits are rounded up to whole bytes, so 12 bits take 2. Mono at 44100 Hz with 16 bits gives
    // 88200 bytes a second, and 44100 data bytes last 500 ms. A rate or channel count of 0 ends in
    // 0 instead of a division by zero.
    const qint64 bytesProSekunde = qint64(abtastrate) * kanaele * ((bitsProAbtastwert + 7) / 8);
    return bytesProSekunde > 0 ? datenLaenge * 1000 / bytesProSekunde : 0;
}

std::optional<TWaveInfo> WaveLesen(QByteArrayView bild) {
    if (bild.size() < 12 || bild.first(4) != "RIFF" || bild.sliced(8, 4) != "WAVE")
        return std::nullopt;
    TWaveInfo info;
    bool fmtGesehen = false;
    qsizetype pos = 12;
    while (pos + 8 <= bild.size()) {
        const QByteArrayView kennung = bild.sliced(pos, 4);
        const qsizetype groesse = u32(bild, pos + 4);
        const qsizetype inhalt = pos + 8;
        if (kennung == "fmt ") {
            if (groesse < 16 || inhalt + 16 > bild.size())
                return std::nullopt;
            info.formatTag = u16(bild, inhalt);
            info.kanaele = u16(bild, inhalt + 2);
            info.abtastrate = int(u32(bild, inhalt + 4));
            info.bitsProAbtastwert = u16(bild, inhalt + 14);
            fmtGesehen = true;
        } else if (kennung == "data") {
            if (!fmtGesehen)
                return std::nullopt;
            info.datenAnfang = inhalt;
            // Some writers leave the size open (0 or too big) when they stream; what the
            // image holds is what there is to play.
            info.datenLaenge = std::min(groesse, bild.size() - inhalt);
            return info;
        }
        // Chunks are padded to an even length.
        pos = inhalt + groesse + (groesse & 1);
    }
    return std::nullopt;
}

QByteArray WaveBauen16(const std::vector<std::int16_t>& abtastwerte, int abtastrate) {
    const auto daten = quint32(abtastwerte.size() * 2);
    QByteArray b;
    b.reserve(44 + qsizetype(daten));
    b.append("RIFF");
    // This size leaves out its own 8-byte chunk head: 44 header bytes less 8, plus the data. Three
    // samples make 6 data bytes, a size of 42 and an image of 50 bytes.
    Anhaengen32(b, 36 + daten);
    b.append("WAVEfmt ");
    Anhaengen32(b, 16);
    Anhaengen16(b, 1);
    Anhaengen16(b, 1);
    Anhaengen32(b, quint32(abtastrate));
    Anhaengen32(b, quint32(abtastrate) * 2);
    Anhaengen16(b, 2);
    Anhaengen16(b, 16);
    b.append("data");
    Anhaengen32(b, daten);
    for (std::int16_t w : abtastwerte)
        Anhaengen16(b, quint16(w));
    return b;
}
