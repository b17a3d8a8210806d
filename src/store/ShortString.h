#pragma once

#include "Windows1252.h"

#include <QString>
#include <algorithm>
#include <cstdint>
#include <cstring>

// A Pascal short string as the record files hold it: one length byte, then N bytes
// of Windows-1252 text. The bytes behind the length carry no meaning but are kept
// as they were read, so a record written back unchanged stays byte for byte the same.
template <std::size_t N> struct ShortString {
    static_assert(N >= 1 && N <= 255);
    std::uint8_t laenge;
    char zeichen[N];

    static constexpr std::size_t Kapazitaet = N;

    QString text() const {
        const std::size_t n = std::min<std::size_t>(laenge, N);
        return Win1252::dekodieren(QByteArrayView(zeichen, static_cast<qsizetype>(n)));
    }
    // Stores the text cut to N bytes. Returns false when it had to be cut or held a
    // character that Windows-1252 cannot store (forms refuse such text beforehand).
    bool setzen(QStringView t) {
        bool ok = true;
        const QByteArray b = Win1252::kodieren(t, &ok);
        const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(b.size()), N);
        std::memcpy(zeichen, b.constData(), n);
        laenge = static_cast<std::uint8_t>(n);
        return ok && n == static_cast<std::size_t>(b.size());
    }
    bool operator==(const ShortString& o) const {
        return laenge == o.laenge &&
               std::memcmp(zeichen, o.zeichen, std::min<std::size_t>(laenge, N)) == 0;
    }
};
