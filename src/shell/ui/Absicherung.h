#pragma once

#include <QApplication>
#include <concepts>
#include <functional>

// The one place where an error of the record store meets the user. A file server that
// pauses, a lock another workstation holds too long, a damaged file: the store throws
// StoreFehler, and whatever the user was doing ends with the store's message in the
// "Fehler" box and the error sound, while the window stays open and usable.
//
// Windows never catch store errors themselves. The window framework runs every action,
// key handler, timer and continuation through `Abgesichert`; `TAnwendung` is the last
// net for anything that still slips through.

// Runs `tun`. A StoreFehler (or any other std::exception) is shown and answered with
// false; while one such box is open, further errors only sound, so a timer that fails
// again and again cannot stack boxes.
bool Abgesichert(const std::function<void()>& tun);

// A slot that runs under `Abgesichert`, for connect().
template <class F> auto Gesichert(F f) {
    // Constrained, so that connect() can count the arguments the slot really takes.
    return [f = std::move(f)](
        auto&&... argumente) mutable requires std::invocable<F&, decltype(argumente)...> {
        Abgesichert([&] { f(std::forward<decltype(argumente)>(argumente)...); });
    };
}

// The program's application object: an error that escapes an event handler is shown
// instead of ending the program.
class TAnwendung : public QApplication {
public:
    TAnwendung(int& argc, char** argv);
    bool notify(QObject* empfaenger, QEvent* ereignis) override;
};
