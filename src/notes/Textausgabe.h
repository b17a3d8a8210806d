#pragma once

#include "store/Datei.h"
#include "store/Fehler.h"
#include "store/Windows1252.h"

#include <QDateTime>
#include <QDir>
#include <QString>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

// Short name (Kürzel) of the user with a number, nothing for a number no user has.
using TAnwenderNamen = std::function<std::optional<QString>(int nummer)>;

// What the text exports of notes and appointments share.
namespace Textausgabe {

// "Di 15.12.2026, 09:30:00"
inline QString Zeit(const QDateTime& t) {
    static const char* const wochentage[] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
    return QString::fromLatin1(wochentage[t.date().dayOfWeek() - 1]) + QLatin1Char(' ') +
           t.toString(QStringLiteral("dd.MM.yyyy, hh:mm:ss"));
}

// The user's short name, or "(number)" for a number that belongs to no user.
inline QString Name(const TAnwenderNamen& namen, int nummer) {
    if (namen) {
        if (auto k = namen(nummer))
            return *k;
    }
    return QStringLiteral("(%1)").arg(nummer);
}

inline bool Bekannt(const TAnwenderNamen& namen, int nummer) {
    return namen && namen(nummer).has_value();
}

inline QString Eins(std::uint8_t b) {
    return b != 0 ? QStringLiteral("1") : QStringLiteral("0");
}

// Every record of the store's file as it lies there, deleted and locked ones too, read
// under a shared lock; the memo copy is brought up to date for their texts.
template <class Store> std::vector<typename Store::Satz> AlleSaetze(Store& store) {
    using Satz = typename Store::Satz;
    std::vector<Satz> saetze;
    {
        TDatei d = TDatei::oeffnen(store.DatPfad(), TDatei::Modus::LesenSchreiben,
                                   store.umgebung().wartezeit);
        d.sperren(TSperrbereich::Alle(), false, store.umgebung().wartezeit);
        const QByteArray b = d.lesen(0, GanzeSaetze(d, sizeof(Satz)));
        saetze.resize(static_cast<std::size_t>(b.size()) / sizeof(Satz));
        if (!saetze.empty())
            std::memcpy(saetze.data(), b.constData(), static_cast<std::size_t>(b.size()));
    }
    store.TexteLaden();
    return saetze;
}

// The body of an export: with `alle` every record after "Alle <was>:", else the locked
// records, those whose creator is no user and those whose HV is no user, each section
// after its heading. `eintrag` writes one record.
template <class Satz, class Eintrag>
QString Abschnitte(const std::vector<Satz>& saetze, bool alle, const QString& was,
                   const TAnwenderNamen& namen, Eintrag eintrag) {
    QString s;
    const auto abschnitt = [&](const QString& kopf, auto gehoertDazu) {
        s += kopf + QStringLiteral("\r\n");
        for (const Satz& satz : saetze) {
            if (gehoertDazu(satz))
                s += eintrag(satz);
        }
    };
    if (alle) {
        abschnitt(QStringLiteral("Alle %1:").arg(was), [](const Satz&) { return true; });
        return s;
    }
    abschnitt(QStringLiteral("Gesperrte %1: ").arg(was),
              [](const Satz& satz) { return satz.Gesperrt != 0; });
    abschnitt(QStringLiteral("Ersteller nicht bekannt: "),
              [&](const Satz& satz) { return !Bekannt(namen, satz.Ersteller); });
    abschnitt(QStringLiteral("HV nicht bekannt:"),
              [&](const Satz& satz) { return !Bekannt(namen, satz.HV); });
    return s;
}

// Writes `text` (Windows-1252) as `dateiname` into `ordner`, which is made when it is
// missing; a crash leaves the old file or the new one. Returns the full path.
inline QString Schreiben(const QString& ordner, const QString& dateiname, const QString& text) {
    if (!QDir().mkpath(ordner)) {
        throw StoreFehler(
            FehlerArt::EinAusgabe,
            QStringLiteral("Der Ordner \"%1\" lässt sich nicht anlegen.").arg(ordner));
    }
    const QString pfad = QDir(ordner).absoluteFilePath(dateiname);
    Dateisystem::atomarSchreiben(pfad, Win1252::kodieren(text));
    return pfad;
}

} // namespace Textausgabe
