/*
 * Reads the documents and line items as raw records from their .dat files and tells how the two
 * fit together. One template does the reading for both record types; the other functions work on
 * the records handed to them. A document's number is its place in the file counted from 1, and the
 * range checks here rest on that.
 */
#include "Belegbestand.h"

#include "store/Datei.h"

#include <cstring>

namespace {

template <class Satz> std::vector<Satz> lesen(const TStoreUmgebung& u, const TRegisterArt& art) {
    const QString pfad =
        Dateisystem::finden(u.datenverzeichnis, art.dateiBasisname + QStringLiteral(".dat"));
    if (!Dateisystem::existiert(pfad))
        return {};
    const TDatei d = TDatei::oeffnen(pfad, TDatei::Modus::Lesen, u.wartezeit);
    d.sperren(TSperrbereich::Alle(), false, u.wartezeit);
    // The division drops a record cut off at the end: with 100-byte records, a file of 250 bytes
    // gives 2 records and 200 bytes are read.
    const std::int64_t ganze = d.groesse() / std::int64_t{sizeof(Satz)};
    const QByteArray bytes = d.lesen(0, ganze * std::int64_t{sizeof(Satz)});
    std::vector<Satz> saetze(static_cast<std::size_t>(bytes.size()) / sizeof(Satz));
    if (!saetze.empty())
        std::memcpy(saetze.data(), bytes.constData(), saetze.size() * sizeof(Satz));
    return saetze;
}

} // namespace

std::vector<VorgangSatz> Belegbestand::VorgaengeLesen(const TStoreUmgebung& u) {
    return lesen<VorgangSatz>(u, TwwVorgaenge::Beschreibung());
}

std::vector<PositionSatz> Belegbestand::PositionenLesen(const TStoreUmgebung& u) {
    return lesen<PositionSatz>(u, TwwPositionen::Beschreibung());
}

bool Belegbestand::Abgebrochen(const VorgangSatz& v) {
    return (v.Gesperrt != 0 || v.Geloescht != 0) && v.Vorgangsnummer.text().trimmed().isEmpty();
}

Belegbestand::TZugehoerigkeit Belegbestand::Zuordnen(const std::vector<VorgangSatz>& vorgaenge,
                                                     std::int32_t vorgang) {
    // The range comes first because the number is used as an index: of 5 documents, 1 to 5 go on
    // to Abgebrochen, while 0 and 6 are Fehlt.
    if (vorgang < 1 || static_cast<std::size_t>(vorgang) > vorgaenge.size())
        return TZugehoerigkeit::Fehlt;
    return Abgebrochen(vorgaenge[static_cast<std::size_t>(vorgang) - 1])
               ? TZugehoerigkeit::Abgebrochen
               : TZugehoerigkeit::Vorgang;
}

Belegbestand::TUeberhang Belegbestand::Ueberhang(const std::vector<PositionSatz>& positionen,
                                                 std::int64_t anzahl) {
    TUeberhang u;
    for (const PositionSatz& p : positionen) {
        if (p.Geloescht == 0 && p.Vorgang > anzahl) {
            ++u.positionen;
            u.hoechsterVorgang = std::max(u.hoechsterVorgang, p.Vorgang);
        }
    }
    return u;
}
