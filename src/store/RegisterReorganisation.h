/*
 * Rebuilds the data file and, where the register has texts, the text file from what is still in
 * use. Both are read under exclusive locks; a first pass gives out the new numbers, and a second
 * builds new records and texts in memory. The pair is replaced in one step, after which the loaded
 * list and the copy of the file are dropped.
 */
#pragma once

// The reorganisation of the store machine; part of Register.h, which includes this at
// its end.

template <class Item>
typename TRegister<Item>::Reorganisationsbericht
TRegister<Item>::ReorganisierenMitBericht(TNummerung nummerung) requires HatKennzeichen {
    Ersetzung::Vollenden(umgebung(), Paar());
    Reorganisationsbericht b;
    QByteArray neueSaetze;
    QByteArray neueTexte;
    {
        TDatei d = DatOeffnen(TDatei::Modus::LesenSchreiben);
        d.sperren(TSperrbereich::Alle(), true, umgebung().wartezeit);
        QByteArray texte;
        TDatei t;
        if constexpr (HatTexte) {
            t = TxmOeffnen(TDatei::Modus::LesenSchreiben);
            t.sperren(TSperrbereich::Anhaengen(), true, umgebung().wartezeit);
            texte = t.lesen(0, t.groesse());
        }
        const std::int64_t groesse = d.groesse();
        b.restBytes = static_cast<int>(groesse % SatzGroesse);
        const QByteArray alle = d.lesen(0, groesse - b.restBytes);
        if (b.restBytes > 0)
            b.sicherung = Ersetzung::Sichern(umgebung(), DatPfad(), d.lesen(0, groesse));
        const std::size_t n = static_cast<std::size_t>(alle.size() / SatzGroesse);
        std::vector<Satz> saetze(n);
        if (n > 0)
            std::memcpy(saetze.data(), alle.constData(), n * sizeof(Satz));

        // First pass: who stays and under which number, so that records which
        // refer to each other can follow the new numbers.
        const bool behalten = nummerung == TNummerung::Behalten;
        // Indexed by old place plus one, not by the Nummer stored in the record; 0 means the
        // record goes. If the second of four records is dropped, this holds 0, 1, 0, 2, 3.
        std::vector<std::int32_t> neueNummer(n + 1, 0);
        std::int32_t naechste = 1;
        for (std::size_t i = 0; i < n; ++i) {
            const Satz& s = saetze[i];
            if (!behalten && (s.Geloescht != 0 || s.Gesperrt != 0 || Entfernen(s)))
                ++b.entfernt;
            else
                neueNummer[i + 1] = naechste++;
        }
        neueSaetze.reserve(static_cast<qsizetype>((naechste - 1) * SatzGroesse));
        for (std::size_t i = 0; i < n; ++i) {
            if (neueNummer[i + 1] == 0)
                continue;
            Satz s = saetze[i];
            if (behalten && (Ausbessern(s) || s.Nummer != neueNummer[i + 1]))
                ++b.ausgebessert;
            for (const auto& f : Item::Texte) {
                const std::int32_t pos = s.*(f.position);
                const std::int32_t len = s.*(f.laenge);
                // Emptied first, so that a text skipped below leaves no reference into the old
                // text file.
                s.*(f.position) = -1;
                s.*(f.laenge) = 0;
                if (pos == -1 || len <= 0)
                    continue;
                if (pos < 0 || pos >= texte.size()) {
                    ++b.texteGekuerzt;
                    continue;
                }
                // A text running past the end keeps what is there: position 980 and length 50 in
                // 1000 bytes give 20 bytes, counted as shortened.
                const qsizetype da = std::min<qsizetype>(len, texte.size() - pos);
                if (da < len)
                    ++b.texteGekuerzt;
                s.*(f.position) = static_cast<std::int32_t>(neueTexte.size());
                s.*(f.laenge) = static_cast<std::int32_t>(da);
                neueTexte.append(texte.constData() + pos, da);
            }
            // With Behalten no record is skipped, so this is the old place plus one and repairs a
            // wrong number.
            s.Nummer = neueNummer[i + 1];
            if (!behalten)
                VerweiseAnpassen(s, neueNummer);
            neueSaetze.append(reinterpret_cast<const char*>(&s), sizeof s);
            ++b.behalten;
        }
        // Both files are still locked here, so nothing written by others falls between reading and
        // replacing.
        Ersetzung::PaarErsetzen(umgebung(), Paar(), neueSaetze, HatTexte ? &neueTexte : nullptr);
    }
    // Every number in memory is stale now.
    eintraege_.clear();
    geladen_ = false;
    AbbildVerwerfen();
    TextpufferVerwerfen();
    NeuLadenErzwingen();
    AenderungMelden();
    return b;
}
