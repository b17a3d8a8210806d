#pragma once

#include "Grundformular.h"
#include "ListenModell.h"

#include <functional>

class QLabel;
class QTimer;
class QToolBar;
class QTreeView;
class TMSMemo;

// The base of every register's list window: the list, the text of the selected record,
// a position line, the toolbar and the actions new, change, copy, delete, search,
// search again and refresh. A module fills six slots; the base does the rest.
class TbListenFormular : public TGrundformular {
public:
    explicit TbListenFormular(TFensterliste& fensterliste);

    QLabel* lbKopf = nullptr;
    QTreeView* liEintraege = nullptr;
    TMSMemo* MeEintrag = nullptr;
    QLabel* LbStatus1 = nullptr;
    QToolBar* tb = nullptr;
    QTimer* tiStart = nullptr;
    QMenu* pmEintraege = nullptr;
    QMenu* Hauptmenue_Bearbeiten = nullptr;
    QMenu* Hauptmenue_Eintraege = nullptr;
    QMenu* Hauptmenue_Ansicht = nullptr;
    QAction *akNeu, *akAendern, *akKopieren, *akLoeschen, *akSuchen, *akWeitersuchen, *akAktualisieren;
    QAction* Ansicht_Kalenderwoche = nullptr; // hidden unless the module offers it

    int Auswahl = 0;        // current row
    int Wiederfinden = -1;  // row to select after the next fill, -1 = keep Auswahl
    std::function<void()> Fortsetzung;  // runs once when the window is shown again
    std::function<void()> Fortsetzung2; // moves into Fortsetzung after that
    int Ergebnis = 0;                   // what the last child handed back

    void ListeAktualisieren();
    void SpaltenSetzen(const QStringList& titel);
    void ZeileHinzufuegen(QStringList werte);
    int Zeilenzahl() const { return modell_.rowCount(); }
    TListenModell& Modell() { return modell_; }
    // Opens `kind` as a child; `fortsetzung` runs once when this window is shown again.
    bool KindOeffnen(TGrundformular* kind, std::function<void()> fortsetzung);

    // Slots of the modules.
    virtual void ListeFuellen() {}
    virtual void Suchen(bool vonAnfang) { (void)vonAnfang; }
    // Base: the position line "n/m".
    virtual void EintragAnzeigen();
    virtual void EintragAendern() {}
    virtual void EintragNeu() {}
    virtual void EintragKopieren() {}
    // Base part of deleting: one of the five delete sounds, then a refresh.
    virtual void akLoeschenExecute();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    // The selection moved to `zeile` (also by a fill).
    void AuswahlZeigen();

private:
    void starten();
    void fortsetzen();
    void suchenAusfuehren(bool vonAnfang);

    TListenModell modell_;
    bool breitenAusInhalt_ = true;
};
