// The whole program on a virtual X server: start-up to the main window, the hotkey that
// brings it back, a second start, and "Beenden". Also how long the start takes.

#include "Programmlauf.h"
#include "hilfe/TestHilfe.h"
#include "notes/Notizen.h"
#include "shell/Anwender.h"
#include "shell/Festeinstellungen.h"
#include "store/Datum.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>

TEST(Programm, VomStartZumHauptfensterUndZurueck) {
    TXServer x;
    if (!x.starten() || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "Xvfb oder xdotool fehlt (scripts/setup.sh installiert beide)";
    QTemporaryDir heim;
    const QString wurzel = heim.path() + "/mandant/";
    const QString daten = wurzel + "daten/";
    QDir().mkpath(daten);
    QDir().mkpath(heim.path() + "/Documents/Kestrel/Tavrion");
    QFile::copy(QStringLiteral(TAVRION_QUELLE "/share/demo/Tavrion.stf"),
                heim.path() + "/Documents/Kestrel/Tavrion/Tavrion.stf");
    ASSERT_TRUE(MandantAnlegen(wurzel, QStringLiteral("Sehhilfe Nord")).ok());
    {
        auto u = TStoreUmgebung::fuer(daten);
        TAnwender anwender(u);
        anwender.Laden();
        TAnwenderI* a = anwender.Neu();
        a->Kuerzel.setzen(QStringLiteral("B"));
        a->Spitzname.setzen(QStringLiteral("Bea"));
        ASSERT_TRUE(anwender.AlleSpeichern());
        // 10,000 notes, as an office has after some years.
        TNotizen notizen(u, {});
        for (int i = 0; i < 10000; ++i) {
            TNotiz& n = notizen.Neu();
            n.HV = 1;
            n.Zeitstempel = 46371.5;
            notizen.TextSetzen(notizen.LetzterIndex(),
                               QStringLiteral("Rückruf bei Kunde %1, bitte heute noch.").arg(i));
            ASSERT_TRUE(notizen.Speichern(notizen.LetzterIndex()));
            notizen.LetztenEntfernen();
        }
    }
    QProcessEnvironment env = Programmumgebung(x, heim);
    env.insert("SDL_AUDIODRIVER", "dummy");
    const TXdotool xdotool{env};
    const auto sichtbar = [&](const QString& titel) { return xdotool.sichtbar(titel); };
    const auto taste = [&](const QString& titel, const QStringList& tasten) {
        xdotool.taste(titel, tasten);
    };

    QProcess tavrion;
    tavrion.setProcessEnvironment(env);
    QElapsedTimer uhr;
    uhr.start();
    tavrion.start(bin("tavrion"), {"PFAD:" + wurzel});
    ASSERT_TRUE(tavrion.waitForStarted());
    // On failure: which windows are on screen instead.
    const auto fenster = [&] {
        return xdotool({"search", "--onlyvisible", "--name", ".", "getwindowname", "%@"})
                   .toStdString() +
               "\n" + Programmstand(tavrion);
    };
    ASSERT_TRUE(warteAuf([&] { return sichtbar(QStringLiteral("Anmeldung")); })) << fenster();
    const qint64 bisAnmeldung = uhr.elapsed();
    uhr.restart();
    taste(QStringLiteral("Anmeldung"), {"Return"});
    ASSERT_TRUE(
        warteAuf([&] { return sichtbar(QStringLiteral("Tavrion - Start - Sehhilfe Nord")); }));
    const qint64 bisHauptfenster = uhr.elapsed();
    std::printf("Start bis Anmeldung: %lld ms, Anmeldung bis Hauptfenster: %lld ms\n",
                static_cast<long long>(bisAnmeldung), static_cast<long long>(bisHauptfenster));

    // Escape hides it, Ctrl+Alt+M brings it back.
    taste(QStringLiteral("Tavrion - Start"), {"Escape"});
    ASSERT_TRUE(warteAuf([&] { return !sichtbar(QStringLiteral("Tavrion - Start")); }));
    xdotool({"key", "ctrl+alt+m"});
    ASSERT_TRUE(warteAuf([&] { return sichtbar(QStringLiteral("Tavrion - Start")); }));

    // A second start hands over and ends; the first, hidden again, comes back.
    taste(QStringLiteral("Tavrion - Start"), {"Escape"});
    ASSERT_TRUE(warteAuf([&] { return !sichtbar(QStringLiteral("Tavrion - Start")); }));
    QProcess zweiter;
    zweiter.setProcessEnvironment(env);
    zweiter.start(bin("tavrion"), {"PFAD:" + wurzel});
    ASSERT_TRUE(zweiter.waitForFinished(15000));
    EXPECT_EQ(zweiter.exitCode(), 0);
    ASSERT_TRUE(warteAuf([&] { return sichtbar(QStringLiteral("Tavrion - Start")); }));
    EXPECT_EQ(tavrion.state(), QProcess::Running);

    // Ctrl+Alt+C opens the chat (it asks for the recipient first); Escape twice closes both.
    xdotool({"key", "ctrl+alt+c"});
    ASSERT_TRUE(warteAuf([&] { return sichtbar(QStringLiteral("Anwender")); })) << fenster();
    taste(QStringLiteral("Anwender"), {"Escape"});
    ASSERT_TRUE(warteAuf([&] {
        return !sichtbar(QStringLiteral("neue Nachricht")) &&
               !sichtbar(QStringLiteral("Anwender W"));
    })) << fenster();

    // Escape in the status memo, then "Beenden".
    taste(QStringLiteral("Tavrion - Start"), {"Tab", "Escape"});
    ASSERT_TRUE(warteAuf([&] { return sichtbar(QStringLiteral("Beenden")); }));
    taste(QStringLiteral("Beenden"), {"Return"});
    ASSERT_TRUE(tavrion.waitForFinished(15000));
    EXPECT_EQ(tavrion.exitCode(), 0);
    QFile konf(heim.path() + "/.config/Kestrel/Tavrion.conf");
    ASSERT_TRUE(konf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(konf.readAll().contains("LetzterAnwender=1"));
}

// A machine without a sound device, made the same on every machine: SDL is given an
// audio driver it does not have. The program itself refuses to start without sound;
// the start script sees that beforehand and starts it on SDL's dummy driver.
TEST(Programm, OhneAudiogeraetStartetDasSkriptOhneKlaenge) {
    TXServer x;
    if (!x.starten() || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "Xvfb oder xdotool fehlt (scripts/setup.sh installiert beide)";
    QTemporaryDir heim;
    const QString demo = heim.path() + "/Demo";
    QProcessEnvironment env = Programmumgebung(x, heim);
    env.insert("TAVRION_DEMO", demo);
    env.insert("SDL_AUDIODRIVER", "keins");
    env.remove("TAVRION_STUMM");
    const TXdotool xdotool{env};
    const auto fensterDa = [&](const QString& titel) {
        // Sanitizers and a busy test run are slow.
        return warteAuf([&] { return xdotool.sichtbar(titel); }, 45000);
    };
    // The key to the window of that title, again until `fertig` ends (at most 30 s).
    const auto tasteBis = [&](const QString& titel, const char* k, QProcess& fertig) {
        for (int versuch = 0; versuch < 6; ++versuch) {
            xdotool.taste(titel, {QString::fromLatin1(k)});
            if (fertig.waitForFinished(5000))
                return true;
        }
        return false;
    };

    // The check: 1 and SDL's reason without a device, 0 with one.
    for (const char* treiber : {"keins", "dummy"}) {
        QProcessEnvironment e = env;
        e.insert("SDL_AUDIODRIVER", treiber);
        QProcess pruefen;
        pruefen.setProcessEnvironment(e);
        pruefen.start(bin("tavrion"), {"--audio-pruefen"});
        ASSERT_TRUE(pruefen.waitForFinished(15000));
        const bool da = QByteArrayView(treiber) == "dummy";
        EXPECT_EQ(pruefen.exitCode(), da ? 0 : 1) << treiber;
        EXPECT_EQ(pruefen.readAllStandardOutput().startsWith("fehler: "), !da) << treiber;
    }

    // The program alone keeps its rule: the error box, and no start.
    {
        QProcess tavrion;
        tavrion.setProcessEnvironment(env);
        tavrion.start(bin("tavrion"), {"PFAD:" + demo});
        ASSERT_TRUE(fensterDa(QStringLiteral("Fehler!")));
        ASSERT_TRUE(tasteBis(QStringLiteral("Fehler!"), "Return", tavrion));
        EXPECT_EQ(tavrion.exitCode(), 1);
        EXPECT_FALSE(QFileInfo::exists(demo));
    }

    // The script says so and starts silently: the first question of the start-up comes.
    QProcess skript;
    skript.setProcessEnvironment(env);
    skript.start(QStringLiteral("bash"),
                 {QStringLiteral(TAVRION_QUELLE "/scripts/programm-starten.sh"), bin("tavrion")});
    // Sound comes first in the start-up: past it, the question shows it opened. When it
    // does not come, what the script and the program wrote says why.
    if (!fensterDa(QStringLiteral("Frage:"))) {
        skript.kill();
        skript.waitForFinished(5000);
        FAIL() << "Kein Fenster \"Frage:\"; das Skript schrieb:\n"
               << skript.readAllStandardOutput().toStdString()
               << skript.readAllStandardError().toStdString();
    }
    // The root folder is not created, and the program ends.
    ASSERT_TRUE(tasteBis(QStringLiteral("Frage:"), "Escape", skript));
    EXPECT_EQ(skript.exitCode(), 1);
    EXPECT_FALSE(QFileInfo::exists(demo));
    const QString ausgabe = QString::fromUtf8(skript.readAllStandardOutput());
    EXPECT_TRUE(ausgabe.contains(QStringLiteral("Kein Audiogerät zu öffnen (fehler: ")))
        << ausgabe.toStdString();
    EXPECT_TRUE(ausgabe.contains(QStringLiteral("Tavrion startet ohne Klänge.")))
        << ausgabe.toStdString();
}

TEST(Programm, AutotextInEinemAnderenProgramm) {
    TXServer x;
    if (!x.starten() || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "Xvfb oder xdotool fehlt (scripts/setup.sh installiert beide)";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", x.anzeige);
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("SDL_AUDIODRIVER", "dummy");
    QProcess feld, autotext;
    feld.setProcessEnvironment(env);
    autotext.setProcessEnvironment(env);
    feld.start(bin("tavrion-textprobe"), {"6"});
    QProcess suche;
    suche.setProcessEnvironment(env);
    suche.start("xdotool", {"search", "--sync", "--name", "Textprobe", "windowfocus", "--sync"});
    ASSERT_TRUE(suche.waitForFinished(10000));
    autotext.start(bin("tavrion-autotextprobe"), {"5"});
    ASSERT_TRUE(autotext.waitForReadyRead(10000));
    const QString bereit = QString::fromUtf8(autotext.readLine());
    if (!bereit.startsWith(QLatin1String("BEREIT 1")))
        GTEST_SKIP() << "Der X-Server kann keine Tasten aufzeichnen";
    QProcess tippen;
    tippen.setProcessEnvironment(env);
    tippen.start("xdotool", {"type", "--delay", "60", "Danke ,gru"});
    ASSERT_TRUE(tippen.waitForFinished(10000));
    ASSERT_TRUE(feld.waitForFinished(15000));
    ASSERT_TRUE(autotext.waitForFinished(15000));
    // The typed ",gru" went, the template's text came, in the other program.
    EXPECT_EQ(QString::fromUtf8(feld.readAllStandardOutput()).trimmed(),
              QStringLiteral("TEXT[Danke Mit freundlichen Grüßen\nAnna Ahrens]"));
}
