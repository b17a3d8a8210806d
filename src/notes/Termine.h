#pragma once

#include "Textausgabe.h"
#include "store/Register.h"
#include "store/ShortString.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>

// One appointment as Termine_004.dat holds it: 112 bytes.
struct TerminSatz {
    std::uint8_t Geloescht;
    std::uint8_t Gesperrt;
    std::uint8_t Aktiv;      // 1 open, 0 deactivated (done)
    std::uint8_t Erinnerung; // remind at Weckzeit
    std::uint8_t Zeitflags;  // TTerminZeit bits
    std::uint8_t Fueller1[3];
    std::int32_t Nummer;
    std::int32_t Referenz; // number of the first copy of an appointment for all; 0 = single
    std::int32_t Textposition;
    std::int32_t Textlaenge;
    double Beginn; // days since 1899-12-30; no fraction without a begin time
    double Ende;   // always set
    double Weckzeit;
    double Zeitstempel; // creation
    std::uint8_t Ersteller;
    std::uint8_t HV; // 255 (all users) only while a new appointment is written
    ShortString<50> Betreff;
    std::uint8_t Fueller2[3];
};
static_assert(sizeof(TerminSatz) == 112);
static_assert(offsetof(TerminSatz, Aktiv) == 2);
static_assert(offsetof(TerminSatz, Erinnerung) == 3);
static_assert(offsetof(TerminSatz, Zeitflags) == 4);
static_assert(offsetof(TerminSatz, Nummer) == 8);
static_assert(offsetof(TerminSatz, Referenz) == 12);
static_assert(offsetof(TerminSatz, Textposition) == 16);
static_assert(offsetof(TerminSatz, Textlaenge) == 20);
static_assert(offsetof(TerminSatz, Beginn) == 24);
static_assert(offsetof(TerminSatz, Ende) == 32);
static_assert(offsetof(TerminSatz, Weckzeit) == 40);
static_assert(offsetof(TerminSatz, Zeitstempel) == 48);
static_assert(offsetof(TerminSatz, Ersteller) == 56);
static_assert(offsetof(TerminSatz, HV) == 57);
static_assert(offsetof(TerminSatz, Betreff) == 58);

// Which parts of begin and end were given (TerminSatz::Zeitflags).
namespace TTerminZeit {
inline constexpr std::uint8_t BeginnZeit = 1;
inline constexpr std::uint8_t EndeDatum = 2;
inline constexpr std::uint8_t EndeZeit = 4;
inline constexpr std::uint8_t BeginnDatum = 8;
} // namespace TTerminZeit

class TTermin : public TEintrag<TerminSatz> {
public:
    static constexpr std::array<TextFeld<TerminSatz>, 1> Texte{
        TextFeld<TerminSatz>{&TerminSatz::Textposition, &TerminSatz::Textlaenge}};

    static constexpr std::uint8_t FuerAlle = 255;

    // Copies flags, reference, the four times, creator, HV and subject; the copy has no
    // text yet and keeps its own number.
    void Assign(const TTermin& quelle);
};

// Which appointments the signed-in user's window shows.
struct TTerminAnsicht {
    enum Art : int { Alle = 0, Jahr = 1, Monat = 2, Woche = 4, Tag = 8 };
    enum Sortierung : int { Unsortiert = 0, NachBeginn = 1, NachBetreff = 2 };

    int anwender = 0;
    bool alleBenutzer = false; // "Termine aller Benutzer"
    bool nurAktive = false;    // "nur aktive Termine?"
    int art = Alle;
    double von = 0; // first and last day of the range; their time of day does not count
    double bis = 0;
    int sortierung = Unsortiert;
};

// The shared calendar. An appointment "für alle" is one copy per active user, each
// carrying the number of the first copy as its reference.
class TTermine : public TRegister<TTermin> {
public:
    static TRegisterArt Beschreibung();

    // `ansicht` is asked at every load; the signed-in user's record provides it.
    TTermine(std::shared_ptr<const TStoreUmgebung> umgebung,
             std::function<TTerminAnsicht()> ansicht, IStatusEmpfaenger* besitzer = nullptr);

    // The window's view: what the signed-in user's settings select.
    void Laden() { Laden(false); }
    // alle: every appointment that is neither deleted nor locked, of every user and day,
    // as the reminder needs them; false: the window's view. Switching between the two
    // always reads the file again.
    void Laden(bool alle);

    int Vergleichen(const TTermin& a, const TTermin& b) const override;

    // Removes deleted and locked records, with `auchInaktive` also deactivated ones;
    // references of copies follow the new numbers (0 when the first copy went).
    int Reorganisieren(bool auchInaktive);

    // The appointment as text for the clipboard and the conflict message:
    // "Betreff",CR LF, the begin date in long form, its time, " bis ", end date and time
    // as far as they were given, CR LF.
    static QString Terminzeile(const TerminSatz& t);
    // The time of day of a stored moment as the wall clock read when it was typed, "hh:mm"
    // or `format`: also in the hour the switch to summer time skips (02:30 on that day),
    // which the file may hold although no moment has that name.
    static QString Uhrzeit(double tage, const QString& format = QStringLiteral("hh:mm"));

    // Writes "termine.txt" into `ordner`: locked appointments and those whose creator or
    // HV is no user. Returns the full path.
    QString Textdatei(const QString& ordner, const TAnwenderNamen& namen);
    // Writes "termine_alle.txt" into `ordner`: every record of the file. Returns the path.
    QString TextdateiAlle(const QString& ordner, const TAnwenderNamen& namen);

    // Whether the appointment touches a day of the range from `von` to `bis`.
    static bool ImBereich(const TerminSatz& t, double von, double bis);

protected:
    QByteArray Ansicht() override;
    bool Sichtbar(const TTermin& t) const override;
    bool Entfernen(const TerminSatz& s) const override;
    void VerweiseAnpassen(TerminSatz& s, const std::vector<std::int32_t>& neu) const override;
    void NachLaden() override;

private:
    QString Exportieren(const QString& ordner, const QString& dateiname,
                        const TAnwenderNamen& namen, bool alle);

    std::function<TTerminAnsicht()> ansicht_;
    TTerminAnsicht geladeneAnsicht_;
    bool alle_ = false;
    bool inaktiveEntfernen_ = false;
};
