#pragma once

#include "shell/Texte.h"

#include <QString>

// Two text fields stored as one memo text (TexteVerbinden): a document's head text and
// internal remarks, an item's or an article's short and long text.
struct TTextpaar {
    QString erstes, zweites;

    static TTextpaar Zerlegen(const QString& text) { return {ErsterTeil(text), ZweiterTeil(text)}; }
    QString Zusammen() const { return TexteVerbinden(erstes, zweites); }
    // The stored text for reading in a list window's pane: one paragraph each, without
    // the separator the file keeps between them, which a screen reader would read out.
    static QString Lesetext(const QString& text) {
        const TTextpaar p = Zerlegen(text);
        if (p.erstes.isEmpty() || p.zweites.isEmpty())
            return p.erstes + p.zweites;
        return p.erstes + QStringLiteral("\r\n\r\n") + p.zweites;
    }
};
