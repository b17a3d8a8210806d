/*
 * Constructing a TSpiele first carries records of the old format over through FormatMigrieren and
 * then sets up the register with Einrichten. The two packed structs fix the record layouts that
 * the migration reads and writes. TSpiel lists where a record keeps its texts, while the overrides
 * of TSpiele supply the sort order and renumber references.
 */
#pragma once

// A small register of its own for the parts of the store machine that notes do not
// use: two texts per record, a sort order, references between records and a
// format migration.

#include "store/Migration.h"
#include "store/Register.h"
#include "store/ShortString.h"

#include <cstddef>

struct SpielSatzAlt { // format 001: 16 bytes
    std::uint8_t Geloescht;
    std::uint8_t Gesperrt;
    ShortString<5> Name;
    std::int32_t Nummer;
    std::int32_t Schluessel;
};
static_assert(sizeof(SpielSatzAlt) == 16);

struct SpielSatz { // format 002: 40 bytes
    std::uint8_t Geloescht;
    std::uint8_t Gesperrt;
    ShortString<3> Name;
    std::uint8_t Fueller;
    std::int32_t Nummer;
    std::int32_t Schluessel;
    std::int32_t Verweis; // Nummer of another record, 0 = none
    std::int32_t Textposition;
    std::int32_t Textlaenge;
    std::int32_t Text2position;
    std::int32_t Text2laenge;
    std::int32_t Neu;
};
// Eight 4-byte integers from offset 8 give 8 + 32 = 40. A member added or moved by mistake stops
// the build here instead of shifting the fields of existing files.
static_assert(sizeof(SpielSatz) == 40);
static_assert(offsetof(SpielSatz, Nummer) == 8);
static_assert(offsetof(SpielSatz, Text2laenge) == 32);

class TSpiel : public TEintrag<SpielSatz> {
public:
    static constexpr std::array<TextFeld<SpielSatz>, 2> Texte{
        TextFeld<SpielSatz>{&SpielSatz::Textposition, &SpielSatz::Textlaenge},
        TextFeld<SpielSatz>{&SpielSatz::Text2position, &SpielSatz::Text2laenge}};
};

class TSpiele : public TRegister<TSpiel> {
public:
    explicit TSpiele(std::shared_ptr<const TStoreUmgebung> u, bool sortiert = true)
        : TRegister<TSpiel>(u,
                            {QStringLiteral("spiel_002"), -1,
                             QStringLiteral("Spieldatei nicht gefunden oder gesperrt!"),
                             QStringLiteral("s_StSpiel"), sortiert},
                            nullptr) {
        FormatMigrieren<SpielSatzAlt, SpielSatz>(
            *u, QStringLiteral("spiel_001"), QStringLiteral("spiel_002"), true,
            [](const SpielSatzAlt& a) {
                // Zeroing matters for the fields format 001 lacks: Verweis 0 means no reference,
                // and both text lengths start at 0.
                SpielSatz s{};
                s.Geloescht = a.Geloescht;
                s.Gesperrt = a.Gesperrt;
                s.Name.setzen(a.Name.text()); // cut from 5 to 3 characters
                s.Nummer = a.Nummer;
                s.Schluessel = a.Schluessel;
                s.Textposition = -1;
                s.Text2position = -1;
                s.Neu = 42;
                return s;
            },
            QStringLiteral("Spieldatei wurde erfolgreich von 001 auf 002 geändert!"));
        // Runs after the migration, so old records are already in spiel_002. Virtual calls made
        // from this constructor body reach the overrides below; from the base constructor they
        // would not.
        Einrichten();
    }
    int Vergleichen(const TSpiel& a, const TSpiel& b) const override {
        // Comparing instead of subtracting avoids overflow with keys far apart; 5 against 3 gives
        // 1 - 0 = 1.
        return (a.Schluessel > b.Schluessel) - (a.Schluessel < b.Schluessel);
    }

protected:
    void VerweiseAnpassen(SpielSatz& s, const std::vector<std::int32_t>& neu) const override {
        // The table is indexed by the old number: with neu[3] == 2, a reference to 3 becomes 2.
        // Zero, negative numbers and numbers past the table's end stay unchanged.
        if (s.Verweis > 0 && static_cast<std::size_t>(s.Verweis) < neu.size())
            s.Verweis = neu[static_cast<std::size_t>(s.Verweis)];
    }
};
