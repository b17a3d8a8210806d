// Sign-in, user administration and the settings windows, worked by keys as a blind user
// works them. Modal windows are driven from a timer that waits until the window is on
// screen with the keyboard focus in it.

#include "shell/ui/Anmeldung.h"
#include "access/KlangProtokoll.h"
#include "hilfe/TestHilfe.h"
#include "hilfe/ui/Tasten.h"
#include "hilfe/ui/Zugaenglichkeit.h"
#include "shell/Anwender.h"
#include "shell/Arbeitsplatz.h"
#include "shell/Festeinstellungen.h"
#include "shell/Passwort.h"
#include "shell/Programmwerte.h"
#include "shell/ui/AllgemeineEinstellungenFormular.h"
#include "shell/ui/AnwenderFormular.h"
#include "shell/ui/AnwenderWaehlenFormular.h"
#include "shell/ui/AnwendereigenschaftenFormular.h"
#include "shell/ui/EinstellungenFormular.h"
#include "shell/ui/Meldungen.h"
#include "shell/ui/PasswortFormular.h"
#include "shell/ui/TexteingabeFormular.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <cstring>
#include <deque>
#include <gtest/gtest.h>

namespace {

// Keeps processing events while it polls, so timers such as the one in TFahrer go on running
// during the wait. Returns false when the condition still does not hold after 5 seconds.
bool warte(const std::function<bool()>& b) {
    return QTest::qWaitFor(b, 5000);
}
// Keys go where the focus is. After a modal window closed, a window manager gives the
// window below the focus back; the offscreen platform has none, so the test does it.
void taste(Qt::Key k, Qt::KeyboardModifiers mod = Qt::NoModifier) {
    // The key must not go out before a window that is just opening has taken the focus, or the
    // window below would get it. The activation is repeated on each poll until it works.
    warte([] {
        QWidget* f = QApplication::focusWidget();
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && (!f || f->window() != modal))
            modal->activateWindow();
        return f && (!modal || f->window() == modal);
    });
    // Read again, because the wait may have timed out. The assertion leaves only this function;
    // the caller runs on, and the recorded failure makes TFahrer close the open dialogs.
    QWidget* f = QApplication::focusWidget();
    ASSERT_NE(f, nullptr);
    // The key is delivered synchronously. If it opens a modal window with an event loop of its
    // own, this call returns only after that window has closed.
    QTest::keyClick(f, k, mod);
}
// Unlike taste() this does not wait for the focus, so the caller must have put it into the right
// field before.
void tippen(const QString& text) {
    Tippen(QApplication::focusWidget(), text);
}
// Moves the focus to a button or check box and presses the space bar there, as Tab and
// Space would. (The offscreen platform delivers no Alt+letter mnemonics to tests.)
void druecken(QAbstractButton* knopf) {
    // The focus widget of the application lies in the active window, so the button's window has to
    // be active before setFocus() can show an effect there.
    if (QApplication::activeWindow() != knopf->window())
        knopf->window()->activateWindow();
    warte([knopf] { return QApplication::activeWindow() == knopf->window(); });
    knopf->setFocus(Qt::TabFocusReason);
    // Space toggles a check box, so calling this twice on the same box restores its state.
    taste(Qt::Key_Space);
}

// Runs one step per modal window, in order, each as soon as its window has the focus.
class TFahrer {
public:
    // The timer fires in whichever event loop is running, also in the nested one of a modal
    // window. That is how steps get in while the test body is blocked in a call such as
    // Anmelden(). The driver must therefore be created before that call.
    TFahrer() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { pruefen(); });
        timer_.start();
    }
    // A step left over means that an expected window did not open. The check comes when the driver
    // goes out of scope, so tests with several cases create one driver per case.
    ~TFahrer() {
        EXPECT_TRUE(schritte_.empty()) << schritte_.size() << " Schritte nicht ausgeführt";
    }

    // Queues a step for the next window of class T. Only the front of the queue is compared with
    // the active window, so steps have to be added in the order in which the windows appear,
    // nested windows included.
    template <class T> void bei(std::function<void(T*)> tun) {
        schritte_.push_back({[](QWidget* w) { return dynamic_cast<T*>(w) != nullptr; },
                             [tun](QWidget* w) {
                                 // Every window driven this way gets the accessibility check
                                 // before its own step, so a new step brings it along for free.
                                 EXPECT_EQ(ZugaenglichkeitPruefen(w), QStringList())
                                     << w->objectName().toStdString();
                                 tun(dynamic_cast<T*>(w));
                             }});
    }

private:
    // The window class is hidden behind two functions, so steps for different form classes fit
    // into one queue.
    struct Schritt {
        std::function<bool(QWidget*)> passt;
        std::function<void(QWidget*)> tun;
    };
    // Runs on each timer tick and hands the front step to the active modal window if it has the
    // focus, was not served before and is of the right class. Otherwise it leaves everything for
    // the next tick.
    void pruefen() {
        // After a failed step nothing would close the windows any more.
        if (::testing::Test::HasFailure()) {
            // Rejecting the dialogs ends their nested event loops, so the blocked test body can
            // return and report. A failed EXPECT is enough to get here, not just an ASSERT.
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible())
                    d->done(QDialog::Rejected);
            }
            return;
        }
        if (schritte_.empty())
            return;
        QWidget* w = QApplication::activeModalWidget();
        QWidget* f = QApplication::focusWidget();
        // One window object takes one step. Two steps for the same class, as for adding and then
        // changing a user, therefore need two windows opened one after the other.
        if (!w || !f || f->window() != w || w->property("gefahren").toBool() ||
            !schritte_.front().passt(w))
            return;
        // Set before the step runs: the window stays active meanwhile, and the next tick would
        // otherwise give it the following step if that one is for the same class.
        w->setProperty("gefahren", true);
        // A timer is not fired again while its own handler runs, and a step may open the
        // next modal window from inside: so the step runs from a handler of its own.
        auto s = std::make_shared<Schritt>(std::move(schritte_.front()));
        // Removed before the step runs, so that a window opened from inside the step already finds
        // its own step at the front.
        schritte_.pop_front();
        // The window is the context object of the call: if it is destroyed first, the step is
        // dropped instead of running on a dead pointer.
        QTimer::singleShot(0, w, [s, w] { s->tun(w); });
    }
    QTimer timer_;
    // The front is the step for the next window expected, while an earlier step may still be
    // running.
    std::deque<Schritt> schritte_;
};

// Shows a window without a nested event loop and waits for the focus in it.
template <class T> bool zeigen(T& w) {
    // The test body goes on after this and can look at the window directly, so no TFahrer is
    // needed unless the window opens another one. The window is marked neither modal nor served
    // here.
    w.show();
    w.activateWindow();
    return warte(
        [&] { return QApplication::focusWidget() && QApplication::focusWidget()->window() == &w; });
}

// Gives each test its own tenant folder and its own desktop settings, and records messages and
// sounds instead of leaving them to the screen and the speaker. The tests compare what the windows
// show, what TAnwender holds in memory and what the user file contains on disk.
class Anmeldung : public ::testing::Test {
protected:
    void SetUp() override {
        // User settings in the native format go to the temporary folder from here on, so that the
        // tests neither read nor change those of the person running them.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, einstellungen.path());
        // User numbers start at 1, so 0 names nobody and no test inherits a preselection.
        Arbeitsplatz::LetzterAnwenderSetzen(0);
    }
    void TearDown() override { EXPECT_EQ(antworten.offen(), QString()); }

    // Users A (admin, no password), K (old plain password "alt"), M (hashed "neu"),
    // W (inactive), X.
    void fuenfAnwender() {
        // The order of creation gives the numbers the tests rely on: A is 1, K 2, M 3, W 4 and X
        // 5. Zero-based calls such as Eintrag(2) mean number 3, M.
        TAnwender a(m.umgebung);
        a.Laden();
        for (const char* k : {"A", "K", "M", "W", "X"}) {
            TAnwenderI* e = a.Neu();
            e->Kuerzel.setzen(QString::fromLatin1(k));
            e->Name.setzen(QStringLiteral("Name ") + QString::fromLatin1(k));
            e->Spitzname.setzen(QStringLiteral("Spitz ") + QString::fromLatin1(k));
        }
        a.AnwenderMitNummer(3).Passwort.setzen(QString());
        ASSERT_TRUE(Passwort::Setzen(a.AnwenderMitNummer(3).Passwort, QStringLiteral("neu")));
        a.AnwenderMitNummer(4).Aktiv = 0;
        ASSERT_TRUE(a.AlleSpeichern().ok());
        // K's plain password is written into the file after saving, past TAnwender: without a
        // password rule set, saving through the class would leave a hash in its place.
        QByteArray dat = m.lesen("anwender_020.dat");
        AnwenderSatz s;
        // Records are 1376 bytes long and stored by number without a header, so number 2 starts at
        // (2 - 1) * 1376 = 1376.
        std::memcpy(&s, dat.constData() + 1376, 1376);
        s.Passwort.setzen(QStringLiteral("alt"));
        std::memcpy(dat.data() + 1376, &s, 1376);
        m.schreiben("anwender_020.dat", dat);
    }
    // Signs in by the short name's letter and the password, under the rule of the
    // tenant's "mandant.ini", as the program does.
    std::unique_ptr<TAnwender> anmelden(Qt::Key k, const QString& passwort) {
        // Destroyed after Anmelden() has returned, so its check for unused steps covers the whole
        // sign-in.
        TFahrer fahrer;
        fahrer.bei<TAnwenderWaehlenFormular>([k](TAnwenderWaehlenFormular*) { taste(k); });
        // An empty password stands for a user without one: no password window opens for that user,
        // and a step for it would remain unused and fail the test.
        if (!passwort.isEmpty())
            fahrer.bei<TPasswortFormular>([passwort](TPasswortFormular*) {
                tippen(passwort);
                taste(Qt::Key_Return);
            });
        const QString wurzel = m.wurzel.path();
        // The rule looks into the tenant's folder at every call, so a switch to hashing counts
        // from the next question on. The root is captured by value because the rule may outlive
        // this function together with the returned object.
        return Anmelden(m.umgebung, QStringLiteral("Tavrion V1.70"), nullptr,
                        [wurzel] { return KennwoerterVerschluesselt(wurzel); });
    }
    // Reads the record from disk, not from a TAnwender, and so shows what was really saved. nummer
    // counts from 1 and must not exceed the records in the file; number 3 starts at byte 2752.
    AnwenderSatz satz(int nummer) {
        AnwenderSatz s;
        std::memcpy(&s, m.lesen("anwender_020.dat").constData() + (nummer - 1) * 1376, 1376);
        return s;
    }

    QTemporaryDir einstellungen;
    // File names are relative to the data folder, which is why the tests reach the tenant's ini
    // file in the root as "../mandant.ini".
    TTestMandant m;
    // Holds the answers prepared for message boxes and collects their texts. The texts add up
    // until leeren(), so loops over several cases clear them first.
    TAntwortVorrat antworten;
    // Collects the names of the sounds played, which is the way to see a refusal that shows no
    // message.
    TKlangProtokoll klang;
};

} // namespace

// The first step spans the whole administration window. Its key presses block while the properties
// window is open, and the second and third step run inside them; the fourth follows when the
// administration has closed.
TEST_F(Anmeldung, ErsterStartVerwaltungErzwungenFertigInDreiFaellenVerweigert) {
    TFahrer fahrer;
    fahrer.bei<TAnwenderFormular>([&](TAnwenderFormular* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Anwenderverwaltung"));
        taste(Qt::Key_Escape); // cannot be left
        EXPECT_TRUE(w->isVisible());
        // The first refusal: the register is still empty.
        druecken(w->scOk);          // "Fertig"
        druecken(w->scHinzufuegen); // the properties window, next step
        // The second refusal: the only user had the admin box unchecked in the properties window.
        druecken(w->scOk);
        ASSERT_EQ(w->liAnwender->topLevelItemCount(), 1);
        w->liAnwender->setFocus();
        taste(Qt::Key_Return); // change: admin again, next step
        // In the list Space toggles whether the user is active, without opening a window.
        taste(Qt::Key_Space);  // not active
        // The third refusal: the user is admin now, but inactive.
        druecken(w->scOk);
        // The focus has to return to the list after the refusal, because the next Space is meant
        // for the list and not for the button.
        EXPECT_EQ(QApplication::focusWidget(), w->liAnwender);
        taste(Qt::Key_Space);
        // One active admin exists, so this time the window closes and sign-in goes on.
        druecken(w->scOk);
    });
    fahrer.bei<TAnwendereigenschaftenFormular>([&](TAnwendereigenschaftenFormular* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("neuer Anwender"));
        EXPECT_TRUE(w->chAdmin->isChecked()); // the first user of an empty register
        // Typed in lower case, stored as "K", as the record shows at the end.
        tippen(QStringLiteral("k"));
        // Moves on by Tab instead of setFocus(), so the order short name, name, nickname is tested
        // as well.
        taste(Qt::Key_Tab);
        tippen(QStringLiteral("Karl Kühn"));
        taste(Qt::Key_Tab);
        tippen(QStringLiteral("Karl"));
        // The box starts checked for the first user, so one press unchecks it.
        druecken(w->chAdmin); // "Ist Admin?" off
        taste(Qt::Key_Return);
    });
    fahrer.bei<TAnwendereigenschaftenFormular>([&](TAnwendereigenschaftenFormular* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Eintrag ändern"));
        druecken(w->chAdmin);
        taste(Qt::Key_Return);
    });
    fahrer.bei<TAnwenderWaehlenFormular>([&](TAnwenderWaehlenFormular* w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Tavrion V1.70 - Anmeldung"));
        EXPECT_EQ(w->lbAnwender->text(), QStringLiteral("Bitte Anwender auswählen:"));
        EXPECT_EQ(w->scOk->text(), QStringLiteral("Anmelden"));
        // The letter alone chooses the user and confirms. Karl has no password, hence no step for
        // a password window.
        taste(Qt::Key_K);
    });
    std::unique_ptr<TAnwender> a = Anmelden(m.umgebung, QStringLiteral("Tavrion V1.70"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->AktuellerAnwender().KuerzelText(), QStringLiteral("K"));
    // The opening hint and then one message per refusal, in the order of the three attempts.
    EXPECT_EQ(antworten.texte(),
              QStringList({"Zunächst müssen Sie mindestens einen Anwender festlegen.",
                           "Es muß mindestens ein Anwender angelegt werden.",
                           "Mindestens ein Anwender muß Admin sein!",
                           "Mindestens ein Anwender muß aktiv sein!"}));
    const AnwenderSatz s = satz(1);
    // Exactly one record: the refused attempts left no extra ones behind.
    EXPECT_EQ(m.lesen("anwender_020.dat").size(), 1376);
    EXPECT_EQ(s.Kuerzel.text(), QStringLiteral("K"));
    EXPECT_EQ(s.Name.text(), QStringLiteral("Karl Kühn"));
    EXPECT_EQ(s.Spitzname.text(), QStringLiteral("Karl"));
    EXPECT_EQ(s.Admin, 1);
    EXPECT_EQ(s.Aktiv, 1);
    EXPECT_EQ(klang.namen(), QStringList{"s_fehler"}); // the refused Escape
}

// Signs in without a password rule, and then a plain password is replaced by its hash at the first
// sign-in.
TEST_F(Anmeldung, AltesKlartextpasswortWirdGehashtUndFalschesEndet) {
    fuenfAnwender();
    struct Fall {
        const char* passwort;
        bool angemeldet;
    };
    // The same password twice on purpose: the first run compares it with the plain text in the
    // file, the second with the hash that the first run left. "Alt" differs only in case and must
    // fail.
    for (const Fall& f : {Fall{"alt", true}, Fall{"alt", true}, Fall{"Alt", false}}) {
        antworten.leeren();
        // A driver per case, so that each run has to use both windows.
        TFahrer fahrer;
        fahrer.bei<TAnwenderWaehlenFormular>([](TAnwenderWaehlenFormular*) { taste(Qt::Key_K); });
        fahrer.bei<TPasswortFormular>([&](TPasswortFormular* w) {
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Paßwort erforderlich:"));
            EXPECT_EQ(w->edPasswort->echoMode(), QLineEdit::Password);
            tippen(QString::fromLatin1(f.passwort));
            taste(Qt::Key_Return);
        });
        std::unique_ptr<TAnwender> a = Anmelden(m.umgebung, QStringLiteral("Tavrion V1.70"));
        EXPECT_EQ(a != nullptr, f.angemeldet) << f.passwort;
        EXPECT_EQ(antworten.texte(), f.angemeldet ? QStringList() : QStringList{"Hihihi! Falsch!"});
        // From the first sign-in on, the file holds only the hash.
        EXPECT_TRUE(Passwort::IstGehasht(satz(2).Passwort));
        // Holds after the wrong password too: a refused sign-in does not touch the stored hash.
        EXPECT_TRUE(Passwort::Pruefen(satz(2).Passwort, QStringLiteral("alt")));
    }
}

// A tenant of the older program: its "mandant.ini" knows nothing of hashing, and older
// copies on the same data still sign in with plain passwords.
TEST_F(Anmeldung, BestehenderMandantBehaeltKlartextpasswoerter) {
    fuenfAnwender();
    // The section lacks the key for hashed passwords, so KennwoerterVerschluesselt() answers false
    // for this tenant.
    m.schreiben("../mandant.ini", "[Mandant]\r\nName=Sehhilfe Alt\r\n");
    // The raw field is one length byte and 30 characters. Comparing all 31 bytes also notices a
    // change behind the three letters of "alt", which a comparison of texts would miss.
    const auto kFeld = [&] {
        const AnwenderSatz s = satz(2);
        return QByteArray(reinterpret_cast<const char*>(&s.Passwort), 31);
    };
    const QByteArray kVorher = kFeld();
    ASSERT_EQ(kVorher.left(4), QByteArray("\x03") + "alt"); // length byte, then the text

    // Plain stored, hashed stored: both sign in; K's bytes survive sign-in and the save
    // of his own settings at the end of the run.
    for (auto [k, passwort] : {std::pair{Qt::Key_K, "alt"}, std::pair{Qt::Key_M, "neu"}}) {
        std::unique_ptr<TAnwender> a = anmelden(k, QString::fromLatin1(passwort));
        ASSERT_NE(a, nullptr) << passwort;
        // Changes a value that has nothing to do with passwords, so that there is something to
        // save.
        a->AktuellerAnwender().LetztesModul = 2;
        ASSERT_TRUE(a->AktuellenSpeichern().ok());
        EXPECT_EQ(kFeld(), kVorher) << passwort;
    }
    // The plain rule does not turn an existing hash back or replace it.
    EXPECT_TRUE(Passwort::IstGehasht(satz(3).Passwort));

    // The administration: a new password for X is stored plain, one that older copies
    // cannot store is refused without quoting it; "Fertig" leaves K's bytes alone.
    std::unique_ptr<TAnwender> a = anmelden(Qt::Key_A, QString());
    ASSERT_NE(a, nullptr);
    TFahrer fahrer;
    fahrer.bei<TAnwenderFormular>([&](TAnwenderFormular* w) {
        w->liAnwender->setFocus();
        // Row 4 is X, the fifth user. The administration lists the inactive W too, while the
        // sign-in window leaves W out.
        w->liAnwender->setCurrentItem(w->liAnwender->topLevelItem(4));
        taste(Qt::Key_Return);
        druecken(w->scOk);
    });
    fahrer.bei<TAnwendereigenschaftenFormular>([&](TAnwendereigenschaftenFormular* w) {
        w->edPasswort->setFocus();
        // Five characters are well below the limit of 30, so it is the Ω that causes the refusal.
        tippen(QStringLiteral("Ωmega"));
        taste(Qt::Key_Return);
        EXPECT_EQ(antworten.texte(),
                  QStringList{"Dieses Paßwort können ältere Tavrion-Versionen nicht speichern: Es "
                              "ist länger als 30 Zeichen oder enthält ein Zeichen, das sie nicht "
                              "kennen. Bitte ein anderes wählen."});
        EXPECT_EQ(QApplication::focusWidget(), w->edPasswort);
        // Selects the refused text, so that typing replaces it instead of adding to it.
        taste(Qt::Key_A, Qt::ControlModifier);
        // Fifteen characters including the euro sign, which the old format can hold, unlike the Ω.
        tippen(QStringLiteral("Kaffee-Pause 7€"));
        taste(Qt::Key_Return);
    });
    EXPECT_TRUE(AnwenderverwaltungOeffnen(nullptr, *a));
    // "Fertig" writes the whole register, yet K's field is the same byte for byte.
    EXPECT_EQ(kFeld(), kVorher);
    EXPECT_TRUE(Passwort::IstKlartext(satz(5).Passwort));
    EXPECT_EQ(satz(5).Passwort.text(), QStringLiteral("Kaffee-Pause 7€"));
    EXPECT_TRUE(Passwort::IstGehasht(satz(3).Passwort));
    antworten.leeren();
    a.reset();
    // Signs in from the file again, so the password is proven to be usable after saving and not
    // just present in memory.
    EXPECT_NE(anmelden(Qt::Key_X, QStringLiteral("Kaffee-Pause 7€")), nullptr);
    // Neither signing in nor administering switches the tenant over; that takes the settings
    // window.
    EXPECT_FALSE(KennwoerterVerschluesselt(m.wurzel.path()));
}

// The administrator switches the tenant to hashing: asked first, then every password of
// the file hashed at once, merged with what another workstation saved meanwhile.
TEST_F(Anmeldung, UmstellungVerschluesseltAlleUndAlleMeldenSichAn) {
    fuenfAnwender();
    // A comment, CRLF line ends and a second section: the later comparison shows that the switch
    // adds its one line and leaves the rest as it was.
    const QByteArray ini = "; von Hand gepflegt\r\n[Mandant]\r\nName=Sehhilfe Alt\r\n\r\n"
                           "[Banken]\r\nBank0IBAN=DE12\r\n";
    m.schreiben("../mandant.ini", ini);
    const QString wurzel = m.wurzel.path();
    TAnwender admin(m.umgebung);
    // Set before loading. A TAnwender without a rule would hash passwords, which is not what this
    // tenant asks for yet.
    admin.KennwortregelSetzen([wurzel] { return KennwoerterVerschluesselt(wurzel); });
    // Loaded before the other workstation saves, so this object still holds X without a password.
    // Writing it back unmerged would lose the new one.
    admin.Laden();
    admin.AnmeldenAls(1);
    {
        // Another workstation, still plain, gives X a password after the administrator
        // loaded the users.
        TAnwender anderer(m.umgebung);
        anderer.KennwortregelSetzen([wurzel] { return KennwoerterVerschluesselt(wurzel); });
        anderer.Laden();
        ASSERT_TRUE(anderer.PasswortSetzen(anderer.AnwenderMitNummer(5), "Kaffee").ok());
        ASSERT_TRUE(anderer.AlleSpeichern().ok());
        // Makes sure there is a plain password on disk for the switch to find, one the
        // administrator's copy knows nothing about.
        ASSERT_TRUE(Passwort::IstKlartext(satz(5).Passwort));
    }
    // werte keeps a pointer to this string, so it must live as long as the windows that use werte.
    QString konverter;
    TArbeitsplatzwerte werte{QStringLiteral("Tavrion V1.70"), QStringLiteral("/opt/tavrion"),
                             wurzel + "/autostart", wurzel + "/mandant.ini", &konverter};
    // The root and the signed-in administrator are what the switch works on; the test of the other
    // settings in this window leaves both unset.
    werte.wurzel = wurzel;
    werte.anwender = &admin;
    const QString frage =
        "Sollen alle Kennwörter ab jetzt verschlüsselt gespeichert werden?\r\n\r\nDanach kann "
        "sich kein Anwender mit Kennwort mehr an einer älteren Tavrion-Version anmelden, die "
        "noch mit diesen Daten arbeitet. Das gilt für alle Arbeitsplätze und lässt sich nicht "
        "rückgängig machen.";
    // No comes first, on the same tenant: if it changed anything, the run with Yes would no longer
    // start from an unchecked box and plain passwords.
    for (int antwort : {mrNein, mrJa}) {
        antworten.leeren();
        // The answer has to be prepared before the question appears, since the box is answered
        // while the key press is still being handled.
        antworten.antworten(antwort);
        TAllgemeineEinstellungenFormular w(nullptr, werte);
        ASSERT_TRUE(zeigen(w));
        EXPECT_EQ(ZugaenglichkeitPruefen(&w), QStringList());
        EXPECT_FALSE(w.chKennwoerter->isChecked());
        druecken(w.chKennwoerter);
        taste(Qt::Key_Return);
        EXPECT_EQ(antworten.texte(), QStringList{frage});
        if (antwort == mrNein) {
            // Nothing changed; the window stays, the box unchecked and in focus.
            EXPECT_TRUE(w.isVisible());
            EXPECT_FALSE(w.chKennwoerter->isChecked());
            EXPECT_EQ(QApplication::focusWidget(), w.chKennwoerter);
            EXPECT_EQ(m.lesen("../mandant.ini"), ini);
            EXPECT_TRUE(Passwort::IstKlartext(satz(2).Passwort));
            // After No the window is still open and has to be closed here; after Yes it has closed
            // itself.
            taste(Qt::Key_Escape);
        } else {
            EXPECT_EQ(w.result(), QDialog::Accepted);
        }
    }
    // The new line goes to the end of its section, before the blank line, and not to the end of
    // the file.
    EXPECT_EQ(m.lesen("../mandant.ini"),
              QByteArray("; von Hand gepflegt\r\n[Mandant]\r\nName=Sehhilfe Alt\r\n"
                         "KennwoerterVerschluesselt=1\r\n\r\n[Banken]\r\nBank0IBAN=DE12\r\n"));
    for (int n = 1; n <= 5; ++n) {
        const AnwenderSatz s = satz(n);
        // Asks for "not plain" rather than "hashed", because A and W have no password and so
        // nothing to hash.
        EXPECT_FALSE(Passwort::IstKlartext(s.Passwort)) << n;
        // Looks through all 30 bytes, whatever the length byte says, so remains of the old text
        // would be found too.
        EXPECT_EQ(QByteArray(s.Passwort.zeichen, 30).indexOf("Kaffee"), -1) << n;
    }
    EXPECT_TRUE(Passwort::IstGehasht(satz(5).Passwort)); // the other workstation's kept

    // Everybody signs in as before; a wrong password still ends the program.
    for (auto [k, passwort] :
         {std::pair{Qt::Key_K, "alt"}, std::pair{Qt::Key_M, "neu"}, std::pair{Qt::Key_X, "Kaffee"}})
        EXPECT_NE(anmelden(k, QString::fromLatin1(passwort)), nullptr) << passwort;
    antworten.leeren();
    // Hashing keeps the comparison case-sensitive, just as it was for plain passwords.
    EXPECT_EQ(anmelden(Qt::Key_K, QStringLiteral("Alt")), nullptr);
    EXPECT_EQ(antworten.texte(), QStringList{"Hihihi! Falsch!"});
    antworten.leeren();

    // Once on, the window does not switch it off.
    TAllgemeineEinstellungenFormular w(nullptr, werte);
    ASSERT_TRUE(zeigen(w));
    EXPECT_TRUE(w.chKennwoerter->isChecked());
    // Unchecks the box, which reflects the tenant's ini file when the window opens.
    druecken(w.chKennwoerter);
    taste(Qt::Key_Return);
    ASSERT_EQ(antworten.texte().size(), 1);
    EXPECT_TRUE(antworten.texte()[0].startsWith(QStringLiteral(
        "Die Kennwörter werden schon verschlüsselt gespeichert, und das bleibt so")));
    EXPECT_TRUE(w.isVisible());
    // The refusal also puts the check mark back, so the box again shows what is in force.
    EXPECT_TRUE(w.chKennwoerter->isChecked());
    // With the box back in its old state there is nothing left to object to, and the window
    // closes.
    taste(Qt::Key_Return);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_TRUE(KennwoerterVerschluesselt(wurzel));
}

// A tenant this program creates hashes from its very first user on.
TEST_F(Anmeldung, NeuerMandantVerschluesseltVomErstenAnwenderAn) {
    // Creating a tenant writes an ini file that already asks for hashing, in contrast to the
    // hand-written ones in the tests above.
    ASSERT_TRUE(MandantAnlegen(m.wurzel.path(), QStringLiteral("Sehhilfe Neu")).ok());
    TFahrer fahrer;
    fahrer.bei<TAnwenderFormular>([&](TAnwenderFormular* w) {
        druecken(w->scHinzufuegen);
        // Accepted at the first attempt, because the first user of an empty register is admin by
        // default and active.
        druecken(w->scOk);
    });
    fahrer.bei<TAnwendereigenschaftenFormular>([](TAnwendereigenschaftenFormular* w) {
        tippen(QStringLiteral("b"));
        taste(Qt::Key_Tab);
        tippen(QStringLiteral("Bea Ahrens"));
        w->edPasswort->setFocus();
        // A tenant with plain passwords refuses the Ω. Here only a hash is stored, so the
        // character does not matter.
        tippen(QStringLiteral("Ωmega erlaubt"));
        taste(Qt::Key_Return);
    });
    fahrer.bei<TAnwenderWaehlenFormular>([](TAnwenderWaehlenFormular*) { taste(Qt::Key_B); });
    // This user has a password from the start, so the very first sign-in asks for it.
    fahrer.bei<TPasswortFormular>([](TPasswortFormular*) {
        tippen(QStringLiteral("Ωmega erlaubt"));
        taste(Qt::Key_Return);
    });
    const QString wurzel = m.wurzel.path();
    std::unique_ptr<TAnwender> a = Anmelden(m.umgebung, QStringLiteral("Tavrion V1.70"), nullptr,
                                            [wurzel] { return KennwoerterVerschluesselt(wurzel); });
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(Passwort::IstGehasht(satz(1).Passwort));
    EXPECT_TRUE(Passwort::Pruefen(satz(1).Passwort, QStringLiteral("Ωmega erlaubt")));
    // Only the opening hint: neither the password nor "Fertig" met an objection.
    EXPECT_EQ(antworten.texte(),
              QStringList{"Zunächst müssen Sie mindestens einen Anwender festlegen."});
}

TEST_F(Anmeldung, BuchstabenVorauswahlUndAbbrechen) {
    fuenfAnwender();
    {
        // The last user of this desktop is preselected; W is inactive and not offered.
        ASSERT_TRUE(Arbeitsplatz::LetzterAnwenderSetzen(5));
        TFahrer fahrer;
        fahrer.bei<TAnwenderWaehlenFormular>([](TAnwenderWaehlenFormular* w) {
            QStringList zeilen;
            for (int i = 0; i < w->liAnwender->topLevelItemCount(); ++i)
                zeilen << w->liAnwender->topLevelItem(i)->text(0) + "/" +
                              w->liAnwender->topLevelItem(i)->text(1);
            // Four rows for five users, each with short name and nickname.
            EXPECT_EQ(zeilen, QStringList({"A/Spitz A", "K/Spitz K", "M/Spitz M", "X/Spitz X"}));
            EXPECT_EQ(w->liAnwender->currentItem()->text(0), QStringLiteral("X"));
            taste(Qt::Key_Q); // nobody's short name: nothing happens
            EXPECT_TRUE(w->isVisible());
            EXPECT_EQ(w->liAnwender->currentItem()->text(0), QStringLiteral("X"));
            // Return takes the preselected row. X has no password, so a single step is enough.
            taste(Qt::Key_Return);
        });
        std::unique_ptr<TAnwender> a = Anmelden(m.umgebung, QStringLiteral("Tavrion V1.70"));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->AktuellerAnwender().Nummer, 5);
    }
    {
        // A number no active user has: the first row.
        ASSERT_TRUE(Arbeitsplatz::LetzterAnwenderSetzen(4));
        TFahrer fahrer;
        fahrer.bei<TAnwenderWaehlenFormular>(
            [](TAnwenderWaehlenFormular*) { taste(Qt::Key_Return); });
        std::unique_ptr<TAnwender> a = Anmelden(m.umgebung, QStringLiteral("Tavrion V1.70"));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->AktuellerAnwender().Nummer, 1);
    }
    for (int wo : {0, 1}) { // Escape in the list, Escape at the password
        TFahrer fahrer;
        fahrer.bei<TAnwenderWaehlenFormular>(
            [wo](TAnwenderWaehlenFormular*) { taste(wo == 0 ? Qt::Key_Escape : Qt::Key_M); });
        // Queued only when M is chosen: M has a password, while Escape in the list ends before
        // that window, and an unused step would fail the test.
        if (wo == 1)
            fahrer.bei<TPasswortFormular>([](TPasswortFormular*) { taste(Qt::Key_Escape); });
        EXPECT_EQ(Anmelden(m.umgebung, QStringLiteral("Tavrion V1.70")), nullptr);
    }
    // Cancelling is not an error, so no message appears in either case.
    EXPECT_TRUE(antworten.texte().isEmpty());
}

TEST_F(Anmeldung, KaputteAnwenderdatei) {
    // 100 bytes are less than one record of 1376, so the file cannot hold a valid register.
    m.schreiben("anwender_020.dat", QByteArray(100, 'x'));
    EXPECT_EQ(Anmelden(m.umgebung, QStringLiteral("Tavrion V1.70")), nullptr);
    ASSERT_EQ(antworten.texte().size(), 1);
    // The message has two lines: the general failure and the cause, which names the file with its
    // path.
    const QStringList zeilen = antworten.texte()[0].split("\r\n");
    ASSERT_EQ(zeilen.size(), 2) << antworten.texte()[0].toStdString();
    EXPECT_EQ(zeilen[0], "Fehler beim Erstellen der Anwenderklasse!");
    EXPECT_TRUE(zeilen[1].contains(m.pfad("anwender_020.dat") + "\" ist beschädigt"))
        << zeilen[1].toStdString();
}

// The last constructor argument adds the row "für alle!", which also has the short name X and
// gives the result 255. It thereby competes with the user X.
TEST_F(Anmeldung, AuswahlMitFuerAlle) {
    fuenfAnwender();
    TAnwender a(m.umgebung);
    a.Laden();
    struct Fall {
        bool xAktiv;
        Qt::Key taste;
        int ergebnis;
    };
    // With X active the letter finds the user, 5; with X inactive it falls to the row for
    // everybody, 255. M shows that other letters still choose their user, 3.
    for (const Fall& f :
         {Fall{true, Qt::Key_X, 5}, Fall{false, Qt::Key_X, 255}, Fall{false, Qt::Key_M, 3}}) {
        // Changed in memory only; the window takes its users from this object and not from the
        // file.
        a.AnwenderMitNummer(5).Aktiv = f.xAktiv ? 1 : 0;
        TAnwenderWaehlenFormular w(nullptr, a, TAnwenderWaehlenFormular::Modus::Auswahl, true);
        ASSERT_TRUE(zeigen(w));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Anwender Wählen..."));
        EXPECT_EQ(w.lbAnwender->text(), QStringLiteral("Bitte Anwender auswählen..."));
        EXPECT_EQ(w.scOk->text(), QStringLiteral("Ok"));
        // The row for everybody is found as the last one, because the number of users before it
        // depends on whether X is active.
        const int n = w.liAnwender->topLevelItemCount();
        EXPECT_EQ(w.liAnwender->topLevelItem(n - 1)->text(1), QStringLiteral("für alle!"));
        // A screen reader reads the cells of a row together: each its own value.
        EXPECT_EQ(w.liAnwender->topLevelItem(n - 1)->data(0, Qt::AccessibleTextRole).toString(),
                  QStringLiteral("Kürzel: X"));
        EXPECT_EQ(w.liAnwender->topLevelItem(n - 1)->data(1, Qt::AccessibleTextRole).toString(),
                  QStringLiteral("Name: für alle!"));
        EXPECT_EQ(w.liAnwender->currentItem(), w.liAnwender->topLevelItem(0));
        EXPECT_EQ(ZugaenglichkeitPruefen(&w), QStringList());
        taste(f.taste);
        // The letter not only moves to the row but also closes the window with it.
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_EQ(w.Ergebnis(), f.ergebnis);
    }
}

TEST_F(Anmeldung, EigenschaftenPruefungenModuleUndPasswort) {
    fuenfAnwender();
    TAnwender a(m.umgebung);
    a.Laden();
    // A's modules: Notiz-Zettel, Adressverwaltung, Postausgang.
    a.Eintrag(0).Module[0] = 0;
    a.Eintrag(0).Module[1] = 2;
    a.Eintrag(0).Module[2] = 6;
    struct Fall {
        const char* kuerzel;
        const char* name;
        const char* meldung;
        const char* feld;
    };
    // Each case has a single fault, so the message is unambiguous. The last one types a small "m"
    // and must still clash with M, so short names are compared without regard to case.
    for (const Fall& f :
         {Fall{"", "x", "Ein Anwenderkürzel muß eingegeben werden.", "edKuerzel"},
          Fall{"Q", "", "Ein Anwendername muß eingegeben werden.", "edName"},
          Fall{"m", "x", "Dieses Anwenderkürzel existiert bereits.", "edKuerzel"}}) {
        antworten.leeren();
        TAnwendereigenschaftenFormular w(nullptr, a, 0, QStringLiteral("Eintrag ändern"));
        ASSERT_TRUE(zeigen(w));
        w.edKuerzel->setText(QString::fromUtf8(f.kuerzel));
        w.edName->setText(QString::fromUtf8(f.name));
        taste(Qt::Key_Return);
        EXPECT_EQ(antworten.texte(), QStringList{QString::fromUtf8(f.meldung)});
        // The focus goes to the field at fault, where a blind user can correct it without
        // searching.
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(f.feld));
        EXPECT_TRUE(w.isVisible());
        // The entry is written only when all checks have passed, so a refusal leaves the old
        // values in memory.
        EXPECT_EQ(a.Eintrag(0).KuerzelText(), QStringLiteral("A")); // untouched
    }
    antworten.leeren();

    const QByteArray passwortVorher(a.Eintrag(2).Passwort.zeichen, 30);
    {
        // Unchecking a module in the middle closes the gap; the password placeholder
        // left alone keeps M's password.
        TAnwendereigenschaftenFormular w(nullptr, a, 0, QStringLiteral("Eintrag ändern"));
        ASSERT_TRUE(zeigen(w));
        EXPECT_EQ(w.edPasswort->text(), QString()); // A has none
        w.liModule->setFocus();
        // Two steps down reach the row of module 2.
        taste(Qt::Key_Down);
        taste(Qt::Key_Down);
        taste(Qt::Key_Space);
        taste(Qt::Key_Return);
        // 6 moves up from the third place to the second, so the list has no hole where 2 was.
        EXPECT_EQ(a.Eintrag(0).Modulliste(), QList<int>({0, 6}));
    }
    {
        TAnwendereigenschaftenFormular w(nullptr, a, 0, QStringLiteral("Eintrag ändern"));
        ASSERT_TRUE(zeigen(w));
        w.liModule->setFocus();
        taste(Qt::Key_Down);
        taste(Qt::Key_Down);
        taste(Qt::Key_Space);
        taste(Qt::Key_Return);
        // A module checked again goes to the end and not back to its old place: the order is that
        // of choosing, not that of the numbers.
        EXPECT_EQ(a.Eintrag(0).Modulliste(), QList<int>({0, 6, 2}));
        // The place after the last module still carries the end mark.
        EXPECT_EQ(a.Eintrag(0).Module[3], 255);
    }
    struct PFall {
        const char* eingabe; // nullptr: leave the placeholder
        const char* gilt;
    };
    // The cases build on each other, as all of them edit M: the placeholder keeps "neu", "anders"
    // replaces it, the third replaces that, and the empty text removes the password.
    for (const PFall& p : {PFall{nullptr, "neu"}, PFall{"anders", "anders"},
                           PFall{"Ωmega-€", "Ωmega-€"}, PFall{"", ""}}) {
        TAnwendereigenschaftenFormular w(nullptr, a, 2, QStringLiteral("Eintrag ändern"));
        ASSERT_TRUE(zeigen(w));
        if (a.Eintrag(2).HatPasswort()) {
            EXPECT_EQ(w.edPasswort->text(), TAnwendereigenschaftenFormular::Platzhalter());
        }
        w.edPasswort->setFocus();
        if (p.eingabe) {
            taste(Qt::Key_A, Qt::ControlModifier);
            // Needed for the empty case: typing nothing would leave the placeholder in the field,
            // and that means "keep the password".
            taste(Qt::Key_Delete);
            tippen(QString::fromUtf8(p.eingabe));
        }
        taste(Qt::Key_Return);
        // For the empty case this checks that an entry without a password accepts the empty text.
        EXPECT_TRUE(Passwort::Pruefen(a.Eintrag(2).Passwort, QString::fromUtf8(p.gilt))) << p.gilt;
        if (!p.eingabe) {
            // Checking the password alone would not show whether the field had been written again,
            // so the bytes are compared as well.
            EXPECT_EQ(QByteArray(a.Eintrag(2).Passwort.zeichen, 30), passwortVorher);
        }
    }
    EXPECT_FALSE(a.Eintrag(2).HatPasswort());
    // A password is never quoted back, not even for a character the text fields refuse.
    EXPECT_TRUE(antworten.texte().isEmpty());
}

TEST_F(Anmeldung, NeuerAnwenderAbgebrochenHinterlaesstNichts) {
    fuenfAnwender();
    TAnwender a(m.umgebung);
    a.Laden();
    const QByteArray vorher = m.lesen("anwender_020.dat");
    TFahrer fahrer;
    fahrer.bei<TAnwenderFormular>([&](TAnwenderFormular* w) {
        // Returns after the properties window has been cancelled by the second step, so the row
        // count that follows already shows the outcome.
        druecken(w->scHinzufuegen);
        EXPECT_EQ(w->liAnwender->topLevelItemCount(), 5);
        druecken(w->scOk);
    });
    fahrer.bei<TAnwendereigenschaftenFormular>([](TAnwendereigenschaftenFormular* w) {
        EXPECT_FALSE(w->chAdmin->isChecked()); // not the first user: no admin by default
        // Something is typed before Escape, so the test covers an entry that was begun and not
        // just an untouched window.
        tippen(QStringLiteral("Z"));
        taste(Qt::Key_Escape);
    });
    // The administration opens only for an administrator, so A has to be signed in first.
    a.AnmeldenAls(1);
    EXPECT_TRUE(AnwenderverwaltungOeffnen(nullptr, a));
    EXPECT_EQ(a.Anzahl(), 5);
    // Rewritten, with K's old password hashed on the way, and nobody added.
    EXPECT_EQ(m.lesen("anwender_020.dat").size(), vorher.size());
    // Shows that "Fertig" really saved; the unchanged size alone would also fit a file that was
    // not written.
    EXPECT_TRUE(Passwort::IstGehasht(satz(2).Passwort));
}

TEST_F(Anmeldung, VerwaltungNurFuerAdmins) {
    fuenfAnwender();
    TAnwender a(m.umgebung);
    a.Laden();
    a.AnmeldenAls(5); // X, no administrator
    // Drops earlier sounds, so that the one compared below comes from the refusal.
    klang.leeren();
    // Should the window open after all, it is closed again and the sound is missing.
    QTimer notbremse;
    notbremse.setSingleShot(true);
    QObject::connect(&notbremse, &QTimer::timeout, [] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            d->done(QDialog::Rejected);
    });
    notbremse.start(3000);
    EXPECT_FALSE(AnwenderverwaltungOeffnen(nullptr, a));
    EXPECT_EQ(klang.namen(), QStringList{"s_fehler"});
}

TEST_F(Anmeldung, EinstellungenErinnerungszeit) {
    fuenfAnwender();
    TAnwender a(m.umgebung);
    a.Laden();
    a.AnmeldenAls(1);
    struct Fall {
        const char* drucker;
        const char* port;
        const char* minuten;
        const char* meldung; // nullptr: accepted
    };
    // Shared by all cases with a bad number: below the range, above it, and not a number at all.
    const char* bereich = "Der Wert für \"Erinnerungszeit\" muß zwischen 1 und 99 liegen.";
    // 1 and 99 are the accepted ends of the range, 0 and 100 their refused neighbours. 300 cut to
    // eight bits would be 44, inside the range, so the number has to be judged as it was typed.
    for (const Fall& f :
         {Fall{"", "LPT1", "5", "Irgendeinen Drucker mußt du bitte wählen..."},
          Fall{"Index", "", "5", "an irgendeinem Port wird der Drucker doch angeschlossen sein..."},
          Fall{"Index", "LPT1", "0", bereich}, Fall{"Index", "LPT1", "100", bereich},
          Fall{"Index", "LPT1", "300", bereich}, Fall{"Index", "LPT1", "abc", bereich},
          Fall{"Index", "LPT1", "1", nullptr},
          Fall{"Index Everest", "/dev/usb/lp0", "99", nullptr}}) {
        antworten.leeren();
        // Taken from disk in each round, since the accepted cases change the record for those
        // after them.
        const AnwenderSatz vorher = satz(1);
        TEinstellungenFormular w(nullptr, a);
        ASSERT_TRUE(zeigen(w));
        EXPECT_EQ(ZugaenglichkeitPruefen(&w), QStringList());
        for (auto [ed, text] : {std::pair{w.edDrucker, f.drucker}, std::pair{w.edPort, f.port},
                                std::pair{w.edErinnerungszeit, f.minuten}}) {
            ed->setFocus();
            taste(Qt::Key_A, Qt::ControlModifier);
            // Empties the field first: for an empty text nothing is typed, and the old value would
            // stay.
            taste(Qt::Key_Delete);
            tippen(QString::fromUtf8(text));
        }
        taste(Qt::Key_Return);
        if (f.meldung) {
            EXPECT_EQ(antworten.texte(), QStringList{QString::fromUtf8(f.meldung)}) << f.minuten;
            EXPECT_TRUE(w.isVisible());
            const AnwenderSatz nachher = satz(1);
            // The whole record is compared, so valid fields of a refused window must not be saved
            // either.
            EXPECT_EQ(std::memcmp(&vorher, &nachher, 1376), 0) << "gespeichert trotz Fehler";
            // The object in memory has to stay unchanged as well, or a later save would bring the
            // refused value to disk.
            EXPECT_EQ(a.AktuellerAnwender().Erinnerungszeit, vorher.Erinnerungszeit);
        } else {
            EXPECT_TRUE(antworten.texte().isEmpty()) << antworten.texte().join(' ').toStdString();
            EXPECT_EQ(w.result(), QDialog::Accepted);
            EXPECT_EQ(QString::number(satz(1).Erinnerungszeit), QString::fromLatin1(f.minuten));
            EXPECT_EQ(satz(1).Port.text(), QString::fromLatin1(f.port));
        }
    }
    // The sound switch takes effect at once.
    TEinstellungenFormular w(nullptr, a);
    ASSERT_TRUE(zeigen(w));
    // The sound box has the focus when the window opens, so the Space that follows switches the
    // sounds off.
    EXPECT_EQ(QApplication::focusWidget(), w.chTonsignale);
    taste(Qt::Key_Space);
    taste(Qt::Key_Return);
    EXPECT_EQ(satz(1).Tonsignale, 0);
    klang.leeren();
    // Played after the window has closed and without a new sign-in: nothing may be recorded now.
    SoundAbspielen(QStringLiteral("s_fehler"));
    EXPECT_TRUE(klang.namen().isEmpty());
}

TEST_F(Anmeldung, AllgemeineEinstellungen) {
    QTemporaryDir ordner;
    // A path to a file that does not exist makes the window show its placeholder text instead of
    // the path.
    QString konverter = QStringLiteral("/gibt/es/nicht/rtfc.exe");
    const QString mandant = ordner.path() + "/mandant.ini";
    ASSERT_TRUE(MandantAnlegen(ordner.path(), "X").ok());
    const TArbeitsplatzwerte werte{QStringLiteral("Tavrion V1.70"),
                                   QStringLiteral("/opt/tavrion/tavrion"),
                                   ordner.path() + "/autostart", mandant, &konverter};
    // Built from the same folder, title and program path as the window uses, so it looks for the
    // very entry that the window creates or removes.
    const TAutostart autostart(werte.autostartordner, werte.programmtitel, werte.programmpfad);
    {
        // The placeholder left as it is keeps the old path; checking adds the entry.
        TAllgemeineEinstellungenFormular w(nullptr, werte);
        ASSERT_TRUE(zeigen(w));
        EXPECT_EQ(ZugaenglichkeitPruefen(&w), QStringList());
        EXPECT_FALSE(w.chAutostart->isChecked());
        EXPECT_EQ(w.chAutostart->text(), QStringLiteral("Tavrion mit &Windows starten?"));
        EXPECT_EQ(w.edRtfc->text(), QStringLiteral("RTFC nicht gefunden..."));
        EXPECT_TRUE(w.lbStatus->text().isEmpty());
        // The autostart box has the focus first, so Space checks it.
        taste(Qt::Key_Space);
        taste(Qt::Key_Return);
        EXPECT_EQ(w.result(), QDialog::Accepted);
        // The placeholder is a text for the reader and must not be stored as if it were a path.
        EXPECT_EQ(konverter, QStringLiteral("/gibt/es/nicht/rtfc.exe"));
        EXPECT_TRUE(autostart.Vorhanden());
    }
    // Gives other users read access to the ini file. The status line, empty in the first window,
    // then has to name this file.
    QFile::setPermissions(mandant, QFile::permissions(mandant) | QFile::ReadOther);
    const QString rtfc = ordner.path() + "/rtfc.exe";
    {
        // An empty file will do, since the window only has to find it and nothing is converted
        // here.
        QFile f(rtfc);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    {
        TAllgemeineEinstellungenFormular w(nullptr, werte);
        // Stands in for the file dialog and returns the path at once.
        w.DateiWaehlen = [&] { return rtfc; };
        ASSERT_TRUE(zeigen(w));
        EXPECT_TRUE(w.chAutostart->isChecked());
        EXPECT_TRUE(w.lbStatus->text().contains(mandant)) << w.lbStatus->text().toStdString();
        // Unchecks the autostart box, which was checked because the first window had created the
        // entry.
        taste(Qt::Key_Space);
        druecken(w.scDurchsuchen);
        EXPECT_EQ(QApplication::focusWidget(), w.edRtfc);
        EXPECT_EQ(w.edRtfc->text(), rtfc);
        taste(Qt::Key_Return);
        // The running program sees the new path at once through the pointer in werte.
        EXPECT_EQ(konverter, rtfc);
        // Also where the next start reads it.
        EXPECT_EQ(Arbeitsplatz::Konverterpfad(), rtfc);
        EXPECT_FALSE(autostart.Vorhanden());
    }
    {
        // Unchecked without an entry: nothing to do, nothing reported.
        TAllgemeineEinstellungenFormular w(nullptr, werte);
        ASSERT_TRUE(zeigen(w));
        EXPECT_EQ(w.edRtfc->text(), rtfc);
        taste(Qt::Key_Return);
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_FALSE(autostart.Vorhanden());
    }
    EXPECT_TRUE(antworten.texte().isEmpty());
}

TEST_F(Anmeldung, TexteingabeJahrMandantUndSuche) {
    fuenfAnwender();
    TAnwender a(m.umgebung);
    a.Laden();
    a.AnmeldenAls(1);
    {
        TTexteingabeFormular w(nullptr, QStringLiteral("Jahr zur Anzeige auswählen"),
                               TTexteingabeFormular::Modus::ArbeitszeitJahr, &a);
        ASSERT_TRUE(zeigen(w));
        EXPECT_EQ(ZugaenglichkeitPruefen(&w), QStringList());
        EXPECT_EQ(w.edText->text(), QStringLiteral("0"));
        // Typed without selecting first. The message quotes "zwanzig" and not "0zwanzig", so the
        // prefilled text must be replaced by typing.
        tippen(QStringLiteral("zwanzig"));
        taste(Qt::Key_Return);
        EXPECT_EQ(antworten.texte(), QStringList{"zwanzig ist kein gültiger Wert!"});
        EXPECT_EQ(QApplication::focusWidget(), w.edText);
        // After the refusal the text is selected by hand, so that the year does not end up behind
        // the wrong word.
        taste(Qt::Key_A, Qt::ControlModifier);
        tippen(QStringLiteral("2027"));
        taste(Qt::Key_Return);
        EXPECT_EQ(w.result(), QDialog::Accepted);
        // The year is saved right away, and only in the field that belongs to this mode; the other
        // year stays 0.
        EXPECT_EQ(satz(1).ArbeitszeitJahr, 2027);
        EXPECT_EQ(satz(1).BwaJahr, 0);
    }
    {
        // The working-time window's year: its own caption, the question as the label.
        QString titel, beschriftung;
        // JahrErfragen() creates its window itself and blocks, so the timer reads the texts from
        // inside. The captured strings outlive the window, because the call returns only when it
        // has closed.
        QTimer::singleShot(100, [&] {
            auto* w = dynamic_cast<TTexteingabeFormular*>(QApplication::activeModalWidget());
            if (!w)
                return;
            titel = w->windowTitle();
            beschriftung = w->lbText->text();
            // Rejecting makes JahrErfragen() return false, which is checked below.
            w->reject();
        });
        EXPECT_FALSE(JahrErfragen(nullptr, a, true));
        EXPECT_EQ(titel, QStringLiteral("Jahr zur Anzeige auswählen..."));
        EXPECT_EQ(beschriftung, QStringLiteral("&Jahr zur Anzeige auswählen"));
    }
    antworten.leeren();
    {
        // A root folder that cannot take the file: the failure, not "Bitte ... anpassen!".
        TTexteingabeFormular w(nullptr, QStringLiteral("Namen des neuen Mandanten eingeben"),
                               TTexteingabeFormular::Modus::Mandant, nullptr,
                               m.wurzel.path() + "/fehlt");
        ASSERT_TRUE(zeigen(w));
        tippen(QStringLiteral("Süd"));
        taste(Qt::Key_Return);
        ASSERT_EQ(antworten.texte().size(), 1);
        // Only the beginning with the path is compared, not the rest of the message that follows
        // it.
        EXPECT_TRUE(
            antworten.texte()[0].startsWith("Die Datei " + m.wurzel.path() + "/fehlt/mandant.ini"));
        // The window stays open after the failure, so the name typed is not lost.
        EXPECT_TRUE(w.isVisible());
    }
    antworten.leeren();
    {
        TTexteingabeFormular w(nullptr, QStringLiteral("Namen des neuen Mandanten eingeben"),
                               TTexteingabeFormular::Modus::Mandant, nullptr, m.wurzel.path());
        ASSERT_TRUE(zeigen(w));
        tippen(QStringLiteral("Blindenhilfe Süd"));
        taste(Qt::Key_Return);
        // Success also brings a message, asking for the new file to be adapted, and it names the
        // full path.
        EXPECT_EQ(antworten.texte(),
                  QStringList{"Bitte die Datei " + m.wurzel.path() + "/mandant.ini anpassen!"});
        EXPECT_EQ(w.Text(), QStringLiteral("Blindenhilfe Süd"));
        EXPECT_TRUE(QFile::exists(m.wurzel.path() + "/mandant.ini"));
    }
    antworten.leeren();
    {
        // The search window of every list: prefilled with the search text, at most 20
        // characters typed, the text becomes the search text.
        Programmwerte().suchtext = QStringLiteral("alt");
        TFahrer fahrer;
        fahrer.bei<TTexteingabeFormular>([](TTexteingabeFormular* w) {
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Suchen nach..."));
            EXPECT_EQ(w->lbText->text(), QStringLiteral("&Text:"));
            EXPECT_EQ(w->edText->text(), QStringLiteral("alt"));
            // 27 characters are typed and the field stops at 20, which leaves "Braillezeile mit 40
            // " with its trailing space. The prefilled "alt" is replaced, as with the year.
            tippen(QStringLiteral("Braillezeile mit 40 Modulen"));
            taste(Qt::Key_Return);
        });
        TTexteingabeFormular w(nullptr, QStringLiteral("Suchen nach..."),
                               TTexteingabeFormular::Modus::Suchen);
        // Unlike zeigen() this blocks until the window closes, so the keys have to come from the
        // driver set up before.
        EXPECT_EQ(w.Ausfuehren(), QDialog::Accepted);
        EXPECT_EQ(Programmwerte().suchtext, QStringLiteral("Braillezeile mit 40 "));
    }
}
