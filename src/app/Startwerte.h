#pragma once

#include <QString>
#include <QStringList>

// The four numbers of the program version (for example 170.0.0.900) and the forms the
// program shows them in.
struct TVersion {
    int a = 0, b = 0, c = 0, d = 0;
    static TVersion ausText(const QString& roh);
    QString Kurz() const; // "1.70"
    QString Lang() const; // "1.70.0.900"
    QString Roh() const;  // "170.0.0.900"
};
TVersion Programmversion();

// What the command line asks for.
struct TBefehlszeile {
    QString wurzel; // after "PFAD:", with a trailing '/'; empty when not given
    bool debugSound1 = false;
    bool debugSound2 = false;
    static TBefehlszeile Zerlegen(const QStringList& argumente);
};

// Paths as users and old settings write them: Windows separators become '/', and a
// folder always ends with '/'.
QString Ordnerpfad(QString pfad);
// The file `name` in `ordner`, found without regard to the case of its name; the path
// with `name` as written when there is none.
QString DateiImOrdner(const QString& ordner, const QString& name);
