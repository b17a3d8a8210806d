// The working-time windows worked by keys: the time clock of a user without the
// administrator right, the administrator's list with the entry form and every refusal,
// the base data and the overview.

#include "access/KlangProtokoll.h"
#include "access/ui/MSCombobox.h"
#include "access/ui/MSDatumCombo.h"
#include "access/ui/MSMemo.h"
#include "hilfe/TestHilfe.h"
#include "hilfe/ui/Fensterbedienung.h"
#include "hilfe/ui/Tasten.h"
#include "hilfe/ui/Zugaenglichkeit.h"
#include "shell/Anwender.h"
#include "shell/ui/Fensterliste.h"
#include "shell/ui/Meldungen.h"
#include "store/Datum.h"
#include "worktime/Bilanz.h"
#include "worktime/ui/ZeitEintraegeHauptFormular.h"
#include "worktime/ui/ZeitNeuesJahrFormular.h"
#include "worktime/ui/ZeiterfassungFormular.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// The smallest possible main window. The window list needs one as its first entry, and the windows
// under test are opened after it. Delete-on-close is switched off because the fixture keeps a
// plain pointer to it and deletes it itself in TearDown; a window that went away on closing would
// leave that pointer dangling and be deleted twice.
class THaupt : public TGrundformular {
public:
    explicit THaupt(TFensterliste& l) : TGrundformular(l) {
        setObjectName(QStringLiteral("HauptFormular"));
        setAttribute(Qt::WA_DeleteOnClose, false);
    }
};

double tag(int j, int m, int t) {
    return Datum::ausDatum(QDate(j, m, t));
}
// A time of day as a fraction of a day, the form in which the records hold it: 16:45 is 1005
// minutes, so 1005 / 1440. The tests compare such values with EXPECT_EQ, bit for bit, so the whole
// minutes are added first and divided once; another order of arithmetic could differ in the last
// bit.
double uhr(int h, int min) {
    return (h * 60 + min) / 1440.0;
}

// The refusal of an unreadable field: %1 is the input, %2 the name of the field, %3 what is
// expected there. All three are filled by one call of arg, so that a percent sign in an input
// could not be taken for the next place.
const QString DatumFalsch = QStringLiteral("Die Eingabe %1 im Feld %2 ist kein gültiger Wert.\r\n"
                                           "Es müssen %3 eingegeben werden");

} // namespace

struct Zeitfenster : ::testing::Test {
    TTestMandant m;
    TKlangProtokoll klang;
    // Collects the texts of the message boxes and hands out the answers prepared with antworten().
    // The texts add up until leeren() is called, so a test clears them before each step whose
    // messages it compares as a whole list.
    TAntwortVorrat antworten;
    TFensterliste fenster;
    std::unique_ptr<TAnwender> anwender;
    THaupt* haupt = nullptr;
    // The time for the store and the date fields alike. Both clocks read this member through the
    // fixture at each call, so assigning a new value moves a window that is already open to the
    // new time.
    QDateTime jetzt{QDate(2026, 12, 16), QTime(8, 7)};
    // What the choice of a user answers: a user number, or 0 for a cancelled choice.
    int gewaehlt = 0;
    QStringList info;

    // The clocks are set first, so that nothing done afterwards sees the real time. Users are
    // reached in two ways here: Eintrag() takes the index from 0, AnmeldenAls() and the records
    // take the number from 1. So Eintrag(2) is Carl, while AnmeldenAls(2) signs in Bruno.
    void SetUp() override {
        m.umgebung->uhr = [this] { return jetzt; };
        TMSDatumCombo::heute = [this] { return jetzt.date(); };
        anwender = std::make_unique<TAnwender>(m.umgebung);
        anwender->Laden();
        // Anna, the first, is an administrator; Bruno is not; Carl has left.
        for (const char* name : {"Anna", "Bruno", "Carl"}) {
            TAnwenderI* a = anwender->Neu();
            a->Kuerzel.setzen(QString::fromLatin1(name).left(1));
            a->Name.setzen(QString::fromLatin1(name));
        }
        anwender->Eintrag(2).Aktiv = 0;
        ASSERT_TRUE(anwender->AlleSpeichern());
        haupt = new THaupt(fenster);
        haupt->FensterOeffnen(false);
    }
    // An answer that was prepared but never asked for fails the test here: the question it was
    // meant for did not come. After that the windows go, the latest first, and the main window
    // last.
    void TearDown() override {
        EXPECT_EQ(antworten.offen(), QString());
        // Ends because a deleted window takes itself out of the list; an entry that stayed would
        // keep this loop running for ever. The one entry left over is the main window.
        while (fenster.Anzahl() > 1)
            delete fenster.Eintraege().last().fenster.data();
        delete haupt;
        // The date source is static and outlives the fixture, while the function set in SetUp
        // holds a pointer to it. Left in place, the next date field opened would read a destroyed
        // object.
        TMSDatumCombo::heute = [] { return QDate::currentDate(); };
    }
    // What the windows get from outside, with each dialog replaced by a function that answers at
    // once. Choosing a year always yields 2026 and reports success. The time zone is fixed, so
    // that the results do not depend on the setting of the machine.
    TZeitDienste dienste() {
        TZeitDienste d;
        d.umgebung = m.umgebung;
        d.anwenderWaehlen = [this](QWidget*) { return gewaehlt; };
        d.jahrWaehlen = [this](QWidget*) {
            anwender->AktuellerAnwender().ArbeitszeitJahr = 2026;
            return true;
        };
        d.infoZeigen = [this](const QString& t) { info << t; };
        d.zone = QTimeZone(QByteArrayLiteral("Europe/Berlin"));
        return d;
    }
    void taste(Qt::Key k, Qt::KeyboardModifiers mod = Qt::NoModifier) const {
        Fensterbedienung::Taste(k, mod);
    }
    // Base data with the default values, which the tests below rely on: 30 days of vacation and 8
    // hours a day. An ASSERT in a helper leaves just the helper; the test itself runs on after the
    // failure.
    void grunddaten(int mitarbeiter, int jahr = 2026) {
        TZeitGrunddaten g(m.umgebung);
        ASSERT_TRUE(g.Festlegen(jahr, mitarbeiter, {}));
    }
    // Writes an entry past the form and its checks, through a store object of its own. An end of 0
    // leaves a working day open, and for a special time the begin holds the duration: 02:30 means
    // two and a half hours. Call it before the list is opened, which reads the file then. Editor 1
    // and the fixed time stamp return in the head line of the list.
    void eintrag(std::uint8_t mitarbeiter, std::uint8_t art, double anfang, double ende, double von,
                 double bis) {
        TZeitEintraege z(m.umgebung, {});
        TZeitEintrag& e = z.Neu();
        e.Mitarbeiter = mitarbeiter;
        e.Bearbeiter = 1;
        e.Zeitstempel = 46000.5;
        e.Art = art;
        e.Anfangsdatum = anfang;
        e.Endedatum = ende;
        e.Anfangszeit = von;
        e.Endezeit = bis;
        ASSERT_TRUE(z.Speichern(z.LetzterIndex()));
    }
    // The records as they lie in the file, in the order they were written, including the deleted
    // and locked ones that the list leaves out. Copying them as a block works as long as
    // ZeitEintragSatz is exactly 72 bytes long and plain data; a change to the record has to be
    // followed here in both places.
    std::vector<ZeitEintragSatz> inDatei() {
        const QByteArray d = m.lesen(QStringLiteral("Arbeitszeiten_001.dat"));
        std::vector<ZeitEintragSatz> s(static_cast<std::size_t>(d.size() / 72));
        std::memcpy(s.data(), d.constData(), s.size() * 72);
        return s;
    }
};

// --- the time clock --------------------------------------------------------------------

TEST_F(Zeitfenster, StempeluhrOhneAdminrecht) {
    anwender->AnmeldenAls(2);
    // A QPointer, because the window may delete itself when it is closed. The end of the test
    // accepts both outcomes, gone or merely hidden, and a plain pointer could not tell them apart.
    QPointer<TZeiterfassungFormular> stempeluhr =
        new TZeiterfassungFormular(fenster, *anwender, dienste());
    ASSERT_TRUE(stempeluhr->FensterOeffnen(true));
    // The focus arrives through the event loop, not with the call that opens the window. Keys
    // pressed before that would miss the list.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return QApplication::focusWidget() == stempeluhr->liAuswahl; }, 3000));
    EXPECT_EQ(stempeluhr->windowTitle(), QStringLiteral("Zeiterfassung"));
    EXPECT_EQ(ZugaenglichkeitPruefen(stempeluhr), QStringList());
    EXPECT_EQ(anwender->AktuellerAnwender().ArbeitszeitJahr, 2026);
    QTreeWidget* li = stempeluhr->liAuswahl;
    ASSERT_EQ(li->topLevelItemCount(), 3);
    EXPECT_EQ(li->topLevelItem(1)->text(0), QStringLiteral("Feierabend!"));
    EXPECT_EQ(li->currentItem(), li->topLevelItem(0));

    // No base data yet: every row refuses.
    const QString keine = QStringLiteral("Für dich sind noch keine Jahresdaten eingetragen.");
    // Return on each of the three rows in turn: begin, end of work, balance. All three must give
    // the same refusal, and the file must still be empty afterwards.
    taste(Qt::Key_Return);
    taste(Qt::Key_Down);
    taste(Qt::Key_Return);
    taste(Qt::Key_Down);
    taste(Qt::Key_Return);
    EXPECT_EQ(antworten.texte(), QStringList({keine, keine, keine}));
    EXPECT_EQ(m.lesen("Arbeitszeiten_001.dat").size(), 0);

    // Written through another store object while the clock window is already open. The next key
    // has to find it, so the window may not rely on the base data it read when it was opened.
    grunddaten(2);
    antworten.leeren();
    taste(Qt::Key_Home);
    taste(Qt::Key_Return); // 08:07 counts from 08:00
    taste(Qt::Key_Return);
    EXPECT_EQ(antworten.texte(),
              QStringList({"Eintrag für den Arbeitsbeginn um 08:00 gespeichert.",
                           "Für heute ist der Arbeitsbeginn bereits gespeichert!"}));
    EXPECT_EQ(li->topLevelItem(0)->text(1), QStringLiteral("08:00"));
    EXPECT_EQ(li->topLevelItem(1)->text(1), QString());

    // 16:52 is cut down to the quarter hour, 16:45. From 08:00 that makes 8.75 hours; less the 8
    // hours of a day, 0.75 hours of overtime remain, which is what the third row reports.
    jetzt = QDateTime(QDate(2026, 12, 16), QTime(16, 52));
    antworten.leeren();
    taste(Qt::Key_Down);
    taste(Qt::Key_Return);
    taste(Qt::Key_Down);
    taste(Qt::Key_Return);
    EXPECT_EQ(antworten.texte(),
              QStringList({"Eintrag für den Feierabend um 16:45 gespeichert.",
                           "Du hast 0,75 Überstunden,\r\nnoch 30,0 Tage Urlaub und warst\r\nschon "
                           "0 Tage krank."}));
    EXPECT_EQ(li->topLevelItem(1)->text(1), QStringLiteral("16:45"));
    const auto s = inDatei();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].Mitarbeiter, 2);
    EXPECT_EQ(s[0].Endezeit, uhr(16, 45));

    // Nothing chosen: the button asks what to do.
    antworten.leeren();
    // Without a chosen row the key of the button has nothing to carry out and must ask instead.
    // The message can come after the key has returned, hence the wait.
    li->clearSelection();
    taste(Qt::Key_W, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !antworten.gezeigt().isEmpty(); }, 3000));
    EXPECT_EQ(antworten.texte(), QStringList{"Was soll ich denn nun...?"});

    li->setFocus();
    taste(Qt::Key_Escape);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return stempeluhr.isNull() || !stempeluhr->isVisible(); }, 3000));
    // Read again from the file by a second object: the year has to be stored, not just set in the
    // object the window works with.
    TAnwender frisch(m.umgebung);
    frisch.Laden();
    EXPECT_EQ(frisch.AnwenderMitNummer(2).ArbeitszeitJahr, 2026);
}

// A day of 2019 never clocked out locks nobody out: Bruno clocks in and out today and
// hears of the old day once; Anna, the one active administrator, gets one note, Carl (an
// administrator who has left) and Bruno himself none, however often he presses.
TEST_F(Zeitfenster, StempeluhrUeberAltemOffenemTag) {
    // Index 2 is Carl, whom SetUp made inactive. With the administrator right he is passed over
    // for having left and for no other reason, which is the case to be shown.
    anwender->Eintrag(2).Admin = 1;
    grunddaten(2);
    eintrag(2, TZeitArt::Arbeitszeit, tag(2019, 3, 12), 0, uhr(8, 0), 0);
    anwender->AnmeldenAls(2);
    QPointer<TZeiterfassungFormular> stempeluhr =
        new TZeiterfassungFormular(fenster, *anwender, dienste());
    ASSERT_TRUE(stempeluhr->FensterOeffnen(true));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return QApplication::focusWidget() == stempeluhr->liAuswahl; }, 3000));
    QTreeWidget* li = stempeluhr->liAuswahl;

    // The first key clocks in and brings two messages, the confirmation and the word about the old
    // day. The second is refused and brings one, without repeating that word.
    taste(Qt::Key_Return);
    taste(Qt::Key_Return);
    EXPECT_EQ(antworten.texte(),
              QStringList({"Eintrag für den Arbeitsbeginn um 08:00 gespeichert.",
                           "Dein Arbeitsbeginn vom 12.03.2019 hat noch keinen Feierabend. Bitte "
                           "lass ihn vom Administrator nachtragen.",
                           "Für heute ist der Arbeitsbeginn bereits gespeichert!"}));
    EXPECT_EQ(li->topLevelItem(0)->text(1), QStringLiteral("08:00"));
    const QByteArray notiz("0002Der Arbeitsbeginn von Bruno am 12.03.2019 um 08:00 Uhr hat noch "
                           "keinen Feierabend. Bitte trag ihn in der Arbeitszeit-Verwaltung "
                           "nach.\r\n");
    // The notes lie in one file per user number: 01 is Anna, 02 Bruno, 03 Carl. Comparing the
    // whole content also shows that there is a single note; a second one would make the file
    // longer.
    EXPECT_EQ(m.lesen("01.dat"), notiz);
    EXPECT_FALSE(m.gibt("02.dat"));
    EXPECT_FALSE(m.gibt("03.dat"));

    // Later the same day, out and then in once more. The old open day is passed over both times,
    // so neither the messages nor the note file may gain anything about it.
    jetzt = QDateTime(QDate(2026, 12, 16), QTime(16, 52));
    antworten.leeren();
    taste(Qt::Key_Down);
    taste(Qt::Key_Return);
    taste(Qt::Key_Home);
    taste(Qt::Key_Return);
    EXPECT_EQ(antworten.texte(),
              QStringList({"Eintrag für den Feierabend um 16:45 gespeichert.",
                           "Für heute ist der Arbeitsbeginn bereits gespeichert!"}));
    EXPECT_EQ(li->topLevelItem(1)->text(1), QStringLiteral("16:45"));
    EXPECT_EQ(m.lesen("01.dat"), notiz);
    const auto s = inDatei();
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].Endezeit, 0.0); // the old day waits for the administrator
    EXPECT_EQ(s[1].Anfangsdatum, tag(2026, 12, 16));
    EXPECT_EQ(s[1].Endezeit, uhr(16, 45));
}

// --- the administrator's window ----------------------------------------------------------

struct Verwaltung : Zeitfenster, TFensterbedienung<Verwaltung, TZeitEintragEigenschaftenFormular> {
    using Zeitfenster::taste;
    QPointer<TZeitEintraegeHauptFormular> liste;

    // Opens the list as Anna, the administrator. The year is set before the window is created,
    // since title and rows depend on it; 0 stands for all years. Entries and base data the test
    // needs should be in the files by then.
    void oeffnen(int jahr = 2026) {
        anwender->AnmeldenAls(1);
        anwender->AktuellerAnwender().ArbeitszeitJahr = jahr;
        liste = new TZeitEintraegeHauptFormular(fenster, *anwender, dienste());
        ASSERT_TRUE(liste->FensterOeffnen(true));
        listeBereit();
    }
};

TEST_F(Verwaltung, ListeUndUebersicht) {
    grunddaten(1);
    grunddaten(2);
    grunddaten(3); // Carl has left: not in the overview
    eintrag(2, TZeitArt::Arbeitszeit, tag(2026, 3, 2), 0, uhr(8, 0), uhr(17, 0));
    eintrag(1, TZeitArt::Urlaub, tag(2026, 3, 2), tag(2026, 3, 6), 0, 0);
    eintrag(2, TZeitArt::Sonderzeit, tag(2026, 3, 1), 0, uhr(2, 30), 0);
    eintrag(2, TZeitArt::Krank, tag(2026, 4, 1), tag(2026, 4, 3), 0, 0);
    // Lies one day outside the year shown. It is missing from the four rows of 2026 and from
    // Bruno's overtime, and turns up as the fifth row once all years are shown.
    eintrag(2, TZeitArt::Arbeitszeit, tag(2025, 12, 31), 0, uhr(22, 0), uhr(6, 0));
    oeffnen();
    EXPECT_EQ(liste->windowTitle(), QStringLiteral("Arbeitszeit-Verwaltung - 2026"));
    EXPECT_EQ(ZugaenglichkeitPruefen(liste), QStringList());
    EXPECT_FALSE(liste->akSuchen->isVisible());
    EXPECT_FALSE(liste->akWeitersuchen->isEnabled());
    // Ordered by day and within the day by name: on 2 March Anna stands before Bruno although her
    // entry was written after his. A special time shows its duration, an absence its last day, a
    // working day both times.
    EXPECT_EQ(zeilen(),
              QStringList(
                  {" |Bruno|Sonderzeit|01.03.2026|02:30", " |Anna|Urlaub|02.03.2026|06.03.2026",
                   " |Bruno|   |02.03.2026|08:00 - 17:00", " |Bruno|Krank|01.04.2026|03.04.2026"}));
    // The first row is the special time, which was written as the third entry; hence place 1 of 4,
    // but number 3 in the head line. Half a day in the time stamp is noon, and Anna is the editor
    // that eintrag() enters.
    EXPECT_EQ(liste->LbStatus1->text(), QStringLiteral("1/4"));
    EXPECT_EQ(liste->lbKopf->text(), QStringLiteral("3.  ") +
                                         Datum::zuZeitpunkt(46000.5).toString("dd.MM.yy hh:mm") +
                                         QStringLiteral("  Anna"));

    // The base-data submenu: the active users only.
    QStringList namen;
    for (QAction* a : liste->Extras_jd->actions())
        namen << a->objectName() + QLatin1Char('=') + a->text();
    EXPECT_EQ(namen, QStringList({"extras_jd_0=Anna", "extras_jd_1=Bruno"}));

    // Anna: 30 days less the five from 2 to 6 March leave 25. Bruno: nine hours on 2 March are one
    // more than his eight, and the special time adds 2.5, together 3.50; 1 to 3 April are his
    // three days of sickness.
    liste->extras_uebersicht->trigger();
    EXPECT_EQ(info, QStringList{QStringLiteral(
                        "Anna hat 0,00 Überstunden,\r\nnoch 25,0 Tage Urlaub und war\r\nschon 0 "
                        "Tage krank.\r\n\r\nBruno hat 3,50 Überstunden,\r\nnoch 30,0 Tage Urlaub "
                        "und war\r\nschon 3 Tage krank.\r\n\r\n")});

    // All years: the overview needs one.
    anwender->AktuellerAnwender().ArbeitszeitJahr = 0;
    // The year was changed behind the window's back, so the list must be told to read again. The
    // menu entry further down does this by itself: title and rows follow without another call.
    liste->ListeAktualisieren();
    EXPECT_EQ(liste->Zeilenzahl(), 5);
    liste->extras_uebersicht->trigger();
    EXPECT_EQ(antworten.texte(),
              QStringList{"Übersicht geht nur, wenn unter Ansicht|Jahr ein Jahr ausgewählt ist."});
    liste->Ansicht_Jahr->trigger();
    EXPECT_EQ(liste->windowTitle(), QStringLiteral("Arbeitszeit-Verwaltung - 2026"));
    EXPECT_EQ(liste->Zeilenzahl(), 4);
}

// A new work entry by keys: the user is chosen first, the form shows the kind's fields
// and refuses each gap in its order.
TEST_F(Verwaltung, NeuerEintragUndJedeAblehnung) {
    grunddaten(2);
    oeffnen();
    gewaehlt = 0; // cancelled: nothing is written
    taste(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(m.lesen("Arbeitszeiten_001.dat").size(), 0);

    gewaehlt = 2;
    taste(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(formularBereit());
    TZeitEintragEigenschaftenFormular* f = formular();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("neuer Eintrag für Bruno"));
    EXPECT_EQ(ZugaenglichkeitPruefen(f), QStringList());
    EXPECT_EQ(QApplication::focusWidget(), f->cbArt);
    EXPECT_EQ(f->cbArt->currentText(), QStringLiteral("Arbeitszeit"));
    // The proposals for a new entry: the day comes from the test's clock, the times are fixed at
    // 09:00 and 17:00 whatever the clock says.
    EXPECT_EQ(f->cbAnfangsdatum->currentText(), QStringLiteral("16.12.2026"));
    EXPECT_EQ(f->edAnfangszeit->text(), QStringLiteral("09:00"));
    EXPECT_EQ(f->edEndezeit->text(), QStringLiteral("17:00"));
    EXPECT_TRUE(f->cbEndedatum->isHidden());
    EXPECT_FALSE(f->cbEndedatum->isEnabled());
    EXPECT_TRUE(f->chHalbeTage->isHidden());
    EXPECT_EQ(f->lbAnfangsdatum->text(), QStringLiteral("&Datum"));

    // One refusal: vorher brings the form into the state, feld is the field that must have the
    // focus afterwards, meldung the one message expected.
    struct Fall {
        std::function<void()> vorher;
        QWidget* feld;
        QString meldung;
    };
    // The cases build on each other: each first repairs the gap of the one before and then opens
    // its own, so they cannot be reordered or run singly. First come the missing values in the
    // order the form checks them, then values that are present but unreadable, such as 32.12.2026
    // and 25:99.
    const Fall faelle[] = {
        {[&] { f->cbArt->setCurrentIndex(0); }, f->cbArt,
         QStringLiteral("Bei der Auswahl der Art stimmt watt nich!")},
        {[&] {
             f->cbArt->setCurrentIndex(1);
             f->cbAnfangsdatum->setEditText({});
         },
         f->cbAnfangsdatum, QStringLiteral("Hä? Kein Datum?")},
        {[&] {
             f->cbAnfangsdatum->setEditText(QStringLiteral("15.12.2026"));
             f->edAnfangszeit->clear();
         },
         f->edAnfangszeit, QStringLiteral("Und wann hat Bruno mit der Arbeit angefangen?")},
        {[&] {
             f->edAnfangszeit->setText(QStringLiteral("7:30"));
             f->edEndezeit->clear();
         },
         f->edEndezeit, QStringLiteral("Und wann hat Bruno mit der Arbeit aufgehört?")},
        {[&] {
             f->edEndezeit->setText(QStringLiteral("16:00"));
             f->cbAnfangsdatum->setEditText(QStringLiteral("32.12.2026"));
         },
         f->cbAnfangsdatum,
         DatumFalsch.arg(QStringLiteral("32.12.2026"), QStringLiteral("Datum"),
                         QStringLiteral("gültige Datumswerte"))},
        {[&] {
             f->cbAnfangsdatum->setEditText(QStringLiteral("15.12.2026"));
             f->edEndezeit->setText(QStringLiteral("25:99"));
         },
         f->edEndezeit,
         DatumFalsch.arg(QStringLiteral("25:99"), QStringLiteral("Endezeit"),
                         QStringLiteral("gültige Zeitwerte"))},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.meldung.toStdString());
        antworten.leeren();
        fall.vorher();
        speichern();
        EXPECT_EQ(antworten.texte(), QStringList{fall.meldung});
        EXPECT_EQ(QApplication::focusWidget(), fall.feld);
        // A refusal keeps the form open with the input in it; the next case goes on from there.
        EXPECT_EQ(fenster.Aktives(), f);
    }
    antworten.leeren();
    f->edEndezeit->setText(QStringLiteral("16:00"));
    f->meBemerkung->setFocus();
    Tippen(f->meBemerkung, QStringLiteral("Überstunden genehmigt"));
    speichern();
    listeBereit();
    EXPECT_EQ(antworten.texte(), QStringList());
    // The dollar sign marks an entry with a remark; rows without one have a blank there. The begin
    // was entered as 7:30 and is shown with two digits.
    EXPECT_EQ(zeilen(), QStringList{"$|Bruno|   |15.12.2026|07:30 - 16:00"});
    // The cancelled choice left no record behind.
    const auto s = inDatei();
    ASSERT_EQ(s.size(), 1u);
    // A new entry is held locked in the file while its form is open. Saving must release it, or
    // the list would not show it when it is next read.
    EXPECT_EQ(s[0].Gesperrt, 0);
    EXPECT_EQ(s[0].Mitarbeiter, 2);
    EXPECT_EQ(s[0].Bearbeiter, 1);
    EXPECT_EQ(s[0].Art, 1);
    EXPECT_EQ(s[0].Anfangsdatum, tag(2026, 12, 15));
    EXPECT_EQ(s[0].Anfangszeit, uhr(7, 30));
    EXPECT_EQ(s[0].Endezeit, uhr(16, 0));
    EXPECT_EQ(s[0].Zeitstempel, Datum::ausZeitpunkt(jetzt));
}

// Changing the kind by keys: vacation gets the start date as its end when the list is
// left; a special time keeps its duration in the begin; sickness needs an end.
TEST_F(Verwaltung, ArtBestimmtDieFelder) {
    grunddaten(2);
    eintrag(2, TZeitArt::Arbeitszeit, tag(2026, 12, 14), 0, uhr(8, 0), uhr(16, 0));
    oeffnen();
    taste(Qt::Key_Return);
    ASSERT_TRUE(formularBereit());
    TZeitEintragEigenschaftenFormular* f = formular();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Eintrag für Bruno ändern..."));
    EXPECT_TRUE(f->edKopfzeile->text().endsWith(QStringLiteral("erstellt von Anna")));
    EXPECT_EQ(f->edAnfangszeit->text(), QStringLiteral("08:00"));
    ASSERT_EQ(QApplication::focusWidget(), f->cbArt);
    // The arrow key changes the choice at once, but the fields below wait until the list is left.
    // Tab does that, and the empty end date is then filled with the begin, 14.12.2026.
    taste(Qt::Key_Down);                     // Urlaub
    EXPECT_TRUE(f->cbEndedatum->isHidden()); // only when the list is left
    taste(Qt::Key_Tab);
    EXPECT_EQ(f->cbArt->currentText(), QStringLiteral("Urlaub"));
    EXPECT_FALSE(f->cbEndedatum->isHidden());
    EXPECT_EQ(f->cbEndedatum->currentText(), QStringLiteral("14.12.2026"));
    EXPECT_EQ(f->lbAnfangsdatum->text(), QStringLiteral("&Urlaubsbeginn"));
    EXPECT_EQ(f->lbEndedatum->text(), QStringLiteral("Urlaubs&ende"));
    EXPECT_TRUE(f->edAnfangszeit->isHidden());
    EXPECT_FALSE(f->chHalbeTage->isHidden());

    // Set by the program, the kind does not pass through the leaving of the list, so ArtAnwenden
    // is called by hand to make the fields follow.
    f->cbArt->setCurrentIndex(TZeitArt::Krank);
    f->ArtAnwenden();
    EXPECT_TRUE(f->chHalbeTage->isHidden());
    EXPECT_EQ(f->lbAnfangsdatum->text(), QStringLiteral("&Krankheitsbeginn"));
    f->cbEndedatum->setEditText({});
    speichern();
    EXPECT_EQ(antworten.texte(), QStringList{"Was einen Anfang hat, muß auch ein Ende haben!"});
    EXPECT_EQ(QApplication::focusWidget(), f->cbEndedatum);

    antworten.leeren();
    f->cbArt->setCurrentIndex(TZeitArt::Sonderzeit);
    f->ArtAnwenden();
    EXPECT_TRUE(f->cbEndedatum->isHidden());
    EXPECT_FALSE(f->edAnfangszeit->isHidden());
    EXPECT_TRUE(f->edEndezeit->isHidden());
    f->edAnfangszeit->setText(QStringLiteral("02:30"));
    speichern();
    listeBereit();
    const auto s = inDatei();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].Art, TZeitArt::Sonderzeit);
    EXPECT_EQ(s[0].Anfangszeit, uhr(2, 30));
    EXPECT_EQ(s[0].Endedatum, 0.0);
    // The end of work the kind no longer shows keeps its stored value.
    EXPECT_EQ(s[0].Endezeit, uhr(16, 0));
    EXPECT_EQ(zeilen(), QStringList{" |Bruno|Sonderzeit|14.12.2026|02:30"});
}

// A year without base data for the employee is said once, when the form opens; leaving
// the date never traps the user there. A text that is no date still sends him back.
TEST_F(Verwaltung, GrunddatenFehlenBeimOeffnen) {
    // Base data exists, but for the year before. The message must still come, so the search has to
    // go by employee and year together.
    grunddaten(2, 2025);
    oeffnen();
    gewaehlt = 2;
    taste(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(formularBereit());
    TZeitEintragEigenschaftenFormular* f = formular();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !antworten.gezeigt().isEmpty(); }, 3000));
    EXPECT_EQ(antworten.texte(),
              QStringList{"Für dieses Jahr sind noch keine Grunddaten eingetragen."});
    antworten.leeren();
    f->cbAnfangsdatum->setFocus();
    f->cbAnfangsdatum->setEditText(QStringLiteral("02.01.2026"));
    taste(Qt::Key_Tab);
    // That no message comes cannot be waited for as a condition. The short pause gives a late one
    // time to appear before the check.
    QTest::qWait(50);
    EXPECT_EQ(antworten.texte(), QStringList());
    EXPECT_NE(QApplication::focusWidget(), f->cbAnfangsdatum);
    f->cbAnfangsdatum->setFocus();
    f->cbAnfangsdatum->setEditText(QStringLiteral("quatsch"));
    taste(Qt::Key_Tab);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !antworten.gezeigt().isEmpty(); }, 3000));
    EXPECT_EQ(antworten.texte(),
              QStringList{DatumFalsch.arg(QStringLiteral("quatsch"), QStringLiteral("Datum"),
                                          QStringLiteral("gültige Datumswerte"))});
    EXPECT_EQ(QApplication::focusWidget(), f->cbAnfangsdatum);
    antworten.leeren();
    // Cancelled: the new entry leaves the list, its locked record stays in the file.
    taste(Qt::Key_Escape);
    listeBereit();
    EXPECT_EQ(liste->Zeilenzahl(), 0);
}

TEST_F(Verwaltung, Loeschen) {
    eintrag(2, TZeitArt::Arbeitszeit, tag(2026, 12, 14), 0, uhr(8, 0), uhr(16, 0));
    oeffnen();
    // The answer has to be prepared before the key is pressed, because the question is asked and
    // answered within it. After No the row is still there.
    antworten.antworten(mrNein);
    taste(Qt::Key_Delete);
    EXPECT_EQ(antworten.texte(),
              QStringList{"Zeiteintrag von Bruno wirklich unwiederruflich löschen?"});
    EXPECT_EQ(liste->Zeilenzahl(), 1);
    antworten.leeren();
    antworten.antworten(mrJa);
    klang.leeren();
    taste(Qt::Key_Delete);
    EXPECT_TRUE(klang.namen().join(QLatin1Char(',')).contains(QStringLiteral("s_Loesch")));
    EXPECT_EQ(liste->Zeilenzahl(), 0);
    // Deleting sets a mark; the record keeps its place in the file while the list no longer shows
    // it.
    EXPECT_EQ(inDatei()[0].Geloescht, 1);
    klang.leeren();
    antworten.leeren();
    // With an empty list the key gives the error sound and nothing else. No answer is prepared, as
    // no question is expected.
    taste(Qt::Key_Delete);
    EXPECT_EQ(klang.namen(), QStringList{"s_fehler"});
}

// The base data of one employee: defaults, the year's record shown, every field checked,
// a second save updating the record.
TEST_F(Verwaltung, Jahresdaten) {
    oeffnen();
    // Action 1 is Bruno: the submenu lists the active users from index 0, Anna first.
    liste->Extras_jd->actions().at(1)->trigger();
    auto* f = dynamic_cast<TzeitNeuesJahrFormular*>(fenster.Aktives());
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == f->edJahr; }, 3000));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Jahres-Einstellungen für Bruno"));
    EXPECT_EQ(ZugaenglichkeitPruefen(f), QStringList());
    EXPECT_EQ(f->edJahr->text(), QStringLiteral("2026"));
    EXPECT_EQ(f->edUrlaubstage->text(), QStringLiteral("30"));
    EXPECT_EQ(f->edStundenProTag->text(), QStringLiteral("8"));
    EXPECT_EQ(f->edZusatztage->text(), QString());

    const QString zahlFalsch = QStringLiteral(
        "Die Eingabe %1 im Feld %2 ist kein gültiger Wert.\r\nEs müssen gültige Zahlenwerte "
        "eingegeben werden");
    speichern();
    EXPECT_EQ(antworten.texte(), QStringList{zahlFalsch.arg(QString(), "Urlaub Vorjahr")});
    EXPECT_EQ(QApplication::focusWidget(), f->edUrlaubVorjahr);
    antworten.leeren();
    f->edUrlaubVorjahr->setText(QStringLiteral("2,5"));
    // The additional days are whole numbers: 1,5 is refused here, while 2,5 passes as vacation of
    // the year before.
    f->edZusatztage->setText(QStringLiteral("1,5"));
    speichern();
    EXPECT_EQ(antworten.texte(), QStringList{zahlFalsch.arg("1,5", "Zusatztage")});
    antworten.leeren();
    f->edZusatztage->setText(QStringLiteral("1"));
    f->edStundenVorjahr->setText(QStringLiteral("-3,25"));
    f->edJahr->setText(QStringLiteral("zwanzig"));
    speichern();
    EXPECT_EQ(antworten.texte(),
              QStringList{DatumFalsch.arg("zwanzig", "Jahr", "gültige Jahreszahlen")});
    antworten.leeren();
    f->edJahr->setText(QStringLiteral("2026"));
    speichern();
    listeBereit();
    EXPECT_EQ(antworten.texte(), QStringList());
    {
        TZeitGrunddaten g(m.umgebung);
        g.Laden();
        // One record after three refused attempts and one good one: a refusal writes nothing. The
        // fractions used, 2.5 and -3.25, are exact in a float and may be compared without
        // tolerance.
        ASSERT_EQ(g.Anzahl(), 1);
        EXPECT_EQ(g.Eintrag(0).Mitarbeiter, 2);
        EXPECT_EQ(g.Eintrag(0).Jahr, 2026);
        EXPECT_EQ(g.Eintrag(0).UrlaubVorjahr, 2.5f);
        EXPECT_EQ(g.Eintrag(0).StundenVorjahr, -3.25f);
        EXPECT_EQ(g.Eintrag(0).Zusatztage, 1);
    }

    // Again: the year's values come back as the form shows them, and a change updates.
    liste->Extras_jd->actions().at(1)->trigger();
    f = dynamic_cast<TzeitNeuesJahrFormular*>(fenster.Aktives());
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == f->edJahr; }, 3000));
    // The stored values are checked once Tab has left the year. They come back with decimals, 30,0
    // and 8,00, where the proposals for a new year read 30 and 8.
    taste(Qt::Key_Tab);
    EXPECT_EQ(f->edUrlaubVorjahr->text(), QStringLiteral("2,5"));
    EXPECT_EQ(f->edUrlaubstage->text(), QStringLiteral("30,0"));
    EXPECT_EQ(f->edStundenVorjahr->text(), QStringLiteral("-3,25"));
    EXPECT_EQ(f->edStundenProTag->text(), QStringLiteral("8,00"));
    f->edUrlaubstage->setText(QStringLiteral("28"));
    speichern();
    listeBereit();
    // 32 bytes are one record. The second save has changed it in place; an added one would make
    // 64.
    EXPECT_EQ(m.lesen("Arbeitszeiten_g_001.dat").size(), 32);
    TZeitGrunddaten g(m.umgebung);
    g.Laden();
    EXPECT_EQ(g.Eintrag(0).Urlaubstage, 28.0f);
}

// A real midnight stays midnight: typed as a begin it is saved, shown and saved again
// as 00:00, never offered as 09:00.
TEST_F(Verwaltung, MitternachtAlsBeginn) {
    grunddaten(2);
    eintrag(2, TZeitArt::Arbeitszeit, tag(2026, 12, 14), 0, uhr(8, 0), uhr(6, 0));
    oeffnen();
    // The first round types midnight over the 08:00, the second opens what was saved and saves it
    // untouched. A begin lost on the way to the file or back would show in the second.
    for (int mal = 0; mal < 2; ++mal) {
        SCOPED_TRACE(mal);
        taste(Qt::Key_Return);
        ASSERT_TRUE(formularBereit());
        TZeitEintragEigenschaftenFormular* f = formular();
        if (mal == 0) {
            f->edAnfangszeit->setFocus();
            f->edAnfangszeit->selectAll();
            Tippen(f->edAnfangszeit, QStringLiteral("00:00"));
        }
        EXPECT_EQ(f->edAnfangszeit->text(), QStringLiteral("00:00"));
        speichern();
        listeBereit();
        EXPECT_EQ(antworten.texte(), QStringList());
        EXPECT_EQ(zeilen(), QStringList{" |Bruno|   |14.12.2026|00:00 - 06:00"});
        const auto s = inDatei();
        ASSERT_EQ(s.size(), 1u);
        // A time of exactly 0.0 stands for no time at all. Midnight is therefore stored as another
        // value whose minute of the day is still 0, and both halves are checked: not 0.0, yet
        // minute 0.
        EXPECT_NE(s[0].Anfangszeit, 0.0);
        EXPECT_EQ(MinutenDesTages(s[0].Anfangszeit), 0);
    }
}

// Vacation and sickness end no earlier than they begin; the same day is one day.
TEST_F(Verwaltung, EndeVorDemBeginn) {
    grunddaten(2);
    eintrag(2, TZeitArt::Urlaub, tag(2026, 8, 3), tag(2026, 8, 7), 0, 0);
    oeffnen();
    taste(Qt::Key_Return);
    ASSERT_TRUE(formularBereit());
    TZeitEintragEigenschaftenFormular* f = formular();
    // Both kinds run in the same open form, each with an end before the begin of 3 August. The
    // rule is the same, but the message must name the field as the chosen kind labels it, and the
    // file must keep its 7 August.
    for (const auto& [art, feld] : {std::pair{TZeitArt::Urlaub, "Urlaubsende"},
                                    std::pair{TZeitArt::Krank, "Krankheitsende"}}) {
        SCOPED_TRACE(feld);
        antworten.leeren();
        f->cbArt->setCurrentIndex(art);
        f->ArtAnwenden();
        f->cbEndedatum->setFocus();
        f->cbEndedatum->lineEdit()->selectAll();
        Tippen(f->cbEndedatum, QStringLiteral("31.07.2026"));
        speichern();
        EXPECT_EQ(antworten.texte(),
                  QStringList{DatumFalsch.arg(QStringLiteral("31.07.2026"), QString::fromUtf8(feld),
                                              QStringLiteral("Daten ab dem 03.08.2026"))});
        EXPECT_EQ(QApplication::focusWidget(), f->cbEndedatum);
        EXPECT_EQ(fenster.Aktives(), f);
        EXPECT_EQ(inDatei()[0].Endedatum, tag(2026, 8, 7));
    }
    antworten.leeren();
    // The limit itself: an end on the day of the begin is accepted. The kind saved is sickness,
    // left over from the last round of the loop.
    f->cbEndedatum->setEditText(QStringLiteral("03.08.2026"));
    speichern();
    listeBereit();
    EXPECT_EQ(antworten.texte(), QStringList());
    const auto s = inDatei();
    EXPECT_EQ(s[0].Art, TZeitArt::Krank);
    EXPECT_EQ(s[0].Endedatum, tag(2026, 8, 3));
}

// "2.500" is two and a half thousand to German eyes and two and a half to others: the
// form asks instead of guessing; "2.5" and "7,5" are read as meant.
TEST_F(Verwaltung, JahresdatenMehrdeutigeZahl) {
    oeffnen();
    liste->Extras_jd->actions().at(1)->trigger();
    auto* f = dynamic_cast<TzeitNeuesJahrFormular*>(fenster.Aktives());
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == f->edJahr; }, 3000));
    taste(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), f->edUrlaubVorjahr);
    Tippen(f->edUrlaubVorjahr, QStringLiteral("2.500"));
    // The other empty fields are filled, so that the ambiguous number is the one thing left to
    // refuse.
    f->edZusatztage->setText(QStringLiteral("0"));
    f->edStundenVorjahr->setText(QStringLiteral("0"));
    speichern();
    EXPECT_EQ(antworten.texte(),
              QStringList{"Die Eingabe 2.500 im Feld Urlaub Vorjahr ist nicht eindeutig.\r\n"
                          "Dezimalstellen bitte mit Komma eingeben, zum Beispiel 2,5."});
    EXPECT_EQ(QApplication::focusWidget(), f->edUrlaubVorjahr);
    EXPECT_EQ(fenster.Aktives(), f);
    EXPECT_EQ(m.lesen("Arbeitszeiten_g_001.dat").size(), 0);

    antworten.leeren();
    // One digit after the dot cannot be a group of thousands, so 2.5 is taken as a decimal number,
    // just like 7,5 with a comma. With three digits, as in 2.500, both readings are possible.
    f->edUrlaubVorjahr->setText(QStringLiteral("2.5"));
    f->edStundenProTag->setText(QStringLiteral("7,5"));
    speichern();
    listeBereit();
    EXPECT_EQ(antworten.texte(), QStringList());
    TZeitGrunddaten g(m.umgebung);
    g.Laden();
    ASSERT_EQ(g.Anzahl(), 1);
    EXPECT_EQ(g.Eintrag(0).UrlaubVorjahr, 2.5f);
    EXPECT_EQ(g.Eintrag(0).StundenProTag, 7.5f);
}
