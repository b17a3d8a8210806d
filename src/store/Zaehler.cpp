/*
 * Keeps the counter file: creates it filled with zeros, checks its size, and reads or raises one
 * 8-byte slot. The overloads taking the environment open the file for a single operation and hand
 * it to those taking an open file. Raising locks the slot before it reads and writes, while
 * reading takes no lock.
 */
#include "Zaehler.h"

#include "Datei.h"

#include <cerrno>

#include <QtEndian>

QString Zaehler::pfad(const TStoreUmgebung& u) {
    return Dateisystem::finden(u.datenverzeichnis, Zaehler::dateiname());
}

namespace {

[[noreturn]] void nichtGefunden(const TDatei& d) {
    if (d.keineDatei())
        throw StoreFehler(FehlerArt::Beschaedigt,
                          QStringLiteral("DZ-Datei nicht gefunden oder gesperrt!\r\n") +
                              Dateisystem::keineDateiText(d.pfad()));
    if (Dateisystem::keineBerechtigung(d.fehler()))
        throw StoreFehler(FehlerArt::NichtGefunden, Dateisystem::keineBerechtigungText(d.pfad()));
    throw StoreFehler(FehlerArt::NichtGefunden,
                      QStringLiteral("DZ-Datei nicht gefunden oder gesperrt!\r\n\"%1\": %2")
                          .arg(d.pfad(), Dateisystem::systemFehler(d.fehler())));
}

void groessePruefen(const TDatei& d) {
    const auto g = d.groesse();
    if (g != Zaehler::DateiGroesse) {
        throw StoreFehler(FehlerArt::Beschaedigt,
                          QStringLiteral("DZ-Datei \"%1\" ist beschädigt: %2 statt %3 Bytes.")
                              .arg(d.pfad())
                              .arg(g)
                              .arg(Zaehler::DateiGroesse));
    }
}

void platzPruefen(int platz) {
    if (platz < 0 || platz >= Zaehler::Plaetze)
        throw StoreFehler(FehlerArt::Ungueltig,
                          QStringLiteral("Zählerplatz %1 gibt es nicht.").arg(platz));
}

} // namespace

void Zaehler::pruefenOderAnlegen(const TStoreUmgebung& u) {
    const QString p = pfad(u);
    TDatei d = TDatei::versuchen(p, TDatei::Modus::LesenSchreiben);
    // Only a missing file leads to creation; any other failed open goes straight to the error
    // below.
    if (!d.offen() && d.fehler() == ENOENT)
        d = TDatei::versuchen(p, TDatei::Modus::Anlegen);
    if (!d.offen())
        nichtGefunden(d);
    // A file that is still empty was just created, here or by another workstation a
    // moment ago; whoever holds the lock first fills it, the other finds it filled.
    if (d.groesse() == 0) {
        d.sperren(TSperrbereich::Alle(), true, u.wartezeit);
        // The size is asked again under the lock, because another workstation may have filled the
        // file meanwhile and already raised a slot, which writing zeros would wipe out.
        if (d.groesse() == 0) {
            const QByteArray nullen(static_cast<qsizetype>(DateiGroesse), '\0');
            d.schreiben(0, nullen);
        }
    }
    groessePruefen(d);
}

std::int64_t Zaehler::lesen(const TStoreUmgebung& u, int platz) {
    platzPruefen(platz);
    return lesen(TDatei::oeffnen(pfad(u), TDatei::Modus::LesenSchreiben, u.wartezeit), platz);
}

std::int64_t Zaehler::erhoehen(const TStoreUmgebung& u, int platz) {
    platzPruefen(platz);
    return erhoehen(TDatei::oeffnen(pfad(u), TDatei::Modus::LesenSchreiben, u.wartezeit), platz,
                    u.wartezeit);
}

std::int64_t Zaehler::lesen(const TDatei& d, int platz) {
    platzPruefen(platz);
    std::int64_t wert = 0;
    // Slots lie back to back without a header, so slot 3 occupies bytes 24 to 31.
    d.lesenIn(platz * 8, &wert, 8);
    return qFromLittleEndian(wert);
}

std::int64_t Zaehler::erhoehen(const TDatei& d, int platz, std::chrono::milliseconds wartezeit,
                               std::int64_t schritt) {
    // The check comes before the number turns into a lock range and a file offset; 0 to 50 pass.
    platzPruefen(platz);
    // The lock has to precede the read: two workstations that both read 7 would otherwise both
    // write 8, and one increment would be lost.
    d.sperren(TSperrbereich::Zaehlerplatz(platz), true, wartezeit);
    std::int64_t wert = 0;
    d.lesenIn(platz * 8, &wert, 8);
    const std::int64_t neu = qFromLittleEndian(wert) + schritt;
    wert = qToLittleEndian(neu);
    d.schreiben(platz * 8, &wert, 8);
    return neu;
}
