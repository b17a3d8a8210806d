#include "Vorgangsprotokoll.h"

#include "store/Datum.h"

QString ProtokollEreignisText(std::uint8_t ereignis) {
    static const char* const texte[] = {"",        "Angelegt",    "Status", "Freigabe",
                                        "Zahlung", "Fortgeführt", "Mail",   "Geändert",
                                        "Kunde",   "Bearbeiter",  "Nummer", "Positionen"};
    if (ereignis >= std::size(texte))
        return QString::number(ereignis);
    return QString::fromUtf8(texte[ereignis]);
}

TRegisterArt TVorgangsprotokoll::Beschreibung() {
    TRegisterArt a{QStringLiteral("Vorgangsprotokoll_001"),
                   -1,
                   QStringLiteral("Vorgangsprotokoll nicht gefunden oder gesperrt!"),
                   {},
                   false};
    // The trail is the proof of what happened to an invoice: on disk at once.
    a.dauerhaft = true;
    return a;
}

TVorgangsprotokoll::TVorgangsprotokoll(std::shared_ptr<const TStoreUmgebung> umgebung)
    : TRegister<TProtokollEintrag>(std::move(umgebung), Beschreibung(), nullptr) {
    Einrichten();
}

void TVorgangsprotokoll::Laden(std::int32_t vorgang) {
    vorgang_ = vorgang;
    TRegister<TProtokollEintrag>::Laden();
}

void TVorgangsprotokoll::Schreiben(std::int32_t vorgang, const QString& vorgangsnummer,
                                   TProtokollEreignis was, int anwender, const QString& alt,
                                   const QString& neu, const QDateTime& wann) {
    TProtokollEintrag& e = Neu();
    e.Vorgang = vorgang;
    e.Zeitpunkt = Datum::ausZeitpunkt(wann);
    e.Anwender = static_cast<std::uint8_t>(anwender);
    e.Ereignis = static_cast<std::uint8_t>(was);
    e.Vorgangsnummer.setzen(vorgangsnummer);
    e.Alt.setzen(alt);
    e.Neu.setzen(neu);
    const TStatus st = Speichern(LetzterIndex());
    // Nobody else ever writes a step of ours: a refusal is damage, not a conflict.
    if (!st)
        throw StoreFehler(FehlerArt::Beschaedigt, st.text());
    // The list holds only what a load chose; the new step is in the file.
    LetztenEntfernen();
}
