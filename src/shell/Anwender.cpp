#include "Anwender.h"

#include "Module.h"
#include "Passwort.h"
#include "access/Sound.h"
#include "store/Datei.h"
#include "store/Migration.h"

#include <QFile>
#include <chrono>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

constexpr std::int64_t Groesse = sizeof(AnwenderSatz);

// Whose a field of the record is. The administration decides the first kind; the user
// himself changes the second through his windows and settings.
enum class Art { Verwaltung, Persoenlich };

struct Feld {
    std::size_t von;
    std::size_t laenge;
    Art art;
};

#define TAVRION_FELD(name, art)                                                                    \
    Feld {                                                                                         \
        offsetof(AnwenderSatz, name), sizeof(AnwenderSatz::name), art                              \
    }

std::vector<Feld> felderBauen() {
    constexpr Art V = Art::Verwaltung;
    constexpr Art P = Art::Persoenlich;
    std::vector<Feld> f = {
        TAVRION_FELD(Nummer, V),         TAVRION_FELD(Aktiv, V),
        TAVRION_FELD(Kuerzel, V),        TAVRION_FELD(Name, V),
        TAVRION_FELD(Spitzname, V),      TAVRION_FELD(Admin, V),
        TAVRION_FELD(Passwort, V),       TAVRION_FELD(Module, V),
        TAVRION_FELD(FreigabeNoetig, V), TAVRION_FELD(Benachrichtigung, V),
    };
    // Everything else, the padding included, is the user's own; the last records go
    // one by one, since each belongs to another window.
    std::vector<bool> belegt(Groesse, false);
    for (const Feld& x : f)
        std::fill(belegt.begin() + static_cast<long>(x.von),
                  belegt.begin() + static_cast<long>(x.von + x.laenge), true);
    const std::size_t nummern = offsetof(AnwenderSatz, LetzteNummern);
    for (std::size_t i = 0; i < 17; ++i) {
        f.push_back(Feld{nummern + 4 * i, 4, P});
        std::fill(belegt.begin() + static_cast<long>(nummern + 4 * i),
                  belegt.begin() + static_cast<long>(nummern + 4 * i + 4), true);
    }
    for (std::size_t i = 0; i < static_cast<std::size_t>(Groesse);) {
        if (belegt[i]) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < static_cast<std::size_t>(Groesse) && !belegt[j])
            ++j;
        f.push_back(Feld{i, j - i, P});
        i = j;
    }
    return f;
}
#undef TAVRION_FELD

// Personal runs are cut at the boundaries of the real fields, so that e.g. the
// conflict switch and the reminder time are merged on their own.
std::vector<Feld> felderFein() {
    std::vector<std::size_t> grenzen = {
        offsetof(AnwenderSatz, LetztesModul),
        offsetof(AnwenderSatz, Tonsignale),
        offsetof(AnwenderSatz, PostStatusFilter),
        offsetof(AnwenderSatz, PostKalenderwoche),
        offsetof(AnwenderSatz, RechnungenNurFaellige),
        offsetof(AnwenderSatz, RechnungenKalenderwoche),
        offsetof(AnwenderSatz, AuftraegeStatusFilter),
        offsetof(AnwenderSatz, AuftraegeNurGarantie),
        offsetof(AnwenderSatz, AuftraegeErledigteAus),
        offsetof(AnwenderSatz, AuftraegeKalenderwoche),
        offsetof(AnwenderSatz, VorgaengeKalenderwoche),
        offsetof(AnwenderSatz, Drucker),
        offsetof(AnwenderSatz, Port),
        offsetof(AnwenderSatz, Fueller1),
        offsetof(AnwenderSatz, BwaJahr),
        offsetof(AnwenderSatz, ArbeitszeitJahr),
        offsetof(AnwenderSatz, EditorZeilennummern),
        offsetof(AnwenderSatz, LetzteDateien),
        offsetof(AnwenderSatz, TerminkonfliktWarnen),
        offsetof(AnwenderSatz, TermineKalenderwoche),
        offsetof(AnwenderSatz, TermineSortierung),
        offsetof(AnwenderSatz, TermineBereich),
        offsetof(AnwenderSatz, Fueller2),
        offsetof(AnwenderSatz, TermineVon),
        offsetof(AnwenderSatz, TermineBis),
        offsetof(AnwenderSatz, Erinnerungszeit),
        offsetof(AnwenderSatz, AusgeblendeteAdressen),
        offsetof(AnwenderSatz, AusgeblendeteArtikel),
        offsetof(AnwenderSatz, ArtFilter),
        offsetof(AnwenderSatz, StatusFilter),
        offsetof(AnwenderSatz, NurKunde),
        offsetof(AnwenderSatz, NurKette),
        offsetof(AnwenderSatz, Fueller3),
        offsetof(AnwenderSatz, KundeFilter),
        offsetof(AnwenderSatz, KetteFilter),
        offsetof(AnwenderSatz, OffenePosten),
        offsetof(AnwenderSatz, ErledigteAus),
        offsetof(AnwenderSatz, MuellAus),
        offsetof(AnwenderSatz, NurFreizugebende),
        offsetof(AnwenderSatz, Fueller4),
        offsetof(AnwenderSatz, Fueller5),
    };
    std::vector<Feld> aus;
    for (const Feld& f : felderBauen()) {
        if (f.art == Art::Verwaltung) {
            aus.push_back(f);
            continue;
        }
        std::size_t von = f.von;
        for (std::size_t g : grenzen) {
            if (g > von && g < f.von + f.laenge) {
                aus.push_back(Feld{von, g - von, Art::Persoenlich});
                von = g;
            }
        }
        aus.push_back(Feld{von, f.von + f.laenge - von, Art::Persoenlich});
    }
    return aus;
}

const std::vector<Feld>& felder() {
    static const std::vector<Feld> f = felderFein();
    return f;
}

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
        if (nurEigenes && f.art == Art::Verwaltung) {
            const bool eigenes = f.von == offsetof(AnwenderSatz, Passwort) ||
                                 f.von == offsetof(AnwenderSatz, Module);
            if (!eigenes || !gleich(datei, geladen, f))
                continue;
        }
        std::memcpy(roh(datei) + f.von, roh(unser) + f.von, f.laenge);
    }
}

std::uint64_t knoten(const QString& pfad, bool* da) {
    struct stat st {};
    *da = ::stat(QFile::encodeName(pfad).constData(), &st) == 0;
    return *da ? static_cast<std::uint64_t>(st.st_ino) ^
                     (static_cast<std::uint64_t>(st.st_dev) << 40)
               : 0;
}

// Opens the user file and takes the lock; then makes sure the path still names the
// file that was locked, since a whole-file rewrite renames a new file into place and
// a lock on the old one protects nothing.
TDatei oeffnenUndSperren(const TStoreUmgebung& u, const QString& pfad, std::int64_t pos,
                         std::int64_t laenge, bool exklusiv) {
    const auto ende = std::chrono::steady_clock::now() + u.wartezeit;
    for (;;) {
        TDatei d = TDatei::oeffnen(pfad, TDatei::Modus::LesenSchreiben, u.wartezeit);
        d.sperren(pos, laenge, exklusiv, u.wartezeit);
        const TDatei::Kennung k = d.kennung();
        bool da = false;
        const std::uint64_t jetzt = knoten(pfad, &da);
        if (da && jetzt == (k.knoten ^ (k.geraet << 40)))
            return d;
        if (std::chrono::steady_clock::now() >= ende)
            throw StoreFehler(
                FehlerArt::Belegt,
                QStringLiteral("Die Anwenderdatei \"%1\" wird gerade von einem anderen "
                               "Arbeitsplatz ersetzt. Bitte versuch es gleich noch einmal.")
                    .arg(pfad));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::int64_t ganzeSaetze(const TDatei& d) {
    const std::int64_t g = d.groesse();
    if (g % Groesse != 0) {
        throw StoreFehler(
            FehlerArt::Beschaedigt,
            QStringLiteral("Die Datei \"%1\" ist beschädigt: %2 Bytes sind keine ganze Zahl "
                           "von Sätzen zu %3 Bytes.")
                .arg(d.pfad())
                .arg(g)
                .arg(Groesse));
    }
    return g;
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

TAnwender::TAnwender(std::shared_ptr<const TStoreUmgebung> umgebung)
    : TSortableCollection(std::move(umgebung), -1, nullptr) {
    setBasisname(QStringLiteral("anwender_020"));
    Migrieren(this->umgebung());
    const QString pfad = DatPfad();
    if (!Dateisystem::existiert(pfad)) {
        TDatei d = TDatei::versuchen(pfad, TDatei::Modus::Anlegen);
        if (!d.offen())
            throw StoreFehler(FehlerArt::NichtGefunden, Fehlertext());
    }
    TDatei d = TDatei::versuchen(pfad, TDatei::Modus::LesenSchreiben);
    if (!d.offen())
        throw StoreFehler(FehlerArt::NichtGefunden, Fehlertext());
    Vorbelegen(leer_);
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

void TAnwender::Laden() {
    eintraege_.clear();
    QByteArray alle;
    {
        TDatei d = TDatei::oeffnen(DatPfad(), TDatei::Modus::Lesen, umgebung().wartezeit);
        d.sperren(0, 0, false, umgebung().wartezeit);
        alle = d.lesen(0, ganzeSaetze(d));
    }
    const qsizetype n = alle.size() / Groesse;
    for (qsizetype i = 0; i < n; ++i) {
        TAnwenderI& e = eintraege_.emplace_back();
        std::memcpy(&e.satz(), alle.constData() + i * Groesse, Groesse);
        e.geladen_ = e.satz();
        e.position_ = static_cast<int>(i);
    }
}

TAnwenderI& TAnwender::Eintrag(int index) {
    if (index < 0 || index >= Anzahl()) {
        Vorbelegen(leer_);
        return leer_;
    }
    return eintraege_[static_cast<std::size_t>(index)];
}

int TAnwender::IndexVon(int nummer) const {
    for (std::size_t i = 0; i < eintraege_.size(); ++i) {
        if (eintraege_[i].Nummer == nummer)
            return static_cast<int>(i);
    }
    return -1;
}

TAnwenderI& TAnwender::AnwenderMitNummer(int nummer) {
    // The blank user has number 0 and answers no lookup, not even one for 0.
    return Eintrag(nummer >= 1 ? IndexVon(nummer) : -1);
}

TAnwenderI& TAnwender::AnwenderMitKuerzel(const QString& text) {
    const QString gesucht = text.left(3).toUpper();
    for (std::size_t i = 0; i < eintraege_.size(); ++i) {
        if (eintraege_[i].Nummer >= 1 && eintraege_[i].KuerzelText().toUpper() == gesucht)
            return eintraege_[i];
    }
    return Eintrag(-1);
}

TAnwenderI* TAnwender::Neu() {
    const int letzte = eintraege_.empty() ? 0 : eintraege_.back().Nummer;
    if (letzte >= Groesste)
        return nullptr;
    TAnwenderI& e = eintraege_.emplace_back();
    Vorbelegen(e);
    e.Nummer = static_cast<std::uint8_t>(letzte + 1);
    e.Aktiv = 1;
    e.Admin = eintraege_.size() == 1 ? 1 : 0;
    return &e;
}

void TAnwender::LetztenEntfernen() {
    if (!eintraege_.empty() && eintraege_.back().position_ < 0)
        eintraege_.pop_back();
}

TAnwenderI& TAnwender::AktuellerAnwender() {
    return aktuell_ > 0 ? AnwenderMitNummer(aktuell_) : Eintrag(-1);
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

TStatus TAnwender::AktuellenSpeichern() {
    if (aktuell_ <= 0)
        return {FehlerArt::Ungueltig, QStringLiteral("Es ist niemand angemeldet.")};
    TAnwenderI& e = AktuellerAnwender();
    if (e.position_ < 0)
        return {FehlerArt::Ungueltig, QStringLiteral("Der Anwender ist noch nicht gespeichert.")};
    try {
        const std::int64_t pos = std::int64_t{e.position_} * Groesse;
        TDatei d = oeffnenUndSperren(umgebung(), DatPfad(), pos, Groesse, true);
        if (pos + Groesse > ganzeSaetze(d))
            return {FehlerArt::Konflikt,
                    QStringLiteral(
                        "Dein Anwendereintrag fehlt in der Anwenderdatei; deine Einstellungen "
                        "wurden nicht gespeichert.")};
        AnwenderSatz datei;
        d.lesenIn(pos, &datei, Groesse);
        zusammenfuehren(datei, e.satz(), e.geladen_, true);
        if (!Passwort::Haerten(datei.Passwort))
            return {FehlerArt::EinAusgabe,
                    QStringLiteral("Das Passwort lässt sich nicht verschlüsseln.")};
        d.schreiben(pos, &datei, Groesse);
        e.satz() = datei;
        e.geladen_ = datei;
    } catch (const StoreFehler& f) {
        return f.status();
    }
    return {};
}

TStatus TAnwender::AlleSpeichern() {
    try {
        TDatei d = oeffnenUndSperren(umgebung(), DatPfad(), 0, 0, true);
        const QByteArray alt = d.lesen(0, ganzeSaetze(d));
        const int imDatei = static_cast<int>(alt.size() / Groesse);
        std::vector<AnwenderSatz> neu(static_cast<std::size_t>(imDatei));
        if (imDatei > 0)
            std::memcpy(neu.data(), alt.constData(), static_cast<std::size_t>(alt.size()));

        // Our loaded users merge with their records; users that somebody else added
        // meanwhile stay where they are, and our new ones follow them.
        std::vector<TAnwenderI*> neue;
        for (TAnwenderI& e : eintraege_) {
            if (e.position_ < 0) {
                neue.push_back(&e);
                continue;
            }
            if (e.position_ >= static_cast<int>(neu.size()))
                neu.resize(static_cast<std::size_t>(e.position_) + 1, e.satz());
            else
                zusammenfuehren(neu[static_cast<std::size_t>(e.position_)], e.satz(), e.geladen_,
                                false);
        }
        std::vector<int> fremde;
        for (int i = 0; i < static_cast<int>(neu.size()); ++i) {
            bool unserer = false;
            for (const TAnwenderI& e : eintraege_)
                unserer = unserer || e.position_ == i;
            if (!unserer)
                fremde.push_back(i);
        }
        if (neu.size() + neue.size() > static_cast<std::size_t>(Groesste))
            return {
                FehlerArt::Ungueltig,
                QStringLiteral("Mehr als %1 Anwender kann Tavrion nicht verwalten.").arg(Groesste)};
        for (TAnwenderI* e : neue) {
            e->Nummer = static_cast<std::uint8_t>(neu.size() + 1);
            neu.push_back(e->satz());
        }
        for (AnwenderSatz& s : neu) {
            if (!Passwort::Haerten(s.Passwort))
                return {FehlerArt::EinAusgabe,
                        QStringLiteral("Ein Passwort lässt sich nicht verschlüsseln.")};
        }
        QByteArray inhalt(reinterpret_cast<const char*>(neu.data()),
                          static_cast<qsizetype>(neu.size() * sizeof(AnwenderSatz)));
        Dateisystem::atomarSchreiben(DatPfad(), inhalt);

        // The list now mirrors the file: items stay where they are (windows hold
        // references to them), the users of others come in before our new ones.
        std::vector<TAnwenderI> neueKopien;
        for (std::size_t k = 0; k < neue.size(); ++k)
            neueKopien.push_back(eintraege_[eintraege_.size() - neue.size() + k]);
        for (std::size_t k = 0; k < neue.size(); ++k)
            eintraege_.pop_back();
        for (TAnwenderI& e : eintraege_) {
            e.satz() = neu[static_cast<std::size_t>(e.position_)];
            e.geladen_ = e.satz();
        }
        for (int i : fremde) {
            TAnwenderI& e = eintraege_.emplace_back();
            e.satz() = neu[static_cast<std::size_t>(i)];
            e.geladen_ = e.satz();
            e.position_ = i;
        }
        int naechste = static_cast<int>(neu.size() - neue.size());
        for (TAnwenderI& k : neueKopien) {
            TAnwenderI& e = eintraege_.emplace_back(k);
            e.satz() = neu[static_cast<std::size_t>(naechste)];
            e.geladen_ = e.satz();
            e.position_ = naechste++;
        }
    } catch (const StoreFehler& f) {
        return f.status();
    }
    return {};
}
