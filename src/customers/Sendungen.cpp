/*
 * Keeps the outgoing post and, while its file is loaded, learns recipient suggestions and shipment
 * number prefixes from it. A load runs in three steps: Ansicht fixes the status filter and empties
 * the collectors, Sichtbar feeds them from each record it is given and then applies the filter,
 * and NachLaden sorts the result and publishes it. The collectors are mutable because Sichtbar is
 * const. Until NachLaden runs, the getters still return the suggestions and prefixes of the
 * previous load.
 */
#include "Sendungen.h"

#include "store/Datum.h"

#include <algorithm>
#include <string_view>

namespace {

// The length byte is capped at N, so a record claiming 200 characters in a 50-character field is
// not read past its end. The bytes stay undecoded.
template <std::size_t N> QByteArray roh(const ShortString<N>& s) {
    return QByteArray(s.zeichen, static_cast<qsizetype>(std::min<std::size_t>(s.laenge, N)));
}

// The view owns nothing: it is valid only while the QByteArray lives unchanged.
std::string_view sicht(const QByteArray& b) {
    return {b.constData(), static_cast<std::size_t>(b.size())};
}

} // namespace

void TSendung::Assign(const TSendung& quelle) {
    // The structure copy overwrites the number too, so it is saved first and put back. The text
    // position and length are reset so that the copy does not refer to the remark of the source.
    const std::int32_t nummer = Nummer;
    satz() = quelle.satz();
    Nummer = nummer;
    Textposition = -1;
    Textlaenge = 0;
}

QString TSendung::StatusText(int status) {
    static const char* const texte[Statusanzahl] = {"Alle", "vorbereitet", "versand", "zugestellt"};
    return status >= 0 && status < Statusanzahl ? QString::fromUtf8(texte[status]) : QString();
}

QString TSendung::ArtText(int art) {
    static const char* const texte[Artanzahl] = {"wähl mal was",
                                                 "Brief",
                                                 "Großbrief",
                                                 "Einwurfeinschreiben",
                                                 "Einschreiben",
                                                 "Einschreiben mit Rückschein",
                                                 "Päckchen",
                                                 "Paket bis 500 Euro",
                                                 "Paket bis 2.500 Euro",
                                                 "Paket bis 25.000 Euro",
                                                 "UPS",
                                                 "GLS",
                                                 "Fax",
                                                 "Mail",
                                                 "Blindensendung",
                                                 "Priobrief"};
    return art >= 0 && art < Artanzahl ? QString::fromUtf8(texte[art]) : QString();
}

bool TNummernpraefix::Anbieten(const QString& nummer) {
    if (nummer.size() < 3)
        return false;
    const QString gross = nummer.toUpper();
    if (!wert_.startsWith(gross.left(2)))
        return false;
    // From "JJD", the number "jjd0001234" gives "JJD0001234"; a following "JJD0001299" cuts that
    // to "JJD00012". At least two characters survive the cut, because the first two were found
    // equal above.
    if (wert_.size() > 3) {
        qsizetype gemeinsam = 0;
        while (gemeinsam < wert_.size() && gemeinsam < gross.size() &&
               wert_[gemeinsam] == gross[gemeinsam])
            ++gemeinsam;
        wert_.truncate(gemeinsam);
    } else {
        wert_ = gross;
    }
    return true;
}

TRegisterArt TSendungen::Beschreibung() {
    return TRegisterArt{QStringLiteral("post_004"), 4,
                        QStringLiteral("Sendungsdatei nicht gefunden oder gesperrt!"),
                        QStringLiteral("s_StPost"), true};
}

TSendungen::TSendungen(std::shared_ptr<const TStoreUmgebung> umgebung,
                       std::function<int()> statusfilter, IStatusEmpfaenger* besitzer,
                       std::function<QDate()> heute)
    : TRegister<TSendung>(std::move(umgebung), Beschreibung(), besitzer),
      filterFragen_(std::move(statusfilter)), heute_(std::move(heute)) {
    Einrichten();
}

int TSendungen::Vergleichen(const TSendung& a, const TSendung& b) const {
    return Datum::Vergleichen(a.Versanddatum, b.Versanddatum);
}

QString TSendungen::Praefix(int art) const {
    // Parcels must be asked first: HatSendungsnummer is true for them as well, so kind 7 would
    // otherwise get the letter carrier's prefix.
    if (TSendung::IstPaket(art))
        return paket_.Wert();
    if (TSendung::HatSendungsnummer(art))
        return einschreiben_.Wert();
    return {};
}

QByteArray TSendungen::Ansicht() {
    // The filter is asked once per load, so all records are measured against the same status.
    // Without a callback it is 0, which shows everything.
    filter_ = filterFragen_ ? filterFragen_() : 0;
    gesammelt_.clear();
    namen_.clear();
    paketNeu_.Zuruecksetzen();
    einschreibenNeu_.Zuruecksetzen();
    return QByteArray::number(filter_);
}

void TSendungen::Sammeln(const TSendung& s) const {
    // A recipient is known when a suggestion's name, contact and town each begin with
    // the record's (an empty field of the record matches anything). Only suggestions
    // whose name begins with the record's can match; in the sorted names they follow
    // the record's name directly. Most records name a known recipient, so they are
    // compared where they lie and copied only when new.
    const auto feld = [](const auto& f) {
        return std::string_view(f.zeichen, std::min<std::size_t>(f.laenge, sizeof f.zeichen));
    };
    const std::string_view name = feld(s.Empfaenger);
    const std::string_view kontakt = feld(s.Kontakt);
    const std::string_view ort = feld(s.Ort);
    // The order of arrival matters: after "Meier, Anna" a record "Meier" with no contact or town
    // counts as known, but if "Meier" comes first, both are kept. The transparent comparator of
    // the map lets the search use the view without building a string.
    for (auto it = namen_.lower_bound(name); it != namen_.end() && it->first.starts_with(name);
         ++it) {
        const Roh& v = gesammelt_[it->second];
        if (sicht(v.kontakt).starts_with(kontakt) && sicht(v.ort).starts_with(ort))
            return;
    }
    // The index is the size before the push_back below; with the two lines swapped it would point
    // one past the entry. Equal names can occur with different contacts or towns, hence a
    // multimap.
    namen_.emplace(std::string(name), gesammelt_.size());
    gesammelt_.push_back({s.Nummer, roh(s.Anrede), roh(s.Empfaenger), roh(s.Kontakt), roh(s.Ort)});
}

bool TSendungen::Sichtbar(const TSendung& s) const {
    // Gathering comes before the filter, so records hidden from the view still supply suggestions
    // and prefixes.
    Sammeln(s);
    if (s.Sendungsnummer.laenge > 0) {
        const QString nummer = s.Sendungsnummer.text();
        // The letter prefix is offered only what the parcel prefix refused. A number that neither
        // accepts changes nothing.
        if (!paketNeu_.Anbieten(nummer))
            einschreibenNeu_.Anbieten(nummer);
    }
    return filter_ == 0 || filter_ == s.Versandstatus;
}

void TSendungen::NachLaden() {
    std::vector<Roh> neu = std::move(gesammelt_);
    // A moved-from vector has no guaranteed content, so it is cleared explicitly. The name index
    // goes with it, since its positions refer to that vector.
    gesammelt_.clear();
    namen_.clear();
    paket_ = paketNeu_;
    einschreiben_ = einschreibenNeu_;
    // Sorted by the name with the number behind it, as "%s%5d" writes them.
    std::vector<std::pair<QByteArray, std::size_t>> schluessel;
    // Padding makes text order agree with numeric order for numbers of up to five digits: "   42"
    // sorts before "  137".
    schluessel.reserve(neu.size());
    for (std::size_t i = 0; i < neu.size(); ++i)
        schluessel.emplace_back(
            neu[i].empfaenger + QByteArray::number(neu[i].nummer).rightJustified(5, ' '), i);
    std::sort(schluessel.begin(), schluessel.end());
    std::vector<Roh> sortiert;
    sortiert.reserve(neu.size());
    // Each index occurs once among the keys, so each entry is moved exactly once.
    for (const auto& [k, i] : schluessel)
        sortiert.push_back(std::move(neu[i]));
    neu = std::move(sortiert);
    // Of two neighbours with one name the later one stays.
    vorschlaege_.clear();
    for (std::size_t i = 0; i < neu.size(); ++i) {
        // With "Meier" under 42 and 137, entry 42 is skipped and 137 stays, even if their contacts
        // or towns differ. Only the survivors are decoded from Windows-1252.
        if (i + 1 < neu.size() && neu[i].empfaenger == neu[i + 1].empfaenger)
            continue;
        vorschlaege_.push_back({neu[i].nummer, Win1252::dekodieren(neu[i].anrede),
                                Win1252::dekodieren(neu[i].empfaenger),
                                Win1252::dekodieren(neu[i].kontakt),
                                Win1252::dekodieren(neu[i].ort)});
    }
}

bool TSendungen::Entfernen(const SendungSatz& s) const {
    const QDate versand = Datum::zuDatum(s.Versanddatum);
    // An item sent exactly 730 days ago is kept; from 731 on it may go. Items without a valid
    // dispatch date, or with one in the future, are kept.
    return versand.isValid() &&
           versand.daysTo(heute_ ? heute_() : QDate::currentDate()) > AufbewahrungTage;
}
