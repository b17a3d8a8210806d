#pragma once

#include "shell/Texte.h"

#include <QString>

// Two text fields stored as one memo text (TexteVerbinden): a document's head text and
// internal remarks, an item's or an article's short and long text.
struct TTextpaar {
    QString erstes, zweites;

    static TTextpaar Zerlegen(const QString& text) { return {ErsterTeil(text), ZweiterTeil(text)}; }
    QString Zusammen() const { return TexteVerbinden(erstes, zweites); }
};
