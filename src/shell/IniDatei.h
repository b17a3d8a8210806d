#pragma once

#include "store/Fehler.h"

#include <QByteArray>
#include <QList>
#include <QString>

// A Windows ini file as the old program read and wrote them: Windows-1252, CR LF,
// section and key names without regard to case, the value everything after the first
// "=" (commas, "=" and "%" included), blanks around it dropped and one pair of
// enclosing quotes removed. Lines starting with ";" are comments. When a section or a
// key appears twice, the first one counts.
class TIniDatei {
public:
    TIniDatei() = default;
    // An empty file when it does not exist or cannot be read; `gefunden` tells which.
    // Only a regular file is read, and only its first megabyte.
    static TIniDatei Lesen(const QString& pfad, bool* gefunden = nullptr);
    static TIniDatei AusBytes(const QByteArray& inhalt);
    // The text of an ini file by its mark: UTF-8 with or without a byte order mark (the
    // way a modern editor saves it), UTF-16 in either byte order by its mark, anything
    // else Windows-1252. Writing always gives Windows-1252 with CR LF.
    static QString Dekodieren(const QByteArray& inhalt);

    QString Wert(const QString& abschnitt, const QString& schluessel,
                 const QString& vorgabe = {}) const;
    // The integer of the value; `vorgabe` when missing or no integer.
    int Zahl(const QString& abschnitt, const QString& schluessel, int vorgabe) const;
    bool Hat(const QString& abschnitt, const QString& schluessel) const;
    void Setzen(const QString& abschnitt, const QString& schluessel, const QString& wert);

    QByteArray Inhalt() const;
    // Writes the whole file under a temporary name and renames it into place, readable
    // and writable by its owner and group, never by others. `geheim` (files with
    // secrets, such as the mail passwords): the group may only read it.
    TStatus Speichern(const QString& pfad, bool geheim) const;

    // Sets one key in an existing file and leaves every other byte as it was (comments,
    // order, spelling, keys this program does not know): a file edited by hand or by
    // another program keeps what it holds. The key's first occurrence in the section is
    // replaced; a missing key goes after the section's last entry, a missing section to
    // the end. The file is replaced whole under a temporary name, with the access rights
    // and, where the system allows it, the group of the old one.
    static TStatus WertInDateiSetzen(const QString& pfad, const QString& abschnitt,
                                     const QString& schluessel, const QString& wert);

    struct Eintrag {
        QString schluessel;
        QString wert;
    };
    struct Abschnitt {
        QString name;
        QList<Eintrag> eintraege;
    };
    const QList<Abschnitt>& Abschnitte() const { return abschnitte_; }

private:
    const Abschnitt* finden(const QString& name) const;
    QList<Abschnitt> abschnitte_;
};
