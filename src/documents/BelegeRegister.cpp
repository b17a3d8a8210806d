/*
 * Describes the registers for documents, line items, articles, last numbers and the document log:
 * each gets a name, its field list and, for three of them, a check of its own. Those checks go
 * beyond a single file. Documents and items are compared with each other through Belegbestand, and
 * the number counters with the numbers the documents already carry. Findings are gathered as texts
 * and turned into one verdict at the end, each kind of finding with its count and the first case
 * as an example.
 */
#include "BelegeRegister.h"

#include "Artikel.h"
#include "Belegbestand.h"
#include "Geld.h"
#include "Positionen.h"
#include "Vorgaenge.h"
#include "Vorgangsprotokoll.h"
#include "store/Pruefung.h"

#include <map>
#include <utility>

namespace {

// Writes an amount with a decimal point instead of the comma. The field lists hand the result on
// as it is, whereas texts in such fields go through Json::text.
template <class T> QString cent(T wert) {
    return Geld::Betragstext(wert).replace(QLatin1Char(','), QLatin1Char('.'));
}

// Adds the findings of a check across files to the register's own verdict: `fehler`
// make it fail, `hinweise` only show in a verdict that is good.
void Ergaenzen(TPruefergebnis& e, const QStringList& fehler, const QStringList& hinweise) {
    if (fehler.isEmpty()) {
        if (e.ok && !hinweise.isEmpty())
            e.zusammenfassung += QStringLiteral("; ") + hinweise.join(QStringLiteral("; "));
        return;
    }
    QStringList alle;
    // The register's own findings go first, without their prefix: "FEHLER: a" becomes "a" before
    // the list is handed to Befund for the new verdict. This relies on a failed verdict starting
    // with exactly that prefix.
    if (!e.ok)
        alle << e.zusammenfassung.mid(QStringLiteral("FEHLER: ").size());
    alle << fehler;
    Befund(e, alle, {});
}

// Names the repair command in a message. The argument has to be the name the register is given
// further below, such as "vorgaenge" or "positionen".
QString reparatur(const char* name) {
    return QStringLiteral("\"tavrion-admin reorganisieren DATENVERZEICHNIS %1\"")
        .arg(QLatin1String(name));
}

TPruefergebnis vorgaengePruefen(const TStoreUmgebung& u) {
    // The check of the single file runs first; what the comparison of both files finds is added to
    // its verdict at the end.
    TPruefergebnis e = RegisterPruefen<TwwVorgang>(u, TwwVorgaenge::Beschreibung());
    const std::vector<VorgangSatz> vorgaenge = Belegbestand::VorgaengeLesen(u);
    const std::vector<PositionSatz> positionen = Belegbestand::PositionenLesen(u);
    QStringList fehler, hinweise;

    // Items beyond the last document are reported in one of two ways: with no documents at all the
    // file itself is taken as lost, otherwise the highest document number the items mention is
    // given. With 10 documents and items for 11 and 14, the message says 2 items, up to number 14.
    const auto ueber = Belegbestand::Ueberhang(positionen, std::ssize(vorgaenge));
    if (ueber.positionen > 0 && vorgaenge.empty()) {
        fehler << QStringLiteral("die Vorgangsdatei fehlt oder ist leer, aber %1.dat hat %2 "
                                 "Positionen von Vorgängen; bitte die Vorgangsdatei aus der "
                                 "Sicherung zurückholen (bis dahin wird kein Vorgang angelegt)")
                      .arg(TwwPositionen::Beschreibung().dateiBasisname)
                      .arg(ueber.positionen);
    } else if (ueber.positionen > 0) {
        fehler << QStringLiteral("%1 Positionen gehören zu Vorgängen hinter dem Ende der Datei "
                                 "(bis Nr. %2); bitte die Vorgangsdatei aus der Sicherung "
                                 "zurückholen (bis dahin wird kein Vorgang angelegt)")
                      .arg(ueber.positionen)
                      .arg(ueber.hoechsterVorgang);
    }

    // Counts the items per document in one pass. The extra element lets the document number,
    // counted from 1, serve as the index; element 0 stays unused. Items outside the range are
    // skipped, as they were dealt with above or belong to a new item without a document.
    std::vector<int> positionenJe(vorgaenge.size() + 1, 0);
    for (const PositionSatz& p : positionen)
        if (p.Geloescht == 0 && p.Vorgang >= 1 && p.Vorgang <= std::ssize(vorgaenge))
            ++positionenJe[static_cast<std::size_t>(p.Vorgang)];
    int abgebrochenMit = 0, abgebrocheneOhne = 0, ihrePositionen = 0, gesperrt = 0;
    QString ersterAbgebrochener, ersterGesperrter;
    for (std::size_t i = 0; i < vorgaenge.size(); ++i) {
        const VorgangSatz& v = vorgaenge[i];
        // Only locked documents that are not deleted are looked at. A cancelled one already taken
        // out by a repair is marked deleted and no longer counts as a finding here, though
        // Abgebrochen is still true for it.
        if (v.Geloescht != 0 || v.Gesperrt == 0)
            continue;
        if (!Belegbestand::Abgebrochen(v)) {
            // The count is compared before it goes up, so the example is taken from the first case
            // alone. The same pattern is used for the other counts in these checks.
            if (gesperrt++ == 0)
                ersterGesperrter = v.Vorgangsnummer.text();
        } else if (const int n = positionenJe[i + 1]; n > 0) {
            // A cancelled document has no number to show, so its place in the file stands in:
            // index 4 is reported as Nr. 5. Its items are added up for the message.
            if (abgebrochenMit++ == 0)
                ersterAbgebrochener = QString::number(i + 1);
            ihrePositionen += n;
        } else {
            ++abgebrocheneOhne;
        }
    }
    if (abgebrochenMit > 0) {
        // The three texts are filled in by a single arg call, so a percent sign in one of them is
        // not taken for a placeholder of the next.
        fehler << QStringLiteral("%1 abgebrochene neue Vorgänge (gesperrt, ohne Nummer) mit %2 "
                                 "Positionen (erster: Nr. %3); %4 und %5 nehmen sie heraus")
                      .arg(abgebrochenMit)
                      .arg(ihrePositionen)
                      .arg(ersterAbgebrochener, reparatur("vorgaenge"), reparatur("positionen"));
    }
    if (gesperrt > 0) {
        fehler << QStringLiteral("%1 Vorgänge mit Nummer sind gesperrt und nirgends zu sehen "
                                 "(erster: %2); %3 gibt sie frei")
                      .arg(gesperrt)
                      .arg(ersterGesperrter, reparatur("vorgaenge"));
    }
    // A cancelled document without items harms nothing and is only a hint: it appears in a good
    // verdict and is dropped when there are errors.
    if (abgebrocheneOhne > 0)
        hinweise
            << QStringLiteral("%1 abgebrochene Neuanlagen ohne Positionen").arg(abgebrocheneOhne);
    Ergaenzen(e, fehler, hinweise);
    return e;
}

// The same comparison seen from the items: each one that is not deleted is matched with its
// document, and those without one or with a cancelled one are counted apart, because only for the
// latter does the message offer a repair.
TPruefergebnis positionenPruefen(const TStoreUmgebung& u) {
    TPruefergebnis e = RegisterPruefen<TwwPosition>(u, TwwPositionen::Beschreibung());
    const std::vector<VorgangSatz> vorgaenge = Belegbestand::VorgaengeLesen(u);
    const std::vector<PositionSatz> positionen = Belegbestand::PositionenLesen(u);
    int ohne = 0, abgebrochen = 0;
    QString ersteOhne, ersteAbgebrochene;
    for (const PositionSatz& p : positionen) {
        if (p.Geloescht != 0)
            continue;
        const QString welche =
            QStringLiteral("Position %1 zu Vorgang %2").arg(p.Nummer).arg(p.Vorgang);
        switch (Belegbestand::Zuordnen(vorgaenge, p.Vorgang)) {
        case Belegbestand::TZugehoerigkeit::Vorgang:
            break;
        // This includes documents a repair has already marked deleted, so their items are reported
        // here until they are taken out themselves, even when the check of the documents no longer
        // mentions them.
        case Belegbestand::TZugehoerigkeit::Abgebrochen:
            if (abgebrochen++ == 0)
                ersteAbgebrochene = welche;
            break;
        // The lock is tested first, and for a locked item the count is not touched.
        case Belegbestand::TZugehoerigkeit::Fehlt:
            // A new item is locked and without a document until its first save.
            if (p.Gesperrt == 0 && ohne++ == 0)
                ersteOhne = welche;
            break;
        }
    }
    QStringList fehler;
    if (ohne > 0) {
        fehler << QStringLiteral("%1 Positionen gehören zu keinem Vorgang der Vorgangsdatei "
                                 "(erste: %2)")
                      .arg(ohne)
                      .arg(ersteOhne);
    }
    if (abgebrochen > 0) {
        fehler << QStringLiteral("%1 Positionen gehören zu abgebrochenen neuen Vorgängen (erste: "
                                 "%2); %3 nimmt sie heraus")
                      .arg(abgebrochen)
                      .arg(ersteAbgebrochene, reparatur("positionen"));
    }
    Ergaenzen(e, fehler, {});
    return e;
}

// Works in two steps: it reads the counters and checks them among themselves, then works out the
// highest number in use for each year and kind from the documents and compares the two. A missing
// counter file counts as an empty one, so the second step still runs.
TPruefergebnis nummernPruefen(const TStoreUmgebung& u) {
    TPruefergebnis e;
    e.name = QString::fromLatin1(TwwVorgaenge::NummerndateiBasis);
    const QString dat = Dateisystem::finden(u.datenverzeichnis, e.name + QStringLiteral(".dat"));
    const bool da = Dateisystem::existiert(dat);
    QByteArray bytes;
    if (da) {
        const TDatei d = TDatei::oeffnen(dat, TDatei::Modus::Lesen, u.wartezeit);
        bytes = d.lesen(0, d.groesse());
    }
    constexpr qsizetype groesse = sizeof(LetzteNummerSatz);
    QStringList fehler;
    // A remainder means the file ends in the middle of a record. It is reported, and the loop
    // below still reads the whole records before it.
    if (bytes.size() % groesse != 0)
        fehler << KeineGanzenSaetze(bytes.size(), groesse);
    QStringList paare;
    std::map<std::pair<int, int>, std::int64_t> zaehler;
    for (qsizetype i = 0; i < bytes.size() / groesse; ++i) {
        LetzteNummerSatz s;
        // Copied into a local record, because the position inside the byte array need not be
        // aligned for it.
        std::memcpy(&s, bytes.constData() + i * groesse, sizeof s);
        const QString paar = QStringLiteral("%1/%2").arg(s.jahr).arg(s.art);
        // Three cases in this order: an unknown kind, a pair of year and kind seen before, and a
        // good counter. Only the last enters the map, so of two counters for the same pair the
        // first is the one compared with the documents.
        if (s.art < TVorgangsart::Angebot || s.art > TVorgangsart::Hoechste)
            fehler << QStringLiteral("Zähler %1 gehört zu keiner Vorgangsart").arg(i + 1);
        else if (paare.contains(paar))
            fehler << QStringLiteral("den Zähler %1 %2 gibt es mehrmals")
                          .arg(Vorgangstexte::ArtText(s.art, false))
                          .arg(s.jahr);
        else
            zaehler[{s.jahr, s.art}] = s.zaehler;
        // Every whole record is noted, faulty ones too, so the size of the list is the number of
        // counters named in a good verdict.
        paare << paar;
    }

    // The counters against the numbers the documents hold: a counter behind them (the
    // file lost or restored from an older copy) would give their numbers again on every
    // workstation that does not look at the documents, as the older program does not.
    std::map<std::pair<int, int>, std::int64_t> hoechste;
    // All records are included, deleted and locked ones as well, since a number once given must
    // not be given again.
    for (const VorgangSatz& v : Belegbestand::VorgaengeLesen(u)) {
        const QString nummer = v.Vorgangsnummer.text();
        // The year is the second part between the hyphens: "RE-2026-007" gives 2026. A number
        // without such a part gives 0.
        const int jahr = nummer.section(QLatin1Char('-'), 1, 1).toInt();
        for (int art = TVorgangsart::Angebot; art <= TVorgangsart::Hoechste; ++art) {
            // The number is tried against each kind in turn, and only a result above 0 counts. The
            // highest one per year and kind is kept, so counters of 3, 7 and 5 leave 7.
            const std::int64_t z = Vorgangstexte::Zaehler(nummer, art, jahr);
            if (z > 0) {
                std::int64_t& h = hoechste[{jahr, art}];
                h = std::max(h, z);
            }
        }
    }
    int hinten = 0;
    QString erster;
    for (const auto& [paar, h] : hoechste) {
        const auto z = zaehler.find(paar);
        // A counter equal to or above the highest number is fine; with documents up to 7, counters
        // of 7 and 9 pass, while 5 or none at all is a finding. Counters for which there are no
        // documents are not questioned.
        if (z != zaehler.end() && z->second >= h)
            continue;
        // The map is sorted by year and then kind, so the example shown is the oldest year
        // concerned. The text tells a missing counter from one that is too low.
        if (hinten++ == 0) {
            const QString letzte =
                Vorgangstexte::Nummer(paar.second, paar.first, static_cast<int>(h));
            erster = z == zaehler.end()
                         ? QStringLiteral("den Zähler %1 %2 gibt es nicht, die Vorgangsdatei hat "
                                          "schon %3")
                               .arg(Vorgangstexte::ArtText(paar.second, false))
                               .arg(paar.first)
                               .arg(letzte)
                         : QStringLiteral("der Zähler %1 %2 steht auf %3, die Vorgangsdatei hat "
                                          "schon %4")
                               .arg(Vorgangstexte::ArtText(paar.second, false))
                               .arg(paar.first)
                               .arg(z->second)
                               .arg(letzte);
        }
    }
    if (hinten > 0) {
        fehler << QStringLiteral("%1 Zähler stehen hinter den Nummern der Vorgänge (%2); ältere "
                                 "Programme gäben diese Nummern noch einmal, die nächste "
                                 "Nummernvergabe dieses Programms holt den Zähler nach")
                      .arg(hinten)
                      .arg(erster);
    }
    // A missing file is in order only while no document has a number yet. If one has, the
    // comparison above has already put an error in the list and the verdict fails.
    if (!da && fehler.isEmpty()) {
        e.zusammenfassung = QStringLiteral("nicht vorhanden (wird bei der ersten Nummer angelegt)");
        return e;
    }
    Befund(e, fehler, QStringLiteral("in Ordnung (%1 Zähler)").arg(paare.size()));
    return e;
}

} // namespace

// Each entry ties an output name to a member of the stored record, and the method chosen decides
// how it is written: as number, flag, time, text or by a function of its own. The money fields use
// `cent`, as Zahl would give bare cents. Memotext takes the position and length of the text
// instead of a member holding it.
TRegisterBeschreibung VorgaengeRegister() {
    TRegisterBeschreibung b = BeschreibungMitKennzeichen<TwwVorgang>(
        QStringLiteral("vorgaenge"), QStringLiteral("Vorgänge"), TwwVorgaenge::Beschreibung());
    using S = VorgangSatz;
    b.felder = TFelder<S>()
                   .Zahl("Nummer", &S::Nummer)
                   .Wahr("Geloescht", &S::Geloescht)
                   .Wahr("Gesperrt", &S::Gesperrt)
                   .Zahl("Textposition", &S::Textposition)
                   .Zahl("Textlaenge", &S::Textlaenge)
                   .Zeitpunkt("Zeitstempel", &S::Zeitstempel)
                   .Zahl("Bearbeiter", &S::Bearbeiter)
                   .Zahl("Art", &S::Art)
                   .Zahl("Status", &S::Status)
                   .Text("Vorgangsnummer", &S::Vorgangsnummer)
                   .Zahl("Kette", &S::Kette)
                   .Zahl("Vorgaenger", &S::Vorgaenger)
                   .Zahl("Kunde", &S::Kunde)
                   .Zeitpunkt("Datum", &S::Datum)
                   .Zeitpunkt("Liefertermin", &S::Liefertermin)
                   .Eigen("Netto", [](const S& s) { return cent(s.Netto); })
                   .Eigen("MwSt", [](const S& s) { return cent(s.MwSt); })
                   .Eigen("Brutto", [](const S& s) { return cent(s.Brutto); })
                   .Zahl("TageNetto", &S::TageNetto)
                   .Zahl("SkontoProzent", &S::SkontoProzent)
                   .Zahl("SkontoTage", &S::SkontoTage)
                   .Eigen("Offen", [](const S& s) { return cent(s.Offen); })
                   .Zeitpunkt("Zahldatum", &S::Zahldatum)
                   .Zahl("Zahlkonto", &S::Zahlkonto)
                   .Wahr("AGBAusblenden", &S::AGBAusblenden)
                   .Text("Betreff", &S::Betreff)
                   .Zeitpunkt("Bindefrist", &S::Bindefrist)
                   .Zahl("Konto", &S::Konto)
                   .Text("Lieferzeit", &S::Lieferzeit)
                   .Wahr("KeineMwSt", &S::KeineMwSt)
                   .Wahr("ZBAusblenden", &S::ZBAusblenden)
                   .Zahl("Freigabe", &S::Freigabe)
                   .Text("Braille", &S::Braille)
                   .Memotext("Text", &S::Textposition, &S::Textlaenge)
                   .fertig();
    // Puts the check that also reads the items in place for this register.
    b.pruefen = vorgaengePruefen;
    return b;
}

TRegisterBeschreibung PositionenRegister() {
    TRegisterBeschreibung b = BeschreibungMitKennzeichen<TwwPosition>(
        QStringLiteral("positionen"), QStringLiteral("Positionen"), TwwPositionen::Beschreibung());
    using S = PositionSatz;
    b.felder = TFelder<S>()
                   .Zahl("Nummer", &S::Nummer)
                   .Wahr("Geloescht", &S::Geloescht)
                   .Wahr("Gesperrt", &S::Gesperrt)
                   .Zahl("Textposition", &S::Textposition)
                   .Zahl("Textlaenge", &S::Textlaenge)
                   .Zeitpunkt("Zeitstempel", &S::Zeitstempel)
                   .Zahl("Bearbeiter", &S::Bearbeiter)
                   .Zahl("Vorgang", &S::Vorgang)
                   .Zahl("Artikel", &S::Artikel)
                   .Zahl("Menge", &S::Menge)
                   .Zahl("UstSatz", &S::UstSatz)
                   .Eigen("Preis", [](const S& s) { return cent(s.Preis); })
                   .Text("Seriennummer", &S::Seriennummer)
                   .Memotext("Text", &S::Textposition, &S::Textlaenge)
                   .fertig();
    // Puts in place the check that also reads the documents file, so a fault there can show up
    // under the items too.
    b.pruefen = positionenPruefen;
    return b;
}

// Articles get no check of their own here, as nothing in them is compared with another file in
// these functions.
TRegisterBeschreibung ArtikelRegister() {
    TRegisterBeschreibung b = BeschreibungMitKennzeichen<TArtikel>(
        QStringLiteral("artikel"), QStringLiteral("Artikel"), TArtikels::Beschreibung());
    using S = ArtikelSatz;
    b.felder = TFelder<S>()
                   .Zahl("Nummer", &S::Nummer)
                   .Wahr("Geloescht", &S::Geloescht)
                   .Wahr("Gesperrt", &S::Gesperrt)
                   .Zahl("Textposition", &S::Textposition)
                   .Zahl("Textlaenge", &S::Textlaenge)
                   .Zeitpunkt("Zeitstempel", &S::Zeitstempel)
                   .Zahl("Bearbeiter", &S::Bearbeiter)
                   .Zahl("Ausgeblendet", &S::Ausgeblendet)
                   .Text("Artikelnummer", &S::Artikelnummer)
                   .Text("Suchbegriff", &S::Suchbegriff)
                   .Zahl("UstSatz", &S::UstSatz)
                   .Eigen("EK", [](const S& s) { return cent(s.EK); })
                   .Eigen("VK", [](const S& s) { return cent(s.VK); })
                   .Text("Hersteller", &S::Hersteller)
                   .Text("FremdeNr", &S::FremdeNr)
                   .Wahr("Lagerartikel", &S::Lagerartikel)
                   .Zahl("Bestand", &S::Bestand)
                   .Wahr("HatSeriennummer", &S::HatSeriennummer)
                   .Memotext("Text", &S::Textposition, &S::Textlaenge)
                   .fertig();
    return b;
}

// Put together by hand, without BeschreibungMitKennzeichen: base name, error text and record size
// are set here one by one. The record size has to be that of LetzteNummerSatz, which
// nummernPruefen uses to cut the same file into records.
TRegisterBeschreibung LetzteNummernRegister() {
    TRegisterBeschreibung b;
    b.name = QStringLiteral("letztenummern");
    b.mehrzahl = QStringLiteral("letzten Nummern");
    b.art.dateiBasisname = QString::fromLatin1(TwwVorgaenge::NummerndateiBasis);
    b.art.fehlertext = QStringLiteral("letzteNummern-Datei nicht gefunden oder gesperrt!");
    b.satzgroesse = sizeof(LetzteNummerSatz);
    using S = LetzteNummerSatz;
    b.felder =
        TFelder<S>()
            .Zahl("Jahr", &S::jahr)
            .Zahl("Art", &S::art)
            .Eigen("Kuerzel",
                   [](const S& s) { return Json::text(Vorgangstexte::ArtText(s.art, false)); })
            .Zahl("Zaehler", &S::zaehler)
            .fertig();
    b.pruefen = nummernPruefen;
    return b;
}

// The event is written as its text and not as the stored code, so the output can be read without a
// table of codes. There is no check across files here.
TRegisterBeschreibung VorgangsprotokollRegister() {
    TRegisterBeschreibung b = BeschreibungMitKennzeichen<TProtokollEintrag>(
        QStringLiteral("vorgangsprotokoll"), QStringLiteral("Protokolleinträge"),
        TVorgangsprotokoll::Beschreibung());
    using S = ProtokollSatz;
    b.felder = TFelder<S>()
                   .Zahl("Nummer", &S::Nummer)
                   .Zahl("Vorgang", &S::Vorgang)
                   .Text("Vorgangsnummer", &S::Vorgangsnummer)
                   .Zeitpunkt("Zeitpunkt", &S::Zeitpunkt)
                   .Zahl("Anwender", &S::Anwender)
                   .Eigen("Ereignis",
                          [](const S& s) { return Json::text(ProtokollEreignisText(s.Ereignis)); })
                   .Text("Alt", &S::Alt)
                   .Text("Neu", &S::Neu)
                   .fertig();
    return b;
}
