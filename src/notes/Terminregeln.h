#pragma once

#include "Termine.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

// The rules of the calendar that need no window: what an appointment's input means,
// when two appointments conflict, how "für alle" is handed out and kept alike, and
// which reminders are due. The form, the tavrion-admin command and the main window's
// reminder use them alike.
namespace Terminregeln {

// What the user typed into the appointment form.
struct TEingabe {
    QString beginnDatum{}; // "15.12.2026" (also "15.12.26")
    QString beginnZeit{};  // "9:30", empty = none
    QString endeDatum{};   // empty = the begin's day
    QString endeZeit{};    // empty = 5 minutes after a begin time, else 23:59
    QString betreff{};
    bool erinnerung = false;
};

// A refused input: the field as the message names it, what it expects, and which of
// the inputs it is (0 begin date, 1 begin time, 2 end date, 3 end time, 4 subject) so the
// form can put the focus there.
struct TEingabefehler {
    QString feld;
    QString erwartet;
    int eingabe = 0;
};

std::optional<QDate> DatumLesen(const QString& text);
std::optional<QTime> ZeitLesen(const QString& text);

// Puts the input into the record: begin and end with their flags and defaults, the
// subject, the reminder (at the begin) and active = 1. The first refused input comes
// back and the record is left as it was: a date or time that is none, an end before the
// begin, a reminder without a begin time, a subject with control characters. The form
// and tavrion-admin check with this alone.
std::optional<TEingabefehler> Uebernehmen(const TEingabe& e, TerminSatz& t);

// The moment a stored day count stands for, in milliseconds since 1970 (local time,
// so that comparisons hold across the switch to and from summer time).
qint64 Moment(double tage);

// Whether a and b overlap, bounds included.
bool Ueberschneiden(const TerminSatz& a, const TerminSatz& b);
// The warning for the appointments of `andere` that overlap `a` (a itself, by its
// number, does not count); empty when none does.
QString Konflikttext(const TerminSatz& a, const std::vector<TerminSatz>& andere);
// The signed-in user's active appointments on a's days, as the warning compares them:
// the store is loaded for that view and then for the user's own view again.
std::vector<TerminSatz> AmSelbenTag(TTermine& termine, const TerminSatz& a, int anwender);

// Somebody to whom "für alle" hands out a copy.
struct TEmpfaenger {
    int nummer = 0;
    bool aktiv = false;
};
// The outcome of handing out or propagating: the copy of the signed-in user (its
// number, -1 when none), the addressees written, and what could not be written.
struct TVerteilung {
    std::int32_t eigene = -1;
    std::vector<int> geschrieben;
    QStringList fehler;
};

// Hands out the new appointment at index `index` (HV 255, not yet saved) to every
// active user in `empfaenger` order: the first active user gets the record itself, every
// later one a copy, each with `text` as remark; every copy refers to the number of the
// record itself. A record no active user takes is deleted rather than left behind
// locked. `ich` is the signed-in user.
TVerteilung FuerAlleAnlegen(TTermine& termine, int index, const QString& text,
                            const std::vector<TEmpfaenger>& empfaenger, int ich);

// Gives every copy of the appointment `vorlage` (by its reference) the values of the
// vorlage and `text`, keeping each copy's HV and number; with `aktivieren` active = 1.
// Each copy is locked first; a copy that another workstation holds locked is reported,
// not overwritten. Loads the store with every appointment.
TVerteilung FuerAlleUebernehmen(TTermine& termine, TerminSatz vorlage, const QString& text,
                                bool aktivieren);

// "15.12.2026 - 10:00 - Beratung": an appointment's begin and subject in one line, as the
// reminder window and the overview of missed reminders read it.
QString Weckerzeile(const TerminSatz& t);

// What one look at the reminders found.
struct TWeckerRunde {
    QDateTime jetzt;
    // Fell due since this workstation last looked (and within the last NachholTage days):
    // shown one by one, the oldest first.
    std::vector<TerminSatz> einzeln;
    // Older ones still set: shown once, all together, in one overview, the oldest first.
    std::vector<TerminSatz> verpasst;
};

// The reminders of one workstation: which are due, and the answers to them.
//
// A reminder minute that passed while the program was not running is caught up, but
// only back to the moment up to which this workstation had handled the user's
// reminders (kept outside the shared files, see TWeckerStand) and never more than
// NachholTage days: an older copy of the program leaves every unanswered reminder set,
// and years of them must not ring one after another. What lies before that is missed;
// it goes into one overview. With no stored moment (the first look ever) the last
// NachholTage days are caught up and everything older is missed. Deactivated
// appointments never remind.
class TWecker {
public:
    static constexpr int NachholTage = 7;

    // The appointments of `anwender` whose reminder is on, that are active and whose
    // reminder minute has come by `jetzt`. `termine` holds every appointment
    // (Laden(true)); `letzterBlick` is the moment up to which this workstation handled
    // this user's reminders. A reminder counts as shown only once it was answered:
    // until then every look finds it again. Missed ones already put into an overview in
    // this run are left out.
    TWeckerRunde Faellig(const TTermine& termine, int anwender, const QDateTime& jetzt,
                         const std::optional<QDateTime>& letzterBlick = std::nullopt);
    // Up to when `runde` has been handled: its moment when each of its reminders was
    // answered, else the minute before the first that was not (so the next look brings it
    // again, one by one).
    QDateTime Gesehen(const TWeckerRunde& runde) const;

    // "Alles gut!": the reminder goes off. "Später": it moves `minuten` on from now.
    // Both lock the record first and leave it alone when another workstation changed
    // its reminder meanwhile; the answer says so. A record another workstation holds
    // locked right now (Belegt) is due again at the next look.
    TStatus Erledigt(TTermine& termine, const TerminSatz& gezeigt);
    TStatus Spaeter(TTermine& termine, const TerminSatz& gezeigt, int minuten,
                    const QDateTime& jetzt);

    // The overview answered: every reminder in it goes off, each as Erledigt writes it.
    // Answers the texts of those that could not be written (they stay set).
    QStringList VerpassteErledigen(TTermine& termine, const std::vector<TerminSatz>& verpasst);
    // The overview closed without an answer: the reminders stay set, and this run does
    // not bring them up again.
    void VerpassteZurueckstellen(const std::vector<TerminSatz>& verpasst);

private:
    using Schluessel = std::pair<std::int32_t, double>; // number and reminder time
    TStatus Nachfassen(TStatus st, const TerminSatz& gezeigt);
    void Merken(const TStatus& st, const TerminSatz& gezeigt);
    qint64 Wann(const TerminSatz& t) const;

    std::set<Schluessel> beantwortet_;
    std::set<Schluessel> uebersicht_; // put into an overview in this run
    // The real moment of a reminder this workstation moved on: the file holds local
    // wall-clock time, which in the autumn hour names two moments.
    std::map<std::int32_t, std::pair<double, qint64>> verschoben_;
};

// Up to when this workstation has handled a user's reminders, per data directory: kept in
// the desktop user's own settings of the program (what the registry held for the old
// program), never in the shared files. The key is
// "Terminerinnerung/<data directory, percent-encoded>/<user number>", the value the moment
// in ISO 8601 (UTC).
class TWeckerStand {
public:
    // `einstellungsdatei` empty: the user's own settings store of the program (where
    // Arbeitsplatz keeps its values too); else that ini file (tests).
    explicit TWeckerStand(const QString& datenverzeichnis, QString einstellungsdatei = {});

    std::optional<QDateTime> Lesen(int anwender) const;
    bool Setzen(int anwender, const QDateTime& bis) const;
    QString Schluessel(int anwender) const;

private:
    QString verzeichnis_;
    QString datei_;
};

} // namespace Terminregeln
