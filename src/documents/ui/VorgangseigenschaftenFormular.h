#pragma once

#include "documents/Vorgaenge.h"
#include "shell/ui/Bearbeitung.h"
#include "shell/ui/EigenschaftenFormular.h"

#include <QDate>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTabWidget;
class TMSDatumCombo;
class TMSMemo;

using TVorgangBearbeitung = TKopie<TwwVorgang>;

// The head data of one document: dates, payment terms, subject, binding period, delivery
// time, the payment kind asked for, the switches for VAT, terms and the terms line, the
// Braille overview text, and the document's two texts. It edits the copy; the document
// window saves it (and draws the number of a new document).
class TwwVorgangseigenschaftenFormular : public TbEigenschaftenFormular {
public:
    enum Seite { Vorgangsdaten = 0, Kopftext = 1, InterneBemerkungen = 2 };

    // `banken`: the internal names of the two bank accounts, for "Konto:".
    TwwVorgangseigenschaftenFormular(TFensterliste& fensterliste,
                                     std::shared_ptr<TVorgangBearbeitung> bearbeitung, Seite seite,
                                     bool neu, const QString& bearbeiterName, int ich, QDate heute,
                                     const QStringList& banken);

    // "Neues Angebot erstellen...", "Neuen Lieferschein erstellen...", "Rechnung ändern...".
    static QString Titel(int art, bool neu);

    QTabWidget* pcSeiten = nullptr;
    TMSDatumCombo *dcDatum, *dcLiefertermin, *dcBindefrist;
    QLabel *lbWochentag1, *lbWochentag2, *lbWochentag3;
    QLineEdit *edTageNetto, *edSkontoProzent, *edSkontoTage, *edBraille;
    QComboBox *cbBetreff, *cbLieferzeit;
    QListWidget* liKonto = nullptr;
    QCheckBox *chAGB, *chKeineMwSt, *chZBAusblenden;
    TMSMemo* meTextfeld1 = nullptr; // head text; the internal remarks are meBemerkung

protected:
    bool EingabenPruefen() override;
    void Uebernehmen() override;

private:
    QLineEdit* zeile(QWidget* seite, const QString& beschriftung, const char* name, int laenge);
    QComboBox* liste(QWidget* seite, const QString& beschriftung, const char* name,
                     const QStringList& eintraege, int laenge);
    TMSDatumCombo* datum(QWidget* seite, const QString& beschriftung, const char* name,
                         const char* wochentagName, QLabel*& wochentag);
    bool fehler(QWidget* feld, const QString& text);

    std::shared_ptr<TVorgangBearbeitung> bearbeitung_;
    int ich_;
    QString textAlt_; // head text and remarks as they were at opening
};
