#pragma once

// The load of the store machine; part of Register.h, which includes this at its end.

template <class Item> void TRegister<Item>::Laden() {
    const QByteArray ansicht = Ansicht();
    const bool gleicheAnsicht = geladen_ && ansicht == letzteAnsicht_;
    // The counter is read before the file, so no change slips by.
    const bool aktuell = IstAktuell();
    const bool nachpruefen = NachpruefungFaellig();
    if (gleicheAnsicht && aktuell && offen_.empty() && !abgleichNoetig_ && !nachpruefen) {
        aenderung_.ganz = false;
        aenderung_.nummern.clear();
        return;
    }
    letzteAnsicht_ = ansicht;
    if (Besitzer())
        Besitzer()->status(art_.statusklang);

    // The copy of the file serves every load it is valid for: brought up to date by
    // comparing, it gives the changed items, or, when the view changed, the whole list
    // without reading the file again.
    const bool ausKopie = HatKennzeichen && abbildGueltig_ && !JedenSatzSehen();
    std::vector<std::int32_t> plaetze;
    plaetze.swap(offen_);
    geladen_ = false;
    try {
        TLadezaehlung z;
        bool lesen = !ausKopie;
        if (ausKopie && (!aktuell || abgleichNoetig_ || nachpruefen))
            lesen = !AbbildAbgleichen(plaetze, !aktuell && !nachpruefen && NurAngehaengt());
        bool ganz = lesen || !gleicheAnsicht;
        abgleichNoetig_ = false;
        aenderung_.nummern.clear();
        if (lesen) {
            LadenAusDatei(z);
        } else if (ganz) {
            ListeAusAbbild(z);
        } else {
            std::sort(plaetze.begin(), plaetze.end());
            plaetze.erase(std::unique(plaetze.begin(), plaetze.end()), plaetze.end());
            // Many changes at once (a copied file, a day of work): one pass over the copy
            // is cheaper than finding each item.
            if (plaetze.size() > eintraege_.size() / 8 + 256) {
                ganz = true;
                ListeAusAbbild(z);
            } else {
                PlaetzeAnwenden(plaetze, z);
                for (const std::int32_t p : plaetze)
                    aenderung_.nummern.push_back(p + 1);
            }
        }
        aenderung_.ganz = ganz;
        if (ganz && art_.sortiert && Anzahl() >= 2)
            Sortieren(0, LetzterIndex());
        // A load that only saw records change with their texts where they were (a lock
        // taken or given back, a flag set) needs nothing of the memo file.
        if constexpr (HatTexte)
            TexteLadenWennNoetig(!lesen && TexteDa(plaetze));
        NachLaden();
        LadenBeenden(z);
        if constexpr (HatTexte) {
            if (ganz) {
                TexteAusserhalbMelden(eintraege_);
            } else {
                std::vector<Item> geaenderte;
                for (const std::int32_t p : plaetze)
                    if (const int j = IndexAnPlatz(p); j >= 0)
                        geaenderte.push_back(eintraege_[Idx(j)]);
                TexteAusserhalbMelden(geaenderte);
            }
        }
    } catch (...) {
        // Nothing half-loaded stays behind (items whose texts were not read), and
        // the next load reads again whatever the counter says.
        eintraege_.clear();
        AbbildVerwerfen();
        aenderung_ = {};
        NeuLadenErzwingen();
        if (Besitzer())
            Besitzer()->statusWeg();
        throw;
    }
    geladen_ = true;
    if (Besitzer())
        Besitzer()->statusWeg();
}

template <class Item> void TRegister<Item>::LadenAusDatei(TLadezaehlung& z) {
    AbbildVerwerfen();
    {
        // Shared over all lock bytes: appends and record writes wait until the whole
        // file is read.
        TDatei d = DatSperren(TDatei::Modus::LesenSchreiben, TSperrbereich::Alle(), false);
        const std::int64_t groesse = ::GanzeSaetzeBeimSperren(d, SatzGroesse);
        // The buffer keeps its capacity from load to load.
        abbild_.resize(static_cast<std::size_t>(groesse));
        if (groesse > 0)
            d.lesenIn(0, abbild_.data(), groesse);
        abbildKennung_ = d.kennung();
    }
    ListeAusAbbild(z);
    abbildGueltig_ = HatKennzeichen;
}

template <class Item> void TRegister<Item>::ListeAusAbbild(TLadezaehlung& z) {
    eintraege_.clear();
    // Sorted later (or not at all for fewer than two items); until then in file order.
    platzOrdnung_ = true;
    const std::int64_t n = static_cast<std::int64_t>(abbild_.size()) / SatzGroesse;
    for (std::int64_t i = 0; i < n; ++i) {
        Item e;
        if (Gehoert(i, e, z))
            eintraege_.push_back(std::move(e));
    }
}

template <class Item> bool TRegister<Item>::Gehoert(std::int64_t platz, Item& e, TLadezaehlung& z) {
    Satz s;
    std::memcpy(&s, abbild_.data() + platz * SatzGroesse, sizeof s);
    if constexpr (HatKennzeichen) {
        if (s.Geloescht != 0 || s.Gesperrt != 0)
            return false;
        // Every write goes to the position the Nummer names; a record that carries
        // another record's number would have its changes land there.
        if (s.Nummer != platz + 1) {
            if (z.falscheNummer++ == 0)
                z.ersteFalsche =
                    QStringLiteral("Satz %1 hat die Nummer %2").arg(platz + 1).arg(s.Nummer);
            return false;
        }
    }
    AusDatei(e, s);
    e.position_ = static_cast<int>(platz);
    return Sichtbar(e);
}

template <class Item>
void TRegister<Item>::AbbildVergleichen(const TDatei& d, std::vector<std::int32_t>& plaetze) {
    const auto bekannt = static_cast<std::int64_t>(abbild_.size());
    // Read in blocks that stay in the cache while they are compared.
    constexpr std::int64_t Block =
        std::max<std::int64_t>(1, (std::int64_t{1} << 20) / SatzGroesse) * SatzGroesse;
    constexpr std::int64_t Stueck = std::max<std::int64_t>(1, 4096 / SatzGroesse) * SatzGroesse;
    lesepuffer_.resize(
        static_cast<std::size_t>(std::min(Block, std::max<std::int64_t>(bekannt, 1))));
    for (std::int64_t ab = 0; ab < bekannt;) {
        const std::int64_t n =
            std::min<std::int64_t>(static_cast<std::int64_t>(lesepuffer_.size()), bekannt - ab);
        d.lesenIn(ab, lesepuffer_.data(), n);
        char* kopie = abbild_.data() + ab;
        if (std::memcmp(lesepuffer_.data(), kopie, static_cast<std::size_t>(n)) != 0) {
            // Record by record only where a few kilobytes differ: one change among
            // thousands of records costs one compare of each piece.
            for (std::int64_t t = 0; t < n; t += Stueck) {
                const std::int64_t m = std::min(Stueck, n - t);
                if (std::memcmp(lesepuffer_.data() + t, kopie + t, static_cast<std::size_t>(m)) ==
                    0)
                    continue;
                for (std::int64_t k = t; k < t + m; k += SatzGroesse) {
                    if (std::memcmp(lesepuffer_.data() + k, kopie + k, sizeof(Satz)) == 0)
                        continue;
                    std::memcpy(kopie + k, lesepuffer_.data() + k, sizeof(Satz));
                    plaetze.push_back(static_cast<std::int32_t>((ab + k) / SatzGroesse));
                }
            }
        }
        ab += n;
    }
}

template <class Item>
bool TRegister<Item>::AbbildAbgleichen(std::vector<std::int32_t>& plaetze, bool nurAnhang) {
    TDatei d = DatSperren(TDatei::Modus::LesenSchreiben, TSperrbereich::Alle(), false);
    // Another file under the name (a reorganisation renamed a new one into place) or a
    // shorter one: the places of the copy mean nothing any more.
    if (!(d.kennung() == abbildKennung_))
        return false;
    const std::int64_t groesse = ::GanzeSaetzeBeimSperren(d, SatzGroesse);
    const auto bekannt = static_cast<std::int64_t>(abbild_.size());
    if (groesse < bekannt)
        return false;
    if (nurAnhang && groesse > bekannt) {
        if (!nachpruefen_)
            nurAnhangSeit_ = umgebung().taktgeber();
        nachpruefen_ = true;
    } else {
        nachpruefen_ = false;
        AbbildVergleichen(d, plaetze);
    }
    if (groesse > bekannt) {
        abbild_.resize(static_cast<std::size_t>(groesse));
        d.lesenIn(bekannt, abbild_.data() + bekannt, groesse - bekannt);
        for (std::int64_t p = bekannt / SatzGroesse; p < groesse / SatzGroesse; ++p)
            plaetze.push_back(static_cast<std::int32_t>(p));
    }
    return true;
}

template <class Item>
bool TRegister<Item>::TexteDa(const std::vector<std::int32_t>& plaetze) const {
    for (const std::int32_t p : plaetze) {
        if ((std::int64_t{p} + 1) * SatzGroesse > static_cast<std::int64_t>(abbild_.size()))
            return false;
        Satz s;
        std::memcpy(&s, abbild_.data() + std::int64_t{p} * SatzGroesse, sizeof s);
        for (const auto& f : Item::Texte)
            if (!TextGanz(s.*(f.position), s.*(f.laenge)))
                return false;
    }
    return true;
}

template <class Item>
void TRegister<Item>::PlaetzeAnwenden(const std::vector<std::int32_t>& plaetze, TLadezaehlung& z) {
    std::vector<std::size_t> weg;
    std::vector<Item> neue;
    for (const std::int32_t p : plaetze) {
        const int j = IndexAnPlatz(p);
        Item e;
        const bool gehoert = Gehoert(p, e, z);
        if (j >= 0 && gehoert) {
            // Stays where it is when its neighbours still frame it.
            const std::size_t i = Idx(j);
            const bool passt =
                !art_.sortiert ||
                ((i == 0 || Vergleichen(eintraege_[i - 1], e) <= 0) &&
                 (i + 1 == eintraege_.size() || Vergleichen(e, eintraege_[i + 1]) <= 0));
            if (passt) {
                eintraege_[i] = std::move(e);
                continue;
            }
        }
        if (j >= 0)
            weg.push_back(Idx(j));
        if (gehoert)
            neue.push_back(std::move(e));
    }
    if (!weg.empty()) {
        std::sort(weg.begin(), weg.end());
        if (weg.size() <= 8) {
            for (auto it = weg.rbegin(); it != weg.rend(); ++it)
                eintraege_.erase(eintraege_.begin() + static_cast<std::ptrdiff_t>(*it));
        } else {
            std::size_t ziel = weg.front();
            std::size_t k = 0;
            for (std::size_t i = weg.front(); i < eintraege_.size(); ++i) {
                if (k < weg.size() && weg[k] == i) {
                    ++k;
                    continue;
                }
                eintraege_[ziel++] = std::move(eintraege_[i]);
            }
            eintraege_.resize(ziel);
        }
    }
    for (Item& e : neue) {
        auto wo = eintraege_.end();
        if (art_.sortiert) {
            platzOrdnung_ = false;
            wo = std::upper_bound(
                eintraege_.begin(), eintraege_.end(), e,
                [this](const Item& a, const Item& b) { return Vergleichen(a, b) < 0; });
        } else if (platzOrdnung_) {
            wo = std::upper_bound(
                eintraege_.begin(), eintraege_.end(), e,
                [](const Item& a, const Item& b) { return a.position_ < b.position_; });
        }
        eintraege_.insert(wo, std::move(e));
    }
}

template <class Item> void TRegister<Item>::LadenBeenden(const TLadezaehlung& z) {
    if (z.falscheNummer > 0) {
        umgebung().informieren(
            QStringLiteral("Die Datei \"%1\" ist beschädigt: %2 Einträge tragen eine falsche "
                           "Nummer (%3) und werden nicht angezeigt. Eine Reorganisation "
                           "nummeriert sie neu; \"tavrion-admin pruefen\" nennt Einzelheiten.")
                .arg(DatPfad())
                .arg(z.falscheNummer)
                .arg(z.ersteFalsche));
    }
}

template <class Item>
template <class Liste>
void TRegister<Item>::TexteAusserhalbMelden(const Liste& liste) {
    int aussen = 0;
    for (const Item& e : liste) {
        for (const auto& f : Item::Texte) {
            if (!TextGanz(e.*(f.position), e.*(f.laenge))) {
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
