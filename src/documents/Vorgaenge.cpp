/*
 * Keeps the business documents in a register file and draws their numbers with the help of a
 * second file of counters. A new document is created only if no stored line item already claims
 * its place, and it stays without a number until its first save. That save holds the counter
 * file's lock while it compares the counter with the stored documents, writes the document and
 * moves the counter on. For the list, Laden stores its arguments, Ansicht takes a snapshot of the
 * user's view, and Sichtbar judges records by both. The text functions at the top give kinds,
 * states and numbers their wording, and Zaehler reads back what Nummer builds.
 */
#include "Vorgaenge.h"

#include "Belegbestand.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <thread>

namespace {

// Indexed by the kind, so both tables must keep the order of TVorgangsart and grow together with
// Hoechste. The codes are also part of stored numbers: after a change, Zaehler would no longer
// recognise the numbers given before.
const char* const Artcodes[] = {"XX", "AN", "AU", "PR", "LI", "RE", "ZA", "MA", "ST", "BE", "WE"};
const char* const Artnamen[] = {
    "Alle",         "Angebot",    "Auftragsbestätigung", "Proforma-Rechnung",
    "Lieferschein", "Rechnung",   "Zahlungserinnerung",  "Mahnung",
    "Stornierung",  "Bestellung", "Wareneingang"};

// Takes an int so that a negative value is caught as well, before it becomes a table index.
bool gueltigeArt(int art) {
    return art >= 0 && art <= TVorgangsart::Hoechste;
}

} // namespace

namespace Vorgangstexte {

// The short form ignores `plural`, since a code has none.
QString ArtText(int art, bool lang, bool plural) {
    if (!gueltigeArt(art))
        return {};
    if (!lang)
        return QString::fromLatin1(Artcodes[art]);
    const QString name = QString::fromUtf8(Artnamen[art]);
    // "Alle" is a plural already and must not get an ending.
    if (!plural || art == TVorgangsart::Alle)
        return name;
    // The umlaut changes the stem, so no ending added to the table's name could form this plural.
    if (art == TVorgangsart::Wareneingang)
        return QStringLiteral("Wareneingänge");
    if (art == TVorgangsart::Angebot || art == TVorgangsart::Lieferschein)
        return name + QStringLiteral("e");
    // The remaining kinds all end in "ung": "Mahnung" becomes "Mahnungen".
    return name + QStringLiteral("en");
}

// Status 0 has a long name but an empty code, so an empty short text does not prove that the value
// was out of range.
QString StatusText(int status, bool lang) {
    static const char* const codes[] = {"", "Vo", "Dr", "Wg", "Ok", "qu"};
    static const char* const namen[] = {"Alle",         "Vorbereitet",   "Gedruckt",
                                        "Ausgeliefert", "Abgeschlossen", "weggeworfen"};
    // Weggeworfen is the last index of both tables; a further status needs an entry in each and a
    // new bound here.
    if (status < 0 || status > TVorgangsstatus::Weggeworfen)
        return {};
    return QString::fromLatin1(lang ? namen[status] : codes[status]);
}

QString ZahlartText(int zahlart, const QString& bank1Intern, const QString& bank2Intern) {
    switch (zahlart) {
    case 0:
        return QStringLiteral("Egal!");
    case 1:
        return bank1Intern;
    case 2:
        return bank2Intern;
    case 3:
        return QStringLiteral("Bar Kasse");
    default:
        return {};
    }
}

// The stem decides the joining letter: "Rechnung" gives "Rechnungsnummer:", "Lieferschein" gives
// "Lieferscheinnummer:" without an s, and an order confirmation is shortened to "Auftragsnummer:".
// Alle is refused because a single document never has it as its kind.
QString NummernBeschriftung(int art, bool nummer) {
    if (art < TVorgangsart::Angebot || art > TVorgangsart::Hoechste)
        return {};
    QString stamm;
    if (art == TVorgangsart::Auftragsbestaetigung)
        stamm = QStringLiteral("Auftrags");
    else if (art == TVorgangsart::Bestellung)
        stamm = QStringLiteral("Bestell");
    else if (art == TVorgangsart::Lieferschein)
        stamm = ArtText(art, true);
    else
        stamm = ArtText(art, true) + QStringLiteral("s");
    return stamm + (nummer ? QStringLiteral("nummer:") : QStringLiteral("datum:"));
}

// A released document is marked with one blank, which differs from the empty text for an unknown
// value.
QString FreigabeMarke(int freigabe) {
    switch (freigabe) {
    case TFreigabe::InArbeit:
        return QStringLiteral("*");
    case TFreigabe::Wartend:
        return QStringLiteral("X");
    case TFreigabe::Freigegeben:
        return QStringLiteral(" ");
    default:
        return {};
    }
}

// The padding is a minimum, not a limit: 7 becomes "007", 1234 stays "1234". Zaehler depends on
// this form, so the two must change together.
QString Nummer(int art, int jahr, int zaehler) {
    return QStringLiteral("%1-%2-%3")
        .arg(ArtText(art, false))
        .arg(jahr)
        .arg(zaehler, 3, 10, QLatin1Char('0'));
}

std::int64_t Zaehler(const QString& nummer, int art, int jahr) {
    if (art < TVorgangsart::Angebot || art > TVorgangsart::Hoechste)
        return -1;
    // The closing dash belongs to the comparison; without it a year could match a longer one that
    // starts with the same digits.
    const QString anfang = QStringLiteral("%1-%2-").arg(ArtText(art, false)).arg(jahr);
    if (!nummer.startsWith(anfang))
        return -1;
    const QStringView ziffern = QStringView(nummer).mid(anfang.size());
    // Ten digits at most: every counter of the file fits, and so does its successor.
    if (ziffern.isEmpty() || ziffern.size() > 10)
        return -1;
    std::int64_t z = 0;
    // Compared with the plain characters 0 to 9, because QChar's own digit test also accepts
    // digits of other scripts, which the subtraction below would turn into wrong values.
    for (const QChar c : ziffern) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        z = z * 10 + (c.unicode() - '0');
    }
    return z;
}

} // namespace Vorgangstexte

// Takes the whole record and then resets what belongs to the source alone. A field added to
// VorgangSatz is therefore copied by default and needs a line here if it must start fresh.
void TwwVorgang::Kopieren(const TwwVorgang& quelle) {
    // The assignment below overwrites the record number too, so it is put aside and restored.
    const std::int32_t nummer = Nummer;
    // This also brings over the flags Geloescht and Gesperrt; FortfuehrenAnlegen sets the lock
    // again afterwards for that reason.
    satz() = quelle.satz();
    Nummer = nummer;
    Status = TVorgangsstatus::Vorbereitet;
    Vorgangsnummer = {};
    // Position and length go together: left as they were, the new record would point at the
    // source's text.
    Textposition = -1;
    Textlaenge = 0;
    Kette = 0;
    Vorgaenger = 0;
    Netto = MwSt = Brutto = Offen = 0;
    Zahldatum = 0;
    Zahlkonto = 0;
}

// The totals must fit 32 bits when they arrive, since the casts only narrow them.
void TwwVorgang::SummenSetzen(const TBelegsummen& s) {
    Netto = static_cast<std::int32_t>(s.netto);
    MwSt = static_cast<std::int32_t>(s.mwst);
    Brutto = static_cast<std::int32_t>(s.brutto);
    // With a gross of 11900 a printed document gets 11900 as open. A delivered one on which 5000
    // are still open keeps its 5000.
    if (Status < TVorgangsstatus::Ausgeliefert)
        Offen = Brutto;
    // Comes last so that it overrides the amount set just above.
    if (Art == TVorgangsart::Stornierung)
        Offen = 0;
}

namespace {

const QString NummernFehler = QStringLiteral("letzteNummern-Datei nicht gefunden oder gesperrt!");

} // namespace

TRegisterArt TwwVorgaenge::Beschreibung() {
    TRegisterArt a{QStringLiteral("wwVorgaenge_007"), 9,
                   QStringLiteral("Vorgangs-Datei nicht gefunden oder gesperrt!"),
                   QStringLiteral("s_StFakturierung"), true};
    // A saved document is on disk before the user hears so: the law wants issued
    // invoices kept, and a power cut must not take one back.
    a.dauerhaft = true;
    return a;
}

TwwVorgaenge::TwwVorgaenge(std::shared_ptr<const TStoreUmgebung> umgebung,
                           std::function<TVorgangsAnsicht()> ansicht, IStatusEmpfaenger* besitzer)
    : TRegister<TwwVorgang>(std::move(umgebung), Beschreibung(), besitzer),
      ansichtFragen_(std::move(ansicht)) {
    // Called in this constructor's body, where virtual calls already reach the overrides of this
    // class; from the base constructor they would not.
    Einrichten();
}

// The members must be set before the base class loads, because Ansicht and Sichtbar read them and
// never see the arguments.
void TwwVorgaenge::Laden(std::int32_t kette, std::int32_t kunde, bool alle) {
    kette_ = kette;
    kunde_ = kunde;
    alle_ = alle;
    TRegister<TwwVorgang>::Laden();
}

TwwVorgang& TwwVorgaenge::Neu() {
    // The items first, then the documents: an item only ever names a document that was
    // there when the item was written, so an item beyond the documents read afterwards
    // really lacks its document.
    const std::vector<PositionSatz> positionen = Belegbestand::PositionenLesen(umgebung());
    // Without any items nothing can be claimed wrongly, so an empty or new documents file is
    // accepted.
    if (!positionen.empty()) {
        // GanzeSaetze answers bytes. The quotient is also the highest record number, because
        // record n lies at (n - 1) * SatzGroesse.
        const std::int64_t anzahl = GanzeSaetze(DatOeffnen(TDatei::Modus::Lesen)) / SatzGroesse;
        const Belegbestand::TUeberhang u = Belegbestand::Ueberhang(positionen, anzahl);
        if (u.positionen > 0) {
            const QString positionsdatei = Dateisystem::finden(
                umgebung().datenverzeichnis,
                TwwPositionen::Beschreibung().dateiBasisname + QStringLiteral(".dat"));
            // An empty file gets its own wording, as there is no last document to name. Otherwise
            // the message gives both ends, for example a file ending with 40 and items up to 43.
            const QString lage =
                anzahl == 0
                    ? QStringLiteral("Die Vorgangsdatei \"%1\" fehlt oder ist leer, aber \"%2\" "
                                     "hat %3 Positionen von Vorgängen.")
                          .arg(DatPfad(), positionsdatei)
                          .arg(u.positionen)
                    : QStringLiteral("Die Vorgangsdatei \"%1\" endet mit Vorgang Nr. %2, aber "
                                     "\"%3\" hat %4 Positionen von Vorgängen bis Nr. %5.")
                          .arg(DatPfad())
                          .arg(anzahl)
                          .arg(positionsdatei)
                          .arg(u.positionen)
                          .arg(u.hoechsterVorgang);
            // Thrown before the base class creates anything, so the file is as it was.
            throw StoreFehler(FehlerArt::Beschaedigt,
                              lage + QStringLiteral(" Ein neuer Vorgang bekäme deren Nummer und "
                                                    "zeigte fremde Positionen. Bitte die "
                                                    "Vorgangsdatei aus der Sicherung "
                                                    "zurückholen; bis dahin wird kein Vorgang "
                                                    "angelegt."));
        }
    }
    return TRegister<TwwVorgang>::Neu();
}

// The base class goes first so that the values set here win.
void TwwVorgaenge::Vorbelegen(TwwVorgang& v) const {
    TRegister<TwwVorgang>::Vorbelegen(v);
    v.Art = TVorgangsart::Angebot;
    v.Status = TVorgangsstatus::Vorbereitet;
}

// The lengths are capped at the 30 characters the field holds, so a damaged length byte cannot
// lead the comparison past it. The order is by bytes and not by counter: "RE-2026-1000" comes
// before "RE-2026-999".
int TwwVorgaenge::Vergleichen(const TwwVorgang& a, const TwwVorgang& b) const {
    const std::size_t la = std::min<std::size_t>(a.Vorgangsnummer.laenge, 30);
    const std::size_t lb = std::min<std::size_t>(b.Vorgangsnummer.laenge, 30);
    const int c = std::memcmp(a.Vorgangsnummer.zeichen, b.Vorgangsnummer.zeichen, std::min(la, lb));
    if (c != 0)
        return c < 0 ? -1 : 1;
    return la < lb ? -1 : (la > lb ? 1 : 0);
}

// The text stands for everything that Sichtbar depends on. A new switch must be added here as
// well, or changing it would not cause a fresh load.
QByteArray TwwVorgaenge::Ansicht() {
    // Kept in a member so that one load judges its records by the same state of the view, even if
    // the user changes it meanwhile.
    ansicht_ = ansichtFragen_ ? ansichtFragen_() : TVorgangsAnsicht{};
    const TVorgangsAnsicht& a = ansicht_;
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11")
        .arg(kette_)
        .arg(kunde_)
        .arg(alle_)
        .arg(a.art)
        .arg(a.status)
        .arg(a.nurKunde)
        .arg(a.nurKette)
        .arg(a.offenePosten)
        .arg(a.erledigteAus)
        .arg(a.muellAus)
        .arg(a.nurFreizugebende)
        .toLatin1();
}

// The first four rules decide alone, the later ones only exclude. With `nurKunde` set, even a
// discarded document of that customer is shown, whatever `muellAus` says.
bool TwwVorgaenge::Sichtbar(const TwwVorgang& v) const {
    if (alle_)
        return true;
    const TVorgangsAnsicht& a = ansicht_;
    if (a.nurKunde)
        return v.Kunde == kunde_;
    if (a.nurKette)
        return v.Kette == kette_;
    if (a.offenePosten) {
        const bool rechnungsart =
            v.Art == TVorgangsart::Proforma || v.Art == TVorgangsart::Rechnung ||
            v.Art == TVorgangsart::Zahlungserinnerung || v.Art == TVorgangsart::Mahnung;
        return rechnungsart && v.Status == TVorgangsstatus::Ausgeliefert;
    }
    // Covers Weggeworfen as well, which ranks above Abgeschlossen.
    if (a.erledigteAus && v.Status >= TVorgangsstatus::Abgeschlossen)
        return false;
    if (a.nurFreizugebende && v.Freigabe != TFreigabe::Wartend)
        return false;
    // These are the four kinds that MuellPruefen lets into the trash; a document of another kind
    // with this status stays visible.
    if (a.muellAus && v.Status == TVorgangsstatus::Weggeworfen &&
        (v.Art == TVorgangsart::Angebot || v.Art == TVorgangsart::Auftragsbestaetigung ||
         v.Art == TVorgangsart::Proforma || v.Art == TVorgangsart::Bestellung))
        return false;
    if (a.art != 0 && v.Art != a.art)
        return false;
    if (a.status != 0 && v.Status != a.status)
        return false;
    return true;
}

QString TwwVorgaenge::Nummerndatei() const {
    return Dateisystem::finden(umgebung().datenverzeichnis,
                               QString::fromLatin1(NummerndateiBasis) + QStringLiteral(".dat"));
}

// The lock belongs to the returned handle, so callers keep it until the counter is written.
TDatei TwwVorgaenge::NummerndateiSperren() const {
    // This attempt answers an unopened handle instead of throwing, which leads to the second one
    // that waits.
    TDatei d = TDatei::versuchen(Nummerndatei(), TDatei::Modus::Anlegen);
    if (!d.offen()) {
        // A file server that is briefly away: the usual waiting time, then the message.
        try {
            d = TDatei::oeffnen(Nummerndatei(), TDatei::Modus::LesenSchreiben,
                                umgebung().wartezeit);
        } catch (const StoreFehler&) {
            throw StoreFehler(FehlerArt::NichtGefunden, NummernFehler);
        }
    }
    if (!ohneSperre_) {
        try {
            d.sperren(TSperrbereich::Abgleich(), true, umgebung().wartezeit);
        } catch (const StoreFehler& f) {
            // Only the text is replaced; the kind of failure is passed on, unlike above, where it
            // becomes NichtGefunden.
            throw StoreFehler(f.art(), NummernFehler);
        }
    }
    return d;
}

// Finds the first record of the pair. `platz` starts at the end of the whole records, so a missing
// pair is appended: among three records of 8 bytes a match in the second gives 8, no match gives
// 24.
TwwVorgaenge::TZaehlerstand TwwVorgaenge::ZaehlerSuchen(const TDatei& d, int jahr, int art) const {
    const std::int64_t anzahl =
        ::GanzeSaetze(d, sizeof(LetzteNummerSatz)) / std::int64_t{sizeof(LetzteNummerSatz)};
    const QByteArray bytes = d.lesen(0, anzahl * std::int64_t{sizeof(LetzteNummerSatz)});
    TZaehlerstand z;
    z.platz = anzahl * std::int64_t{sizeof(LetzteNummerSatz)};
    for (std::int64_t i = 0; i < anzahl; ++i) {
        LetzteNummerSatz s{};
        // Copied out rather than cast, because a byte buffer promises no alignment for the struct.
        std::memcpy(&s, bytes.constData() + i * std::int64_t{sizeof s}, sizeof s);
        if (s.jahr == jahr && s.art == art) {
            z.platz = i * std::int64_t{sizeof s};
            z.da = true;
            z.wert = s.zaehler;
            break;
        }
    }
    return z;
}

// `z` must come from ZaehlerSuchen under the same lock; otherwise its offset may meanwhile belong
// to another pair.
void TwwVorgaenge::ZaehlerSchreiben(const TDatei& d, const TZaehlerstand& z, int jahr, int art,
                                    std::int32_t wert) const {
    const LetzteNummerSatz s{static_cast<std::uint16_t>(jahr), static_cast<std::uint8_t>(art), 0,
                             wert};
    d.schreiben(z.platz, &s, sizeof s);
    d.sichern();
}

// From a stored 7, advancing gives 8, a `wert` of 20 without advancing gives 20, and -1 leaves 7.
std::int32_t TwwVorgaenge::LetzteNummer(int jahr, int art, std::int32_t wert, bool vorruecken) {
    const TDatei d = NummerndateiSperren();
    const TZaehlerstand z = ZaehlerSuchen(d, jahr, art);
    // Sits between reading and writing to widen the gap in which a second draw could interfere.
    if (pause_.count() > 0)
        std::this_thread::sleep_for(pause_);
    std::int32_t neu = 1;
    if (z.da) {
        neu = z.wert;
        // At the 32-bit maximum the counter stays where it is instead of overflowing.
        if (vorruecken && neu < std::numeric_limits<std::int32_t>::max())
            ++neu;
        else if (!vorruecken && wert != -1)
            neu = wert;
    }
    ZaehlerSchreiben(d, z, jahr, art, neu);
    return neu;
}

// Foreign numbers count as -1 and never raise the result: "RE-2026-007", "AN-2026-020" and
// "RE-2026-012" give 12 for invoices of 2026. Ten digits can exceed 32 bits, hence the wide type.
std::int64_t TwwVorgaenge::HoechsterZaehler(const std::vector<VorgangSatz>& saetze, int jahr,
                                            int art) {
    std::int64_t hoechster = 0;
    for (const VorgangSatz& s : saetze)
        hoechster = std::max(hoechster, Vorgangstexte::Zaehler(s.Vorgangsnummer.text(), art, jahr));
    return hoechster;
}

TStatus TwwVorgaenge::ErstmalsSpeichern(int index, const QDate& heute) {
    TwwVorgang& v = Eintrag(index);
    const TDatei d = NummerndateiSperren();
    const int jahr = heute.year();
    const TZaehlerstand z = ZaehlerSuchen(d, jahr, v.Art);
    std::vector<VorgangSatz> saetze;
    {
        // The inner block closes this handle before the save below works on the same file.
        const TDatei dat = DatOeffnen(TDatei::Modus::Lesen);
        // Reads the raw records instead of the loaded list, which lacks whatever the view hides.
        const QByteArray bytes = dat.lesen(0, GanzeSaetze(dat));
        saetze.resize(static_cast<std::size_t>(bytes.size() / SatzGroesse));
        if (!saetze.empty())
            std::memcpy(saetze.data(), bytes.constData(), saetze.size() * sizeof(VorgangSatz));
    }
    if (pause_.count() > 0)
        std::this_thread::sleep_for(pause_);
    // Counter 7 and a highest stored number of 9 give 10; counter 12 and 9 give 13; with neither,
    // the first number is 1.
    const std::int64_t naechste =
        std::max<std::int64_t>(z.da ? z.wert : 0, HoechsterZaehler(saetze, jahr, v.Art)) + 1;
    // A stored number of up to ten digits can push the result past 32 bits. Nothing has been
    // changed at this point.
    if (naechste < 1 || naechste > std::numeric_limits<std::int32_t>::max()) {
        return {FehlerArt::Ungueltig,
                QStringLiteral("Fehler bei der Nummernvergabe. Bitte unbedingt Bendt "
                               "bescheidsagen!")};
    }
    const auto nummer = static_cast<std::int32_t>(naechste);
    // Set before the save so that record and number reach the file together.
    v.Vorgangsnummer.setzen(Vorgangstexte::Nummer(v.Art, jahr, nummer));
    TStatus st;
    try {
        st = Speichern(index);
    } catch (...) {
        // The number was never stored, so the entry must not keep it; the next attempt draws
        // afresh.
        v.Vorgangsnummer = {};
        throw;
    }
    if (!st) {
        v.Vorgangsnummer = {};
        return st;
    }
    // The document is on disk with its number; the counter only follows it.
    umgebung().schritt("beleg-gespeichert");
    // The offset found before the save still holds because the lock was never released. If this
    // write throws, the document keeps its number and the next draw finds it through
    // HoechsterZaehler.
    ZaehlerSchreiben(d, z, jahr, v.Art, nummer);
    return st;
}

// The answer tells whether the record was changed. Abgebrochen is asked while the lock flag is
// still set, and only then is the flag cleared.
bool TwwVorgaenge::Ausbessern(VorgangSatz& s) const {
    if (s.Gesperrt == 0)
        return false;
    if (Belegbestand::Abgebrochen(s))
        s.Geloescht = 1;
    s.Gesperrt = 0;
    return true;
}

std::optional<VorgangSatz> TwwVorgaenge::AusDatei(std::int32_t nummer) const {
    // Record numbers start at 1, so a Vorgaenger of 0 finds nothing.
    if (nummer < 1)
        return std::nullopt;
    const TDatei d = DatOeffnen(TDatei::Modus::Lesen);
    // Compared in 64-bit bytes: number 3 needs 816 bytes and lies at offset 544.
    if (GanzeSaetze(d) < std::int64_t{nummer} * SatzGroesse)
        return std::nullopt;
    VorgangSatz s{};
    d.lesenIn((std::int64_t{nummer} - 1) * SatzGroesse, &s, SatzGroesse);
    // A record whose own number does not match its place is treated as absent.
    if (s.Geloescht || s.Gesperrt || s.Nummer != nummer)
        return std::nullopt;
    return s;
}
