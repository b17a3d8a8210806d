#include "Rechnungen.h"

#include "store/Datum.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

const QLocale Deutsch(QLocale::German, QLocale::Germany);

QLocale ohneTausenderpunkt() {
    QLocale l = Deutsch;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l;
}
const QLocale OhneTausender = ohneTausenderpunkt();

QString auswahl(std::uint8_t wert, std::initializer_list<const char*> texte) {
    if (wert >= texte.size())
        return {};
    return QString::fromUtf8(texte.begin()[wert]);
}

} // namespace

void TRechnung::Assign(const TRechnung& quelle) {
    const std::int32_t nummer = Nummer;
    satz() = quelle.satz();
    Nummer = nummer;
    Textposition = -1;
    Textlaenge = 0;
}

int TRechnung::Zahlungsfrist() const {
    return static_cast<int>(std::lround(FaelligAm - Rechnungsdatum));
}

QString TRechnung::StatusText(std::uint8_t status) {
    return auswahl(status,
                   {"Wähl mal was!", "fällig", "wird abgebucht", "Wartestatus", "bezahlt!"});
}

QString TRechnung::ArtText(std::uint8_t art) {
    return auswahl(art, {"Rechnung", "private Rechnung", "Gehalt"});
}

QString TRechnung::MahnText(std::uint8_t mahnstatus) {
    return auswahl(mahnstatus, {"alles gut!", "Zahlungserinnerung", "1. Mahnung", "2. Mahnung",
                                "Gericht und co drohen"});
}

QString TRechnung::WaehrungText(std::uint8_t waehrung) {
    return auswahl(waehrung, {"Euro", "Dollar", "Pfund"});
}

namespace Rechnungstexte {

QString Kennung(const RechnungSatz& r, bool hatText) {
    return (hatText ? QStringLiteral("$") : QStringLiteral(" ")) +
           auswahl(r.Status, {"", "F", "L", "W", "B"}) + QLatin1Char(' ') +
           auswahl(r.Art, {"  ", "pr", "ge"}) + QLatin1Char(' ') +
           auswahl(r.Mahnstatus, {"  ", "za", "M1", "M2", "BÖ"});
}

QString Faelligkeit(const RechnungSatz& r, const QDate& heute) {
    if (r.Status != TRechnungStatus::Faellig || r.Art == TRechnungArt::Gehalt)
        return {};
    const QDate am = Datum::zuDatum(r.FaelligAm);
    const qint64 tage = heute.daysTo(am);
    const QString datum = am.toString(QStringLiteral("dd.MM.yy"));
    if (tage < 0)
        return QStringLiteral("Überfällig!!! Datum: %1").arg(datum);
    if (tage == 0)
        return QStringLiteral("heute!");
    if (tage == 1)
        return QStringLiteral("morgen!");
    return QStringLiteral("in %1 Tagen, am %2").arg(Deutsch.toString(tage), datum);
}

namespace {

// A damaged or foreign record may hold infinity, NaN or an absurd amount; it counts as
// nothing rather than breaking the sum (a float beyond 1e11 € has no cents anyway).
std::int64_t GerundeteCent(double betrag) {
    const double cent = betrag * 100.0;
    if (!std::isfinite(cent) || std::fabs(cent) > 1e13)
        return 0;
    return std::llround(cent);
}

} // namespace

QString Betrag(double betrag) {
    // Integer arithmetic: formatting a floating-point number costs a printf per row.
    return BetragAusCent(GerundeteCent(betrag));
}

std::int64_t Cent(float betrag) {
    return GerundeteCent(static_cast<double>(betrag));
}

QString BetragAusCent(std::int64_t cent) {
    const std::int64_t betrag = cent < 0 ? -cent : cent;
    return QStringLiteral("€") + (cent < 0 ? QStringLiteral("-") : QString()) +
           OhneTausender.toString(static_cast<qlonglong>(betrag / 100)) + Deutsch.decimalPoint() +
           QStringLiteral("%1").arg(betrag % 100, 2, 10, QLatin1Char('0'));
}

QString Anhaengen(const QString& text, const QString& zeile) {
    return text.isEmpty() ? zeile : text + QStringLiteral("\r\n") + zeile;
}

QString BezahltVermerk(const QDate& heute) {
    return QStringLiteral("bezahlt am %1").arg(heute.toString(QStringLiteral("dd.MM.yyyy")));
}

QString StatusVermerk(std::uint8_t neuerStatus, const QDateTime& jetzt) {
    QString wort;
    switch (neuerStatus) {
    case TRechnungStatus::Faellig:
        wort = QStringLiteral("wieder fällig, gesetzt am");
        break;
    case TRechnungStatus::Wartestatus:
        wort = QStringLiteral("Angewiesen am");
        break;
    case TRechnungStatus::Bezahlt:
        wort = QStringLiteral("Bezahlt am");
        break;
    default:
        break;
    }
    return QStringLiteral("%1 %2, um %3 Uhr")
        .arg(wort, jetzt.date().toString(QStringLiteral("dd.MM.yyyy")),
             jetzt.time().toString(QStringLiteral("hh:mm")));
}

QString BezahltNotiz(const RechnungSatz& r) {
    return QStringLiteral("Die Rechnung von %1 über €%2\r\nvom %3, Re-Nr %4, hab ich gerade "
                          "bezahlt.")
        .arg(r.Empfaenger.text(), Deutsch.toString(static_cast<double>(r.Betrag), 'f', 2),
             r.Rechnungsdatum == 0
                 ? QString()
                 : Datum::zuDatum(r.Rechnungsdatum).toString(QStringLiteral("dd.MM.yyyy")),
             r.Rechnungsnummer.text());
}

QString Suchbetrag(float betrag) {
    return Deutsch.toString(static_cast<double>(betrag), 'f', 2);
}

} // namespace Rechnungstexte

TRegisterArt TRechnungen::Beschreibung() {
    return {QStringLiteral("Rechnungen_007"), 5,
            QStringLiteral("Rechnungsdatei nicht gefunden oder gesperrt!"),
            QStringLiteral("s_StRechnungen"), true};
}

TRechnungen::TRechnungen(std::shared_ptr<const TStoreUmgebung> umgebung,
                         std::function<bool()> nurFaellige, IStatusEmpfaenger* besitzer)
    : TRegister<TRechnung>(std::move(umgebung), Beschreibung(), besitzer),
      nurFaellige_(std::move(nurFaellige)) {
    Einrichten();
}

int TRechnungen::Vergleichen(const TRechnung& a, const TRechnung& b) const {
    // The kind as a decimal number followed by the due date as "yyyymmdd", compared as
    // texts. Written into a buffer rather than formatted by QDate: a sort of a large
    // register compares millions of times.
    struct Schluessel {
        char text[32];
    };
    const auto schluessel = [](const TRechnung& r) {
        Schluessel k{};
        const QDate d = Datum::zuDatum(r.FaelligAm);
        std::snprintf(k.text, sizeof k.text, "%u%04d%02d%02d", unsigned{r.Art}, d.year(), d.month(),
                      d.day());
        return k;
    };
    const int c = std::strcmp(schluessel(a).text, schluessel(b).text);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

const TRechnungsvorschlag& TRechnungen::Vorschlag(int index) const {
    static const TRechnungsvorschlag leer;
    if (index < 0 || index >= VorschlagAnzahl())
        return leer;
    return vorschlaege_[static_cast<std::size_t>(index)];
}

TZahlungsergebnis TRechnungen::Bezahlen(int index, const QDate& heute) {
    const auto nichtZuZahlen = [](std::uint8_t status) {
        return status == TRechnungStatus::Bezahlt ? std::optional<TZahlung>(TZahlung::SchonBezahlt)
               : status == TRechnungStatus::WirdAbgebucht
                   ? std::optional<TZahlung>(TZahlung::WirdAbgebucht)
                   : std::nullopt;
    };
    if (const auto nein = nichtZuZahlen(Eintrag(index).Status))
        return {*nein, {}};
    if (!Sperren(index))
        return {TZahlung::Gesperrt, {}};
    TRechnung& r = Eintrag(index);
    r.Gesperrt = 0;
    // Another workstation may have paid it since this one loaded the list.
    if (const auto nein = nichtZuZahlen(r.Status))
        return {*nein, Speichern(index)};
    r.Status = TRechnungStatus::Bezahlt;
    // The remark as the file holds it now, so that nothing written elsewhere since the
    // load is lost under the payment line.
    TexteLaden();
    TextSetzen(index,
               Rechnungstexte::Anhaengen(Text(index), Rechnungstexte::BezahltVermerk(heute)));
    return {TZahlung::Bezahlt, Speichern(index)};
}

std::int64_t TRechnungen::OffeneSummeCent() const {
    std::int64_t summe = 0;
    for (int i = 0; i < Anzahl(); ++i) {
        const TRechnung& r = Eintrag(i);
        if (r.Status == TRechnungStatus::Faellig && r.Art == TRechnungArt::Rechnung)
            summe += Rechnungstexte::Cent(r.Betrag);
    }
    return summe;
}

QByteArray TRechnungen::Ansicht() {
    // Asked at every load, also one that is skipped: only the lists of a read start here.
    kandidaten_.clear();
    neueVorschlaege_.clear();
    zeigenNurFaellige_ = nurFaellige_ ? nurFaellige_() : false;
    return zeigenNurFaellige_ ? "F" : "f";
}

bool TRechnungen::Sichtbar(const TRechnung& r) const {
    // Every bill in the file, paid or not, offers its payee. Compared as the file's bytes:
    // Windows-1252 has one byte per character, so a prefix of the bytes is a prefix of the
    // text, and a large register is not decoded three times over.
    const auto roh = [](const auto& feld) {
        return QByteArrayView(feld.zeichen, std::min<qsizetype>(feld.laenge, sizeof feld.zeichen));
    };
    const QByteArrayView empfaenger = roh(r.Empfaenger);
    const QByteArrayView iban = roh(r.Iban);
    const QByteArrayView bic = roh(r.Bic);
    const bool bekannt =
        std::any_of(kandidaten_.begin(), kandidaten_.end(), [&](const TKandidat& k) {
            return k.empfaenger.startsWith(empfaenger) && k.iban.startsWith(iban) &&
                   k.bic.startsWith(bic);
        });
    if (!bekannt) {
        kandidaten_.push_back({empfaenger.toByteArray(), iban.toByteArray(), bic.toByteArray()});
        neueVorschlaege_.push_back({r.Nummer, r.Empfaenger.text(), r.Iban.text(), r.Bic.text(),
                                    r.Kundennummer.text(), r.Zahlungsfrist()});
    }
    return !(zeigenNurFaellige_ && r.Status == TRechnungStatus::Bezahlt);
}

void TRechnungen::NachLaden() {
    kandidaten_.clear();
    vorschlaege_ = std::move(neueVorschlaege_);
    neueVorschlaege_.clear();
    const auto schluessel = [](const TRechnungsvorschlag& v) {
        return v.Empfaenger + QStringLiteral("%1").arg(v.Nummer, 5);
    };
    std::sort(vorschlaege_.begin(), vorschlaege_.end(),
              [&](const TRechnungsvorschlag& a, const TRechnungsvorschlag& b) {
                  return QString::compare(schluessel(a), schluessel(b), Qt::CaseSensitive) < 0;
              });
    // Each payee once, with his latest bill: of two neighbours with one name the first goes.
    std::vector<TRechnungsvorschlag> einmal;
    for (std::size_t i = 0; i < vorschlaege_.size(); ++i) {
        if (i + 1 < vorschlaege_.size() &&
            vorschlaege_[i].Empfaenger == vorschlaege_[i + 1].Empfaenger)
            continue;
        einmal.push_back(std::move(vorschlaege_[i]));
    }
    vorschlaege_ = std::move(einmal);
}
