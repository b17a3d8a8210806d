/*
 * Works out ranges, captions, row texts, shifted appointments and an HTML list from the values
 * passed in, and keeps no state between calls. Setzen turns a calendar day into a range of whole
 * days; Bewegen sends months and years through it again and moves weeks and days by plain
 * addition. Titel and BrailleListe word the finished range, reading its bis only for a week.
 * Moments are day counts with the time of day as the fraction, and the Zeitflags decide which
 * parts of them are shown.
 */
#include "Terminansicht.h"

#include "store/Datum.h"

#include <QLocale>
#include <cmath>

namespace Terminansicht {

namespace {

const QLocale Deutsch(QLocale::German, QLocale::Germany);

double tag(double tage) {
    return std::trunc(tage);
}

QDate datum(double tage) {
    return Datum::zuDatum(tage);
}

QString kurzerTag(const QDate& d) {
    // The date must be valid: dayOfWeek() then runs from 1 for Monday to 7 for Sunday, and the
    // subtraction lands on 0 to 6.
    static const char* const namen[] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
    return QString::fromLatin1(namen[d.dayOfWeek() - 1]);
}

// "Di, 15.12.26"
QString kurzesDatum(double tage) {
    const QDate d = datum(tage);
    return kurzerTag(d) + QStringLiteral(", ") + d.toString(QStringLiteral("dd.MM.yy"));
}

QString langesDatum(const QDate& d) {
    return Deutsch.toString(d, QStringLiteral("dddd, d. MMMM yyyy"));
}

QString monat(const QDate& d) {
    return Deutsch.toString(d, QStringLiteral("MMMM yyyy"));
}

QString html(QString s) {
    // The ampersand goes first. Replaced later, it would also hit the one in a fresh "&lt;" and
    // turn it into "&amp;lt;".
    s.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    s.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    s.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    return s;
}

} // namespace

// Starts from a copy of bisher, so a branch that sets no days hands the old range on.
TBereich Setzen(int art, const QDate& t, const TBereich& bisher) {
    TBereich b = bisher;
    b.art = art;
    switch (art) {
    case TTerminAnsicht::Tag:
        b.von = b.bis = Datum::ausDatum(t);
        break;
    case TTerminAnsicht::Woche: {
        // The remainder makes Sunday 0, Monday 1 and Saturday 6, which is the number of days to go
        // back. Tuesday 15.12.2026 goes back 2 days to 13.12.2026; a Sunday stays where it is.
        const QDate sonntag = t.addDays(-(t.dayOfWeek() % 7));
        b.von = Datum::ausDatum(sonntag);
        b.bis = b.von + 6;
        break;
    }
    case TTerminAnsicht::Monat: {
        const QDate erster(t.year(), t.month(), 1);
        b.von = Datum::ausDatum(erster);
        // One day before the first of the next month, so month lengths and leap years need no
        // table: for February 2028 that is 1 March less a day, 29 February.
        b.bis = Datum::ausDatum(erster.addMonths(1).addDays(-1));
        break;
    }
    case TTerminAnsicht::Jahr:
        b.von = Datum::ausDatum(QDate(t.year(), 1, 1));
        b.bis = Datum::ausDatum(QDate(t.year(), 12, 31));
        break;
    default:
        // An unknown number ends here as well and becomes Alle, so the result carries one of the
        // five view kinds.
        b.art = TTerminAnsicht::Alle;
        break;
    }
    return b;
}

// Gives only the next kind; the matching days still have to come from Setzen. The default closes
// the circle from the day view and also catches unknown numbers.
int Verkleinern(int art) {
    switch (art) {
    case TTerminAnsicht::Alle:
        return TTerminAnsicht::Jahr;
    case TTerminAnsicht::Jahr:
        return TTerminAnsicht::Monat;
    case TTerminAnsicht::Monat:
        return TTerminAnsicht::Woche;
    case TTerminAnsicht::Woche:
        return TTerminAnsicht::Tag;
    default:
        return TTerminAnsicht::Alle;
    }
}

// Undoes Verkleinern for each of the five kinds. Here the default takes Alle, and any unknown
// number, to the day view.
int Vergroessern(int art) {
    switch (art) {
    case TTerminAnsicht::Tag:
        return TTerminAnsicht::Woche;
    case TTerminAnsicht::Woche:
        return TTerminAnsicht::Monat;
    case TTerminAnsicht::Monat:
        return TTerminAnsicht::Jahr;
    case TTerminAnsicht::Jahr:
        return TTerminAnsicht::Alle;
    default:
        return TTerminAnsicht::Tag;
    }
}

std::optional<TBereich> Bewegen(const TBereich& b, int richtung) {
    const QDate von = datum(b.von);
    switch (b.art) {
    case TTerminAnsicht::Jahr:
        return Setzen(b.art, QDate(von.year() + richtung, 1, 1), b);
    case TTerminAnsicht::Monat:
        // Counts from the first of the month, a day every month has, so addMonths never has to
        // shorten the date. December 2026 with +1 becomes January 2027, and Setzen finds the new
        // last day.
        return Setzen(b.art, QDate(von.year(), von.month(), 1).addMonths(richtung), b);
    case TTerminAnsicht::Woche: {
        TBereich n = b;
        // A week has a fixed length, so 7 days are added to its start and the weekday is kept
        // without looking for the Sunday again. A time of day in von is dropped.
        n.von = tag(b.von) + 7 * richtung;
        n.bis = n.von + 6;
        return n;
    }
    case TTerminAnsicht::Tag: {
        TBereich n = b;
        n.von = n.bis = tag(b.von) + richtung;
        return n;
    }
    default:
        return std::nullopt;
    }
}

QString Titel(const TBereich& b) {
    const QDate von = datum(b.von);
    switch (b.art) {
    case TTerminAnsicht::Jahr:
        return QStringLiteral("Jahr: %1").arg(von.year());
    case TTerminAnsicht::Monat:
        return monat(von);
    case TTerminAnsicht::Woche:
        return QStringLiteral("Woche vom %1 bis %2")
            .arg(von.toString(QStringLiteral("dd.MM.yyyy")),
                 datum(b.bis).toString(QStringLiteral("dd.MM.yyyy")));
    case TTerminAnsicht::Tag:
        return langesDatum(von);
    default:
        return QStringLiteral("alle Termine");
    }
}

QString BeginnText(const TerminSatz& t) {
    QString s = kurzesDatum(t.Beginn);
    // Without this flag Beginn has no fraction, and a printed 00:00 would look like a time
    // somebody typed.
    if (t.Zeitflags & TTerminZeit::BeginnZeit)
        s += QStringLiteral(" - ") + TTermine::Uhrzeit(t.Beginn);
    return s;
}

QString EndeText(const TerminSatz& t) {
    QString s;
    // Ende is filled even when no end was typed, so the flags decide and not its value. An end
    // time without an end date gives just " - 11:00".
    if (t.Zeitflags & TTerminZeit::EndeDatum)
        s = kurzesDatum(t.Ende);
    if (t.Zeitflags & TTerminZeit::EndeZeit)
        s += QStringLiteral(" - ") + TTermine::Uhrzeit(t.Ende);
    return s;
}

QString Statustext(const TerminSatz& t, bool nurAktive, bool mitText) {
    QString s;
    // An unset sign leaves a blank, so the columns line up from row to row: four characters, or
    // three under nurAktive. Active with only a reminder reads "X", two blanks, "&".
    if (!nurAktive)
        s += t.Aktiv != 0 ? QLatin1Char('X') : QLatin1Char(' ');
    s += t.Referenz != 0 ? QLatin1Char('*') : QLatin1Char(' ');
    s += mitText ? QLatin1Char('$') : QLatin1Char(' ');
    s += t.Erinnerung != 0 ? QLatin1Char('&') : QLatin1Char(' ');
    return s;
}

// Works on a copy and saves nothing; the caller has to store the result. Erinnerung stays as it
// was, so a switched-off reminder is not switched on by the new Weckzeit.
TerminSatz Verschoben(const TerminSatz& t, TVerschiebung um) {
    TerminSatz n = t;
    const QDateTime beginn = Datum::zuZeitpunkt(t.Beginn);
    // Length as a difference of day counts, so the end keeps its distance on the wall clock: 10:00
    // to 11:00 stays one hour there, 1/24.
    const double dauer = t.Ende - t.Beginn;
    double neu = t.Beginn;
    // A begin the calendar does not know, as in the hour skipped in spring, has no moment to add
    // seconds to; it moves by a fraction of a day, 5 minutes being 5/1440.
    const auto minuten = [&](int m) {
        // Real minutes: across the switch to and from summer time too.
        if (!beginn.isValid())
            return t.Beginn + m / 1440.0;
        return Datum::ausZeitpunkt(beginn.addSecs(m * 60));
    };
    switch (um) {
    case TVerschiebung::Minuten5:
        neu = minuten(5);
        break;
    case TVerschiebung::Minuten10:
        neu = minuten(10);
        break;
    case TVerschiebung::Minuten30:
        neu = minuten(30);
        break;
    case TVerschiebung::Stunde:
        neu = minuten(60);
        break;
    case TVerschiebung::Tag:
        // Whole days leave the fraction alone, so 10:00 stays 10:00 across a clock change, unlike
        // the steps in minutes.
        neu = t.Beginn + 1;
        break;
    case TVerschiebung::Woche:
        neu = t.Beginn + 7;
        break;
    case TVerschiebung::Monat:
    case TVerschiebung::Jahr: {
        // Months and years differ in length, so the date moves through the calendar and the time
        // of day is put back on afterwards.
        const QDate d = datum(t.Beginn);
        const QDate ziel = um == TVerschiebung::Monat ? d.addMonths(1) : d.addYears(1);
        double teil = t.Beginn - tag(t.Beginn);
        if (um == TVerschiebung::Jahr) // same hour and minute, no seconds
            teil = std::llround(teil * 1440.0) / 1440.0;
        neu = Datum::ausDatum(ziel) + teil;
        break;
    }
    }
    n.Beginn = neu;
    n.Ende = neu + dauer;
    n.Weckzeit = neu;
    n.Aktiv = 1;
    return n;
}

// Entry k of bemerkungen belongs to entry k of termine. The order of termine is kept, and nothing
// is filtered by the range, which only words the heading.
QString BrailleListe(const TBereich& b, const std::vector<TerminSatz>& termine,
                     const std::vector<QString>& bemerkungen) {
    const QString praefix = QStringLiteral("<h1>Terminübersicht ");
    const QDate von = datum(b.von);
    QString kopf;
    switch (b.art) {
    case TTerminAnsicht::Jahr:
        kopf = QStringLiteral("%1 Jahr %2").arg(praefix).arg(von.year());
        break;
    case TTerminAnsicht::Monat:
        kopf = praefix + monat(von);
        break;
    case TTerminAnsicht::Woche:
        kopf = QStringLiteral("%1 für die Woche vom %2 bis %3")
                   .arg(praefix, von.toString(QStringLiteral("dd.MM.yyyy")),
                        datum(b.bis).toString(QStringLiteral("dd.MM.yyyy")));
        break;
    case TTerminAnsicht::Tag:
        kopf = QStringLiteral("%1 %2").arg(praefix, langesDatum(von));
        break;
    default:
        kopf = praefix + QStringLiteral("alle Termine");
        break;
    }
    QStringList zeilen{QStringLiteral("<html>"),       QStringLiteral("<head>"),
                       QStringLiteral("</head>"),      QStringLiteral("<body>"),
                       kopf + QStringLiteral("</h1>"), QStringLiteral("<ul>")};
    const auto tagText = [](double tage) {
        return Deutsch.toString(datum(tage), QStringLiteral("dddd, dd.MM.yyyy"));
    };
    for (std::size_t k = 0; k < termine.size(); ++k) {
        const TerminSatz& t = termine[k];
        QString z = QStringLiteral("<li>") + tagText(t.Beginn);
        if (t.Zeitflags & TTerminZeit::EndeDatum)
            z += QStringLiteral(" bis ") + tagText(t.Ende);
        z += QStringLiteral("<br>");
        // The end time is asked for inside this branch, so an appointment without a begin time
        // shows no times at all.
        if (t.Zeitflags & TTerminZeit::BeginnZeit) {
            z += TTermine::Uhrzeit(t.Beginn, QStringLiteral("hh,mm"));
            if (t.Zeitflags & TTerminZeit::EndeZeit)
                z += QStringLiteral(" bis ") + TTermine::Uhrzeit(t.Ende, QStringLiteral("hh,mm"));
            z += QStringLiteral(" Uhr<br>");
        }
        // Subject and remark are free text and must be escaped, or a "<" in them would be read as
        // markup.
        z += html(t.Betreff.text());
        // The remarks may be fewer than the appointments; the rest are then printed without one.
        const QString bemerkung = k < bemerkungen.size() ? bemerkungen[k] : QString();
        if (!bemerkung.isEmpty())
            z += QStringLiteral("<br>") + html(bemerkung);
        zeilen << z + QStringLiteral("</li>");
    }
    zeilen << QStringLiteral("</ul>") << QStringLiteral("</body>") << QStringLiteral("</html>");
    // join() puts the line ends between the lines only, so the last one gets its own.
    return zeilen.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

} // namespace Terminansicht
