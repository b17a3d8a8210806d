/*
 * Builds the description through which a general tool can read the repair orders without knowing
 * their record type. The common part comes from BeschreibungMitKennzeichen, the field list then
 * ties each output name to a member of AuftragSatz.
 */
#include "AuftraegeRegister.h"

#include "Auftraege.h"

#include <cmath>

TRegisterBeschreibung AuftraegeRegister() {
    // File name and the other register settings come from TAuftraege::Beschreibung, the same
    // source the register itself opens with, so the two cannot drift apart.
    TRegisterBeschreibung b = BeschreibungMitKennzeichen<TAuftrag>(
        QStringLiteral("reparaturen"), QStringLiteral("Reparaturaufträge"),
        TAuftraege::Beschreibung());
    using S = AuftragSatz;
    // The names are literals of their own: renaming a member leaves the output unchanged, and a
    // member added to the record stays invisible until it gets an entry here. The filler bytes
    // have none.
    b.felder = TFelder<S>()
                   .Zahl("Nummer", &S::Nummer)
                   .Wahr("Geloescht", &S::Geloescht)
                   .Wahr("Gesperrt", &S::Gesperrt)
                   .Zahl("Textposition", &S::Textposition)
                   .Zahl("Textlaenge", &S::Textlaenge)
                   .Zeitpunkt("Zeitstempel", &S::Zeitstempel)
                   .Zahl("Bearbeiter", &S::Bearbeiter)
                   .Text("Kunde", &S::Kunde)
                   .Text("Ort", &S::Ort)
                   .Text("EingesandtDurch", &S::EingesandtDurch)
                   .Zeitpunkt("Eingangsdatum", &S::Eingangsdatum)
                   .Text("Geraet", &S::Geraet)
                   .Text("Zubehoer", &S::Zubehoer)
                   .Text("Kurzbeschreibung", &S::Kurzbeschreibung)
                   .Text("Snr", &S::Snr)
                   .Zahl("GekauftBeiUns", &S::GekauftBeiUns)
                   .Zeitpunkt("GekauftAm", &S::GekauftAm)
                   .Zeitpunkt("RMAAngefragtAm", &S::RMAAngefragtAm)
                   .Zeitpunkt("RMAErhaltenAm", &S::RMAErhaltenAm)
                   .Text("RMA", &S::RMA)
                   .Wahr("Garantie", &S::Garantie)
                   // A damaged price (not a number) must not break the JSON line.
                   .Eigen("Preis",
                          [](const S& s) {
                              // JSON knows neither NaN nor infinity, so both become null.
                              // QString::number writes a decimal point whatever the locale: 149.5,
                              // not 149,5.
                              return std::isfinite(s.Preis) ? QString::number(s.Preis)
                                                            : QStringLiteral("null");
                          })
                   .Zeitpunkt("EingeschicktAm", &S::EingeschicktAm)
                   .Zeitpunkt("ZurueckAm", &S::ZurueckAm)
                   .Zahl("Center", &S::Center)
                   .Text("MDatum", &S::MDatum)
                   .Zahl("Status", &S::Status)
                   .Memotext("Bemerkung", &S::Textposition, &S::Textlaenge)
                   .fertig();
    return b;
}
