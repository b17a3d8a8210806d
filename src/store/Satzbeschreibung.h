#pragma once

#include "Pruefung.h"
#include "Register.h"
#include "ShortString.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

// What an administrator's tool knows of a register without opening it as a store: its
// files, how to check them and how each record reads as a line of JSON. Every register
// describes itself once in its own files; the register table lists the descriptions.

// One field of a record as JSON: its key and how its value is written. `satz` points
// at the record's bytes, `texte` holds the whole memo file.
struct TSatzfeld {
    QString name;
    std::function<QString(const char* satz, const QByteArray& texte)> wert;
    // A date (Zeitpunkt): where its double lies in the record, so that the check can name
    // a record whose date is no number at all; -1 for every other field.
    qsizetype datum = -1;
};

struct TRegisterBeschreibung {
    QString name;     // tavrion-admin's name for it: "notizen"
    QString mehrzahl; // "Notizen", in messages about it
    TRegisterArt art; // files, counter slot, status sound, error text
    qsizetype satzgroesse = 0;
    bool mitTexten = false;
    // A file of an earlier format: checked only while it is there, never printed.
    bool altformat = false;
    std::vector<TSatzfeld> felder;
    // The read-only check of the files.
    std::function<TPruefergebnis(const TStoreUmgebung&)> pruefen;

    Ersetzung::TPaar Paar() const { return {art.dateiBasisname, satzgroesse, mitTexten}; }
};

// The description of a register with flag bytes, checked as every such register is
// (RegisterPruefen); the register adds its JSON fields.
template <class Item>
TRegisterBeschreibung BeschreibungMitKennzeichen(const QString& name, const QString& mehrzahl,
                                                 const TRegisterArt& art) {
    TRegisterBeschreibung b;
    b.name = name;
    b.mehrzahl = mehrzahl;
    b.art = art;
    b.satzgroesse = sizeof(typename Item::Satz);
    b.mitTexten = Item::Texte.size() > 0;
    b.pruefen = [art](const TStoreUmgebung& u) { return RegisterPruefen<Item>(u, art); };
    return b;
}

namespace Json {
QString text(const QString& s);
QString wahr(bool b);
// A moment stored as days since 1899-12-30; null for none.
QString zeitpunkt(double tage);
} // namespace Json

// Builds the JSON fields of record type S, in the order they are added.
template <class S> class TFelder {
public:
    template <class T> TFelder& Zahl(const char* name, T S::*feld) {
        return Eigen(name, [feld](const S& s) { return QString::number(s.*feld); });
    }
    TFelder& Wahr(const char* name, std::uint8_t S::*feld) {
        return Eigen(name, [feld](const S& s) { return Json::wahr(s.*feld != 0); });
    }
    template <std::size_t N> TFelder& Text(const char* name, ShortString<N> S::*feld) {
        return Eigen(name, [feld](const S& s) { return Json::text((s.*feld).text()); });
    }
    TFelder& Zeitpunkt(const char* name, double S::*feld) {
        Eigen(name, [feld](const S& s) { return Json::zeitpunkt(s.*feld); });
        const S muster{};
        felder_.back().datum =
            reinterpret_cast<const char*>(&(muster.*feld)) - reinterpret_cast<const char*>(&muster);
        return *this;
    }
    // A list of numbers; with `ende`, the list stops before the first value equal to it.
    template <class T, std::size_t N>
    TFelder& Liste(const char* name, T (S::*feld)[N], std::optional<long long> ende = {}) {
        return Eigen(name, [feld, ende](const S& s) {
            QStringList werte;
            for (const T& w : s.*feld) {
                if (ende && static_cast<long long>(w) == *ende)
                    break;
                werte << QString::number(w);
            }
            return QLatin1Char('[') + werte.join(QLatin1Char(',')) + QLatin1Char(']');
        });
    }
    // The text a memo reference points at; empty when it lies outside the memo file.
    TFelder& Memotext(const char* name, std::int32_t S::*position, std::int32_t S::*laenge) {
        felder_.push_back(
            {QString::fromUtf8(name), [position, laenge](const char* roh, const QByteArray& texte) {
                 const S s = lesen(roh);
                 QString text;
                 if (s.*position >= 0 && s.*laenge > 0 && s.*position < texte.size())
                     text = Win1252::dekodieren(texte.mid(s.*position, s.*laenge));
                 return Json::text(text);
             }});
        return *this;
    }
    template <class F> TFelder& Eigen(const char* name, F wert) {
        felder_.push_back({QString::fromUtf8(name), [wert](const char* roh, const QByteArray&) {
                               return QString(wert(lesen(roh)));
                           }});
        return *this;
    }
    std::vector<TSatzfeld> fertig() { return std::move(felder_); }

private:
    static S lesen(const char* roh) {
        S s;
        std::memcpy(&s, roh, sizeof s);
        return s;
    }
    std::vector<TSatzfeld> felder_;
};

// The register's check (`pruefen`), and then whether every date of every record is a
// number at all: a damaged date (not a number, infinite) breaks the order of a sorted list
// and every sum of days, so it is named like the other damage, "N Sätze mit ungültigem
// Datum (Satz 3, Feld Anfangsdatum)". The dates are the Zeitpunkt fields of `felder`.
TPruefergebnis BeschreibungPruefen(const TStoreUmgebung& u, const TRegisterBeschreibung& b);

// Writes every record of the register as one line of JSON to `aus`, reading under a
// shared lock so that no half-written record is seen. Returns an empty text when all
// went well, else the German message for the administrator (a missing file, an
// incomplete record at the end: the whole records are written all the same).
QString RegisterAusgeben(const TStoreUmgebung& u, const TRegisterBeschreibung& b, QTextStream& aus);
