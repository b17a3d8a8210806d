#pragma once

#include <QList>
#include <QString>

// One recipient or sender: the address as it goes to the server (the domain of an
// umlaut domain in its ASCII form) and the display name, which may be empty.
struct TMailAdresse {
    QString name;
    QString adresse;
};

// What a field "An:", "CC:" or "BCC:" holds: addresses separated by commas or
// semicolons, each one bare ("a@b.de"), in angle brackets, or with a display name
// ("Hans Müller <h@m.de>", "\"Müller, Hans\" <h@m.de>"). Empty pieces are skipped.
struct TAdresszerlegung {
    QList<TMailAdresse> adressen;
    bool gueltig = true;
    // The first piece that is no address, cleaned for a message line.
    QString ungueltig;
    bool ok() const { return gueltig; }
};
TAdresszerlegung AdressenZerlegen(const QString& text);

// The address in the form the server gets, or an empty string when it is no address
// this program sends to: one "@", a local part of the plain characters of RFC 5322
// (no quotes, no blanks, no line breaks), a domain of at least two labels.
QString AdressePruefen(const QString& adresse);

// The text for an address field: the address alone, or the name with the address in
// angle brackets, the name quoted when it holds characters that would split it.
QString AdresseMitName(const QString& adresse, const QString& name);

// A text for a mail header: line breaks and other control characters become a blank, so
// no text ever starts a header of its own.
QString KopfzeilenText(const QString& text);
