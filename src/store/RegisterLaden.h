#pragma once

// The load of the store machine; part of Register.h, which includes this at its end.

template <class Item> void TRegister<Item>::Laden() {
    const QByteArray ansicht = Ansicht();
    if (geladen_ && ansicht == letzteAnsicht_) {
        if (IstAktuell())
            return;
    } else {
        IstAktuell(); // remember the counter before reading, so no change slips by
    }
    letzteAnsicht_ = ansicht;
    if (Besitzer())
        Besitzer()->status(art_.statusklang);

    eintraege_.clear();
    geladen_ = false;
    try {
        LadenAusDatei();
    } catch (...) {
        // Nothing half-loaded stays behind (items whose texts were not read), and
        // the next load reads again whatever the counter says.
        eintraege_.clear();
        NeuLadenErzwingen();
        if (Besitzer())
            Besitzer()->statusWeg();
        throw;
    }
    geladen_ = true;
    if (Besitzer())
        Besitzer()->statusWeg();
}

template <class Item> void TRegister<Item>::LadenAusDatei() {
    int falscheNummer = 0;
    QString ersteFalsche;
    {
        TDatei d = TDatei::oeffnen(DatPfad(), TDatei::Modus::LesenSchreiben, umgebung().wartezeit);
        // Shared over all lock bytes: appends and record writes wait until the whole
        // file is read.
        d.sperren(TSperrbereich::Alle(), false, umgebung().wartezeit);
        const QByteArray alle = d.lesen(0, GanzeSaetze(d));
        const char* p = alle.constData();
        const std::int64_t n = alle.size() / SatzGroesse;
        for (std::int64_t i = 0; i < n; ++i, p += SatzGroesse) {
            Satz s;
            std::memcpy(&s, p, sizeof s);
            if constexpr (HatKennzeichen) {
                if (s.Geloescht != 0 || s.Gesperrt != 0)
                    continue;
                // Every write goes to the position the Nummer names; a record that
                // carries another record's number would have its changes land there.
                if (s.Nummer != i + 1) {
                    if (falscheNummer++ == 0)
                        ersteFalsche =
                            QStringLiteral("Satz %1 hat die Nummer %2").arg(i + 1).arg(s.Nummer);
                    continue;
                }
            }
            Item& e = eintraege_.emplace_back();
            AusDatei(e, s);
            e.position_ = static_cast<int>(i);
            if (!Sichtbar(e))
                eintraege_.pop_back();
        }
    }
    if constexpr (HatTexte)
        TexteLaden();
    if (art_.sortiert && Anzahl() >= 2)
        Sortieren(0, LetzterIndex());
    NachLaden();
    if (falscheNummer > 0) {
        umgebung().informieren(
            QStringLiteral("Die Datei \"%1\" ist beschädigt: %2 Einträge tragen eine falsche "
                           "Nummer (%3) und werden nicht angezeigt. Eine Reorganisation "
                           "nummeriert sie neu; \"tavrion-admin pruefen\" nennt Einzelheiten.")
                .arg(DatPfad())
                .arg(falscheNummer)
                .arg(ersteFalsche));
    }
    if constexpr (HatTexte)
        TexteAusserhalbMelden();
}

template <class Item> void TRegister<Item>::TexteAusserhalbMelden() {
    int aussen = 0;
    for (const Item& e : eintraege_) {
        for (const auto& f : Item::Texte) {
            bool ganz = false;
            (void)TextBytes(e.*(f.position), e.*(f.laenge), &ganz);
            if (!ganz) {
                ++aussen;
                break;
            }
        }
    }
    if (aussen > 0) {
        umgebung().informieren(
            QStringLiteral("Die Datei \"%1\" ist beschädigt: die Texte von %2 Einträgen reichen "
                           "über ihr Ende hinaus und werden leer angezeigt. \"tavrion-admin "
                           "pruefen\" nennt Einzelheiten.")
                .arg(TxmPfad())
                .arg(aussen));
    }
}
