#pragma once

#include "BrlKonfiguration.h"
#include "store/Fehler.h"

#include <QByteArray>
#include <QString>

// liblouis for one run of the converter: the table compiled once, then one line after
// another translated. liblouis keeps its tables and its log callback for the whole
// process; this object frees them when it goes. One at a time.
class TLouis {
public:
    TLouis();
    ~TLouis();
    TLouis(const TLouis&) = delete;
    TLouis& operator=(const TLouis&) = delete;

    // The table list handed to liblouis. For Braille ASCII the North American display
    // table comes first: the first display rule for a dot pattern wins, and the German
    // tables bring their own (Eurobraille) one.
    static QByteArray Tabellenliste(const QString& tabelle, TBrlKonfiguration::Ausgabe ausgabe);
    // The mode flags for the output.
    static int Modus(TBrlKonfiguration::Ausgabe ausgabe);

    // Compiles the table; an unknown or faulty table is refused with liblouis' own words.
    TStatus Laden(const QString& tabelle, TBrlKonfiguration::Ausgabe ausgabe);
    // One line of text as one line of Braille, blanks as blank cells (' ' in Braille
    // ASCII, U+2800 in Unicode).
    TStatus Uebersetzen(const QString& text, QString* braille) const;

private:
    QByteArray liste_;
    QString tabelle_;
    int modus_ = 0;
};
