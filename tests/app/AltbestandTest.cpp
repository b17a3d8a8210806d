// The first day on an installation that ten years of the older program left behind: sign
// in, look into every module and every list, and go. Nothing floods the user, nothing
// fails, and a visit that only looks leaves every data file as it was.

#include "hilfe/Altbestand.h"
#include "Programmlauf.h"
#include "hilfe/TestHilfe.h"
#include "notes/Termine.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QThread>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Every file under the root with its bytes.
QMap<QString, QByteArray> abbild(const QString& wurzel) {
    QMap<QString, QByteArray> a;
    QDirIterator it(wurzel, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        QFile f(p);
        if (f.open(QIODevice::ReadOnly))
            a.insert(QDir(wurzel).relativeFilePath(p), f.readAll());
    }
    return a;
}

// The appointments whose bytes differ between two versions of the file, and whether
// anything but their reminder byte differs.
struct TTerminaenderung {
    QList<std::int32_t> nurErinnerung;
    QList<std::int32_t> mehr;
};
TTerminaenderung termineVerglichen(const QByteArray& vorher, const QByteArray& nachher) {
    TTerminaenderung t;
    const qsizetype n = std::min(vorher.size(), nachher.size());
    for (qsizetype pos = 0; pos + qsizetype(sizeof(TerminSatz)) <= n; pos += sizeof(TerminSatz)) {
        TerminSatz a, b;
        std::memcpy(&a, vorher.constData() + pos, sizeof a);
        std::memcpy(&b, nachher.constData() + pos, sizeof b);
        if (std::memcmp(&a, &b, sizeof a) == 0)
            continue;
        const bool erinnerungAus = a.Erinnerung == 1 && b.Erinnerung == 0;
        b.Erinnerung = a.Erinnerung;
        (erinnerungAus && std::memcmp(&a, &b, sizeof a) == 0 ? t.nurErinnerung : t.mehr)
            << a.Nummer;
    }
    if (vorher.size() != nachher.size())
        t.mehr << -1;
    return t;
}

// A window title as xdotool's search pattern (an extended regular expression).
QString muster(const QString& titel) {
    QString m;
    for (const QChar c : titel) {
        if (QStringLiteral("\\^$.|?*+()[]{}").contains(c))
            m += QLatin1Char('\\');
        m += c;
    }
    return m;
}

} // namespace

TEST(Altbestand, ErsterTagOhneFlutOhneFehlerUndOhneGeaenderteDateien) {
    TXServer x;
    if (!x.starten() || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "Xvfb oder xdotool fehlt (scripts/setup.sh installiert beide)";
    QTemporaryDir heim;
    const TAltbestand alt =
        AltbestandAnlegen(heim.path() + QStringLiteral("/mandant"), QDate::currentDate());
    ASSERT_FALSE(::testing::Test::HasFailure());
    QDir().mkpath(heim.path() + "/Documents/Kestrel/Tavrion");
    QFile::copy(QStringLiteral(TAVRION_QUELLE "/share/demo/Tavrion.stf"),
                heim.path() + "/Documents/Kestrel/Tavrion/Tavrion.stf");
    const QMap<QString, QByteArray> vorher = abbild(alt.wurzel);

    QProcessEnvironment env = Programmumgebung(x, heim);
    env.insert("SDL_AUDIODRIVER", "dummy");
    const TXdotool xdotool{env};
    QProcess tavrion;
    tavrion.setProcessEnvironment(env);
    tavrion.start(bin("tavrion"), {"PFAD:" + alt.wurzel});
    ASSERT_TRUE(tavrion.waitForStarted());

    // Every set of windows seen on screen, in order; a reminder window or an error box
    // anywhere in the visit shows here.
    QStringList gesehen;
    const auto merken = [&](const QStringList& l) {
        const QString z = l.join(QStringLiteral(" + "));
        if (gesehen.isEmpty() || gesehen.last() != z)
            gesehen << z;
    };
    const auto bericht = [&] {
        return "Fenster nacheinander:\n  " + gesehen.join(QStringLiteral("\n  ")).toStdString() +
               "\n" + Programmstand(tavrion);
    };
    const QString haupt = QStringLiteral("Tavrion - Start - Sehhilfe Nord");
    // Waits (sanitizers are slow) until exactly one window is on screen, or one over the
    // main window, and `passt` says it is the awaited one; its title.
    const auto allein = [&](const std::function<bool(const QString&)>& passt, int ms = 45000) {
        QString titel;
        warteAuf(
            [&] {
                QStringList l;
                // Titles without the program's name that the desktop adds.
                for (const QString& t : xdotool.alleSichtbaren())
                    l << t.section(QStringLiteral(" — "), 0, 0);
                merken(l);
                // The start-up's own window stays behind the sign-in; the main window
                // behind a box over it.
                l.removeAll(QStringLiteral("Tavrion wird gestartet"));
                if (l.size() == 2 && l.contains(haupt))
                    l.removeAll(haupt);
                if (l.size() == 1 && passt(l.first()))
                    titel = l.first();
                return !titel.isEmpty();
            },
            ms);
        return titel;
    };
    const auto istHaupt = [&](const QString& t) { return t == haupt; };

    // The user file of the format before, left beside the current one, is named once (it
    // is not taken over, so nothing done since is overwritten); then the sign-in.
    ASSERT_TRUE(warteAuf(
        [&] {
            const QStringList l = xdotool.alleSichtbaren();
            merken(l);
            return l.contains(QStringLiteral("Information:"));
        },
        45000))
        << bericht();
    xdotool.taste(QStringLiteral("Information:"), {"Return"});
    ASSERT_FALSE(
        allein([](const QString& t) { return t.endsWith(QLatin1String("Anmeldung")); }).isEmpty())
        << bericht();
    xdotool.taste(QStringLiteral("Anmeldung"), {"Return"});
    ASSERT_FALSE(allein(istHaupt).isEmpty()) << bericht();

    // The reminders Anna never answered in six years: one overview, not one alarm each.
    const QString verpasst = QStringLiteral("Verpasste Erinnerungen");
    ASSERT_FALSE(allein([&](const QString& t) { return t == verpasst; }).isEmpty()) << bericht();
    xdotool.taste(verpasst, {"Return"});
    ASSERT_FALSE(allein(istHaupt).isEmpty()) << bericht();

    // Every module, by its letter, and through its list; the documents' line items too.
    const struct {
        const char* taste;
        QStringList bewegen;
    } module[] = {
        {"n", {"Down", "Down", "End", "Home", "Page_Down"}},
        {"t", {"Down", "Right", "Left", "ctrl+Right", "ctrl+Right", "End", "Home"}},
        {"a", {"Down", "End", "Home"}},
        {"p", {"Down", "End", "Home"}},
        {"r", {"Down", "End", "Home"}},
        {"v", {"Down", "End", "Home"}},
        {"i", {"Down", "End", "Home"}},
        {"f", {"Down", "End", "Home"}},
        {"m", {"Down", "End", "Home"}},
    };
    for (const auto& m : module) {
        xdotool.taste(haupt, {QString::fromLatin1(m.taste)});
        const QString fenster = allein([&](const QString& t) { return t != haupt; });
        ASSERT_FALSE(fenster.isEmpty()) << "Modul " << m.taste << "\n" << bericht();
        // The window stays alone on screen: no box, no reminder. Its title may change
        // with the view (the calendar's range, the notes once filled).
        QString jetzt = fenster;
        for (const QString& k : m.bewegen) {
            xdotool.taste(muster(jetzt), {k});
            QThread::msleep(300);
            jetzt = allein([&](const QString& t) { return t != haupt; }, 20000);
            ASSERT_FALSE(jetzt.isEmpty())
                << "Modul " << m.taste << ", Taste " << k.toStdString() << "\n"
                << bericht();
        }
        if (QByteArrayView(m.taste) == "f") {
            // Each of the first documents: its line items opened and closed.
            for (int i = 0; i < 4; ++i) {
                xdotool.taste(muster(jetzt), {"ctrl+l"});
                const QString posten = allein([&](const QString& t) { return t != jetzt; });
                ASSERT_FALSE(posten.isEmpty()) << bericht();
                xdotool.taste(muster(posten), {"End"});
                ASSERT_FALSE(allein([&](const QString& t) { return t == posten; }).isEmpty())
                    << bericht();
                xdotool.taste(muster(posten), {"Escape"});
                ASSERT_FALSE(allein([&](const QString& t) { return t == jetzt; }).isEmpty())
                    << bericht();
                xdotool.taste(muster(jetzt), {"Down"});
                QThread::msleep(300);
            }
        }
        xdotool.taste(muster(jetzt), {"Escape"});
        ASSERT_FALSE(allein(istHaupt).isEmpty()) << "Modul " << m.taste << "\n" << bericht();
    }

    xdotool.taste(haupt, {"Tab", "Escape"});
    ASSERT_FALSE(allein([](const QString& t) { return t == QLatin1String("Beenden"); }).isEmpty())
        << bericht();
    xdotool.taste(QStringLiteral("Beenden"), {"Return"});
    ASSERT_TRUE(tavrion.waitForFinished(30000)) << bericht();
    EXPECT_EQ(tavrion.exitCode(), 0) << bericht();
    for (const QString& s : gesehen)
        EXPECT_FALSE(s.contains(QStringLiteral("Terminerinnerung"))) << bericht();

    // Byte for byte as before, but for what the visit may touch: the users' settings, the
    // presence of the workstation, the change counters, and the reminder bytes the overview
    // cleared.
    const QMap<QString, QByteArray> nachher = abbild(alt.wurzel);
    const QSet<QString> darf = {QStringLiteral("daten/anwender_020.dat"),
                                QStringLiteral("daten/Anwesenheit.lck"),
                                QStringLiteral("daten/Counter_001.dat")};
    for (auto it = nachher.cbegin(); it != nachher.cend(); ++it) {
        if (darf.contains(it.key()))
            continue;
        if (!vorher.contains(it.key())) {
            ADD_FAILURE() << "neue Datei " << it.key().toStdString();
            continue;
        }
        if (it.key() == QLatin1String("daten/Termine_004.dat")) {
            const TTerminaenderung t = termineVerglichen(vorher.value(it.key()), it.value());
            EXPECT_TRUE(t.mehr.isEmpty()) << "Termine mit mehr als der Erinnerung geändert";
            EXPECT_EQ(t.nurErinnerung.size(), alt.alteErinnerungenAktiv);
            continue;
        }
        EXPECT_TRUE(it.value() == vorher.value(it.key())) << "geändert: " << it.key().toStdString();
    }
    for (auto it = vorher.cbegin(); it != vorher.cend(); ++it)
        EXPECT_TRUE(nachher.contains(it.key())) << "verschwunden: " << it.key().toStdString();
}

// From outside, as the issue was seen: the invoice delivered years ago prints and refuses
// its e-invoice without a byte of its files changing, and Carl, who never clocked out on
// 12 March 2019, clocks in and out today.
TEST(Altbestand, AlteRechnungUndOffenerTagVonAussen) {
    QTemporaryDir heim;
    const TAltbestand alt =
        AltbestandAnlegen(heim.path() + QStringLiteral("/mandant"), QDate::currentDate());
    ASSERT_FALSE(::testing::Test::HasFailure());
    const QMap<QString, QByteArray> vorher = abbild(alt.wurzel);
    const QString stf = QStringLiteral(TAVRION_QUELLE "/share/demo/Tavrion.stf");

    QString aus, fehler;
    ASSERT_EQ(AdminStarten({"pdf", alt.daten, alt.alteRechnungsnummer, "-o",
                            heim.path() + "/re.pdf", "--stf", stf},
                           &aus, &fehler),
              0)
        << fehler.toStdString();
    QProcess text;
    text.start(QStringLiteral("pdftotext"),
               {"-layout", heim.path() + "/re.pdf", heim.path() + "/re.txt"});
    ASSERT_TRUE(text.waitForFinished(30000));
    QFile t(heim.path() + "/re.txt");
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    const QString gedruckt = QString::fromUtf8(t.readAll());
    EXPECT_TRUE(gedruckt.contains(QStringLiteral("15,02"))) << gedruckt.toStdString();
    EXPECT_TRUE(gedruckt.contains(QStringLiteral("94,02"))) << gedruckt.toStdString();
    EXPECT_FALSE(gedruckt.contains(QStringLiteral("94,01"))) << gedruckt.toStdString();

    EXPECT_NE(AdminStarten({"erechnung", alt.daten, alt.alteRechnungsnummer, "-o",
                            heim.path() + "/re.xml", "--stf", stf},
                           &aus, &fehler),
              0);
    EXPECT_TRUE(fehler.contains(QStringLiteral("älteren Berechnung"))) << fehler.toStdString();
    EXPECT_TRUE(abbild(alt.wurzel) == vorher) << "Druck oder E-Rechnung änderten Dateien";

    // Clock in: today's entry, and the word about the old day once; clock out.
    ASSERT_EQ(
        AdminStarten({"stempeln", alt.daten, "--anwender", QString::number(TAltbestand::Carl)},
                     &aus, &fehler),
        0)
        << fehler.toStdString();
    EXPECT_TRUE(aus.contains(QStringLiteral("Arbeitsbeginn"))) << aus.toStdString();
    EXPECT_TRUE(aus.contains(QStringLiteral("12.03.2019"))) << aus.toStdString();
    ASSERT_EQ(
        AdminStarten({"stempeln", alt.daten, "--anwender", QString::number(TAltbestand::Carl)},
                     &aus, &fehler),
        0)
        << fehler.toStdString();
    EXPECT_TRUE(aus.contains(QStringLiteral("Feierabend"))) << aus.toStdString();
    EXPECT_FALSE(aus.contains(QStringLiteral("12.03.2019"))) << aus.toStdString();
}
