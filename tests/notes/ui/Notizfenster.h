/*
 * Base fixture for the notes window tests. SetUp writes the users to disk, signs one in, builds
 * the note store the window works on and opens the window last. The callbacks given to the window
 * record into `gesendet` and take from `auswahl`, so a test fills `auswahl` before the key that
 * needs it. fremdeNotiz and datei go through stores of their own on the same environment, so a
 * test and the window exchange notes by way of the files and not through shared memory. TearDown
 * removes the windows before the members they refer to.
 */
#pragma once

// The notes window on a tenant of its own: five users (1 A is signed in), the window
// opened over a main window, message boxes answered from a prepared list and the
// colleague choice from `auswahl`.

#include "access/KlangProtokoll.h"
#include "access/ui/MSMemo.h"
#include "hilfe/TestHilfe.h"
#include "hilfe/ui/Fensterbedienung.h"
#include "hilfe/ui/Tasten.h"
#include "hilfe/ui/Zugaenglichkeit.h"
#include "notes/Notizen.h"
#include "notes/ui/NotizHauptFormular.h"
#include "notes/ui/NotizeigenschaftenFormular.h"
#include "shell/Anwender.h"
#include "shell/ui/Fensterliste.h"
#include "shell/ui/Meldungen.h"
#include "store/Datum.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <deque>
#include <gtest/gtest.h>

class THaupt : public TGrundformular {
public:
    explicit THaupt(TFensterliste& l) : TGrundformular(l) {
        setObjectName(QStringLiteral("HauptFormular"));
        // The fixture deletes this window itself in TearDown; deletion on close would leave
        // `haupt` dangling.
        setAttribute(Qt::WA_DeleteOnClose, false);
    }
};

struct Notizfenster : ::testing::Test,
                      TFensterbedienung<Notizfenster, TNotizeigenschaftenFormular> {
    void zurueck() const { listeBereit(80); }
    TTestMandant m;
    TKlangProtokoll klang;
    TAntwortVorrat antworten;
    TFensterliste fenster;
    std::unique_ptr<TAnwender> anwender;
    std::unique_ptr<TNotizen> notizen;
    THaupt* haupt = nullptr;
    // Turns null by itself when the window is destroyed, so a test can check that the window
    // survived an error.
    QPointer<TNotizHauptFormular> liste;
    QStringList gesendet;    // "an:text"
    std::deque<int> auswahl; // answers of the user choice

    void SetUp() override {
        anwender = std::make_unique<TAnwender>(m.umgebung);
        anwender->Laden();
        // 1 A is me; 2 B and 5 E want to be told of new notes; 4 D is inactive.
        const struct {
            const char* kuerzel;
            const char* name;
            bool aktiv, benachrichtigen;
        } leute[] = {{"A", "Anna Ahrens", true, false},
                     {"B", "Bea Berg", true, true},
                     {"C", "Carl Cordes", true, false},
                     {"D", "Dora Dahl", false, true},
                     {"E", "Emil Ernst", true, true}};
        // Numbers follow the order of this table, which is why signing in as 1 means A and tests
        // address Bea as 2.
        for (const auto& l : leute) {
            TAnwenderI* a = anwender->Neu();
            a->Kuerzel.setzen(QString::fromLatin1(l.kuerzel));
            a->Name.setzen(QString::fromLatin1(l.name));
            a->Spitzname.setzen(QString::fromLatin1(l.kuerzel));
            a->Aktiv = l.aktiv;
            a->Benachrichtigung = l.benachrichtigen;
        }
        ASSERT_TRUE(anwender->AlleSpeichern());
        anwender->AnmeldenAls(1);
        // The lambda reads the signed-in user whenever it is called, so a changed setting takes
        // effect without building a new store.
        notizen = std::make_unique<TNotizen>(m.umgebung, [this] {
            const TAnwenderI& u = anwender->AktuellerAnwender();
            return TNotizAnsicht{u.Nummer, u.NotizenAlle, u.NurWichtigeNotizen};
        });
        anwender->AktuellerAnwender().NurWichtigeNotizen = false;
        haupt = new THaupt(fenster);
        haupt->FensterOeffnen(false);
        // Must come last: the window takes references to the stores and needs a signed-in user.
        oeffnen();
    }
    void oeffnen() {
        TNotizDienste d;
        d.nachrichtSenden = [this](int an, const QString& t) {
            gesendet << QStringLiteral("%1:%2").arg(an).arg(t);
        };
        // Knows one template, whatever the case of its name ("gru" finds it too); another name
        // gives nullopt.
        d.vorlagentext = [](const QString& name) -> std::optional<QString> {
            if (name.toUpper() == QLatin1String("GRU"))
                return QStringLiteral("Mit freundlichen Grüßen\r\nAnna");
            return std::nullopt;
        };
        // Takes one answer per call, in order. With nothing prepared it returns 0, which names
        // none of the users.
        d.anwenderWaehlen = [this](QWidget*, bool) {
            const int a = auswahl.empty() ? 0 : auswahl.front();
            if (!auswahl.empty())
                auswahl.pop_front();
            return a;
        };
        liste = new TNotizHauptFormular(fenster, *notizen, *anwender, d);
        ASSERT_TRUE(liste->FensterOeffnen(false));
        // Keys go to the focused widget, so a test may start typing only once the list has the
        // focus and the status line is filled.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return QApplication::focusWidget() == liste->liEintraege &&
                       !liste->LbStatus1->text().isEmpty();
            },
            3000));
    }
    void TearDown() override {
        EXPECT_EQ(antworten.offen(), QString());
        // Relies on a destroyed window leaving the list; the main window, opened first, stays as
        // the last entry and is deleted below.
        while (fenster.Anzahl() > 1)
            delete fenster.Eintraege().last().fenster.data();
        delete haupt;
    }

    // A note from `von` to `an`, written by another program.
    void fremdeNotiz(int von, int an, const QString& text, bool wichtig = true) {
        TNotizen andere(m.umgebung, {});
        TNotiz& n = andere.Neu();
        n.Ersteller = static_cast<std::uint8_t>(von);
        n.HV = static_cast<std::uint8_t>(an);
        n.Wichtig = wichtig;
        n.Zeitstempel = 46371.4;
        andere.TextSetzen(andere.LetzterIndex(), text);
        ASSERT_TRUE(andere.Speichern(andere.LetzterIndex()));
    }
    void speichern() {
        taste(Qt::Key_S, Qt::AltModifier);
        zurueck();
    }
    // Every note in the file that is visible, as "Ersteller>HV:Text".
    QStringList datei() {
        // A fresh store shows what was really written, not what the window holds. A note from 2 to
        // 1 reads "2>1:erste".
        TNotizen alle(m.umgebung, [] { return TNotizAnsicht{0, true, false}; });
        alle.Laden();
        QStringList l;
        for (int i = 0; i < alle.Anzahl(); ++i)
            l << QStringLiteral("%1>%2:%3")
                     .arg(alle.Eintrag(i).Ersteller)
                     .arg(alle.Eintrag(i).HV)
                     .arg(alle.Text(i));
        return l;
    }
};
