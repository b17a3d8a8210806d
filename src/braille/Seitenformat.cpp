/*
 * Turns translated Braille into the lines and pages of the output: Umbrechen cuts one line to the
 * width, and Setzen joins all the lines with line ends and form feeds.
 */
#include "Seitenformat.h"

namespace {

QString ohneBlankRechts(QString z, QChar blank) {
    while (!z.isEmpty() && z.back() == blank)
        z.chop(1);
    return z;
}

} // namespace

QStringList Seitenformat::Umbrechen(const QString& braille, int zeilenlaenge, QChar blank) {
    QStringList zeilen;
    QString rest = ohneBlankRechts(braille, blank);
    // With width 5, "ab cdefg" breaks at index 2 into "ab" and "cdefg". The width must be at least
    // 1, or a long word would never get shorter.
    while (rest.size() > zeilenlaenge) {
        // A blank right after a full line breaks there too.
        const qsizetype bruch = rest.lastIndexOf(blank, zeilenlaenge);
        QString zeile = bruch > 0 ? ohneBlankRechts(rest.left(bruch), blank) : QString();
        qsizetype weiter = bruch;
        if (zeile.isEmpty()) {
            zeile = rest.left(zeilenlaenge);
            weiter = zeilenlaenge;
        }
        while (weiter < rest.size() && rest[weiter] == blank)
            ++weiter;
        zeilen.append(zeile);
        rest = rest.mid(weiter);
    }
    zeilen.append(rest);
    return zeilen;
}

QString Seitenformat::Setzen(const QStringList& zeilen, int seitenlaenge) {
    QString aus;
    int aufSeite = 0;
    for (const QString& z : zeilen) {
        if (seitenlaenge > 0 && aufSeite == seitenlaenge) {
            // The form feed waits for a line with content, so empty lines after a full page start
            // no blank one.
            if (z.isEmpty())
                continue;
            aus.append(QLatin1Char('\f'));
            aufSeite = 0;
        }
        aus.append(z);
        aus.append(QLatin1String("\r\n"));
        ++aufSeite;
    }
    return aus;
}
