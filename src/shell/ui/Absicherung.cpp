/*
 * Turns exceptions into an error sound and a message box at two levels: around one callback in
 * `Abgesichert` and around event delivery in `TAnwendung::notify`. Both pass the current exception
 * to `melden`, which picks the text by type and leaves sound and box to `zeigen`.
 */
#include "Absicherung.h"

#include "Meldungen.h"
#include "access/Sound.h"
#include "store/Fehler.h"

#include <exception>

namespace {

bool boxOffen = false;

void zeigen(const QString& text) {
    Fehlerton();
    if (boxOffen)
        return;
    boxOffen = true;
    Fehler(text);
    boxOffen = false;
}

// Shows what `fehler` holds; anything but an exception is passed on.
void melden(const std::exception_ptr& fehler) {
    // Rethrown so that the handlers can choose the text by type; std::exception has to stay last,
    // or it would catch std::bad_alloc before its own handler.
    try {
        std::rethrow_exception(fehler);
    } catch (const StoreFehler& f) {
        zeigen(f.text());
    } catch (const std::bad_alloc&) {
        zeigen(QStringLiteral("Der Arbeitsspeicher reicht für diesen Schritt nicht aus."));
    } catch (const std::exception& f) {
        zeigen(QStringLiteral("Unerwarteter Fehler: %1").arg(QString::fromLocal8Bit(f.what())));
    }
}

} // namespace

bool Abgesichert(const std::function<void()>& tun) {
    try {
        tun();
        return true;
    } catch (const std::exception&) {
        melden(std::current_exception());
    }
    return false;
}

TAnwendung::TAnwendung(int& argc, char** argv) : QApplication(argc, argv) {}

bool TAnwendung::notify(QObject* empfaenger, QEvent* ereignis) {
    try {
        return QApplication::notify(empfaenger, ereignis);
    } catch (const std::exception&) {
        melden(std::current_exception());
    }
    return false;
}
