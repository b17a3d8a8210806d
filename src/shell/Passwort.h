#pragma once

#include "store/ShortString.h"

#include <QString>

// Sign-in passwords in the 31-byte field of the user record, in one of two forms:
// - hashed: a salted Argon2id hash, marked by a first byte that no keyboard types
//   (0x01), followed by the cost profile, 8 bytes of salt and 20 bytes of hash;
// - plain: the password itself in Windows-1252, the form earlier installations read
//   and write. A tenant keeps this form only for as long as older copies of the program
//   still sign in on its data directory (see TAnwender::KennwoerterVerschluesselt).
// Both forms sign in. A plain password is never logged, shown or quoted in a message.
namespace Passwort {
constexpr char Kennung = '\x01';

bool IstGehasht(const ShortString<30>& feld);
// An old plain-text password (non-empty and not hashed).
bool IstKlartext(const ShortString<30>& feld);
// Puts the hashed form of `klartext` into the field; the empty text clears it.
// False (field unchanged) only when the hash library cannot work (no memory).
bool Setzen(ShortString<30>& feld, const QString& klartext);
// Whether `klartext` can be kept in the plain form: at most 30 characters of
// Windows-1252 and no control characters (a first byte 0x01 would pass for a hash).
bool AlsKlartextMoeglich(const QString& klartext);
// Puts `klartext` itself into the field, as older copies expect it; the empty text
// clears it. False (field unchanged) when AlsKlartextMoeglich says no.
bool KlartextSetzen(ShortString<30>& feld, const QString& klartext);
// Whether `eingabe` is the password of the field; an empty field takes only the empty
// text. Both forms are compared in constant time.
bool Pruefen(const ShortString<30>& feld, const QString& eingabe);
// Hashes a plain-text field in place; nothing for an empty or hashed one.
bool Haerten(ShortString<30>& feld);
} // namespace Passwort
