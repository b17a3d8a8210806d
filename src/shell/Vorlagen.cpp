#include "Vorlagen.h"

#include "store/Datei.h"

#include <cstring>

namespace {

constexpr std::int64_t SatzGroesse = sizeof(VorlageSatz);

std::int64_t GanzeSaetze(const TDatei& d) {
    return ::GanzeSaetze(d, SatzGroesse);
}

} // namespace

TVorlagen::TVorlagen(std::shared_ptr<const TStoreUmgebung> umgebung,
                     std::function<QString()> vollerName)
    : TSortableCollection(std::move(umgebung), -1, nullptr), vollerName_(std::move(vollerName)) {
    setBasisname(Basisname());
    // A record file without its texts would show every template empty and write new
    // texts where the old references point: that is a damaged register, not a new one.
    if (Dateisystem::existiert(DatPfad()) && !Dateisystem::existiert(TxmPfad()))
        throw StoreFehler(FehlerArt::NichtGefunden, Fehlertext());
    // Without flag bytes there is no half-made record to fear: a missing file is simply
    // an empty register. O_CREAT never truncates, so a file another workstation has just
    // created stays as it is.
    for (const QString& pfad : {TxmPfad(), DatPfad()}) {
        TDatei d = TDatei::versuchen(pfad, TDatei::Modus::Anlegen);
        if (!d.offen())
            throw StoreFehler(FehlerArt::NichtGefunden, Fehlertext());
    }
}

TVorlagen::~TVorlagen() = default;

QString TVorlagen::Vorgabetext(const QString& name) {
    if (name.compare(Firmensignatur(), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Kestrel GmbH");
    if (name.compare(Mailsignatur(), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Mit freundlichen Grüßen\r\n%Name\r\n\r\n%Firmensignatur");
    return {};
}

void TVorlagen::Laden() {
    eintraege_.clear();
    {
        TDatei d = TDatei::oeffnen(DatPfad(), TDatei::Modus::Lesen, umgebung().wartezeit);
        // Shared against a workstation that appends a new template right now.
        d.sperren(TSperrbereich::Anhaengen(), false, umgebung().wartezeit);
        const QByteArray alle = d.lesen(0, GanzeSaetze(d));
        for (qsizetype p = 0; p + SatzGroesse <= alle.size(); p += SatzGroesse) {
            TVorlage& e = eintraege_.emplace_back();
            std::memcpy(&e.satz(), alle.constData() + p, sizeof(VorlageSatz));
        }
    }
    TexteLaden();
    if (!VordefinierteAnlegen({Firmensignatur(), Mailsignatur()}))
        return;
    // Only when a predefined template was missing: an emptied signature stays empty.
    for (const QString& name : {Firmensignatur(), Mailsignatur()}) {
        const int i = IndexVonName(name);
        if (i >= 0 && Text(i).isEmpty())
            TextSetzen(i, Vorgabetext(name));
    }
    AlleSpeichern();
}

TVorlage& TVorlagen::Eintrag(int index) {
    if (index < 0 || index >= Anzahl()) {
        leer_ = TVorlage{};
        return leer_;
    }
    return eintraege_[static_cast<std::size_t>(index)];
}

int TVorlagen::IndexVonName(const QString& name) const {
    if (name.isEmpty())
        return -1;
    const QString gross = name.toUpper();
    for (std::size_t i = 0; i < eintraege_.size(); ++i) {
        if (eintraege_[i].NameText().toUpper() == gross)
            return static_cast<int>(i);
    }
    return -1;
}

QString TVorlagen::Text(int index) const {
    if (index < 0 || index >= Anzahl())
        return {};
    const TVorlage& e = eintraege_[static_cast<std::size_t>(index)];
    return TextLesen(e.Textposition, e.Textlaenge);
}

void TVorlagen::TextSetzen(int index, const QString& text) {
    if (index < 0 || index >= Anzahl())
        return;
    const TextVerweis v = TextAnhaengen(text);
    TVorlage& e = eintraege_[static_cast<std::size_t>(index)];
    e.Textposition = v.position;
    e.Textlaenge = v.laenge;
}

QString TVorlagen::Vorlagentext(const QString& name) const {
    const int i = IndexVonName(name);
    if (i < 0)
        return {};
    QString text = Text(i);
    if (text.contains(QStringLiteral("%FIRMENSIGNATUR"), Qt::CaseInsensitive))
        text.replace(QStringLiteral("%Firmensignatur"), Text(IndexVonName(Firmensignatur())));
    if (text.contains(QStringLiteral("%NAME"), Qt::CaseInsensitive))
        text.replace(QStringLiteral("%Name"), vollerName_ ? vollerName_() : QString());
    return text;
}

TVorlage& TVorlagen::Neu() {
    TVorlage e;
    std::int32_t letzte = eintraege_.empty() ? 0 : eintraege_.back().Nummer;
    {
        TDatei d = TDatei::oeffnen(DatPfad(), TDatei::Modus::LesenSchreiben, umgebung().wartezeit);
        d.sperren(TSperrbereich::Anhaengen(), true, umgebung().wartezeit);
        const std::int64_t groesse = GanzeSaetze(d);
        // The file's last record counts too: another workstation may have appended one
        // since this list was read, and two templates must not share a number.
        if (groesse > 0) {
            VorlageSatz s;
            d.lesenIn(groesse - SatzGroesse, &s, SatzGroesse);
            letzte = std::max(letzte, s.Nummer);
        }
        e.Nummer = letzte + 1;
        d.schreiben(groesse, &e.satz(), SatzGroesse);
    }
    eintraege_.push_back(e);
    return eintraege_.back();
}

void TVorlagen::Entfernen(int index) {
    if (index < 0 || index >= Anzahl())
        return;
    eintraege_.erase(eintraege_.begin() + index);
}

void TVorlagen::AlleSpeichern() {
    QByteArray inhalt;
    inhalt.reserve(static_cast<qsizetype>(eintraege_.size() * sizeof(VorlageSatz)));
    for (const TVorlage& e : eintraege_)
        inhalt.append(reinterpret_cast<const char*>(&e.satz()), sizeof(VorlageSatz));
    Dateisystem::atomarSchreiben(DatPfad(), inhalt);
}

bool TVorlagen::VordefinierteAnlegen(const QStringList& namen) {
    bool angelegt = false;
    for (const QString& name : namen) {
        if (IndexVonName(name) >= 0)
            continue;
        TVorlage& e = Neu();
        e.Name.setzen(name);
        e.Vordefiniert = 1;
        angelegt = true;
    }
    return angelegt;
}
