#pragma once

#include "platform/Desktop.h"

#include <QString>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QMimeData;

// The last five characters typed in any program, for ",name": a blank or Enter empties
// it; only the comma, A-Z and a-x are collected (y and z never start a template name).
class TAutotextPuffer {
public:
    // The short name after the comma when what was typed so far ends in ",name".
    std::optional<QString> Zeichen(QChar c);
    const QString& Inhalt() const { return puffer_; }

private:
    QString puffer_;
};

// Replaces ",name" typed in any program by the template's text: Backspaces over what
// was typed, the text through the clipboard and Ctrl+V, then the caret back to the
// start of the text. The pauses between the keys run on a timer, so the program keeps
// answering meanwhile; on X11 it must, because the target program fetches the pasted
// text from us while we wait. The user's clipboard is put back at the end.
class TAutotext {
public:
    static constexpr int PauseRueckschritt = 50;
    static constexpr int PauseEinfuegen = 500;
    static constexpr int PauseHoch = 100;

    // `vorlagentext` answers a template's text with placeholders replaced, nothing for
    // an unknown name.
    TAutotext(IDesktop& desktop,
              std::function<std::optional<QString>(const QString&)> vorlagentext);
    ~TAutotext();

    // Starts the replacement; false for an unknown name or while one still runs.
    bool Ausloesen(const QString& kurzname);
    bool Laeuft() const { return !schritte_.empty() || timer_.isActive(); }

private:
    void Weiter();
    IDesktop& desktop_;
    std::function<std::optional<QString>(const QString&)> vorlagentext_;
    struct Schritt {
        int pause; // ms before the step
        std::function<void()> tun;
    };
    std::deque<Schritt> schritte_;
    QTimer timer_;
    std::unique_ptr<QMimeData> gemerkt_;
};
