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
#include "store/Datum.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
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

TWeckerFormular* offenerWecker() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* f = dynamic_cast<TWeckerFormular*>(w); f && f->isVisible())
            return f;
    }
    return nullptr;
}

// Runs the reminder check and answers each window that opens with the next key,
// collecting what each window said. The windows are modal: a timer answers them from
// inside their own event loop.
QStringList pruefenUndAntworten(TWeckerDienst& d, const std::vector<Qt::Key>& antworten) {
    QStringList gesagt;
    std::size_t naechste = 0;
    QTimer antworter;
    antworter.setInterval(30);
    QObject::connect(&antworter, &QTimer::timeout, [&] {
        TWeckerFormular* w = offenerWecker();
        // Each window is a new one, though it may stand at the last one's address.
        if (!w || w->property("beantwortet").toBool() || QApplication::focusWidget() != w->stWecker)
            return;
        w->setProperty("beantwortet", true);
        EXPECT_EQ(ZugaenglichkeitPruefen(w), QStringList());
        gesagt << w->stWecker->text();
        if (naechste < antworten.size())
            QTest::keyClick(w->stWecker, antworten[naechste++]);
        else
            w->reject(); // more windows than the test expected: it fails below
    });
    antworter.start();
    d.Pruefen();
    antworter.stop();
    EXPECT_EQ(naechste, antworten.size());
    return gesagt;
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
