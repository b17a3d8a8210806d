#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

// Sound design in code for the sound generator: a handful of building blocks (partials,
// bells, filtered noise, clicks) and one recipe per kind of catalogue sound.
namespace synth {

constexpr int Rate = 44100;
using Puffer = std::vector<float>;

// Builds the recipe `rezept` with its arguments from the catalogue description; throws
// std::invalid_argument with a German text for an unknown recipe or bad arguments.
Puffer Rezept(const QString& rezept, const QStringList& argumente);
// The recipes the generator knows, for its error messages.
QStringList Rezepte();

// Makes a finished sound of a raw one: no DC, short fades at both ends (no clicks),
// and the loudness every catalogue sound shares (the loudest 50 ms at the same level,
// peaks below full scale).
std::vector<std::int16_t> Fertigstellen(Puffer p);

} // namespace synth
