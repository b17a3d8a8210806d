#pragma once

#include "store/Umgebung.h"

#include <QKeySequence>
#include <QMainWindow>
#include <functional>

class QMenu;
class QAction;
class TFensterliste;

// The base of every window: maximised, one at a time, with "&Datei" and "&Fenster"
// menus. It is also the owner that a store plays its status sounds through.
class TGrundformular : public QMainWindow, public IStatusEmpfaenger {
public:
    explicit TGrundformular(TFensterliste& fensterliste);
    ~TGrundformular() override;

    QMenu* Hauptmenue_Datei = nullptr;
    QMenu* Hauptmenue_Fenster = nullptr;
    QAction* Datei_Beenden = nullptr;

    TFensterliste& Fensterliste() const { return fensterliste_; }
    // Shows this newly created window in place of the current one (see TFensterliste).
    bool FensterOeffnen(bool alsKind);
    // Maximised, in front, with the keyboard focus.
    void Zeigen();

    // Diagnostic status sounds: played and waited for when `an` is set.
    void status(const QString& klangname, bool an);
    void statusWeg(bool an);
    // For the stores this window owns: they speak only with "/DebugSound2".
    void status(const QString& klangname) override;
    void statusWeg() override;

    // Connects `aktion` to `tun` through the guard of the window framework: a store
    // error shows its message and the window stays usable.
    void Verbinden(QAction* aktion, std::function<void()> tun);
    // A new action of this window, named `name` for tests and the screen reader's
    // tools, with its key (which works wherever the focus is in the window) and, when
    // given, what it does (through the guard, as Verbinden).
    QAction* NeueAktion(const char* name, const QString& text, const QKeySequence& taste = {},
                        std::function<void()> tun = {});

    // What the parent gets when this window closes: 1 saved with changes, 2 not.
    int ModalResult() const { return modalResult_; }
    void setModalResult(int r) { modalResult_ = r; }

protected:
    // Asked before the window closes; false keeps it open.
    virtual bool DarfSchliessen() { return true; }
    // After the window left the window list.
    virtual void Geschlossen() {}
    void closeEvent(QCloseEvent* e) override;
    // Every key handler, show, close and timer event of a window runs under the guard.
    bool event(QEvent* e) override;

private:
    TFensterliste& fensterliste_;
    int modalResult_ = 0;
    bool geschlossen_ = false;
};
