#pragma once

#include "access/Sound.h"
#include "notes/Terminregeln.h"
#include "shell/ui/Dialog.h"

#include <QDateTime>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QLabel;
class TMSMemo;

// "Tavrion-Terminerinnerung": one due appointment, read out on opening, with the alarm
// ringing until the user answers. "Alles gut!" (Enter) accepts, "Später nochmal
// erinnern!" (also Escape) rejects.
class TWeckerFormular : public TbDialog {
public:
    TWeckerFormular(QWidget* eltern, const TerminSatz& termin, const QDateTime& jetzt);
    ~TWeckerFormular() override;

    QLabel* stWecker = nullptr;

    // "15.12.2026 - 10:00 - Beratung", and when the reminder's minute is past, when it
    // was due.
    static QString Text(const TerminSatz& termin, const QDateTime& jetzt);

protected:
    void Geoeffnet() override;
    void done(int ergebnis) override;

private:
    TKanal alarm_ = 0;
};

// "Verpasste Erinnerungen": the reminders that were missed long ago, one line each, in
// one window instead of one alarm each; a short sound, no alarm. "Alles gut!" (Enter)
// accepts, and the reminders go off; Escape leaves them set.
class TVerpassteErinnerungenFormular : public TbDialog {
public:
    TVerpassteErinnerungenFormular(QWidget* eltern, const std::vector<TerminSatz>& verpasst);

    TMSMemo* meVerpasst = nullptr;

protected:
    void Geoeffnet() override;
};

// The main window's reminder: asked every second, it looks once a minute for the
// signed-in user's due reminders. Missed ones of long ago come first, together in one
// overview; then those that fell due since the last look, one after another, the oldest
// first. The answers are written to the appointment (see Terminregeln::TWecker); the
// moment up to which they were handled is kept per user outside the shared files.
class TWeckerDienst {
public:
    struct TDienste {
        std::function<int()> anwender;        // the signed-in user's number
        std::function<int()> erinnerungszeit; // minutes a "later" moves the reminder on
        std::function<QDateTime()> uhr = [] { return QDateTime::currentDateTime(); };
        // Up to when this workstation handled the user's reminders (TWeckerStand); unset:
        // kept for this run only.
        std::function<std::optional<QDateTime>(int anwender)> letzterBlick{};
        std::function<bool(int anwender, const QDateTime& bis)> blickSetzen{};
    };
    TWeckerDienst(TTermine& termine, QWidget* eltern, TDienste dienste);

    void Pruefen();

private:
    void BlickSetzen(int anwender, const QDateTime& bis);

    TTermine& termine_;
    QWidget* eltern_;
    TDienste dienste_;
    Terminregeln::TWecker wecker_;
    std::map<int, std::optional<QDateTime>> blick_; // per user, once read
    qint64 letzteMinute_ = -1;
    bool offen_ = false;
    bool blickFehler_ = false;
};
