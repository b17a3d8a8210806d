#pragma once

#include "Fehler.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <cstdint>

// One open file for exactly one store operation. The descriptor is closed when the
// object goes, so nothing of the shared data directory stays open between operations.
//
// Locks are open-file-description locks (F_OFD_SETLK): they belong to this open,
// not to the process, so two stores in one process keep each other off just like
// two workstations do, and closing the file always drops them.
class TDatei {
public:
    enum class Modus { Lesen, LesenSchreiben, Anlegen /* read-write, create if missing */ };

    TDatei() = default;
    TDatei(TDatei&& o) noexcept;
    TDatei& operator=(TDatei&& o) noexcept;
    TDatei(const TDatei&) = delete;
    TDatei& operator=(const TDatei&) = delete;
    ~TDatei();

    // Opens at once; on failure `offen()` is false and `fehler()` holds errno.
    static TDatei versuchen(const QString& pfad, Modus modus);
    // Opens, retrying for up to `wartezeit` (a file server that is briefly away, a
    // file another program has just replaced). Throws NichtGefunden naming the file.
    static TDatei oeffnen(const QString& pfad, Modus modus, std::chrono::milliseconds wartezeit);

    bool offen() const { return fd_ >= 0; }
    int fehler() const { return fehler_; }
    const QString& pfad() const { return pfad_; }

    std::int64_t groesse() const;
    // Reads exactly `laenge` bytes at `pos`, fewer only at the end of the file.
    QByteArray lesen(std::int64_t pos, std::int64_t laenge) const;
    void lesenIn(std::int64_t pos, void* ziel, std::int64_t laenge) const; // exactly, or throws
    void schreiben(std::int64_t pos, const void* daten, std::int64_t laenge) const;
    void schreiben(std::int64_t pos, const QByteArray& daten) const {
        schreiben(pos, daten.constData(), daten.size());
    }
    void kuerzen(std::int64_t laenge) const;
    void sichern() const; // fsync
    struct Kennung {
        std::uint64_t geraet = 0, knoten = 0;
        bool operator==(const Kennung&) const = default;
    };
    Kennung kennung() const;

    // Byte-range lock; waits up to `wartezeit`, then throws Belegt. laenge 0 = to the end.
    void sperren(std::int64_t pos, std::int64_t laenge, bool exklusiv,
                 std::chrono::milliseconds wartezeit) const;
    // Tries once; true when the lock was taken.
    bool versucheSperre(std::int64_t pos, std::int64_t laenge, bool exklusiv) const;
    void entsperren(std::int64_t pos, std::int64_t laenge) const;

    // Where the one-byte lock that serialises appends sits: far behind any real
    // record, so it never touches a record lock.
    static constexpr std::int64_t AnhaengeSperre = std::int64_t{1} << 62;

private:
    [[noreturn]] void eaFehler(const char* was) const;

    int fd_ = -1;
    int fehler_ = 0;
    QString pfad_;
};

// The size of a record file; a size that is not a whole number of records is damage
// that must not be read past or appended to, so it throws Beschaedigt naming the file.
std::int64_t GanzeSaetze(const TDatei& d, std::int64_t satzgroesse);

// Small file-system helpers with the same error handling.
namespace Dateisystem {
bool existiert(const QString& pfad);
// rename() and make the change durable in the folder.
void umbenennen(const QString& von, const QString& nach);
void loeschen(const QString& pfad); // no error when already gone
void ordnerSichern(const QString& ordner);
// Writes a whole file under a temporary name, syncs it and renames it into place.
void atomarSchreiben(const QString& pfad, const QByteArray& inhalt);
QString systemFehler(int fehler);
} // namespace Dateisystem
