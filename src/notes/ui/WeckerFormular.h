#pragma once

#include "access/Sound.h"
#include "notes/Terminregeln.h"
#include "shell/ui/Dialog.h"

#include <QDateTime>
#include <functional>

class QLabel;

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

// The main window's reminder: asked every second, it looks once a minute for the
// signed-in user's due reminders and shows them one after another, the oldest first;
// the answers are written to the appointment (see Terminregeln::TWecker).
class TWeckerDienst {
public:
    struct TDienste {
        std::function<int()> anwender;        // the signed-in user's number
        std::function<int()> erinnerungszeit; // minutes a "later" moves the reminder on
        std::function<QDateTime()> uhr = [] { return QDateTime::currentDateTime(); };
    };
    TWeckerDienst(TTermine& termine, QWidget* eltern, TDienste dienste);

    void Pruefen();

private:
    TTermine& termine_;
    QWidget* eltern_;
    TDienste dienste_;
    Terminregeln::TWecker wecker_;
    qint64 letzteMinute_ = -1;
    bool offen_ = false;
};
