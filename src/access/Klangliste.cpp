/*
 * Turns the text description of the sounds into a list of entries, line by line, and stops at the
 * first line that breaks a rule. KlanglisteLesen fetches the text from a file and leaves the
 * parsing to KlanglisteAusText. A caller gets either the whole list with its version, or nullopt
 * and, if it passed a string for it, a message.
 */
#include "Klangliste.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

std::optional<TKlangliste> KlanglisteAusText(const QString& text, QString* fehler) {
    static const QRegularExpression gueltigerName(QStringLiteral("^[A-Za-z0-9_]+$"));
    static const QRegularExpression leerraum(QStringLiteral("\\s+"));
    TKlangliste liste;
    QSet<QString> gesehen;
    const QStringList zeilen = text.split(QLatin1Char('\n'));
    auto scheitern = [&](int nr, const QString& was) {
        if (fehler)
            *fehler = QStringLiteral("Zeile %1: %2").arg(nr).arg(was);
        return std::nullopt;
    };
    for (int i = 0; i < zeilen.size(); ++i) {
        const int nr = i + 1;
        const QString zeile = zeilen[i].trimmed();
        if (zeile.isEmpty() || zeile.startsWith(QLatin1Char('#')))
            continue;
        // "version 12" gives 12 from position 8 on. A second version line is refused because
        // liste.version is no longer 0. The line may stand anywhere, since its absence is only
        // noticed after the loop.
        if (zeile.startsWith(QLatin1String("version "))) {
            bool ok = false;
            const int v = zeile.mid(8).trimmed().toInt(&ok);
            if (!ok || v <= 0 || liste.version != 0)
                return scheitern(nr,
                                 QStringLiteral("die Version steht einmal da, als Zahl über 0"));
            liste.version = v;
            continue;
        }
        const QStringList spalten = zeile.split(QLatin1Char('|'));
        if (spalten.size() != 3)
            return scheitern(nr, QStringLiteral("erwartet: NAME | HERSTELLUNG | KLINGT WIE"));
        TKlangAngabe k;
        k.zeile = nr;
        k.name = spalten[0].trimmed();
        k.beschreibung = spalten[2].trimmed();
        if (!gueltigerName.match(k.name).hasMatch())
            return scheitern(nr, QStringLiteral("ungültiger Name \"%1\"").arg(k.name));
        if (k.beschreibung.isEmpty())
            return scheitern(nr, QStringLiteral("\"%1\" sagt nicht, wie es klingt").arg(k.name));
        const QString schluessel = k.name.toLower();
        if (gesehen.contains(schluessel))
            return scheitern(nr, QStringLiteral("\"%1\" steht zweimal da").arg(k.name));
        gesehen.insert(schluessel);

        // In "sprich Guten Tag; sox gain -3" the part after the semicolon gives the effects "gain"
        // and "-3", and "sprich Guten Tag" is left for the split below. The first semicolon cuts,
        // so words to speak cannot contain one.
        QString herstellung = spalten[1].trimmed();
        const qsizetype semikolon = herstellung.indexOf(QLatin1Char(';'));
        if (semikolon >= 0) {
            const QStringList effekte =
                herstellung.mid(semikolon + 1).split(leerraum, Qt::SkipEmptyParts);
            if (effekte.size() < 2 || effekte.first() != QLatin1String("sox"))
                return scheitern(nr, QStringLiteral("nach ';' folgt \"sox\" mit Effekten"));
            k.soxEffekte = effekte.mid(1);
            herstellung = herstellung.left(semikolon).trimmed();
        }
        // The same example gives the recipe "sprich", the rest "Guten Tag" and the arguments
        // "Guten" and "Tag". The rest keeps its inner spacing. Without a blank the whole text is
        // the recipe, and rest and arguments stay empty.
        const qsizetype blank = herstellung.indexOf(QLatin1Char(' '));
        k.rezept = blank < 0 ? herstellung : herstellung.left(blank);
        k.rest = blank < 0 ? QString() : herstellung.mid(blank + 1).trimmed();
        k.argumente = k.rest.split(leerraum, Qt::SkipEmptyParts);
        if (k.rezept.isEmpty())
            return scheitern(nr, QStringLiteral("\"%1\" sagt nicht, wie er entsteht").arg(k.name));
        if (k.rezept == QLatin1String("sprich") && k.rest.isEmpty())
            return scheitern(nr, QStringLiteral("\"%1\": nichts zu sprechen").arg(k.name));
        liste.klaenge.push_back(std::move(k));
    }
    if (liste.version == 0) {
        if (fehler)
            *fehler = QStringLiteral("die Zeile \"version N\" fehlt");
        return std::nullopt;
    }
    return liste;
}

std::optional<TKlangliste> KlanglisteLesen(const QString& pfad, QString* fehler) {
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly)) {
        if (fehler)
            *fehler = QStringLiteral("%1: %2").arg(pfad, f.errorString());
        return std::nullopt;
    }
    auto liste = KlanglisteAusText(QString::fromUtf8(f.readAll()), fehler);
    // The parser sets a message on each of its failures, so there is text to put the path in front
    // of, as in "<pfad>, Zeile 3: ...".
    if (!liste && fehler)
        *fehler = pfad + QStringLiteral(", ") + *fehler;
    return liste;
}
