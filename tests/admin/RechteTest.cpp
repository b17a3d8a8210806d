// Files on a shared data directory belong to the staff who share it: whatever this
// account's umask, every file the program creates in the root folder and the data
// directory can be read and written by the directory's group (a set-group-ID folder
// hands down its group) and by nobody else; the tenant file with the mail passwords is
// only read by the group.

#include "hilfe/TestHilfe.h"
#include "notes/Notizen.h"
#include "shell/Anwender.h"
#include "shell/Festeinstellungen.h"
#include "shell/Meldungen.h"
#include "store/Anwesenheit.h"

#include <QDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct TUmask {
    mode_t alt;
    explicit TUmask(mode_t neu) : alt(::umask(neu)) {}
    ~TUmask() { ::umask(alt); }
};

struct stat eigenschaften(const QString& pfad) {
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(pfad).constData(), &st), 0) << pfad.toStdString();
    return st;
}

} // namespace

TEST(Rechte, DateienImGemeinsamenOrdnerGehoerenDerGruppe) {
    TTestMandant m;
    // A group this account is not in by default; the folders hand it down.
    const gid_t gruppe = ::getegid() + 4711;
    for (const QString& ordner : {m.wurzel.path(), m.daten}) {
        const QByteArray n = QFile::encodeName(ordner);
        if (::chown(n.constData(), static_cast<uid_t>(-1), gruppe) != 0)
            GTEST_SKIP() << "chown braucht Rechte, die dieses Konto nicht hat";
        ASSERT_EQ(::chmod(n.constData(), 02770), 0);
    }
    const TUmask umask(022);

    {
        TAnwender a(m.umgebung);
        a.Laden();
        a.Neu()->Kuerzel.setzen(QStringLiteral("A"));
        ASSERT_TRUE(a.AlleSpeichern());
        TNotizen n(m.umgebung, {});
        n.Neu();
        Nachrichten::Anhaengen(*m.umgebung, 2, 1, QStringLiteral("Hallo"));
        auto da = TAnwesenheit::anmelden(m.daten);
    }
    ASSERT_TRUE(MandantAnlegen(m.wurzel.path(), QStringLiteral("Süd")).ok());

    QStringList dateien = QDir(m.daten).entryList(QDir::Files);
    dateien.sort();
    EXPECT_EQ(dateien, QStringList({"02.dat", "Anwesenheit.lck", "Counter_001.dat",
                                    "anwender_020.dat", "notizen_004.dat", "notizen_004.txm"}));
    for (const QString& d : dateien) {
        SCOPED_TRACE(d.toStdString());
        const struct stat st = eigenschaften(m.pfad(d));
        EXPECT_EQ(st.st_gid, gruppe);
        EXPECT_EQ(st.st_mode & 07777, 0660u);
    }
    const struct stat ini = eigenschaften(m.wurzel.path() + "/mandant.ini");
    EXPECT_EQ(ini.st_gid, gruppe);
    EXPECT_EQ(ini.st_mode & 07777, 0640u);
    EXPECT_FALSE(FuerAlleLesbar(m.wurzel.path() + "/mandant.ini"));
}
