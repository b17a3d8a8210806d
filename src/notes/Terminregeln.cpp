/*
 * Checks typed appointments, finds overlaps, spreads an appointment over several users and runs
 * the reminders. The input becomes a record in one piece or not at all; the copies for all users
 * are tied together by their Referenz. TWecker sorts due reminders into single and missed ones,
 * writes the answers under the record's lock, and remembers number and Weckzeit together, so a
 * changed reminder counts as new. Gesehen gives the moment from which a later round must look on,
 * and TWeckerStand keeps such a moment per user and data directory.
 */
#include "Terminregeln.h"

#include "store/Datum.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace Terminregeln {

namespace {

const QString GueltigesDatum = QStringLiteral("gültige Datumswerte");
const QString GueltigeUhrzeit = QStringLiteral("gültige Uhrzeitwerte");
const QString NichtVorDemBeginn = QStringLiteral(" nicht vor dem Beginn");

// A line break, escape or bell in a subject would break every list line, message and
// printout that shows it.
bool steuerzeichen(const QString& text) {
    // Takes in both control ranges, below 0x20 and from 0x7F to 0x9F. The no-break space at 0xA0
    // is allowed.
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0);
    });
}

constexpr qint64 Minute = 60 * 1000;

// Rounds down for moments before 1970 too, where plain division would round towards zero: -1 ms
// belongs to minute -1, and so does -60,000 ms.
qint64 minute(qint64 ms) {
    return ms >= 0 ? ms / Minute : -((-ms + Minute - 1) / Minute);
}

// The local moment of a day count; the day's start for a count without a valid time.
QDateTime zeitpunkt(double tage) {
    return Datum::zuZeitpunkt(tage);
}

} // namespace

std::optional<QDate> DatumLesen(const QString& text) {
    const QDate d = Datum::DatumAusText(text);
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

std::optional<QTime> ZeitLesen(const QString& text) {
    const QTime z = Datum::ZeitAusText(text);
    return z.isValid() ? std::optional<QTime>(z) : std::nullopt;
}

// Returns nothing on success. The number in an error names the field: 0 begin date, 1 begin time,
// 2 end date, 3 end time, 4 subject. The first error found ends the check.
std::optional<TEingabefehler> Uebernehmen(const TEingabe& e, TerminSatz& ziel) {
    // All changes go into this copy and reach ziel at the very end, so a rejected input leaves the
    // caller's record as it was.
    TerminSatz t = ziel;
    std::uint8_t flags = 0;

    const std::optional<QDate> beginnDatum = DatumLesen(e.beginnDatum);
    if (!beginnDatum)
        return TEingabefehler{QStringLiteral("Beginnt am"), GueltigesDatum, 0};
    flags |= TTerminZeit::BeginnDatum;
    QDateTime beginn(*beginnDatum, QTime(0, 0));
    // A blank field means not given and is no error; text that cannot be read as a time is.
    if (!e.beginnZeit.trimmed().isEmpty()) {
        const std::optional<QTime> z = ZeitLesen(e.beginnZeit);
        if (!z)
            return TEingabefehler{QStringLiteral("Beginnt um"), GueltigeUhrzeit, 1};
        beginn = QDateTime(*beginnDatum, *z);
        flags |= TTerminZeit::BeginnZeit;
    }

    // The begin day stands in for a missing end date. EndeDatum stays unset, so the texts do not
    // show a date nobody typed.
    QDate endeDatum = *beginnDatum;
    if (!e.endeDatum.trimmed().isEmpty()) {
        const std::optional<QDate> d = DatumLesen(e.endeDatum);
        if (!d)
            return TEingabefehler{QStringLiteral("Endet am"), GueltigesDatum, 2};
        endeDatum = *d;
        flags |= TTerminZeit::EndeDatum;
    }
    // Ende gets a value even if no end was typed, while the flags record only what was. A begin at
    // 10:00 with no end ends at 10:05.
    QDateTime ende;
    if (!e.endeZeit.trimmed().isEmpty()) {
        const std::optional<QTime> z = ZeitLesen(e.endeZeit);
        if (!z)
            return TEingabefehler{QStringLiteral("Endet um"), GueltigeUhrzeit, 3};
        ende = QDateTime(endeDatum, *z);
        flags |= TTerminZeit::EndeZeit;
    } else if (flags & TTerminZeit::BeginnZeit) {
        // Five minutes of real time: across the switch to summer time too.
        ende = QDateTime::fromMSecsSinceEpoch(beginn.toMSecsSinceEpoch() + 5 * 60 * 1000);
    } else {
        // Without any time the appointment runs from 00:00 to the last minute of its day, so it
        // overlaps everything on that day.
        ende = QDateTime(endeDatum, QTime(23, 59));
    }

    // An end before the begin: on an earlier day the end date is wrong, on the same day
    // the end time.
    if (ende.date() < beginn.date())
        return TEingabefehler{QStringLiteral("Endet am"), GueltigesDatum + NichtVorDemBeginn, 2};
    // An end equal to the begin passes, so an appointment may have no length.
    if (ende.date() == beginn.date() && ende.time() < beginn.time())
        return TEingabefehler{QStringLiteral("Endet um"), GueltigeUhrzeit + NichtVorDemBeginn, 3};

    // Weckzeit is taken from Beginn below; without a begin time the reminder would ring at
    // midnight.
    if (e.erinnerung && !(flags & TTerminZeit::BeginnZeit))
        return TEingabefehler{
            QStringLiteral("Beginnt um"),
            QStringLiteral(" - bei aktivierter Erinnerung - gültige Uhrzeitwerte"), 1};
    // Checks the whole subject, including what is cut off after 50 characters when it is stored.
    if (steuerzeichen(e.betreff))
        return TEingabefehler{QStringLiteral("Betreff"), QStringLiteral("Texte ohne Steuerzeichen"),
                              4};

    t.Zeitflags = flags;
    t.Beginn = Datum::ausZeitpunkt(beginn);
    t.Ende = Datum::ausZeitpunkt(ende);
    t.Betreff.setzen(e.betreff.left(50));
    t.Erinnerung = e.erinnerung ? 1 : 0;
    // Saving an edited appointment puts a postponed reminder back to the begin and, with the next
    // line, reopens one that was done.
    t.Weckzeit = t.Beginn;
    t.Aktiv = 1;
    ziel = t;
    return std::nullopt;
}

// Milliseconds since 1970, for comparing in real time. A count without a date gives a moment
// before every real one; it is half the smallest value, because minute() negates and adds and
// would overflow on the smallest itself.
qint64 Moment(double tage) {
    const QDateTime z = zeitpunkt(tage);
    // A wall-clock time the spring switch skips still names a moment: an hour later.
    return z.date().isValid() ? z.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min() / 2;
}

// Both ends count, so 10:00 to 11:00 and 11:00 to 12:00 overlap. The first two tests find an end
// of a inside b, the last two an end of b inside a, which covers one lying wholly within the
// other.
bool Ueberschneiden(const TerminSatz& a, const TerminSatz& b) {
    const qint64 a1 = Moment(a.Beginn), a2 = Moment(a.Ende);
    const qint64 b1 = Moment(b.Beginn), b2 = Moment(b.Ende);
    const auto zwischen = [](qint64 x, qint64 von, qint64 bis) { return von <= x && x <= bis; };
    return zwischen(a1, b1, b2) || zwischen(a2, b1, b2) || zwischen(b1, a1, a2) ||
           zwischen(b2, a1, a2);
}

// An empty result means no conflict, because the heading is written only with the first hit. The
// appointment's own number is skipped, or an edited one would collide with its stored self.
QString Konflikttext(const TerminSatz& a, const std::vector<TerminSatz>& andere) {
    QString text;
    for (const TerminSatz& b : andere) {
        if (b.Nummer == a.Nummer || !Ueberschneiden(a, b))
            continue;
        if (text.isEmpty())
            text = QStringLiteral("Termin ") + TTermine::Terminzeile(a) +
                   QStringLiteral("steht in Konflikt mit folgenden Terminen:\r\n");
        text += TTermine::Terminzeile(b);
    }
    return text;
}

std::vector<TerminSatz> AmSelbenTag(TTermine& termine, const TerminSatz& a, int anwender) {
    // Replaces the list the register holds, so indexes a caller took before no longer apply. The
    // result consists of copies and is not affected by later loads.
    termine.Laden(true);
    std::vector<TerminSatz> r;
    for (int i = 0; i < termine.Anzahl(); ++i) {
        const TTermin& b = termine.Eintrag(i);
        // Compares days only, to gather candidates; whether the times really meet is for
        // Ueberschneiden to say.
        if (b.HV == anwender && b.Aktiv != 0 && TTermine::ImBereich(b, a.Beginn, a.Ende))
            r.push_back(b.satz());
    }
    return r;
}

// The record at index goes to the first active user and its number becomes the reference of all.
// With number 12 and active users 2, 3 and 4, user 2 gets record 12, and the others get new
// records with Referenz 12.
TVerteilung FuerAlleAnlegen(TTermine& termine, int index, const QString& text,
                            const std::vector<TEmpfaenger>& empfaenger, int ich) {
    TVerteilung v;
    const std::int32_t erste = termine.Eintrag(index).Nummer;
    termine.Eintrag(index).Referenz = erste;
    TTermin vorlage = termine.Eintrag(index);
    bool ersteVergeben = false;
    for (const TEmpfaenger& u : empfaenger) {
        if (!u.aktiv)
            continue;
        int i = -1;
        if (!ersteVergeben) {
            i = termine.IndexVon(erste);
            // Set before the save, so if that fails the next user gets a record of their own and
            // not this one again.
            ersteVergeben = true;
        } else {
            TTermin& kopie = termine.Neu();
            kopie.Assign(vorlage);
            // Assign copies the lock flag too, and the copy must not start out locked.
            kopie.Gesperrt = 0;
            i = termine.LetzterIndex();
        }
        termine.Eintrag(i).HV = static_cast<std::uint8_t>(u.nummer);
        termine.TextSetzen(i, text);
        // A failed save is noted and the loop goes on, so one user's error does not cost the
        // others their copy.
        const TStatus st = termine.Speichern(i);
        if (!st) {
            v.fehler << st.text();
            continue;
        }
        // Later copies are made from the record as it stands after a successful save.
        vorlage = termine.Eintrag(i);
        v.geschrieben.push_back(u.nummer);
        if (u.nummer == ich)
            v.eigene = termine.Eintrag(i).Nummer;
    }
    if (!ersteVergeben) {
        // Nobody is active: the record goes rather than staying behind locked, where a
        // later propagation would take it for a copy.
        const int i = termine.IndexVon(erste);
        termine.Eintrag(i).Geloescht = 1;
        if (const TStatus st = termine.Speichern(i); !st)
            v.fehler << st.text();
    }
    return v;
}

// Brings a changed appointment to all copies with the same Referenz. The result lists the users
// whose copy was written and a message for each copy that was not.
TVerteilung FuerAlleUebernehmen(TTermine& termine, TerminSatz vorlage, const QString& text,
                                bool aktivieren) {
    TVerteilung v;
    // A single appointment has no copies. Searching for reference 0 would match every other single
    // one.
    if (vorlage.Referenz == 0)
        return v;
    if (aktivieren)
        vorlage.Aktiv = 1;
    // The window's view may hide other users and days, and copies left out there would miss the
    // change.
    termine.Laden(true);
    // Collects numbers and not indexes; each is looked up again just before its write.
    std::vector<std::int32_t> kopien;
    for (int i = 0; i < termine.Anzahl(); ++i) {
        if (termine.Eintrag(i).Referenz == vorlage.Referenz)
            kopien.push_back(termine.Eintrag(i).Nummer);
    }
    // One text for every copy, appended only when there is a copy to take it.
    const auto verweis =
        kopien.empty() ? TSortableCollection::TextVerweis{} : termine.TextAnhaengen(text);
    // A copy another workstation holds locked is not loaded; it is named, not skipped.
    for (const TerminSatz& s : Textausgabe::AlleSaetze(termine)) {
        if (s.Referenz == vorlage.Referenz && s.Geloescht == 0 && s.Gesperrt != 0)
            v.fehler << QStringLiteral("Termin Nr. %1 wird gerade an einem anderen Arbeitsplatz "
                                       "bearbeitet und wurde nicht geändert.")
                            .arg(s.Nummer);
    }
    TTermin quelle;
    quelle.satz() = vorlage;
    for (const std::int32_t nummer : kopien) {
        const int i = termine.IndexVon(nummer);
        const TStatus st = termine.SperrenUndSpeichern(i, [&](TTermin& t) {
            // Assign overwrites the user as well, so it is saved and put back, or all copies would
            // end up with the user of the template. The text reference follows after Assign, which
            // clears it.
            const std::uint8_t hv = t.HV;
            t.Assign(quelle);
            t.HV = hv;
            t.Gesperrt = 0;
            t.Textposition = verweis.position;
            t.Textlaenge = verweis.laenge;
        });
        if (!st) {
            v.fehler << QStringLiteral("Termin Nr. %1: %2").arg(nummer).arg(st.text());
            continue;
        }
        v.geschrieben.push_back(termine.Eintrag(i).HV);
    }
    return v;
}

// Shows the begin and not the reminder time, so a postponed reminder still reads "15.12.2026 -
// 10:00 - Arzt".
QString Weckerzeile(const TerminSatz& t) {
    return QStringLiteral("%1 - %2 - %3")
        .arg(Datum::zuDatum(t.Beginn).toString(QStringLiteral("dd.MM.yyyy")),
             TTermine::Uhrzeit(t.Beginn), t.Betreff.text());
}

// For a reminder postponed here the exact moment is kept beside the record, because a wall-clock
// count cannot tell the two passes of the hour repeated in autumn apart. It holds only while
// Weckzeit is still the value written then; after a change from elsewhere the record decides.
qint64 TWecker::Wann(const TerminSatz& t) const {
    if (const auto v = verschoben_.find(t.Nummer);
        v != verschoben_.end() && v->second.first == t.Weckzeit)
        return v->second.second;
    return Moment(t.Weckzeit);
}

// Reads the list as loaded and does not load it, so the caller has to do that first. Whole minutes
// are compared: a reminder for 10:00 is due from 10:00:00 on.
TWeckerRunde TWecker::Faellig(const TTermine& termine, int anwender, const QDateTime& jetzt,
                              const std::optional<QDateTime>& letzterBlick) {
    TWeckerRunde r;
    r.jetzt = jetzt;
    const qint64 jetztMinute = minute(jetzt.toMSecsSinceEpoch());
    // Caught up one by one: from the minute after the last look, at most NachholTage
    // back. A last look in the future (the clock was put back) says nothing.
    qint64 abMinute = jetztMinute - qint64{NachholTage} * 24 * 60;
    // With the present at minute 1000 and the last look at 990, catching up starts at 991: a
    // reminder at 995 comes singly, one at 980 counts as missed. Without a last look only the
    // limit in days applies.
    if (letzterBlick && letzterBlick->isValid()) {
        const qint64 blick = minute(letzterBlick->toMSecsSinceEpoch());
        if (blick <= jetztMinute)
            abMinute = std::max(abMinute, blick + 1);
    }
    for (int i = 0; i < termine.Anzahl(); ++i) {
        const TTermin& t = termine.Eintrag(i);
        if (t.Erinnerung == 0 || t.Aktiv == 0 || t.HV != anwender || t.Weckzeit == 0)
            continue;
        const qint64 wann = minute(Wann(t));
        // An answered reminder stays away even if the loaded record still shows it as set.
        if (wann > jetztMinute || beantwortet_.count({t.Nummer, t.Weckzeit}))
            continue;
        if (wann >= abMinute)
            r.einzeln.push_back(t.satz());
        else if (!uebersicht_.count({t.Nummer, t.Weckzeit}))
            r.verpasst.push_back(t.satz());
    }
    // Sorts by the real moment, which for a postponed reminder comes from memory. Equal moments
    // keep the order of the list.
    const auto frueher = [this](const TerminSatz& a, const TerminSatz& b) {
        return Wann(a) < Wann(b);
    };
    std::stable_sort(r.einzeln.begin(), r.einzeln.end(), frueher);
    std::stable_sort(r.verpasst.begin(), r.verpasst.end(), frueher);
    return r;
}

// An unanswered reminder at minute 995 gives minute 994, so a round that starts from there finds
// it singly again. The list is sorted, so the first unanswered one is the earliest. If all are
// answered the round's own time counts and not the present, or reminders that fell due during the
// answers would be passed over.
QDateTime TWecker::Gesehen(const TWeckerRunde& runde) const {
    for (const TerminSatz& t : runde.einzeln) {
        if (!beantwortet_.count({t.Nummer, t.Weckzeit}))
            return QDateTime::fromMSecsSinceEpoch((minute(Wann(t)) - 1) * Minute);
    }
    return runde.jetzt;
}

namespace {

// Locks the record, and changes it only while its reminder is still the one shown.
TStatus antworten(TTermine& termine, const TerminSatz& gezeigt,
                  const std::function<void(TTermin&)>& aendern) {
    // The loaded list may be filtered or old, so a number not found is looked for once more after
    // a full load.
    int i = termine.IndexVon(gezeigt.Nummer);
    if (i < 0) {
        termine.Laden(true);
        i = termine.IndexVon(gezeigt.Nummer);
    }
    const QString betreff = gezeigt.Betreff.text();
    if (i < 0) {
        // Not loaded: locked by another workstation right now, or really gone.
        for (const TerminSatz& s : Textausgabe::AlleSaetze(termine)) {
            if (s.Nummer == gezeigt.Nummer && s.Geloescht == 0 && s.Gesperrt != 0)
                return {FehlerArt::Belegt,
                        QStringLiteral("Der Termin \"%1\" wird gerade an einem anderen "
                                       "Arbeitsplatz bearbeitet.")
                            .arg(betreff)};
        }
        return {FehlerArt::Konflikt,
                QStringLiteral("Der Termin \"%1\" wurde inzwischen gelöscht.").arg(betreff),
                Konfliktgrund::Geloescht};
    }
    bool fremd = false;
    const TStatus st = termine.SperrenUndSpeichern(i, [&](TTermin& t) {
        // The check stands inside the locked step, so no other workstation can change the reminder
        // between the comparison and the write.
        if (t.Erinnerung == 0 || t.Weckzeit != gezeigt.Weckzeit) {
            fremd = true;
            return;
        }
        aendern(t);
    });
    // Comes before fremd, which tells something only if the step above went through.
    if (!st)
        return st;
    if (fremd)
        return {FehlerArt::Konflikt,
                QStringLiteral("Die Erinnerung an den Termin \"%1\" wurde inzwischen an einem "
                               "anderen Arbeitsplatz geändert; sie bleibt, wie sie dort gesetzt "
                               "wurde.")
                    .arg(betreff),
                Konfliktgrund::Geaendert};
    return {};
}

} // namespace

// Clears the reminder only; the appointment itself stays active.
TStatus TWecker::Erledigt(TTermine& termine, const TerminSatz& gezeigt) {
    return Nachfassen(antworten(termine, gezeigt, [](TTermin& t) { t.Erinnerung = 0; }), gezeigt);
}

// The key holds the Weckzeit that was shown, so a postponed reminder rings again under its new
// one. After any other failure nothing is remembered and the reminder stays due.
void TWecker::Merken(const TStatus& st, const TerminSatz& gezeigt) {
    // Written, or another workstation's change stands: either way this one is done.
    if (st || st.art() == FehlerArt::Konflikt)
        beantwortet_.insert({gezeigt.Nummer, gezeigt.Weckzeit});
}

// Replaces only the message for a locked record; every other result passes through unchanged.
TStatus TWecker::Nachfassen(TStatus st, const TerminSatz& gezeigt) {
    Merken(st, gezeigt);
    if (st.art() != FehlerArt::Belegt)
        return st;
    // Held by another workstation: the answer could not be written, so the reminder
    // comes again at the next look instead of being lost.
    return {FehlerArt::Belegt,
            QStringLiteral("Der Termin \"%1\" wird gerade an einem anderen Arbeitsplatz "
                           "bearbeitet; die Erinnerung kommt gleich noch einmal.")
                .arg(gezeigt.Betreff.text())};
}

TStatus TWecker::Spaeter(TTermine& termine, const TerminSatz& gezeigt, int minuten,
                         const QDateTime& jetzt) {
    // From the answer's minute on, in real time: a reminder caught up late would else
    // ring again at once.
    const qint64 ab = minute(jetzt.toMSecsSinceEpoch()) * Minute;
    const qint64 von = std::max(Moment(gezeigt.Weckzeit), ab);
    const QDateTime neu = QDateTime::fromMSecsSinceEpoch(von + 60LL * 1000 * minuten);
    const double gespeichert = Datum::ausZeitpunkt(neu);
    const TStatus st = antworten(termine, gezeigt, [&](TTermin& t) { t.Weckzeit = gespeichert; });
    // Only after a successful write. It keeps the very value that went into the record, since Wann
    // compares the two for equality.
    if (st)
        verschoben_[gezeigt.Nummer] = {gespeichert, neu.toMSecsSinceEpoch()};
    return Nachfassen(st, gezeigt);
}

QStringList TWecker::VerpassteErledigen(TTermine& termine,
                                        const std::vector<TerminSatz>& verpasst) {
    // Marks them as shown before anything is written, so those whose write fails do not fill the
    // missed list again at the next round.
    VerpassteZurueckstellen(verpasst);
    QStringList fehler;
    for (const TerminSatz& t : verpasst) {
        const TStatus st = antworten(termine, t, [](TTermin& e) { e.Erinnerung = 0; });
        // Uses Merken directly and not Nachfassen, whose message promises that the reminder will
        // come again shortly.
        Merken(st, t);
        // Changed or deleted elsewhere meanwhile: that change stands, nothing to report.
        if (st.art() == FehlerArt::Belegt)
            fehler << QStringLiteral("Der Termin \"%1\" wird gerade an einem anderen "
                                     "Arbeitsplatz bearbeitet; seine Erinnerung bleibt.")
                          .arg(t.Betreff.text());
        else if (!st && st.art() != FehlerArt::Konflikt)
            fehler << st.text();
    }
    return fehler;
}

// Writes nothing to the register: the records keep their reminders, and only Faellig leaves them
// out of the missed list.
void TWecker::VerpassteZurueckstellen(const std::vector<TerminSatz>& verpasst) {
    for (const TerminSatz& t : verpasst)
        uebersicht_.insert({t.Nummer, t.Weckzeit});
}

TWeckerStand::TWeckerStand(const QString& datenverzeichnis, QString einstellungsdatei)
    : datei_(std::move(einstellungsdatei)) {
    // One directory under two spellings (a trailing slash, a link) is one key.
    const QFileInfo info(datenverzeichnis);
    // canonicalFilePath() resolves links but is empty for a directory that does not exist; the
    // absolute path then takes its place.
    const QString echt = info.canonicalFilePath();
    verzeichnis_ = QDir::cleanPath(echt.isEmpty() ? info.absoluteFilePath() : echt);
}

namespace {

std::unique_ptr<QSettings> einstellungen(const QString& datei) {
    // Without a file name the settings go to the platform's usual place, otherwise into the given
    // INI file.
    if (datei.isEmpty())
        return std::make_unique<QSettings>(QStringLiteral("Kestrel"), QStringLiteral("Tavrion"));
    return std::make_unique<QSettings>(datei, QSettings::IniFormat);
}

} // namespace

QString TWeckerStand::Schluessel(int anwender) const {
    return QStringLiteral("Terminerinnerung/%1/%2")
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(verzeichnis_)))
        .arg(anwender);
}

// A missing or unreadable entry gives nothing, which Faellig takes as no last look.
std::optional<QDateTime> TWeckerStand::Lesen(int anwender) const {
    const auto s = einstellungen(datei_);
    const QDateTime z =
        QDateTime::fromString(s->value(Schluessel(anwender)).toString(), Qt::ISODateWithMs);
    return z.isValid() ? std::optional<QDateTime>(z) : std::nullopt;
}

bool TWeckerStand::Setzen(int anwender, const QDateTime& bis) const {
    const auto s = einstellungen(datei_);
    // Stored in UTC, so a moment in the hour repeated in autumn comes back as the same one. Lesen
    // expects the same format with milliseconds.
    s->setValue(Schluessel(anwender), bis.toUTC().toString(Qt::ISODateWithMs));
    // Writes at once, so that the status below reports on this very value.
    s->sync();
    return s->status() == QSettings::NoError;
}

} // namespace Terminregeln
