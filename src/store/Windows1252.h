#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The files of the data directory are Windows-1252 throughout. The table is small
// and fixed, so it lives here instead of depending on which codecs ICU was built with.
// The five bytes that Windows-1252 leaves undefined map to the C1 controls of the same
// value, so every byte survives a round trip.
namespace Win1252 {
QString dekodieren(QByteArrayView bytes);
// Characters that have no byte become '?'; `ok` tells whether that happened.
QByteArray kodieren(QStringView text, bool* ok = nullptr);
bool darstellbar(QStringView text);
// The first character that cannot be stored, or a null QChar.
QChar ersterNichtDarstellbarer(QStringView text);
} // namespace Win1252
