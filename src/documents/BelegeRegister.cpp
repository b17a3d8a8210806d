#include "BelegeRegister.h"

#include "Artikel.h"
#include "Geld.h"
#include "Positionen.h"
#include "Vorgaenge.h"
#include "Vorgangsprotokoll.h"
#include "store/Pruefung.h"

namespace {

template <class T> QString cent(T wert) {
    return Geld::Betragstext(wert).replace(QLatin1Char(','), QLatin1Char('.'));
}

TPruefergebnis nummernPruefen(const TStoreUmgebung& u) {
    TPruefergebnis e;
    e.name = QString::fromLatin1(TwwVorgaenge::NummerndateiBasis);
    const QString dat = Dateisystem::finden(u.datenverzeichnis, e.name + QStringLiteral(".dat"));
    if (!Dateisystem::existiert(dat)) {
        e.zusammenfassung = QStringLiteral("nicht vorhanden (wird bei der ersten Nummer angelegt)");
        return e;
    }
    const TDatei d = TDatei::oeffnen(dat, TDatei::Modus::Lesen, u.wartezeit);
    const QByteArray bytes = d.lesen(0, d.groesse());
    constexpr qsizetype groesse = sizeof(LetzteNummerSatz);
    QStringList fehler;
    if (bytes.size() % groesse != 0)
        fehler << KeineGanzenSaetze(bytes.size(), groesse);
    QStringList paare;
    for (qsizetype i = 0; i < bytes.size() / groesse; ++i) {
        LetzteNummerSatz s;
        std::memcpy(&s, bytes.constData() + i * groesse, sizeof s);
        const QString paar = QStringLiteral("%1/%2").arg(s.jahr).arg(s.art);
        if (s.art < TVorgangsart::Angebot || s.art > TVorgangsart::Hoechste)
            fehler << QStringLiteral("Zähler %1 gehört zu keiner Vorgangsart").arg(i + 1);
        else if (paare.contains(paar))
            fehler << QStringLiteral("den Zähler %1 %2 gibt es mehrmals")
                          .arg(Vorgangstexte::ArtText(s.art, false))
                          .arg(s.jahr);
        paare << paar;
    }
    Befund(e, fehler, QStringLiteral("in Ordnung (%1 Zähler)").arg(paare.size()));
    return e;
}

} // namespace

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
    return b;
}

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
