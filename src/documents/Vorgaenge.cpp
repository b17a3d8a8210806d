#include "Vorgaenge.h"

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

TVorgangstext TVorgangstext::Zerlegen(const QString& text) {
    const qsizetype t = text.indexOf(QLatin1String(TwwVorgang::Trenner));
    if (t < 0)
        return {text, {}};
    return {text.left(t), text.mid(t + 3)};
}

QString TVorgangstext::Zusammen() const {
    return kopf + QLatin1String(TwwVorgang::Trenner) + intern;
}
