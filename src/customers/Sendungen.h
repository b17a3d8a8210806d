#pragma once

#include "store/Register.h"
#include "store/ShortString.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// One item of the outgoing post as post_004.dat holds it: 360 bytes.
struct SendungSatz {
    std::uint8_t Geloescht;
    std::uint8_t Gesperrt;
    std::uint8_t Fueller1[2];
    std::int32_t Nummer;
    std::int32_t Textposition; // the remark ("Bemerkung")
    std::int32_t Textlaenge;
    double Versanddatum; // the sort key
    double Zeitstempel;  // creation
    std::uint8_t Bearbeiter;
    std::uint8_t Fueller2[3];
    std::int32_t Adresse; // number of the recipient's address
    ShortString<5> Anrede;
    ShortString<50> Empfaenger; // the address's Suchbegriff
    ShortString<50> Kontakt;
    ShortString<50> Ort;
    ShortString<50> Rechnungsnummer;
    ShortString<50> Inhalt;
    std::uint8_t Postart; // 0..15, see TSendung::ArtText
    ShortString<50> Sendungsnummer;
    std::uint8_t Versandstatus; // 0 none, 1 prepared, 2 sent, 3 delivered
    std::uint8_t Fueller3[6];
};
static_assert(sizeof(SendungSatz) == 360);
static_assert(offsetof(SendungSatz, Nummer) == 4);
static_assert(offsetof(SendungSatz, Textposition) == 8);
static_assert(offsetof(SendungSatz, Textlaenge) == 12);
static_assert(offsetof(SendungSatz, Versanddatum) == 16);
static_assert(offsetof(SendungSatz, Zeitstempel) == 24);
static_assert(offsetof(SendungSatz, Bearbeiter) == 32);
static_assert(offsetof(SendungSatz, Adresse) == 36);
static_assert(offsetof(SendungSatz, Anrede) == 40);
static_assert(offsetof(SendungSatz, Empfaenger) == 46);
static_assert(offsetof(SendungSatz, Kontakt) == 97);
static_assert(offsetof(SendungSatz, Ort) == 148);
static_assert(offsetof(SendungSatz, Rechnungsnummer) == 199);
static_assert(offsetof(SendungSatz, Inhalt) == 250);
static_assert(offsetof(SendungSatz, Postart) == 301);
static_assert(offsetof(SendungSatz, Sendungsnummer) == 302);
static_assert(offsetof(SendungSatz, Versandstatus) == 353);

class TSendung : public TEintrag<SendungSatz> {
public:
    static constexpr std::array<TextFeld<SendungSatz>, 1> Texte{
        TextFeld<SendungSatz>{&SendungSatz::Textposition, &SendungSatz::Textlaenge}};

    static constexpr int Artanzahl = 16;   // with 0, the entry for nothing chosen
    static constexpr int Statusanzahl = 4; // with 0, "Alle", which only the view uses
    static constexpr std::uint8_t Vorbereitet = 1;
    static constexpr std::uint8_t Versandt = 2;
    static constexpr std::uint8_t Zugestellt = 3;

    // Everything but the number; the copy has no text yet.
    void Assign(const TSendung& quelle);

    // Empty for a value outside the tables.
    static QString StatusText(int status);
    static QString ArtText(int art);
    // Parcels (7..9) are tracked by the parcel carrier, everything else by the letter carrier.
    static bool IstPaket(int art) { return art >= 7 && art <= 9; }
    // Registered letters (3..5) and parcels carry a shipment number.
    static bool HatSendungsnummer(int art) { return (art >= 3 && art <= 5) || IstPaket(art); }
};

// A recipient that an earlier item went to, offered when a new one is typed.
struct TSendungsvorschlag {
    std::int32_t nummer = 0;
    QString anrede, empfaenger, kontakt, ort;
};

// The beginning that the shipment numbers of one carrier share, learnt from the stored
// numbers: it is prefilled when a number is entered.
class TNummernpraefix {
public:
    explicit TNummernpraefix(QString start) : start_(start), wert_(std::move(start)) {}
    const QString& Wert() const { return wert_; }
    void Zuruecksetzen() { wert_ = start_; }
    // Takes the number when the prefix begins with its first two characters: a prefix
    // still at its short starting value becomes the whole number, a longer one shrinks
    // to what it has in common with the number. False when the number is not taken.
    bool Anbieten(const QString& nummer);

private:
    QString start_;
    QString wert_;
};

// The outgoing post: every letter, parcel, fax or mail that leaves the house.
class TSendungen : public TRegister<TSendung> {
public:
    static TRegisterArt Beschreibung();
    static constexpr int AufbewahrungTage = 730;

    // `statusfilter`: the signed-in user's view (0 every item, else one status), asked
    // at every load. `heute`: the day the purge counts from.
    TSendungen(
        std::shared_ptr<const TStoreUmgebung> umgebung, std::function<int()> statusfilter,
        IStatusEmpfaenger* besitzer = nullptr,
        std::function<QDate()> heute = [] { return QDate::currentDate(); });

    int Vergleichen(const TSendung& a, const TSendung& b) const override;

    int GeladenerFilter() const { return filter_; }

    // One suggestion per recipient name, from every item in the file (whatever the
    // view), with the highest record number of that name, sorted by name.
    int VorschlagAnzahl() const { return static_cast<int>(vorschlaege_.size()); }
    const TSendungsvorschlag& Vorschlag(int index) const {
        return vorschlaege_[static_cast<std::size_t>(index)];
    }

    // What the stored numbers of each carrier begin with ("JJD", "RG" while none is known).
    const QString& Paketpraefix() const { return paket_.Wert(); }
    const QString& Einschreibenpraefix() const { return einschreiben_.Wert(); }
    // The prefix to prefill for a number of this kind; empty for kinds without one.
    QString Praefix(int art) const;

protected:
    QByteArray Ansicht() override;
    bool Sichtbar(const TSendung& s) const override;
    void NachLaden() override;
    // Suggestions come from every record of the file.
    bool JedenSatzSehen() const override { return true; }
    bool Entfernen(const SendungSatz& s) const override;

private:
    struct Roh {
        std::int32_t nummer;
        QByteArray anrede, empfaenger, kontakt, ort; // as the file holds them
    };
    void Sammeln(const TSendung& s) const;

    std::function<int()> filterFragen_;
    std::function<QDate()> heute_;
    int filter_ = 0;
    // Gathered by the load from every record it reads, in file order.
    mutable std::vector<Roh> gesammelt_;
    // The gathered recipient names, sorted, each with its place in `gesammelt_`: the
    // suggestions a record could match are those whose name begins with its own.
    mutable std::multimap<std::string, std::size_t, std::less<>> namen_;
    mutable TNummernpraefix paketNeu_{QStringLiteral("JJD")};
    mutable TNummernpraefix einschreibenNeu_{QStringLiteral("RG")};
    TNummernpraefix paket_{QStringLiteral("JJD")};
    TNummernpraefix einschreiben_{QStringLiteral("RG")};
    std::vector<TSendungsvorschlag> vorschlaege_;
};
