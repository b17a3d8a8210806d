/*
 * Decides which appointments a load shows, how they are ordered and what a reorganisation drops,
 * as overrides for TRegister, and writes appointments as text. Laden sets alle_ before the base
 * class loads. Ansicht then takes a copy of the window's settings, and Sichtbar, Vergleichen and
 * NachLaden read that copy, so they depend on Ansicht having run. The exports work on all records
 * and not on the loaded selection.
 */
#include "Termine.h"

#include "store/Datum.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <cstring>

using namespace Textausgabe;

namespace {

const QLocale Deutsch(QLocale::German, QLocale::Germany);

QString langesDatum(double tage) {
    return Deutsch.toString(Datum::zuDatum(tage), QStringLiteral("dddd, d. MMMM yyyy"));
}

// The whole-day part of a stored moment.
double tag(double tage) {
    return std::trunc(tage);
}

} // namespace

// Nummer is left out, since it identifies the record that receives the copy. Callers add the text
// after this call, because it clears the reference to it.
void TTermin::Assign(const TTermin& quelle) {
    Geloescht = quelle.Geloescht;
    Gesperrt = quelle.Gesperrt;
    Aktiv = quelle.Aktiv;
    Erinnerung = quelle.Erinnerung;
    Zeitflags = quelle.Zeitflags;
    Referenz = quelle.Referenz;
    Beginn = quelle.Beginn;
    Ende = quelle.Ende;
    Weckzeit = quelle.Weckzeit;
    Zeitstempel = quelle.Zeitstempel;
    Ersteller = quelle.Ersteller;
    HV = quelle.HV;
    Betreff = quelle.Betreff;
    // Position -1 with length 0 stands for no text, so the copy does not point at the text of its
    // source.
    Textposition = -1;
    Textlaenge = 0;
}

TRegisterArt TTermine::Beschreibung() {
    return {QStringLiteral("Termine_004"), 7,
            QStringLiteral("Termin-Datei nicht gefunden oder gesperrt!"),
            QStringLiteral("s_StTermine"), false};
}

TTermine::TTermine(std::shared_ptr<const TStoreUmgebung> umgebung,
                   std::function<TTerminAnsicht()> ansicht, IStatusEmpfaenger* besitzer)
    : TRegister<TTermin>(std::move(umgebung), Beschreibung(), besitzer),
      ansicht_(std::move(ansicht)) {
    // Called from this body, by when ansicht_ is set and virtual calls reach this class's
    // overrides; inside the base constructor neither would hold.
    Einrichten();
}

void TTermine::Laden(bool alle) {
    // Must come before the base call: Ansicht and Sichtbar both read it.
    alle_ = alle;
    TRegister<TTermin>::Laden();
}

QByteArray TTermine::Ansicht() {
    // Without a callback the defaults apply: user 0, every day, unsorted.
    const TTerminAnsicht a = ansicht_ ? ansicht_() : TTerminAnsicht{};
    // Filter and order use this copy, so a setting changed later has no effect on the loaded list
    // until the next load.
    geladeneAnsicht_ = a;
    // The key spells out all that shapes the list. User 3 with own, active appointments of
    // December 2026 by begin gives "-3aN:2:46357:46387:1". The days are cut to whole ones, so
    // another time of day in von or bis makes no new key.
    QByteArray k = alle_ ? "*" : "-";
    k += QByteArray::number(a.anwender) + (a.alleBenutzer ? "A" : "a") + (a.nurAktive ? "N" : "n");
    // The range and the order count too: a new month or another order is another list.
    k += ':' + QByteArray::number(a.art) + ':' + QByteArray::number(tag(a.von), 'f', 0) + ':' +
         QByteArray::number(tag(a.bis), 'f', 0) + ':' + QByteArray::number(a.sortierung);
    return k;
}

bool TTermine::ImBereich(const TerminSatz& t, double von, double bis) {
    const double d1 = tag(t.Beginn);
    double d2 = tag(t.Ende);
    // No end, or an end before the begin: the appointment is on its begin day, never
    // on no day at all.
    if (d2 == 0 || d2 < d1)
        d2 = d1;
    // Two spans of days touch when each begins no later than the other ends. Days 8 to 10 touch a
    // range of 10 to 16, because both ends count.
    return d1 <= tag(bis) && d2 >= tag(von);
}

bool TTermine::Sichtbar(const TTermin& t) const {
    if (alle_)
        return true;
    const TTerminAnsicht& a = geladeneAnsicht_;
    // The range is tested last and only for a bounded view, as von and bis mean nothing under
    // Alle. The deleted and locked flags are not looked at here.
    return (a.alleBenutzer || t.HV == a.anwender) && (!a.nurAktive || t.Aktiv != 0) &&
           (a.art == TTerminAnsicht::Alle || ImBereich(t, a.von, a.bis));
}

int TTermine::Vergleichen(const TTermin& a, const TTermin& b) const {
    switch (geladeneAnsicht_.sortierung) {
    case TTerminAnsicht::NachBeginn:
        return Datum::Vergleichen(a.Beginn, b.Beginn);
    case TTerminAnsicht::NachBetreff: {
        // Capped at what the field holds, so a larger length in a record cannot lead memcmp past
        // the subject.
        const std::size_t la = std::min<std::size_t>(a.Betreff.laenge, 50);
        const std::size_t lb = std::min<std::size_t>(b.Betreff.laenge, 50);
        // Compares bytes, not German spelling: capitals come before small letters, so "Zahnarzt"
        // stands before "arzt".
        const int c = std::memcmp(a.Betreff.zeichen, b.Betreff.zeichen, std::min(la, lb));
        if (c != 0)
            return c;
        // Same beginning: the shorter subject comes first, "Arzt" before "Arzttermin".
        return la < lb ? -1 : (la > lb ? 1 : 0);
    }
    default:
        return 0;
    }
}

void TTermine::NachLaden() {
    // Needs at least two entries, which also keeps an empty list away from LetzterIndex().
    if (geladeneAnsicht_.sortierung != TTerminAnsicht::Unsortiert && Anzahl() >= 2)
        Sortieren(0, LetzterIndex());
}

int TTermine::Reorganisieren(bool auchInaktive) {
    // Entfernen has no parameter for this choice and reads it from the member. It is reset on both
    // ways out; left set after an exception, it would let a later run drop deactivated
    // appointments unasked.
    inaktiveEntfernen_ = auchInaktive;
    try {
        const int n = ReorganisierenMitBericht().entfernt;
        inaktiveEntfernen_ = false;
        return n;
    } catch (...) {
        inaktiveEntfernen_ = false;
        throw;
    }
}

// Answers only for the deactivated records; deleted and locked ones are not decided here.
bool TTermine::Entfernen(const TerminSatz& s) const {
    return inaktiveEntfernen_ && s.Aktiv == 0;
}

void TTermine::VerweiseAnpassen(TerminSatz& s, const std::vector<std::int32_t>& neu) const {
    // 0 marks a single appointment and has nothing to follow. Otherwise the old number is the
    // index into neu: with neu[7] = 5 a reference of 7 becomes 5, and a number beyond the table
    // becomes 0.
    if (s.Referenz <= 0)
        return;
    const auto alt = static_cast<std::size_t>(s.Referenz);
    s.Referenz = alt < neu.size() ? neu[alt] : 0;
}

QString TTermine::Terminzeile(const TerminSatz& t) {
    QString z =
        QLatin1Char('"') + t.Betreff.text() + QStringLiteral("\",\r\n") + langesDatum(t.Beginn);
    if (t.Zeitflags & TTerminZeit::BeginnZeit)
        z += QLatin1Char(' ') + Uhrzeit(t.Beginn);
    // Either part of the end brings the " bis ", once. With only an end time the line reads
    // "Dienstag, 15. Dezember 2026 10:00 bis 11:00".
    if (t.Zeitflags & (TTerminZeit::EndeDatum | TTerminZeit::EndeZeit))
        z += QStringLiteral(" bis ");
    if (t.Zeitflags & TTerminZeit::EndeDatum)
        z += langesDatum(t.Ende) + QLatin1Char(' ');
    if (t.Zeitflags & TTerminZeit::EndeZeit)
        z += Uhrzeit(t.Ende);
    return z + QStringLiteral("\r\n");
}

QString TTermine::Uhrzeit(double tage, const QString& format) {
    const QDateTime z = Datum::zuZeitpunkt(tage);
    if (z.isValid())
        return z.time().toString(format);
    // Infinity and NaN have no fraction to round, so they show as midnight.
    if (!std::isfinite(tage))
        return QTime(0, 0).toString(format);
    // No valid moment: the skipped spring hour (or 0). The fraction still holds the wall
    // clock as typed; it runs forwards through the day before 1899 too.
    constexpr qint64 MsProTag = 24LL * 60 * 60 * 1000;
    // 02:30 is the fraction 0.104167 and gives 9,000,000 ms. fabs serves counts before day 0. The
    // remainder turns a fraction that rounds up to a full day into 0, since 86,400,000 ms is no
    // valid time of day.
    const qint64 ms =
        std::llround(std::fabs(tage - std::trunc(tage)) * double(MsProTag)) % MsProTag;
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)).toString(format);
}

QString TTermine::Textdatei(const QString& ordner, const TAnwenderNamen& namen) {
    return Exportieren(ordner, QStringLiteral("termine.txt"), namen, false);
}

QString TTermine::TextdateiAlle(const QString& ordner, const TAnwenderNamen& namen) {
    return Exportieren(ordner, QStringLiteral("termine_alle.txt"), namen, true);
}

QString TTermine::Exportieren(const QString& ordner, const QString& dateiname,
                              const TAnwenderNamen& namen, bool alle) {
    // Takes the records from AlleSaetze, so the window's filter does not thin out the export.
    const std::vector<TerminSatz> saetze = AlleSaetze(*this);

    QString s;
    const auto zeile = [&s](const QString& z) { s += z + QStringLiteral("\r\n"); };
    zeile(QStringLiteral("Termindatei vom ") + Zeit(umgebung().jetzt()));
    for (const char* z :
         {"Erklärungen:", "Nr: Nummer des Termins, in klammern referenz.", "gel.: termin gelöscht?",
          "ges.: Termin gesperrt?", "a: Termin aktiv?", "er: Ersteller des Termins.",
          "k: Kathegorie des Termins", "e: Erinnerung?", "HV: HV des Termins",
          "Zeit: Beginndatum und Uhrzeit, Endedatum und Uhrzeit, Weckkdatum und Uhrzeit",
          "Darunter Betreff und Bemerkungen.", ""})
        zeile(QString::fromUtf8(z));

    const auto datum = [](double t) {
        return Datum::zuDatum(t).toString(QStringLiteral("dd.MM.yyyy"));
    };
    const auto zeit = [](double t) { return Uhrzeit(t, QStringLiteral("hh:mm:ss")); };
    // The labels stand as the header explains them: "er" the creator, "e" the reminder.
    s += Abschnitte(saetze, alle, QStringLiteral("Termine"), namen, [&](const TerminSatz& t) {
        // All eight values go into one arg() call, so a "%1" inside a user's name is not taken for
        // a placeholder.
        return QStringLiteral("Nr:%1(%2), gel.:%3, ges.:%4, a:%5, e:%6, er:%7, HV:%8\r\n")
                   .arg(QString::number(t.Nummer), QString::number(t.Referenz), Eins(t.Geloescht),
                        Eins(t.Gesperrt), Eins(t.Aktiv), QString::number(t.Erinnerung),
                        Name(namen, t.Ersteller), Name(namen, t.HV)) +
               QStringLiteral("Zeit: %1 %2 %3 %4 (%5 %6)\r\n")
                   .arg(datum(t.Beginn), zeit(t.Beginn), datum(t.Ende), zeit(t.Ende),
                        datum(t.Weckzeit), zeit(t.Weckzeit)) +
               t.Betreff.text() + QStringLiteral("\r\n") +
               Win1252::dekodieren(TextBytes(t.Textposition, t.Textlaenge)) +
               QStringLiteral("\r\n");
    });
    return Schreiben(ordner, dateiname, s);
}
