// The calendar window and the appointment form, worked by keys: new appointments for
// one colleague and for everybody, every refused input, the change of a copy for
// everybody, the conflict warning, the views, shifting, deactivating and deleting.

#include "access/KlangProtokoll.h"
#include "access/ui/MSDatumCombo.h"
#include "access/ui/MSMemo.h"
#include "hilfe/TestHilfe.h"
#include "hilfe/ui/Fensterbedienung.h"
#include "hilfe/ui/Tasten.h"
#include "hilfe/ui/Zugaenglichkeit.h"
#include "notes/Notizen.h"
#include "notes/Termine.h"
#include "notes/ui/TerminHauptFormular.h"
#include "notes/ui/TerminKonfliktFormular.h"
#include "notes/ui/TermineigenschaftenFormular.h"
#include "shell/Anwender.h"
#include "shell/ui/Fensterliste.h"
#include "shell/ui/Meldungen.h"
#include "store/Datum.h"
#include "store/Windows1252.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <deque>
#include <gtest/gtest.h>

namespace {

class THaupt : public TGrundformular {
public:
    explicit THaupt(TFensterliste& l) : TGrundformular(l) {
        setObjectName(QStringLiteral("HauptFormular"));
        // TearDown deletes this window explicitly, so closing it must not delete it as well.
        setAttribute(Qt::WA_DeleteOnClose, false);
    }
};

// Takes day, month, year, the reverse of QDate. Without an hour the result is the bare date; hour
// 0 is not "no hour" but goes through the date-and-time branch.
double zeitpunkt(int tag, int monat, int jahr, int h = -1, int mi = 0) {
    if (h < 0)
        return Datum::ausDatum(QDate(jahr, monat, tag));
    return Datum::ausZeitpunkt(QDateTime(QDate(jahr, monat, tag), QTime(h, mi)));
}

// Builds the expected text of a refused input. The three-argument arg() fills the places in one
// pass, so a percent sign in the input is not replaced again. An empty input leaves two blanks in
// a row: "Die Eingabe  im Feld Beginnt am ...".
QString meldung(const QString& eingabe, const QString& feld, const QString& erwartet) {
    return QStringLiteral("Die Eingabe %1 im Feld %2 ist kein gültiger Wert.\r\nEs müssen %3 "
                          "eingegeben werden")
        .arg(eingabe, feld, erwartet);
}

} // namespace

// Fixture for the calendar window. SetUp stops at the main window and leaves oeffnen to each test,
// so a test can first write appointments with termin() or change the signed-in user's view
// settings, and the window then starts with them. Results are read back with datei(), which loads
// from disk.
struct Terminfenster : ::testing::Test,
                       TFensterbedienung<Terminfenster, TTermineigenschaftenFormular> {
    TTestMandant m;
    TKlangProtokoll klang;
    TAntwortVorrat antworten;
    TFensterliste fenster;
    std::unique_ptr<TAnwender> anwender;
    std::unique_ptr<TNotizen> notizen;
    std::unique_ptr<TTermine> termine;
    THaupt* haupt = nullptr;
    QPointer<TTerminHauptFormular> liste;
    QStringList gesendet;    // "an:text"
    std::deque<int> auswahl; // answers of the user choice
    QStringList konflikte;   // texts of the conflict windows, answered at once
    // Runs for the whole test, because a conflict window may appear while the test is still
    // waiting inside speichern().
    QTimer konfliktWaechter;
    // One entry per call: opening the window adds false, closing it adds true.
    QList<bool> wecker; // what the window did to the main window's reminder
    // Stands in for the Braille converter, called with input and output path. While it is empty, a
    // default TStatus is returned, which the window takes as success.
    std::function<TStatus(const QString&, const QString&)> braille;

    void SetUp() override {
        anwender = std::make_unique<TAnwender>(m.umgebung);
        anwender->Laden();
        // 1 A is me; 2 B and 5 E want to be told; 4 D is inactive.
        const struct {
            const char* kuerzel;
            const char* name;
            bool aktiv, benachrichtigen;
        } leute[] = {{"A", "Anna Ahrens", true, false},
                     {"B", "Bea Berg", true, true},
                     {"C", "Carl Cordes", true, false},
                     {"D", "Dora Dahl", false, true},
                     {"E", "Emil Ernst", true, true}};
        for (const auto& l : leute) {
            TAnwenderI* a = anwender->Neu();
            a->Kuerzel.setzen(QString::fromLatin1(l.kuerzel));
            a->Name.setzen(QString::fromLatin1(l.name));
            a->Spitzname.setzen(QString::fromLatin1(l.kuerzel));
            a->Aktiv = l.aktiv;
            a->Benachrichtigung = l.benachrichtigen;
            // On for everybody, so a test that wants silence has to switch it off for the
            // signed-in user.
            a->TerminkonfliktWarnen = 1;
        }
        ASSERT_TRUE(anwender->AlleSpeichern());
        anwender->AnmeldenAls(1);
        notizen = std::make_unique<TNotizen>(m.umgebung, [] {
            return TNotizAnsicht{1, true, false};
        });
        // Translates the signed-in user's settings into the view at each call. Tests therefore
        // change the fields of AktuellerAnwender() and need not touch the store.
        termine = std::make_unique<TTermine>(m.umgebung, [this] {
            const TAnwenderI& u = anwender->AktuellerAnwender();
            TTerminAnsicht a;
            a.anwender = u.Nummer;
            a.alleBenutzer = u.TermineAlle;
            a.nurAktive = u.NurAktiveTermine;
            a.art = u.TermineBereich;
            a.von = u.TermineVon;
            a.bis = u.TermineBis;
            a.sortierung = u.TermineSortierung;
            return a;
        });
        konfliktWaechter.setInterval(30);
        // Answers conflict windows from the event loop, as the test itself is busy waiting at that
        // moment. It looks through the top-level windows at each tick and leaves a window alone
        // until its memo has the focus, since Return is sent there.
        QObject::connect(&konfliktWaechter, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* k = dynamic_cast<TTerminKonfliktFormular*>(w);
                if (!k || !k->isVisible() || k->property("beantwortet").toBool() ||
                    QApplication::focusWidget() != k->meKonflikt)
                    continue;
                // Marked before the key is sent: the window may still be visible at the next tick
                // and would otherwise be recorded and answered twice.
                k->setProperty("beantwortet", true);
                // The text has to be read before Return, which can close the window.
                konflikte << k->meKonflikt->Text();
                QTest::keyClick(k->meKonflikt, Qt::Key_Return);
            }
        });
        konfliktWaechter.start();
        haupt = new THaupt(fenster);
        haupt->FensterOeffnen(false);
    }
    void oeffnen() {
        TTerminDienste d;
        d.nachrichtSenden = [this](int an, const QString& t) {
            gesendet << QStringLiteral("%1:%2").arg(an).arg(t);
        };
        // One prepared answer per question: a user number, 255 for everybody, or 0 as when the
        // choice is closed. An empty queue also gives 0, so a forgotten answer shows up as a form
        // that never opens.
        d.anwenderWaehlen = [this](QWidget*, bool) {
            const int a = auswahl.empty() ? 0 : auswahl.front();
            if (!auswahl.empty())
                auswahl.pop_front();
            return a;
        };
        d.weckerSchalten = [this](bool an) { wecker << an; };
        d.brailleDrucken = [this](const QString& eingabe, const QString& ergebnis) {
            return braille ? braille(eingabe, ergebnis) : TStatus{};
        };
        // The window's clock stands still at Tuesday, 15 December 2026, 9:00. Expected texts such
        // as "Erledigt von A am 15.12.2026 um 09:00" depend on it.
        d.jetzt = [] { return QDateTime(QDate(2026, 12, 15), QTime(9, 0)); };
        liste = new TTerminHauptFormular(fenster, *termine, *notizen, *anwender, d);
        ASSERT_TRUE(liste->FensterOeffnen(false));
        // Without this wait the first key of a test could reach another widget than the list.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return QApplication::focusWidget() == liste->liEintraege &&
                       !liste->LbStatus1->text().isEmpty();
            },
            3000));
    }
    void TearDown() override {
        // Checked before the windows go: anything the message box stock still reports as open
        // fails the test.
        EXPECT_EQ(antworten.offen(), QString());
        // Child windows are deleted from the newest to the oldest. The loop ends because each
        // destroyed window leaves the list; the main window remains and is deleted after it.
        while (fenster.Anzahl() > 1)
            delete fenster.Eintraege().last().fenster.data();
        delete haupt;
    }

    // An appointment written by another program; its number.
    std::int32_t termin(int ersteller, int hv, double beginn, double ende, const char* betreff,
                        std::uint8_t flags = TTerminZeit::BeginnDatum | TTerminZeit::BeginnZeit |
                                             TTerminZeit::EndeZeit,
                        std::int32_t referenz = 0) {
        // A separate store, so the calendar window learns of the appointment from the file. The
        // default flags mark begin date, begin time and end time as given, but no end date; that
        // is why the end column later shows " - 11:00" without a day.
        TTermine andere(m.umgebung, {});
        TTermin& t = andere.Neu();
        t.Ersteller = static_cast<std::uint8_t>(ersteller);
        t.HV = static_cast<std::uint8_t>(hv);
        t.Aktiv = 1;
        t.Zeitflags = flags;
        t.Beginn = beginn;
        t.Ende = ende;
        t.Weckzeit = beginn;
        t.Referenz = referenz;
        t.Zeitstempel = zeitpunkt(1, 12, 2026, 8, 0);
        t.Betreff.setzen(QString::fromUtf8(betreff));
        // Copied before saving, so the result does not depend on `t` staying valid. The check
        // after it is an EXPECT because ASSERT cannot be used in a function that returns a value.
        const std::int32_t nummer = t.Nummer;
        EXPECT_TRUE(andere.Speichern(andere.LetzterIndex()));
        return nummer;
    }
    // Types into a field of the form by keys, over what it held.
    void feld(QWidget* w, const QString& text) {
        w->setFocus(Qt::OtherFocusReason);
        QLineEdit* le = qobject_cast<QLineEdit*>(w);
        // The keys for a combo box must go to the line edit inside it. A combo box that is not
        // editable has none and would take the branch for other widgets below.
        if (auto* cb = qobject_cast<QComboBox*>(w))
            le = cb->lineEdit();
        if (le) {
            // Select and delete come first so that an empty text really empties the field. This
            // clearing happens for line edits alone; for a memo the text is typed without removing
            // what it holds.
            le->selectAll();
            QTest::keyClick(le, Qt::Key_Delete);
            Tippen(le, text);
        } else {
            Tippen(w, text);
        }
    }
    // Begin date, begin time, end date, end time, subject.
    void ausfuellen(const QStringList& werte) {
        TTermineigenschaftenFormular* f = formular();
        QWidget* felder[] = {f->dcBeginnDatum, f->edBeginnUhrzeit, f->dcEndedatum, f->edEndeUhrzeit,
                             f->edBetreff};
        // value(k) gives an empty string past the end of the list, so a short list clears the
        // remaining fields. {"31.02.2027"} sets the begin date and empties the other four; nothing
        // is left over from the previous case.
        for (int k = 0; k < 5; ++k)
            feld(felder[k], werte.value(k));
    }
    // For saves that are expected to succeed: it waits for the list to come back. A refused save
    // keeps the form open and has to be awaited by its message instead.
    void speichern() {
        taste(Qt::Key_S, Qt::AltModifier);
        listeBereit();
    }
    // Every visible appointment in the file, "Ersteller>HV Ref Betreff Beginn-Ende flags".
    std::vector<TerminSatz> datei(QStringList* texte = nullptr) {
        // Loads from disk through a new store. Deactivated appointments are included, deleted ones
        // are not. Entries come in file order, and `texte` gets the remark for the same position;
        // it is appended to, so pass an empty list.
        TTermine alle(m.umgebung, {});
        alle.Laden(true);
        std::vector<TerminSatz> r;
        for (int i = 0; i < alle.Anzahl(); ++i) {
            r.push_back(alle.Eintrag(i).satz());
            if (texte)
                *texte << alle.Text(i);
        }
        return r;
    }
    QStringList betreffe() {
        QStringList l;
        // Short form for comparing addressee and subject at once, for example "2:Teamsitzung".
        for (const TerminSatz& t : datei())
            l << QStringLiteral("%1:%2").arg(t.HV).arg(t.Betreff.text());
        return l;
    }
};

// Runs the refused inputs through one open form first, then saves from that same form, so it also
// shows that a refusal leaves the form usable.
TEST_F(Terminfenster, NeuerTerminJedeFehlermeldungUndDieVorgaben) {
    oeffnen();
    EXPECT_EQ(wecker, QList<bool>{false});
    auswahl = {1};
    taste(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(formularBereit());
    TTermineigenschaftenFormular* f = formular();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Termin für Anna Ahrens ändern..."));
    EXPECT_EQ(QApplication::focusWidget(), f->dcBeginnDatum);
    EXPECT_EQ(ZugaenglichkeitPruefen(f), QStringList());

    const QString datum = QStringLiteral("gültige Datumswerte");
    const QString uhrzeit = QStringLiteral("gültige Uhrzeitwerte");
    // `fokus` is the field that must hold the focus after the refusal, so that the user can
    // correct the input at once.
    struct Fall {
        QStringList werte;
        bool erinnerung;
        QString meldung;
        QWidget* fokus;
    };
    // Unreadable values come first, then values that are readable but do not fit together. An end
    // on the same day at 9:59 against a begin at 10:00 is blamed on the end time; an end date one
    // day before the begin is blamed on the date. The last case is acceptable without the
    // reminder: a begin time is demanded only because the reminder is on.
    const Fall faelle[] = {
        {{"", "10:00"}, false, meldung("", "Beginnt am", datum), f->dcBeginnDatum},
        {{"31.02.2027"}, false, meldung("31.02.2027", "Beginnt am", datum), f->dcBeginnDatum},
        {{"17.12.2026", "25:70"},
         false,
         meldung("25:70", "Beginnt um", uhrzeit),
         f->edBeginnUhrzeit},
        {{"17.12.2026", "10:00", "1.13.2026"},
         false,
         meldung("1.13.2026", "Endet am", datum),
         f->dcEndedatum},
        {{"17.12.2026", "10:00", "", "halb elf"},
         false,
         meldung("halb elf", "Endet um", uhrzeit),
         f->edEndeUhrzeit},
        {{"17.12.2026", "10:00", "17.12.2026", "9:59"},
         false,
         meldung("9:59", "Endet um", uhrzeit + " nicht vor dem Beginn"),
         f->edEndeUhrzeit},
        {{"17.12.2026", "", "16.12.2026"},
         false,
         meldung("16.12.2026", "Endet am", datum + " nicht vor dem Beginn"),
         f->dcEndedatum},
        {{"17.12.2026", "", "", "", "Messe"},
         true,
         meldung("", "Beginnt um", " - bei aktivierter Erinnerung - gültige Uhrzeitwerte"),
         f->edBeginnUhrzeit},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.meldung.toStdString());
        ausfuellen(fall.werte);
        f->chErinnerung->setChecked(fall.erinnerung);
        // The wait below ends as soon as any message has been shown, so one left from the previous
        // case would end it before the button has reacted.
        antworten.leeren();
        taste(Qt::Key_S, Qt::AltModifier);
        // The button's key clicks it a moment later, as a mouse would.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !antworten.gezeigt().isEmpty(); }, 2000));
        ASSERT_EQ(antworten.texte(), QStringList{fall.meldung});
        EXPECT_EQ(fenster.Aktives(), f);
        QWidget* fokus = QApplication::focusWidget();
        // In a combo box the focus sits in the inner line edit, whose parent is the expected
        // field.
        EXPECT_TRUE(fokus == fall.fokus || fokus->parentWidget() == fall.fokus);
    }
    // None of the refusals may have written anything, not even an empty record.
    EXPECT_TRUE(datei().empty());

    // Begin time only: the end is five minutes later on the same day.
    ausfuellen({"17.12.2026", "10:00", "", "", "Beratung Herr Kühn"});
    f->chErinnerung->setChecked(true);
    feld(f->meBemerkung, QStringLiteral("Braillezeile mitbringen"));
    speichern();
    QStringList texte;
    std::vector<TerminSatz> d = datei(&texte);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].Beginn, zeitpunkt(17, 12, 2026, 10, 0));
    EXPECT_EQ(d[0].Ende, zeitpunkt(17, 12, 2026, 10, 5));
    EXPECT_EQ(d[0].Weckzeit, d[0].Beginn);
    // The flags tell what the user typed, not what is stored: the end of 10:05 was computed, so
    // EndeZeit stays unset.
    EXPECT_EQ(d[0].Zeitflags, TTerminZeit::BeginnDatum | TTerminZeit::BeginnZeit);
    EXPECT_EQ(d[0].Erinnerung, 1);
    EXPECT_EQ(d[0].Aktiv, 1);
    EXPECT_EQ(d[0].HV, 1);
    EXPECT_EQ(d[0].Ersteller, 1);
    EXPECT_EQ(texte, QStringList{"Braillezeile mitbringen"});
    EXPECT_EQ(gesendet, QStringList()); // my own appointment: nobody to tell
    EXPECT_EQ(konflikte, QStringList());

    // For a colleague: he is told; the form's caption names him.
    auswahl = {2};
    taste(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(formularBereit());
    EXPECT_EQ(formular()->windowTitle(), QStringLiteral("Termin für Bea Berg ändern..."));
    ausfuellen({"18.12.2026", "", "", "", "Inventur"});
    speichern();
    d = datei();
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[1].HV, 2);
    // A date alone: the whole day.
    EXPECT_EQ(d[1].Ende, zeitpunkt(18, 12, 2026) + 1439.0 / 1440.0);
    // The end checked above is 1439 of the day's 1440 minutes after midnight, thus 23:59. It was
    // filled in by the program, so the begin date remains the one flag set.
    EXPECT_EQ(d[1].Zeitflags, TTerminZeit::BeginnDatum);
    EXPECT_EQ(gesendet, QStringList{"2:Ich habe den Termin Inventur geändert/angelegt."});

    // Cancelled, or the choice closed: nothing more.
    auswahl = {1};
    taste(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(formularBereit());
    ausfuellen({"19.12.2026", "", "", "", "weg"});
    taste(Qt::Key_Escape);
    listeBereit();
    auswahl = {0};
    taste(Qt::Key_N, Qt::ControlModifier);
    // That no form opens cannot be waited for as an event, so the test gives it some time to
    // appear before looking.
    QTest::qWait(50);
    EXPECT_EQ(fenster.Aktives(), liste);
    EXPECT_EQ(datei().size(), 2u);

    // The reminder was switched off when the window opened and has to be switched on again when it
    // closes.
    liste->close();
    QTest::qWait(30);
    EXPECT_EQ(wecker, (QList<bool>{false, true}));
}

TEST_F(Terminfenster, FuerAlleAnlegenUndAendern) {
    oeffnen();
    // 255 in the user choice stands for everybody.
    auswahl = {255};
    taste(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(formularBereit());
    EXPECT_EQ(formular()->windowTitle(), QStringLiteral("Termin für alle!"));
    ausfuellen({"16.12.2026", "14:00", "", "15:00", "Teamsitzung"});
    feld(formular()->meBemerkung, QStringLiteral("Bitte pünktlich"));
    speichern();
    QStringList texte;
    std::vector<TerminSatz> d = datei(&texte);
    // One copy per active user (D is inactive), each referring to the first.
    ASSERT_EQ(d.size(), 4u);
    QList<int> hvs;
    for (const TerminSatz& t : d) {
        hvs << t.HV;
        // The first copy refers to itself. This shared number is what ties the copies together
        // when one of them is changed later.
        EXPECT_EQ(t.Referenz, d[0].Nummer);
        EXPECT_EQ(t.Betreff.text(), QStringLiteral("Teamsitzung"));
    }
    EXPECT_EQ(hvs, (QList<int>{1, 2, 3, 5}));
    EXPECT_EQ(texte, QStringList(4, QStringLiteral("Bitte pünktlich")));
    // B and E asked to be told. C has a copy but did not ask, A is the one acting, and D asked but
    // is inactive and has no copy.
    EXPECT_EQ(gesendet, QStringList({"2:Ich habe den Termin Teamsitzung angelegt.",
                                     "5:Ich habe den Termin Teamsitzung angelegt."}));
    ASSERT_EQ(liste->Zeilenzahl(), 1); // my own copy
    EXPECT_EQ(liste->GewaehlteNummer(), d[0].Nummer);

    // No to "Für alle ändern?": this copy alone.
    gesendet.clear();
    const QString frage = QStringLiteral("Termin wurde \"für alle\" angelegt. Für alle ändern?");
    taste(Qt::Key_Return);
    ASSERT_TRUE(formularBereit());
    EXPECT_EQ(formular()->edBeginnUhrzeit->text(), QStringLiteral("14:00"));
    EXPECT_EQ(formular()->edEndeUhrzeit->text(), QStringLiteral("15:00"));
    // The end date was never typed, so it comes back empty although the stored end does lie on a
    // day.
    EXPECT_TRUE(formular()->dcEndedatum->currentText().isEmpty());
    feld(formular()->edBetreff, QStringLiteral("Teamsitzung im Lager"));
    // The question comes up during the save, so its answer must be ready before the key is
    // pressed.
    antworten.antworten(mrNein);
    speichern();
    EXPECT_EQ(antworten.texte(), QStringList{frage});
    EXPECT_EQ(betreffe(), QStringList({"1:Teamsitzung im Lager", "2:Teamsitzung", "3:Teamsitzung",
                                       "5:Teamsitzung"}));
    // The changed copy is my own, so nobody is told, though B and E have copies of the same
    // appointment.
    EXPECT_EQ(gesendet, QStringList());

    // Yes: every copy, each keeping its addressee; those who asked are told.
    antworten.leeren();
    taste(Qt::Key_Return);
    ASSERT_TRUE(formularBereit());
    // After the No only my copy is called "Teamsitzung im Lager". The Yes must therefore carry
    // over the whole form and not just the field changed now: every copy gets the new subject
    // along with 14:30.
    feld(formular()->edBeginnUhrzeit, QStringLiteral("14:30"));
    antworten.antworten(mrJa);
    speichern();
    EXPECT_EQ(antworten.texte(), QStringList{frage});
    d = datei();
    ASSERT_EQ(d.size(), 4u);
    for (const TerminSatz& t : d) {
        EXPECT_EQ(t.Betreff.text(), QStringLiteral("Teamsitzung im Lager"));
        EXPECT_EQ(t.Beginn, zeitpunkt(16, 12, 2026, 14, 30));
    }
    EXPECT_EQ(gesendet, QStringList({"2:Ich habe den Termin Teamsitzung im Lager geändert.",
                                     "5:Ich habe den Termin Teamsitzung im Lager geändert."}));
}

TEST_F(Terminfenster, KonfliktNachDemSpeichern) {
    // Set before the window opens, so Bea's appointment is listed as well and the final count of
    // rows is three.
    anwender->AktuellerAnwender().TermineAlle = true;
    termin(1, 1, zeitpunkt(15, 12, 2026, 10, 0), zeitpunkt(15, 12, 2026, 11, 0), "Beratung");
    // Another user's appointment never conflicts with mine.
    termin(2, 2, zeitpunkt(15, 12, 2026, 11, 0), zeitpunkt(15, 12, 2026, 12, 0), "Bei Bea");
    oeffnen();
    auswahl = {1};
    taste(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(formularBereit());
    // The new appointment runs from 11:00 to 12:00 and touches "Beratung" (10:00 to 11:00) in a
    // single moment; touching already counts as a conflict. It coincides fully with Bea's, which
    // must not be named.
    ausfuellen({"15.12.2026", "11:00", "", "12:00", "Anschluss"});
    speichern();
    EXPECT_EQ(konflikte,
              QStringList{"Termin \"Anschluss\",\r\nDienstag, 15. Dezember 2026 11:00 bis "
                          "12:00\r\nsteht in Konflikt mit folgenden Terminen:\r\n\"Beratung\",\r\n"
                          "Dienstag, 15. Dezember 2026 10:00 bis 11:00\r\n"});
    EXPECT_TRUE(klang.namen().contains(QStringLiteral("S_TerminKonflikt")));
    EXPECT_EQ(datei().size(), 3u); // it only warns
    EXPECT_EQ(liste->Zeilenzahl(), 3);

    // Without the warning switched on: saved in silence.
    konflikte.clear();
    // The next appointment starts at 10:30, inside "Beratung", so it would be a conflict. The
    // silence is due to this setting and not to the times.
    anwender->AktuellerAnwender().TerminkonfliktWarnen = 0;
    auswahl = {1};
    taste(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(formularBereit());
    ausfuellen({"15.12.2026", "10:30", "", "", "Noch einer"});
    speichern();
    EXPECT_EQ(konflikte, QStringList());
    EXPECT_EQ(datei().size(), 4u);
}

TEST_F(Terminfenster, AnsichtenPerTaste) {
    termin(1, 1, zeitpunkt(14, 12, 2026, 9, 0), zeitpunkt(14, 12, 2026, 10, 0), "Montag");
    termin(1, 1, zeitpunkt(16, 12, 2026, 9, 0), zeitpunkt(16, 12, 2026, 10, 0), "Mittwoch");
    termin(1, 1, zeitpunkt(22, 12, 2026, 9, 0), zeitpunkt(22, 12, 2026, 10, 0), "Nächste Woche");
    termin(1, 1, zeitpunkt(31, 1, 2027, 9, 0), zeitpunkt(31, 1, 2027, 10, 0), "Ende Januar");
    termin(1, 1, zeitpunkt(26, 2, 2027, 9, 0), zeitpunkt(26, 2, 2027, 10, 0), "Ende Februar");
    oeffnen();
    EXPECT_EQ(liste->windowTitle(), QStringLiteral("alle Termine"));
    ASSERT_EQ(liste->Zeilenzahl(), 5);
    EXPECT_EQ(ZugaenglichkeitPruefen(liste), QStringList());
    // Moving needs a range.
    klang.leeren();
    // With all appointments shown there is no period to move by: the key costs the error sound and
    // leaves the list as it was.
    taste(Qt::Key_Right);
    EXPECT_EQ(klang.namen(), QStringList{"s_fehler"});
    EXPECT_EQ(liste->Zeilenzahl(), 5);

    // The week of the Wednesday: Sunday to Saturday.
    taste(Qt::Key_Down);
    // The week is taken from the selected appointment, Wednesday 16 December, and not from today's
    // date. It holds the 14th and the 16th, hence two rows.
    liste->Anzeige_Woche->trigger();
    EXPECT_EQ(liste->windowTitle(), QStringLiteral("Woche vom 13.12.2026 bis 19.12.2026"));
    EXPECT_TRUE(liste->Anzeige_Woche->isChecked());
    EXPECT_EQ(liste->Zeilenzahl(), 2);
    taste(Qt::Key_Right);
    EXPECT_EQ(liste->windowTitle(), QStringLiteral("Woche vom 20.12.2026 bis 26.12.2026"));
    ASSERT_EQ(liste->Zeilenzahl(), 1);
    // No end date given: the end column holds the time alone.
    EXPECT_EQ(zeilen()[0], QStringLiteral("A|   |Di, 22.12.26 - 09:00| - 10:00|Nächste Woche"));
    // Saved with the user, so every workstation of his opens there.
    {
        // Loaded anew from disk, because the window's own user object would show the range even if
        // it had never been saved.
        TAnwender neu(m.umgebung);
        neu.Laden();
        EXPECT_EQ(neu.AnwenderMitNummer(1).TermineBereich, TTerminAnsicht::Woche);
        EXPECT_EQ(neu.AnwenderMitNummer(1).TermineVon, zeitpunkt(20, 12, 2026));
    }
    taste(Qt::Key_Left, Qt::ControlModifier); // smaller: the day of the appointment
    EXPECT_EQ(liste->windowTitle(), QStringLiteral("Dienstag, 22. Dezember 2026"));
    // One day back is Monday 21 December, which has no appointment. The next step must then work
    // from the shown day, as no row is selected.
    taste(Qt::Key_Left);
    EXPECT_EQ(liste->Zeilenzahl(), 0);
    taste(Qt::Key_Right, Qt::ControlModifier); // larger: the week of that (empty) day
    EXPECT_EQ(liste->windowTitle(), QStringLiteral("Woche vom 20.12.2026 bis 26.12.2026"));
    // The third step of the scale is the month. December holds the 14th, the 16th and the 22nd.
    taste(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(liste->windowTitle(), QStringLiteral("Dezember 2026"));
    EXPECT_EQ(liste->Zeilenzahl(), 3);
    // Two months on, by way of January. The range has to take the length of the month reached: it
    // ends on 28 February, not on the 31st.
    taste(Qt::Key_Right);
    taste(Qt::Key_Right);
    EXPECT_EQ(liste->windowTitle(), QStringLiteral("Februar 2027"));
    EXPECT_EQ(liste->Bereich().bis, zeitpunkt(28, 2, 2027));
    EXPECT_EQ(zeilen().size(), 1);

    // The arrows in the text below the list move its caret, not the view.
    taste(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), liste->MeEintrag);
    // The same key moved the view a month further while the list had the focus; here the title
    // must not change.
    taste(Qt::Key_Right);
    EXPECT_EQ(liste->windowTitle(), QStringLiteral("Februar 2027"));
}

TEST_F(Terminfenster, DeaktivierenLoeschenUndErledigtNotiz) {
    // With the filter for active appointments on, the deactivated one would vanish from the list,
    // and its empty status could not be checked.
    anwender->AktuellerAnwender().NurAktiveTermine = false;
    const std::int32_t vonBea =
        termin(2, 1, zeitpunkt(15, 12, 2026, 10, 0), zeitpunkt(15, 12, 2026, 11, 0), "Rückruf");
    termin(1, 2, zeitpunkt(15, 12, 2026, 12, 0), zeitpunkt(15, 12, 2026, 13, 0), "Beas Termin");
    anwender->AktuellerAnwender().TermineAlle = true;
    oeffnen();
    ASSERT_EQ(liste->Zeilenzahl(), 2);
    EXPECT_EQ(zeilen()[0], QStringLiteral("B|A|X   |Di, 15.12.26 - 10:00| - 11:00|Rückruf"));

    // Not mine: refused.
    taste(Qt::Key_Down);
    // The selected appointment was made by A but belongs to Bea. The addressee decides, not the
    // creator.
    taste(Qt::Key_Delete);
    EXPECT_EQ(antworten.texte(),
              QStringList{"Der Termin kann nur von seinem HV deaktiviert werden!"});
    // With Ctrl the appointment is deleted directly, without being deactivated first. The same
    // rule applies, with a message of its own; last() is used because the earlier message is still
    // recorded.
    taste(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(antworten.texte().last(),
              QStringLiteral("Der Termin kann nur von seinem HV gelöscht werden!"));

    // Mine, made by Bea: inactive, and Bea finds a note.
    taste(Qt::Key_Up);
    klang.leeren();
    taste(Qt::Key_Delete);
    EXPECT_TRUE(klang.namen().contains(QStringLiteral("s_TerminInaktiv")));
    std::vector<TerminSatz> d = datei();
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].Aktiv, 0);
    EXPECT_TRUE(zeilen()[0].contains(QStringLiteral("|    |")));
    // A view of all notes, since the expected one is addressed to Bea and the signed-in user is A.
    TNotizen alle(m.umgebung, [] { return TNotizAnsicht{0, true, false}; });
    alle.Laden();
    ASSERT_EQ(alle.Anzahl(), 1);
    EXPECT_EQ(alle.Eintrag(0).HV, 2);
    // The note carries Bea as creator too, although A's key press caused it; who did it is told by
    // the text alone.
    EXPECT_EQ(alle.Eintrag(0).Ersteller, 2);
    EXPECT_EQ(alle.Text(0), QStringLiteral("Erledigt von A am 15.12.2026 um 09:00\r\nTermin: "
                                           "Rückruf"));

    // Deactivating an inactive appointment deletes it.
    ASSERT_EQ(liste->GewaehlteNummer(), vonBea);
    // The same key on the same row now means something else: the first press set Aktiv to 0, the
    // second removes the appointment.
    taste(Qt::Key_Delete);
    d = datei();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].Betreff.text(), QStringLiteral("Beas Termin"));
    // The window wrote the second note through its own store, so this one has to load again to see
    // it.
    alle.Laden();
    EXPECT_EQ(alle.Anzahl(), 2); // a second note for the deletion
}

TEST_F(Terminfenster, VerschiebenEinerKopieOderAller) {
    const double beginn = zeitpunkt(15, 12, 2026, 10, 0), ende = zeitpunkt(15, 12, 2026, 11, 0);
    const std::int32_t erste = termin(1, 1, beginn, ende, "Inventur");
    // Rebuilds by hand what the window does for everybody: further copies for B and C that refer
    // to the number of the first.
    for (int hv : {2, 3}) {
        termin(1, hv, beginn, ende, "Inventur",
               TTerminZeit::BeginnDatum | TTerminZeit::BeginnZeit | TTerminZeit::EndeZeit, erste);
    }
    {
        // The first copy refers to itself.
        TTermine t(m.umgebung, {});
        // The number of the first copy is not known until it has been written, so its reference to
        // itself needs a second step.
        t.Laden(true);
        ASSERT_TRUE(
            t.SperrenUndSpeichern(t.IndexVon(erste), [&](TTermin& x) { x.Referenz = erste; }));
    }
    oeffnen();
    // The other two copies belong to B and C, and the view shows my own.
    ASSERT_EQ(liste->Zeilenzahl(), 1);
    const QString frage = QStringLiteral("Termin wurde \"für alle\" angelegt. Für alle ändern?");

    antworten.antworten(mrNein);
    taste(Qt::Key_1, Qt::ControlModifier); // one day
    EXPECT_EQ(antworten.texte(), QStringList{frage});
    std::vector<TerminSatz> d = datei();
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0].Beginn, zeitpunkt(16, 12, 2026, 10, 0));
    EXPECT_EQ(d[0].Ende, zeitpunkt(16, 12, 2026, 11, 0));
    // After the No the copies differ: mine is on the 16th, the others still on the 15th. The next
    // step starts from there.
    EXPECT_EQ(d[1].Beginn, beginn);
    EXPECT_EQ(d[2].Beginn, beginn);

    antworten.antworten(mrJa);
    // Every copy is expected at 11:00 on the 16th, although two of them stood at 10:00 on the
    // 15th. They take over the times of the selected copy; adding one hour to each would leave
    // those two on the 15th.
    taste(Qt::Key_8, Qt::ControlModifier); // one hour, for everybody
    d = datei();
    for (const TerminSatz& t : d) {
        // Times are fractions of a day, and an added hour, 1/24, has no exact binary form. The
        // tolerance of 1e-9 days is under a tenth of a millisecond.
        EXPECT_NEAR(t.Beginn, zeitpunkt(16, 12, 2026, 11, 0), 1e-9);
        EXPECT_NEAR(t.Ende, zeitpunkt(16, 12, 2026, 12, 0), 1e-9);
        EXPECT_EQ(t.Weckzeit, t.Beginn);
    }
    // One message from two shifts: the first changed my copy alone, and of B and C in the second
    // only B asked to be told.
    EXPECT_EQ(gesendet, QStringList{"2:Ich habe den Termin Inventur geändert."});
    EXPECT_EQ(liste->GewaehlteNummer(), erste);
}

TEST_F(Terminfenster, ZwischenablageTextdateiUndBrailleliste) {
    termin(1, 1, zeitpunkt(15, 12, 2026, 10, 0), zeitpunkt(15, 12, 2026, 11, 0), "Beratung");
    termin(1, 1, zeitpunkt(16, 12, 2026, 10, 0), zeitpunkt(16, 12, 2026, 11, 0), "Lieferung");
    // Stored with the user before opening, so the window starts in the view of one day and
    // "Lieferung" on the 16th stays out of the list, the clipboard and the Braille file.
    anwender->AktuellerAnwender().TermineBereich = TTerminAnsicht::Tag;
    anwender->AktuellerAnwender().TermineVon = zeitpunkt(15, 12, 2026);
    anwender->AktuellerAnwender().TermineBis = zeitpunkt(15, 12, 2026);
    QStringList braille_aufrufe;
    oeffnen();
    ASSERT_EQ(liste->Zeilenzahl(), 1);

    taste(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("\"Beratung\",\r\nDienstag, 15. Dezember 2026 10:00 bis 11:00\r\n"));

    // The Braille list holds exactly the rows shown.
    QString html;
    // The file has to be read inside the callback: the window removes its folder afterwards, as is
    // checked below. The content is decoded as Windows-1252, which matters for the umlaut in the
    // heading.
    braille = [&](const QString& eingabe, const QString& ergebnis) {
        QFile f(eingabe);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        html = Win1252::dekodieren(f.readAll());
        braille_aufrufe << eingabe << ergebnis;
        return TStatus{};
    };
    taste(Qt::Key_B, Qt::ControlModifier);
    // In a folder of its own, never in the shared data directory.
    ASSERT_EQ(braille_aufrufe.size(), 2);
    EXPECT_TRUE(braille_aufrufe[0].endsWith(QStringLiteral("/terminliste.htm")));
    EXPECT_TRUE(braille_aufrufe[1].endsWith(QStringLiteral("/terminliste.brl")));
    // m.daten is the data directory that the workstations share.
    EXPECT_FALSE(braille_aufrufe[0].startsWith(m.daten));
    EXPECT_FALSE(QFile::exists(braille_aufrufe[0])); // gone with its folder
    EXPECT_TRUE(html.startsWith(QStringLiteral("<html>\r\n")));
    EXPECT_TRUE(html.contains(QStringLiteral("<h1>Terminübersicht  Dienstag, 15. Dezember "
                                             "2026</h1>")));
    EXPECT_TRUE(html.contains(QStringLiteral("Beratung")));
    EXPECT_FALSE(html.contains(QStringLiteral("Lieferung")));

    // Success is silent; a box appears only when the converter returns an error, as in the next
    // part.
    EXPECT_EQ(antworten.texte(), QStringList());

    // A converter that fails is reported, never taken for done.
    braille = [](const QString&, const QString&) {
        return TStatus(FehlerArt::EinAusgabe,
                       QStringLiteral("Der Braille-Umsetzer ist abgebrochen."));
    };
    taste(Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(antworten.texte(), QStringList{"Der Braille-Umsetzer ist abgebrochen."});

    // The text files name the file they wrote.
    antworten.leeren();
    // Answers the question for the target folder. The folder is created below, before the export
    // is triggered.
    antworten.eingeben(m.pfad("export"));
    ASSERT_TRUE(QDir().mkpath(m.pfad("export")));
    liste->Datei_Textdatei->trigger();
    ASSERT_FALSE(antworten.texte().isEmpty());
    EXPECT_EQ(antworten.texte().last(),
              QStringLiteral("Textdatei (%1) erstellt!").arg(m.pfad("export/termine.txt")));
}

TEST_F(Terminfenster, SuchenFilterUndKopieren) {
    termin(1, 1, zeitpunkt(15, 12, 2026, 10, 0), zeitpunkt(15, 12, 2026, 11, 0), "Beratung");
    // The reference 7 points to no appointment here, but being other than 0 it is enough to put
    // the "*" into the status column.
    const std::int32_t lieferung =
        termin(1, 1, zeitpunkt(16, 12, 2026, 10, 0), zeitpunkt(16, 12, 2026, 11, 0), "Lieferung",
               TTerminZeit::BeginnDatum | TTerminZeit::BeginnZeit | TTerminZeit::EndeZeit, 7);
    termin(2, 2, zeitpunkt(16, 12, 2026, 12, 0), zeitpunkt(16, 12, 2026, 13, 0), "Bei Bea");
    {
        TTermine t(m.umgebung, {});
        t.Laden(true);
        // Number 1 is the first appointment written to this new tenant, "Beratung". Its remark
        // gives it the "$" in the status column and provides the text for the first search.
        t.TextSetzen(t.IndexVon(1), QStringLiteral("Zeile 40 mitbringen"));
        ASSERT_TRUE(t.Speichern(t.IndexVon(1)));
    }
    oeffnen();
    EXPECT_EQ(liste->Modell().headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("Status"));
    ASSERT_EQ(zeilen(), QStringList({"A| $ |Di, 15.12.26 - 10:00| - 11:00|Beratung",
                                     "A|*  |Mi, 16.12.26 - 10:00| - 11:00|Lieferung"}));

    // In the remark first, then in the subject; from the top, then onwards.
    antworten.eingeben(QStringLiteral("zeile"));
    taste(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(liste->Auswahl, 0);
    antworten.eingeben(QStringLiteral("LIEF"));
    taste(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(liste->Auswahl, 1);
    klang.leeren();
    // Repeats the last search from the current row. "Lieferung" was the only match, so the error
    // sound is expected.
    taste(Qt::Key_F3);
    EXPECT_EQ(klang.namen(), QStringList{"s_fehler"});

    // Everybody's appointments, the week numbers and all states: more columns.
    liste->Ansicht_TermineAllerBenutzer->trigger();
    liste->Ansicht_Kalenderwoche->trigger();
    liste->Ansicht_NurAktive->trigger();
    EXPECT_EQ(zeilen(), QStringList({"A|A|X $ |51|Di, 15.12.26 - 10:00| - 11:00|Beratung",
                                     "A|A|X*  |51|Mi, 16.12.26 - 10:00| - 11:00|Lieferung",
                                     "B|B|X   |51|Mi, 16.12.26 - 12:00| - 13:00|Bei Bea"}));
    liste->Sortierung_nachBetreff->trigger();
    EXPECT_TRUE(liste->LbStatus1->text().endsWith(QStringLiteral("sortiert nach Betreff")));
    // "Bei Bea" sorts before "Beratung", as the third letter i comes before r; by date it was the
    // last row.
    EXPECT_TRUE(zeilen()[0].endsWith(QStringLiteral("Bei Bea")));
    {
        // Read from disk by a second user store, which shows that sorting and week numbers were
        // saved and not just applied to this window.
        TAnwender neu(m.umgebung);
        neu.Laden();
        EXPECT_EQ(neu.AnwenderMitNummer(1).TermineSortierung, TTerminAnsicht::NachBetreff);
        EXPECT_EQ(neu.AnwenderMitNummer(1).TermineKalenderwoche, 1);
    }

    // A copy is an appointment of its own, with the remark, made by me.
    ASSERT_TRUE(liste->NummerWaehlen(lieferung));
    taste(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(formularBereit());
    feld(formular()->edBetreff, QStringLiteral("Zweite Lieferung"));
    speichern();
    // The original has a reference and would bring up the question whether to change it for
    // everybody. The copy starts without one, so the question must not appear.
    EXPECT_EQ(antworten.texte().filter(QStringLiteral("für alle")), QStringList());
    const std::vector<TerminSatz> d = datei();
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(d[3].Referenz, 0);
    EXPECT_EQ(d[3].HV, 1);
    EXPECT_EQ(d[3].Ersteller, 1);
    // The times are taken over from the original, which stands second in the file; the copy was
    // written last and stands fourth.
    EXPECT_EQ(d[3].Beginn, d[1].Beginn);
    EXPECT_EQ(d[1].Betreff.text(), QStringLiteral("Lieferung"));
}
