/*
 * Keeps settings of this workstation in QSettings, outside the user records, and manages a desktop
 * entry that starts the program at sign-in. Each setting is read and written through a fresh
 * QSettings object, so nothing is cached in Arbeitsplatz itself. TAutostart fixes folder, entry
 * name and program path at construction; Dateipfad derives the file from them, and Vorhanden,
 * Setzen and Entfernen all go through it, so they agree on the same file.
 */
#include "Arbeitsplatz.h"

#include "Systemhilfen.h"
#include "store/Datei.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

int Arbeitsplatz::LetzterAnwender() {
    const QSettings s(QStringLiteral("Kestrel"), QStringLiteral("Tavrion"));
    // -1 means the settings could not be read; 0 means that no number is stored or the value is
    // not one.
    if (s.status() != QSettings::NoError)
        return -1;
    bool ok = false;
    const int n = s.value(QStringLiteral("LetzterAnwender")).toInt(&ok);
    return ok ? n : 0;
}

bool Arbeitsplatz::LetzterAnwenderSetzen(int nummer) {
    QSettings s(QStringLiteral("Kestrel"), QStringLiteral("Tavrion"));
    s.setValue(QStringLiteral("LetzterAnwender"), nummer);
    // setValue alone does not show whether the value reached the disk; sync writes it out, and
    // only then does status tell of a failure. The other setters follow the same order.
    s.sync();
    return s.status() == QSettings::NoError;
}

QString Arbeitsplatz::Konverterpfad() {
    const QSettings s(QStringLiteral("Kestrel"), QStringLiteral("Tavrion"));
    return s.value(QStringLiteral("RTFCName")).toString();
}

bool Arbeitsplatz::KonverterpfadSetzen(const QString& pfad) {
    QSettings s(QStringLiteral("Kestrel"), QStringLiteral("Tavrion"));
    s.setValue(QStringLiteral("RTFCName"), pfad);
    s.sync();
    return s.status() == QSettings::NoError;
}

QString Arbeitsplatz::Adressimportdatei() {
    const QSettings s(QStringLiteral("Kestrel"), QStringLiteral("Tavrion"));
    const QString pfad = s.value(QStringLiteral("Adressimportdatei")).toString();
    // An empty stored path counts as none, so storing an empty one brings back the default in the
    // documents folder.
    return pfad.isEmpty() ? QDir(Sonderordner(TSonderordner::Dokumente))
                                .filePath(QStringLiteral("adressen.asc"))
                          : pfad;
}

bool Arbeitsplatz::AdressimportdateiSetzen(const QString& pfad) {
    QSettings s(QStringLiteral("Kestrel"), QStringLiteral("Tavrion"));
    s.setValue(QStringLiteral("Adressimportdatei"), pfad);
    s.sync();
    return s.status() == QSettings::NoError;
}

TAutostart::TAutostart(QString ordner, const QString& programmtitel, QString programmpfad)
    : ordner_(std::move(ordner)), name_(Eintragsname(programmtitel)),
      programm_(std::move(programmpfad)) {}

QString TAutostart::Eintragsname(const QString& programmtitel) {
    // Cuts from the last dot on: "Tavrion.exe" becomes "Tavrion", "a.b.c" becomes "a.b", and a
    // title without a dot stays whole.
    const qsizetype punkt = programmtitel.lastIndexOf(QLatin1Char('.'));
    return punkt < 0 ? programmtitel : programmtitel.left(punkt);
}

QString TAutostart::Dateipfad() const {
    QString datei = name_;
    // Each character outside the set becomes one hyphen, so "Mein Programm" gives
    // "Mein-Programm.desktop". The visible name in the entry keeps its original characters.
    datei.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("-"));
    return QDir(ordner_).filePath(datei + QStringLiteral(".desktop"));
}

bool TAutostart::Vorhanden() const {
    // Only the file's existence counts; an entry holding another program path is also reported as
    // present.
    return QFileInfo::exists(Dateipfad());
}

QByteArray TAutostart::Inhalt() const {
    // Inside the quotes of an Exec argument these four stand escaped; the value as a
    // whole is a desktop string, in which every backslash is doubled once more.
    QString arg;
    for (QChar c : programm_) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\'))
            arg += QLatin1Char('\\');
        arg += c;
    }
    // Must follow the loop, as it doubles the backslashes added there too: a$b becomes a\$b and
    // then a\\$b, while a single backslash ends as four.
    arg.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    QString name = name_;
    // A line break in the name would end the Name line early and turn the rest into a line of its
    // own.
    name.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    // Both values go into one arg call, so a "%2" inside the name is not taken for the placeholder
    // of the path.
    const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=\"%2\"\n"
                                        "Terminal=false\nX-GNOME-Autostart-enabled=true\n")
                             .arg(name, arg);
    return text.toUtf8();
}

TStatus TAutostart::Setzen() const {
    // mkpath also succeeds when the folder already exists, so setting the entry again simply
    // rewrites it.
    if (!QDir().mkpath(ordner_))
        return {FehlerArt::EinAusgabe,
                QStringLiteral("Der Ordner %1 lässt sich nicht anlegen.").arg(ordner_)};
    try {
        Dateisystem::atomarSchreiben(Dateipfad(), Inhalt());
    } catch (const StoreFehler& f) {
        return f.status();
    }
    return {};
}

TStatus TAutostart::Entfernen() const {
    try {
        Dateisystem::loeschen(Dateipfad());
    } catch (const StoreFehler& f) {
        return f.status();
    }
    return {};
}
