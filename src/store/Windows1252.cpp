/*
 * Converts between UTF-16 text and Windows-1252 bytes with one 32-entry table for 0x80 to 0x9F;
 * outside that range byte and code point are equal. Decoding indexes the table, while encoding and
 * the check for storable text search it in reverse through one shared helper, so both agree on
 * which characters have a byte.
 */
#include "Windows1252.h"

namespace {

// 0x80..0x9F
constexpr char16_t Oben[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Yields -1 for a code unit without a byte: U+20AC sits at index 0 and gives 0x80, while U+0100 is
// nowhere in the table.
int byteFuer(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i) {
        if (Oben[i] == c)
            return 0x80 + i;
    }
    return -1;
}

} // namespace

QString Win1252::dekodieren(QByteArrayView bytes) {
    QString s(bytes.size(), Qt::Uninitialized);
    QChar* z = s.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        z[i] = (b >= 0x80 && b < 0xA0) ? QChar(Oben[b - 0x80]) : QChar(b);
    }
    return s;
}

QByteArray Win1252::kodieren(QStringView text, bool* ok) {
    QByteArray b;
    b.reserve(text.size());
    bool alles = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int v = byteFuer(text[i].unicode());
        if (v >= 0) {
            b.append(static_cast<char>(v));
            continue;
        }
        alles = false;
        b.append('?');
        // A surrogate pair is one character and gets one '?'.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
    }
    if (ok)
        *ok = alles;
    return b;
}

QChar Win1252::ersterNichtDarstellbarer(QStringView text) {
    for (QChar c : text) {
        if (byteFuer(c.unicode()) < 0)
            return c;
    }
    return {};
}

bool Win1252::darstellbar(QStringView text) {
    // U+0000 has a byte and is therefore never reported, so a null QChar can only mean that
    // nothing was found.
    return ersterNichtDarstellbarer(text).isNull();
}
