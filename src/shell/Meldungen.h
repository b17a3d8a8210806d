#pragma once

#include "store/Umgebung.h"

#include <QByteArray>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TAnwender;

// The message files of the data directory: one per user ("03.dat"), one line per
// message, Windows-1252 with CR LF. Senders append, the owner's program reads the file
// and removes it. Both hold the same byte-range lock for their step and check that the
// file they locked is still the one under the name, so a message written while the
// owner reads is either read now or lands in a fresh file; never lost, never doubled.
namespace Nachrichten {

struct TNachricht {
    int von = 0;
    QString text;
    bool operator==(const TNachricht&) const = default;
};

// Data directory + the number with at least two digits + ".dat" (found in any letter
// case, so "03.DAT" of an older copy is the same file).
QString Dateipfad(const QString& datenverzeichnis, int nummer);
// The text as one line: line breaks and other control characters become blanks, so a
// pasted text cannot start a second message in someone else's name.
QString Einzeilig(const QString& text);
// One line with its CR LF. Senders up to 99 are written "00" + two digits, as every
// older copy of the program writes and reads them. Larger numbers do not fit there, so
// they use kind "01" + three digits: older copies skip that kind instead of reading a
// wrong sender and a cut text.
QByteArray Zeile(int von, const QString& text);
// A message line without its line end; nothing for a kind that is not shown or a line
// that does not have the shape. The text is made one line as on sending (a file written
// by anyone else may carry a CR that would start a forged line in the status memo), and
// cut after `TextGrenze` bytes with "…" as the mark.
std::optional<TNachricht> ZeileLesen(QByteArrayView zeile);
inline constexpr qsizetype TextGrenze = 4096;
// What one poll reads of a message file at most, in small pieces, keeping of each line
// only what `ZeileLesen` shows; of a larger file (or one of more lines) the rest is
// dropped, and one more message from nobody says so.
inline constexpr qsizetype DateiGrenze = 16 << 20;
inline constexpr qsizetype ZeilenGrenze = 1000; // lines per poll, the same way

// Appends one message to the recipient's file, creating it when there is none. Throws
// StoreFehler when the file cannot be written within the environment's waiting time.
void Anhaengen(const TStoreUmgebung& u, int an, int von, const QString& text);
// Appends the message to the file of every active administrator, in register order,
// as sent by `von`; returns how many got it. Unlike TMeldungen::AnAdminsSenden it needs
// no signed-in user (the command-line tool sends this way too) and leaves out users who
// have left. Throws StoreFehler as Anhaengen does.
int AnAktiveAdminsSenden(const TStoreUmgebung& u, const TAnwender& anwender, int von,
                         const QString& text);
// Reads and removes the user's file. Empty when there is none; throws StoreFehler
// (Belegt) when a sender holds it longer than `wartezeit`.
std::vector<TNachricht> Abholen(const TStoreUmgebung& u, int nummer,
                                std::chrono::milliseconds wartezeit);

} // namespace Nachrichten

// The message service of a running program: sends for the signed-in user and shows
// what others sent him, polling his file every five seconds. Shown lines go to
// `statuszeile` (the main window's status memo).
class TMeldungen {
public:
    static constexpr int Intervall = 5000;

    TMeldungen(std::shared_ptr<const TStoreUmgebung> umgebung, TAnwender& anwender,
               std::function<void(const QString&)> statuszeile);
    ~TMeldungen();
    TMeldungen(const TMeldungen&) = delete;
    TMeldungen& operator=(const TMeldungen&) = delete;

    // Appends the message to the recipient's file; with `anzeigen` the status memo gets
    // "Du: " + the text as sent. Throws StoreFehler when the file cannot be written.
    void NachrichtSenden(int empfaenger, const QString& text, bool anzeigen);
    // To every administrator, active or not, in register order, without echo.
    void AnAdminsSenden(const QString& text);
    // To every active user except the sender, one after the other.
    void AnAlleSenden(const QString& text, bool anzeigen);

    // One poll: shows every waiting message with its sender's Spitzname and the sound
    // "s_Nachricht". A busy or unreadable file is left for the next poll and said once
    // in the status memo (not again until a poll got through). Returns how many were
    // shown.
    int Abfragen();
    void Starten();
    void Stoppen();
    bool Laeuft() const { return timer_.isActive(); }
    QString Dateipfad() const;

private:
    std::shared_ptr<const TStoreUmgebung> umgebung_;
    TAnwender& anwender_;
    std::function<void(const QString&)> statuszeile_;
    QTimer timer_;
    bool stoerungGemeldet_ = false;
};
