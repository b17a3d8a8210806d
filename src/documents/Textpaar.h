#pragma once

#include <QString>

// Two text fields stored as one memo text, joined by "$&$": a document's head text and
// internal remarks, an item's or an article's short and long text. A text without the
// separator is all first field.
struct TTextpaar {
    QString erstes, zweites;

    static constexpr char Trenner[] = "$&$";

    static TTextpaar Zerlegen(const QString& text) {
        const qsizetype t = text.indexOf(QLatin1String(Trenner));
        if (t < 0)
            return {text, {}};
        return {text.left(t), text.mid(t + 3)};
    }
    QString Zusammen() const { return erstes + QLatin1String(Trenner) + zweites; }
};
