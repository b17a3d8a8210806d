/*
 * Reads the [Braille] section of an ini file into a settings object and checks it on the way.
 * Lesen first makes sure that the file and the section exist, then refuses unknown keys, and only
 * then reads the values. The first fault ends the reading with a status that carries the message.
 * The values gather in a local object that reaches the caller only when all checks have passed.
 */
#include "BrlKonfiguration.h"

#include "shell/IniDatei.h"

#include <QFileInfo>

namespace {

const QString Abschnitt = QStringLiteral("Braille");

TStatus fehler(const QString& text) {
    return {FehlerArt::Beschaedigt, text};
}

// The integer of `schluessel` in [min, max]; a missing key keeps `wert`.
TStatus zahlLesen(const TIniDatei& ini, const QString& pfad, const QString& schluessel, int min,
                  int max, int* wert) {
    // Success without touching `wert`, so the default already stored there stays in force.
    if (!ini.Hat(Abschnitt, schluessel))
        return {};
    const QString text = ini.Wert(Abschnitt, schluessel);
    bool ok = false;
    const int z = text.toInt(&ok);
    // Both bounds are allowed values. Text such as "40 Zellen", or a number too big for an int,
    // fails in toInt and gets the same message as one out of range.
    if (!ok || z < min || z > max) {
        return fehler(QStringLiteral("In der Braille-Konfiguration \"%1\" ist %2=\"%3\" keine Zahl "
                                     "von %4 bis %5.")
                          .arg(pfad, schluessel, text)
                          .arg(min)
                          .arg(max));
    }
    *wert = z;
    return {};
}

} // namespace

// TLouis::Laden uses this check too, before it hands the list to liblouis, so a change here
// affects both places.
bool TBrlKonfiguration::TabellennameGueltig(const QString& tabelle) {
    // split keeps empty parts, so an empty value or a trailing comma as in "de-g2.ctb," is refused
    // below.
    const QStringList namen = tabelle.split(QLatin1Char(','));
    for (const QString& n : namen) {
        // Blanks around a comma are allowed, as TLouis::Tabellenliste trims the names in the same
        // way.
        const QString name = n.trimmed();
        if (name.isEmpty() || name.startsWith(QLatin1Char('.')) ||
            name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
            return false;
        for (QChar c : name) {
            // After the trimming this concerns blanks inside a name: "de g2.ctb" is refused.
            if (c.isSpace() || c.category() == QChar::Other_Control)
                return false;
        }
    }
    return true;
}

TStatus TBrlKonfiguration::Lesen(const QString& pfad, TBrlKonfiguration* k) {
    bool gefunden = false;
    const TIniDatei ini = TIniDatei::Lesen(pfad, &gefunden);
    if (!gefunden) {
        // Both cases return the same kind of error; the test only picks the message, so that a
        // folder or a file without read permission is not reported as missing.
        if (!QFileInfo::exists(pfad)) {
            return {FehlerArt::NichtGefunden,
                    QStringLiteral("Die Braille-Konfiguration \"%1\" gibt es nicht.").arg(pfad)};
        }
        return {FehlerArt::NichtGefunden,
                QStringLiteral("Die Braille-Konfiguration \"%1\" lässt sich nicht lesen (keine "
                               "gewöhnliche Datei oder keine Leserechte).")
                    .arg(pfad)};
    }
    const TIniDatei::Abschnitt* abschnitt = nullptr;
    for (const TIniDatei::Abschnitt& a : ini.Abschnitte()) {
        if (a.name.compare(Abschnitt, Qt::CaseInsensitive) == 0)
            abschnitt = &a;
    }
    // Without this, a file lacking the section would pass as one that sets nothing, and the
    // defaults would apply unnoticed.
    if (!abschnitt) {
        return fehler(
            QStringLiteral("Die Braille-Konfiguration \"%1\" hat keinen Abschnitt [Braille].")
                .arg(pfad));
    }
    // A new key must be entered here as well as read below, otherwise files that use it are
    // refused.
    static const QStringList bekannt = {QStringLiteral("Tabelle"), QStringLiteral("Zeilenlaenge"),
                                        QStringLiteral("Seitenlaenge"), QStringLiteral("Ausgabe")};
    for (const TIniDatei::Eintrag& e : abschnitt->eintraege) {
        if (!bekannt.contains(e.schluessel, Qt::CaseInsensitive)) {
            return fehler(QStringLiteral("Die Braille-Konfiguration \"%1\" hat den unbekannten "
                                         "Eintrag \"%2\". Bekannt sind %3.")
                              .arg(pfad, e.schluessel, bekannt.join(QStringLiteral(", "))));
        }
    }

    // Starts with the defaults from the header; on a fault the caller's object keeps its old
    // content.
    TBrlKonfiguration neu;
    if (ini.Hat(Abschnitt, QStringLiteral("Tabelle"))) {
        neu.tabelle = ini.Wert(Abschnitt, QStringLiteral("Tabelle"));
        // Only a table named in the file is checked here, not the default.
        if (!TabellennameGueltig(neu.tabelle)) {
            return fehler(QStringLiteral("In der Braille-Konfiguration \"%1\" ist Tabelle=\"%2\" "
                                         "kein Tabellenname: erlaubt sind Namen von "
                                         "liblouis-Tabellen ohne Ordner, mehrere durch Komma "
                                         "getrennt, etwa \"de-g2.ctb\".")
                              .arg(pfad, neu.tabelle));
        }
    }
    if (TStatus s = zahlLesen(ini, pfad, QStringLiteral("Zeilenlaenge"), MinZeilenlaenge,
                              MaxZeilenlaenge, &neu.zeilenlaenge);
        !s)
        return s;
    // The lower bound is 0 and not 1, because 0 means output without pages.
    if (TStatus s = zahlLesen(ini, pfad, QStringLiteral("Seitenlaenge"), 0, MaxSeitenlaenge,
                              &neu.seitenlaenge);
        !s)
        return s;
    if (ini.Hat(Abschnitt, QStringLiteral("Ausgabe"))) {
        const QString a = ini.Wert(Abschnitt, QStringLiteral("Ausgabe"));
        // Upper and lower case don't matter, but any other word is an error and does not fall back
        // to ascii.
        if (a.compare(QLatin1String("ascii"), Qt::CaseInsensitive) == 0)
            neu.ausgabe = Ausgabe::Ascii;
        else if (a.compare(QLatin1String("unicode"), Qt::CaseInsensitive) == 0)
            neu.ausgabe = Ausgabe::Unicode;
        else
            return fehler(QStringLiteral("In der Braille-Konfiguration \"%1\" ist Ausgabe=\"%2\" "
                                         "unbekannt: erlaubt sind ascii und unicode.")
                              .arg(pfad, a));
    }
    *k = neu;
    return {};
}
