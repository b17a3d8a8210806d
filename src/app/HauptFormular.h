#pragma once

#include "Autotext.h"
#include "shell/ui/Grundformular.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>

class QSystemTrayIcon;
class QTimer;
class QTreeWidget;
class TAnwender;
class TMSMemo;
class IDesktop;

// The home of the program: the signed-in user's modules, a status memo for messages
// from colleagues, the menus and the timers. Module windows take its place on screen
// while they are open; it can hide in the notification area.
class THauptFormular : public TGrundformular {
public:
    // Creates a module's window; the window opens itself with FensterOeffnen.
    using TModulFabrik = std::function<TGrundformular*(THauptFormular&)>;
    // The module windows this program can open, by module number. Only these modules
    // are offered in the list; set before StartAbschliessen.
    void ModuleSetzen(std::map<int, TModulFabrik> module) { module_ = std::move(module); }

    THauptFormular(TFensterliste& fensterliste, TAnwender& anwender);
    ~THauptFormular() override;

    QTreeWidget* liAuswahl = nullptr;
    TMSMemo* meStatus = nullptr;
    QMenu* Hauptmenue_Extras = nullptr;
    QMenu* Hauptmenue_Einstellungen = nullptr;
    QAction *Datei_Reorganisation, *Datei_UpdateDatei, *Datei_Info, *Datei_Minimieren;
    QAction *Extras_Uhr, *Extras_Chat;
    QAction *Einstellungen_Vorlagen, *Einstellungen_Anwender, *Einstellungen_Allgemein,
        *Einstellungen_Eigene;
    QTimer *tiUhrzeit, *tiWecker, *tiMailempfang;

    TAnwender& Anwender() { return anwender_; }
    // Menu items whose function is not built yet; never offered.
    QList<QAction*> NochNichtGebaut() const {
        return {Datei_Reorganisation, Datei_UpdateDatei, Extras_Uhr};
    }
    // Called when the start-up is complete: admin menus, timers, the module list.
    void StartAbschliessen(const QString& programmtitel, const QString& mandant);
    bool StartKomplett() const { return startKomplett_; }
    bool ModulOffen() const;

    void ModullisteFuellen();
    void ModulOeffnen(int zeile);
    void Verschieben(int richtung);
    void Minimieren();
    void Wiederherstellen();
    void StatusZeile(const QString& text);
    // The two hotkeys of the desktop.
    void HotkeyHauptfenster();
    void HotkeyChat();
    // A character typed in any program (Autotext collects them).
    void ZeichenGetippt(QChar c);
    const QString& Autotextpuffer() const { return autotext_.Inhalt(); }
    // Called with the short name when ",name" was typed; the templates do the rest.
    std::function<void(const QString&)> onAutotext;
    std::function<void()> onChat;
    // Asked every second while the program runs: the appointment reminder.
    std::function<void()> onWecker;
    // The note mailbox, asked every 30 seconds (tiMailempfang) while no module window
    // is open, so that no store is reloaded under a record being edited.
    std::function<void()> onMailempfang;
    void Mailempfang();

    void setDesktop(IDesktop* d) { desktop_ = d; }

    // What "Beenden" in the closing dialog answers: 1 Beenden, 2 Minimieren, 3 Abbrechen.
    static int BeendenFragen();

protected:
    bool DarfSchliessen() override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    // The user's last module as its place in his module list.
    void LetztesModulMerken(int modul);
    void Beenden();
    void InfoZeigen();

    TAnwender& anwender_;
    IDesktop* desktop_ = nullptr;
    std::unique_ptr<QSystemTrayIcon> symbol_;
    QString programmtitel_;
    bool startKomplett_ = false;
    bool beendet_ = false;
    TAutotextPuffer autotext_;
    std::map<int, TModulFabrik> module_;
};
