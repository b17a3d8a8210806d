#include "SortableCollection.h"

#include "Windows1252.h"
#include "Zaehler.h"

#include <QFile>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>
#include <sys/stat.h>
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
}

QString TSortableCollection::DatPfad() const {
    return Dateisystem::finden(umgebung_->datenverzeichnis, basisname_ + QStringLiteral(".dat"));
}

QString TSortableCollection::TxmPfad() const {
    return Dateisystem::finden(umgebung_->datenverzeichnis, basisname_ + QStringLiteral(".txm"));
}

bool TSortableCollection::IstAktuell() {
    if (zaehlerplatz_ < 0)
        return false;
    const std::int64_t wert = Zaehler::lesen(*umgebung_, zaehlerplatz_);
    if (wert == gemerkterZaehler_)
        return true;
    gemerkterZaehler_ = wert;
    return false;
}

void TSortableCollection::AenderungMelden() {
    if (zaehlerplatz_ >= 0)
        Zaehler::erhoehen(*umgebung_, zaehlerplatz_);
}

void TSortableCollection::AenderungMeldenUndMerken() {
    if (zaehlerplatz_ < 0)
        return;
    const std::int64_t neu = Zaehler::erhoehen(*umgebung_, zaehlerplatz_);
    // Only our own increment lies between what we saw and now.
    if (gemerkterZaehler_ >= 0 && neu == gemerkterZaehler_ + 1)
        gemerkterZaehler_ = neu;
}

void TSortableCollection::TextpufferVerwerfen() {
    textpuffer_.clear();
    textpufferGueltig_ = false;
    eigeneTexte_.clear();
}

void TSortableCollection::TexteLaden() {
    TDatei d = TDatei::oeffnen(TxmPfad(), TDatei::Modus::Lesen, umgebung_->wartezeit);
    // Shared against appenders, so a text that is being written is read whole or not at all.
    d.sperren(TSperrbereich::Anhaengen(), false, umgebung_->wartezeit);
    const auto kennung = d.kennung();
    const std::int64_t groesse = d.groesse();
    const std::int64_t bekannt = textpuffer_.size();

    bool nurAnhaengen = textpufferGueltig_ && kennung == textKennung_ && groesse >= bekannt;
    if (nurAnhaengen && bekannt > 0) {
        const std::int64_t n = std::min(Stichprobe, bekannt);
        nurAnhaengen =
            d.lesen(bekannt - n, n) ==
            QByteArrayView(textpuffer_.constData() + (bekannt - n), static_cast<qsizetype>(n));
    }
    if (nurAnhaengen) {
        if (groesse > bekannt)
            textpuffer_.append(d.lesen(bekannt, groesse - bekannt));
    } else {
        textpufferGueltig_ = false;
        textpuffer_ = d.lesen(0, groesse);
    }
    textKennung_ = kennung;
    textpufferGueltig_ = true;
    eigeneTexte_.clear();
}

const char* TSortableCollection::TextStelle(std::int32_t position, std::int32_t laenge) const {
    if (position < 0 || laenge <= 0)
        return nullptr;
    const std::int64_t ende = std::int64_t{position} + laenge;
    if (ende <= textpuffer_.size())
        return textpuffer_.constData() + position;
    // The last own append that starts at or before the position.
    auto it = eigeneTexte_.upper_bound(position);
    if (it == eigeneTexte_.begin())
        return nullptr;
    --it;
    if (ende > it->first + it->second.size())
        return nullptr;
    return it->second.constData() + (position - it->first);
}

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
    TDatei d = TDatei::oeffnen(TxmPfad(), TDatei::Modus::LesenSchreiben, umgebung_->wartezeit);
    // Reading the size and writing behind it is one step for all workstations.
    d.sperren(TSperrbereich::Anhaengen(), true, umgebung_->wartezeit);
    const std::int64_t pos = d.groesse();
    if (pos + alle.size() > std::numeric_limits<std::int32_t>::max()) {
        throw StoreFehler(
            FehlerArt::EinAusgabe,
            QStringLiteral("Die Textdatei \"%1\" ist voll (2 GB). Bitte reorganisieren.")
                .arg(TxmPfad()));
    }
    d.schreiben(pos, alle);
    if (dauerhaft_)
        d.sichern();
    std::int64_t ab = pos;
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
    d = TDatei();
    TexteLaden();
    return v;
}

TDatei TSortableCollection::OeffnenUndSperren(TSperrbereich bereich, bool exklusiv) const {
    const auto ende = std::chrono::steady_clock::now() + umgebung_->wartezeit;
    for (;;) {
        const QString pfad = DatPfad();
        TDatei d = TDatei::oeffnen(pfad, TDatei::Modus::LesenSchreiben, umgebung_->wartezeit);
        d.sperren(bereich, exklusiv, umgebung_->wartezeit);
        const TDatei::Kennung k = d.kennung();
        struct stat st {};
        if (::stat(QFile::encodeName(pfad).constData(), &st) == 0 &&
            static_cast<std::uint64_t>(st.st_ino) == k.knoten &&
            static_cast<std::uint64_t>(st.st_dev) == k.geraet)
            return d;
        if (std::chrono::steady_clock::now() >= ende)
            throw StoreFehler(FehlerArt::Belegt,
                              QStringLiteral("Die Datei \"%1\" wird gerade von einem anderen "
                                             "Arbeitsplatz ersetzt. Bitte versuch es gleich noch "
                                             "einmal.")
                                  .arg(pfad));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
