/*
 * Turns the codes of a repair order into texts and loads the orders the user's view shows, sorted
 * by arrival date. A load runs through three overrides: Ansicht fetches the view and empties the
 * gathering lists, Sichtbar judges each record and gathers device names on the way, and NachLaden
 * makes the sorted suggestions of them. The mutable gesammelt_ and genommen_ carry the names from
 * one step to the next, so the steps depend on that order.
 */
#include "Auftraege.h"

#include "store/Datum.h"

#include <algorithm>
#include <string_view>

void TAuftrag::Assign(const TAuftrag& quelle) {
    // Copying the whole record overwrites the number, so it is kept aside. Position -1 and length
    // 0 detach the copy from the source's remark; otherwise both orders would refer to the same
    // stored text.
    const std::int32_t nummer = Nummer;
    satz() = quelle.satz();
    Nummer = nummer;
    Textposition = -1;
    Textlaenge = 0;
}

QString TAuftrag::StatusText(int status) {
    static const char* const texte[Statusanzahl] = {"alle",
                                                    "Kunde sagt, er schickt's zu uns",
                                                    "Gerät liegt hier rum",
                                                    "angesehen",
                                                    "RMA angefragt",
                                                    "RMA erhalten",
                                                    "Eingeschickt",
                                                    "Warte auf Antwort des Kunden",
                                                    "Repariert, muß noch zum Kunden",
                                                    "Fertig!"};
    // The code may come straight from a record, so one outside the table, say 200, gives an empty
    // text instead of reading past the end.
    return status >= 0 && status < Statusanzahl ? QString::fromUtf8(texte[status]) : QString();
}

QString TAuftrag::GekauftText(int wert) {
    static const char* const texte[] = {"nix!", "nicht nachvollzogen", "ja", "nein"};
    return wert >= 0 && wert < 4 ? QString::fromUtf8(texte[wert]) : QString();
}

QString TAuftrag::CenterText(int center) {
    static const char* const texte[Centeranzahl] = {
        "nix",   "hier bei uns!", "Handy Tech", "Humanware", "Freedom Amerika", "VFO Niederlande",
        "Bones", "BrailleTec"};
    return center >= 0 && center < Centeranzahl ? QString::fromUtf8(texte[center]) : QString();
}

TRegisterArt TAuftraege::Beschreibung() {
    // No sound of its own while loading: the window's list speaks for it.
    return TRegisterArt{QStringLiteral("Auftraege_008"), 2,
                        QStringLiteral("Auftragsdatei nicht gefunden oder gesperrt!"), QString(),
                        true};
}

TAuftraege::TAuftraege(std::shared_ptr<const TStoreUmgebung> umgebung,
                       std::function<TAuftragAnsicht()> ansicht, IStatusEmpfaenger* besitzer)
    : TRegister<TAuftrag>(std::move(umgebung), Beschreibung(), besitzer),
      ansichtFragen_(std::move(ansicht)) {
    // Called here and not left to the base constructor: while that one runs, ansichtFragen_ is not
    // set and virtual calls do not reach this class's overrides.
    Einrichten();
}

int TAuftraege::Vergleichen(const TAuftrag& a, const TAuftrag& b) const {
    return Datum::Vergleichen(a.Eingangsdatum, b.Eingangsdatum);
}

QByteArray TAuftraege::Ansicht() {
    ansicht_ = ansichtFragen_ ? ansichtFragen_() : TAuftragAnsicht{};
    gesammelt_.clear();
    genommen_.clear();
    // The view as a short key: status 3, warranty only, finished ones included gives "3Gf".
    return QByteArray::number(ansicht_.status) + (ansicht_.nurGarantie ? "G" : "g") +
           (ansicht_.keineFertigen ? "F" : "f");
}

bool TAuftraege::Sichtbar(const TAuftrag& a) const {
    // The suggestions come from every order, not only from those the view shows.
    // A device name is new unless a name taken already begins with it; the names that
    // begin with it follow it directly in the sorted set.
    const std::string_view geraet(a.Geraet.zeichen, std::min<std::size_t>(a.Geraet.laenge, 50));
    // With "Focus 40" taken, "Focus" finds it here and adds nothing; in the other order both are
    // taken.
    const auto it = genommen_.lower_bound(geraet);
    if (it == genommen_.end() || !it->starts_with(geraet)) {
        genommen_.emplace_hint(it, geraet);
        gesammelt_.push_back(
            {a.Nummer, QByteArray(geraet.data(), static_cast<qsizetype>(geraet.size()))});
    }
    // The conditions add up: status 9 together with keineFertigen shows nothing.
    if (ansicht_.status != 0 && ansicht_.status != a.Status)
        return false;
    if (ansicht_.nurGarantie && a.Garantie == 0)
        return false;
    return !(ansicht_.keineFertigen && a.Status == TAuftrag::Fertig);
}

void TAuftraege::NachLaden() {
    std::vector<Roh> neu = std::move(gesammelt_);
    gesammelt_.clear();
    genommen_.clear();
    const auto schluessel = [](const Roh& r) {
        // The names are still the file's bytes here, so "Ä" (0xC4) sorts after "Z"; they are
        // decoded only once the order is settled.
        return r.geraet + QByteArray::number(r.nummer).rightJustified(5, ' ');
    };
    std::sort(neu.begin(), neu.end(),
              [&](const Roh& a, const Roh& b) { return schluessel(a) < schluessel(b); });
    // Of two neighbours with one name the later one stays.
    std::vector<Roh> einmal;
    for (std::size_t i = 0; i < neu.size(); ++i) {
        if (i + 1 < neu.size() && neu[i].geraet == neu[i + 1].geraet)
            continue;
        einmal.push_back(neu[i]);
    }
    vorschlaege_.clear();
    vorschlaege_.reserve(einmal.size());
    for (const Roh& r : einmal)
        vorschlaege_.push_back({r.nummer, Win1252::dekodieren(r.geraet)});
}

QString TAuftraege::Positionstext(const TAuftrag& a) {
    // Both values go into one arg call, so a "%2" inside a device name stays as it is and is not
    // replaced by the serial number.
    QString s = QStringLiteral("Reparatur Ihres %1, #%2\r\n").arg(a.Geraet.text(), a.Snr.text());
    s += QStringLiteral("Durchgeführte Arbeiten:\r\n");
    s += QStringLiteral("-\r\n");
    s += QStringLiteral("- Grundreinigung des Gerätes\r\n");
    s += QStringLiteral("- Endtest des Gerätes\r\n");
    return s;
}
