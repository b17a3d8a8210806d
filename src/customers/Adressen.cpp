/*
 * Puts the rules of the address book on top of the general register: copying, order, visibility
 * and the step from the 004 to the 005 file. The constructor migrates before it sets the register
 * up. A load goes through Laden, which notes whether hidden addresses are wanted; Ansicht fetches
 * the user's setting, and Sichtbar decides from both.
 */
#include "Adressen.h"

#include "store/Migration.h"

#include <cstring>

void TAdresse::Assign(const TAdresse& quelle) {
    const std::int32_t nummer = Nummer;
    satz() = quelle.satz();
    Nummer = nummer;
    // The copy must not point at the source's text in the memo file.
    Textposition = -1;
    Textlaenge = 0;
    Merkmale = 0;
    // The suffix has 8 characters, so a term of 45 ends in " - Ko".
    Suchbegriff.setzen(QString(quelle.Suchbegriff.text() + QStringLiteral(" - Kopie")).left(50));
}

QString TAdresse::MerkmalText(std::uint8_t merkmale) {
    QString s;
    if (merkmale & TAdresseMerkmal::Kunde)
        s += QLatin1Char('k');
    if (merkmale & TAdresseMerkmal::L)
        s += QLatin1Char('l');
    if (merkmale & TAdresseMerkmal::Ausgeblendet)
        s += QLatin1Char('a');
    return s;
}

QString TAdresse::BehinderungText(std::uint8_t behinderung) {
    static const char* const texte[] = {"nichtbehindert", "blind", "sehbehindert", "taubblind"};
    return behinderung < 4 ? QString::fromLatin1(texte[behinderung]) : QString();
}

TRegisterArt TAdressen::Beschreibung() {
    TRegisterArt a{QStringLiteral("Adressen_005"), 0,
                   QStringLiteral("Adress-Datei nicht gefunden oder gesperrt!"),
                   QStringLiteral("s_StAdressen"), true};
    a.memofehlertext = QStringLiteral("Adressen-Datei nicht gefunden oder gesperrt!");
    return a;
}

bool TAdressen::Migrieren(const TStoreUmgebung& u) {
    return FormatMigrieren<AdresseSatz004, AdresseSatz>(
        u, QStringLiteral("Adressen_004"), QStringLiteral("Adressen_005"), true,
        [](const AdresseSatz004& alt) {
            AdresseSatz s{};
            // The first 769 bytes are laid out alike and end just before Kundennummer, whose
            // length byte is then set to empty.
            std::memcpy(&s, alt.Daten, sizeof alt.Daten);
            s.Kundennummer.laenge = 0;
            s.FremdeKundennummer = alt.FremdeKundennummer;
            return s;
        },
        QStringLiteral("Adress-Datei wurde erfolgreich von 004 auf 005 geändert!"));
}

TAdressen::TAdressen(std::shared_ptr<const TStoreUmgebung> umgebung,
                     std::function<bool()> ausgeblendeteZeigen, IStatusEmpfaenger* besitzer)
    : TRegister<TAdresse>(std::move(umgebung), Beschreibung(), besitzer),
      ausgeblendeteZeigen_(std::move(ausgeblendeteZeigen)) {
    Migrieren(this->umgebung());
    Einrichten();
}

int TAdressen::Vergleichen(const TAdresse& a, const TAdresse& b) const {
    // The length is capped at the field's 50 characters so that a damaged record can't make memcmp
    // read past it. The order is by bytes, "Z" before "a"; of two terms with the same beginning
    // the shorter comes first.
    const std::size_t la = std::min<std::size_t>(a.Suchbegriff.laenge, 50);
    const std::size_t lb = std::min<std::size_t>(b.Suchbegriff.laenge, 50);
    const int c = std::memcmp(a.Suchbegriff.zeichen, b.Suchbegriff.zeichen, std::min(la, lb));
    if (c != 0)
        return c < 0 ? -1 : 1;
    return la < lb ? -1 : (la > lb ? 1 : 0);
}

void TAdressen::Laden(bool mitAusgeblendeten) {
    mitAusgeblendeten_ = mitAusgeblendeten;
    TRegister<TAdresse>::Laden();
}

const TAdresse& TAdressen::AdresseMitNummer(std::int32_t nummer) const {
    return Eintrag(IndexVon(nummer));
}

QByteArray TAdressen::Ansicht() {
    // Without a function hidden addresses are shown. Sichtbar uses the zeigen_ set here.
    zeigen_ = ausgeblendeteZeigen_ ? ausgeblendeteZeigen_() : true;
    return QByteArray(mitAusgeblendeten_ ? "M" : "m") + (zeigen_ ? "Z" : "z");
}

bool TAdressen::Sichtbar(const TAdresse& a) const {
    return mitAusgeblendeten_ || zeigen_ || (a.Merkmale & TAdresseMerkmal::Ausgeblendet) == 0;
}
