/*
 * Writes and checks passwords in a 30-character field, either as a salted Argon2id hash or as
 * plain Windows-1252 bytes. The marker byte together with the full length decides which form a
 * field has, and Pruefen chooses its comparison by that. A new password is built in a fresh record
 * and copied over only at the end, so a failure leaves the old one intact. Haerten moves a field
 * from the plain form to the hashed one through Setzen.
 */
#include "Passwort.h"

#include "store/Windows1252.h"

#include <cstring>
#include <sodium.h>

namespace {

// Byte 0 holds the marker, byte 1 the profile, bytes 2 to 9 the salt and 10 to 29 the hash, which
// fills the 30 characters exactly.
constexpr int SalzLaenge = 8;
constexpr int HashLaenge = 20;
static_assert(2 + SalzLaenge + HashLaenge == 30);
// Cost profile 1: libsodium's interactive limits. A later profile can be told apart by
// the byte after the marker, so old hashes keep working when the costs go up.
constexpr std::uint8_t Profil = 1;

// sodium_init returns 1 when the library is already set up, so only a negative result counts as
// failure; the first outcome is kept for the whole run.
bool bereit() {
    static const bool ok = sodium_init() >= 0;
    return ok;
}

bool hashen(const QByteArray& eingabe, const unsigned char* salz8, std::uint8_t profil,
            unsigned char* aus) {
    if (profil != Profil || !bereit())
        return false;
    // Argon2id wants 16 bytes of salt; the record has room for 8 random ones.
    unsigned char salz[crypto_pwhash_SALTBYTES] = {};
    // The remaining 8 bytes stay zero both when setting and when checking; any other padding would
    // make the stored hashes fail.
    std::memcpy(salz, salz8, SalzLaenge);
    return crypto_pwhash(aus, HashLaenge, eingabe.constData(),
                         static_cast<unsigned long long>(eingabe.size()), salz,
                         crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                         crypto_pwhash_ALG_ARGON2ID13) == 0;
}

const unsigned char* bytes(const ShortString<30>& f) {
    return reinterpret_cast<const unsigned char*>(f.zeichen);
}

} // namespace

bool Passwort::IstGehasht(const ShortString<30>& feld) {
    return feld.laenge == 30 && feld.zeichen[0] == Kennung;
}

bool Passwort::IstKlartext(const ShortString<30>& feld) {
    return feld.laenge > 0 && !IstGehasht(feld);
}

bool Passwort::Setzen(ShortString<30>& feld, const QString& klartext) {
    if (klartext.isEmpty()) {
        std::memset(&feld, 0, sizeof feld);
        return true;
    }
    if (!bereit())
        return false;
    ShortString<30> neu{};
    neu.laenge = 30;
    neu.zeichen[0] = Kennung;
    neu.zeichen[1] = static_cast<char>(Profil);
    randombytes_buf(neu.zeichen + 2, SalzLaenge);
    if (!hashen(klartext.toUtf8(), reinterpret_cast<const unsigned char*>(neu.zeichen + 2), Profil,
                reinterpret_cast<unsigned char*>(neu.zeichen + 2 + SalzLaenge)))
        return false;
    feld = neu;
    return true;
}

bool Passwort::AlsKlartextMoeglich(const QString& klartext) {
    if (klartext.size() > 30 || !Win1252::darstellbar(klartext))
        return false;
    for (const QChar c : klartext) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

bool Passwort::KlartextSetzen(ShortString<30>& feld, const QString& klartext) {
    if (!AlsKlartextMoeglich(klartext))
        return false;
    ShortString<30> neu{};
    neu.setzen(klartext);
    feld = neu;
    return true;
}

bool Passwort::Pruefen(const ShortString<30>& feld, const QString& eingabe) {
    if (feld.laenge == 0)
        return eingabe.isEmpty();
    if (!bereit())
        return false;
    if (IstGehasht(feld)) {
        unsigned char h[HashLaenge];
        if (!hashen(eingabe.toUtf8(), bytes(feld) + 2, static_cast<std::uint8_t>(feld.zeichen[1]),
                    h))
            return false;
        const bool gleich = sodium_memcmp(h, bytes(feld) + 2 + SalzLaenge, HashLaenge) == 0;
        sodium_memzero(h, sizeof h);
        return gleich;
    }
    // An old plain password: compare digests, so neither the length nor the first
    // differing character shows in the time taken.
    const QByteArray typ = Win1252::kodieren(eingabe);
    // The length byte can hold up to 255, so it is capped at 30 to keep the digest inside the
    // field.
    const int n = std::min<int>(feld.laenge, 30);
    unsigned char a[crypto_generichash_BYTES], b[crypto_generichash_BYTES];
    crypto_generichash(a, sizeof a, reinterpret_cast<const unsigned char*>(typ.constData()),
                       static_cast<unsigned long long>(typ.size()), nullptr, 0);
    crypto_generichash(b, sizeof b, bytes(feld), static_cast<unsigned long long>(n), nullptr, 0);
    // An entry with characters outside Windows-1252 is refused even if its encoded bytes match.
    return sodium_memcmp(a, b, sizeof a) == 0 && Win1252::darstellbar(eingabe);
}

bool Passwort::Haerten(ShortString<30>& feld) {
    if (!IstKlartext(feld))
        return true;
    // The stored bytes become text first and are then hashed as UTF-8, as Pruefen does with the
    // entry, so the same typed password still fits.
    return Setzen(feld, feld.text());
}
