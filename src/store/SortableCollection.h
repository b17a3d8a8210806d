#pragma once

#include "Datei.h"
#include "Fehler.h"
#include "Umgebung.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

// What every register shares: the change counter, the memo file with its copy in
// memory, the owner window for status sounds and the sort of suggestion arrays.
// `TRegister` adds the records on top.
class TSortableCollection {
public:
    TSortableCollection(std::shared_ptr<const TStoreUmgebung> umgebung, int zaehlerplatz,
                        IStatusEmpfaenger* besitzer);
    virtual ~TSortableCollection();
    TSortableCollection(const TSortableCollection&) = delete;
    TSortableCollection& operator=(const TSortableCollection&) = delete;

    // True when nobody wrote to the register since this store last looked.
    bool IstAktuell();
    // Tells every workstation, this one included, that the register changed.
    void AenderungMelden();
    // The same after a write whose result this store holds already: when nobody else
    // changed the register since this store last looked, it remembers the new counter
    // value, so that its next load does not read for its own write.
    // `schritt` is Zaehler::Anhangschritt for one appended record, else 1.
    void AenderungMeldenUndMerken(std::int64_t schritt = 1);
    // Whether the counter, at the last IstAktuell that found a change, had risen only by
    // whole steps of this program's appends since the check before: then every
    // record that was there is as it was, unless an older copy's count was lost in a race
    // with ours (its read-add-write holds no lock), which a store must look for again a
    // little later.
    bool NurAngehaengt() const;

    // Brings the memo copy up to date: only the appended bytes while the memo file
    // only grew, the whole file after it was replaced. A store that never read it reads
    // it whole here; its own appends before that are kept without reading the file.
    void TexteLaden();
    // The text at a memo reference, from the copy in memory. A reference past the end
    // tells the user "position:%d länge:%d text:..." and yields an empty text.
    QString TextLesen(std::int32_t position, std::int32_t laenge) const;
    // The raw bytes at a memo reference, quietly: `ganz` tells whether all were there.
    QByteArray TextBytes(std::int32_t position, std::int32_t laenge, bool* ganz = nullptr) const;
    // Whether the copy holds every byte of a memo reference (no reference: true).
    bool TextGanz(std::int32_t position, std::int32_t laenge) const;
    struct TextVerweis {
        std::int32_t position = -1;
        std::int32_t laenge = 0;
    };
    // Appends the text (Windows-1252) behind everything in the memo file; the empty
    // text is (-1, 0) and writes nothing.
    TextVerweis TextAnhaengen(const QString& text);
    TextVerweis BytesAnhaengen(const QByteArray& bytes);
    // Several texts behind each other under one lock and one open; the empty ones are
    // (-1, 0).
    std::vector<TextVerweis> BytesAnhaengen(const std::vector<QByteArray>& texte);
    const QByteArray& Textpuffer() const { return textpuffer_; }

    IStatusEmpfaenger* Besitzer() const { return besitzer_; }
    void setBesitzer(IStatusEmpfaenger* b) { besitzer_ = b; }
    const TStoreUmgebung& umgebung() const { return *umgebung_; }
    int Zaehlerplatz() const { return zaehlerplatz_; }
    // The register's file base name ("notizen_004"), without folder and extension.
    const QString& Basisname() const { return basisname_; }
    // The record and memo file in the data directory, spelled as the folder spells them
    // (Dateisystem::finden); a missing file gets the base name's spelling.
    QString DatPfad() const;
    QString TxmPfad() const;
    // Open the record file or the memo file for one operation, like TDatei::oeffnen. The
    // spelling of the file is looked up once and kept for as long as the file is there
    // under it (a kept spelling that is gone is looked up again), so that an open costs
    // no look into the folder.
    TDatei DatOeffnen(TDatei::Modus modus) const;
    TDatei TxmOeffnen(TDatei::Modus modus) const;
    // The same with the lock taken at once (TDatei::versuchenUndSperren): the size
    // under the lock is then `groesseBeimSperren` and costs no further look.
    TDatei DatSperren(TDatei::Modus modus, TSperrbereich bereich, bool exklusiv) const;
    TDatei TxmSperren(TDatei::Modus modus, TSperrbereich bereich, bool exklusiv) const;

protected:
    void setBasisname(const QString& dateiBasisname);
    // The next load reads the files whatever the counter says.
    void NeuLadenErzwingen() { gemerkterZaehler_ = -1; }
    // Every write of the register is flushed to the disk before it counts as done.
    void setDauerhaft(bool dauerhaft) { dauerhaft_ = dauerhaft; }
    bool Dauerhaft() const { return dauerhaft_; }
    // Forgets the memo copy (after the memo file was replaced).
    void TextpufferVerwerfen();
    // TexteLaden, unless `alleDa` (every text the load needs is in the copy) and the memo
    // file is still the one the copy came from: texts are never changed in place, and a
    // reorganisation renames a new file into place, so one look at the name then
    // replaces reading the file's tail.
    void TexteLadenWennNoetig(bool alleDa);
    // Opens the record file and takes the lock, then makes sure the path still names the
    // file that was locked: a register whose file is replaced whole renames a new file
    // into place, and a lock on the old one protects nothing. Throws Belegt when the file
    // is being replaced for longer than the waiting time.
    TDatei OeffnenUndSperren(TSperrbereich bereich, bool exklusiv) const;

private:
    std::shared_ptr<const TStoreUmgebung> umgebung_;
    std::int64_t gemerkterZaehler_ = -1;
    std::int64_t zaehlerSprung_ = 0; // how far the last IstAktuell saw it rise; 0: unknown
    int zaehlerplatz_;
    // Where all bytes of a memo reference lie in memory; nullptr when they are not all there.
    const char* TextStelle(std::int32_t position, std::int32_t laenge) const;

    std::int64_t ZaehlerErhoehen(std::int64_t schritt = 1) const;
    struct Sperre {
        TSperrbereich bereich;
        bool exklusiv;
    };
    TDatei GemerktOeffnen(QString& gemerkt, const QString& name, TDatei::Modus modus,
                          const Sperre* sperre = nullptr) const;
    QString datName_, txmName_;
    // The kept spellings (see DatOeffnen); empty until first looked up.
    mutable QString datGemerkt_, txmGemerkt_, zaehlerGemerkt_;

    QByteArray textpuffer_;
    TDatei::Kennung textKennung_;
    bool textpufferGueltig_ = false;
    // What this store appended before it ever read the memo file, by position: a store
    // that only appends (a script, the mail intake) need not read the whole file to show
    // its own texts. The first read of the file takes their place.
    std::map<std::int64_t, QByteArray> eigeneTexte_;
    bool dauerhaft_ = false;
    IStatusEmpfaenger* besitzer_;
    QString basisname_;
};
