#pragma once

// The keys and waits every window test needs: a key to the focused widget, the form on
// screen, the list back after its child closed, the rows as text.

#include "shell/ui/Fensterliste.h"
#include "shell/ui/ListenFormular.h"
#include "shell/ui/Meldungen.h"

#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

namespace Fensterbedienung {

// A key to whatever widget has the keyboard focus, as a user presses it.
inline void Taste(Qt::Key k, Qt::KeyboardModifiers mod = Qt::NoModifier) {
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), k, mod);
}

template <class F> F* Aktiv(const TFensterliste& fenster) {
    return dynamic_cast<F*>(fenster.Aktives());
}

// The window of class F is on screen and has the keyboard focus.
template <class F> bool Bereit(const TFensterliste& fenster) {
    return QTest::qWaitFor(
        [&] {
            QWidget* w = Aktiv<F>(fenster);
            return w && QApplication::focusWidget() && QApplication::focusWidget()->window() == w;
        },
        3000);
}

// Back in the list window after its child closed and its continuation ran (its start
// timer done), the focus in its list; then a moment for the list's own timers.
inline bool ZurueckIn(const TFensterliste& fenster, TbListenFormular* liste, int nachlauf = 50) {
    const bool ok = QTest::qWaitFor(
        [&] {
            return fenster.Aktives() == liste && !liste->Fortsetzung &&
                   !liste->tiStart->isActive() && QApplication::focusWidget() == liste->liEintraege;
        },
        3000);
    QTest::qWait(nachlauf);
    return ok;
}

// Every row of the list, its cells joined by '|'.
inline QStringList Zeilen(TbListenFormular* liste) {
    QStringList l;
    for (int z = 0; z < liste->Zeilenzahl(); ++z) {
        QStringList zellen;
        for (int s = 0; s < liste->Modell().columnCount(); ++s)
            zellen << liste->Modell().index(z, s).data().toString();
        l << zellen.join(QLatin1Char('|'));
    }
    return l;
}

} // namespace Fensterbedienung

// The same as members, for a fixture with `fenster` (TFensterliste), `antworten`
// (TAntwortVorrat) and `liste` (its list window) whose record form is `Formular`:
//   struct Auftragsfenster : ::testing::Test,
//                            TFensterbedienung<Auftragsfenster, TAuftragseigenschaftenFormular>
template <class Fixture, class Formular> struct TFensterbedienung {
    void taste(Qt::Key k, Qt::KeyboardModifiers mod = Qt::NoModifier) const {
        Fensterbedienung::Taste(k, mod);
    }
    Formular* formular() const { return Fensterbedienung::Aktiv<Formular>(ich().fenster); }
    bool formularBereit() const { return Fensterbedienung::Bereit<Formular>(ich().fenster); }
    void listeBereit(int nachlauf = 50) const {
        ASSERT_TRUE(Fensterbedienung::ZurueckIn(ich().fenster, ich().liste, nachlauf));
    }
    // Alt+S on the form; the button clicks a moment later, and either a message or the
    // list comes back.
    void speichern() const {
        const qsizetype vorher = ich().antworten.gezeigt().size();
        taste(Qt::Key_S, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return ich().antworten.gezeigt().size() > vorher ||
                       ich().fenster.Aktives() == ich().liste;
            },
            3000));
    }
    QStringList zeilen() const { return Fensterbedienung::Zeilen(ich().liste); }

private:
    const Fixture& ich() const { return static_cast<const Fixture&>(*this); }
};
