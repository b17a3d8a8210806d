#include "Vorgaenge.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace {

const char* const Artcodes[] = {"XX", "AN", "AU", "PR", "LI", "RE", "ZA", "MA", "ST", "BE", "WE"};
const char* const Artnamen[] = {
    "Alle",         "Angebot",    "Auftragsbestätigung", "Proforma-Rechnung",
    "Lieferschein", "Rechnung",   "Zahlungserinnerung",  "Mahnung",
    "Stornierung",  "Bestellung", "Wareneingang"};

bool gueltigeArt(int art) {
    return art >= 0 && art <= TVorgangsart::Hoechste;
}

} // namespace

namespace Vorgangstexte {

QString ArtText(int art, bool lang, bool plural) {
    if (!gueltigeArt(art))
        return {};
    if (!lang)
        return QString::fromLatin1(Artcodes[art]);
    const QString name = QString::fromUtf8(Artnamen[art]);
    if (!plural || art == TVorgangsart::Alle)
        return name;
    if (art == TVorgangsart::Wareneingang)
        return QStringLiteral("Wareneingänge");
    if (art == TVorgangsart::Angebot || art == TVorgangsart::Lieferschein)
        return name + QStringLiteral("e");
    return name + QStringLiteral("en");
}

QString StatusText(int status, bool lang) {
    static const char* const codes[] = {"", "Vo", "Dr", "Wg", "Ok", "qu"};
    static const char* const namen[] = {"Alle",         "Vorbereitet",   "Gedruckt",
                                        "Ausgeliefert", "Abgeschlossen", "weggeworfen"};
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

QString Nummer(int art, int jahr, int zaehler) {
    return QStringLiteral("%1-%2-%3")
        .arg(ArtText(art, false))
        .arg(jahr)
        .arg(zaehler, 3, 10, QLatin1Char('0'));
}

} // namespace Vorgangstexte

void TwwVorgang::Kopieren(const TwwVorgang& quelle) {
    const std::int32_t nummer = Nummer;
    satz() = quelle.satz();
    Nummer = nummer;
    Status = TVorgangsstatus::Vorbereitet;
    Vorgangsnummer = {};
    Textposition = -1;
    Textlaenge = 0;
    Kette = 0;
    Vorgaenger = 0;
    Netto = MwSt = Brutto = Offen = 0;
    Zahldatum = 0;
    Zahlkonto = 0;
}

void TwwVorgang::SummenSetzen(const TBelegsummen& s) {
    Netto = static_cast<std::int32_t>(s.netto);
    MwSt = static_cast<std::int32_t>(s.mwst);
    Brutto = static_cast<std::int32_t>(s.brutto);
    if (Status < TVorgangsstatus::Ausgeliefert)
        Offen = Brutto;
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
    Einrichten();
}

void TwwVorgaenge::Laden(std::int32_t kette, std::int32_t kunde, bool alle) {
    kette_ = kette;
    kunde_ = kunde;
    alle_ = alle;
    TRegister<TwwVorgang>::Laden();
}

void TwwVorgaenge::Vorbelegen(TwwVorgang& v) const {
    TRegister<TwwVorgang>::Vorbelegen(v);
    v.Art = TVorgangsart::Angebot;
    v.Status = TVorgangsstatus::Vorbereitet;
}

int TwwVorgaenge::Vergleichen(const TwwVorgang& a, const TwwVorgang& b) const {
    const std::size_t la = std::min<std::size_t>(a.Vorgangsnummer.laenge, 30);
    const std::size_t lb = std::min<std::size_t>(b.Vorgangsnummer.laenge, 30);
    const int c = std::memcmp(a.Vorgangsnummer.zeichen, b.Vorgangsnummer.zeichen, std::min(la, lb));
    if (c != 0)
        return c < 0 ? -1 : 1;
    return la < lb ? -1 : (la > lb ? 1 : 0);
}

QByteArray TwwVorgaenge::Ansicht() {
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
    if (a.erledigteAus && v.Status >= TVorgangsstatus::Abgeschlossen)
        return false;
    if (a.nurFreizugebende && v.Freigabe != TFreigabe::Wartend)
        return false;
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

TDatei TwwVorgaenge::NummerndateiSperren() const {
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
            throw StoreFehler(f.art(), NummernFehler);
        }
    }
    return d;
}

TwwVorgaenge::TZaehlerstand TwwVorgaenge::ZaehlerAendern(const TDatei& d, int jahr, int art,
                                                         std::int32_t wert, bool vorruecken) const {
    const std::int64_t anzahl =
        ::GanzeSaetze(d, sizeof(LetzteNummerSatz)) / std::int64_t{sizeof(LetzteNummerSatz)};
    const QByteArray bytes = d.lesen(0, anzahl * std::int64_t{sizeof(LetzteNummerSatz)});
    TZaehlerstand z;
    LetzteNummerSatz s{};
    for (std::int64_t i = 0; i < anzahl; ++i) {
        std::memcpy(&s, bytes.constData() + i * std::int64_t{sizeof s}, sizeof s);
        if (s.jahr == jahr && s.art == art) {
            z.platz = i * std::int64_t{sizeof s};
            break;
        }
    }
    if (pause_.count() > 0)
        std::this_thread::sleep_for(pause_);
    if (z.platz < 0) {
        s = LetzteNummerSatz{static_cast<std::uint16_t>(jahr), static_cast<std::uint8_t>(art), 0,
                             1};
        z.platz = anzahl * std::int64_t{sizeof s};
        z.vorher = 0;
        z.nachher = 1;
    } else {
        z.vorher = s.zaehler;
        if (vorruecken)
            ++s.zaehler;
        else if (wert != -1)
            s.zaehler = wert;
        z.nachher = s.zaehler;
    }
    d.schreiben(z.platz, &s, sizeof s);
    d.sichern();
    return z;
}

std::int32_t TwwVorgaenge::LetzteNummer(int jahr, int art, std::int32_t wert, bool vorruecken) {
    const TDatei d = NummerndateiSperren();
    return ZaehlerAendern(d, jahr, art, wert, vorruecken).nachher;
}

TStatus TwwVorgaenge::ErstmalsSpeichern(int index, const QDate& heute) {
    TwwVorgang& v = Eintrag(index);
    const TDatei d = NummerndateiSperren();
    const int jahr = heute.year();
    const TZaehlerstand z = ZaehlerAendern(d, jahr, v.Art, -1, true);
    const auto zurueckgeben = [&] {
        // Under the same lock nobody drew since, so the counter goes back to where it was.
        LetzteNummerSatz s{static_cast<std::uint16_t>(jahr), v.Art, 0, z.vorher};
        d.schreiben(z.platz, &s, sizeof s);
        d.sichern();
        v.Vorgangsnummer = {};
    };
    if (z.nachher < 1) {
        zurueckgeben();
        return {FehlerArt::Ungueltig,
                QStringLiteral("Fehler bei der Nummernvergabe. Bitte unbedingt Bendt "
                               "bescheidsagen!")};
    }
    v.Vorgangsnummer.setzen(Vorgangstexte::Nummer(v.Art, jahr, z.nachher));
    TStatus st;
    try {
        st = Speichern(index);
    } catch (...) {
        zurueckgeben();
        throw;
    }
    if (!st)
        zurueckgeben();
    return st;
}

std::optional<VorgangSatz> TwwVorgaenge::AusDatei(std::int32_t nummer) const {
    if (nummer < 1)
        return std::nullopt;
    const TDatei d = DatOeffnen(TDatei::Modus::Lesen);
    if (GanzeSaetze(d) < std::int64_t{nummer} * SatzGroesse)
        return std::nullopt;
    VorgangSatz s{};
    d.lesenIn((std::int64_t{nummer} - 1) * SatzGroesse, &s, SatzGroesse);
    if (s.Geloescht || s.Gesperrt || s.Nummer != nummer)
        return std::nullopt;
    return s;
}
