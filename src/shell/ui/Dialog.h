#pragma once

#include <QDialog>

class QPushButton;
class QBoxLayout;

// The base of the small modal windows of users and settings. Like every window of the
// program it fills the screen, so that the screen reader announces it as the one window
// on screen; it comes with the two buttons at the bottom and Escape as cancel.
class TbDialog : public QDialog {
public:
    TbDialog(QWidget* eltern, const QString& titel);

    // Modal; QDialog::Accepted or Rejected.
    int Ausfuehren();

    QPushButton* scOk = nullptr;
    QPushButton* scAbbrechen = nullptr;

protected:
    // The layout above the buttons, for the window's own controls.
    QBoxLayout* Inhalt() const { return inhalt_; }
    void KnoepfeSetzen(const QString& ok, const QString& abbrechen);
    // "Ok": the window's checks and its storing; true closes the window.
    virtual bool OkPruefen() { return true; }
    void showEvent(QShowEvent* e) override;
    // Gives the window below the keyboard back, mnemonics included: without a window
    // manager nobody else does.
    void done(int ergebnis) override;
    void keyPressEvent(QKeyEvent* e) override;
    // Key handlers and timers of a dialog run under the guard too (see Absicherung.h).
    bool event(QEvent* e) override;
    // Shown once, when the window first appears (after the screen reader announced it).
    virtual void Geoeffnet() {}

private:
    QBoxLayout* inhalt_ = nullptr;
    bool geoeffnet_ = false;
};

// A message box's text for a character that the Windows-1252 files cannot hold, or
// empty when the text can be stored. `feld` names the field as its label does.
QString ZeichenFehler(const QString& text, const QString& feld);
