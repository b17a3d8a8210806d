// The reminder window, the conflict warning and the main window's reminder, by keys and with a
// clock the test sets: both answers, "later" ten minutes on, missed reminders caught up oldest
// first, two of one minute, nothing twice, and the alarm ringing until the answer.

#include "access/KlangProtokoll.h"
#include "access/ui/MSMemo.h"
#include "hilfe/TestHilfe.h"
#include "hilfe/ui/Zugaenglichkeit.h"
#include "notes/ui/TerminKonfliktFormular.h"
#include "notes/ui/WeckerFormular.h"
#include "shell/ui/Meldungen.h"
#include "store/Datei.h"
#include "store/Datum.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <ctime>
#include <functional>
#include <gtest/gtest.h>

namespace {

QDateTime zeit(int h, int mi) {
    return QDateTime(QDate(2026, 12, 15), QTime(h, mi));
}

void eintragen(TTermine& t, int hv, const QDateTime& beginn, const char* betreff) {
    TTermin& e = t.Neu();
    e.HV = static_cast<std::uint8_t>(hv);
    e.Aktiv = 1;
    e.Erinnerung = 1;
    e.Zeitflags = TTerminZeit::BeginnDatum | TTerminZeit::BeginnZeit;
    e.Beginn = Datum::ausZeitpunkt(beginn);
    e.Ende = Datum::ausZeitpunkt(beginn.addSecs(3600));
    e.Weckzeit = e.Beginn;
    e.Betreff.setzen(QString::fromUtf8(betreff));
    ASSERT_TRUE(t.Speichern(t.LetzterIndex()));
}

// The reminder window or the overview of missed reminders that waits for an answer,
// once its text has the focus.
TbDialog* offenesFenster() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* f = dynamic_cast<TWeckerFormular*>(w);
            f && f->isVisible() && QApplication::focusWidget() == f->stWecker)
            return f;
        if (auto* f = dynamic_cast<TVerpassteErinnerungenFormular*>(w);
            f && f->isVisible() && QApplication::focusWidget() == f->meVerpasst)
            return f;
    }
    return nullptr;
}

// What a window says: the reminder's text, or the overview's caption and its lines.
QString gesagtVon(TbDialog* w) {
    if (auto* f = dynamic_cast<TWeckerFormular*>(w))
        return f->stWecker->text();
    auto* v = static_cast<TVerpassteErinnerungenFormular*>(w);
    return v->windowTitle() + QStringLiteral(": ") + v->meVerpasst->Text();
}

// Runs the reminder check and answers each window that opens with the next key,
// collecting what each window said. The windows are modal: a timer answers them from
// inside their own event loop. `vorDerAntwort` runs before the key of window n; a store
// error out of the check lands in `fehler`.
QStringList pruefenUndAntworten(TWeckerDienst& d, const std::vector<Qt::Key>& antworten,
                                const std::function<void(std::size_t)>& vorDerAntwort = {},
                                QString* fehler = nullptr) {
    QStringList gesagt;
    std::size_t naechste = 0;
    QTimer antworter;
    antworter.setInterval(30);
    QObject::connect(&antworter, &QTimer::timeout, [&] {
        TbDialog* w = offenesFenster();
        // Each window is a new one, though it may stand at the last one's address.
        if (!w || w->property("beantwortet").toBool())
            return;
        w->setProperty("beantwortet", true);
        EXPECT_EQ(ZugaenglichkeitPruefen(w), QStringList());
        gesagt << gesagtVon(w);
        if (naechste < antworten.size()) {
            if (vorDerAntwort)
                vorDerAntwort(naechste);
            QTest::keyClick(QApplication::focusWidget(), antworten[naechste++]);
        } else {
            w->reject(); // more windows than the test expected: it fails below
        }
    });
    antworter.start();
    try {
        d.Pruefen();
    } catch (const StoreFehler& f) {
        EXPECT_NE(fehler, nullptr) << f.text().toStdString();
        if (fehler)
            *fehler = f.text();
    }
    antworter.stop();
    EXPECT_EQ(naechste, antworten.size());
    return gesagt;
}

int erinnerungsbyte(const TTestMandant& m, int nummer) {
    return int(m.lesen(QStringLiteral("Termine_004.dat")).at((nummer - 1) * 112 + 3));
}

int gespielt(const TKlangProtokoll& klang, const char* name) {
    int n = 0;
    for (const TKlangAufruf& a : klang.eintraege())
        n += a.name == QLatin1String(name) ? 1 : 0;
    return n;
}

} // namespace

TEST(Wecker, AntwortenSpaeterUndNachholen) {
    TTestMandant m;
    TKlangProtokoll klang;
    TTermine t(m.umgebung, {});
    eintragen(t, 1, zeit(9, 0), "verpasst");
    eintragen(t, 1, zeit(10, 0), "zehn a");
    eintragen(t, 1, zeit(10, 0), "zehn b");
    eintragen(t, 2, zeit(10, 0), "Bea");

    QDateTime jetzt = zeit(8, 59);
    TWeckerDienst d(t, nullptr, {[] { return 1; }, [] { return 10; }, [&] { return jetzt; }});
    EXPECT_EQ(pruefenUndAntworten(d, {}), QStringList());

    // At 10:00 the missed one first, then both of this minute; Bea's is not ours.
    jetzt = zeit(10, 0).addSecs(20);
    const QStringList gesagt =
        pruefenUndAntworten(d, {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Return});
    EXPECT_EQ(gesagt, QStringList({"15.12.2026 - 09:00 - verpasst (Erinnerung war fällig am "
                                   "15.12.2026 um 09:00)",
                                   "15.12.2026 - 10:00 - zehn a", "15.12.2026 - 10:00 - zehn b"}));
    // The alarm rang in a loop for each window and was stopped by each answer.
    std::vector<TKanal> wecker;
    for (const TKlangAufruf& a : klang.eintraege()) {
        if (a.name == QLatin1String("S_Wecker")) {
            EXPECT_TRUE(a.loop);
            wecker.push_back(a.kanal);
        }
    }
    ASSERT_EQ(wecker.size(), 3u);
    for (TKanal k : wecker)
        EXPECT_NE(std::find(klang.gestoppt().begin(), klang.gestoppt().end(), k),
                  klang.gestoppt().end());

    t.Laden(true);
    EXPECT_EQ(t.Eintrag(0).Erinnerung, 0); // "Alles gut!"
    EXPECT_EQ(t.Eintrag(1).Erinnerung, 1); // "später": ten minutes after the answer
    EXPECT_EQ(Datum::zuZeitpunkt(t.Eintrag(1).Weckzeit), zeit(10, 10));
    EXPECT_EQ(t.Eintrag(2).Erinnerung, 0);

    // Nothing twice in the same minute, nothing before its minute, then once more.
    EXPECT_EQ(pruefenUndAntworten(d, {}), QStringList());
    jetzt = zeit(10, 9);
    EXPECT_EQ(pruefenUndAntworten(d, {}), QStringList());
    jetzt = zeit(10, 10);
    EXPECT_EQ(pruefenUndAntworten(d, {Qt::Key_Return}),
              QStringList({"15.12.2026 - 10:00 - zehn a"}));
    t.Laden(true);
    EXPECT_EQ(t.Eintrag(1).Erinnerung, 0);
}

// The conflict warning: read from its start, the conflict sound, Enter closes it.
TEST(Terminkonflikt, ZeigtDenTextUndWarnt) {
    TKlangProtokoll klang;
    const QString text = QStringLiteral("Termin \"Beratung\",\r\nDienstag, 15. Dezember 2026 "
                                        "10:00\r\nsteht in Konflikt mit folgenden Terminen:\r\n"
                                        "\"Anschluss\",\r\nDienstag, 15. Dezember 2026 11:00\r\n");
    TTerminKonfliktFormular f(nullptr, text);
    QTimer antworter;
    antworter.setInterval(30);
    QObject::connect(&antworter, &QTimer::timeout, [&] {
        if (!f.isVisible() || QApplication::focusWidget() != f.meKonflikt ||
            !klang.namen().contains(QStringLiteral("S_TerminKonflikt")))
            return;
        antworter.stop();
        EXPECT_EQ(ZugaenglichkeitPruefen(&f), QStringList());
        EXPECT_EQ(f.meKonflikt->textCursor().position(), 0);
        EXPECT_TRUE(f.meKonflikt->isReadOnly());
        EXPECT_EQ(f.meKonflikt->Text(), text);
        QTest::keyClick(f.meKonflikt, Qt::Key_Return);
    });
    antworter.start();
    EXPECT_EQ(f.Ausfuehren(), QDialog::Accepted);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Terminkonflikt"));
}

// An installation of the older program: years of reminders left set. The first look
// brings them in one overview with one short sound, no alarm; Escape leaves them set and
// this run does not ask again; the next run asks once more, and "Alles gut!" clears
// them. A deactivated one never comes; what fell due since the last look rings alone.
TEST(Wecker, VerpassteInEinerUebersicht) {
    TTestMandant m;
    TKlangProtokoll klang;
    TTermine t(m.umgebung, {});
    eintragen(t, 1, QDateTime(QDate(2019, 3, 12), QTime(8, 0)), "Messe");
    eintragen(t, 1, QDateTime(QDate(2023, 6, 1), QTime(14, 30)), "Wartung");
    eintragen(t, 1, QDateTime(QDate(2021, 1, 5), QTime(9, 0)), "erledigt");
    ASSERT_TRUE(t.SperrenUndSpeichern(t.LetzterIndex(), [](TTermin& e) { e.Aktiv = 0; }));
    eintragen(t, 1, zeit(9, 0), "heute");
    const Terminregeln::TWeckerStand stand(m.daten,
                                           m.wurzel.filePath(QStringLiteral("einstellungen.ini")));
    ASSERT_TRUE(stand.Setzen(1, zeit(8, 0)));

    QDateTime jetzt = zeit(10, 0);
    const TWeckerDienst::TDienste dienste{
        [] { return 1; }, [] { return 10; }, [&] { return jetzt; },
        [&](int n) { return stand.Lesen(n); },
        [&](int n, const QDateTime& bis) { return stand.Setzen(n, bis); }};
    const QString uebersicht = QStringLiteral("Verpasste Erinnerungen: 12.03.2019 - 08:00 - "
                                              "Messe\r\n01.06.2023 - 14:30 - Wartung");
    {
        TWeckerDienst d(t, nullptr, dienste);
        EXPECT_EQ(pruefenUndAntworten(d, {Qt::Key_Escape, Qt::Key_Return}),
                  QStringList({uebersicht, "15.12.2026 - 09:00 - heute (Erinnerung war fällig "
                                           "am 15.12.2026 um 09:00)"}));
        EXPECT_EQ(gespielt(klang, "s_Nachricht"), 1);
        EXPECT_EQ(gespielt(klang, "S_Wecker"), 1); // the one of today only
        EXPECT_EQ(erinnerungsbyte(m, 1), 1);
        EXPECT_EQ(erinnerungsbyte(m, 2), 1);
        EXPECT_EQ(erinnerungsbyte(m, 4), 0);
        EXPECT_EQ(stand.Lesen(1), zeit(10, 0));
        jetzt = zeit(10, 1);
        EXPECT_EQ(pruefenUndAntworten(d, {}), QStringList());
    }
    jetzt = zeit(10, 2);
    {
        TWeckerDienst d(t, nullptr, dienste);
        EXPECT_EQ(pruefenUndAntworten(d, {Qt::Key_Return}), QStringList({uebersicht}));
    }
    EXPECT_EQ(erinnerungsbyte(m, 1), 0);
    EXPECT_EQ(erinnerungsbyte(m, 2), 0);
    EXPECT_EQ(erinnerungsbyte(m, 3), 1); // deactivated: left as the older program left it
    EXPECT_EQ(stand.Lesen(1), zeit(10, 2));
    jetzt = zeit(10, 3);
    TWeckerDienst d(t, nullptr, dienste);
    EXPECT_EQ(pruefenUndAntworten(d, {}), QStringList());
    EXPECT_EQ(gespielt(klang, "S_Wecker"), 1);
}

// The file cannot be written while the first of three reminders is answered: the check
// ends with the store's error, and at the next look all three come again, none lost and
// the moment kept unchanged.
TEST(Wecker, StoerungBeimAntwortenVerliertNichts) {
    TTestMandant m;
    TTermine t(m.umgebung, {});
    eintragen(t, 1, zeit(9, 0), "neun");
    eintragen(t, 1, zeit(9, 30), "halb zehn");
    eintragen(t, 1, zeit(10, 0), "zehn");
    QDateTime jetzt = zeit(8, 0);
    std::vector<QDateTime> gesetzt;
    TWeckerDienst d(t, nullptr,
                    {[] { return 1; }, [] { return 10; }, [&] { return jetzt; },
                     [](int) { return std::optional<QDateTime>(); },
                     [&](int, const QDateTime& bis) {
                         gesetzt.push_back(bis);
                         return true;
                     }});
    EXPECT_EQ(pruefenUndAntworten(d, {}), QStringList());
    ASSERT_EQ(gesetzt.size(), 1u);

    jetzt = zeit(10, 0);
    TDatei fremd;
    QString fehler;
    const QStringList erst = pruefenUndAntworten(
        d, {Qt::Key_Return},
        [&](std::size_t) {
            // Another program holds the record's lock beyond the store's wait.
            fremd = TDatei::oeffnen(m.pfad(QStringLiteral("Termine_004.dat")),
                                    TDatei::Modus::LesenSchreiben, std::chrono::seconds(1));
            fremd.sperren(TSperrbereich::Satz(1), true, std::chrono::milliseconds(0));
        },
        &fehler);
    EXPECT_EQ(erst.size(), 1);
    EXPECT_FALSE(fehler.isEmpty());
    EXPECT_EQ(gesetzt.size(), 1u);
    fremd = TDatei();

    jetzt = zeit(10, 1);
    EXPECT_EQ(pruefenUndAntworten(d, {Qt::Key_Return, Qt::Key_Return, Qt::Key_Return}).size(), 3);
    t.Laden(true);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(t.Eintrag(i).Erinnerung, 0) << i;
    ASSERT_EQ(gesetzt.size(), 2u);
    EXPECT_EQ(gesetzt.back(), zeit(10, 1));
}

// The spring switch skips 02:30; the reminder still names the time as it was typed.
TEST(Wecker, TextInDerSommerzeitLuecke) {
    const QByteArray tz = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    tzset();
    TerminSatz s{};
    s.Beginn = Datum::ausZeitpunkt(QDateTime(QDate(2026, 3, 29), QTime(2, 30)));
    s.Weckzeit = s.Beginn;
    s.Betreff.setzen(QStringLiteral("Lücke"));
    EXPECT_FALSE(Datum::zuZeitpunkt(s.Beginn).isValid()); // really the skipped hour
    EXPECT_EQ(TWeckerFormular::Text(s, QDateTime(QDate(2026, 3, 29), QTime(3, 30))),
              QStringLiteral("29.03.2026 - 02:30 - Lücke"));
    if (tz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", tz);
    tzset();
}
