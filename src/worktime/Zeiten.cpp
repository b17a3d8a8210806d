/*
 * Holds the yearly base data and the time entries of employees and runs the time clock on them.
 * Clocking in, out or toggling goes through AmGanzenBestand, which loads the entries of all years
 * inside Abgleichen, hands the current time to Ein or Aus, and afterwards loads again for the year
 * shown. Ein and Aus first look for the employee's base data of today's year and answer a refusal
 * with a text in the result. Dates are day numbers and times are day fractions, so their sum
 * orders entries by moment.
 */
#include "Zeiten.h"

#include "Bilanz.h"
#include "store/Datum.h"
#include "store/Windows1252.h"

#include <cmath>

namespace {

QString FehlendeJahresdaten() {
    return QStringLiteral("Für dich sind noch keine Jahresdaten eingetragen.");
}

// The day fraction the clock stores for a time of day. Midnight is kept one second
// past 0, because an end of 0 means "not yet clocked out" to every copy of the program.
double Tagesbruchteil(const QTime& zeit) {
    // For 08:15 this gives 495 / 1440 = 0.34375. The one second kept for midnight is a sixtieth of
    // a minute, which MinutenDesTages rounds back to 0.
    const int minuten = zeit.hour() * 60 + zeit.minute();
    return minuten == 0 ? 1.0 / 86400.0 : minuten / 1440.0;
}

QString Uhrzeit(double tagesbruchteil) {
    // A fraction just below 1 rounds to 1440 minutes; the remainder makes that 00:00, since QTime
    // has no hour 24.
    const auto m = MinutenDesTages(tagesbruchteil) % 1440;
    return QTime(static_cast<int>(m / 60), static_cast<int>(m % 60))
        .toString(QStringLiteral("hh:mm"));
}

QString Tag(double datum) {
    return Datum::zuDatum(std::floor(datum)).toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace

// Copies the content of an entry but leaves Nummer as it is and resets the text reference to none,
// so that two records do not share one memo text. A caller that wants the text has to carry it
// over separately.
void TZeitEintrag::Assign(const TZeitEintrag& quelle) {
    Geloescht = quelle.Geloescht;
    Gesperrt = quelle.Gesperrt;
    Zeitstempel = quelle.Zeitstempel;
    Bearbeiter = quelle.Bearbeiter;
    Mitarbeiter = quelle.Mitarbeiter;
    Art = quelle.Art;
    Anfangsdatum = quelle.Anfangsdatum;
    Endedatum = quelle.Endedatum;
    Anfangszeit = quelle.Anfangszeit;
    Endezeit = quelle.Endezeit;
    HalbeTage = quelle.HalbeTage;
    Textposition = -1;
    Textlaenge = 0;
}

TRegisterArt TZeitGrunddaten::Beschreibung() {
    return {QStringLiteral("Arbeitszeiten_g_001"), -1,
            QStringLiteral("Zeit-Datei nicht gefunden oder gesperrt!"), QString(), false};
}

TZeitGrunddaten::TZeitGrunddaten(std::shared_ptr<const TStoreUmgebung> umgebung,
                                 IStatusEmpfaenger* besitzer)
    : TRegister<TZeitGrunddatenItem>(std::move(umgebung), Beschreibung(), besitzer) {
    Einrichten();
}

int TZeitGrunddaten::GrunddatenSuchen(int jahr, int mitarbeiter) const {
    for (int i = 0; i < Anzahl(); ++i) {
        const TZeitGrunddatenItem& g = Eintrag(i);
        if (g.Jahr == jahr && g.Mitarbeiter == mitarbeiter)
            return i;
    }
    return -1;
}

// Creates or overwrites the record for one year and employee. The limits are those of the 16-bit
// year and the 8-bit employee and extra days; without them the casts below would wrap silently and
// store 256 extra days as 0.
TStatus TZeitGrunddaten::Festlegen(int jahr, int mitarbeiter, const TWerte& werte) {
    if (jahr < 0 || jahr > 65535 || mitarbeiter < 0 || mitarbeiter > 255 || werte.zusatztage < 0 ||
        werte.zusatztage > 255)
        return {FehlerArt::Ungueltig,
                QStringLiteral("Diese Jahresdaten passen nicht in die Datei.")};
    return Abgleichen([&]() -> TStatus {
        // Loading, searching and saving share one Abgleichen call, so the choice between a new and
        // an existing record rests on what Laden just brought in.
        Laden();
        int index = GrunddatenSuchen(jahr, mitarbeiter);
        if (index < 0) {
            TZeitGrunddatenItem& g = Neu();
            g.Jahr = static_cast<std::uint16_t>(jahr);
            g.Mitarbeiter = static_cast<std::uint8_t>(mitarbeiter);
            index = LetzterIndex();
        }
        TZeitGrunddatenItem& g = Eintrag(index);
        g.UrlaubVorjahr = static_cast<float>(werte.urlaubVorjahr);
        g.Urlaubstage = static_cast<float>(werte.urlaubstage);
        g.Zusatztage = static_cast<std::uint8_t>(werte.zusatztage);
        g.StundenVorjahr = static_cast<float>(werte.stundenVorjahr);
        g.StundenProTag = static_cast<float>(werte.stundenProTag);
        return Speichern(index);
    });
}

TRegisterArt TZeitEintraege::Beschreibung() {
    return {QStringLiteral("Arbeitszeiten_001"), -1,
            QStringLiteral("Zeit-Datei nicht gefunden oder gesperrt!"), QString(), true};
}

TZeitEintraege::TZeitEintraege(std::shared_ptr<const TStoreUmgebung> umgebung,
                               std::function<TZeitAnsicht()> ansicht, IStatusEmpfaenger* besitzer)
    : TRegister<TZeitEintrag>(std::move(umgebung), Beschreibung(), besitzer),
      ansichtFragen_(std::move(ansicht)) {
    Einrichten();
}

// Compares by start day, then by the first letter of the employee's name if a name lookup is set.
// Letters are ranked by their Windows-1252 byte, so "Ä" (0xC4) comes after "Z" (0x5A) and an empty
// name counts as 0. On the same day, entries of one employee, or of two whose names share the
// first letter, compare equal.
int TZeitEintraege::Vergleichen(const TZeitEintrag& a, const TZeitEintrag& b) const {
    if (const int c = Datum::Vergleichen(std::trunc(a.Anfangsdatum), std::trunc(b.Anfangsdatum));
        c != 0)
        return c;
    if (!name_ || a.Mitarbeiter == b.Mitarbeiter)
        return 0;
    const auto buchstabe = [this](int mitarbeiter) -> int {
        const QByteArray b1252 = Win1252::kodieren(name_(mitarbeiter).left(1));
        return b1252.isEmpty() ? 0 : static_cast<unsigned char>(b1252[0]);
    };
    const int la = buchstabe(a.Mitarbeiter);
    const int lb = buchstabe(b.Mitarbeiter);
    return la < lb ? -1 : (la > lb ? 1 : 0);
}

QString TZeitEintraege::Artname(int art) {
    static const char* const namen[TZeitArt::Anzahl] = {"Wähl mal was!", "Arbeitszeit", "Urlaub",
                                                        "Krank", "Sonderzeit"};
    // A kind outside the table yields an empty text instead of an access past its end.
    return art >= 0 && art < TZeitArt::Anzahl ? QString::fromUtf8(namen[art]) : QString();
}

int TZeitEintraege::ArbeitstagSuchen(int mitarbeiter, const QDate& tag) const {
    const double d = Datum::ausDatum(tag);
    for (int i = 0; i < Anzahl(); ++i) {
        const TZeitEintrag& e = Eintrag(i);
        // Ein stores the start date through the same Datum::ausDatum, so the exact comparison
        // holds. Closed entries match as well as open ones, which keeps Ein from starting a second
        // entry on one day.
        if (e.Art == TZeitArt::Arbeitszeit && e.Mitarbeiter == mitarbeiter && e.Anfangsdatum == d)
            return i;
    }
    return -1;
}

QTime TZeitEintraege::Gerundet(const QTime& zeit) {
    // Rounds down to the quarter hour and drops the seconds: for 08:44 the remainder is 14, which
    // leaves 08:30.
    return QTime(zeit.hour(), zeit.minute() - zeit.minute() % 15);
}

// Refreshes the view that Sichtbar filters by and returns a text naming it, "alle" while
// alleJahre_ is set and the digits of the year otherwise. Both must follow the same flag, or the
// name would not fit the entries let through.
QByteArray TZeitEintraege::Ansicht() {
    ansicht_ = ansichtFragen_ ? ansichtFragen_() : TZeitAnsicht{};
    return alleJahre_ ? QByteArray("alle") : QByteArray::number(ansicht_.jahr);
}

bool TZeitEintraege::Sichtbar(const TZeitEintrag& e) const {
    // A year of 0 also means no filter.
    if (alleJahre_ || ansicht_.jahr == 0)
        return true;
    return Datum::zuDatum(std::floor(e.Anfangsdatum)).year() == ansicht_.jahr;
}

// Runs `f` over the entries of all years, because a shift begun on 31 December must still be found
// on 1 January when only the new year is shown.
template <class F> TStempelergebnis TZeitEintraege::AmGanzenBestand(F f) {
    TStempelergebnis r = Abgleichen([&] {
        // The destructor clears the flag on each way out, exceptions included; left set, later
        // loads would go on showing all years.
        struct Zurueck {
            bool& alle;
            ~Zurueck() { alle = false; }
        } zurueck{alleJahre_};
        alleJahre_ = true;
        Laden();
        // The clock is read after loading, so time spent waiting for the file is already part of
        // the stamped time.
        return f(umgebung().jetzt());
    });
    // With the flag cleared, this returns to the entries of the year shown. Indexes used inside
    // `f` need not fit any more, so callers should go by the record number in the result.
    Laden();
    return r;
}

namespace {

QString NochEingestempelt(const TZeitEintrag& e) {
    return QStringLiteral("Dein Arbeitsbeginn vom %1 um %2 Uhr hat noch keinen Feierabend. Der "
                          "muß erst eingetragen werden.")
        .arg(Tag(e.Anfangsdatum), Uhrzeit(e.Anfangszeit));
}

QString VorDemBeginn(const TZeitEintrag& e) {
    return QStringLiteral("Der Feierabend kann nicht vor dem Arbeitsbeginn um %1 Uhr liegen.")
        .arg(Uhrzeit(e.Anfangszeit));
}

std::int64_t Minuten(const QTime& zeit) {
    return zeit.hour() * 60 + zeit.minute();
}

// Whether the open entry `e` may still be running at `jetzt` (the clock's own rounding).
bool Laeuft(const TZeitEintrag& e, const QDateTime& jetzt) {
    const QDate heute = jetzt.date();
    const QDate tag = Datum::zuDatum(std::floor(e.Anfangsdatum));
    if (tag >= heute)
        return true;
    // Of the past days only yesterday can have a shift that is still running; anything older
    // counts as forgotten.
    if (tag.addDays(1) != heute)
        return false;
    const std::int64_t beginn = MinutenDesTages(e.Anfangszeit);
    const std::int64_t jetztMinuten = Minuten(TZeitEintraege::Gerundet(jetzt.time()));
    // With a begin of 22:00 (1320) and a present time of 06:10, rounded to 06:00 (360), 360 is
    // below 1320 and the shift has lasted 360 + 1440 - 1320 = 480 minutes, which is held against
    // the limit. From the hour of the begin onwards a full day has passed and the entry no longer
    // runs.
    return jetztMinuten < beginn && jetztMinuten + 1440 - beginn <= TZeitEintraege::LaengsteSchicht;
}

} // namespace

QString NachtragNotiz(const QString& mitarbeiter, const TOffenerTag& t) {
    return QStringLiteral("Der Arbeitsbeginn von %1 am %2 um %3 Uhr hat noch keinen Feierabend. "
                          "Bitte trag ihn in der Arbeitszeit-Verwaltung nach.")
        .arg(mitarbeiter, t.tag.toString(QStringLiteral("dd.MM.yyyy")),
             t.beginn.toString(QStringLiteral("hh:mm")));
}

// Picks the open entry with the latest begin, comparing date plus day fraction. Of two equal
// begins the first stays, since only a strictly later one replaces it; -1 means that none is open.
int TZeitEintraege::OffenerEintrag(int mitarbeiter) const {
    int gefunden = -1;
    for (int i = 0; i < Anzahl(); ++i) {
        const TZeitEintrag& e = Eintrag(i);
        if (e.Mitarbeiter != mitarbeiter || !e.Offen())
            continue;
        if (gefunden < 0)
            gefunden = i;
        const TZeitEintrag& g = Eintrag(gefunden);
        if (e.Anfangsdatum + e.Anfangszeit > g.Anfangsdatum + g.Anfangszeit)
            gefunden = i;
    }
    return gefunden;
}

int TZeitEintraege::LaufenderEintrag(int mitarbeiter, const QDateTime& jetzt) const {
    const int i = OffenerEintrag(mitarbeiter);
    // Only the latest open entry is examined, so -1 can also mean that an entry is open but too
    // old to be running.
    return i >= 0 && Laeuft(Eintrag(i), jetzt) ? i : -1;
}

TStempelergebnis TZeitEintraege::Einstempeln(const TZeitGrunddaten& grunddaten, int mitarbeiter) {
    return AmGanzenBestand(
        [&](const QDateTime& jetzt) { return Ein(grunddaten, mitarbeiter, jetzt); });
}

TStempelergebnis TZeitEintraege::Ausstempeln(const TZeitGrunddaten& grunddaten, int mitarbeiter) {
    return AmGanzenBestand(
        [&](const QDateTime& jetzt) { return Aus(grunddaten, mitarbeiter, jetzt); });
}

TStempelergebnis TZeitEintraege::Umstempeln(const TZeitGrunddaten& grunddaten, int mitarbeiter) {
    // Decision and stamp share one load and one `jetzt`, so the entry cannot change between them.
    // After a finished day the toggle leads to Ein, which refuses because today's begin is already
    // stored.
    return AmGanzenBestand([&](const QDateTime& jetzt) {
        return LaufenderEintrag(mitarbeiter, jetzt) >= 0 ? Aus(grunddaten, mitarbeiter, jetzt)
                                                         : Ein(grunddaten, mitarbeiter, jetzt);
    });
}

TStempelergebnis TZeitEintraege::Ein(const TZeitGrunddaten& grunddaten, int mitarbeiter,
                                     const QDateTime& jetzt) {
    const QDate heute = jetzt.date();
    if (grunddaten.GrunddatenSuchen(heute.year(), mitarbeiter) < 0)
        return {false, FehlendeJahresdaten()};
    if (ArbeitstagSuchen(mitarbeiter, heute) >= 0)
        return {false, QStringLiteral("Für heute ist der Arbeitsbeginn bereits gespeichert!")};
    std::optional<TOffenerTag> uebergangen;
    if (const int offen = OffenerEintrag(mitarbeiter); offen >= 0) {
        const TZeitEintrag& o = Eintrag(offen);
        if (Laeuft(o, jetzt))
            return {false, NochEingestempelt(o)};
        // The forgotten day is mentioned at the first clock-in after it. From then on a later work
        // entry exists, so the hint is not repeated at each following begin.
        if (!SpaeterGearbeitet(offen)) {
            const auto m = MinutenDesTages(o.Anfangszeit) % 1440;
            uebergangen = TOffenerTag{o.Nummer, Datum::zuDatum(std::floor(o.Anfangsdatum)),
                                      QTime(static_cast<int>(m / 60), static_cast<int>(m % 60))};
        }
    }
    // The refusals above come before Neu, so a refused clock-in leaves no half-filled record in
    // the list.
    TZeitEintrag& e = Neu();
    e.Zeitstempel = Datum::ausZeitpunkt(jetzt);
    e.Bearbeiter = static_cast<std::uint8_t>(mitarbeiter);
    e.Mitarbeiter = static_cast<std::uint8_t>(mitarbeiter);
    e.Art = TZeitArt::Arbeitszeit;
    e.Anfangsdatum = Datum::ausDatum(heute);
    e.Endedatum = 0;
    e.Anfangszeit = Tagesbruchteil(Gerundet(jetzt.time()));
    e.Endezeit = 0;
    // Number and begin are read out before saving, so the result does not depend on `e` still
    // referring to this record afterwards.
    const std::int32_t nummer = e.Nummer;
    const QString beginn = Uhrzeit(e.Anfangszeit);
    if (const TStatus st = Speichern(LetzterIndex()); !st.ok())
        return {false, st.text()};
    TStempelergebnis r{
        true, QStringLiteral("Eintrag für den Arbeitsbeginn um %1 gespeichert.").arg(beginn),
        nummer};
    if (uebergangen) {
        r.hinweis = QStringLiteral("Dein Arbeitsbeginn vom %1 hat noch keinen Feierabend. Bitte "
                                   "lass ihn vom Administrator nachtragen.")
                        .arg(uebergangen->tag.toString(QStringLiteral("dd.MM.yyyy")));
        r.uebergangen = uebergangen;
    }
    return r;
}

// Open and closed work entries both count, but one with exactly the same begin does not.
bool TZeitEintraege::SpaeterGearbeitet(int index) const {
    const TZeitEintrag& o = Eintrag(index);
    for (int i = 0; i < Anzahl(); ++i) {
        const TZeitEintrag& e = Eintrag(i);
        if (i != index && e.Mitarbeiter == o.Mitarbeiter && e.Art == TZeitArt::Arbeitszeit &&
            e.Anfangsdatum + e.Anfangszeit > o.Anfangsdatum + o.Anfangszeit)
            return true;
    }
    return false;
}

TStempelergebnis TZeitEintraege::Aus(const TZeitGrunddaten& grunddaten, int mitarbeiter,
                                     const QDateTime& jetzt) {
    const QDate heute = jetzt.date();
    // The year of clocking out decides, even for a shift begun on 31 December: closing it on 1
    // January needs base data for the new year.
    if (grunddaten.GrunddatenSuchen(heute.year(), mitarbeiter) < 0)
        return {false, FehlendeJahresdaten()};
    const QTime ende = Gerundet(jetzt.time());
    const std::int64_t endeMinuten = Minuten(ende);
    // An older entry left open is the administrator's; today's entry is closed then.
    int index = LaufenderEintrag(mitarbeiter, jetzt);
    if (index >= 0) {
        const TZeitEintrag& e = Eintrag(index);
        const QDate tag = Datum::zuDatum(std::floor(e.Anfangsdatum));
        // Laeuft also accepts an open entry dated after today; an end stamped now would lie before
        // its begin, so it is refused here.
        if (tag > heute)
            return {false, NochEingestempelt(e)};
        // Equal times pass: clocking in at 08:05 and out at 08:10 rounds both to 08:00 and gives
        // an entry of 0 minutes. For yesterday's entry an end below the begin is the normal case
        // and is not refused.
        if (tag == heute && endeMinuten < MinutenDesTages(e.Anfangszeit))
            return {false, VorDemBeginn(e)};
    } else {
        // Today's entry is taken even if it already has an end: clocking out at 12:00 and again at
        // 17:00 leaves 17:00.
        index = ArbeitstagSuchen(mitarbeiter, heute);
        if (index < 0)
            return {false, QStringLiteral("Für den %1 gibt es keinen Eintrag für den "
                                          "Arbeitsbeginn")
                               .arg(heute.toString(QStringLiteral("dd.MM.yyyy")))};
        const TZeitEintrag& e = Eintrag(index);
        if (endeMinuten < MinutenDesTages(e.Anfangszeit))
            return {false, VorDemBeginn(e)};
    }
    TZeitEintrag& e = Eintrag(index);
    // Only the time is stored and Endedatum stays as it was. Arbeitsminuten recognises a shift
    // past midnight by its end lying before its begin: 22:00 to 06:00 becomes 360 + 1440 - 1320 =
    // 480 minutes, apart from a clock change.
    e.Endezeit = Tagesbruchteil(ende);
    const std::int32_t nummer = e.Nummer;
    if (const TStatus st = Speichern(index); !st.ok())
        return {false, st.text()};
    return {true,
            QStringLiteral("Eintrag für den Feierabend um %1 gespeichert.")
                .arg(ende.toString(QStringLiteral("hh:mm"))),
            nummer};
}
