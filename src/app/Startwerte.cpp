/*
 * Turns raw start-up input into values: a version text into four numbers and its display forms,
 * and the argument list into a root folder and two sound switches. Nothing here reports an error:
 * numbers that can't be read become 0, and a root folder that is not given stays empty. Folder
 * paths pass through Ordnerpfad, so callers can append a file name directly.
 */
#include "Startwerte.h"

#include "Version.h"
#include "store/Datei.h"

#include <QDir>

TVersion TVersion::ausText(const QString& roh) {
    const QStringList t = roh.split(QLatin1Char('.'));
    TVersion v;
    // A missing part yields an empty string, and toInt turns that or other non-numeric text into
    // 0.
    v.a = t.value(0).toInt();
    v.b = t.value(1).toInt();
    v.c = t.value(2).toInt();
    v.d = t.value(3).toInt();
    return v;
}

QString TVersion::Kurz() const {
    // The first number holds both parts: 170 gives "1.70", and 105 gives "1.05" thanks to the
    // padding to two digits.
    return QStringLiteral("%1.%2").arg(a / 100).arg(a % 100, 2, 10, QLatin1Char('0'));
}

QString TVersion::Lang() const {
    return QStringLiteral("%1.%2.%3").arg(Kurz()).arg(b).arg(d);
}

QString TVersion::Roh() const {
    return QStringLiteral("%1.%2.%3.%4").arg(a).arg(b).arg(c).arg(d);
}

TVersion Programmversion() {
    return TVersion::ausText(QStringLiteral(TAVRION_VERSION_ROH));
}

QString Ordnerpfad(QString pfad) {
    pfad.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // An empty path stays empty; a lone '/' would turn "not given" into the root directory.
    if (!pfad.isEmpty() && !pfad.endsWith(QLatin1Char('/')))
        pfad += QLatin1Char('/');
    return pfad;
}

TBefehlszeile TBefehlszeile::Zerlegen(const QStringList& argumente) {
    TBefehlszeile b;
    for (int i = 0; i < argumente.size(); ++i) {
        const QString& a = argumente[i];
        if (a.contains(QLatin1String("/DebugSound1")))
            b.debugSound1 = true;
        if (a.contains(QLatin1String("/DebugSound2")))
            b.debugSound2 = true;
        const qsizetype p = a.indexOf(QLatin1String("PFAD:"), 0, Qt::CaseInsensitive);
        // The first path that is not empty wins; the switches above are still read from every
        // argument.
        if (p < 0 || !b.wurzel.isEmpty())
            continue;
        QString rest = a.mid(p + 5);
        if (rest.startsWith(QLatin1Char('"'))) {
            // Quoted: up to the closing quote, which may sit in a later argument when the
            // caller split a quoted path at its blanks.
            rest = rest.mid(1);
            // The outer index stays put, so the joined arguments are visited again and switches
            // among them count.
            int j = i;
            while (!rest.contains(QLatin1Char('"')) && j + 1 < argumente.size())
                rest += QLatin1Char(' ') + argumente[++j];
            // Without a closing quote indexOf gives -1, and left(-1) keeps the whole text.
            rest = rest.left(rest.indexOf(QLatin1Char('"')));
        }
        // Unquoted, the argument is the path as the shell handed it over, blanks and all.
        b.wurzel = Ordnerpfad(rest);
    }
    return b;
}

QString DateiImOrdner(const QString& ordner, const QString& name) {
    return Dateisystem::finden(ordner, name);
}
