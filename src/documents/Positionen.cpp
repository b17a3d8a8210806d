#include "Positionen.h"

void TwwPosition::Kopieren(const TwwPosition& quelle) {
    const std::int32_t nummer = Nummer;
    satz() = quelle.satz();
    Nummer = nummer;
    Textposition = -1;
    Textlaenge = 0;
}

TRegisterArt TwwPositionen::Beschreibung() {
    TRegisterArt a{QStringLiteral("wwPositionen_002"), -1,
                   QStringLiteral("Positions-Datei nicht gefunden oder gesperrt!"),
                   QStringLiteral("s_StPositionen"), false};
    // The items are what a document's amounts are made of: on disk like the document.
    a.dauerhaft = true;
    return a;
}

TwwPositionen::TwwPositionen(std::shared_ptr<const TStoreUmgebung> umgebung,
                             IStatusEmpfaenger* besitzer)
    : TRegister<TwwPosition>(std::move(umgebung), Beschreibung(), besitzer) {
    Einrichten();
}

void TwwPositionen::Laden(std::int32_t vorgang) {
    vorgang_ = vorgang;
    TRegister<TwwPosition>::Laden();
}

void TwwPositionen::Vorbelegen(TwwPosition& p) const {
    TRegister<TwwPosition>::Vorbelegen(p);
    p.UstSatz = 19;
}

std::vector<TPositionswert> TwwPositionen::Werte() const {
    std::vector<TPositionswert> w;
    w.reserve(static_cast<std::size_t>(Anzahl()));
    for (int i = 0; i < Anzahl(); ++i)
        w.push_back(Eintrag(i).Wert());
    return w;
}

QByteArray TwwPositionen::Ansicht() {
    return QByteArray::number(vorgang_);
}

bool TwwPositionen::Sichtbar(const TwwPosition& p) const {
    return vorgang_ == 0 || p.Vorgang == vorgang_;
}

TStatus TwwPositionen::Kopieren(std::int32_t quelle, std::int32_t ziel, double zeitstempel,
                                std::uint8_t bearbeiter, bool mitSeriennummer) {
    Laden(quelle);
    const int anzahl = Anzahl();
    for (int i = 0; i < anzahl; ++i) {
        TwwPosition& p = Neu();
        p.Kopieren(Eintrag(i));
        p.Zeitstempel = zeitstempel;
        p.Bearbeiter = bearbeiter;
        p.Vorgang = ziel;
        if (!mitSeriennummer)
            p.Seriennummer = {};
        TextSetzen(LetzterIndex(), Text(i));
        if (const TStatus st = Speichern(LetzterIndex()); !st)
            return st;
    }
    return {};
}
