#pragma once

#include "Grundformular.h"
#include "store/Fehler.h"

#include <QString>
#include <functional>
#include <initializer_list>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class TMSDatumCombo;
class TMSMemo;

// Puts the two texts kept in one memo text (see TexteVerbinden) into two memos: the
// first part into `erstes`, the second into `zweites`.
void TexteVerteilen(const QString& s, TMSMemo* erstes, TMSMemo* zweites);

// The base of every record form. A module adds its fields to `Felder()`, fills them
// from a copy of the record, checks them in `EingabenPruefen` and takes them over into
// that copy in `Uebernehmen`; the list window's continuation then writes the copy
// back. A failed check or a cancel leaves the record untouched.
class TbEigenschaftenFormular : public TGrundformular {
public:
    explicit TbEigenschaftenFormular(TFensterliste& fensterliste);

    QLineEdit* edKopfzeile = nullptr;
    QLabel* lbBemerkung = nullptr;
    TMSMemo* meBemerkung = nullptr;
    QPushButton* scOk = nullptr;
    QPushButton* scAbbrechen = nullptr;
    QMenu* Hauptmenue_Bearbeiten = nullptr;
    QAction* Bearbeiten_Kopfzeile = nullptr;

    int Index = -1;           // the item in its store
    bool Automatisch = false; // set while a combo box is completed by the program itself
    QString BemerkungAlt;     // the remark as it was when the window opened
    bool Geaendert = false;

    // Set by the list window's edit cycle: writes the taken-over copy into the store
    // while the form is still open. A refused save keeps the form open with everything
    // the user typed: changed elsewhere asks "Trotzdem speichern?", deleted elsewhere
    // "Als neuen Eintrag speichern?", locked elsewhere says so and lets him try again.
    // Without it the form closes after the take-over and its opener writes the copy.
    std::function<TStatus(TSpeicherart)> Zurueckschreiben;
    // How those messages name the record: "Die Notiz", "Der Eintrag".
    QString Eintragsname = QStringLiteral("Der Eintrag");

    QFormLayout* Felder() const { return felder_; }
    // "geändert am <Datum>, um <Zeit> Uhr, erstellt von <Name>"; empty without a time.
    void KopfzeileSetzen(double zeitstempel, const QString& name);
    void BemerkungSetzen(const QString& text);

    void scOkClick();
    void scAbbrechenClick();
    void Fehlermeldung(const QString& feld, const QString& eingabe, const QString& erwartet);
    // Escape cancels the window, Enter stays a line break; true for both.
    bool EnterEscape(QKeyEvent* e);
    void NurLesen();
    void Ausblenden(std::initializer_list<QWidget*> steuerelemente);

    // Take-over operations: the value to store; `Geaendert` is set when it differs.
    int ZahlUebernehmen(int alt, const QLineEdit* ed);
    int ComboZahlUebernehmen(int alt, const QComboBox* cb);
    int WertUebernehmen(int alt, int neu);
    double KommazahlUebernehmen(const QLineEdit* ed, double alt);
    QString TextUebernehmen(const QString& alt, const QLineEdit* ed);
    QString ComboTextUebernehmen(const QString& alt, const QComboBox* cb);
    bool HakenUebernehmen(bool alt, const QCheckBox* ch);
    double DatumWertUebernehmen(double neu, double alt);
    double DatumUebernehmen(const TMSDatumCombo* dc, double alt);
    double ZeitUebernehmen(const QLineEdit* ed, double alt);
    // The remark, when it differs from the text at opening; false when unchanged.
    bool BemerkungGeaendert() const;

    // An amount as "%f" of a German workstation shows it: two decimals with a comma, no
    // thousands separator ("1234,50"). `KommazahlUebernehmen` takes it back as
    // `BetragLesen` reads it; a form refuses what that does not read in its OkPruefen.
    static QString KommazahlText(double wert);

protected:
    // The module's checks; show the message, focus the field and answer false.
    virtual bool EingabenPruefen() { return true; }
    // Copy every control into the record copy with the take-over operations.
    virtual void Uebernehmen() {}
    bool DarfSchliessen() override;
    // Enter saves from any single-line field; on a button it presses that button.
    void keyPressEvent(QKeyEvent* e) override;
    // Tab walks a form with pages page by page, in reading order: from the last field of
    // a page to the first of the next, from the buttons to the first page.
    bool focusNextPrevChild(bool next) override;

private:
    // Refuses text that the Windows-1252 files cannot hold, naming the field.
    bool ZeichenPruefen();
    // Runs `Zurueckschreiben` and the questions of a refused save; true when saved.
    bool SpeichernMitRueckfrage();
    bool ungespeichert_ = false; // a take-over whose save was refused
    QFormLayout* felder_ = nullptr;
};
