#pragma once

#include "store/Fehler.h"
#include "store/Register.h"
#include "store/ShortString.h"

#include <QList>
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

// One user as anwender_020.dat holds him: 1376 bytes. Unlike every other register the
// record has no deleted or locked flag; byte 0 is the user number.
struct AnwenderSatz {
    std::uint8_t Nummer; // 1..254 = position + 1; 0 = the blank user
    std::uint8_t Aktiv;
    ShortString<3> Kuerzel; // upper case, unique
    ShortString<30> Name;
    ShortString<30> Spitzname;
    std::uint8_t Admin;
    ShortString<30> Passwort; // empty, an old plain password, or the hashed form (Passwort.h)
    std::uint8_t Module[30];  // indexes into the module table; the first 255 ends the list
    std::uint8_t LetztesModul;
    std::uint8_t Tonsignale;
    std::uint8_t PostStatusFilter;
    std::uint8_t PostKalenderwoche;
    std::uint8_t RechnungenNurFaellige;
    std::uint8_t RechnungenKalenderwoche;
    std::uint8_t AuftraegeStatusFilter;
    std::uint8_t AuftraegeNurGarantie;
    std::uint8_t AuftraegeErledigteAus;
    std::uint8_t AuftraegeKalenderwoche;
    std::uint8_t VorgaengeKalenderwoche;
    ShortString<50> Drucker; // Braille printer
    ShortString<50> Port;    // port or file that receives Braille output
    std::uint8_t Fueller1;
    std::int32_t BwaJahr;
    std::int32_t ArbeitszeitJahr;
    std::uint8_t EditorZeilennummern;
    ShortString<250> LetzteDateien[4];
    std::uint8_t TerminkonfliktWarnen;
    std::uint8_t TermineKalenderwoche;
    std::uint8_t TermineSortierung;
    std::uint8_t TermineBereich;
    std::uint8_t Fueller2[3];
    double TermineVon;
    double TermineBis;
    std::uint8_t Erinnerungszeit; // minutes, 1..99
    std::uint8_t AusgeblendeteAdressen;
    std::uint8_t AusgeblendeteArtikel;
    std::uint8_t ArtFilter;
    std::uint8_t StatusFilter;
    std::uint8_t NurKunde;
    std::uint8_t NurKette;
    std::uint8_t Fueller3;
    std::int32_t KundeFilter;
    std::int32_t KetteFilter;
    std::uint8_t OffenePosten;
    std::uint8_t ErledigteAus;
    std::uint8_t MuellAus;
    std::uint8_t NurFreizugebende;
    std::uint8_t FreigabeNoetig;
    std::uint8_t Benachrichtigung;
    std::uint8_t Fueller4[2];
    // Last selected record per list window, -1 = none.
    std::int32_t LetzteNummern[17];
    std::uint8_t Fueller5[4];
};
static_assert(sizeof(AnwenderSatz) == 1376);
static_assert(offsetof(AnwenderSatz, Nummer) == 0);
static_assert(offsetof(AnwenderSatz, Aktiv) == 1);
static_assert(offsetof(AnwenderSatz, Kuerzel) == 2);
static_assert(offsetof(AnwenderSatz, Name) == 6);
static_assert(offsetof(AnwenderSatz, Spitzname) == 37);
static_assert(offsetof(AnwenderSatz, Admin) == 68);
static_assert(offsetof(AnwenderSatz, Passwort) == 69);
static_assert(offsetof(AnwenderSatz, Module) == 100);
static_assert(offsetof(AnwenderSatz, LetztesModul) == 130);
static_assert(offsetof(AnwenderSatz, Tonsignale) == 131);
static_assert(offsetof(AnwenderSatz, PostStatusFilter) == 132);
static_assert(offsetof(AnwenderSatz, PostKalenderwoche) == 133);
static_assert(offsetof(AnwenderSatz, RechnungenNurFaellige) == 134);
static_assert(offsetof(AnwenderSatz, RechnungenKalenderwoche) == 135);
static_assert(offsetof(AnwenderSatz, AuftraegeStatusFilter) == 136);
static_assert(offsetof(AnwenderSatz, AuftraegeNurGarantie) == 137);
static_assert(offsetof(AnwenderSatz, AuftraegeErledigteAus) == 138);
static_assert(offsetof(AnwenderSatz, AuftraegeKalenderwoche) == 139);
static_assert(offsetof(AnwenderSatz, VorgaengeKalenderwoche) == 140);
static_assert(offsetof(AnwenderSatz, Drucker) == 141);
static_assert(offsetof(AnwenderSatz, Port) == 192);
static_assert(offsetof(AnwenderSatz, Fueller1) == 243);
static_assert(offsetof(AnwenderSatz, BwaJahr) == 244);
static_assert(offsetof(AnwenderSatz, ArbeitszeitJahr) == 248);
static_assert(offsetof(AnwenderSatz, EditorZeilennummern) == 252);
static_assert(offsetof(AnwenderSatz, LetzteDateien) == 253);
static_assert(offsetof(AnwenderSatz, TerminkonfliktWarnen) == 1257);
static_assert(offsetof(AnwenderSatz, TermineKalenderwoche) == 1258);
static_assert(offsetof(AnwenderSatz, TermineSortierung) == 1259);
static_assert(offsetof(AnwenderSatz, TermineBereich) == 1260);
static_assert(offsetof(AnwenderSatz, TermineVon) == 1264);
static_assert(offsetof(AnwenderSatz, TermineBis) == 1272);
static_assert(offsetof(AnwenderSatz, Erinnerungszeit) == 1280);
static_assert(offsetof(AnwenderSatz, AusgeblendeteAdressen) == 1281);
static_assert(offsetof(AnwenderSatz, AusgeblendeteArtikel) == 1282);
static_assert(offsetof(AnwenderSatz, ArtFilter) == 1283);
static_assert(offsetof(AnwenderSatz, StatusFilter) == 1284);
static_assert(offsetof(AnwenderSatz, NurKunde) == 1285);
static_assert(offsetof(AnwenderSatz, NurKette) == 1286);
static_assert(offsetof(AnwenderSatz, KundeFilter) == 1288);
static_assert(offsetof(AnwenderSatz, KetteFilter) == 1292);
static_assert(offsetof(AnwenderSatz, OffenePosten) == 1296);
static_assert(offsetof(AnwenderSatz, ErledigteAus) == 1297);
static_assert(offsetof(AnwenderSatz, MuellAus) == 1298);
static_assert(offsetof(AnwenderSatz, NurFreizugebende) == 1299);
static_assert(offsetof(AnwenderSatz, FreigabeNoetig) == 1300);
static_assert(offsetof(AnwenderSatz, Benachrichtigung) == 1301);
static_assert(offsetof(AnwenderSatz, LetzteNummern) == 1304);

// The previous format, Anwender_019.dat: the same bytes 0..1300, no notification flag
// and no last records.
struct AnwenderSatz019 {
    std::uint8_t Daten[1301];
    std::uint8_t Fueller[3];
};
static_assert(sizeof(AnwenderSatz019) == 1304);

// Which list window a slot of LetzteNummern belongs to.
enum class TLetzteNummer {
    Adressen,
    Artikel, // LetzterArtikel
    Auftraege,
    BWAs,
    Hotels,
    Newsletter,
    Notizen,
    Nummern,
    Personal,
    Post,
    Rechnungen,
    Seriennummern,
    Telefonate,
    Termine,
    Vorgaenge,
    WwVorgaenge, // LetzterVorgang
    Zeiteintraege,
};

// One user: the record plus the view switches that live only while the program runs.
class TAnwenderI : public TEintrag<AnwenderSatz> {
public:
    static constexpr std::array<TextFeld<AnwenderSatz>, 0> Texte{};

    // Set at every load, never stored.
    bool NotizenAlle = false;
    bool TermineAlle = false;
    bool NurWichtigeNotizen = true;
    bool NurAktiveTermine = true;

    QString KuerzelText() const { return Kuerzel.text(); }
    QString NameText() const { return Name.text(); }
    QString SpitznameText() const { return Spitzname.text(); }
    bool HatPasswort() const { return Passwort.laenge > 0; }
    std::int32_t& LetzteNummer(TLetzteNummer n) { return LetzteNummern[static_cast<int>(n)]; }
    // The module indexes in list order, up to the first 255.
    QList<int> Modulliste() const;
};

// The user register, replaced whole. It is small and read whole; users are never
// removed, only made inactive. The file is never locked for long: a save of one user's
// own settings takes a byte-range lock on his record, a rewrite of the whole register
// takes the whole file, and both merge with what other workstations wrote meanwhile
// instead of undoing it (see AktuellenSpeichern and AlleSpeichern).
//
// `Laden` reads every record and resets the view switches. It is called once after
// construction: a second load replaces every item, and references to the old ones
// (AktuellerAnwender held by a window) would go stale.
class TAnwender : public TRegister<TAnwenderI> {
public:
    static QString Dateiname() { return QStringLiteral("anwender_020.dat"); }
    // How the register is stored: no counter slot, no load sound, other workstations'
    // new users kept on a whole-file save.
    static TRegisterArt Beschreibung();
    static QString Fehlertext() {
        return QStringLiteral("Anwenderdatei nicht gefunden oder gesperrt!");
    }
    static constexpr int Groesste = 254; // numbers above are never given out
    static constexpr std::uint8_t FuerAlle = 255;

    // Migrates Anwender_019.dat if there is one, then checks or creates the file.
    // Throws StoreFehler with Fehlertext() when it cannot be opened or created.
    explicit TAnwender(std::shared_ptr<const TStoreUmgebung> umgebung);
    ~TAnwender() override;

    // The first user with that number or short name; the blank user when none.
    TAnwenderI& AnwenderMitNummer(int nummer);
    TAnwenderI& AnwenderMitKuerzel(const QString& text);

    // Defaults of a new user: module slots 255, sounds, line numbers, conflict warning,
    // hidden addresses and articles on, reminder 1 minute, last records -1. Not admin.
    void Vorbelegen(TAnwenderI& e) const override;
    // A new, active user at the end of the list, numbered after the last one. It is
    // written by the next AlleSpeichern (`LetztenEntfernen` drops it until then);
    // nullptr when 254 users exist already. The very first user of an empty register
    // is an administrator, so that someone can sign in to maintain the others.
    TAnwenderI* Neu();

    // The signed-in user; the blank user before the sign-in.
    TAnwenderI& AktuellerAnwender();
    bool Angemeldet() const { return aktuell_ > 0; }
    // Makes that user the signed-in one (no password check: the sign-in window does
    // it) and lets his "Tonsignale" switch silence the sound engine while this store
    // lives.
    void AnmeldenAls(int nummer);

    // Writes the signed-in user's own settings (views, last records, last module and
    // module order, editor files, personal options) over his record as the file holds
    // it now. What an administrator changed meanwhile (password, rights, modules,
    // active flag, names) stays; the item is brought up to the merged record.
    [[nodiscard]] TStatus AktuellenSpeichern();
    // Replaces the file by the list, atomically. Per field, what this workstation
    // changed since it loaded wins; everything else keeps what the file holds now, and
    // users that another workstation added meanwhile stay (new users here are then
    // numbered after them).
    [[nodiscard]] TStatus AlleSpeichern();

    // Which form passwords take in the file (Passwort.h). A tenant that older copies of
    // the program still share keeps them plain, as those copies read and write them;
    // once the tenant has decided to hash them, every write of this store hashes what
    // it writes (AktuellenSpeichern the signed-in user's record, AlleSpeichern every
    // record). The rule is asked at each write, so a switch made at another workstation
    // counts at once. Without a rule set, passwords are hashed.
    void KennwortregelSetzen(std::function<bool()> verschluesselt);
    bool KennwoerterVerschluesselt() const;
    // Gives the user a new password (empty: none) in the form the rule asks for. The
    // file is written by the next AlleSpeichern. A failure leaves the password as it
    // was; its German text never quotes the password.
    [[nodiscard]] TStatus PasswortSetzen(TAnwenderI& e, const QString& klartext) const;

    // The previous format's migration, as construction runs it. True when it ran.
    static bool Migrieren(const TStoreUmgebung& u);

protected:
    void Zusammenfuehren(AnwenderSatz& datei, const TAnwenderI& e, bool ganzeDatei) const override;
    TStatus VorDemSchreiben(std::span<AnwenderSatz> saetze) const override;

private:
    // The blank user (number 0) that the look-ups answer for nobody, fresh each time.
    TAnwenderI& Leer();
    TAnwenderI leer_;
    int aktuell_ = 0;
    std::function<bool()> verschluesselt_;
};
