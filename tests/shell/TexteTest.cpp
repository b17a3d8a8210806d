// Small helpers of the shell: joined texts, calendar weeks, system questions.

#include "shell/Texte.h"
#include "shell/Systemhilfen.h"
#include "store/Datum.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Texte, VerbindenUndTeilen) {
    // The separator is written even between two empty texts, so a joined text can be told from a
    // plain one.
    EXPECT_EQ(TexteVerbinden(QString(), QString()), QStringLiteral("$&$"));
    struct Fall {
        const char* text;
        const char* erster;
        const char* zweiter;
    };
    // Only the first separator divides, so "a$&$b$&$c" gives "a" and "b$&$c". A text without any
    // separator belongs wholly to the second part.
    const Fall faelle[] = {
        {"", "", ""},
        {"$&$", "", ""},
        {"kurz$&$lang und breit", "kurz", "lang und breit"},
        {"a$&$b$&$c", "a", "b$&$c"},
        {"ohne Trenner", "", "ohne Trenner"},
    };
    for (const Fall& f : faelle) {
        EXPECT_EQ(ErsterTeil(QString::fromUtf8(f.text)), QString::fromUtf8(f.erster)) << f.text;
        EXPECT_EQ(ZweiterTeil(QString::fromUtf8(f.text)), QString::fromUtf8(f.zweiter)) << f.text;
    }
    const QString s = TexteVerbinden(QStringLiteral("Über"), QStringLiteral("Grüße\r\n"));
    EXPECT_EQ(ErsterTeil(s), QStringLiteral("Über"));
    EXPECT_EQ(ZweiterTeil(s), QStringLiteral("Grüße\r\n"));
}

TEST(Texte, Kalenderwoche) {
    // Weeks follow ISO 8601: 1 January 2027 is a Friday and still belongs to week 53 of 2026. The
    // Monday after it starts week 1.
    EXPECT_EQ(Kalenderwoche(QDate(2027, 1, 1)), 53);
    EXPECT_EQ(Kalenderwoche(QDate(2027, 1, 4)), 1);
    EXPECT_EQ(Kalenderwoche(QDate(2026, 12, 31)), 53);
    // The time of day is the fraction of this number. It must not change the week, so 18:00 and
    // the truncated value give the same result.
    const double abends = Datum::ausZeitpunkt(QDateTime(QDate(2026, 12, 31), QTime(18, 0)));
    EXPECT_EQ(Kalenderwoche(abends), 53);
    EXPECT_EQ(Kalenderwoche(std::trunc(abends)), 53);
    // The opposite case: this Monday in December already belongs to week 1 of 2025.
    EXPECT_EQ(Kalenderwoche(QDate(2024, 12, 30)), 1);
    // An invalid date gives 0, which is no week number.
    EXPECT_EQ(Kalenderwoche(QDate()), 0);
}

TEST(Systemhilfen, ProzessPfade) {
    // A made-up /proc: two processes of one program, one unreadable, one other program.
    QTemporaryDir proc;
    QDir d(proc.path());
    // Builds one process directory. The name in `comm` ends with a line feed as in the real /proc,
    // and the target of `exe` need not exist for the link to be made.
    const auto prozess = [&](const QString& pid, const QString& comm, const QString& exe) {
        d.mkpath(pid);
        QFile f(d.filePath(pid + QStringLiteral("/comm")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(comm.toUtf8() + "\n");
        f.close();
        if (!exe.isEmpty())
            QFile::link(exe, d.filePath(pid + QStringLiteral("/exe")));
    };
    prozess(QStringLiteral("100"), QStringLiteral("tavrion"),
            QStringLiteral("/opt/tavrion/tavrion"));
    prozess(QStringLiteral("200"), QStringLiteral("orca"), QStringLiteral("/usr/bin/orca"));
    prozess(QStringLiteral("300"), QStringLiteral("tavrion"), QString()); // another user's: no exe
    d.mkpath(QStringLiteral("self"));
    // Upper case on purpose: the name is compared without regard to case.
    const TProzessPfade p = ProzessPfade(QStringLiteral("TAVRION"), proc.path());
    // The process without a readable path keeps its place as an empty string, so the list still
    // counts both.
    EXPECT_EQ(p.pfade, QStringList({"/opt/tavrion/tavrion", ""}));
    EXPECT_EQ(p.eigener, -1);
    EXPECT_TRUE(ProzessPfade(QStringLiteral("gibtsnicht"), proc.path()).pfade.isEmpty());

    // The real /proc finds this very test among the processes of its own name.
    const QString ich = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    const TProzessPfade echt = ProzessPfade(QFileInfo(ich).fileName());
    // Must stop the test on failure, because the value is used as an index next.
    ASSERT_GE(echt.eigener, 0);
    EXPECT_EQ(echt.pfade[echt.eigener], ich);
}

TEST(Systemhilfen, NetzlaufwerkUndSonderordner) {
    QTemporaryDir t;
    EXPECT_FALSE(Dateisystemtyp(t.path()).isEmpty());
    EXPECT_FALSE(Netzlaufwerk(t.path()));
    // A path that does not exist yet has to be answered too.
    EXPECT_FALSE(Netzlaufwerk(t.path() + QStringLiteral("/gibt/es/noch/nicht")));
    EXPECT_FALSE(Sonderordner(TSonderordner::Dokumente).isEmpty());
    EXPECT_TRUE(Sonderordner(TSonderordner::Autostart).endsWith(QStringLiteral("/autostart")));
}
