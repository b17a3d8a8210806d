#pragma once

#include "store/Register.h"
#include "store/ShortString.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// One bill to pay as Rechnungen_007.dat holds it: 360 bytes.
struct RechnungSatz {
    std::uint8_t Geloescht;
    std::uint8_t Gesperrt;
    std::uint8_t Fueller1[2];
    std::int32_t Nummer;
    std::int32_t Textposition;
    std::int32_t Textlaenge;
    double Rechnungsdatum; // 0 = not set
    double FaelligAm;
    double Zeitstempel; // creation
    std::uint8_t Bearbeiter;
    ShortString<50> Empfaenger;
    ShortString<50> Iban;
    ShortString<50> Bic;
    ShortString<50> Rechnungsnummer; // for a salary: whose salary, which month
    ShortString<50> Kundennummer;    // ours, at the payee
    ShortString<50> Zusatz;
    std::uint8_t Fueller2;
    float Betrag;
    std::uint8_t Waehrung;
    std::uint8_t Status;
    std::uint8_t Art;
    std::uint8_t Mahnstatus;
    std::uint8_t Fueller3[4];
};
static_assert(sizeof(float) == 4);
static_assert(sizeof(RechnungSatz) == 360);
static_assert(offsetof(RechnungSatz, Nummer) == 4);
static_assert(offsetof(RechnungSatz, Textposition) == 8);
static_assert(offsetof(RechnungSatz, Textlaenge) == 12);
static_assert(offsetof(RechnungSatz, Rechnungsdatum) == 16);
static_assert(offsetof(RechnungSatz, FaelligAm) == 24);
static_assert(offsetof(RechnungSatz, Zeitstempel) == 32);
static_assert(offsetof(RechnungSatz, Bearbeiter) == 40);
static_assert(offsetof(RechnungSatz, Empfaenger) == 41);
static_assert(offsetof(RechnungSatz, Iban) == 92);
static_assert(offsetof(RechnungSatz, Bic) == 143);
static_assert(offsetof(RechnungSatz, Rechnungsnummer) == 194);
static_assert(offsetof(RechnungSatz, Kundennummer) == 245);
static_assert(offsetof(RechnungSatz, Zusatz) == 296);
static_assert(offsetof(RechnungSatz, Betrag) == 348);
static_assert(offsetof(RechnungSatz, Waehrung) == 352);
static_assert(offsetof(RechnungSatz, Status) == 353);
static_assert(offsetof(RechnungSatz, Art) == 354);
static_assert(offsetof(RechnungSatz, Mahnstatus) == 355);

// The values of RechnungSatz::Status and RechnungSatz::Art.
namespace TRechnungStatus {
inline constexpr std::uint8_t Keiner = 0;
inline constexpr std::uint8_t Faellig = 1;
inline constexpr std::uint8_t WirdAbgebucht = 2;
inline constexpr std::uint8_t Wartestatus = 3;
inline constexpr std::uint8_t Bezahlt = 4;
} // namespace TRechnungStatus
namespace TRechnungArt {
inline constexpr std::uint8_t Rechnung = 0;
inline constexpr std::uint8_t Privat = 1;
inline constexpr std::uint8_t Gehalt = 2;
} // namespace TRechnungArt

class TRechnung : public TEintrag<RechnungSatz> {
public:
    static constexpr std::array<TextFeld<RechnungSatz>, 1> Texte{
        TextFeld<RechnungSatz>{&RechnungSatz::Textposition, &RechnungSatz::Textlaenge}};

    // Everything but the number; no text.
    void Assign(const TRechnung& quelle);

    // The days between invoice date and due date, rounded.
    int Zahlungsfrist() const;

    // Texts of the choices; empty for a value outside them.
    static QString StatusText(std::uint8_t status);
    static QString ArtText(std::uint8_t art);
    static QString MahnText(std::uint8_t mahnstatus);
    static QString WaehrungText(std::uint8_t waehrung);
};

// The payee of an earlier bill, offered when a new bill is typed.
struct TRechnungsvorschlag {
    std::int32_t Nummer = 0;
    QString Empfaenger, Iban, Bic, Kundennummer;
    std::int32_t Zahlungsfrist = 0;
};

// How the list shows a bill, and the texts the bill leaves behind. German formats: the
// list and the notes are read by people here.
namespace Rechnungstexte {
// "$" for a remark, the status letter, the kind and the dunning code: "$F pr za".
QString Kennung(const RechnungSatz& r, bool hatText);
// "heute!", "morgen!", "in 5 Tagen, am 21.12.26", "Überfällig!!! Datum: 15.12.26"; only
// for a due bill that is not a salary, else empty.
QString Faelligkeit(const RechnungSatz& r, const QDate& heute);
// "€1234,50": the euro sign whatever the currency, no thousands separator; rounded to
// whole cents as the total counts them, so the rows add up to the total row.
QString Betrag(double betrag);
// The amount in whole cents, as the total adds it up; 0 for a value that is no amount
// (infinity, NaN, beyond 100 billion).
std::int64_t Cent(float betrag);
// "€1234,50" from cents, for the total row.
QString BetragAusCent(std::int64_t cent);
// The remark text with `zeile` appended on a line of its own.
QString Anhaengen(const QString& text, const QString& zeile);
// "bezahlt am 16.12.2026"
QString BezahltVermerk(const QDate& heute);
// The line a status change leaves in the remark: "Angewiesen am 16.12.2026, um 09:30 Uhr".
QString StatusVermerk(std::uint8_t neuerStatus, const QDateTime& jetzt);
// What a colleague reads in his note when a bill was paid.
QString BezahltNotiz(const RechnungSatz& r);
// The amount as the search compares it: "1.234,50".
QString Suchbetrag(float betrag);
} // namespace Rechnungstexte

// Whom "Bezahlen" tells about a payment, by their short names. Program constants: the
// bookkeeping is done by one person, and the payments of one user go to a second one too.
namespace Rechnungsmeldung {
inline constexpr char Buchhaltung[] = "B";
inline constexpr char Zahlender[] = "K";
inline constexpr char ZweiterEmpfaenger[] = "A";
} // namespace Rechnungsmeldung

// What became of "Bezahlen".
enum class TZahlung {
    Bezahlt,
    SchonBezahlt,  // also when another workstation paid it since the load
    WirdAbgebucht, // a direct debit is never paid by hand
    Gesperrt,      // somebody holds the bill's lock
};
struct TZahlungsergebnis {
    TZahlung art = TZahlung::Bezahlt;
    TStatus status; // a refused save of the payment
};

// The payables journal: bills to pay, sorted by kind and due date. The load also
// gathers the payees of earlier bills as suggestions for a new one.
class TRechnungen : public TRegister<TRechnung> {
public:
    static TRegisterArt Beschreibung();

    // `nurFaellige`: the signed-in user's "Nur Fällige zeigen", asked at every load; it
    // hides the paid bills.
    TRechnungen(std::shared_ptr<const TStoreUmgebung> umgebung, std::function<bool()> nurFaellige,
                IStatusEmpfaenger* besitzer = nullptr);

    int Vergleichen(const TRechnung& a, const TRechnung& b) const override;

    int VorschlagAnzahl() const { return static_cast<int>(vorschlaege_.size()); }
    // A blank suggestion for an index outside the list.
    const TRechnungsvorschlag& Vorschlag(int index) const;

    // Pays the bill: under its lock, as the file holds it then, status "bezahlt!" and
    // "bezahlt am <heute>" on a line of its own in the remark. A bill that was paid
    // meanwhile (on another workstation too) is paid once: the second payer is told
    // SchonBezahlt and nothing changes.
    TZahlungsergebnis Bezahlen(int index, const QDate& heute);

    // The sum of the open business bills of the list, in cents: due, kind "Rechnung".
    std::int64_t OffeneSummeCent() const;

protected:
    QByteArray Ansicht() override;
    bool Sichtbar(const TRechnung& r) const override;
    void NachLaden() override;
    // Suggestions come from every record of the file.
    bool JedenSatzSehen() const override { return true; }

private:
    std::function<bool()> nurFaellige_;
    bool zeigenNurFaellige_ = false;
    // Gathered record by record while the file is read (`Sichtbar` sees every record
    // that is neither deleted nor locked); after the load sorted, each payee once.
    struct TKandidat {
        QByteArray empfaenger, iban, bic;
    };
    mutable std::vector<TKandidat> kandidaten_;
    mutable std::vector<TRechnungsvorschlag> neueVorschlaege_;
    std::vector<TRechnungsvorschlag> vorschlaege_;
};
