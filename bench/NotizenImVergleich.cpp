// The notes register beside SQLite, on the very same notes in the same run: a full load,
// the reloads after one foreign append and after one foreign change, the check that
// finds nothing changed, one append, and four processes appending at once. SQLite runs
// in WAL mode without flushing (synchronous=OFF), the store without flushing as well;
// the "dauerhaft" cases flush both (the store with fsync, SQLite with synchronous=FULL).
//
// Sizes: 10,000 and 100,000 notes by default; with --massstab_million also 1,000,000
// (building the files takes a while).
#include "notes/Notizen.h"
#include "store/Windows1252.h"
#include "store/Zaehler.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Builds the same generated notes twice, in the store's record files and in an SQLite table, and
// times matching operations on both. bestand creates one data set per size and resets it whenever
// a case asks again; the cases then open their own stores or connections on it. Cases about
// foreign writes use two of these in one process and time the reload alone through allein, while
// VierProzesse forks separate writers. SQLite errors from running statements become exceptions in
// pruefen. main registers the cases at run time, because the sizes depend on an option.
void pruefen(int rc, sqlite3* db, const char* was) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string(was) + ": " + sqlite3_errmsg(db));
}

void ausfuehren(sqlite3* db, const char* sql) {
    pruefen(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db, sql);
}

// The caller owns the connection and closes it with sqlite3_close, after its statements are
// finalized.
sqlite3* oeffnen(const QString& pfad, bool dauerhaft = false) {
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(pfad).constData(), &db) != SQLITE_OK)
        throw std::runtime_error("SQLite-Datei lässt sich nicht öffnen");
    // Lets a blocked statement wait up to ten seconds for a lock; without it, writers in the
    // four-process case could fail at once with SQLITE_BUSY.
    sqlite3_busy_timeout(db, 10000);
    ausfuehren(db, "PRAGMA journal_mode=WAL");
    // WAL mode is stored in the database file, but synchronous belongs to the connection, so it
    // has to be set at each opening.
    ausfuehren(db, dauerhaft ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=OFF");
    return db;
}

// One prepared statement, finalized with its scope.
struct TAnweisung {
    sqlite3* db;
    sqlite3_stmt* st = nullptr;
    // If preparing fails, the constructor throws and the destructor does not run; SQLite leaves st
    // null in that case, so there is nothing to finalize.
    TAnweisung(sqlite3* d, const char* sql) : db(d) {
        pruefen(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), db, sql);
    }
    ~TAnweisung() { sqlite3_finalize(st); }
    TAnweisung(const TAnweisung&) = delete;
    TAnweisung& operator=(const TAnweisung&) = delete;
};

// A data directory with the notes in the record layout and the same notes in SQLite.
struct TBestand {
    QTemporaryDir ordner;
    std::shared_ptr<TStoreUmgebung> umgebung;
    QString dat, txm, sqlite;
    // anzahl and textGroesse keep the size as built; zuruecksetzen cuts back to them.
    int anzahl = 0;
    qint64 textGroesse = 0;
};

QByteArray notiztext(std::mt19937& zufall) {
    static const QStringList woerter =
        QStringLiteral("Kunde ruft zurück wegen Braillezeile Akku tauschen Rechnung offen Termin "
                       "Mittwoch Vorlesegerät Lupe geliefert Garantie prüfen Frau Müller bittet "
                       "um Rückruf")
            .split(QLatin1Char(' '));
    std::uniform_int_distribution<int> laenge(20, 200);
    std::uniform_int_distribution<qsizetype> wort(0, woerter.size() - 1);
    const qsizetype soll = laenge(zufall);
    QByteArray text;
    // Adds whole words until the target is reached, then cuts to the exact length, possibly inside
    // a word: for 20 bytes, "Kunde ruft Müller " has 18, "Akku " makes 23, and "Kunde ruft Müller
    // Ak" remains. Windows-1252 uses one byte per character, so the cut splits none.
    while (text.size() < soll)
        text += Win1252::kodieren(woerter[wort(zufall)]) + ' ';
    text.truncate(soll);
    return text;
}

// Binds the nine parameters in the column order of Einfuegen; the caller steps and resets. Text
// position and length are left out, since the blob carries its own length.
void einfuegen(sqlite3_stmt* st, const NotizSatz& s, const QByteArray& text) {
    sqlite3_bind_int(st, 1, s.Nummer);
    sqlite3_bind_int(st, 2, s.Geloescht);
    sqlite3_bind_int(st, 3, s.Gesperrt);
    sqlite3_bind_int(st, 4, s.Wichtig);
    sqlite3_bind_double(st, 5, s.Zeitstempel);
    sqlite3_bind_int(st, 6, s.Ersteller);
    sqlite3_bind_int(st, 7, s.HV);
    sqlite3_bind_int(st, 8, s.Kategorie);
    sqlite3_bind_blob(st, 9, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

constexpr const char* Einfuegen =
    "INSERT INTO notizen(nummer, geloescht, gesperrt, wichtig, zeitstempel, ersteller, hv, "
    "kategorie, text) VALUES (?,?,?,?,?,?,?,?,?)";
// Leaves out nummer: as INTEGER PRIMARY KEY it gets the highest number plus one. The timestamp and
// the text are parameters 1 and 2.
constexpr const char* NeuEinfuegen =
    "INSERT INTO notizen(geloescht, gesperrt, wichtig, zeitstempel, ersteller, hv, kategorie, "
    "text) VALUES (0,0,1,?,1,1,1,?)";
// The parameter is the last number already read; 0 starts from the first note. The order by number
// matters, since lesen keeps the number of the last row as its mark.
constexpr const char* Auswahl =
    "SELECT nummer, geloescht, gesperrt, wichtig, zeitstempel, ersteller, hv, kategorie, text "
    "FROM notizen WHERE nummer > ? AND geloescht = 0 AND gesperrt = 0 ORDER BY nummer";

std::unique_ptr<TBestand> anlegen(int anzahl) {
    auto b = std::make_unique<TBestand>();
    if (!b->ordner.isValid())
        throw std::runtime_error("kein temporäres Verzeichnis");
    b->umgebung = TStoreUmgebung::fuer(b->ordner.path());
    b->dat = b->umgebung->datenverzeichnis + QStringLiteral("notizen_004.dat");
    b->txm = b->umgebung->datenverzeichnis + QStringLiteral("notizen_004.txm");
    b->sqlite = b->umgebung->datenverzeichnis + QStringLiteral("notizen.sqlite");
    b->anzahl = anzahl;
    std::mt19937 zufall(4711);
    QByteArray saetze, texte;
    sqlite3* db = oeffnen(b->sqlite);
    ausfuehren(db,
               "CREATE TABLE notizen(nummer INTEGER PRIMARY KEY, geloescht INT, gesperrt INT, "
               "wichtig INT, zeitstempel REAL, ersteller INT, hv INT, kategorie INT, text BLOB)");
    // One transaction for all rows; otherwise each insert would commit on its own and slow the
    // build down.
    ausfuehren(db, "BEGIN");
    {
        // The inner block finalizes the statement before sqlite3_close, which refuses to close a
        // connection with open statements.
        TAnweisung ein(db, Einfuegen);
        for (int i = 0; i < anzahl; ++i) {
            const QByteArray text = notiztext(zufall);
            NotizSatz s{};
            s.Wichtig = i % 5 == 0 ? 1 : 0;
            s.Nummer = i + 1;
            // The offset is taken before the text is appended below, so it marks the first byte of
            // this note.
            s.Textposition = static_cast<std::int32_t>(texte.size());
            s.Textlaenge = static_cast<std::int32_t>(text.size());
            s.Zeitstempel = 46000.0 + i / 1000.0;
            s.Ersteller = static_cast<std::uint8_t>(i % 4);
            s.HV = static_cast<std::uint8_t>((i + 1) % 4);
            s.Kategorie = 1;
            saetze.append(reinterpret_cast<const char*>(&s), sizeof s);
            texte += text;
            einfuegen(ein.st, s, text);
            pruefen(sqlite3_step(ein.st), db, "insert");
            // A stepped statement must be reset before it can be bound again for the next note.
            sqlite3_reset(ein.st);
        }
    }
    ausfuehren(db, "COMMIT");
    // Moves the log into the database file and empties it, so no case starts with the whole build
    // still in the log.
    ausfuehren(db, "PRAGMA wal_checkpoint(TRUNCATE)");
    sqlite3_close(db);
    b->textGroesse = texte.size();
    for (const auto& [pfad, inhalt] : {std::pair{b->dat, saetze}, std::pair{b->txm, texte}}) {
        QFile f(pfad);
        if (!f.open(QIODevice::WriteOnly) || f.write(inhalt) != inhalt.size())
            throw std::runtime_error("Testdaten lassen sich nicht schreiben");
    }
    return b;
}

// Every case of one size starts from the same files: what an earlier case appended (tens
// of thousands of notes for the fast ones) is cut off again, so that no case runs on a
// register larger than its name says.
void zuruecksetzen(TBestand& b) {
    // Records have a fixed size, so cutting at a multiple keeps the first anzahl of them. Flags
    // that the change cases flipped inside that range stay flipped; the sizes alone are restored.
    if (!QFile::resize(b.dat, qint64{b.anzahl} * qint64{sizeof(NotizSatz)}) ||
        !QFile::resize(b.txm, b.textGroesse))
        throw std::runtime_error("Testdaten lassen sich nicht zurücksetzen");
    sqlite3* db = oeffnen(b.sqlite);
    // The original numbers are 1 to anzahl, so whatever lies above was appended. With those rows
    // gone, the next insert gets anzahl + 1 again.
    ausfuehren(
        db,
        QStringLiteral("DELETE FROM notizen WHERE nummer > %1").arg(b.anzahl).toUtf8().constData());
    ausfuehren(db, "PRAGMA wal_checkpoint(TRUNCATE)");
    sqlite3_close(db);
}

// One data set per size, built on first use and kept until the program ends. The benchmark library
// may call a case several times while it looks for an iteration count; each such call comes
// through here and starts from the original size.
TBestand& bestand(int anzahl) {
    static std::map<int, std::unique_ptr<TBestand>> alle;
    auto& b = alle[anzahl];
    if (!b)
        b = anlegen(anzahl);
    else
        zuruecksetzen(*b);
    return *b;
}

TNotizAnsicht alleNotizen() {
    return {0, true, false};
}

// What a load hands to the program: the records and their texts in one buffer.
struct TSqliteListe {
    struct Zeile {
        NotizSatz satz;
        // Offset and length within texte rather than a pointer, as the buffer may move while it
        // grows.
        std::size_t text, laenge;
    };
    std::vector<Zeile> zeilen;
    std::string texte;
    std::int64_t letzte = 0;

    // Reads the rows behind `letzte` and appends them.
    void lesen(sqlite3* db, sqlite3_stmt* st) {
        sqlite3_bind_int64(st, 1, letzte);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            Zeile z{};
            z.satz.Nummer = sqlite3_column_int(st, 0);
            z.satz.Geloescht = static_cast<std::uint8_t>(sqlite3_column_int(st, 1));
            z.satz.Gesperrt = static_cast<std::uint8_t>(sqlite3_column_int(st, 2));
            z.satz.Wichtig = static_cast<std::uint8_t>(sqlite3_column_int(st, 3));
            z.satz.Zeitstempel = sqlite3_column_double(st, 4);
            z.satz.Ersteller = static_cast<std::uint8_t>(sqlite3_column_int(st, 5));
            z.satz.HV = static_cast<std::uint8_t>(sqlite3_column_int(st, 6));
            z.satz.Kategorie = static_cast<std::uint8_t>(sqlite3_column_int(st, 7));
            // The blob pointer holds until the next step, so the bytes are copied into texte
            // below. For an empty blob SQLite returns null, which is why an empty string stands
            // in.
            const auto* t = static_cast<const char*>(sqlite3_column_blob(st, 8));
            z.laenge = static_cast<std::size_t>(sqlite3_column_bytes(st, 8));
            z.text = texte.size();
            texte.append(t ? t : "", z.laenge);
            zeilen.push_back(z);
            letzte = z.satz.Nummer;
        }
        // The loop ends on anything but a row; SQLITE_DONE passes, an error throws.
        pruefen(rc, db, "select");
        sqlite3_reset(st);
    }
    void allesLesen(sqlite3* db, sqlite3_stmt* st) {
        zeilen.clear();
        texte.clear();
        letzte = 0;
        lesen(db, st);
    }
};

int groesse(const benchmark::State& state) {
    return static_cast<int>(state.range(0));
}

void Groessen(benchmark::internal::Benchmark* b) {
    b->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
}

// Times `f` alone, for the cases that prepare each iteration with another workstation's
// write: PauseTiming and ResumeTiming cost some 30 µs of their own on this machine, more
// than a small reload.
template <class F> void allein(benchmark::State& state, F&& f) {
    // The time set here takes effect through UseManualTime, which registrieren sets for the cases
    // that call allein.
    const auto anfang = std::chrono::steady_clock::now();
    f();
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - anfang).count());
}

// ---- the store ----

void BM_Store_VollesLaden(benchmark::State& state) {
    TBestand& b = bestand(groesse(state));
    for (auto _ : state) {
        // A new store in each round has no earlier state to build on, so the load is a full one;
        // building and destroying it are timed too.
        TNotizen n(b.umgebung, alleNotizen);
        n.Laden();
        benchmark::DoNotOptimize(n.Anzahl());
    }
}

// A yardstick for the full load: the record file alone, read into a plain buffer without the
// texts. The buffer stays outside the loop, so later rounds reuse its memory.
void BM_Store_DatLesen(benchmark::State& state) {
    TBestand& b = bestand(groesse(state));
    std::vector<char> puffer;
    for (auto _ : state) {
        TDatei d = TDatei::oeffnen(b.dat, TDatei::Modus::Lesen, std::chrono::seconds(1));
        puffer.resize(static_cast<std::size_t>(d.groesse()));
        d.lesenIn(0, puffer.data(), d.groesse());
        benchmark::DoNotOptimize(puffer.data());
    }
}

void BM_Store_NachFremdemAnhaengen(benchmark::State& state) {
    TBestand& b = bestand(groesse(state));
    TNotizen ich(b.umgebung, alleNotizen);
    // Two stores on one directory play two workstations. This one is not loaded first, as it does
    // nothing but append.
    TNotizen fremd(b.umgebung, alleNotizen);
    ich.Laden();
    for (auto _ : state) {
        fremd.NeuMitTexten([](TNotiz& e) { e.HV = 1; }, {QStringLiteral("Bitte zurückrufen.")},
                           true);
        allein(state, [&] { ich.Laden(); });
    }
    // Guards the meaning of the case: the last reload must have been a partial one that touched
    // exactly one number, or the figure would be that of a larger load.
    if (ich.LetzteAenderung().ganz || ich.LetzteAenderung().nummern.size() != 1)
        state.SkipWithError("nicht nur der neue Satz gelesen");
}

void BM_Store_NachFremderAenderung(benchmark::State& state) {
    TBestand& b = bestand(groesse(state));
    TNotizen ich(b.umgebung, alleNotizen);
    TNotizen fremd(b.umgebung, alleNotizen);
    ich.Laden();
    fremd.Laden();
    int k = 0;
    for (auto _ : state) {
        // Strides of 7919 scatter the changed notes: with 10,000 of them the indexes run 0, 7919,
        // 5838. Flipping Wichtig makes each save a real change.
        const int i = (k++ * 7919) % fremd.Anzahl();
        if (!fremd.SperrenUndSpeichern(i, [](TNotiz& e) { e.Wichtig = e.Wichtig ? 0 : 1; }))
            state.SkipWithError("Speichern gescheitert");
        allein(state, [&] { ich.Laden(); });
    }
    if (ich.LetzteAenderung().ganz)
        state.SkipWithError("ganz gelesen");
}

void BM_Store_NichtsGeaendert(benchmark::State& state) {
    TBestand& b = bestand(groesse(state));
    TNotizen ich(b.umgebung, alleNotizen);
    ich.Laden();
    for (auto _ : state)
        ich.Laden();
}

void AnhaengenMessen(benchmark::State& state, bool dauerhaft) {
    TBestand& b = bestand(groesse(state));
    // A register with the description of TNotizen, except that dauerhaft is set by the caller. art
    // is static because it supplies the base class's argument, before the object itself is
    // constructed.
    struct Register : TRegister<TNotiz> {
        Register(std::shared_ptr<const TStoreUmgebung> u, bool d)
            : TRegister<TNotiz>(u, art(d), nullptr) {
            Einrichten();
        }
        static TRegisterArt art(bool d) {
            TRegisterArt a = TNotizen::Beschreibung();
            a.dauerhaft = d;
            return a;
        }
    } ich(b.umgebung, dauerhaft);
    ich.Laden();
    const QString text = QStringLiteral("Rückruf erbeten: die Braillezeile zeigt nach dem Update "
                                        "nur noch die Punkte 7 und 8, Akku bitte prüfen.");
    for (auto _ : state) {
        const TNotiz& n = ich.NeuMitTexten([](TNotiz& e) { e.HV = 1; }, {text}, true);
        benchmark::DoNotOptimize(n.Nummer);
    }
}
void BM_Store_Anhaengen(benchmark::State& state) {
    AnhaengenMessen(state, false);
}
void BM_Store_AnhaengenDauerhaft(benchmark::State& state) {
    AnhaengenMessen(state, true);
}

// Four processes, each appending 1000 notes at once; wall-clock time of all four.
template <class Anhaengen> void VierProzesse(benchmark::State& state, Anhaengen anhaengen) {
    for (auto _ : state) {
        std::vector<pid_t> kinder;
        // All four children are started before the first wait, so that their writing can overlap.
        for (int p = 0; p < 4; ++p) {
            const pid_t pid = ::fork();
            // The child must leave through _exit: a return would carry on the benchmark loop in
            // the child, and a normal exit would destroy the static data sets and with them the
            // temporary directories the parent still uses. For the same reason an exception is
            // caught here and turned into exit code 1.
            if (pid == 0) {
                int rc = 0;
                try {
                    anhaengen(1000);
                } catch (...) {
                    rc = 1;
                }
                ::_exit(rc);
            }
            kinder.push_back(pid);
        }
        for (const pid_t pid : kinder) {
            int status = 0;
            ::waitpid(pid, &status, 0);
            // Death by a signal counts as failure, as does a nonzero exit code.
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                state.SkipWithError("ein Prozess ist gescheitert");
        }
    }
    state.SetItemsProcessed(state.iterations() * 4000);
}

void BM_Store_VierProzesse(benchmark::State& state) {
    TBestand& b = bestand(groesse(state));
    // The store is created inside the child, after the fork, so the four processes share no store
    // object.
    VierProzesse(state, [&](int n) {
        TNotizen ich(b.umgebung, alleNotizen);
        for (int i = 0; i < n; ++i)
            ich.NeuMitTexten([](TNotiz& e) { e.HV = 1; }, {QStringLiteral("aus vier Prozessen")},
                             true);
    });
}

// ---- SQLite ----

void BM_Sqlite_VollesLaden(benchmark::State& state) {
    TBestand& b = bestand(groesse(state));
    for (auto _ : state) {
        // Opening and closing are in the timed part, as the store case also starts from nothing
        // each time.
        sqlite3* db = oeffnen(b.sqlite);
        {
            TAnweisung st(db, Auswahl);
            TSqliteListe l;
            l.allesLesen(db, st.st);
            benchmark::DoNotOptimize(l.zeilen.size());
        }
        sqlite3_close(db);
    }
}

void BM_Sqlite_NachFremdemAnhaengen(benchmark::State& state) {
    TBestand& b = bestand(groesse(state));
    sqlite3* ich = oeffnen(b.sqlite);
    sqlite3* fremd = oeffnen(b.sqlite);
    {
        TAnweisung lesen(ich, Auswahl);
        TAnweisung neu(fremd, NeuEinfuegen);
        TSqliteListe l;
        // Sets the mark letzte to the last note, so that the reads in the loop fetch just what
        // comes behind it.
        l.allesLesen(ich, lesen.st);
        const QByteArray text = Win1252::kodieren(QStringLiteral("Bitte zurückrufen."));
        for (auto _ : state) {
            sqlite3_bind_double(neu.st, 1, 46000.0);
            sqlite3_bind_blob(neu.st, 2, text.constData(), static_cast<int>(text.size()),
                              SQLITE_STATIC);
            // Without BEGIN each insert commits on its own, so the other connection can see it
            // right away.
            pruefen(sqlite3_step(neu.st), fremd, "insert");
            sqlite3_reset(neu.st);
            allein(state, [&] { l.lesen(ich, lesen.st); }); // only the new rows
        }
    }
    sqlite3_close(fremd);
    sqlite3_close(ich);
}

void BM_Sqlite_NachFremderAenderung(benchmark::State& state) {
    TBestand& b = bestand(groesse(state));
    sqlite3* ich = oeffnen(b.sqlite);
    sqlite3* fremd = oeffnen(b.sqlite);
    {
        TAnweisung lesen(ich, Auswahl);
        // 1 - wichtig turns 0 into 1 and back, so each update changes the row.
        TAnweisung aendern(fremd, "UPDATE notizen SET wichtig = 1 - wichtig WHERE nummer = ?");
        TSqliteListe l;
        l.allesLesen(ich, lesen.st);
        int k = 0;
        for (auto _ : state) {
            // Numbers begin at 1, hence the + 1: with 10,000 notes and k = 2 the remainder is 5838
            // and the note 5839.
            sqlite3_bind_int(aendern.st, 1, (k++ * 7919) % b.anzahl + 1);
            pruefen(sqlite3_step(aendern.st), fremd, "update");
            sqlite3_reset(aendern.st);
            // Which row changed is not known: everything again.
            allein(state, [&] { l.allesLesen(ich, lesen.st); });
        }
    }
    sqlite3_close(fremd);
    sqlite3_close(ich);
}

void BM_Sqlite_NichtsGeaendert(benchmark::State& state) {
    TBestand& b = bestand(groesse(state));
    sqlite3* ich = oeffnen(b.sqlite);
    {
        // The value of data_version changes when another connection has committed, so a program
        // can compare it with the last one instead of reading the notes.
        TAnweisung version(ich, "PRAGMA data_version");
        for (auto _ : state) {
            pruefen(sqlite3_step(version.st), ich, "data_version");
            benchmark::DoNotOptimize(sqlite3_column_int64(version.st, 0));
            sqlite3_reset(version.st);
        }
    }
    sqlite3_close(ich);
}

// Each step is a transaction of its own; with dauerhaft, synchronous=FULL flushes the log at each
// commit, so that case pays for a flush per note.
void SqliteAnhaengen(benchmark::State& state, bool dauerhaft) {
    TBestand& b = bestand(groesse(state));
    sqlite3* ich = oeffnen(b.sqlite, dauerhaft);
    {
        TAnweisung neu(ich, NeuEinfuegen);
        const QByteArray text =
            Win1252::kodieren(QStringLiteral("Rückruf erbeten: die Braillezeile zeigt nach dem "
                                             "Update nur noch die Punkte 7 und 8, Akku bitte "
                                             "prüfen."));
        for (auto _ : state) {
            sqlite3_bind_double(neu.st, 1, 46000.0);
            sqlite3_bind_blob(neu.st, 2, text.constData(), static_cast<int>(text.size()),
                              SQLITE_STATIC);
            pruefen(sqlite3_step(neu.st), ich, "insert");
            sqlite3_reset(neu.st);
        }
    }
    sqlite3_close(ich);
}
void BM_Sqlite_Anhaengen(benchmark::State& state) {
    SqliteAnhaengen(state, false);
}
void BM_Sqlite_AnhaengenDauerhaft(benchmark::State& state) {
    SqliteAnhaengen(state, true);
}

void BM_Sqlite_VierProzesse(benchmark::State& state) {
    TBestand& b = bestand(groesse(state));
    VierProzesse(state, [&](int n) {
        // An SQLite connection must not be carried across fork, so each child opens its own. The
        // writers queue for the one write lock under the busy timeout set in oeffnen.
        sqlite3* ich = oeffnen(b.sqlite);
        {
            TAnweisung neu(ich, NeuEinfuegen);
            const QByteArray text = QByteArrayLiteral("aus vier Prozessen");
            for (int i = 0; i < n; ++i) {
                sqlite3_bind_double(neu.st, 1, 46000.0);
                sqlite3_bind_blob(neu.st, 2, text.constData(), static_cast<int>(text.size()),
                                  SQLITE_STATIC);
                pruefen(sqlite3_step(neu.st), ich, "insert");
                sqlite3_reset(neu.st);
            }
        }
        sqlite3_close(ich);
    });
}

void registrieren(bool million) {
    const auto groessen = [million](benchmark::internal::Benchmark* b) {
        Groessen(b);
        if (million)
            b->Arg(1000000);
    };
    // Side by side: each store case right before its SQLite peer.
    groessen(benchmark::RegisterBenchmark("Store/VollesLaden", BM_Store_VollesLaden));
    groessen(benchmark::RegisterBenchmark("Sqlite/VollesLaden", BM_Sqlite_VollesLaden));
    groessen(benchmark::RegisterBenchmark("Store/DatLesen", BM_Store_DatLesen));
    // UseManualTime makes the library report the time that allein measured; the foreign write
    // stays out of the result.
    groessen(
        benchmark::RegisterBenchmark("Store/NachFremdemAnhaengen", BM_Store_NachFremdemAnhaengen)
            ->UseManualTime());
    groessen(
        benchmark::RegisterBenchmark("Sqlite/NachFremdemAnhaengen", BM_Sqlite_NachFremdemAnhaengen)
            ->UseManualTime());
    groessen(
        benchmark::RegisterBenchmark("Store/NachFremderAenderung", BM_Store_NachFremderAenderung)
            ->UseManualTime());
    groessen(
        benchmark::RegisterBenchmark("Sqlite/NachFremderAenderung", BM_Sqlite_NachFremderAenderung)
            ->UseManualTime());
    groessen(benchmark::RegisterBenchmark("Store/NichtsGeaendert", BM_Store_NichtsGeaendert));
    groessen(benchmark::RegisterBenchmark("Sqlite/NichtsGeaendert", BM_Sqlite_NichtsGeaendert));
    groessen(benchmark::RegisterBenchmark("Store/Anhaengen", BM_Store_Anhaengen));
    groessen(benchmark::RegisterBenchmark("Sqlite/Anhaengen", BM_Sqlite_Anhaengen));
    groessen(benchmark::RegisterBenchmark("Store/AnhaengenDauerhaft", BM_Store_AnhaengenDauerhaft));
    groessen(
        benchmark::RegisterBenchmark("Sqlite/AnhaengenDauerhaft", BM_Sqlite_AnhaengenDauerhaft));
    // Wall-clock time, because the work happens in the children and the parent's own processor
    // time would hardly show it. The three rounds are fixed, each adding 4000 notes.
    groessen(benchmark::RegisterBenchmark("Store/VierProzesse", BM_Store_VierProzesse)
                 ->Iterations(3)
                 ->UseRealTime());
    groessen(benchmark::RegisterBenchmark("Sqlite/VierProzesse", BM_Sqlite_VierProzesse)
                 ->Iterations(3)
                 ->UseRealTime());
}

} // namespace

int main(int argc, char** argv) {
    bool million = false;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        // The program's own option is kept from the benchmark library, which does not know it; the
        // program name stays first in rest, as Initialize expects.
        if (std::strcmp(argv[i], "--massstab_million") == 0)
            million = true;
        else
            rest.push_back(argv[i]);
    }
    int n = static_cast<int>(rest.size());
    registrieren(million);
    benchmark::Initialize(&n, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
