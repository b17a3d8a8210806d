#pragma once

#include "shell/Festeinstellungen.h"

#include <QString>
#include <QStringList>
#include <array>

// Everything a printed document, its plain text and its electronic invoice take from the
// settings: the letterhead and print texts of "Tavrion.stf", the bank accounts and the
// seller data of "mandant.ini". Gathered once, so rendering needs no settings object and
// tests can build one by hand.
struct TBriefbogen {
    QStringList kopfOben;  // "Kopf00", "Kopf01", … up to the first empty line
    QStringList kopfUnten; // "Kopf16", "Kopf17", … up to the first empty line
    QString absender;      // the sender line above the address
    QString logoPfad;      // full path of the logo picture; empty when none is set
    QString angebot1, auftragsbestaetigung1, rechnung1, lieferschein1, angebot2, angebot3;
    QString agbUrl;
    std::array<TRBank, 2> banken;
    TFirma firma;
};

// From the settings read at start-up; `wurzel` is the root folder that holds the logo.
TBriefbogen BriefbogenLaden(const TFesteinstellungen& einstellungen, const QString& wurzel);
