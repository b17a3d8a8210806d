#pragma once

#include "Datei.h"
#include "Reorganisation.h"
#include "SortableCollection.h"
#include "Windows1252.h"

#include <QList>
#include <QString>
#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <span>
#include <type_traits>
#include <vector>

// One memo reference of a record: the pair of fields that point into the ".txm" file.
template <class S> struct TextFeld {
    std::int32_t S::*position;
    std::int32_t S::*laenge;
};

// An item: the record exactly as the file holds it (the base class, so a register's
// fields read as `notiz.HV`), plus what the store remembers about it: the bytes it
// last saw in the file and whether this store holds the record's lock. That memory is
// what lets `Speichern` refuse to undo another workstation's work.
template <class S> class TEintrag : public S {
public:
    using Satz = S;
    static_assert(std::is_trivially_copyable_v<S> && std::is_standard_layout_v<S>);

    TEintrag() : S{} {}
    S& satz() { return *this; }
    const S& satz() const { return *this; }
    bool HaeltSperre() const { return eigeneSperre_; }

private:
    template <class> friend class TRegister;
    S geladen_{};
    bool ausDatei_ = false;
    bool eigeneSperre_ = false;
};

// How a register is stored; every concrete store passes one to `TRegister`.
struct TRegisterArt {
    QString dateiBasisname; // "notizen_004"
    int zaehlerplatz = -1;  // slot in Counter_001.dat, -1 = none
    QString fehlertext;     // "Notiz-Datei nicht gefunden oder gesperrt!"
    QString statusklang;    // "s_StNotizen"
    bool sortiert = false;
};

// The one store machine.
//
// Errors, decided once for every operation:
// - An operation throws StoreFehler when the files cannot be used at all: a file that
//   does not open within the waiting time, a lock that stays busy beyond it, a read or
//   write that fails, a file whose shape is damaged. That is `Laden`, `Neu`,
//   `TextSetzen`, `Sperren`, `Reorganisieren`, and the file part of every save. Windows
//   never catch it: the guard of the window framework shows the message.
// - A save answers TStatus for what a user decides about: another workstation changed,
//   deleted or locked the record (FehlerArt::Konflikt with its Konfliktgrund), or the
//   record cannot be saved (Ungueltig). That is `Speichern`, `KopieSpeichern` and
//   `SperrenUndSpeichern` (Belegt when the record's lock is taken). `Sperren` answers
//   false for a record that is locked or gone.
// A load that throws leaves the store empty and reads the files again next time.
//
// `Item` derives from TEintrag<Satz> and provides
//   static constexpr std::array<TextFeld<Satz>, K> Texte  (K may be 0)
// The record must have the fields Geloescht, Gesperrt and Nummer.
//
// A concrete store derives from this, calls `Einrichten()` at the end of its
// constructor (after any migration) and overrides the hooks it needs.
template <class Item> class TRegister : public TSortableCollection {
public:
    using Satz = typename Item::Satz;
    using Element = Item;
    static constexpr std::int64_t SatzGroesse = sizeof(Satz);
    static constexpr bool HatTexte = Item::Texte.size() > 0;

    TRegister(std::shared_ptr<const TStoreUmgebung> umgebung, TRegisterArt art,
              IStatusEmpfaenger* besitzer)
        : TSortableCollection(std::move(umgebung), art.zaehlerplatz, besitzer),
          art_(std::move(art)) {
        setBasisname(art_.dateiBasisname);
    }

    const TRegisterArt& Art() const { return art_; }
    Ersetzung::TPaar Paar() const { return {art_.dateiBasisname, SatzGroesse, HatTexte}; }

    int Anzahl() const { return static_cast<int>(eintraege_.size()); }
    int LetzterIndex() const { return Anzahl() - 1; }

    // The item at `index`; any index outside the list gives the blank `Leereintrag`.
    Item& Eintrag(int index) {
        if (index < 0 || index >= Anzahl()) {
            leereintrag_ = Item{};
            Vorbelegen(leereintrag_);
            return leereintrag_;
        }
        return eintraege_[static_cast<std::size_t>(index)];
    }
    int IndexVon(std::int32_t nummer) const {
        for (std::size_t i = 0; i < eintraege_.size(); ++i) {
            if (eintraege_[i].Nummer == nummer)
                return static_cast<int>(i);
        }
        return -1;
    }

    // Defaults of a fresh record: flags 0, Nummer 0, no texts, then the register's own.
    virtual void Vorbelegen(Item& e) const {
        static_cast<Satz&>(e) = Satz{};
        for (const auto& f : Item::Texte) {
            e.*(f.position) = -1;
            e.*(f.laenge) = 0;
        }
    }
    virtual int Vergleichen(const Item&, const Item&) const { return 0; }

    // Loads the records the signed-in user may see; skipped when neither the view
    // settings nor the register changed since the last load.
    void Laden() {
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

    QString Text(int index, int feld = 0) {
        const Item& e = Eintrag(index);
        const auto& f = Item::Texte[static_cast<std::size_t>(feld)];
        // Quietly: a reference past the end of the memo file was reported once by the
        // load, and a list that shows fifty such texts must not ask fifty times.
        bool ganz = false;
        const QByteArray bytes = TextBytes(e.*(f.position), e.*(f.laenge), &ganz);
        return ganz ? Win1252::dekodieren(bytes) : QString();
    }
    // Appends the text to the memo file and points the item at it; the record file is
    // written by the next `Speichern`.
    void TextSetzen(int index, const QString& text, int feld = 0) {
        const TextVerweis v = TextAnhaengen(text);
        Item& e = Eintrag(index);
        const auto& f = Item::Texte[static_cast<std::size_t>(feld)];
        e.*(f.position) = v.position;
        e.*(f.laenge) = v.laenge;
    }

    // Writes the item back at its Nummer and releases its lock. Refused (Konflikt, with
    // its `grund`), with nothing written, when the record in the file is no longer what
    // this store read: another workstation changed it, deleted it (or a reorganisation
    // took it away), or holds its lock. With `fremdeAenderungUeberschreiben` a change
    // made elsewhere is overwritten on purpose (the user was asked); a delete or a
    // foreign lock still refuses.
    [[nodiscard]] TStatus Speichern(int index, bool fremdeAenderungUeberschreiben = false) {
        if (index < 0 || index >= Anzahl())
            return {FehlerArt::Ungueltig, QStringLiteral("Diesen Eintrag gibt es nicht.")};
        Item& e = eintraege_[static_cast<std::size_t>(index)];
        if (e.Nummer < 1)
            return {FehlerArt::Ungueltig,
                    QStringLiteral("Eintrag ohne gültige Nummer (%1) wird nicht gespeichert.")
                        .arg(e.Nummer)};
        TStatus st;
        {
            TDatei d =
                TDatei::oeffnen(DatPfad(), TDatei::Modus::LesenSchreiben, umgebung().wartezeit);
            const std::int64_t pos = (std::int64_t{e.Nummer} - 1) * SatzGroesse;
            d.sperren(TSperrbereich::Satz(e.Nummer), true, umgebung().wartezeit);
            Satz jetzt;
            if (pos + SatzGroesse > d.groesse()) {
                st = Konflikt(Konfliktgrund::Geloescht,
                              QStringLiteral("gibt es in der Datei nicht mehr"));
            } else {
                d.lesenIn(pos, &jetzt, SatzGroesse);
                NummerPruefen(jetzt, e.Nummer);
                const bool unveraendert =
                    e.ausDatei_ && std::memcmp(&jetzt, &e.geladen_, sizeof jetzt) == 0;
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
                e.Gesperrt = 0;
                d.schreiben(pos, &e.satz(), SatzGroesse);
                e.geladen_ = e.satz();
                e.eigeneSperre_ = false;
            }
        }
        if (!st.ok()) {
            NeuLadenErzwingen();
            return st;
        }
        AenderungMelden();
        return st;
    }

    // Takes the record's lock. Either way the item then holds the record as the file
    // has it. False when somebody (this store included) holds the lock already, or the
    // record was deleted meanwhile.
    bool Sperren(int index) {
        if (index < 0 || index >= Anzahl())
            return false;
        Item& e = eintraege_[static_cast<std::size_t>(index)];
        if (e.Nummer < 1)
            return false;
        bool genommen = false;
        {
            TDatei d =
                TDatei::oeffnen(DatPfad(), TDatei::Modus::LesenSchreiben, umgebung().wartezeit);
            const std::int64_t pos = (std::int64_t{e.Nummer} - 1) * SatzGroesse;
            d.sperren(TSperrbereich::Satz(e.Nummer), true, umgebung().wartezeit);
            if (pos + SatzGroesse > d.groesse())
                return false;
            Satz s;
            d.lesenIn(pos, &s, SatzGroesse);
            NummerPruefen(s, e.Nummer);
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
        }
        AenderungMelden();
        return genommen;
    }

    // The quick state change of every module (delete, important, hide, …): take the
    // record's lock, change the item, save it. When the lock cannot be taken nothing
    // changes and the answer is FehlerArt::Belegt, so the module shows its own
    // "… kann nicht gesperrt werden!"; a refused save answers as `Speichern` does.
    template <class Aendern> [[nodiscard]] TStatus SperrenUndSpeichern(int index, Aendern aendern) {
        if (!Sperren(index))
            return {FehlerArt::Belegt, QStringLiteral("Eintrag kann nicht gesperrt werden!")};
        Item& e = Eintrag(index);
        e.Gesperrt = 0;
        aendern(e);
        return Speichern(index);
    }

    // The write-back of the edit cycle: `kopie` is the record as the form left it, its
    // Nummer names the record. `art` says how (see TSpeicherart); a refusal answers as
    // `Speichern` does and changes nothing in the file, so the form can ask the user and
    // try again with what he typed. On success `kopie` holds what was written (with its
    // new Nummer after AlsNeu).
    [[nodiscard]] TStatus KopieSpeichern(Satz& kopie, TSpeicherart art) {
        if (art == TSpeicherart::AlsNeu) {
            Item& n = Neu();
            const std::int32_t nummer = n.Nummer;
            n.satz() = kopie;
            n.Nummer = nummer;
            n.Geloescht = 0;
            n.Gesperrt = 1;
            const TStatus st = Speichern(LetzterIndex());
            if (st)
                kopie = n.satz();
            return st;
        }
        const int i = IndexVon(kopie.Nummer);
        if (i < 0)
            return Konflikt(Konfliktgrund::Geloescht, QStringLiteral("gibt es nicht mehr"));
        Item& e = eintraege_[Idx(i)];
        e.satz() = kopie;
        const TStatus st = Speichern(i, art == TSpeicherart::Ueberschreiben);
        if (st)
            kopie = e.satz();
        return st;
    }

    // The same with the record's texts as the form left them, one per text field: a
    // text that differs from the one the copy points to is appended first, and the copy
    // points to it from then on, so trying again after a refusal appends nothing twice.
    [[nodiscard]] TStatus KopieSpeichern(Satz& kopie, const QStringList& texte, TSpeicherart art) {
        for (std::size_t k = 0;
             k < Item::Texte.size() && k < static_cast<std::size_t>(texte.size()); ++k) {
            const auto& f = Item::Texte[k];
            const QByteArray bytes = Win1252::kodieren(texte[static_cast<qsizetype>(k)]);
            bool ganz = false;
            if (bytes == TextBytes(kopie.*(f.position), kopie.*(f.laenge), &ganz) && ganz)
                continue;
            const TextVerweis v = BytesAnhaengen(bytes);
            kopie.*(f.position) = v.position;
            kopie.*(f.laenge) = v.laenge;
        }
        return KopieSpeichern(kopie, art);
    }

    // Appends a new, locked record numbered from the file size and adds it as the last
    // item. It stays invisible to every load until its first `Speichern`.
    Item& Neu() {
        Item e;
        Vorbelegen(e);
        {
            TDatei d =
                TDatei::oeffnen(DatPfad(), TDatei::Modus::LesenSchreiben, umgebung().wartezeit);
            d.sperren(TSperrbereich::Anhaengen(), true, umgebung().wartezeit);
            const std::int64_t groesse = GanzeSaetze(d);
            e.Nummer = static_cast<std::int32_t>(groesse / SatzGroesse + 1);
            e.Gesperrt = 1;
            try {
                d.schreiben(groesse, &e.satz(), SatzGroesse);
            } catch (const StoreFehler&) {
                // A full disk may take part of the record: the file must stay whole
                // records, or no workstation could open the register any more.
                try {
                    d.kuerzen(groesse);
                } catch (const StoreFehler&) {
                }
                throw;
            }
        }
        AusDatei(e, e.satz());
        e.eigeneSperre_ = true;
        eintraege_.push_back(e);
        AenderungMelden();
        return eintraege_.back();
    }

    // Drops the last item from the list only (a cancelled new entry); its locked
    // record stays in the file until the next reorganisation.
    void LetztenEntfernen() {
        if (!eintraege_.empty())
            eintraege_.pop_back();
    }

    struct Reorganisationsbericht {
        int entfernt = 0;
        int behalten = 0;
        int texteGekuerzt = 0; // texts that reached past the end of the memo file
        int restBytes = 0;     // bytes of a partial record at the end, dropped
        QString sicherung;     // where the damaged record file was kept, if it was
    };

    // Removes deleted and locked records (and what the register's purge rule names),
    // renumbers the rest 1..n and keeps only the texts still referenced. The files are
    // replaced as a pair. Run only while no other program uses the data directory.
    //
    // A text that cannot be read whole (its reference reaches past the end of the memo
    // file) keeps the bytes that are there and its reference shrinks to them; one that
    // starts past the end is dropped. Either way every later text keeps its own bytes.
    //
    // A record file that ends in a partial record (a torn copy, a full disk) is the one
    // damage a load refuses; this repairs it: the whole file goes to the backup folder
    // first, then the partial record is left out like a deleted one.
    Reorganisationsbericht ReorganisierenMitBericht() {
        Ersetzung::Vollenden(umgebung(), Paar());
        Reorganisationsbericht b;
        QByteArray neueSaetze;
        QByteArray neueTexte;
        {
            TDatei d =
                TDatei::oeffnen(DatPfad(), TDatei::Modus::LesenSchreiben, umgebung().wartezeit);
            d.sperren(TSperrbereich::Alle(), true, umgebung().wartezeit);
            QByteArray texte;
            TDatei t;
            if constexpr (HatTexte) {
                t = TDatei::oeffnen(TxmPfad(), TDatei::Modus::LesenSchreiben, umgebung().wartezeit);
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
            std::vector<std::int32_t> neueNummer(n + 1, 0);
            std::int32_t naechste = 1;
            for (std::size_t i = 0; i < n; ++i) {
                const Satz& s = saetze[i];
                if (s.Geloescht != 0 || s.Gesperrt != 0 || Entfernen(s))
                    ++b.entfernt;
                else
                    neueNummer[i + 1] = naechste++;
            }
            neueSaetze.reserve(static_cast<qsizetype>((naechste - 1) * SatzGroesse));
            for (std::size_t i = 0; i < n; ++i) {
                if (neueNummer[i + 1] == 0)
                    continue;
                Satz s = saetze[i];
                for (const auto& f : Item::Texte) {
                    const std::int32_t pos = s.*(f.position);
                    const std::int32_t len = s.*(f.laenge);
                    s.*(f.position) = -1;
                    s.*(f.laenge) = 0;
                    if (pos == -1 || len <= 0)
                        continue;
                    if (pos < 0 || pos >= texte.size()) {
                        ++b.texteGekuerzt;
                        continue;
                    }
                    const qsizetype da = std::min<qsizetype>(len, texte.size() - pos);
                    if (da < len)
                        ++b.texteGekuerzt;
                    s.*(f.position) = static_cast<std::int32_t>(neueTexte.size());
                    s.*(f.laenge) = static_cast<std::int32_t>(da);
                    neueTexte.append(texte.constData() + pos, da);
                }
                s.Nummer = neueNummer[i + 1];
                VerweiseAnpassen(s, neueNummer);
                neueSaetze.append(reinterpret_cast<const char*>(&s), sizeof s);
                ++b.behalten;
            }
            Ersetzung::PaarErsetzen(umgebung(), Paar(), neueSaetze,
                                    HatTexte ? &neueTexte : nullptr);
        }
        // Every number in memory is stale now.
        eintraege_.clear();
        geladen_ = false;
        TextpufferVerwerfen();
        NeuLadenErzwingen();
        AenderungMelden();
        return b;
    }
    int Reorganisieren() { return ReorganisierenMitBericht().entfernt; }

    // Quicksort over items Von..Bis with `Vergleichen`; not stable.
    void Sortieren(int von, int bis) {
        for (;;) {
            int i = von;
            int j = bis;
            int p = (von + bis) / 2;
            do {
                while (Vergleichen(eintraege_[Idx(i)], eintraege_[Idx(p)]) < 0)
                    ++i;
                while (Vergleichen(eintraege_[Idx(j)], eintraege_[Idx(p)]) > 0)
                    --j;
                if (i <= j) {
                    std::swap(eintraege_[Idx(i)], eintraege_[Idx(j)]);
                    if (p == i)
                        p = j;
                    else if (p == j)
                        p = i;
                    ++i;
                    --j;
                }
            } while (i <= j);
            if (von < j)
                Sortieren(von, j);
            if (i >= bis)
                break;
            von = i;
        }
    }

protected:
    // Checks or creates the register's files; call at the end of the concrete
    // constructor, after the format migration. Throws the register's error text.
    void Einrichten() {
        Ersetzung::Vollenden(umgebung(), Paar());
        const bool datDa = Dateisystem::existiert(DatPfad());
        if constexpr (HatTexte) {
            const bool txmDa = Dateisystem::existiert(TxmPfad());
            if (datDa && !txmDa)
                throw StoreFehler(FehlerArt::NichtGefunden, art_.fehlertext);
            if (!datDa) {
                // An orphaned memo file is kept: new texts go behind its bytes, and the
                // next reorganisation drops them. Emptying it could destroy the texts
                // another workstation has just appended while creating the pair.
                Anlegen(TxmPfad());
                Anlegen(DatPfad());
            }
            Pruefen(TxmPfad());
        } else if (!datDa) {
            Anlegen(DatPfad());
        }
        Pruefen(DatPfad());
    }

    // Hooks of the concrete register.
    // Value of the signed-in user's view settings that the load depends on.
    virtual QByteArray Ansicht() { return {}; }
    // Whether a non-deleted, unlocked record belongs in the list.
    virtual bool Sichtbar(const Item&) const { return true; }
    // Extra purge rule of reorganisation.
    virtual bool Entfernen(const Satz&) const { return false; }
    // Numbers that one record keeps of others follow the renumbering; `neueNummer[alt]`
    // is the new number, 0 for a dropped record.
    virtual void VerweiseAnpassen(Satz&, const std::vector<std::int32_t>&) const {}
    // After the items are loaded and sorted (suggestion arrays and the like).
    virtual void NachLaden() {}

    std::int64_t GanzeSaetze(const TDatei& d) const { return ::GanzeSaetze(d, SatzGroesse); }

private:
    static std::size_t Idx(int i) { return static_cast<std::size_t>(i); }

    void LadenAusDatei() {
        int falscheNummer = 0;
        QString ersteFalsche;
        {
            TDatei d =
                TDatei::oeffnen(DatPfad(), TDatei::Modus::LesenSchreiben, umgebung().wartezeit);
            // Shared over all lock bytes: appends and record writes wait until the whole
            // file is read.
            d.sperren(TSperrbereich::Alle(), false, umgebung().wartezeit);
            const QByteArray alle = d.lesen(0, GanzeSaetze(d));
            const char* p = alle.constData();
            const std::int64_t n = alle.size() / SatzGroesse;
            for (std::int64_t i = 0; i < n; ++i, p += SatzGroesse) {
                Satz s;
                std::memcpy(&s, p, sizeof s);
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
                Item& e = eintraege_.emplace_back();
                AusDatei(e, s);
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

    // One message per load for all texts that reach past the end of the memo file.
    void TexteAusserhalbMelden() {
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
                QStringLiteral(
                    "Die Datei \"%1\" ist beschädigt: die Texte von %2 Einträgen reichen "
                    "über ihr Ende hinaus und werden leer angezeigt. \"tavrion-admin "
                    "pruefen\" nennt Einzelheiten.")
                    .arg(TxmPfad())
                    .arg(aussen));
        }
    }

    // A record file whose record at the position of `nummer` carries another number is
    // damaged: nothing is read from or written to it in that record's name.
    void NummerPruefen(const Satz& s, std::int32_t nummer) const {
        if (s.Nummer == nummer)
            return;
        throw StoreFehler(FehlerArt::Beschaedigt,
                          QStringLiteral("Die Datei \"%1\" ist beschädigt: Satz %2 hat die Nummer "
                                         "%3. Es wird nichts gespeichert.")
                              .arg(DatPfad())
                              .arg(nummer)
                              .arg(s.Nummer));
    }

    static void AusDatei(Item& e, const Satz& s) {
        e.satz() = s;
        e.geladen_ = s;
        e.ausDatei_ = true;
    }

    static TStatus Konflikt(Konfliktgrund grund, const QString& was) {
        return {FehlerArt::Konflikt,
                QStringLiteral("Der Eintrag %1. Deine Änderung wurde nicht gespeichert; die Liste "
                               "wird neu geladen.")
                    .arg(was),
                grund};
    }

    void Anlegen(const QString& pfad) {
        Fehlschlag(TDatei::versuchen(pfad, TDatei::Modus::Anlegen));
    }
    void Pruefen(const QString& pfad) {
        Fehlschlag(TDatei::versuchen(pfad, TDatei::Modus::LesenSchreiben));
    }
    void Fehlschlag(const TDatei& d) const {
        if (d.keineDatei())
            throw StoreFehler(FehlerArt::Beschaedigt, Dateisystem::keineDateiText(d.pfad()));
        if (!d.offen())
            throw StoreFehler(FehlerArt::NichtGefunden, art_.fehlertext);
    }

    TRegisterArt art_;
    std::deque<Item> eintraege_;
    Item leereintrag_;
    QByteArray letzteAnsicht_;
    bool geladen_ = false;
};
