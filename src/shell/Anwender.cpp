#include "Anwender.h"

#include "Module.h"
#include "Passwort.h"
#include "access/Sound.h"
#include "store/Datei.h"
#include "store/Migration.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// One field of the record for merging; `verwaltung`: the administration decides it,
// otherwise the user himself changes it through his windows and settings.
struct Feld {
    std::size_t von;
    std::size_t laenge;
    bool verwaltung;
};

#define TAVRION_AB(name) offsetof(AnwenderSatz, name)

const std::vector<Feld>& felder() {
    static const std::vector<Feld> f = [] {
        // Where each field begins, in file order (padding counts as a field of its own);
        // the last records go one by one, since each belongs to another window.
        std::vector<std::size_t> anfang = {
            TAVRION_AB(Nummer),
            TAVRION_AB(Aktiv),
            TAVRION_AB(Kuerzel),
            TAVRION_AB(Name),
            TAVRION_AB(Spitzname),
            TAVRION_AB(Admin),
            TAVRION_AB(Passwort),
            TAVRION_AB(Module),
            TAVRION_AB(LetztesModul),
            TAVRION_AB(Tonsignale),
            TAVRION_AB(PostStatusFilter),
            TAVRION_AB(PostKalenderwoche),
            TAVRION_AB(RechnungenNurFaellige),
            TAVRION_AB(RechnungenKalenderwoche),
            TAVRION_AB(AuftraegeStatusFilter),
            TAVRION_AB(AuftraegeNurGarantie),
            TAVRION_AB(AuftraegeErledigteAus),
            TAVRION_AB(AuftraegeKalenderwoche),
            TAVRION_AB(VorgaengeKalenderwoche),
            TAVRION_AB(Drucker),
            TAVRION_AB(Port),
            TAVRION_AB(Fueller1),
            TAVRION_AB(BwaJahr),
            TAVRION_AB(ArbeitszeitJahr),
            TAVRION_AB(EditorZeilennummern),
            TAVRION_AB(LetzteDateien),
            TAVRION_AB(TerminkonfliktWarnen),
            TAVRION_AB(TermineKalenderwoche),
            TAVRION_AB(TermineSortierung),
            TAVRION_AB(TermineBereich),
            TAVRION_AB(Fueller2),
            TAVRION_AB(TermineVon),
            TAVRION_AB(TermineBis),
            TAVRION_AB(Erinnerungszeit),
            TAVRION_AB(AusgeblendeteAdressen),
            TAVRION_AB(AusgeblendeteArtikel),
            TAVRION_AB(ArtFilter),
            TAVRION_AB(StatusFilter),
            TAVRION_AB(NurKunde),
            TAVRION_AB(NurKette),
            TAVRION_AB(Fueller3),
            TAVRION_AB(KundeFilter),
            TAVRION_AB(KetteFilter),
            TAVRION_AB(OffenePosten),
            TAVRION_AB(ErledigteAus),
            TAVRION_AB(MuellAus),
            TAVRION_AB(NurFreizugebende),
            TAVRION_AB(FreigabeNoetig),
            TAVRION_AB(Benachrichtigung),
            TAVRION_AB(Fueller4),
        };
        for (std::size_t k = 0; k < 17; ++k)
            anfang.push_back(TAVRION_AB(LetzteNummern) + 4 * k);
        anfang.push_back(TAVRION_AB(Fueller5));
        anfang.push_back(sizeof(AnwenderSatz));
        const std::size_t verwaltung[] = {
            TAVRION_AB(Nummer),         TAVRION_AB(Aktiv),
            TAVRION_AB(Kuerzel),        TAVRION_AB(Name),
            TAVRION_AB(Spitzname),      TAVRION_AB(Admin),
            TAVRION_AB(Passwort),       TAVRION_AB(Module),
            TAVRION_AB(FreigabeNoetig), TAVRION_AB(Benachrichtigung),
        };
        std::vector<Feld> v;
        for (std::size_t k = 0; k + 1 < anfang.size(); ++k) {
            const bool vw = std::find(std::begin(verwaltung), std::end(verwaltung), anfang[k]) !=
                            std::end(verwaltung);
            v.push_back(Feld{anfang[k], anfang[k + 1] - anfang[k], vw});
        }
        return v;
    }();
    return f;
}
#undef TAVRION_AB

const char* roh(const AnwenderSatz& s) {
    return reinterpret_cast<const char*>(&s);
}
char* roh(AnwenderSatz& s) {
    return reinterpret_cast<char*>(&s);
}

bool gleich(const AnwenderSatz& a, const AnwenderSatz& b, const Feld& f) {
    return std::memcmp(roh(a) + f.von, roh(b) + f.von, f.laenge) == 0;
}

// Per field: ours where this workstation changed it since it read the record,
// otherwise what the file holds now. `nurEigenes` (a user saving his own record):
// fields of the administration stay as the file has them, except two that the user
// changes himself while nobody else touched them: the order of his modules, and his
// old plain password when it is replaced by its hash.
void zusammenfuehren(AnwenderSatz& datei, const AnwenderSatz& unser, const AnwenderSatz& geladen,
                     bool nurEigenes) {
    for (const Feld& f : felder()) {
        if (gleich(unser, geladen, f))
            continue;
        if (nurEigenes && f.verwaltung) {
            const bool eigenes = f.von == offsetof(AnwenderSatz, Passwort) ||
                                 f.von == offsetof(AnwenderSatz, Module);
            if (!eigenes || !gleich(datei, geladen, f))
                continue;
        }
        std::memcpy(roh(datei) + f.von, roh(unser) + f.von, f.laenge);
    }
}

template <std::size_t N> void kappen(ShortString<N>& s) {
    if (s.laenge > N)
        s.laenge = static_cast<std::uint8_t>(N);
}

// The store whose signed-in user the sound engine asks; the last one to sign in.
const TAnwender* tonsignaleBesitzer = nullptr;

} // namespace

QList<int> TAnwenderI::Modulliste() const {
    QList<int> l;
    for (std::uint8_t m : Module) {
        if (m == KeinModul)
            break;
        l << m;
    }
    return l;
}

bool TAnwender::Migrieren(const TStoreUmgebung& u) {
    return FormatMigrieren<AnwenderSatz019, AnwenderSatz>(
        u, QStringLiteral("Anwender_019"), QStringLiteral("anwender_020"), false,
        [](const AnwenderSatz019& alt) {
            AnwenderSatz s{};
            std::memcpy(&s, alt.Daten, sizeof alt.Daten);
            kappen(s.Kuerzel);
            kappen(s.Name);
            kappen(s.Spitzname);
            kappen(s.Passwort);
            kappen(s.Drucker);
            kappen(s.Port);
            for (auto& d : s.LetzteDateien)
                kappen(d);
            s.Benachrichtigung = 0;
            for (std::int32_t& n : s.LetzteNummern)
                n = -1;
            return s;
        },
        QStringLiteral("Anwenderdatei wurde erfolgreich von 019 auf 020 geändert!"));
}

TRegisterArt TAnwender::Beschreibung() {
    return {QStringLiteral("anwender_020"), -1, Fehlertext(), {}, false, true};
}

TAnwender::TAnwender(std::shared_ptr<const TStoreUmgebung> umgebung)
    : TRegister<TAnwenderI>(std::move(umgebung), Beschreibung(), nullptr) {
    Migrieren(this->umgebung());
    // Any file that cannot be used, a folder in its place included, says the one text
    // the start-up has always shown for the users.
    const QString pfad = DatPfad();
    if (!Dateisystem::existiert(pfad)) {
        TDatei d = TDatei::versuchen(pfad, TDatei::Modus::Anlegen);
        if (!d.offen())
            throw StoreFehler(FehlerArt::NichtGefunden, Fehlertext());
    }
    TDatei d = TDatei::versuchen(pfad, TDatei::Modus::LesenSchreiben);
    if (!d.offen())
        throw StoreFehler(FehlerArt::NichtGefunden, Fehlertext());
}

TAnwender::~TAnwender() {
    if (tonsignaleBesitzer == this) {
        TonsignaleAbfrageSetzen({});
        tonsignaleBesitzer = nullptr;
    }
}

void TAnwender::Vorbelegen(TAnwenderI& e) const {
    e.satz() = AnwenderSatz{};
    std::memset(e.Module, KeinModul, sizeof e.Module);
    e.Tonsignale = 1;
    e.EditorZeilennummern = 1;
    e.TerminkonfliktWarnen = 1;
    e.Erinnerungszeit = 1;
    e.AusgeblendeteAdressen = 1;
    e.AusgeblendeteArtikel = 1;
    for (std::int32_t& n : e.LetzteNummern)
        n = -1;
    e.NotizenAlle = false;
    e.TermineAlle = false;
    e.NurWichtigeNotizen = true;
    e.NurAktiveTermine = true;
}

TAnwenderI& TAnwender::AnwenderMitNummer(int nummer) {
    // The blank user has number 0 and answers no lookup, not even one for 0.
    const int i = nummer >= 1 ? IndexVon(nummer) : -1;
    return i >= 0 ? Eintrag(i) : Leer();
}

TAnwenderI& TAnwender::AnwenderMitKuerzel(const QString& text) {
    const QString gesucht = text.left(3).toUpper();
    for (int i = 0; i < Anzahl(); ++i) {
        TAnwenderI& e = Eintrag(i);
        if (e.Nummer >= 1 && e.KuerzelText().toUpper() == gesucht)
            return e;
    }
    return Leer();
}

TAnwenderI* TAnwender::Neu() {
    const int letzte = Anzahl() == 0 ? 0 : Eintrag(LetzterIndex()).Nummer;
    if (letzte >= Groesste)
        return nullptr;
    TAnwenderI& e = InListeAnfuegen();
    e.Nummer = static_cast<std::uint8_t>(letzte + 1);
    e.Aktiv = 1;
    e.Admin = Anzahl() == 1 ? 1 : 0;
    return &e;
}

TAnwenderI& TAnwender::AktuellerAnwender() {
    return aktuell_ > 0 ? AnwenderMitNummer(aktuell_) : Leer();
}

TAnwenderI& TAnwender::Leer() {
    leer_ = TAnwenderI{};
    Vorbelegen(leer_);
    return leer_;
}

void TAnwender::AnmeldenAls(int nummer) {
    aktuell_ = IndexVon(nummer) >= 0 && nummer >= 1 ? nummer : 0;
    // From now on the signed-in user's switch decides whether anything sounds.
    TonsignaleAbfrageSetzen([this]() -> std::optional<bool> {
        if (!Angemeldet())
            return std::nullopt;
        return AktuellerAnwender().Tonsignale != 0;
    });
    tonsignaleBesitzer = this;
}

void TAnwender::KennwortregelSetzen(std::function<bool()> verschluesselt) {
    verschluesselt_ = std::move(verschluesselt);
}

bool TAnwender::KennwoerterVerschluesselt() const {
    return !verschluesselt_ || verschluesselt_();
}

TStatus TAnwender::PasswortSetzen(TAnwenderI& e, const QString& klartext) const {
    if (KennwoerterVerschluesselt()) {
        if (!Passwort::Setzen(e.Passwort, klartext))
            return {FehlerArt::EinAusgabe,
                    QStringLiteral("Das Paßwort lässt sich nicht verschlüsseln.")};
        return {};
    }
    if (!Passwort::KlartextSetzen(e.Passwort, klartext))
        return {FehlerArt::Ungueltig,
                QStringLiteral("Dieses Paßwort können ältere Tavrion-Versionen nicht "
                               "speichern: Es ist länger als 30 Zeichen oder enthält ein "
                               "Zeichen, das sie nicht kennen. Bitte ein anderes wählen.")};
    return {};
}

void TAnwender::Zusammenfuehren(AnwenderSatz& datei, const TAnwenderI& e, bool ganzeDatei) const {
    zusammenfuehren(datei, e.satz(), e.Geladen(), !ganzeDatei);
}

TStatus TAnwender::VorDemSchreiben(std::span<AnwenderSatz> saetze) const {
    if (saetze.size() > static_cast<std::size_t>(Groesste))
        return {FehlerArt::Ungueltig,
                QStringLiteral("Mehr als %1 Anwender kann Tavrion nicht verwalten.").arg(Groesste)};
    // Hashing covers every record written, at a whole rewrite also those of others: the
    // tenant's decision holds for the whole file at once. A plain password that stays
    // plain keeps its bytes, so older copies still read it as they wrote it.
    if (KennwoerterVerschluesselt()) {
        for (AnwenderSatz& s : saetze) {
            if (!Passwort::Haerten(s.Passwort))
                return {FehlerArt::EinAusgabe,
                        QStringLiteral("Ein Passwort lässt sich nicht verschlüsseln.")};
        }
    }
    return {};
}

TStatus TAnwender::AktuellenSpeichern() {
    if (aktuell_ <= 0)
        return {FehlerArt::Ungueltig, QStringLiteral("Es ist niemand angemeldet.")};
    const int index = IndexVon(aktuell_);
    if (Eintrag(index).Position() < 0)
        return {FehlerArt::Ungueltig, QStringLiteral("Der Anwender ist noch nicht gespeichert.")};
    try {
        const TStatus st = SatzSpeichern(index);
        if (st.art() == FehlerArt::Konflikt)
            return {FehlerArt::Konflikt,
                    QStringLiteral(
                        "Dein Anwendereintrag fehlt in der Anwenderdatei; deine Einstellungen "
                        "wurden nicht gespeichert.")};
        return st;
    } catch (const StoreFehler& f) {
        return f.status();
    }
}

TStatus TAnwender::AlleSpeichern() {
    try {
        return DateiErsetzen();
    } catch (const StoreFehler& f) {
        return f.status();
    }
}
