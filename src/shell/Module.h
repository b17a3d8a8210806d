#pragma once

#include <QChar>
#include <QString>
#include <array>

// The fixed table of modules. A user's module list holds indexes into it, in the order
// the main window shows them; 255 ends the list.
struct TModul {
    int index;
    const char* titel; // UTF-8, as the list shows it
    char taste;        // the letter that opens it from the main window

    QString Titel() const { return QString::fromUtf8(titel); }
    QChar Taste() const { return QLatin1Char(taste); }
};

inline constexpr std::array<TModul, 17> Modultabelle{{
    {0, "Notiz-Zettel", 'N'},
    {1, "Terminkalender", 'T'},
    {2, "Adressverwaltung", 'A'},
    {3, "Bestellungen", 'B'},
    {4, "Kostenvoranschläge", 'K'},
    {5, "Zurückrufen!", 'Z'},
    {6, "Postausgang", 'P'},
    {7, "Reparaturaufträge", 'R'},
    {8, "Wichtige Nummern", 'W'},
    {9, "Hotels", 'O'},
    {10, "Arbeitszeit", 'I'},
    {11, "Verbindlichkeiten", 'V'},
    {12, "Fakturierung", 'F'},
    {13, "Artikelstamm", 'M'},
    {14, "Editor", 'E'},
    {15, "Seriennummern", 'S'},
    {16, "Headmaster!", 'H'},
}};

constexpr int KeinModul = 255;
