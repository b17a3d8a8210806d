#pragma once

#include "store/Fehler.h"

#include <QString>

// Values kept per desktop user and workstation, in the user's own settings store (the
// registry key "Software\Kestrel\Tavrion" of the old program).
namespace Arbeitsplatz {
// The number of the user who last ended the program here: 0 when none is stored,
// -1 when the settings cannot be read.
int LetzterAnwender();
bool LetzterAnwenderSetzen(int nummer);
// The path of the outside Braille converter; empty when none is stored.
QString Konverterpfad();
bool KonverterpfadSetzen(const QString& pfad);
// The file the address import offers first: the one last imported here, at first
// "adressen.asc" in the user's documents folder (the old program read that name from a
// fixed drive on every workstation).
QString Adressimportdatei();
bool AdressimportdateiSetzen(const QString& pfad);
} // namespace Arbeitsplatz

// The desktop autostart entry (a ".desktop" file in the XDG autostart folder) that
// starts the program when the user logs in. Its name is the program title up to its
// last "." ("Tavrion V1.70" gives "Tavrion V1").
class TAutostart {
public:
    TAutostart(QString ordner, const QString& programmtitel, QString programmpfad);

    static QString Eintragsname(const QString& programmtitel);
    QString Dateipfad() const;
    bool Vorhanden() const;
    TStatus Setzen() const;
    // Nothing to do and no error when there is no entry.
    TStatus Entfernen() const;
    // The file's content: the program path quoted for the desktop's Exec line.
    QByteArray Inhalt() const;

private:
    QString ordner_;
    QString name_;
    QString programm_;
};
