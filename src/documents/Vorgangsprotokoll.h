#pragma once

#include "store/Register.h"
#include "store/ShortString.h"

#include <QDateTime>
#include <cstddef>
#include <cstdint>

// One step in the life of a document as Vorgangsprotokoll_001.dat keeps it: 184 bytes,
// appended and never changed. The file is this program's own; older copies of the
// program neither read nor write it.
struct ProtokollSatz {
    std::uint8_t Geloescht;
    std::uint8_t Gesperrt;
    std::uint8_t Fueller1[2];
    std::int32_t Nummer;
    std::int32_t Vorgang; // the document's Nummer
    std::uint8_t Fueller2[4];
    double Zeitpunkt;
    std::uint8_t Anwender; // who; 0 = tavrion-admin or a script
    std::uint8_t Ereignis; // TProtokollEreignis
    ShortString<30> Vorgangsnummer;
    ShortString<60> Alt;
    ShortString<60> Neu;
    std::uint8_t Fueller3[5];
};
static_assert(sizeof(ProtokollSatz) == 184);
static_assert(offsetof(ProtokollSatz, Vorgang) == 8);
static_assert(offsetof(ProtokollSatz, Zeitpunkt) == 16);
static_assert(offsetof(ProtokollSatz, Anwender) == 24);
static_assert(offsetof(ProtokollSatz, Ereignis) == 25);
static_assert(offsetof(ProtokollSatz, Vorgangsnummer) == 26);
static_assert(offsetof(ProtokollSatz, Alt) == 57);
static_assert(offsetof(ProtokollSatz, Neu) == 118);

enum class TProtokollEreignis : std::uint8_t {
    Angelegt = 1,     // first save, number drawn
    Status = 2,       // status changed
    Freigabe = 3,     // release state changed
    Zahlung = 4,      // payment booked; Alt/Neu: the open amount
    Fortgefuehrt = 5, // continued into a new document; Neu: its number
    Mail = 6,         // mailed; Neu: the address
    Geaendert = 7,    // head data changed in the form
    Kunde = 8,        // customer changed; Alt/Neu: address numbers
    Bearbeiter = 9,   // taken over by another user
    Nummer = 10,      // number changed by the administrator
    Positionen = 11,  // line items changed; Alt/Neu: the gross total
};

// The name of an event as tavrion-admin prints it: "Status", "Zahlung", ...
QString ProtokollEreignisText(std::uint8_t ereignis);

class TProtokollEintrag : public TEintrag<ProtokollSatz> {
public:
    static constexpr std::array<TextFeld<ProtokollSatz>, 0> Texte{};
};

// The audit trail of the documents: who did what when, from which value to which.
class TVorgangsprotokoll : public TRegister<TProtokollEintrag> {
public:
    static TRegisterArt Beschreibung();

    explicit TVorgangsprotokoll(std::shared_ptr<const TStoreUmgebung> umgebung);

    // Appends one step. Throws StoreFehler when the file cannot be written.
    void Schreiben(std::int32_t vorgang, const QString& vorgangsnummer, TProtokollEreignis was,
                   int anwender, const QString& alt, const QString& neu, const QDateTime& wann);

    // The steps of one document in the order they happened; every step with 0.
    void Laden(std::int32_t vorgang);

protected:
    QByteArray Ansicht() override { return QByteArray::number(vorgang_); }
    bool Sichtbar(const TProtokollEintrag& e) const override {
        return vorgang_ == 0 || e.Vorgang == vorgang_;
    }

private:
    std::int32_t vorgang_ = 0;
};
