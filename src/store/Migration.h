#pragma once

#include "Datei.h"
#include "Umgebung.h"

#include <QDir>
#include <QSet>
#include <cstring>
#include <mutex>
#include <type_traits>

inline QString AltdateiDanebenText(const QString& altDat, const QString& neuDat) {
    return QStringLiteral("Neben der Datei \"%1\" liegt noch die ältere \"%2\". Sie wird nicht "
                          "übernommen, damit nichts überschrieben wird; beide Dateien bleiben "
                          "unverändert. Bitte die ältere Datei prüfen und entfernen.")
        .arg(neuDat, altDat);
}

// True the first time in this process that `schluessel` is asked for.
inline bool ErstmalsMelden(const QString& schluessel) {
    static std::mutex schutz;
    static QSet<QString> gemeldet;
    const std::lock_guard<std::mutex> l(schutz);
    if (gemeldet.contains(schluessel))
        return false;
    gemeldet.insert(schluessel);
    return true;
}

// Moves a register from an older record format to the current one: the old record
// file is copied unchanged into the backup folder, every record is rebuilt field by
// field by `umwandeln`, and the old memo file takes the new memo name. Every file is
// written under a temporary name and renamed into place; the memo file moves first and
// the old record file goes last, so a crash leaves either the old record file, which the
// next start simply migrates again, or the complete new register beside it, which is
// then told like any leftover below.
// Returns whether a migration ran (the old file existed and the new one did not).
//
// An old file beside a current one is a leftover (a copy put back from a backup, an
// older workstation): migrating it would overwrite everything done since. Both files
// stay as they are, and the user is told once per run of the program.
template <class Alt, class Neu, class Umwandeln>
bool FormatMigrieren(const TStoreUmgebung& u, const QString& altBasis, const QString& neuBasis,
                     bool mitMemo, Umwandeln umwandeln, const QString& meldung) {
    static_assert(std::is_trivially_copyable_v<Alt> && std::is_trivially_copyable_v<Neu>);
    const QString altDat =
        Dateisystem::finden(u.datenverzeichnis, altBasis + QStringLiteral(".dat"));
    if (!Dateisystem::existiert(altDat))
        return false;
    const QString neuDat =
        Dateisystem::finden(u.datenverzeichnis, neuBasis + QStringLiteral(".dat"));
    if (Dateisystem::existiert(neuDat)) {
        if (ErstmalsMelden(altDat))
            u.informieren(AltdateiDanebenText(altDat, neuDat));
        return false;
    }

    QByteArray alt;
    {
        TDatei d = TDatei::oeffnen(altDat, TDatei::Modus::Lesen, u.wartezeit);
        alt = d.lesen(0, d.groesse());
    }
    if (alt.size() % static_cast<qsizetype>(sizeof(Alt)) != 0) {
        throw StoreFehler(
            FehlerArt::Beschaedigt,
            QStringLiteral("Die Datei \"%1\" ist beschädigt: %2 Bytes sind keine ganze "
                           "Zahl von Sätzen zu %3 Bytes.")
                .arg(altDat)
                .arg(alt.size())
                .arg(sizeof(Alt)));
    }

    const QString sicherung = u.sicherungsverzeichnis();
    if (!QDir().mkpath(sicherung)) {
        throw StoreFehler(
            FehlerArt::EinAusgabe,
            QStringLiteral("Der Sicherungsordner \"%1\" lässt sich nicht anlegen.").arg(sicherung));
    }
    Dateisystem::atomarSchreiben(sicherung + altBasis + QStringLiteral(".dat"), alt);

    const qsizetype n = alt.size() / static_cast<qsizetype>(sizeof(Alt));
    QByteArray neu;
    neu.reserve(n * static_cast<qsizetype>(sizeof(Neu)));
    for (qsizetype i = 0; i < n; ++i) {
        Alt a;
        std::memcpy(&a, alt.constData() + i * static_cast<qsizetype>(sizeof(Alt)), sizeof a);
        const Neu s = umwandeln(a);
        neu.append(reinterpret_cast<const char*>(&s), sizeof s);
    }

    if (mitMemo) {
        const QString altTxm =
            Dateisystem::finden(u.datenverzeichnis, altBasis + QStringLiteral(".txm"));
        if (Dateisystem::existiert(altTxm))
            Dateisystem::umbenennen(
                altTxm, Dateisystem::finden(u.datenverzeichnis, neuBasis + QStringLiteral(".txm")));
    }
    Dateisystem::atomarSchreiben(neuDat, neu);
    Dateisystem::loeschen(altDat);
    Dateisystem::ordnerSichern(u.datenverzeichnis);
    u.informieren(meldung);
    return true;
}
