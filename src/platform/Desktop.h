#pragma once

#include <QChar>
#include <QString>
#include <functional>
#include <memory>

// What the program needs from the desktop beyond Qt: the two global hotkeys, the
// characters typed in any program (for Autotext), and keystrokes sent to whatever
// window has the focus. A desktop that cannot do one of these says so in `Hinweis`,
// and the program goes on without it.
class IDesktop {
public:
    enum class THotkey { Hauptfenster /* Ctrl+Alt+M */, Chat /* Ctrl+Alt+C */ };
    enum class TTaste { Rueckschritt, Pos1, Hoch, EinfuegenStrgV };

    virtual ~IDesktop() = default;

    // Registers Ctrl+Alt+M and Ctrl+Alt+C, also with NumLock or CapsLock on.
    virtual bool HotkeysAnmelden(std::function<void(THotkey)> ausgeloest) = 0;
    virtual void HotkeysAbmelden() = 0;
    // Reports every character typed in any program, in the main thread.
    virtual bool TastaturhakenStarten(std::function<void(QChar)> zeichen) = 0;
    virtual void TastaturhakenStoppen() = 0;
    virtual bool TasteSenden(TTaste taste) = 0;
    // Why something is missing, in German, for the status memo; empty when all works.
    virtual QString Hinweis() const = 0;
};

// The desktop the program runs on: X11 where there is one, else a desktop that can do
// none of these things and says why.
std::unique_ptr<IDesktop> DesktopErzeugen();
