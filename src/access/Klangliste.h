#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// One sound of the catalogue as its checked-in description gives it: the name callers play
// it by, how it is made, and what it sounds like.
struct TKlangAngabe {
    QString name;
    QString rezept;         // "sprich" for speech, otherwise a recipe of the generator
    QString rest;           // everything after the recipe word (the words to speak)
    QStringList argumente;  // the rest split at blanks
    QStringList soxEffekte; // effects sox applies after the recipe, may be empty
    QString beschreibung;
    int zeile = 0;
};

struct TKlangliste {
    int version = 0;
    std::vector<TKlangAngabe> klaenge;
};

// Lines of the description (UTF-8): "version N" once, then one sound a line,
//   NAME | RECIPE ARGUMENTS [; sox EFFECTS] | WHAT IT SOUNDS LIKE
// '#' starts a comment line. Names are unique without regard to case, because that is
// how they are looked up.
std::optional<TKlangliste> KlanglisteAusText(const QString& text, QString* fehler);
std::optional<TKlangliste> KlanglisteLesen(const QString& pfad, QString* fehler);
