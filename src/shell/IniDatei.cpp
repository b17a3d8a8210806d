#include "IniDatei.h"

#include "store/Datei.h"
#include "store/Windows1252.h"

#include <QFile>
#include <QStringDecoder>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString ohneAnfuehrung(QString w) {
    if (w.size() >= 2 && (w.front() == QLatin1Char('"') || w.front() == QLatin1Char('\'')) &&
        w.back() == w.front())
        return w.mid(1, w.size() - 2);
    return w;
}

} // namespace

TIniDatei TIniDatei::AusBytes(const QByteArray& inhalt) {
    TIniDatei ini;
    Abschnitt* aktuell = nullptr;
    const QString text = Dekodieren(inhalt);
    for (QStringView zeile : QStringView(text).split(QLatin1Char('\n'))) {
        const QString z = zeile.trimmed().toString();
        if (z.isEmpty() || z.startsWith(QLatin1Char(';')))
            continue;
        if (z.startsWith(QLatin1Char('['))) {
            const qsizetype ende = z.indexOf(QLatin1Char(']'));
            const QString name = z.mid(1, ende < 0 ? -1 : ende - 1).trimmed();
            aktuell = nullptr;
            for (Abschnitt& a : ini.abschnitte_) {
                if (a.name.compare(name, Qt::CaseInsensitive) == 0)
                    aktuell = &a;
            }
            if (!aktuell) {
                ini.abschnitte_.append(Abschnitt{name, {}});
                aktuell = &ini.abschnitte_.last();
            }
            continue;
        }
        const qsizetype gleich = z.indexOf(QLatin1Char('='));
        if (!aktuell || gleich <= 0)
            continue;
        const QString schluessel = z.left(gleich).trimmed();
        bool schonDa = false;
        for (const Eintrag& e : std::as_const(aktuell->eintraege))
            schonDa = schonDa || e.schluessel.compare(schluessel, Qt::CaseInsensitive) == 0;
        if (!schonDa)
            aktuell->eintraege.append(
                Eintrag{schluessel, ohneAnfuehrung(z.mid(gleich + 1).trimmed())});
    }
    return ini;
}

QString TIniDatei::Dekodieren(const QByteArray& inhalt) {
    if (inhalt.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(inhalt.sliced(3));
    if (inhalt.startsWith("\xFF\xFE") || inhalt.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(inhalt.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE
                                                           : QStringDecoder::Utf16BE);
        return utf16(inhalt.sliced(2));
    }
    // Without a mark, UTF-8 only when the bytes are valid UTF-8 and use it: "Grüße" in
    // Windows-1252 is never valid UTF-8, and plain ASCII reads the same either way.
    bool mehrbyte = false;
    for (char c : inhalt)
        mehrbyte = mehrbyte || (static_cast<unsigned char>(c) & 0x80) != 0;
    if (mehrbyte) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8(inhalt);
        if (!utf8.hasError())
            return text;
    }
    return Win1252::dekodieren(inhalt);
}

TIniDatei TIniDatei::Lesen(const QString& pfad, bool* gefunden) {
    // Through the store's open: a pipe or a folder under this name must not hold the
    // start-up.
    const TDatei d = pfad.isEmpty() ? TDatei() : TDatei::versuchen(pfad, TDatei::Modus::Lesen);
    if (gefunden)
        *gefunden = d.offen();
    if (!d.offen())
        return TIniDatei();
    try {
        return AusBytes(d.lesen(0, 1 << 20));
    } catch (const StoreFehler&) {
        if (gefunden)
            *gefunden = false;
        return TIniDatei();
    }
}

const TIniDatei::Abschnitt* TIniDatei::finden(const QString& name) const {
    for (const Abschnitt& a : abschnitte_) {
        if (a.name.compare(name, Qt::CaseInsensitive) == 0)
            return &a;
    }
    return nullptr;
}

bool TIniDatei::Hat(const QString& abschnitt, const QString& schluessel) const {
    if (const Abschnitt* a = finden(abschnitt)) {
        for (const Eintrag& e : a->eintraege) {
            if (e.schluessel.compare(schluessel, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

QString TIniDatei::Wert(const QString& abschnitt, const QString& schluessel,
                        const QString& vorgabe) const {
    if (const Abschnitt* a = finden(abschnitt)) {
        for (const Eintrag& e : a->eintraege) {
            if (e.schluessel.compare(schluessel, Qt::CaseInsensitive) == 0)
                return e.wert;
        }
    }
    return vorgabe;
}

int TIniDatei::Zahl(const QString& abschnitt, const QString& schluessel, int vorgabe) const {
    bool ok = false;
    const int z = Wert(abschnitt, schluessel).toInt(&ok);
    return ok ? z : vorgabe;
}

void TIniDatei::Setzen(const QString& abschnitt, const QString& schluessel, const QString& wert) {
    Abschnitt* ziel = nullptr;
    for (Abschnitt& a : abschnitte_) {
        if (a.name.compare(abschnitt, Qt::CaseInsensitive) == 0)
            ziel = &a;
    }
    if (!ziel) {
        abschnitte_.append(Abschnitt{abschnitt, {}});
        ziel = &abschnitte_.last();
    }
    for (Eintrag& e : ziel->eintraege) {
        if (e.schluessel.compare(schluessel, Qt::CaseInsensitive) == 0) {
            e.wert = wert;
            return;
        }
    }
    ziel->eintraege.append(Eintrag{schluessel, wert});
}

QByteArray TIniDatei::Inhalt() const {
    QString text;
    for (qsizetype i = 0; i < abschnitte_.size(); ++i) {
        if (i > 0)
            text += QStringLiteral("\r\n");
        text += QLatin1Char('[') + abschnitte_[i].name + QStringLiteral("]\r\n");
        for (const Eintrag& e : abschnitte_[i].eintraege)
            text += e.schluessel + QLatin1Char('=') + e.wert + QStringLiteral("\r\n");
    }
    return Win1252::kodieren(text);
}

namespace {

TStatus schreibfehler(const QString& pfad, int e) {
    return TStatus(FehlerArt::EinAusgabe,
                   QStringLiteral("Die Datei %1 lässt sich nicht schreiben: %2")
                       .arg(pfad, Dateisystem::systemFehler(e)));
}

// The rights and group of a file that replaces an old one.
struct TAlteRechte {
    mode_t rechte;
    gid_t gruppe;
};

// Writes `inhalt` under a temporary name and renames it over `pfad`. A new file gets
// exactly `rechte`, whatever the umask, so that no umask leaves the staff without it;
// with `alt` it gets the old file's rights and, where this user may give it, its group.
TStatus ersetzen(const QString& pfad, const QByteArray& inhalt, mode_t rechte,
                 std::optional<TAlteRechte> alt) {
    // A name of this process and moment: two workstations that write the shared tenant
    // file at once must not write into one temporary file.
    static std::atomic<unsigned> zaehler{0};
    const QString temp = pfad + QStringLiteral(".neu.%1.%2").arg(::getpid()).arg(zaehler++);
    const QByteArray name = QFile::encodeName(temp);
    // Owner only until its rights are set: nobody reads it half-made.
    const int fd =
        ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return schreibfehler(pfad, errno);
    int e = 0;
    mode_t rechteNeu = rechte;
    if (alt) {
        // Where this user may not give the old group (he is no member of it), the file
        // keeps his own group, which then gets none of the old group's rights: the file
        // may hold secrets.
        rechteNeu = alt->rechte;
        struct stat st {};
        if (::fchown(fd, static_cast<uid_t>(-1), alt->gruppe) != 0 &&
            (::fstat(fd, &st) != 0 || st.st_gid != alt->gruppe))
            rechteNeu &= ~static_cast<mode_t>(S_IRWXG);
    }
    if (::fchmod(fd, rechteNeu) != 0)
        e = errno;
    qsizetype geschrieben = 0;
    while (e == 0 && geschrieben < inhalt.size()) {
        const ssize_t n = ::write(fd, inhalt.constData() + geschrieben,
                                  static_cast<size_t>(inhalt.size() - geschrieben));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            e = n < 0 ? errno : EIO;
            break;
        }
        geschrieben += n;
    }
    if (e == 0 && ::fsync(fd) != 0)
        e = errno;
    if (::close(fd) != 0 && e == 0)
        e = errno;
    if (e != 0) {
        ::unlink(name.constData());
        return schreibfehler(pfad, e);
    }
    try {
        Dateisystem::umbenennen(temp, pfad);
    } catch (const StoreFehler& f) {
        ::unlink(name.constData());
        return f.status();
    }
    return {};
}

// The section name of a line "[name]", or nothing for any other line.
std::optional<QString> abschnittsname(const QString& zeile) {
    const QString z = zeile.trimmed();
    if (!z.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype ende = z.indexOf(QLatin1Char(']'));
    return z.mid(1, ende < 0 ? -1 : ende - 1).trimmed();
}

} // namespace

TStatus TIniDatei::Speichern(const QString& pfad, bool geheim) const {
    return ersetzen(pfad, Inhalt(), geheim ? 0640 : 0660, std::nullopt);
}

TStatus TIniDatei::WertInDateiSetzen(const QString& pfad, const QString& abschnitt,
                                     const QString& schluessel, const QString& wert) {
    struct stat st {};
    QFile f(pfad);
    if (::stat(QFile::encodeName(pfad).constData(), &st) != 0 || !S_ISREG(st.st_mode) ||
        !f.open(QIODevice::ReadOnly))
        return schreibfehler(pfad, errno != 0 ? errno : EIO);
    // Lines with their own endings, so that untouched lines keep theirs.
    QList<QString> zeilen;
    {
        const QString text = Win1252::dekodieren(f.readAll());
        qsizetype von = 0;
        while (von < text.size()) {
            const qsizetype lf = text.indexOf(QLatin1Char('\n'), von);
            const qsizetype bis = lf < 0 ? text.size() : lf + 1;
            zeilen.append(text.mid(von, bis - von));
            von = bis;
        }
    }
    const auto ohneEnde = [](const QString& z) {
        QString r = z;
        while (r.endsWith(QLatin1Char('\n')) || r.endsWith(QLatin1Char('\r')))
            r.chop(1);
        return r;
    };
    const QString neueZeile = schluessel + QLatin1Char('=') + wert + QStringLiteral("\r\n");

    // A section may appear twice; its keys then count from both, the first one of a
    // name wins, and a new key goes into its first block.
    enum { Davor, ErsterBlock, Danach } block = Davor;
    bool imAbschnitt = false;
    qsizetype nachLetztem = -1; // where a new key goes: after the first block's last entry
    qsizetype gefunden = -1;
    for (qsizetype i = 0; i < zeilen.size() && gefunden < 0; ++i) {
        const QString z = ohneEnde(zeilen[i]);
        if (const std::optional<QString> name = abschnittsname(z)) {
            if (block == ErsterBlock)
                block = Danach;
            imAbschnitt = name->compare(abschnitt, Qt::CaseInsensitive) == 0;
            if (imAbschnitt && block == Davor) {
                block = ErsterBlock;
                nachLetztem = i + 1;
            }
            continue;
        }
        if (!imAbschnitt)
            continue;
        const QString t = z.trimmed();
        if (t.isEmpty() || t.startsWith(QLatin1Char(';')))
            continue;
        if (block == ErsterBlock)
            nachLetztem = i + 1;
        const qsizetype gleich = t.indexOf(QLatin1Char('='));
        if (gleich > 0 && t.left(gleich).trimmed().compare(schluessel, Qt::CaseInsensitive) == 0)
            gefunden = i;
    }
    // A last line without its ending gets one before anything follows it.
    const auto abschliessen = [&](qsizetype vor) {
        if (vor > 0 && !zeilen[vor - 1].endsWith(QLatin1Char('\n')))
            zeilen[vor - 1] += QStringLiteral("\r\n");
    };
    if (gefunden >= 0) {
        const QString alt = zeilen[gefunden];
        const QString ende = alt.mid(ohneEnde(alt).size());
        const QString z = ohneEnde(alt);
        zeilen[gefunden] = z.left(z.indexOf(QLatin1Char('=')) + 1) + wert + ende;
    } else if (nachLetztem >= 0) {
        abschliessen(nachLetztem);
        zeilen.insert(nachLetztem, neueZeile);
    } else {
        abschliessen(zeilen.size());
        if (!zeilen.isEmpty())
            zeilen.append(QStringLiteral("\r\n"));
        zeilen.append(QLatin1Char('[') + abschnitt + QStringLiteral("]\r\n"));
        zeilen.append(neueZeile);
    }
    bool ok = true;
    const QByteArray inhalt = Win1252::kodieren(zeilen.join(QString()), &ok);
    if (!ok)
        return {FehlerArt::Ungueltig,
                QStringLiteral("Der Wert für %1 lässt sich in %2 nicht speichern.")
                    .arg(schluessel, pfad)};
    return ersetzen(pfad, inhalt, 0, TAlteRechte{st.st_mode & 07777, st.st_gid});
}
