#pragma once

#include "Textausgabe.h"
#include "store/Register.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

// One note as notizen_004.dat holds it: 32 bytes.
struct NotizSatz {
    std::uint8_t Geloescht;
    std::uint8_t Gesperrt;
    std::uint8_t Wichtig;
    std::uint8_t Fueller1;
    std::int32_t Nummer;
    std::int32_t Textposition;
    std::int32_t Textlaenge;
    double Zeitstempel; // creation, days since 1899-12-30
    std::uint8_t Ersteller;
    std::uint8_t HV;        // addressee; 255 (all users) only while a new note is written
    std::uint8_t Kategorie; // always 1
    std::uint8_t Fueller2[5];
};
static_assert(sizeof(NotizSatz) == 32);
static_assert(offsetof(NotizSatz, Geloescht) == 0);
static_assert(offsetof(NotizSatz, Gesperrt) == 1);
static_assert(offsetof(NotizSatz, Wichtig) == 2);
static_assert(offsetof(NotizSatz, Nummer) == 4);
static_assert(offsetof(NotizSatz, Textposition) == 8);
static_assert(offsetof(NotizSatz, Textlaenge) == 12);
static_assert(offsetof(NotizSatz, Zeitstempel) == 16);
static_assert(offsetof(NotizSatz, Ersteller) == 24);
static_assert(offsetof(NotizSatz, HV) == 25);
static_assert(offsetof(NotizSatz, Kategorie) == 26);

class TNotiz : public TEintrag<NotizSatz> {
public:
    static constexpr std::array<TextFeld<NotizSatz>, 1> Texte{
        TextFeld<NotizSatz>{&NotizSatz::Textposition, &NotizSatz::Textlaenge}};

    static constexpr std::uint8_t FuerAlle = 255;

    // Copies flags, time stamp, creator, HV and category; the copy has no text yet and
    // keeps its own number (used when a note for all users is multiplied).
    void Assign(const TNotiz& quelle);
};

// The signed-in user's settings that decide which notes a load shows.
struct TNotizAnsicht {
    int anwender = 0;
    bool alleBenutzer = false; // "Notizen aller Benutzer"
    bool nurWichtige = false;  // "Nur wichtige"
};

class TNotizen : public TRegister<TNotiz> {
public:
    static TRegisterArt Beschreibung();

    // The longest note text (in bytes of the file, one per character) that a note made
    // from outside input may have: a note is read whole into the list and shown in a
    // memo, so a text that comes from elsewhere is cut to this length first.
    static constexpr qsizetype TextGrenze = 32 * 1024;

    // `ansicht` is asked at every load; the signed-in user's record provides it.
    TNotizen(std::shared_ptr<const TStoreUmgebung> umgebung, std::function<TNotizAnsicht()> ansicht,
             IStatusEmpfaenger* besitzer = nullptr);

    void Vorbelegen(TNotiz& e) const override;

    // Writes "notizen.txt" into `ordner`: locked notes and notes whose creator or HV is
    // no user. Returns the full path.
    QString Textdatei(const QString& ordner, const TAnwenderNamen& namen);
    // Writes "notizenalle.txt" into `ordner`: every record of the file. Returns the path.
    QString TextdateiAlle(const QString& ordner, const TAnwenderNamen& namen);

protected:
    QByteArray Ansicht() override;
    bool Sichtbar(const TNotiz& n) const override;

private:
    QString Exportieren(const QString& ordner, const QString& dateiname,
                        const TAnwenderNamen& namen, bool alle);

    std::function<TNotizAnsicht()> ansicht_;
    TNotizAnsicht geladeneAnsicht_;
};
