#include "IniDatei.h"

#include "store/Datei.h"
#include "store/Windows1252.h"

#include <QFile>
#include <QStringDecoder>
#include <cerrno>
#include <fcntl.h>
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

TStatus TIniDatei::Speichern(const QString& pfad, bool geheim) const {
    const QString temp = pfad + QStringLiteral(".neu");
    const QByteArray name = QFile::encodeName(temp);
    const QByteArray inhalt = Inhalt();
    ::unlink(name.constData());
    const int fd =
        ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    const auto fehler = [&](int e) {
        return TStatus(FehlerArt::EinAusgabe,
                       QStringLiteral("Die Datei %1 lässt sich nicht schreiben: %2")
                           .arg(pfad, Dateisystem::systemFehler(e)));
    };
    if (fd < 0)
        return fehler(errno);
    qsizetype geschrieben = 0;
    // Created 0600 and widened here, so that no umask leaves the staff without it and
    // no moment shows it to anyone else.
    int e = ::fchmod(fd, geheim ? 0640 : 0660) == 0 ? 0 : errno;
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
        return fehler(e);
    }
    try {
        Dateisystem::umbenennen(temp, pfad);
    } catch (const StoreFehler& f) {
        ::unlink(name.constData());
        return f.status();
    }
    return {};
}
