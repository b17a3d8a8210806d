/*
 * Keeps the article master: copying articles, ordering them by search term, and hiding or showing
 * them. Ansicht reads the user's setting into zeigen_, and Sichtbar filters by that stored value,
 * so a changed setting takes effect only after Ansicht has run again.
 */
#include "Artikel.h"

#include <algorithm>
#include <cstring>

void TArtikel::Kopieren(const TArtikel& quelle) {
    // Assigning the whole record overwrites the number too, so it is kept aside and put back.
    const std::int32_t nummer = Nummer;
    satz() = quelle.satz();
    Nummer = nummer;
    Artikelnummer.setzen(quelle.Artikelnummer.text() + QStringLiteral("K"));
    Suchbegriff.setzen(quelle.Suchbegriff.text() + QStringLiteral(" - Kopie"));
    Ausgeblendet = 0;
    Bestand = 0;
    // The copy must not point at the text of its source.
    Textposition = -1;
    Textlaenge = 0;
}

QString AusgeblendetText(std::uint8_t ausgeblendet) {
    return (ausgeblendet & 1) != 0 ? QStringLiteral("a") : QString();
}

TRegisterArt TArtikels::Beschreibung() {
    return TRegisterArt{QStringLiteral("Artikel_003"), 1,
                        QStringLiteral("Artikel-Datei nicht gefunden oder gesperrt!"),
                        QStringLiteral("s_StArtikel"), true};
}

TArtikels::TArtikels(std::shared_ptr<const TStoreUmgebung> umgebung,
                     std::function<bool()> ausgeblendeteZeigen, IStatusEmpfaenger* besitzer)
    : TRegister<TArtikel>(std::move(umgebung), Beschreibung(), besitzer),
      zeigenFragen_(std::move(ausgeblendeteZeigen)) {
    Einrichten();
}

void TArtikels::Vorbelegen(TArtikel& a) const {
    TRegister<TArtikel>::Vorbelegen(a);
    a.UstSatz = 19;
}

// Lengths are capped at 50 so that a larger length byte cannot lead the comparison past the field.
// If one term begins with the other, the shorter comes first: "Rohr" before "Rohr 20".
int TArtikels::Vergleichen(const TArtikel& a, const TArtikel& b) const {
    const std::size_t la = std::min<std::size_t>(a.Suchbegriff.laenge, 50);
    const std::size_t lb = std::min<std::size_t>(b.Suchbegriff.laenge, 50);
    const int c = std::memcmp(a.Suchbegriff.zeichen, b.Suchbegriff.zeichen, std::min(la, lb));
    if (c != 0)
        return c < 0 ? -1 : 1;
    return la < lb ? -1 : (la > lb ? 1 : 0);
}

QByteArray TArtikels::Ansicht() {
    zeigen_ = zeigenFragen_ && zeigenFragen_();
    return zeigen_ ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
}

bool TArtikels::Sichtbar(const TArtikel& a) const {
    return zeigen_ || !a.IstAusgeblendet();
}

TAusblendung TArtikels::Ausblenden(int index) {
    return Umschalten(index, true);
}

TAusblendung TArtikels::Einblenden(int index) {
    return Umschalten(index, false);
}

// The state is tested before locking, to refuse without a lock, and again afterwards on the entry
// fetched anew.
TAusblendung TArtikels::Umschalten(int index, bool ausblenden) {
    const auto abgelehnt = [&](const TArtikel& a) -> std::optional<TAusblendung> {
        if (ausblenden && a.IstAusgeblendet())
            return TAusblendung::SchonAusgeblendet;
        if (!ausblenden && !a.IstAusgeblendet())
            return TAusblendung::NichtAusgeblendet;
        return std::nullopt;
    };
    if (const auto nein = abgelehnt(Eintrag(index)))
        return *nein;
    if (!Sperren(index))
        return TAusblendung::Gesperrt;
    TArtikel& a = Eintrag(index);
    // Cleared before either Speichern below, so both ways out write the record without the lock
    // mark.
    a.Gesperrt = 0;
    // Another workstation may have done the same since this one loaded the list.
    if (const auto nein = abgelehnt(a)) {
        (void)Speichern(index);
        return *nein;
    }
    // The tests above fix bit 0, so adding or subtracting 1 changes only that bit: hiding turns 2
    // into 3, showing turns 3 into 2.
    a.Ausgeblendet = static_cast<std::uint8_t>(a.Ausgeblendet + (ausblenden ? 1 : -1));
    const TStatus st = Speichern(index);
    return st ? TAusblendung::Erledigt : TAusblendung::Gesperrt;
}
