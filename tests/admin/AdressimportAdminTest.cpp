// tavrion-admin adressen-import reads its file line by line: the memory it needs does
// not grow with the file. Measured on the program itself, started without the address
// sanitizer's quarantine (which would hold every freed byte and hide the difference).
#include "hilfe/TestHilfe.h"

#include <QFile>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The peak memory of one run, in KiB, and its exit code.
std::pair<long, int> spitze(const QStringList& args) {
    const QByteArray programm = QFile::encodeName(AdminProgramm());
    std::vector<QByteArray> teile{programm};
    for (const QString& a : args)
        teile.push_back(QFile::encodeName(a));
    std::vector<char*> argv;
    for (QByteArray& t : teile)
        argv.push_back(t.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("ASAN_OPTIONS", "quarantine_size_mb=0:detect_leaks=0", 1);
        const int leer = ::open("/dev/null", O_WRONLY);
        ::dup2(leer, 1);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage r{};
    if (pid < 0 || ::wait4(pid, &status, 0, &r) != pid)
        return {-1, -1};
    return {r.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

QString datei(const TTestMandant& m, int zeilen) {
    const QString name = QStringLiteral("liste%1.asc").arg(zeilen);
    QFile f(m.pfad(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    // Every field after the search term as full as it may be.
    const int breiten[] = {5, 30, 50, 50, 50, 50, 50, 50, 3, 5, 50, 8, 5, 30, 30, 30, 50, 3, 30};
    QByteArray rest;
    for (const int b : breiten)
        rest += "$" + QByteArray(b, 'x');
    for (int i = 0; i < zeilen; ++i)
        f.write("Kunde " + QByteArray::number(i) + rest + "\r\n");
    return m.pfad(name);
}

} // namespace

TEST(AdressimportAdmin, SpeicherWaechstNichtMitDerDatei) {
    TTestMandant klein, gross;
    const auto [wenig, code1] = spitze({"adressen-import", klein.daten, datei(klein, 1000)});
    const auto [viel, code2] = spitze({"adressen-import", gross.daten, datei(gross, 10000)});
    ASSERT_EQ(code1, 0);
    ASSERT_EQ(code2, 0);
    std::printf("1000 Zeilen: %ld KiB, 10000 Zeilen: %ld KiB\n", wenig, viel);
    // Ten times the lines (6 MB more text, 9000 records more) may cost a little, not the
    // file.
    EXPECT_LT(viel - wenig, 4 * 1024);
}
