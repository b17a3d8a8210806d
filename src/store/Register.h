#pragma once

#include "Datei.h"
#include "Reorganisation.h"
#include "SortableCollection.h"
#include "Windows1252.h"
#include "Zaehler.h"

#include <QList>
#include <QString>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

// Bytes that are read into at once: growing the buffer leaves the new bytes as they
// are instead of zeroing them first (the read writes every one of them).
template <class T> struct TUngenullt : std::allocator<T> {
    template <class U> struct rebind { using other = TUngenullt<U>; };
    TUngenullt() = default;
    template <class U> TUngenullt(const TUngenullt<U>&) noexcept {}
    template <class U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <class U, class... A> void construct(U* p, A&&... a) {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
};
using TRohpuffer = std::vector<char, TUngenullt<char>>;

// One memo reference of a record: the pair of fields that point into the ".txm" file.
template <class S> struct TextFeld {
    std::int32_t S::*position;
    std::int32_t S::*laenge;
};

// A record with the deleted and locked flag bytes of the usual registers. A record
// without them (the users, the templates) belongs to a register that is replaced whole.
template <class S>
concept MitKennzeichen = requires(S s) {
    s.Geloescht;
    s.Gesperrt;
};

// An item: the record exactly as the file holds it (the base class, so a register's
// fields read as `notiz.HV`), plus what the store remembers about it: the bytes it
// last saw in the file, its place there and whether this store holds the record's
// lock. That memory is what lets `Speichern` refuse to undo another workstation's work
// and lets the merging saves tell this workstation's changes from everybody else's.
template <class S> class TEintrag : public S {
public:
    using Satz = S;
    static_assert(std::is_trivially_copyable_v<S> && std::is_standard_layout_v<S>);

    TEintrag() : S{} {}
    S& satz() { return *this; }
    const S& satz() const { return *this; }
    bool HaeltSperre() const { return eigeneSperre_; }
    // The record as this store last read or wrote it.
    const S& Geladen() const { return geladen_; }
    // Its place in the record file (from 0); -1 while the file does not hold it.
    int Position() const { return position_; }

private:
    template <class> friend class TRegister;
    S geladen_{};
    int position_ = -1;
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
    // Registers replaced whole: records that another workstation added since the load
    // stay at a save (the users); otherwise the file becomes exactly the list.
    bool fremdeBehalten = false;
    // When the memo file cannot be used; empty: `fehlertext`.
    QString memofehlertext = {};
    // Records whose loss the law does not allow (documents, their numbers): `Speichern`,
    // `Neu`, `NeuMitTexten` and the text append flush the file they wrote to the disk
    // (TDatei::sichern) before they report success. Costs a disk flush per write.
    bool dauerhaft = false;
};

// What the last `Laden` changed in the list, for a window that wants to follow only
// that: `ganz` after the list was made anew (first load, another view, a replaced
// file, too many changes); otherwise the numbers of the records that were added, changed or
// dropped, ascending. Empty numbers and not `ganz`: nothing changed.
struct TLadeaenderung {
    bool ganz = true;
    std::vector<std::int32_t> nummern;
};

// Whether a reorganisation numbers the records anew (dropping deleted and locked ones)
// or keeps every number where it is.
enum class TNummerung { Neu, Behalten };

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
//   `SperrenUndSpeichern` (Belegt when the record's lock is taken), and for a register
//   replaced whole `SatzSpeichern` (Konflikt when the file holds no record at the
//   item's place) and `DateiErsetzen`, with what `VorDemSchreiben` refuses. `Sperren`
//   answers false for a record that is locked or gone.
// A load that throws leaves the store empty and reads the files again next time.
//
// `Item` derives from TEintrag<Satz> and provides
//   static constexpr std::array<TextFeld<Satz>, K> Texte  (K may be 0)
// The record must have the field Nummer.
//
// Two kinds of register, told apart by the record:
// - With the flag bytes Geloescht and Gesperrt (MitKennzeichen), the usual register:
//   every write goes to the record at the position its Nummer names, under that
//   record's lock (`Sperren`, `Speichern`, `KopieSpeichern`, `SperrenUndSpeichern`),
//   deleted records stay until `Reorganisieren`, a load skips deleted and locked ones.
// - Without them, a register replaced whole: a load takes every record, `DateiErsetzen`
//   writes the list as a new file (temp file, sync, rename) and `SatzSpeichern` writes
//   one record at its place. Both merge the item with what the file holds now through
//   the hook `Zusammenfuehren`, so a save keeps the work of other workstations. The
//   operations that need the flag bytes do not exist for these registers. Every lock
//   on their file is taken with `OeffnenUndSperren`, which notices a file renamed into
//   place meanwhile.
//
// A concrete store derives from this, calls `Einrichten()` at the end of its
// constructor (after any migration) and overrides the hooks it needs:
// `Vorbelegen` and `Vergleichen` (public), and the protected ones: `Ansicht`,
// `Sichtbar` and `NachLaden` for the load, `Entfernen` and `VerweiseAnpassen` for the
// reorganisation, `Zusammenfuehren`, `Nummerieren` and `VorDemSchreiben` for the saves
// of a register replaced whole (`TRegisterArt::fremdeBehalten` decides whether such a
// save keeps records that another workstation added). An item that needs fields of
// its own besides the record (view switches, say) adds them to its class.
//
// The longer operations live in RegisterLaden.h, RegisterSchreiben.h and
// RegisterReorganisation.h, which this header includes at its end.
template <class Item> class TRegister : public TSortableCollection {
public:
    using Satz = typename Item::Satz;
    using Element = Item;
    static constexpr std::int64_t SatzGroesse = sizeof(Satz);
    static constexpr bool HatTexte = Item::Texte.size() > 0;
    static constexpr bool HatKennzeichen = MitKennzeichen<Satz>;

    TRegister(std::shared_ptr<const TStoreUmgebung> umgebung, TRegisterArt art,
              IStatusEmpfaenger* besitzer)
        : TSortableCollection(std::move(umgebung), art.zaehlerplatz, besitzer),
          art_(std::move(art)) {
        setBasisname(art_.dateiBasisname);
        setDauerhaft(art_.dauerhaft);
    }

    const TRegisterArt& Art() const { return art_; }
    Ersetzung::TPaar Paar() const { return {art_.dateiBasisname, SatzGroesse, HatTexte}; }

    int Anzahl() const { return static_cast<int>(eintraege_.size()); }
    int LetzterIndex() const { return Anzahl() - 1; }

    // The item at `index`. Read through a const store, an index outside the list gives
    // a blank item; an item to change must exist: an index outside the list throws
    // (Ungueltig) rather than hand out a stand-in whose changes would go nowhere.
    Item& Eintrag(int index) {
        if (index < 0 || index >= Anzahl())
            throw StoreFehler(FehlerArt::Ungueltig,
                              QStringLiteral("Diesen Eintrag gibt es in der Liste nicht (mehr) "
                                             "(%1, Platz %2 von %3). Bitte die Liste mit F5 "
                                             "aktualisieren.")
                                  .arg(art_.dateiBasisname)
                                  .arg(index + 1)
                                  .arg(Anzahl()));
        return eintraege_[static_cast<std::size_t>(index)];
    }
    const Item& Eintrag(int index) const {
        if (index < 0 || index >= Anzahl()) {
            leereintrag_ = Item{};
            Vorbelegen(leereintrag_);
            return leereintrag_;
        }
        return eintraege_[static_cast<std::size_t>(index)];
    }
    // Where the item with this number is; -1 when none is loaded. A list window asks for
    // every row, so the answer comes from a sorted table of the numbers; the table is
    // checked against the item it names and built anew whenever it misses (after a load,
    // an append, a number that changed), so it never answers wrong.
    int IndexVon(std::int32_t nummer) const requires(!HatKennzeichen) {
        const auto kleiner = [](const std::pair<std::int32_t, std::uint32_t>& e, std::int32_t n) {
            return e.first < n;
        };
        auto it = std::lower_bound(nummern_.begin(), nummern_.end(), nummer, kleiner);
        if (it != nummern_.end() && it->first == nummer && it->second < eintraege_.size() &&
            eintraege_[it->second].Nummer == nummer)
            return static_cast<int>(it->second);
        nummern_.clear();
        nummern_.reserve(eintraege_.size());
        for (std::size_t i = 0; i < eintraege_.size(); ++i)
            nummern_.emplace_back(eintraege_[i].Nummer, static_cast<std::uint32_t>(i));
        // Stable: of two items with one number the first in the list wins, as it always did.
        std::stable_sort(nummern_.begin(), nummern_.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        it = std::lower_bound(nummern_.begin(), nummern_.end(), nummer, kleiner);
        return it != nummern_.end() && it->first == nummer ? static_cast<int>(it->second) : -1;
    }
    // With flag bytes every number is a place in the file, so the table is indexed by it
    // and built in one pass.
    int IndexVon(std::int32_t nummer) const requires HatKennzeichen {
        // An item's Nummer is its place in the file; in the order of the places a search
        // by place answers at once.
        if (platzOrdnung_)
            return IndexAnPlatz(std::int64_t{nummer} - 1);
        const auto n = static_cast<std::size_t>(nummer) - 1;
        if (nummer >= 1 && n < platzIndex_.size()) {
            const std::int32_t i = platzIndex_[n];
            if (i >= 0 && static_cast<std::size_t>(i) < eintraege_.size() &&
                eintraege_[static_cast<std::size_t>(i)].Nummer == nummer)
                return i;
        }
        std::int32_t groesste = 0;
        for (const Item& e : eintraege_)
            groesste = std::max(groesste, e.Nummer);
        if (groesste > 2 * Anzahl() + 65536) {
            // A number far beyond the file (an item changed by hand): no table that large.
            platzIndex_.clear();
            for (std::size_t i = 0; i < eintraege_.size(); ++i)
                if (eintraege_[i].Nummer == nummer)
                    return static_cast<int>(i);
            return -1;
        }
        platzIndex_.assign(static_cast<std::size_t>(groesste), -1);
        // Backwards: of two items with one number the first in the list wins.
        for (std::size_t i = eintraege_.size(); i-- > 0;) {
            const std::int32_t nr = eintraege_[i].Nummer;
            if (nr >= 1)
                platzIndex_[static_cast<std::size_t>(nr) - 1] = static_cast<std::int32_t>(i);
        }
        if (nummer < 1 || n >= platzIndex_.size())
            return -1;
        return platzIndex_[n];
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
    //
    // With the flag bytes, and while the view and the record file (same file, not
    // shorter) stay, a load after a change reads the record file once and compares it
    // with the copy of it that the last load kept: only records whose bytes differ and
    // records appended since are looked at again; everything else in the list stays as
    // it is. Older copies of the program write in place without any lock, so nothing but
    // the comparison tells which records they changed. The store's own writes keep that
    // copy current and need no read at all. The list is then what a whole read would
    // give, except that items with equal sort keys may stand in another order. Another
    // view makes the whole list anew from that copy (after the same comparison when the
    // register changed), without reading the file again.
    void Laden();
    // What the last `Laden` changed; see TLadeaenderung.
    const TLadeaenderung& LetzteAenderung() const { return aenderung_; }

    // The text of an item; empty for an index outside the list.
    QString Text(int index, int feld = 0) const {
        if (index < 0 || index >= Anzahl())
            return {};
        const Item& e = eintraege_[Idx(index)];
        const auto& f = Item::Texte[static_cast<std::size_t>(feld)];
        // Quietly: a reference past the end of the memo file was reported once by the
        // load, and a list that shows fifty such texts must not ask fifty times.
        bool ganz = false;
        const QByteArray bytes = TextBytes(e.*(f.position), e.*(f.laenge), &ganz);
        return ganz ? Win1252::dekodieren(bytes) : QString();
    }
    // Appends the text to the memo file and points the item at it; the record file is
    // written by the next save. An index outside the list appends nothing.
    void TextSetzen(int index, const QString& text, int feld = 0) {
        if (index < 0 || index >= Anzahl())
            return;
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
    [[nodiscard]] TStatus
    Speichern(int index, bool fremdeAenderungUeberschreiben = false) requires HatKennzeichen;

    // Takes the record's lock. Either way the item then holds the record as the file
    // has it. False when somebody (this store included) holds the lock already, or the
    // record was deleted meanwhile.
    bool Sperren(int index) requires HatKennzeichen;

    // The quick state change of every module (delete, important, hide, …): take the
    // record's lock, change the item, save it. When the lock cannot be taken nothing
    // changes and the answer is FehlerArt::Belegt, so the module shows its own
    // "… kann nicht gesperrt werden!"; a refused save answers as `Speichern` does.
    template <class Aendern>
    [[nodiscard]] TStatus SperrenUndSpeichern(int index, Aendern aendern) requires HatKennzeichen {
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
    [[nodiscard]] TStatus KopieSpeichern(Satz& kopie, TSpeicherart art) requires HatKennzeichen;

    // The same with the record's texts as the form left them, one per text field: a
    // text that differs from the one the copy points to is appended first, and the copy
    // points to it from then on, so trying again after a refusal appends nothing twice.
    [[nodiscard]] TStatus KopieSpeichern(Satz& kopie, const QStringList& texte,
                                         TSpeicherart art) requires HatKennzeichen;

    // A whole new record in one step: its texts (one per text field, empty ones write
    // nothing) are appended to the memo file, then the record, already pointing at them,
    // is appended to the record file, and the counter goes up once. `fuellen` sets the
    // record's fields (its Nummer and flags are the store's). With `entsperrt` the record
    // is written unlocked and every workstation sees it at its next load; otherwise it is
    // locked like a record of `Neu`. The item is added as the last one and returned.
    template <class Fuellen>
    Item& NeuMitTexten(Fuellen&& fuellen, const QStringList& texte,
                       bool entsperrt) requires HatKennzeichen;

    // Appends a new record and adds it as the last item. With flag bytes it is locked,
    // numbered from the file size and stays invisible to every load until its first
    // `Speichern`. Without them it is numbered after the last number of the list and of
    // the file (another workstation may have appended since the load; numbers are never
    // given twice) and is part of the register at once.
    Item& Neu();

    // Runs `f` while this store holds the register's check lock (TSperrbereich::Abgleich)
    // and answers what `f` answers. For a register's own rule that reads the file and
    // then writes (a check, then `Neu` or `Speichern`): every workstation that runs its
    // rule through here waits for the others, so no two of them decide on the same old
    // state. `f` may load and use every other operation of the store; the lock is not
    // taken again inside.
    template <class F> decltype(auto) Abgleichen(F&& f) {
        TDatei d = DatOeffnen(TDatei::Modus::LesenSchreiben);
        d.sperren(TSperrbereich::Abgleich(), true, umgebung().wartezeit);
        return f();
    }

    // Drops the last item from the list only (a cancelled new entry); its locked
    // record stays in the file until the next reorganisation. In a register replaced
    // whole only an item that the file does not hold yet is dropped.
    void LetztenEntfernen() {
        if (eintraege_.empty())
            return;
        if (!HatKennzeichen && eintraege_.back().position_ >= 0)
            return;
        eintraege_.pop_back();
    }

    // A register replaced whole: writes the list as the new record file, atomically (a
    // crash leaves the old file or the new one), while it holds the file's lock from the
    // read to the rename. The new file holds, in this order: every item that came from
    // the file, merged with the record at its place as the file holds it now
    // (`Zusammenfuehren`); with `fremdeBehalten`, the records that only the file holds
    // (added elsewhere meanwhile); the items the file does not hold yet, numbered by
    // `Nummerieren`. `VorDemSchreiben` may refuse, and then nothing is written. Then the
    // items hold what was written; the items stay where they are (windows hold
    // references to them), only new items move behind the records of others.
    [[nodiscard]] TStatus DateiErsetzen() requires(!HatKennzeichen);

    // A register replaced whole: writes the item over the record at its place, merged
    // with what the file holds there now (`Zusammenfuehren`, then `VorDemSchreiben`),
    // under that record's lock; the item then holds the merged record. Konflikt with
    // Konfliktgrund::Geloescht when the file holds no record at that place.
    [[nodiscard]] TStatus SatzSpeichern(int index) requires(!HatKennzeichen);

    struct Reorganisationsbericht {
        int entfernt = 0;
        int behalten = 0;
        int texteGekuerzt = 0; // texts that reached past the end of the memo file
        int restBytes = 0;     // bytes of a partial record at the end, dropped
        QString sicherung;     // where the damaged record file was kept, if it was
        int ausgebessert = 0;  // records mended in place (TNummerung::Behalten)
        QStringList hinweise;  // what the register has to add, one line each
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
    //
    // With TNummerung::Behalten, the repair of a register whose numbers other records keep
    // or paper shows (documents, line items, addresses, articles): nothing is dropped and
    // nothing renumbered; every whole record stays at its place with its texts, a Nummer
    // that is not its place is set to it, and `Ausbessern` may mend a record.
    Reorganisationsbericht
    ReorganisierenMitBericht(TNummerung nummerung = TNummerung::Neu) requires HatKennzeichen;
    int Reorganisieren() requires HatKennzeichen { return ReorganisierenMitBericht().entfernt; }

    // Quicksort over items Von..Bis with `Vergleichen`; not stable. The partitioning
    // runs over the items' places, and then each item moves once, in place, to where
    // it belongs: a swap during the sort costs four bytes instead of two whole items
    // with their loaded copies. The order is the one the same quicksort over the items
    // themselves gives.
    void Sortieren(int von, int bis) {
        if (von < 0 || bis >= Anzahl() || von >= bis)
            return;
        platzOrdnung_ = false;
        std::vector<std::uint32_t> reihe(Idx(bis) + 1);
        for (int k = von; k <= bis; ++k)
            reihe[Idx(k)] = static_cast<std::uint32_t>(k);
        PlaetzeSortieren(reihe, von, bis);
        // reihe[k] names the item that belongs at place k; follow each cycle once.
        for (int start = von; start <= bis; ++start) {
            if (reihe[Idx(start)] == static_cast<std::uint32_t>(start))
                continue;
            Item halten = std::move(eintraege_[Idx(start)]);
            std::uint32_t ziel = static_cast<std::uint32_t>(start);
            for (;;) {
                const std::uint32_t quelle = reihe[ziel];
                reihe[ziel] = ziel;
                if (quelle == static_cast<std::uint32_t>(start)) {
                    eintraege_[ziel] = std::move(halten);
                    break;
                }
                eintraege_[ziel] = std::move(eintraege_[quelle]);
                ziel = quelle;
            }
        }
    }

protected:
    // Checks or creates the register's files; call at the end of the concrete
    // constructor, after the format migration. Throws the register's error text.
    void Einrichten() {
        // Only the usual registers are ever replaced as a pair by a reorganisation.
        if constexpr (HatKennzeichen)
            Ersetzung::Vollenden(umgebung(), Paar());
        const bool datDa = Dateisystem::existiert(DatPfad());
        if constexpr (HatTexte) {
            const bool txmDa = Dateisystem::existiert(TxmPfad());
            if (datDa && !txmDa)
                throw StoreFehler(FehlerArt::NichtGefunden, Memofehlertext());
            if (!datDa) {
                // An orphaned memo file is kept: new texts go behind its bytes, and the
                // next reorganisation drops them. Emptying it could destroy the texts
                // another workstation has just appended while creating the pair.
                Anlegen(TxmPfad());
                Anlegen(DatPfad());
            }
            Pruefen(TxmPfad(), Memofehlertext());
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
    // A reorganisation that keeps the numbers mends a record here (a stale lock, the
    // leftover of an interrupted write); true when it changed it.
    virtual bool Ausbessern(Satz&) const { return false; }
    // Numbers that one record keeps of others follow the renumbering; `neueNummer[alt]`
    // is the new number, 0 for a dropped record.
    virtual void VerweiseAnpassen(Satz&, const std::vector<std::int32_t>&) const {}
    // After the items are loaded and sorted (suggestion arrays and the like); also after
    // a load that looked only at the changed records.
    virtual void NachLaden() {}
    // True for a register whose `Sichtbar` collects from every record of the file
    // (suggestions): its every load reads and looks at the whole file.
    virtual bool JedenSatzSehen() const { return false; }

    // Hooks of a register replaced whole.
    // Merge on save: `datei` holds the record at the item's place as the file holds it
    // now and becomes what is written there; `e` is the item with its record and what
    // was loaded (`Geladen`). `ganzeDatei`: part of `DateiErsetzen`, otherwise
    // `SatzSpeichern`. Without an override the item's record is written as it is.
    virtual void Zusammenfuehren(Satz& datei, const Item& e, bool /*ganzeDatei*/) const {
        datei = e.satz();
    }
    // The number of a new item that `DateiErsetzen` writes at `platz` (from 0).
    virtual void Nummerieren(Satz& s, std::size_t platz) const {
        s.Nummer = static_cast<decltype(s.Nummer)>(platz + 1);
    }
    // The register's last word on the records about to be written (all of the new file
    // or the one record); a refusal writes nothing.
    virtual TStatus VorDemSchreiben(std::span<Satz>) const { return {}; }

    // A new item with the defaults that only the list holds; `DateiErsetzen` writes it.
    Item& InListeAnfuegen() requires(!HatKennzeichen) {
        Item& e = eintraege_.emplace_back();
        Vorbelegen(e);
        return e;
    }
    // Takes the item out of the list; the file follows at the next `DateiErsetzen`
    // (unless the register keeps records that only the file holds).
    void AusListeEntfernen(int index) {
        if (index >= 0 && index < Anzahl())
            eintraege_.erase(eintraege_.begin() + index);
    }

    std::int64_t GanzeSaetze(const TDatei& d) const { return ::GanzeSaetze(d, SatzGroesse); }

private:
    // The append lock on the record file. A register replaced whole must notice a file
    // renamed into place meanwhile (`OeffnenUndSperren`); the file of a register with
    // flag bytes is replaced only by a reorganisation, which runs alone, so it needs
    // no second look.
    TDatei AnhaengenSperren() const {
        if constexpr (HatKennzeichen)
            return DatSperren(TDatei::Modus::LesenSchreiben, TSperrbereich::Anhaengen(), true);
        else
            return OeffnenUndSperren(TSperrbereich::Anhaengen(), true);
    }
    static std::size_t Idx(int i) { return static_cast<std::size_t>(i); }

    struct TLadezaehlung {
        int falscheNummer = 0;
        QString ersteFalsche;
    };

    // The quicksort of `Sortieren`, over the places in `r`. The inner loops stop at the
    // ends of the range: with an order that holds, the pivot stops them before that, but
    // a register's `Vergleichen` that answers "after" both ways (a damaged record) must
    // never make the sort read or swap outside its range. Each pass still moves `i` up and
    // `j` down, so the sort ends whatever the comparison answers.
    void PlaetzeSortieren(std::vector<std::uint32_t>& r, int von, int bis) const {
        const auto e = [&](int k) -> const Item& { return eintraege_[r[Idx(k)]]; };
        for (;;) {
            int i = von;
            int j = bis;
            int p = (von + bis) / 2;
            do {
                while (i < bis && Vergleichen(e(i), e(p)) < 0)
                    ++i;
                while (j > von && Vergleichen(e(j), e(p)) > 0)
                    --j;
                if (i <= j) {
                    std::swap(r[Idx(i)], r[Idx(j)]);
                    if (p == i)
                        p = j;
                    else if (p == j)
                        p = i;
                    ++i;
                    --j;
                }
            } while (i <= j);
            if (von < j)
                PlaetzeSortieren(r, von, j);
            if (i >= bis)
                break;
            von = i;
        }
    }

    void LadenAusDatei(TLadezaehlung& z);
    // The whole list anew from `abbild_`.
    void ListeAusAbbild(TLadezaehlung& z);
    // Reads the record file against `abbild_`; false when it must be read whole.
    // `nurAnhang`: the counter says that only records were appended (NurAngehaengt), so
    // only the bytes behind the copy are read.
    bool AbbildAbgleichen(std::vector<std::int32_t>& plaetze, bool nurAnhang);
    // Compares the records of `abbild_` with the file, takes the changed ones into it and
    // notes their places.
    void AbbildVergleichen(const TDatei& d, std::vector<std::int32_t>& plaetze);
    // After loads that read only appended records, the first load after this time
    // compares the whole copy once more, whatever the counter says: an older copy's
    // change whose count was lost in a race with one of ours is seen at the latest then.
    static constexpr std::chrono::seconds Nachpruefzeit{10};
    bool NachpruefungFaellig() const {
        return nachpruefen_ && umgebung().taktgeber() - nurAnhangSeit_ >= Nachpruefzeit;
    }
    // Whether the memo copy holds every text of the records of `abbild_` at these places.
    bool TexteDa(const std::vector<std::int32_t>& plaetze) const;
    // The items of the records at these places (ascending) brought to what `abbild_` says.
    void PlaetzeAnwenden(const std::vector<std::int32_t>& plaetze, TLadezaehlung& z);
    // Whether a record of `abbild_` belongs in the list, with the item it would be.
    bool Gehoert(std::int64_t platz, Item& e, TLadezaehlung& z);
    void LadenBeenden(const TLadezaehlung& z);
    // An own write of a whole record at `platz` (0-based): the copy of the file follows it
    // and the next load looks at that record again.
    void EigenesSchreiben(std::int64_t platz, const Satz& s) {
        if constexpr (HatKennzeichen) {
            const std::int64_t pos = platz * SatzGroesse;
            const auto groesse = static_cast<std::int64_t>(abbild_.size());
            if (!abbildGueltig_ || pos > groesse) {
                // Records appended elsewhere are not in the copy yet: read them first.
                abgleichNoetig_ = true;
                return;
            }
            if (pos == groesse)
                abbild_.resize(static_cast<std::size_t>(groesse + SatzGroesse));
            std::memcpy(abbild_.data() + pos, &s, sizeof s);
            offen_.push_back(static_cast<std::int32_t>(platz));
        } else {
            (void)platz;
            (void)s;
        }
    }
    // After an own write: the counter goes up; when nobody else wrote since this store
    // looked, the next load needs no read for it.
    // `schritt`: Zaehler::Anhangschritt after appending one record, else 1.
    void EigeneAenderungMelden(std::int64_t schritt = 1) {
        if constexpr (HatKennzeichen)
            AenderungMeldenUndMerken(schritt);
        else
            AenderungMelden();
    }
    // Writes a new record at the end (`groesse`, under the append lock); a failed write
    // leaves the file as it was.
    void SatzAnhaengen(const TDatei& d, std::int64_t groesse, const Satz& s);
    // A new item behind all others.
    void AnsEnde(Item&& e) {
        if (!eintraege_.empty() && eintraege_.back().position_ >= e.position_)
            platzOrdnung_ = false;
        eintraege_.push_back(std::move(e));
    }
    // Forget everything loaded: the next load reads the whole file.
    void AbbildVerwerfen() {
        abbildGueltig_ = false;
        offen_.clear();
        abgleichNoetig_ = false;
        nachpruefen_ = false;
    }

    // One message per load for all texts of these items that reach past the end of the
    // memo file.
    template <class Liste> void TexteAusserhalbMelden(const Liste& liste);
    // The item of the record at `platz` (from 0); -1 when the list has none.
    int IndexAnPlatz(std::int64_t platz) const {
        if constexpr (HatKennzeichen) {
            if (platzOrdnung_) {
                const auto it =
                    std::lower_bound(eintraege_.begin(), eintraege_.end(), platz,
                                     [](const Item& e, std::int64_t p) { return e.position_ < p; });
                return it != eintraege_.end() && it->position_ == platz
                           ? static_cast<int>(it - eintraege_.begin())
                           : -1;
            }
            const int j = IndexVon(static_cast<std::int32_t>(platz + 1));
            return j >= 0 && eintraege_[Idx(j)].position_ == platz ? j : -1;
        } else {
            for (std::size_t i = 0; i < eintraege_.size(); ++i)
                if (eintraege_[i].position_ == platz)
                    return static_cast<int>(i);
            return -1;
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
    void Pruefen(const QString& pfad, const QString& fehlertext = {}) {
        Fehlschlag(TDatei::versuchen(pfad, TDatei::Modus::LesenSchreiben), fehlertext);
    }
    void Fehlschlag(const TDatei& d, const QString& fehlertext = {}) const {
        if (d.keineDatei())
            throw StoreFehler(FehlerArt::Beschaedigt, Dateisystem::keineDateiText(d.pfad()));
        // "nicht gefunden oder gesperrt" would send the user looking for a lost file;
        // a missing permission is said as such, with the owner and rights to mend.
        if (!d.offen() && Dateisystem::keineBerechtigung(d.fehler()))
            throw StoreFehler(FehlerArt::NichtGefunden,
                              Dateisystem::keineBerechtigungText(d.pfad()));
        if (!d.offen())
            throw StoreFehler(FehlerArt::NichtGefunden,
                              fehlertext.isEmpty() ? art_.fehlertext : fehlertext);
    }
    QString Memofehlertext() const {
        return art_.memofehlertext.isEmpty() ? art_.fehlertext : art_.memofehlertext;
    }

    TRegisterArt art_;
    std::deque<Item> eintraege_;
    // The record file as this store last read or wrote it, byte for byte; kept so that a
    // load can tell which records changed.
    TRohpuffer abbild_;
    TDatei::Kennung abbildKennung_;
    bool abbildGueltig_ = false;
    // Places of records this store wrote since the last load (their items may not be what
    // a load would make of them yet).
    std::vector<std::int32_t> offen_;
    // The copy misses something the store wrote: the next load compares, counter or not.
    bool abgleichNoetig_ = false;
    // Whether a load read only appended records since the last whole comparison, and
    // when the first of them did; see NachpruefungFaellig.
    bool nachpruefen_ = false;
    std::chrono::steady_clock::time_point nurAnhangSeit_;
    TRohpuffer lesepuffer_; // reused by every comparison
    TLadeaenderung aenderung_;
    mutable Item leereintrag_;
    mutable std::vector<std::pair<std::int32_t, std::uint32_t>> nummern_; // see IndexVon
    mutable std::vector<std::int32_t> platzIndex_; // IndexVon with flag bytes
    // The items stand in the order of their places in the file (a load of an unsorted
    // register and what `Neu` adds keep it; `Sortieren` ends it).
    bool platzOrdnung_ = true;
    QByteArray letzteAnsicht_;
    bool geladen_ = false;
};

#include "RegisterLaden.h"
#include "RegisterReorganisation.h"
#include "RegisterSchreiben.h"
