#pragma once

#include "store/ShortString.h"

#include <QString>

// Sign-in passwords in the 31-byte field of the user record. The field never holds a
// password that can be read back: it holds a salted Argon2id hash, marked by a first
// byte that no keyboard types (0x01), followed by the cost profile, 8 bytes of salt and
// 20 bytes of hash. Records of earlier installations hold the password as plain text;
// such a field still signs in and is replaced by the hashed form when the record is
// next written.
namespace Passwort {
constexpr char Kennung = '\x01';

bool IstGehasht(const ShortString<30>& feld);
// An old plain-text password (non-empty and not hashed).
bool IstKlartext(const ShortString<30>& feld);
// Puts the hashed form of `klartext` into the field; the empty text clears it.
// False (field unchanged) only when the hash library cannot work (no memory).
bool Setzen(ShortString<30>& feld, const QString& klartext);
// Whether `eingabe` is the password of the field; an empty field takes only the empty
// text. Both forms are compared in constant time.
bool Pruefen(const ShortString<30>& feld, const QString& eingabe);
// Hashes a plain-text field in place; nothing for an empty or hashed one.
bool Haerten(ShortString<30>& feld);
} // namespace Passwort
