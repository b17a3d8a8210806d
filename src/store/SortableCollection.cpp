/*
 * Gives a collection shared access to its record file, its memo file and a change counter that
 * several workstations use. IstAktuell compares the counter with the last value seen, and the
 * reporting methods raise it after a change. Memo texts are served from a copy in memory, which
 * TexteLaden extends or rereads, and from eigeneTexte_, which holds own appends made while no
 * valid copy exists. File opening goes through GemerktOeffnen, which remembers the spelling that
 * worked. setBasisname has to come before the record or memo file is opened.
 */
#include "SortableCollection.h"

#include "Windows1252.h"
#include "Zaehler.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>
#include <thread>

namespace {
// Bytes at the end of the known memo copy that must still be there, unchanged,
// before only the appended part is read.
constexpr std::int64_t Stichprobe = 4096;
} // namespace

TSortableCollection::TSortableCollection(std::shared_ptr<const TStoreUmgebung> umgebung,
                                         int zaehlerplatz, IStatusEmpfaenger* besitzer)
    : umgebung_(std::move(umgebung)), zaehlerplatz_(zaehlerplatz), besitzer_(besitzer) {
    Zaehler::pruefenOderAnlegen(*umgebung_);
}

TSortableCollection::~TSortableCollection() = default;

void TSortableCollection::setBasisname(const QString& dateiBasisname) {
    basisname_ = dateiBasisname;
    datName_ = basisname_ + QStringLiteral(".dat");
    txmName_ = basisname_ + QStringLiteral(".txm");
    datGemerkt_.clear();
    txmGemerkt_.clear();
}

QString TSortableCollection::DatPfad() const {
    return Dateisystem::finden(umgebung_->datenverzeichnis, datName_);
}

QString TSortableCollection::TxmPfad() const {
    return Dateisystem::finden(umgebung_->datenverzeichnis, txmName_);
}

// Tries the remembered path first and so saves the folder lookup. Only when that fails is the name
// looked up again and the result remembered, which also covers a file whose spelling has changed.
// With `sperre` set, the file comes back already locked.
TDatei TSortableCollection::GemerktOeffnen(QString& gemerkt, const QString& name,
                                           TDatei::Modus modus, const Sperre* sperre) const {
    const auto wartezeit = umgebung_->wartezeit;
    if (!gemerkt.isEmpty()) {
        TDatei d = sperre ? TDatei::versuchenUndSperren(gemerkt, modus, sperre->bereich,
                                                        sperre->exklusiv, wartezeit)
                          : TDatei::versuchen(gemerkt, modus);
        if (d.offen())
            return d;
        if (d.keineDatei())
            throw StoreFehler(FehlerArt::Beschaedigt, Dateisystem::keineDateiText(gemerkt));
    }
    // Not there under the kept spelling (or not known yet): look it up again.
    gemerkt = Dateisystem::finden(umgebung_->datenverzeichnis, name);
    return sperre ? TDatei::oeffnenUndSperren(gemerkt, modus, sperre->bereich, sperre->exklusiv,
                                              wartezeit)
                  : TDatei::oeffnen(gemerkt, modus, wartezeit);
}

TDatei TSortableCollection::DatOeffnen(TDatei::Modus modus) const {
    return GemerktOeffnen(datGemerkt_, datName_, modus);
}

TDatei TSortableCollection::TxmOeffnen(TDatei::Modus modus) const {
    return GemerktOeffnen(txmGemerkt_, txmName_, modus);
}

TDatei TSortableCollection::DatSperren(TDatei::Modus modus, TSperrbereich bereich,
                                       bool exklusiv) const {
    const Sperre s{bereich, exklusiv};
    return GemerktOeffnen(datGemerkt_, datName_, modus, &s);
}

TDatei TSortableCollection::TxmSperren(TDatei::Modus modus, TSperrbereich bereich,
                                       bool exklusiv) const {
    const Sperre s{bereich, exklusiv};
    return GemerktOeffnen(txmGemerkt_, txmName_, modus, &s);
}

// A false result also stores the new counter value, so the next call may return true. The caller
// must therefore reload after false, or the change is missed. Without a counter slot the answer is
// always false.
bool TSortableCollection::IstAktuell() {
    if (zaehlerplatz_ < 0)
        return false;
    const std::int64_t wert = Zaehler::lesen(
        GemerktOeffnen(zaehlerGemerkt_, Zaehler::dateiname(), TDatei::Modus::LesenSchreiben),
        zaehlerplatz_);
    if (wert == gemerkterZaehler_)
        return true;
    // Seen 40 and now 43 gives a jump of 3. On the first reading there is nothing to compare with,
    // so the jump is 0 and NurAngehaengt stays false.
    zaehlerSprung_ = gemerkterZaehler_ >= 0 ? wert - gemerkterZaehler_ : 0;
    gemerkterZaehler_ = wert;
    return false;
}

bool TSortableCollection::NurAngehaengt() const {
    return zaehlerSprung_ > 0 && zaehlerSprung_ % Zaehler::Anhangschritt == 0;
}

// Leaves gemerkterZaehler_ alone, so the next IstAktuell reports this collection's own change as
// well. AenderungMeldenUndMerken avoids that where it can.
void TSortableCollection::AenderungMelden() {
    if (zaehlerplatz_ >= 0)
        ZaehlerErhoehen();
}

std::int64_t TSortableCollection::ZaehlerErhoehen(std::int64_t schritt) const {
    return Zaehler::erhoehen(
        GemerktOeffnen(zaehlerGemerkt_, Zaehler::dateiname(), TDatei::Modus::LesenSchreiben),
        zaehlerplatz_, umgebung_->wartezeit, schritt);
}

void TSortableCollection::AenderungMeldenUndMerken(std::int64_t schritt) {
    if (zaehlerplatz_ < 0)
        return;
    const std::int64_t neu = ZaehlerErhoehen(schritt);
    // Only our own increment lies between what we saw and now.
    if (gemerkterZaehler_ >= 0 && neu == gemerkterZaehler_ + schritt)
        gemerkterZaehler_ = neu;
}

void TSortableCollection::TextpufferVerwerfen() {
    textpuffer_.clear();
    textpufferGueltig_ = false;
    eigeneTexte_.clear();
}

void TSortableCollection::TexteLaden() {
    // Shared against appenders, so a text that is being written is read whole or not at all.
    TDatei d = TxmSperren(TDatei::Modus::Lesen, TSperrbereich::Anhaengen(), false);
    const auto kennung = d.kennung();
    const std::int64_t groesse = d.groesseBeimSperren();
    const std::int64_t bekannt = textpuffer_.size();

    // Extending the copy needs the same file, not a replaced one, and a size that has not shrunk.
    // The sample then guards against a file whose contents were changed in place.
    bool nurAnhaengen = textpufferGueltig_ && kennung == textKennung_ && groesse >= bekannt;
    if (nurAnhaengen) {
        // The sample and what was appended behind it, in one read.
        const std::int64_t n = std::min(Stichprobe, bekannt);
        // With 10000 bytes known and 10500 in the file, n is 4096: the read starts at 5904 and
        // takes 4596 bytes, of which the first 4096 are compared and the last 500 appended.
        const QByteArray gelesen = d.lesen(bekannt - n, groesse - (bekannt - n));
        nurAnhaengen =
            gelesen.size() == groesse - (bekannt - n) &&
            QByteArrayView(gelesen.constData(), static_cast<qsizetype>(n)) ==
                QByteArrayView(textpuffer_.constData() + (bekannt - n), static_cast<qsizetype>(n));
        if (nurAnhaengen && groesse > bekannt)
            textpuffer_.append(QByteArrayView(gelesen).sliced(static_cast<qsizetype>(n)));
    }
    if (!nurAnhaengen) {
        // Cleared before the read, so that if it throws, the old bytes do not go on counting as
        // valid.
        textpufferGueltig_ = false;
        textpuffer_ = d.lesen(0, groesse);
    }
    textKennung_ = kennung;
    textpufferGueltig_ = true;
    eigeneTexte_.clear();
}

// `alleDa` is the caller's word that the texts it needs are already in memory. Even then the
// file's identity is compared, because a reorganisation puts a different file under the same name
// and old positions no longer fit.
void TSortableCollection::TexteLadenWennNoetig(bool alleDa) {
    if (alleDa && textpufferGueltig_ && !txmGemerkt_.isEmpty() &&
        Dateisystem::kennung(txmGemerkt_) == textKennung_)
        return;
    TexteLaden();
}

// The pointer leads into textpuffer_ or eigeneTexte_ and holds only until either is changed. A
// null result means the range is not wholly in memory or is no valid reference.
const char* TSortableCollection::TextStelle(std::int32_t position, std::int32_t laenge) const {
    if (position < 0 || laenge <= 0)
        return nullptr;
    // Added in 64 bits, since position and length near the upper limit would overflow 32.
    const std::int64_t ende = std::int64_t{position} + laenge;
    if (ende <= textpuffer_.size())
        return textpuffer_.constData() + position;
    // The last own append that starts at or before the position.
    auto it = eigeneTexte_.upper_bound(position);
    if (it == eigeneTexte_.begin())
        return nullptr;
    --it;
    // An own append of 30 bytes at 500 serves position 510 with length 20, but not 21. A range
    // that runs across two appends is not joined.
    if (ende > it->first + it->second.size())
        return nullptr;
    return it->second.constData() + (position - it->first);
}

// Position -1 or a length of zero or less means no text and returns empty silently. Any other
// reference that cannot be served in full is reported through informieren and also returns empty,
// never a partial text.
QString TSortableCollection::TextLesen(std::int32_t position, std::int32_t laenge) const {
    if (position == -1 || laenge <= 0)
        return {};
    if (const char* stelle = TextStelle(position, laenge))
        return Win1252::dekodieren(QByteArrayView(stelle, laenge));
    QByteArray da;
    if (position >= 0 && position < textpuffer_.size())
        da = textpuffer_.mid(position, laenge);
    umgebung_->informieren(QStringLiteral("position:%1 länge:%2 text:\"%3\"")
                               .arg(position)
                               .arg(laenge)
                               .arg(Win1252::dekodieren(da)));
    return {};
}

// Unlike TextLesen, this hands back the part that exists: with 100 bytes in the copy, position 90
// and length 20 give 10 bytes and *ganz = false. Empty references count as whole.
QByteArray TSortableCollection::TextBytes(std::int32_t position, std::int32_t laenge,
                                          bool* ganz) const {
    const char* stelle = TextStelle(position, laenge);
    if (ganz)
        *ganz = stelle || position == -1 || laenge <= 0;
    if (stelle)
        return QByteArray(stelle, laenge);
    if (position < 0 || laenge <= 0 || position >= textpuffer_.size())
        return {};
    return textpuffer_.mid(position, laenge);
}

bool TSortableCollection::TextGanz(std::int32_t position, std::int32_t laenge) const {
    return position == -1 || laenge <= 0 || TextStelle(position, laenge) != nullptr;
}

TSortableCollection::TextVerweis TSortableCollection::TextAnhaengen(const QString& text) {
    return BytesAnhaengen(Win1252::kodieren(text));
}

TSortableCollection::TextVerweis TSortableCollection::BytesAnhaengen(const QByteArray& bytes) {
    return BytesAnhaengen(std::vector<QByteArray>{bytes}).front();
}

std::vector<TSortableCollection::TextVerweis>
TSortableCollection::BytesAnhaengen(const std::vector<QByteArray>& texte) {
    std::vector<TextVerweis> v(texte.size());
    QByteArray alle;
    for (const QByteArray& t : texte)
        alle += t;
    if (alle.isEmpty())
        return v;
    // Reading the size and writing behind it is one step for all workstations.
    TDatei d = TxmSperren(TDatei::Modus::LesenSchreiben, TSperrbereich::Anhaengen(), true);
    const std::int64_t pos = d.groesseBeimSperren();
    // References hold 32-bit positions, so the end of the whole batch must fit before anything is
    // written.
    if (pos + alle.size() > std::numeric_limits<std::int32_t>::max()) {
        throw StoreFehler(
            FehlerArt::EinAusgabe,
            QStringLiteral("Die Textdatei \"%1\" ist voll (2 GB). Bitte reorganisieren.")
                .arg(TxmPfad()));
    }
    d.schreiben(pos, alle);
    // Synced before the references are returned, so a record written with them cannot reach the
    // disk ahead of its text.
    if (dauerhaft_)
        d.sichern();
    std::int64_t ab = pos;
    // Three texts "abc", "" and "de" written at 100 give {100, 3}, an untouched default reference
    // and {103, 2}.
    for (std::size_t k = 0; k < texte.size(); ++k) {
        if (texte[k].isEmpty())
            continue;
        v[k].position = static_cast<std::int32_t>(ab);
        v[k].laenge = static_cast<std::int32_t>(texte[k].size());
        ab += texte[k].size();
    }
    // The copy in memory was the whole file up to here (same file, nothing appended
    // since): it takes our bytes without reading them back.
    if (textpufferGueltig_ && textpuffer_.size() == pos && d.kennung() == textKennung_) {
        textpuffer_.append(alle);
        return v;
    }
    // Never read: keep what was written instead of reading the whole file for it.
    if (!textpufferGueltig_) {
        eigeneTexte_[pos] = alle;
        return v;
    }
    // Gives up the exclusive append lock first; TexteLaden asks for a shared lock on the same
    // range through a new handle and would otherwise wait on this one.
    d = TDatei();
    TexteLaden();
    return v;
}

// Between opening and locking, PaarErsetzen may rename a new file into place, and the lock would
// then sit on a file no longer found under that name. So the identity behind the path is compared
// after locking, and on a mismatch the handle is dropped and opened afresh. The deadline is tested
// after an attempt, so even a wait time of zero gets one try.
TDatei TSortableCollection::OeffnenUndSperren(TSperrbereich bereich, bool exklusiv) const {
    const auto ende = std::chrono::steady_clock::now() + umgebung_->wartezeit;
    for (;;) {
        TDatei d = DatSperren(TDatei::Modus::LesenSchreiben, bereich, exklusiv);
        if (Dateisystem::kennung(d.pfad()) == d.kennung())
            return d;
        if (std::chrono::steady_clock::now() >= ende)
            throw StoreFehler(FehlerArt::Belegt,
                              QStringLiteral("Die Datei \"%1\" wird gerade von einem anderen "
                                             "Arbeitsplatz ersetzt. Bitte versuch es gleich noch "
                                             "einmal.")
                                  .arg(d.pfad()));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
