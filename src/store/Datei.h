#pragma once

#include "Fehler.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>

// The lock map: which lock byte means what. TSperrbereich below is the only place that
// says where a lock sits; TDatei locks nothing else.
//
// Every lock of the program sits on lock bytes from Basis = 2^40 (1 TiB) on, far past
// the end of any file of the data directory, the way a database keeps a lock-byte page
// behind its data. Over an SMB share byte-range locks are mandatory: a lock over a data
// byte would make an older copy of the program, which reads and writes those bytes
// without any lock, fail with an access error. Lock bytes past the end hold no data, so
// nobody ever reads or writes them, and the locks only meet the locks of this program.
// Readers take the lock shared, writers exclusively; a shared lock over the whole range
// waits for every single writer and every append, an exclusive one keeps all of them off.
//
// | Purpose       | File             | Lock bytes         | Kind | Who holds it, how long     |
// |---------------|------------------|--------------------|------|----------------------------|
// | whole         | record file .dat | Alle():            | S    | Laden, export, admin check |
// | register      |                  | Basis .. +2^32     |      | and dump: while it reads   |
// |               |                  |                    | X    | reorganisation: from the   |
// |               |                  |                    |      | read to the rename         |
// | new record    | record file .dat | Anhaengen(): Basis | X    | Neu: size, write record    |
// | check and     | record file .dat | Abgleich():        | X    | a register's own check     |
// | write         |                  | Basis + 2^32       |      | that spans a read and its  |
// |               |                  |                    |      | writes (time clock: open   |
// |               |                  |                    |      | entry, then append/close)  |
// | record n >= 1 | record file .dat | Satz(n): Basis + n | X    | Sperren, Speichern: read,  |
// |               |                  |                    |      | compare, write             |
// | texts         | memo file .txm   | Anhaengen()        | X    | TextAnhaengen: size, write |
// |               |                  |                    | X    | reorganisation: its read   |
// |               |                  |                    | S    | TexteLaden: its read       |
// | counter slot  | Counter_001.dat  | Zaehlerplatz(k):   | -    | IstAktuell reads unlocked  |
// | k = 0 .. 50   |                  | Basis + k + 1      | X    | AenderungMelden: read, add |
// |               |                  |                    |      | one, write                 |
// | new counter   | Counter_001.dat  | Alle()             | X    | first store: size check    |
// | file          |                  |                    |      | and zero fill              |
// | user n >= 1   | anwender_020.dat | Satz(n)            | X    | AktuellenSpeichern: read,  |
// |               |                  |                    |      | merge, write               |
// | all users     | anwender_020.dat | Alle()             | S    | Laden, admin: its read     |
// |               |                  |                    | X    | AlleSpeichern: from the    |
// |               |                  |                    |      | read to the rename         |
// | templates     | Vorlagen_003.dat | Alle()             | S    | Laden: its read            |
// |               |                  |                    | X    | AlleSpeichern: from the    |
// |               |                  |                    |      | read to the rename         |
// |               |                  | Anhaengen()        | X    | Neu: size, write record    |
// | messages of   | "NN.dat"         | Anhaengen()        | X    | sender: one line; owner:   |
// | user NN       |                  |                    |      | reading and removing it    |
// | program runs  | Anwesenheit.lck  | Anwesenheit():     | S    | every program, whole run   |
// |               |                  | Basis              | X    | reorganisation, whole run  |
// | note mailbox  | Postabruf.uid    | Alle()             | X    | one mail intake pass, from |
// |               |                  |                    |      | the first read to the end  |
//
// S = shared, X = exclusive. Every file keeps its own map: the same byte in two files
// are two different locks.
//
// Record numbers are 32-bit, so one byte per record number mirrors the lock a record
// has, and the whole range (2^32 bytes) covers every one of them.
class TSperrbereich {
public:
    static constexpr std::int64_t Basis = std::int64_t{1} << 40;
    static constexpr std::int64_t Umfang = std::int64_t{1} << 32;

    static constexpr TSperrbereich Alle() { return {Basis, Umfang}; }
    static constexpr TSperrbereich Anhaengen() { return {Basis, 1}; }
    // `nummer` counts from 1, as the records' Nummer does.
    static constexpr TSperrbereich Satz(std::int64_t nummer) { return {Basis + nummer, 1}; }
    static constexpr TSperrbereich Zaehlerplatz(int platz) { return Satz(std::int64_t{platz} + 1); }
    static constexpr TSperrbereich Anwesenheit() { return {Basis, 1}; }
    // Past every record byte, so it never meets Alle(), Anhaengen() or Satz(n): a
    // register holds it around its whole check-then-write and still uses those.
    static constexpr TSperrbereich Abgleich() { return {Basis + Umfang, 1}; }

    constexpr std::int64_t pos() const { return pos_; }
    constexpr std::int64_t laenge() const { return laenge_; }

private:
    constexpr TSperrbereich(std::int64_t pos, std::int64_t laenge) : pos_(pos), laenge_(laenge) {}
    std::int64_t pos_;
    std::int64_t laenge_;
};
static_assert(TSperrbereich::Satz(std::numeric_limits<std::int32_t>::max()).pos() <
              TSperrbereich::Alle().pos() + TSperrbereich::Alle().laenge());

// One open file for exactly one store operation. The descriptor is closed when the
// object goes, so nothing of the shared data directory stays open between operations.
//
// Locks are open-file-description locks (F_OFD_SETLK): they belong to this open,
// not to the process, so two stores in one process keep each other off just like
// two workstations do, and closing the file always drops them.
class TDatei {
public:
    enum class Modus { Lesen, LesenSchreiben, Anlegen /* read-write, create if missing */ };
    // What a file created by `Anlegen` may do: owner and group read and write, others
    // nothing (rw-rw----), set as it stands, not narrowed by the umask. Every file of the
    // data directory alike: every workstation of the staff group opens every one of them
    // (the time clock of a colleague too), so a file only its creator could open would
    // lock the others out.
    static constexpr unsigned NeueDateiRechte = 0660;

    TDatei() = default;
    TDatei(TDatei&& o) noexcept;
    TDatei& operator=(TDatei&& o) noexcept;
    TDatei(const TDatei&) = delete;
    TDatei& operator=(const TDatei&) = delete;
    ~TDatei();

    // Opens at once; on failure `offen()` is false and `fehler()` holds errno. Only a
    // regular file is opened: a pipe, device or folder in its place would block the
    // open or every read, so it is refused (`keineDatei()`) without waiting on it.
    static TDatei versuchen(const QString& pfad, Modus modus);
    // The same; a file that `Anlegen` creates gets `rechte` instead of NeueDateiRechte.
    static TDatei versuchen(const QString& pfad, Modus modus, unsigned rechte);
    // Opens, retrying for up to `wartezeit` (a file server that is briefly away, a
    // file another program has just replaced). Throws NichtGefunden naming the file (for
    // a missing permission Dateisystem::keineBerechtigungText), and at once Beschaedigt
    // for something that is not a regular file.
    static TDatei oeffnen(const QString& pfad, Modus modus, std::chrono::milliseconds wartezeit);
    // Opens without creating and takes the lock (waiting up to `wartezeit`) before the
    // file is looked at, so that one look tells both whether it is a regular file and its
    // size under the lock (`groesseBeimSperren`): one call to the system less than
    // `versuchen`, `sperren` and `groesse`. Something that is no regular file is closed
    // again before a byte is read, as with `versuchen`.
    static TDatei versuchenUndSperren(const QString& pfad, Modus modus, TSperrbereich bereich,
                                      bool exklusiv, std::chrono::milliseconds wartezeit);
    // The same, retrying the open like `oeffnen`.
    static TDatei oeffnenUndSperren(const QString& pfad, Modus modus, TSperrbereich bereich,
                                    bool exklusiv, std::chrono::milliseconds wartezeit);

    bool offen() const { return fd_ >= 0; }
    int fehler() const { return fehler_; }
    bool keineDatei() const { return keineDatei_; }
    const QString& pfad() const { return pfad_; }

    std::int64_t groesse() const;
    // The size right after the lock of `versuchenUndSperren`; -1 after any other open.
    std::int64_t groesseBeimSperren() const { return groesseBeimSperren_; }
    // Reads exactly `laenge` bytes at `pos`, fewer only at the end of the file.
    QByteArray lesen(std::int64_t pos, std::int64_t laenge) const;
    void lesenIn(std::int64_t pos, void* ziel, std::int64_t laenge) const; // exactly, or throws
    void schreiben(std::int64_t pos, const void* daten, std::int64_t laenge) const;
    void schreiben(std::int64_t pos, const QByteArray& daten) const {
        schreiben(pos, daten.constData(), daten.size());
    }
    void kuerzen(std::int64_t laenge) const;
    void sichern() const; // fsync
    // Told the path of every file that `sichern` flushed, after the flush; for checks
    // that a write is durable before it is reported. nullptr: nobody.
    using Sicherungsbeobachter = void (*)(const QString& pfad);
    static void setSicherungsbeobachter(Sicherungsbeobachter b);
    struct Kennung {
        std::uint64_t geraet = 0, knoten = 0;
        bool operator==(const Kennung&) const = default;
    };
    // Which file this open reached (device and inode, as the open found them; an open
    // file never becomes another one).
    Kennung kennung() const { return kennung_; }

    // Locks lock bytes of the map above; waits up to `wartezeit`, then throws Belegt.
    // A shared lock needs the file open for reading, an exclusive one for writing.
    void sperren(TSperrbereich bereich, bool exklusiv, std::chrono::milliseconds wartezeit) const;
    // Tries once; true when the lock was taken.
    bool versucheSperre(TSperrbereich bereich, bool exklusiv) const;
    void entsperren(TSperrbereich bereich) const;

private:
    [[noreturn]] void eaFehler(const char* was) const;
    // The open alone, and then the look that refuses anything but a regular file.
    static TDatei nurOeffnen(const QString& pfad, Modus modus, unsigned rechte, bool* neu);
    bool istDatei();

    int fd_ = -1;
    int fehler_ = 0;
    bool keineDatei_ = false;
    Kennung kennung_;
    std::int64_t groesseBeimSperren_ = -1;
    QString pfad_;
};

// The size of a record file; a size that is not a whole number of records is damage
// that must not be read past or appended to, so it throws Beschaedigt naming the file.
std::int64_t GanzeSaetze(const TDatei& d, std::int64_t satzgroesse);
// The same for the size found right after the lock (TDatei::versuchenUndSperren).
std::int64_t GanzeSaetzeBeimSperren(const TDatei& d, std::int64_t satzgroesse);

// Small file-system helpers with the same error handling.
namespace Dateisystem {
bool existiert(const QString& pfad);
// Which file the path names now (device and inode), without opening it; none when there
// is nothing under it.
std::optional<TDatei::Kennung> kennung(const QString& pfad);
// The path of the file or folder `name` in `ordner` as the folder spells it: the exact
// name when it exists, else an entry whose name differs only in letter case (a directory
// copied from a Windows share writes "Notizen_004.dat" or "COUNTER_001.DAT"), else
// `name` as given, which is the spelling a new file is created with. Every file of the
// data directory and the tenant settings are opened through this, so that no second
// spelling of a file ever appears. `ordner` may end with '/' or not.
QString finden(const QString& ordner, const QString& name);
// rename() and make the change durable in the folder.
void umbenennen(const QString& von, const QString& nach);
void loeschen(const QString& pfad); // no error when already gone
void ordnerSichern(const QString& ordner);
// Writes a whole file under a temporary name, syncs it and renames it into place.
void atomarSchreiben(const QString& pfad, const QByteArray& inhalt);
QString systemFehler(int fehler);
// The message for a path that names a folder, pipe or device instead of a file.
QString keineDateiText(const QString& pfad);
// Whether an open failed for want of permission (EACCES, EPERM) rather than for a
// missing or busy file.
bool keineBerechtigung(int fehler);
// The message for a file this account may not open: "Keine Berechtigung für <file>
// (Besitzer <name>, Rechte rw-rw----)", owner and rights as the file has them now. When
// the file itself cannot be looked at, the nearest folder above it that can be is named
// with its owner and rights: that is where the permission is missing.
QString keineBerechtigungText(const QString& pfad);
} // namespace Dateisystem
