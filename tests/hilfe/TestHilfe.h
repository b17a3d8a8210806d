#pragma once

#include "store/Umgebung.h"

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// Collects what a store wanted to tell the user.
struct TMeldungsSammler : IStoreMeldungen {
    QStringList texte;
    void Information(const QString& t) override { texte << t; }
};

// A tenant root of its own with a "daten" folder, and an environment that waits only
// briefly for busy files so that failing tests fail fast.
struct TTestMandant {
    TTestMandant();
    QTemporaryDir wurzel;
    QString daten; // ends with '/'
    std::shared_ptr<TStoreUmgebung> umgebung;
    TMeldungsSammler meldungen;

    QString pfad(const QString& name) const { return daten + name; }
    QByteArray lesen(const QString& name) const;
    void schreiben(const QString& name, const QByteArray& inhalt) const;
    bool gibt(const QString& name) const;
};

// The path of the tavrion-admin program under test.
QString AdminProgramm();
// Runs tavrion-admin; returns the exit code, fills stdout and stderr.
int AdminStarten(const QStringList& args, QString* aus = nullptr, QString* fehler = nullptr,
                 const QStringList& umgebung = {});

// Readable QString output in test failures.
#include <ostream>
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '{';
    for (qsizetype i = 0; i < l.size(); ++i)
        *os << (i ? ", \"" : "\"") << l[i].toStdString() << '"';
    *os << '}';
}
