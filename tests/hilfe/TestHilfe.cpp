/*
 * Gives each test a temporary tenant with raw access to its data files, and runs tavrion-admin as
 * a separate process. TTestMandant creates the data folder before it asks for the environment,
 * then shortens the wait and directs messages to its own collector.
 */
#include "TestHilfe.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

TTestMandant::TTestMandant() {
    if (!wurzel.isValid())
        throw std::runtime_error("kein temporäres Verzeichnis");
    QDir(wurzel.path()).mkpath(QStringLiteral("daten"));
    daten = wurzel.path() + QStringLiteral("/daten/");
    umgebung = TStoreUmgebung::fuer(daten);
    umgebung->wartezeit = std::chrono::milliseconds(300);
    umgebung->meldungen = &meldungen;
}

QByteArray TTestMandant::lesen(const QString& name) const {
    QFile f(pfad(name));
    // A file that cannot be opened looks the same as an empty one; gibt tells them apart.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void TTestMandant::schreiben(const QString& name, const QByteArray& inhalt) const {
    QFile f(pfad(name));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("kann Testdatei nicht schreiben");
    f.write(inhalt);
}

bool TTestMandant::gibt(const QString& name) const {
    return QFile::exists(pfad(name));
}

QString AdminProgramm() {
    const QByteArray anders = qgetenv("TAVRION_ADMIN");
    return anders.isEmpty() ? QStringLiteral(TAVRION_ADMIN_PFAD) : QString::fromLocal8Bit(anders);
}

int AdminStarten(const QStringList& args, QString* aus, QString* fehler,
                 const QStringList& umgebung) {
    QProcess p;
    if (!umgebung.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Splits at the first '=' only, so "A=b=c" sets A to "b=c".
        for (const QString& e : umgebung)
            env.insert(e.section(QLatin1Char('='), 0, 0), e.section(QLatin1Char('='), 1));
        p.setProcessEnvironment(env);
    }
    p.start(AdminProgramm(), args);
    // Also false when the program could not be started, so -1 covers that as well as the two
    // minutes running out.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    if (aus)
        *aus = QString::fromUtf8(p.readAllStandardOutput());
    if (fehler)
        *fehler = QString::fromUtf8(p.readAllStandardError());
    // A crash gives -101, as QProcess::Crashed is 1, and so cannot be mistaken for the -1 above.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -p.error() - 100;
}
