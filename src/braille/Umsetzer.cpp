/*
 * Checks the command line and carries one conversion from configuration to finished Braille file.
 * Umsetzen is a chain of steps that stops at the first fault: read the configuration and the
 * input, check the result path, compile the table, translate and wrap each line, set the pages,
 * encode and write. The result is written only as the last step, so a fault before it leaves an
 * existing result untouched. Failures of the store arrive as exceptions and are turned into a
 * TStatus here.
 */
#include "Umsetzer.h"

#include "BrlKonfiguration.h"
#include "Eingabetext.h"
#include "Louis.h"
#include "Seitenformat.h"
#include "shell/IniDatei.h"
#include "store/Datei.h"

#include <QFileInfo>
#include <cerrno>
#include <sys/stat.h>

namespace {

TStatus eingabeLesen(const QString& pfad, QString* text) {
    const TDatei d = TDatei::versuchen(pfad, TDatei::Modus::Lesen);
    if (!d.offen()) {
        // A path that is no file is sorted out first, as it gets its own message; only then does
        // the error number tell a missing file from one that can't be read.
        if (d.keineDatei())
            return {FehlerArt::Ungueltig, Dateisystem::keineDateiText(pfad)};
        if (d.fehler() == ENOENT) {
            return {FehlerArt::NichtGefunden,
                    QStringLiteral("Die Eingabedatei \"%1\" gibt es nicht.").arg(pfad)};
        }
        return {FehlerArt::EinAusgabe, QStringLiteral("Die Eingabedatei \"%1\" lässt sich nicht "
                                                      "lesen: %2")
                                           .arg(pfad, Dateisystem::systemFehler(d.fehler()))};
    }
    try {
        // Windows-1252 like every file of the program; a text saved by a modern editor
        // is known by its byte order mark or as valid UTF-8.
        *text = TIniDatei::Dekodieren(d.lesen(0, d.groesse()));
    } catch (const StoreFehler& f) {
        return f.status();
    }
    return {};
}

// One file under two names: the same path, a spelling with ".." or a symbolic link, or a
// hard link. Renaming the result over it would replace what the converter only reads. A
// result that does not exist yet is no file that could be lost.
bool dieselbeDatei(const QString& ergebnis, const QString& datei) {
    // Device and inode together identify a file, and stat follows symbolic links, so the spelling
    // of a path does not matter. If either stat fails, the answer is false.
    struct stat e {};
    struct stat d {};
    return ::stat(QFile::encodeName(ergebnis).constData(), &e) == 0 &&
           ::stat(QFile::encodeName(datei).constData(), &d) == 0 && e.st_dev == d.st_dev &&
           e.st_ino == d.st_ino;
}

} // namespace

QString BrlUmsetzer::Aufrufhilfe() {
    return QStringLiteral("Aufruf: tavrion-brl @KONFIGURATION -oERGEBNIS EINGABE");
}

TStatus BrlUmsetzer::Befehlszeile(const QStringList& a, TAufruf* aufruf) {
    // The size test comes first, as the rest indexes the list. A bare "@" or "-o" is refused
    // because no path follows it.
    const bool passt = a.size() == 3 && a[0].size() > 1 && a[0].startsWith(QLatin1Char('@')) &&
                       a[1].size() > 2 && a[1].startsWith(QLatin1String("-o")) && !a[2].isEmpty();
    if (!passt) {
        return {FehlerArt::Ungueltig, QStringLiteral("Falscher Aufruf: \"%1\".\n%2")
                                          .arg(a.join(QLatin1Char(' ')), Aufrufhilfe())};
    }
    aufruf->konfiguration = a[0].mid(1);
    aufruf->ergebnis = a[1].mid(2);
    aufruf->eingabe = a[2];
    return {};
}

TStatus BrlUmsetzer::Umsetzen(const TAufruf& aufruf) {
    TBrlKonfiguration k;
    if (TStatus s = TBrlKonfiguration::Lesen(aufruf.konfiguration, &k); !s)
        return s;
    QString text;
    if (TStatus s = eingabeLesen(aufruf.eingabe, &text); !s)
        return s;
    for (const QString& geschuetzt : {aufruf.eingabe, aufruf.konfiguration}) {
        if (dieselbeDatei(aufruf.ergebnis, geschuetzt)) {
            return {FehlerArt::Ungueltig,
                    QStringLiteral("Das Ergebnis \"%1\" würde \"%2\" überschreiben; bitte eine "
                                   "andere Ergebnisdatei angeben.")
                        .arg(aufruf.ergebnis, geschuetzt)};
        }
    }
    // absolutePath gives the current directory for a bare file name, so "liste.brl" passes the
    // folder check.
    const QFileInfo ergebnis(aufruf.ergebnis);
    if (!QFileInfo(ergebnis.absolutePath()).isDir()) {
        return {FehlerArt::NichtGefunden,
                QStringLiteral("Den Ordner \"%1\" für das Ergebnis gibt es nicht.")
                    .arg(ergebnis.absolutePath())};
    }
    if (ergebnis.isDir()) {
        return {FehlerArt::Ungueltig,
                QStringLiteral("Das Ergebnis \"%1\" ist ein Ordner.").arg(aufruf.ergebnis)};
    }

    TLouis louis;
    if (TStatus s = louis.Laden(k.tabelle, k.ausgabe); !s)
        return s;
    const bool ascii = k.ausgabe == TBrlKonfiguration::Ausgabe::Ascii;
    // Must be the blank that Uebersetzen puts out for this output; with the other one Umbrechen
    // would find no place to break and would cut words.
    const QChar blank = ascii ? QChar(u' ') : QChar(0x2800);
    const QStringList zeilen = Eingabetext::IstHtml(aufruf.eingabe, text)
                                   ? Eingabetext::AusHtml(text)
                                   : Eingabetext::AusText(text);
    QStringList braille;
    for (const QString& z : zeilen) {
        QString b;
        if (TStatus s = louis.Uebersetzen(z, &b); !s)
            return s;
        // An empty b still adds one empty line, so the gaps between paragraphs survive until
        // Setzen.
        braille += Seitenformat::Umbrechen(b, k.zeilenlaenge, blank);
    }
    const QString seiten = Seitenformat::Setzen(braille, k.seitenlaenge);

    QByteArray inhalt;
    if (ascii) {
        // Braille ASCII is the 64 signs from blank to '_'; anything else would print as a
        // wrong cell.
        for (QChar c : seiten) {
            // The line ends and form feeds from Setzen lie below the limit and pass. After this
            // check toLatin1 can't lose a sign.
            if (c.unicode() > 0x7E) {
                return {FehlerArt::Ungueltig,
                        QStringLiteral("Die Braille-Tabelle \"%1\" ergibt Zeichen, die es in "
                                       "Braille-ASCII nicht gibt; mit Ausgabe=unicode lässt sie "
                                       "sich nutzen.")
                            .arg(k.tabelle)};
            }
        }
        inhalt = seiten.toLatin1();
    } else {
        inhalt = seiten.toUtf8();
    }
    try {
        Dateisystem::atomarSchreiben(aufruf.ergebnis, inhalt);
    } catch (const StoreFehler& f) {
        // The kind of the fault is kept, and its text is set behind the name of the result.
        return {f.art(), QStringLiteral("Das Ergebnis \"%1\" lässt sich nicht schreiben: %2")
                             .arg(aufruf.ergebnis, f.text())};
    }
    return {};
}
