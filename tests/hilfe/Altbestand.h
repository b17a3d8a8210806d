#pragma once

// An installation as a firm brings it after ten years with the older program: several
// users (one of them gone), years of notes, appointments whose reminder byte was never
// cleared, "für alle" groups, clock-ins never closed, documents whose totals were summed
// line by line, records left locked by a crashed workstation, deleted records, file
// names in the spelling a Windows share left them, and the old user file beside the new
// one. Tests only.

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>

struct TAltbestand {
    QString wurzel; // the tenant root, ends with '/'
    QString daten;  // its data directory, ends with '/'
    QDate heute;    // the day the installation was "left": everything lies before it

    // Users 1 (Anna, administrator), 2 (Bea), 3 (Carl: the open clock-in of 12.03.2019),
    // 4 (Dora, no longer active), 5 (Emil).
    static constexpr int Anna = 1, Bea = 2, Carl = 3, Dora = 4, Emil = 5;

    // Anna's appointments of 2019 to 2024 with the reminder byte still set, active and
    // inactive; and the one still to come (a reminder a week ahead).
    int alteErinnerungenAktiv = 0;
    int alteErinnerungenInaktiv = 0;
    QString kommenderTermin;

    // The delivered invoice whose VAT the older program summed per line: stored
    // net 79,00, VAT 15,02, gross and open 94,02 (the per-rate sum gives 15,01).
    std::int32_t alteRechnung = 0;
    QString alteRechnungsnummer;
    // A quote in preparation and a cancellation, both with per-line totals.
    std::int32_t altesAngebot = 0;
    std::int32_t alteStornierung = 0;
};

// Makes the installation under `wurzel` (created if missing); `heute` is the last day
// of its history. Fails the calling test (gtest) when a step does not work.
TAltbestand AltbestandAnlegen(const QString& wurzel, const QDate& heute);
