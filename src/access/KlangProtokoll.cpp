/*
 * Makes itself the current sound output while it lives and records calls instead of playing them.
 * Plays and tone images share one counter for their handles, starting at 1.
 */
#include "KlangProtokoll.h"

TKlangProtokoll::TKlangProtokoll() : vorher_(SoundAusgabeSetzen(this)) {}

TKlangProtokoll::~TKlangProtokoll() {
    // Nested recorders must end in reverse order, or an outdated output is put back.
    SoundAusgabeSetzen(vorher_);
}

TKanal TKlangProtokoll::Abspielen(const QString& name, bool loop, bool warten) {
    eintraege_.push_back(TKlangAufruf{name, loop, warten, ++letzter_, {}});
    return letzter_;
}

TKanal TKlangProtokoll::BildAbspielen(const QByteArray& bild) {
    eintraege_.push_back(TKlangAufruf{{}, false, false, ++letzter_, bild});
    return letzter_;
}

void TKlangProtokoll::Stoppen(TKanal kanal) {
    gestoppt_.push_back(kanal);
}

QStringList TKlangProtokoll::namen() const {
    QStringList n;
    for (const TKlangAufruf& e : eintraege_)
        if (e.bild.isEmpty())
            n << e.name;
    return n;
}

void TKlangProtokoll::leeren() {
    // The handle counter runs on, so handles from before stay distinct.
    eintraege_.clear();
    gestoppt_.clear();
}
