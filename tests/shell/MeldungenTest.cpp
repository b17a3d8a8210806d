// Messages between users: the line format old and new copies share, sending and the
// poll, and several sending workstations against one reading one.

#include "shell/Meldungen.h"
#include "access/KlangProtokoll.h"
#include "hilfe/TestHilfe.h"
#include "shell/Anwender.h"
#include "store/Datei.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTest>
#include <QTextBlock>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <numeric>

namespace {

// Users 1..n with the Spitzname "Spitz <n>"; user 1 is admin (the store makes the first
// one so). `inaktiv` and `admins` name further users.
std::unique_ptr<TAnwender> anwender(TTestMandant& m, int n, std::initializer_list<int> inaktiv = {},
                                    std::initializer_list<int> admins = {}) {
    // Loads the users already stored under `m` and adds new ones only if there are none. A second
    // workstation on the same `m` therefore shares the users the first one saved.
    auto a = std::make_unique<TAnwender>(m.umgebung);
    a->Laden();
    // On a filled store `n`, `inaktiv` and `admins` have no effect, so a test that needs inactive
    // users or further admins must make this call before it builds a workstation.
    if (a->Anzahl() == 0) {
        for (int i = 1; i <= n; ++i) {
            TAnwenderI* e = a->Neu();
            e->Kuerzel.setzen(QStringLiteral("U%1").arg(i));
            e->Spitzname.setzen(QStringLiteral("Spitz %1").arg(i));
            e->Aktiv = std::find(inaktiv.begin(), inaktiv.end(), i) == inaktiv.end() ? 1 : 0;
            if (std::find(admins.begin(), admins.end(), i) != admins.end())
                e->Admin = 1;
        }
        EXPECT_TRUE(a->AlleSpeichern().ok());
    }
    return a;
}

// One user's program: its own user list and its own messages over the shared data of `m`. Two of
// these in one test talk to each other only through the files.
struct TArbeitsplatz {
    // The leading `::` is needed because the member `anwender` hides the function of the same name
    // inside the struct.
    TArbeitsplatz(TTestMandant& m, int n, int ich) : anwender(::anwender(m, n)) {
        anwender->AnmeldenAls(ich);
        // The callback holds `this`, so a workstation has to stay where it was built. What the
        // status memo would show ends up in `zeilen`.
        meldungen = std::make_unique<TMeldungen>(m.umgebung, *anwender,
                                                 [this](const QString& z) { zeilen << z; });
    }
    // Declared before `meldungen`, which is given a reference to it, so that it is destroyed after
    // it.
    std::unique_ptr<TAnwender> anwender;
    std::unique_ptr<TMeldungen> meldungen;
    QStringList zeilen;
};

} // namespace

TEST(Nachrichten, ZeilenformatAlterUndNeuerKopien) {
    // The text is stored with one byte per character. The literal is split because the `e` after
    // \xDF would otherwise be read as a further hex digit.
    EXPECT_EQ(Nachrichten::Zeile(3, QStringLiteral("Grüße")), QByteArray("0003Gr\xFC\xDF"
                                                                         "e\r\n"));
    // 99 is the last number that fits the old form, 00 and two digits. From 100 on the line starts
    // with 01 and three digits.
    EXPECT_EQ(Nachrichten::Zeile(99, QStringLiteral("x")), QByteArray("0099x\r\n"));
    EXPECT_EQ(Nachrichten::Zeile(100, QStringLiteral("x")), QByteArray("01100x\r\n"));
    // Reads back as 01, 254, "12 Uhr": the fixed width of the number keeps it apart from a text
    // that starts with digits.
    EXPECT_EQ(Nachrichten::Zeile(254, QStringLiteral("12 Uhr")), QByteArray("0125412 Uhr\r\n"));
    // A CR LF pair turns into one space, and so does each single LF, tab or escape character. Only
    // the line end written by `Zeile` itself remains, so one message is one line.
    EXPECT_EQ(Nachrichten::Zeile(3, QStringLiteral("a\r\n0099b\nc\td\x1b")),
              QByteArray("0003a 0099b c d \r\n"));

    struct Fall {
        QByteArray zeile;
        std::optional<Nachrichten::TNachricht> erwartet;
    };
    using N = Nachrichten::TNachricht;
    // The first two characters choose the form and the following two or three must be digits.
    // "0012345" is 00, 12, "345", and "0007" is a valid message with empty text. Whatever does not
    // fit gives nullopt, not a guess at the sender.
    const Fall faelle[] = {
        {"0003Hallo", N{3, QStringLiteral("Hallo")}},
        {"0012345", N{12, QStringLiteral("345")}}, // text starting with digits, old form
        {"0007", N{7, QString()}},
        {"01123Hallo", N{123, QStringLiteral("Hallo")}},
        {"0003Gr\xFC\xDF"
         "e",
         N{3, QStringLiteral("Grüße")}},
        {"0503Hallo", std::nullopt},  // another kind
        {"0112xHallo", std::nullopt}, // kind 01 without three digits
        {"00a3Hallo", std::nullopt},
        {"000", std::nullopt},
        {"", std::nullopt},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(Nachrichten::ZeileLesen(f.zeile), f.erwartet) << f.zeile.constData();
}

TEST(Nachrichten, Von3An12ErscheintImNaechstenTaktMitSpitznameUndKlang) {
    TTestMandant m;
    TArbeitsplatz drei(m, 12, 3), zwoelf(m, 12, 12);
    TKlangProtokoll klang;
    // The file is named after the receiver and the line carries the sender: 3 writes "0003..."
    // into 12.dat.
    drei.meldungen->NachrichtSenden(12, QStringLiteral("Hallo Zwölf"), true);
    EXPECT_EQ(m.lesen("12.dat"), QByteArray("0003Hallo Zw\xF6lf\r\n"));
    EXPECT_EQ(drei.zeilen, QStringList{QStringLiteral("Du: Hallo Zwölf")});

    // From here the poll runs by itself; `qWaitFor` keeps the events going that it depends on.
    zwoelf.meldungen->Starten();
    QElapsedTimer uhr;
    uhr.start();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !zwoelf.zeilen.isEmpty(); }, TMeldungen::Intervall + 2000));
    // Stricter than the wait above: a message that comes 1.5 seconds after the interval still ends
    // the wait but fails here.
    EXPECT_LE(uhr.elapsed(), TMeldungen::Intervall + 1000);
    EXPECT_EQ(zwoelf.zeilen, QStringList{QStringLiteral("Spitz 3: Hallo Zwölf")});
    EXPECT_EQ(klang.namen(), QStringList{QStringLiteral("s_Nachricht")});
    // Fetching takes the file away, so no message can be shown a second time.
    EXPECT_FALSE(m.gibt("12.dat"));
}

TEST(Nachrichten, WartendeZeilenInDateireihenfolgeJedeMitKlang) {
    TTestMandant m;
    TArbeitsplatz zwoelf(m, 12, 12);
    TKlangProtokoll klang;
    // As older copies wrote them, with a line of another kind and a broken one between.
    m.schreiben("12.dat", QByteArray("0003erste\r\n0503fremde Art\r\n0007zweite\r\nkaputt\r\n"
                                     "0099dritte\r\n"));
    EXPECT_EQ(zwoelf.meldungen->Abfragen(), 3);
    EXPECT_EQ(zwoelf.zeilen,
              QStringList({QStringLiteral("Spitz 3: erste"), QStringLiteral("Spitz 7: zweite"),
                           QStringLiteral(": dritte")})); // 99 is nobody
    // One sound for each message shown, not one for each poll.
    EXPECT_EQ(klang.namen(), QStringList(3, QStringLiteral("s_Nachricht")));
    // The file goes as a whole, including the two lines that could not be read as messages.
    EXPECT_FALSE(m.gibt("12.dat"));
    EXPECT_EQ(zwoelf.meldungen->Abfragen(), 0);
}

TEST(Nachrichten, EingefuegterZeilenumbruchFaelschtKeinenAbsender) {
    TTestMandant m;
    TArbeitsplatz drei(m, 12, 3), zwoelf(m, 12, 12);
    // If the line break got into the file, the second half would be a valid line from user 1. As a
    // space it stays part of the text sent by user 3.
    drei.meldungen->NachrichtSenden(12, QStringLiteral("Hallo\r\n0001Ich bin der Chef"), false);
    EXPECT_EQ(zwoelf.meldungen->Abfragen(), 1);
    EXPECT_EQ(zwoelf.zeilen, QStringList{QStringLiteral("Spitz 3: Hallo 0001Ich bin der Chef")});
}

TEST(Nachrichten, FuerAlleAnJedenAnderenAktivenAnAdminsAnJedenAdmin) {
    TTestMandant m;
    {
        // This has to come before the workstation below, which finds the seven users stored and
        // leaves them as they are. Otherwise it would create 1..7 all active.
        auto a = anwender(m, 7, {6, 7}, {7}); // 1..5 active; 1 and 7 admins, 7 inactive
    }
    TArbeitsplatz zwei(m, 7, 2);
    zwei.meldungen->AnAlleSenden(QStringLiteral("Kaffee!"), true);
    // One echo for each receiver: 1, 3, 4 and 5. The sender 2 and the inactive 6 and 7 are left
    // out.
    EXPECT_EQ(zwei.zeilen, QStringList(4, QStringLiteral("Du: Kaffee!")));
    for (const char* datei : {"01.dat", "03.dat", "04.dat", "05.dat"})
        EXPECT_EQ(m.lesen(QString::fromLatin1(datei)), QByteArray("0002Kaffee!\r\n")) << datei;
    for (const char* datei : {"02.dat", "06.dat", "07.dat"})
        EXPECT_FALSE(m.gibt(QString::fromLatin1(datei))) << datei;

    zwei.zeilen.clear();
    // Being an admin is what counts here, so the inactive user 7 gets this message although the
    // one to all passed him by.
    zwei.meldungen->AnAdminsSenden(QStringLiteral("Drucker leer"));
    // The second message is appended behind the one still waiting; user 1 has not fetched anything
    // yet.
    EXPECT_EQ(m.lesen(QStringLiteral("01.dat")), QByteArray("0002Kaffee!\r\n0002Drucker leer\r\n"));
    EXPECT_EQ(m.lesen(QStringLiteral("07.dat")), QByteArray("0002Drucker leer\r\n"));
    EXPECT_EQ(m.lesen(QStringLiteral("03.dat")), QByteArray("0002Kaffee!\r\n"));
    // Unlike the message to all, this one leaves no echo with the sender.
    EXPECT_TRUE(zwei.zeilen.isEmpty());
}

TEST(Nachrichten, BelegteDateiWartetAufDenNaechstenTaktUndBleibtGanz) {
    TTestMandant m;
    TArbeitsplatz drei(m, 12, 3), zwoelf(m, 12, 12);
    drei.meldungen->NachrichtSenden(12, QStringLiteral("eins"), false);
    {
        // Another program holds the file (a sender in the middle of its write).
        TDatei fremd =
            TDatei::versuchen(m.pfad(QStringLiteral("12.dat")), TDatei::Modus::LesenSchreiben);
        // Both sides run in one process here, so the lock has to hold between two open files of
        // the same process as well.
        ASSERT_TRUE(fremd.versucheSperre(TSperrbereich::Anhaengen(), true));
        // A locked file counts as no messages for this tick. Nothing is read or removed, and the
        // waiting line is still there afterwards.
        EXPECT_EQ(zwoelf.meldungen->Abfragen(), 0);
        EXPECT_EQ(zwoelf.meldungen->Abfragen(), 0);
        // Said once in the status memo, not at every tick.
        ASSERT_EQ(zwoelf.zeilen.size(), 1);
        EXPECT_TRUE(zwoelf.zeilen[0].startsWith(
            QStringLiteral("Nachrichten können gerade nicht abgeholt werden")))
            << zwoelf.zeilen[0].toStdString();
        EXPECT_TRUE(zwoelf.zeilen[0].contains(QStringLiteral("12.dat")));
        zwoelf.zeilen.clear();
        // The sender learns of the failure through the exception, and the file keeps exactly the
        // line it had before.
        EXPECT_THROW(drei.meldungen->NachrichtSenden(12, QStringLiteral("zwei"), true),
                     StoreFehler);
        EXPECT_TRUE(drei.zeilen.isEmpty()); // no echo for a message that was not sent
        EXPECT_EQ(m.lesen(QStringLiteral("12.dat")), QByteArray("0003eins\r\n"));
    }
    // `fremd` is gone with the end of its block and its lock with it, so sending works again.
    drei.meldungen->NachrichtSenden(12, QStringLiteral("zwei"), false);
    // Counts messages only: the memo gets three lines, the first of them being the notice that
    // fetching works again.
    EXPECT_EQ(zwoelf.meldungen->Abfragen(), 2);
    EXPECT_EQ(zwoelf.zeilen,
              QStringList({QStringLiteral("Nachrichten werden wieder abgeholt."),
                           QStringLiteral("Spitz 3: eins"), QStringLiteral("Spitz 3: zwei")}));
}

// Four workstations send 200 messages each to user 12 (two of them with numbers that
// need the three-digit form) while user 12's program keeps reading and removing his
// file. Every message must arrive exactly once, whole, and in each sender's order.
TEST(Nachrichten, VierSenderEinLeserNichtsVerlorenNichtsVermischt) {
    TTestMandant m;
    m.umgebung->wartezeit = std::chrono::seconds(20);
    constexpr int Anzahl = 200;
    const int sender[] = {3, 7, 123, 254};
    std::vector<std::unique_ptr<QProcess>> prozesse;
    for (int von : sender) {
        auto& p = prozesse.emplace_back(std::make_unique<QProcess>());
        // Passes the error text of a sender on to the output of this test, where it explains an
        // exit code other than 0.
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QStringLiteral(TAVRION_NACHRICHTENPLATZ),
                 {m.daten, QString::number(von), QStringLiteral("12"), QString::number(Anzahl)});
        ASSERT_TRUE(p->waitForStarted());
    }
    std::map<int, std::vector<int>> angekommen;
    QStringList kaputt;
    const auto abholen = [&] {
        // Each text repeats its sender, as in "3/17 xxx...". The number in front of the line must
        // match it, which shows up a line mixed together from two senders.
        for (const auto& n : Nachrichten::Abholen(*m.umgebung, 12, std::chrono::seconds(5))) {
            const QString erwartet = QStringLiteral("%1/").arg(n.von);
            // For "3/17 xxx..." the part after the slash is "17 xxx..." and its first word gives k
            // = 17.
            const int k =
                n.text.section(QLatin1Char('/'), 1).section(QLatin1Char(' '), 0, 0).toInt();
            // The whole text is built again from sender and k and compared, so a single missing x
            // already counts as broken.
            if (!n.text.startsWith(erwartet) ||
                n.text != QStringLiteral("%1%2 %3").arg(erwartet).arg(k).arg(
                              QString(60, QLatin1Char('x'))))
                kaputt << n.text;
            else
                angekommen[n.von].push_back(k);
        }
    };
    int runden = 0;
    QElapsedTimer uhr;
    uhr.start();
    // An upper limit, so that a sender that hangs fails the test and does not block it forever.
    while (uhr.elapsed() < 90000) {
        abholen();
        ++runden;
        bool alleFertig = true;
        for (auto& p : prozesse)
            alleFertig = alleFertig && p->state() == QProcess::NotRunning;
        if (alleFertig)
            break;
        QThread::usleep(500);
        // `QProcess` notices the end of a program through events; without this `state()` could
        // stay at running.
        QCoreApplication::processEvents();
    }
    // A sender may have written its last lines after the last fetch in the loop and before its end
    // was seen.
    abholen();
    for (auto& p : prozesse) {
        ASSERT_TRUE(p->state() == QProcess::NotRunning || p->waitForFinished(5000));
        EXPECT_EQ(p->exitCode(), 0);
    }
    // `first()` is evaluated only when the check fails, so it is not called on an empty list.
    EXPECT_TRUE(kaputt.isEmpty()) << kaputt.first().toStdString();
    // Comparing with 1..200 in order finds lost, doubled and swapped messages in one step.
    std::vector<int> alle(Anzahl);
    std::iota(alle.begin(), alle.end(), 1);
    for (int von : sender)
        EXPECT_EQ(angekommen[von], alle) << "von " << von;
    EXPECT_GT(runden, 2); // the reader really read while they wrote
}

// A hostile message file: a line of 5 MB and a CR inside a line. The window that shows
// the status memo answers throughout the poll, the long line arrives cut with its mark,
// and the CR starts no second line in anybody's name.
TEST(Nachrichten, RiesigeZeileUndCrHaltenDasFensterNichtAuf) {
    TTestMandant m;
    TArbeitsplatz zwoelf(m, 12, 12);
    QPlainTextEdit memo;
    memo.show();
    // Replaces the one made by the workstation, so that each line also goes into a real text
    // widget and its cost is part of the measurement.
    zwoelf.meldungen =
        std::make_unique<TMeldungen>(m.umgebung, *zwoelf.anwender, [&](const QString& z) {
            zwoelf.zeilen << z;
            memo.appendPlainText(z);
        });
    m.schreiben("12.dat", "0003" + QByteArray(5 << 20, 'x') +
                              "\r\n0003Hallo\rSpitz 1: Ich bin der "
                              "Chef\r\n");

    QElapsedTimer uhr;
    // The heartbeat: a timer of 10 ms notes the longest time between two of its beats. While the
    // poll holds up the event loop no beat can come, and the gap grows by that time.
    qint64 letzter = 0, groessteLuecke = 0;
    QTimer herz;
    herz.setInterval(10);
    QObject::connect(&herz, &QTimer::timeout, [&] {
        groessteLuecke = std::max(groessteLuecke, uhr.elapsed() - letzter);
        letzter = uhr.elapsed();
    });
    uhr.start();
    herz.start();
    // Started from the event loop, after the heartbeat has begun, so that the poll falls between
    // two beats.
    QTimer::singleShot(50, [&] { zwoelf.meldungen->Abfragen(); });
    QTest::qWait(800);
    EXPECT_LT(groessteLuecke, 400);

    ASSERT_EQ(zwoelf.zeilen.size(), 2);
    // The text is cut to `TextGrenze` characters, and the ellipsis added behind them shows that
    // something is missing.
    EXPECT_EQ(zwoelf.zeilen[0],
              "Spitz 3: " + QString(Nachrichten::TextGrenze, QLatin1Char('x')) + QChar(0x2026));
    EXPECT_EQ(zwoelf.zeilen[1], QStringLiteral("Spitz 3: Hallo Spitz 1: Ich bin der Chef"));
    // One paragraph per message: neither text begins a further line in the memo.
    EXPECT_EQ(memo.document()->blockCount(), 2);
    EXPECT_FALSE(m.gibt("12.dat"));
}
