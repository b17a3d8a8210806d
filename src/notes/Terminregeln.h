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
// the four date and time inputs it is (0 begin date, 1 begin time, 2 end date, 3 end
// time) so the form can put the focus there.
struct TEingabefehler {
    QString feld;
    QString erwartet;
    int eingabe = 0;
};

std::optional<QDate> DatumLesen(const QString& text);
std::optional<QTime> ZeitLesen(const QString& text);

// Puts the input into the record: begin and end with their flags and defaults, the
// subject, the reminder (at the begin) and active = 1. The first refused input comes
// back and the record is left as it was.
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

// The reminders of one workstation: which are due, and the answers to them.
class TWecker {
public:
    // The appointments of `anwender` whose reminder is on and whose reminder minute has
    // come by `jetzt` (also minutes that passed while nobody looked), oldest first, that
    // this workstation has not shown yet for that minute. `termine` holds every
    // appointment (Laden(true)).
    std::vector<TerminSatz> Faellig(const TTermine& termine, int anwender, const QDateTime& jetzt);
    // "Alles gut!": the reminder goes off. "Später": it moves `minuten` on from now.
    // Both lock the record first and leave it alone when another workstation changed
    // its reminder meanwhile; the answer says so. A record another workstation holds
    // locked right now (Belegt) is due again at the next look.
    TStatus Erledigt(TTermine& termine, const TerminSatz& gezeigt);
    TStatus Spaeter(TTermine& termine, const TerminSatz& gezeigt, int minuten,
                    const QDateTime& jetzt);

private:
    TStatus Nachfassen(TStatus st, const TerminSatz& gezeigt);

    std::set<std::pair<std::int32_t, double>> gezeigt_; // number and reminder time
    // The real moment of a reminder this workstation moved on: the file holds local
    // wall-clock time, which in the autumn hour names two moments.
    std::map<std::int32_t, std::pair<double, qint64>> verschoben_;
};

} // namespace Terminregeln
