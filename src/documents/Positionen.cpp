/*
 * Holds the line items of one document, copies them to another document and repairs the item file.
 * The member vorgang_ is the filter that Sichtbar and Ansicht read, so Laden sets it before the
 * base class loads. Reparieren passes the documents to Ausbessern in a similar way, through a list
 * that is filled only while the repair runs.
 */
#include "Positionen.h"

#include "Belegbestand.h"

void TwwPosition::Kopieren(const TwwPosition& quelle) {
    // The assignment overwrites the whole record, so the number this record already has is kept
    // aside and put back.
    const std::int32_t nummer = Nummer;
    satz() = quelle.satz();
    Nummer = nummer;
    // With the source's position left in, two items would point at the same stored text.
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
    // Set after the base class has filled in its own defaults, so that this rate stands.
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
    // This replaces the loaded items: afterwards the object is set to `quelle`, not to `ziel`.
    Laden(quelle);
    // Counted once before the loop, so records added by it are not copied in turn.
    const int anzahl = Anzahl();
    for (int i = 0; i < anzahl; ++i) {
        // Each copy in one write, whole with its text: the new document is not saved yet,
        // so a crash leaves only items of a document nobody sees, which the repair takes
        // out.
        const TwwPosition q = Eintrag(i);
        NeuMitTexten(
            [&](TwwPosition& p) {
                // Must come first: it overwrites every field but the number, and would undo the
                // stamp and the new document set below.
                p.Kopieren(q);
                p.Zeitstempel = zeitstempel;
                p.Bearbeiter = bearbeiter;
                p.Vorgang = ziel;
                if (!mitSeriennummer)
                    p.Seriennummer = {};
            },
            {Text(i)}, true);
    }
    return {};
}

TwwPositionen::Reorganisationsbericht TwwPositionen::Reparieren() {
    // Read before the reorganisation, because Ausbessern looks up each item's document in this
    // list.
    vorgaengeZurReparatur_ = Belegbestand::VorgaengeLesen(umgebung());
    Reorganisationsbericht b;
    try {
        b = ReorganisierenMitBericht(TNummerung::Behalten);
    } catch (...) {
        // The list must not outlive a failed repair, so it is emptied before the exception goes
        // on.
        vorgaengeZurReparatur_.clear();
        throw;
    }
    int ohneVorgang = 0;
    // A second pass over the file after the repair. It only counts undeleted items whose document
    // is missing, for the report, and changes nothing.
    for (const PositionSatz& p : Belegbestand::PositionenLesen(umgebung())) {
        if (p.Geloescht == 0 && Belegbestand::Zuordnen(vorgaengeZurReparatur_, p.Vorgang) ==
                                    Belegbestand::TZugehoerigkeit::Fehlt)
            ++ohneVorgang;
    }
    vorgaengeZurReparatur_.clear();
    if (ohneVorgang > 0) {
        b.hinweise << QStringLiteral("%1 Positionen gehören zu Vorgängen, die die Vorgangsdatei "
                                     "nicht hat; sie bleiben. Bitte die Vorgangsdatei aus der "
                                     "Sicherung zurückholen.")
                          .arg(ohneVorgang);
    }
    return b;
}

// Returns true when it changed the record. An item whose document is missing falls through to the
// end and keeps even its lock, unless it is locked with document 0.
bool TwwPositionen::Ausbessern(PositionSatz& s) const {
    if (s.Geloescht != 0)
        return false;
    const Belegbestand::TZugehoerigkeit z =
        Belegbestand::Zuordnen(vorgaengeZurReparatur_, s.Vorgang);
    // A new item is written locked with no document until its first save: one still
    // like that was never filled.
    const bool leer = s.Gesperrt != 0 && s.Vorgang == 0;
    if (leer || z == Belegbestand::TZugehoerigkeit::Abgebrochen) {
        s.Geloescht = 1;
        s.Gesperrt = 0;
        return true;
    }
    if (s.Gesperrt != 0 && z == Belegbestand::TZugehoerigkeit::Vorgang) {
        s.Gesperrt = 0;
        return true;
    }
    return false;
}
