/*
 * Brings changes from memory into the file, either one record at a time or, for registers without
 * Kennzeichen, also as a whole new file. Registers with Kennzeichen find a record by its Nummer
 * and refuse to save over a foreign change unless told to; the others find it by position_ and
 * merge the item into what the file holds now. Reading, checking and writing happen under one
 * lock, so the checks still hold when the bytes go out. Conflicts come back as a TStatus, and
 * successful writes are reported once the locked block is left.
 */
#pragma once

// The writing operations of the store machine; part of Register.h, which includes this
// at its end.

template <class Item>
TStatus TRegister<Item>::Speichern(int index,
                                   bool fremdeAenderungUeberschreiben) requires HatKennzeichen {
    if (index < 0 || index >= Anzahl())
        return {FehlerArt::Ungueltig, QStringLiteral("Diesen Eintrag gibt es nicht.")};
    Item& e = eintraege_[static_cast<std::size_t>(index)];
    if (e.Nummer < 1)
        return {FehlerArt::Ungueltig,
                QStringLiteral("Eintrag ohne gültige Nummer (%1) wird nicht gespeichert.")
                    .arg(e.Nummer)};
    TStatus st;
    {
        TDatei d = DatSperren(TDatei::Modus::LesenSchreiben, TSperrbereich::Satz(e.Nummer), true);
        // Number 1 lies at byte 0 and number 5 at four record lengths, which is why numbers below
        // 1 are refused above.
        const std::int64_t pos = (std::int64_t{e.Nummer} - 1) * SatzGroesse;
        Satz jetzt;
        if (pos + SatzGroesse > d.groesseBeimSperren()) {
            st = Konflikt(Konfliktgrund::Geloescht,
                          QStringLiteral("gibt es in der Datei nicht mehr"));
        } else {
            d.lesenIn(pos, &jetzt, SatzGroesse);
            NummerPruefen(jetzt, e.Nummer);
            // The whole record is compared with the bytes the item got from the file, so even a
            // flag set elsewhere counts as a change. An item that never came from the file counts
            // as changed.
            const bool unveraendert =
                e.ausDatei_ && std::memcmp(&jetzt, &e.geladen_, sizeof jetzt) == 0;
            // The order decides which reason is reported: deleted, then locked, then changed.
            // fremdeAenderungUeberschreiben lifts only the last; a foreign deletion or lock still
            // stops the save.
            if (jetzt.Geloescht != 0 && !unveraendert)
                st = Konflikt(
                    Konfliktgrund::Geloescht,
                    QStringLiteral("wurde inzwischen an einem anderen Arbeitsplatz gelöscht"));
            else if (jetzt.Gesperrt != 0 && !(unveraendert && e.eigeneSperre_))
                st = Konflikt(Konfliktgrund::Gesperrt,
                              QStringLiteral("ist an einem anderen Arbeitsplatz gesperrt"));
            else if (!unveraendert && !fremdeAenderungUeberschreiben)
                st = Konflikt(
                    Konfliktgrund::Geaendert,
                    QStringLiteral("wurde inzwischen an einem anderen Arbeitsplatz geändert"));
        }
        if (st.ok()) {
            // Saving also gives the lock back, in the same write as the new contents.
            e.Gesperrt = 0;
            d.schreiben(pos, &e.satz(), SatzGroesse);
            if (art_.dauerhaft)
                d.sichern();
            // The next save compares with these bytes; without this the item's own write would
            // look like a foreign change.
            e.geladen_ = e.satz();
            e.eigeneSperre_ = false;
            EigenesSchreiben(e.Nummer - 1, e.satz());
        }
    }
    if (!st.ok()) {
        NeuLadenErzwingen();
        return st;
    }
    EigeneAenderungMelden();
    return st;
}

// Takes the record for this workstation by setting Gesperrt in the file, with the record locked
// while it is read and written. The item takes over the file's contents even when the answer is
// false, so edits belong after this call. Asking again for a lock already held also gives false,
// but eigeneSperre_ stays set if the record is unchanged.
template <class Item> bool TRegister<Item>::Sperren(int index) requires HatKennzeichen {
    if (index < 0 || index >= Anzahl())
        return false;
    Item& e = eintraege_[static_cast<std::size_t>(index)];
    if (e.Nummer < 1)
        return false;
    bool genommen = false;
    {
        TDatei d = DatSperren(TDatei::Modus::LesenSchreiben, TSperrbereich::Satz(e.Nummer), true);
        const std::int64_t pos = (std::int64_t{e.Nummer} - 1) * SatzGroesse;
        if (pos + SatzGroesse > d.groesseBeimSperren())
            return false;
        Satz s;
        d.lesenIn(pos, &s, SatzGroesse);
        NummerPruefen(s, e.Nummer);
        // Must be worked out before AusDatei refreshes the item, because it compares with the
        // state from before this call.
        const bool warMeine = e.eigeneSperre_ && std::memcmp(&s, &e.geladen_, sizeof s) == 0;
        AusDatei(e, s);
        if (s.Gesperrt == 0 && s.Geloescht == 0) {
            s.Gesperrt = 1;
            d.schreiben(pos, &s, SatzGroesse);
            AusDatei(e, s);
            e.eigeneSperre_ = true;
            genommen = true;
        } else {
            e.eigeneSperre_ = warMeine;
        }
        // Either way the item holds the file's record now; the next load looks at it.
        EigenesSchreiben(e.Nummer - 1, s);
    }
    EigeneAenderungMelden();
    return genommen;
}

template <class Item> Item& TRegister<Item>::Neu() {
    Item e;
    Vorbelegen(e);
    {
        // Held from reading the size to the end of the write, so two workstations cannot take the
        // same place and number.
        TDatei d = AnhaengenSperren();
        const std::int64_t groesse = ::GanzeSaetzeBeimSperren(d, SatzGroesse);
        if constexpr (HatKennzeichen) {
            // The number follows from the place: after 10 records the new one gets Nummer 11 and
            // position_ 10.
            e.Nummer = static_cast<std::int32_t>(groesse / SatzGroesse + 1);
            e.Gesperrt = 1;
        } else {
            // Without Kennzeichen the number is not tied to the place. It follows the larger of
            // the last number in the list and the last in the file: 7 and 9 give 10.
            std::int64_t letzte = eintraege_.empty() ? 0 : eintraege_.back().Nummer;
            if (groesse > 0) {
                Satz s;
                d.lesenIn(groesse - SatzGroesse, &s, SatzGroesse);
                letzte = std::max<std::int64_t>(letzte, s.Nummer);
            }
            e.Nummer = static_cast<decltype(e.Nummer)>(letzte + 1);
        }
        e.position_ = static_cast<int>(groesse / SatzGroesse);
        SatzAnhaengen(d, groesse, e.satz());
    }
    AusDatei(e, e.satz());
    e.eigeneSperre_ = HatKennzeichen;
    AnsEnde(std::move(e));
    EigeneAenderungMelden(Zaehler::Anhangschritt);
    // The reference points into the list, so later insertions or a new load may make it invalid.
    return eintraege_.back();
}

template <class Item>
template <class Fuellen>
Item& TRegister<Item>::NeuMitTexten(Fuellen&& fuellen, const QStringList& texte,
                                    bool entsperrt) requires HatKennzeichen {
    // Writes the finished record in one append, where Neu followed by Speichern would write twice.
    // fuellen runs before any lock is taken, and whatever it puts into Nummer, Geloescht or
    // Gesperrt is overwritten below.
    Item e;
    Vorbelegen(e);
    fuellen(e);
    if constexpr (HatTexte) {
        // One entry per text field: missing texts are stored as empty, surplus ones are ignored.
        std::vector<QByteArray> bytes(Item::Texte.size());
        for (std::size_t k = 0; k < bytes.size() && k < static_cast<std::size_t>(texte.size()); ++k)
            bytes[k] = Win1252::kodieren(texte[static_cast<qsizetype>(k)]);
        // Texts first: a record that fails afterwards leaves only unreferenced text bytes,
        // which the next reorganisation drops.
        const auto verweise = BytesAnhaengen(bytes);
        for (std::size_t k = 0; k < verweise.size(); ++k) {
            e.*(Item::Texte[k].position) = verweise[k].position;
            e.*(Item::Texte[k].laenge) = verweise[k].laenge;
        }
    } else {
        (void)texte;
    }
    e.Geloescht = 0;
    e.Gesperrt = entsperrt ? 0 : 1;
    {
        TDatei d = AnhaengenSperren();
        const std::int64_t groesse = ::GanzeSaetzeBeimSperren(d, SatzGroesse);
        e.Nummer = static_cast<std::int32_t>(groesse / SatzGroesse + 1);
        e.position_ = static_cast<int>(groesse / SatzGroesse);
        SatzAnhaengen(d, groesse, e.satz());
    }
    AusDatei(e, e.satz());
    e.eigeneSperre_ = !entsperrt;
    AnsEnde(std::move(e));
    EigeneAenderungMelden(Zaehler::Anhangschritt);
    return eintraege_.back();
}

// The caller holds the append lock and passes the size in whole records that it read under that
// lock.
template <class Item>
void TRegister<Item>::SatzAnhaengen(const TDatei& d, std::int64_t groesse, const Satz& s) {
    try {
        d.schreiben(groesse, &s, SatzGroesse);
        if (art_.dauerhaft)
            d.sichern();
    } catch (const StoreFehler&) {
        // A full disk may take part of the record: the file must stay whole
        // records, or no workstation could open the register any more.
        try {
            // Cuts off whatever part of the record was written. If this fails too, the error is
            // swallowed so that the caller gets the first one, which the throw below passes on.
            d.kuerzen(groesse);
        } catch (const StoreFehler&) {
        }
        throw;
    }
    EigenesSchreiben(groesse / SatzGroesse, s);
}

// Writes the file anew in this order: items that already have a place, records of others, new
// items. With A, B, C in the file and A, C and a new N in the list, fremdeBehalten gives A, C, B,
// N; without it B is dropped. The list is then brought into the same order, so that each position_
// matches the new file.
template <class Item> TStatus TRegister<Item>::DateiErsetzen() requires(!HatKennzeichen) {
    std::vector<Satz> neu;
    std::vector<int> fremde;
    std::size_t neueAnzahl = 0;
    {
        TDatei d = OeffnenUndSperren(TSperrbereich::Alle(), true);
        const QByteArray alt = d.lesen(0, GanzeSaetze(d));
        const std::size_t imDatei = static_cast<std::size_t>(alt.size() / SatzGroesse);
        std::vector<Satz> datei(imDatei);
        if (imDatei > 0)
            std::memcpy(datei.data(), alt.constData(), imDatei * sizeof(Satz));
        std::vector<bool> unserer(imDatei, false);
        for (const Item& e : eintraege_) {
            // A negative position_ marks an item that has no record yet; it is only counted here
            // and added last.
            if (e.position_ < 0) {
                ++neueAnzahl;
                continue;
            }
            const auto p = static_cast<std::size_t>(e.position_);
            Satz s = e.satz();
            if (p < imDatei) {
                // The merge starts from the record as it is in the file now, not as it was when
                // loaded.
                s = datei[p];
                Zusammenfuehren(s, e, true);
                unserer[p] = true;
            }
            neu.push_back(s);
        }
        for (std::size_t i = 0; art_.fremdeBehalten && i < imDatei; ++i) {
            if (!unserer[i]) {
                fremde.push_back(static_cast<int>(i));
                neu.push_back(datei[i]);
            }
        }
        for (const Item& e : eintraege_) {
            if (e.position_ >= 0)
                continue;
            Satz s = e.satz();
            // Gets the number of records ahead of this one, so it must run before the push_back.
            Nummerieren(s, neu.size());
            neu.push_back(s);
        }
        // A refusal leaves both file and list as they were, since only copies have been changed so
        // far.
        if (const TStatus st = VorDemSchreiben(std::span<Satz>(neu)); !st.ok())
            return st;
        Dateisystem::atomarSchreiben(DatPfad(),
                                     QByteArray(reinterpret_cast<const char*>(neu.data()),
                                                static_cast<qsizetype>(neu.size() * sizeof(Satz))));
    }
    // New items are the last ones of the list (only `Neu` adds items); those that
    // follow the records of others now move behind them.
    std::vector<Item> neue;
    if (!fremde.empty()) {
        for (std::size_t k = 0; k < neueAnzahl; ++k) {
            neue.push_back(eintraege_.back());
            eintraege_.pop_back();
        }
        // Taking from the back turned the order round: X, Y came out as Y, X.
        std::reverse(neue.begin(), neue.end());
    }
    std::size_t platz = 0;
    for (Item& e : eintraege_) {
        AusDatei(e, neu[platz]);
        e.position_ = static_cast<int>(platz++);
    }
    for (std::size_t k = 0; k < fremde.size() + neue.size(); ++k) {
        Item& e = k < fremde.size() ? eintraege_.emplace_back()
                                    : eintraege_.emplace_back(neue[k - fremde.size()]);
        AusDatei(e, neu[platz]);
        e.position_ = static_cast<int>(platz++);
    }
    AenderungMelden();
    return {};
}

template <class Item> TStatus TRegister<Item>::SatzSpeichern(int index) requires(!HatKennzeichen) {
    if (index < 0 || index >= Anzahl() || eintraege_[Idx(index)].position_ < 0)
        return {FehlerArt::Ungueltig, QStringLiteral("Dieser Eintrag ist noch nicht gespeichert.")};
    Item& e = eintraege_[Idx(index)];
    {
        // The lock range counts records from 1, position_ from 0.
        TDatei d = OeffnenUndSperren(TSperrbereich::Satz(e.position_ + 1), true);
        const std::int64_t pos = std::int64_t{e.position_} * SatzGroesse;
        if (pos + SatzGroesse > GanzeSaetze(d))
            return Konflikt(Konfliktgrund::Geloescht,
                            QStringLiteral("gibt es in der Datei nicht mehr"));
        Satz s;
        d.lesenIn(pos, &s, SatzGroesse);
        Zusammenfuehren(s, e, false);
        if (const TStatus st = VorDemSchreiben(std::span<Satz>(&s, 1)); !st.ok())
            return st;
        d.schreiben(pos, &s, SatzGroesse);
        // The item takes over the merged record, including what came from the file.
        AusDatei(e, s);
    }
    AenderungMelden();
    return {};
}

template <class Item>
TStatus TRegister<Item>::KopieSpeichern(Satz& kopie, TSpeicherart art) requires HatKennzeichen {
    if (art == TSpeicherart::AlsNeu) {
        Item& n = Neu();
        const std::int32_t nummer = n.Nummer;
        n.satz() = kopie;
        // Speichern derives the place in the file from Nummer; with the copy's number it would
        // write over the record the copy came from.
        n.Nummer = nummer;
        n.Geloescht = 0;
        n.Gesperrt = 1;
        const TStatus st = Speichern(LetzterIndex());
        // Only a successful save changes the copy, which then carries the number and flags as
        // written.
        if (st)
            kopie = n.satz();
        return st;
    }
    const int i = IndexVon(kopie.Nummer);
    if (i < 0)
        return Konflikt(Konfliktgrund::Geloescht, QStringLiteral("gibt es nicht mehr"));
    Item& e = eintraege_[Idx(i)];
    // Only the contents are replaced. The loaded state stays, so Speichern still notices what
    // others changed since the item was loaded.
    e.satz() = kopie;
    const TStatus st = Speichern(i, art == TSpeicherart::Ueberschreiben);
    if (st)
        kopie = e.satz();
    return st;
}

template <class Item>
TStatus TRegister<Item>::KopieSpeichern(Satz& kopie, const QStringList& texte,
                                        TSpeicherart art) requires HatKennzeichen {
    for (std::size_t k = 0; k < Item::Texte.size() && k < static_cast<std::size_t>(texte.size());
         ++k) {
        const auto& f = Item::Texte[k];
        const QByteArray bytes = Win1252::kodieren(texte[static_cast<qsizetype>(k)]);
        bool ganz = false;
        // An unchanged text keeps its reference only if it could be read whole; a cut-off one is
        // stored again even when the bytes match.
        if (bytes == TextBytes(kopie.*(f.position), kopie.*(f.laenge), &ganz) && ganz)
            continue;
        // New text goes to the end and the old bytes stay, so the record in the file keeps a valid
        // text until the save below succeeds.
        const TextVerweis v = BytesAnhaengen(bytes);
        kopie.*(f.position) = v.position;
        kopie.*(f.laenge) = v.laenge;
    }
    return KopieSpeichern(kopie, art);
}
