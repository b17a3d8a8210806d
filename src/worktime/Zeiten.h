#pragma once

#include "store/Register.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

// One time entry as Arbeitszeiten_001.dat holds it: 72 bytes.
struct ZeitEintragSatz {
    std::uint8_t Geloescht;
    std::uint8_t Gesperrt;
    std::uint8_t Fueller1[2];
    std::int32_t Nummer;
    std::int32_t Textposition; // the remark
    std::int32_t Textlaenge;
    double Zeitstempel; // creation
    std::uint8_t Bearbeiter;
    std::uint8_t Mitarbeiter; // whose time this is
    std::uint8_t Art;         // TZeitArt
    std::uint8_t Fueller2[5];
    double Anfangsdatum; // whole days
    double Endedatum;    // kinds Urlaub and Krank only, else 0
    // Time of day as a day fraction. Arbeitszeit: begin of work; Sonderzeit: the
    // credited duration.
    double Anfangszeit;
    double Endezeit; // Arbeitszeit: end of work, 0 while clocked in
    std::uint8_t HalbeTage;
    std::uint8_t Fueller3[7];
};
static_assert(sizeof(ZeitEintragSatz) == 72);
static_assert(offsetof(ZeitEintragSatz, Gesperrt) == 1);
static_assert(offsetof(ZeitEintragSatz, Nummer) == 4);
static_assert(offsetof(ZeitEintragSatz, Textposition) == 8);
static_assert(offsetof(ZeitEintragSatz, Textlaenge) == 12);
static_assert(offsetof(ZeitEintragSatz, Zeitstempel) == 16);
static_assert(offsetof(ZeitEintragSatz, Bearbeiter) == 24);
static_assert(offsetof(ZeitEintragSatz, Mitarbeiter) == 25);
static_assert(offsetof(ZeitEintragSatz, Art) == 26);
static_assert(offsetof(ZeitEintragSatz, Anfangsdatum) == 32);
static_assert(offsetof(ZeitEintragSatz, Endedatum) == 40);
static_assert(offsetof(ZeitEintragSatz, Anfangszeit) == 48);
static_assert(offsetof(ZeitEintragSatz, Endezeit) == 56);
static_assert(offsetof(ZeitEintragSatz, HalbeTage) == 64);

// One employee's base data of one year as Arbeitszeiten_g_001.dat holds it: 32 bytes.
// The old files keep the amounts as 4-byte floating point.
struct ZeitGrunddatenSatz {
    std::uint8_t Geloescht;
    std::uint8_t Gesperrt;
    std::uint8_t Fueller1[2];
    std::int32_t Nummer;
    std::uint8_t Mitarbeiter;
    std::uint8_t Fueller2;
    std::uint16_t Jahr;
    float UrlaubVorjahr;  // days
    float StundenVorjahr; // hours
    float Urlaubstage;    // days
    std::uint8_t Zusatztage;
    std::uint8_t Fueller3[3];
    float StundenProTag;
};
static_assert(sizeof(float) == 4);
static_assert(sizeof(ZeitGrunddatenSatz) == 32);
static_assert(offsetof(ZeitGrunddatenSatz, Gesperrt) == 1);
static_assert(offsetof(ZeitGrunddatenSatz, Nummer) == 4);
static_assert(offsetof(ZeitGrunddatenSatz, Mitarbeiter) == 8);
static_assert(offsetof(ZeitGrunddatenSatz, Jahr) == 10);
static_assert(offsetof(ZeitGrunddatenSatz, UrlaubVorjahr) == 12);
static_assert(offsetof(ZeitGrunddatenSatz, StundenVorjahr) == 16);
static_assert(offsetof(ZeitGrunddatenSatz, Urlaubstage) == 20);
static_assert(offsetof(ZeitGrunddatenSatz, Zusatztage) == 24);
static_assert(offsetof(ZeitGrunddatenSatz, StundenProTag) == 28);

namespace TZeitArt {
constexpr std::uint8_t Keine = 0;
constexpr std::uint8_t Arbeitszeit = 1;
constexpr std::uint8_t Urlaub = 2;
constexpr std::uint8_t Krank = 3;
constexpr std::uint8_t Sonderzeit = 4;
constexpr int Anzahl = 5;
} // namespace TZeitArt

class TZeitEintrag : public TEintrag<ZeitEintragSatz> {
public:
    static constexpr std::array<TextFeld<ZeitEintragSatz>, 1> Texte{
        TextFeld<ZeitEintragSatz>{&ZeitEintragSatz::Textposition, &ZeitEintragSatz::Textlaenge}};

    // Everything but the number; the copy has no remark yet.
    void Assign(const TZeitEintrag& quelle);
    // A work entry that has no end of work yet.
    bool Offen() const { return Art == TZeitArt::Arbeitszeit && Endezeit == 0; }
};

class TZeitGrunddatenItem : public TEintrag<ZeitGrunddatenSatz> {
public:
    static constexpr std::array<TextFeld<ZeitGrunddatenSatz>, 0> Texte{};
};

// The base data per employee and year. Made by each working-time window for itself,
// so no change counter: every load reads the file.
class TZeitGrunddaten : public TRegister<TZeitGrunddatenItem> {
public:
    static TRegisterArt Beschreibung();
    explicit TZeitGrunddaten(std::shared_ptr<const TStoreUmgebung> umgebung,
                             IStatusEmpfaenger* besitzer = nullptr);

    // The first loaded record of that year and employee; -1 for none.
    int GrunddatenSuchen(int jahr, int mitarbeiter) const;

    struct TWerte {
        double urlaubVorjahr = 0;
        double urlaubstage = 30;
        int zusatztage = 0;
        double stundenVorjahr = 0;
        double stundenProTag = 8;
    };
    // Saves the values as the record of that year and employee: the one that exists, or
    // a new one. Lookup and append run under the register's check lock, so two
    // administrators saving the same year at once never make two records.
    [[nodiscard]] TStatus Festlegen(int jahr, int mitarbeiter, const TWerte& werte);
};

// Whether an entry is shown: which year the window looks at (0 = all years).
struct TZeitAnsicht {
    int jahr = 0;
};

// An older work entry that the clock-in passed over because it still has no end.
struct TOffenerTag {
    std::int32_t nummer = -1;
    QDate tag;
    QTime beginn;
};

struct TStempelergebnis {
    TStempelergebnis() = default;
    TStempelergebnis(bool ok_, QString meldung_, std::int32_t nummer_ = -1)
        : ok(ok_), meldung(std::move(meldung_)), nummer(nummer_) {}

    bool ok = false;
    QString meldung;          // an error when not ok, else the information to show
    std::int32_t nummer = -1; // the entry written
    // Set by the clock-in that first passes over an older entry without an end: the
    // employee is told `hinweis`, and the administrators get `NachtragNotiz`.
    std::optional<TOffenerTag> uebergangen;
    QString hinweis;
};

// The one-line message every active administrator gets about an employee's day that
// has no end of work.
QString NachtragNotiz(const QString& mitarbeiter, const TOffenerTag& tag);

// The time entries of all employees.
class TZeitEintraege : public TRegister<TZeitEintrag> {
public:
    static TRegisterArt Beschreibung();
    TZeitEintraege(std::shared_ptr<const TStoreUmgebung> umgebung,
                   std::function<TZeitAnsicht()> ansicht, IStatusEmpfaenger* besitzer = nullptr);

    // By day, then by the first letter of the employee's name (set with NamenSetzen);
    // the day always wins, whatever the letter.
    int Vergleichen(const TZeitEintrag& a, const TZeitEintrag& b) const override;
    // The name of every employee, asked while sorting; without it the letter counts 0.
    void NamenSetzen(std::function<QString(int)> name) { name_ = std::move(name); }

    static QString Artname(int art);

    // The first loaded work entry of that employee that starts on exactly that day.
    int ArbeitstagSuchen(int mitarbeiter, const QDate& tag) const;

    // The time clock. Each checks and writes under the register's check lock, on the
    // whole file whatever year is shown, and asks the clock of the store's environment
    // only once it holds that lock, so that the entries of all workstations follow each
    // other in time. `grunddaten` must be loaded. Afterwards the store is loaded again
    // for the view.
    //
    // An open entry counts as still running when it began today, or yesterday at most
    // `LaengsteSchicht` ago (a night shift), or on a later day than today (a clock that
    // ran ahead somewhere). Only a running entry stands in the way: an older one that
    // was never clocked out (a forgotten Feierabend, years ago perhaps) is for the
    // administrator to mend and never locks the employee out of his clock.
    //
    // Einstempeln refuses while a running entry exists, or when today's work entry
    // exists. When it passes over an older open entry that no later work entry of the
    // employee follows, it reports that entry in `uebergangen`: that is the first
    // clock-in after the forgotten day, and only that one, whichever workstation makes
    // it, since its own entry then follows. Ausstempeln closes the running entry (the
    // end of a night shift lies after midnight); otherwise it sets the end of today's
    // entry again.
    static constexpr int LaengsteSchicht = 16 * 60; // minutes
    TStempelergebnis Einstempeln(const TZeitGrunddaten& grunddaten, int mitarbeiter);
    TStempelergebnis Ausstempeln(const TZeitGrunddaten& grunddaten, int mitarbeiter);
    // Out when the employee has a work entry without an end, else in; decided under
    // the same lock.
    TStempelergebnis Umstempeln(const TZeitGrunddaten& grunddaten, int mitarbeiter);
    // The employee's loaded work entry without an end (of several the latest); -1.
    int OffenerEintrag(int mitarbeiter) const;
    // That entry when it is still running at `jetzt` (see above); -1.
    int LaufenderEintrag(int mitarbeiter, const QDateTime& jetzt) const;

    // The time of day as the clock records it: minutes down to a quarter hour.
    static QTime Gerundet(const QTime& zeit);

protected:
    QByteArray Ansicht() override;
    bool Sichtbar(const TZeitEintrag& e) const override;

private:
    // Loads every entry of every year under the check lock and runs `f`.
    template <class F> TStempelergebnis AmGanzenBestand(F f);
    TStempelergebnis Ein(const TZeitGrunddaten& grunddaten, int mitarbeiter,
                         const QDateTime& jetzt);
    TStempelergebnis Aus(const TZeitGrunddaten& grunddaten, int mitarbeiter,
                         const QDateTime& jetzt);
    // Whether the employee of that entry has a later work entry.
    bool SpaeterGearbeitet(int index) const;

    std::function<TZeitAnsicht()> ansichtFragen_;
    TZeitAnsicht ansicht_;
    bool alleJahre_ = false;
    std::function<QString(int)> name_;
};
