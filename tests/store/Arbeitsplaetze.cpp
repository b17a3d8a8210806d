// Several workstations at once, with real processes. Each worker works on the same data
// directory through its own TNotizen and logs what it did; afterwards the parent holds
// the files against those logs: nothing lost, doubled, overwritten or undone.
//
//   tavrion-arbeitsplaetze --prozesse P --operationen N [--verzeichnis DIR] [--seed S]
//
// DIR is the data directory (created when missing, an existing register is worked on
// further); without it a temporary one is used. Exit code 0 when everything holds, 1
// when not, 2 for a wrong call. A plain main and no gtest, so that fork() happens while
// the process has only one thread.

#include "Kindprozess.h"
#include "notes/Notizen.h"
#include "store/Datum.h"
#include "store/Windows1252.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Uhr = std::chrono::steady_clock;
// A note's memo reference: position and length.
using Verweis = std::pair<std::int32_t, std::int32_t>;
constexpr Verweis KeinText{-1, 0};

// Only lock-free atomics work between processes on a shared page.
static_assert(std::atomic<std::int32_t>::is_always_lock_free);

// Every this many operations all workers stop, load and compare what they see.
constexpr int AbgleichAlle = 10;
int abgleiche(int operationen) {
    return (std::max(operationen, 1) - 1) / AbgleichAlle + 1;
}

void ausgeben(std::FILE* wohin, const QString& text) {
    const QByteArray b = text.toUtf8() + '\n';
    std::fwrite(b.constData(), 1, static_cast<std::size_t>(b.size()), wohin);
    std::fflush(wohin);
}

struct TAufruf {
    int prozesse = 4;
    int operationen = 150;
    QString verzeichnis;
    std::uint32_t startwert = 0;
};

// What a worker reports besides its log. Written by the worker only, read by the
// parent after the worker has ended.
struct TBilanz {
    std::int32_t angelegt = 0;
    std::int32_t gesperrtGeaendert = 0;
    std::int32_t geloescht = 0;
    std::int32_t ohneSperreGespeichert = 0;
    std::int32_t abgelehnt = 0;     // a save without lock refused as Konflikt: expected
    std::int32_t nichtGesperrt = 0; // Sperren said no: expected
    std::int32_t geladen = 0;
    std::int32_t doppelteSperren = 0;
    std::int32_t fehler = 0;
};

// What one worker saw at one quiet moment, when nobody wrote.
struct TAnblick {
    std::int32_t sichtbar = -1; // -1: did not look
    std::uint64_t pruefsumme = 0;
};

struct TKopf {
    std::atomic<std::int32_t> takt{0};
    std::atomic<std::int32_t> abbruch{0};
};

// One anonymous shared mapping, made before the fork: the barrier, a balance per
// worker, what each saw at each quiet moment and, per record number, who holds its
// lock right now.
class TGemeinsam {
public:
    TGemeinsam(int prozesse, int abgleiche, std::int32_t plaetze)
        : prozesse_(prozesse), abgleiche_(abgleiche), plaetze_(plaetze) {
        const auto p = static_cast<std::size_t>(prozesse);
        const auto a = static_cast<std::size_t>(abgleiche);
        const auto h = static_cast<std::size_t>(plaetze);
        groesse_ = abschnitt(sizeof(TKopf)) + abschnitt(sizeof(TBilanz) * p) +
                   abschnitt(sizeof(TAnblick) * p * a) +
                   abschnitt(sizeof(std::atomic<std::int32_t>) * h);
        basis_ =
            ::mmap(nullptr, groesse_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (basis_ == MAP_FAILED)
            throw std::runtime_error(std::strerror(errno));
        char* z = static_cast<char*>(basis_);
        kopf_ = new (z) TKopf;
        z += abschnitt(sizeof(TKopf));
        bilanzen_ = anlegen<TBilanz>(z, p);
        z += abschnitt(sizeof(TBilanz) * p);
        anblicke_ = anlegen<TAnblick>(z, p * a);
        z += abschnitt(sizeof(TAnblick) * p * a);
        halter_ = anlegen<std::atomic<std::int32_t>>(z, h);
    }
    ~TGemeinsam() { ::munmap(basis_, groesse_); }
    TGemeinsam(const TGemeinsam&) = delete;
    TGemeinsam& operator=(const TGemeinsam&) = delete;

    TKopf& kopf() { return *kopf_; }
    const TKopf& kopf() const { return *kopf_; }
    // Workers count from 1, as the creator byte of their notes does.
    TBilanz& bilanz(int w) { return bilanzen_[w - 1]; }
    const TBilanz& bilanz(int w) const { return bilanzen_[w - 1]; }
    TAnblick& anblick(int abgleich, int w) { return anblicke_[abgleich * prozesse_ + w - 1]; }
    const TAnblick& anblick(int abgleich, int w) const {
        return anblicke_[abgleich * prozesse_ + w - 1];
    }
    // Nullptr for a number no record of this run can have.
    std::atomic<std::int32_t>* halter(std::int32_t nummer) {
        return nummer >= 1 && nummer < plaetze_ ? &halter_[nummer] : nullptr;
    }
    int prozesse() const { return prozesse_; }
    int abgleiche() const { return abgleiche_; }

private:
    static std::size_t abschnitt(std::size_t n) { return (n + 63) / 64 * 64; }
    template <class T> static T* anlegen(char* z, std::size_t n) {
        T* erster = new (z) T();
        for (std::size_t i = 1; i < n; ++i)
            new (z + sizeof(T) * i) T();
        return erster;
    }

    int prozesse_;
    int abgleiche_;
    std::int32_t plaetze_;
    std::size_t groesse_ = 0;
    void* basis_ = nullptr;
    TKopf* kopf_ = nullptr;
    TBilanz* bilanzen_ = nullptr;
    TAnblick* anblicke_ = nullptr;
    std::atomic<std::int32_t>* halter_ = nullptr;
};

// Over the visible notes in list order: what every workstation must agree on.
class TPruefsumme {
public:
    void dazu(std::int32_t nummer, const QByteArray& text) {
        bytes(&nummer, sizeof nummer);
        bytes(text.constData(), static_cast<std::size_t>(text.size()));
        const char trenner = '\x1f';
        bytes(&trenner, 1);
    }
    std::uint64_t wert() const { return h_; }

private:
    void bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) {
            h_ ^= b[i];
            h_ *= 1099511628211ULL;
        }
    }
    std::uint64_t h_ = 14695981039346656037ULL;
};

// The log of a worker, one fact a line, tab-separated; texts percent-encoded UTF-8 so
// that CR LF survives:
//   NEU <Nummer>
//   TEXT <Nummer> <Position> <Länge> <Text>
//   GESPEICHERT <Nummer> <Position> <Länge> <neue Position> <neue Länge> <gelöscht>
// A save names the reference the record had when the worker read it and the one it
// wrote. Every save writes a fresh text or deletes, so in a store that never undoes
// anything the saves of one record form a single chain.
QString protokollPfad(const QString& ordner, int arbeitsplatz) {
    return QStringLiteral("%1/arbeitsplatz_%2.log").arg(ordner).arg(arbeitsplatz);
}

QString datPfad(const QString& daten) {
    return daten + TNotizen::Beschreibung().dateiBasisname + QStringLiteral(".dat");
}
QString txmPfad(const QString& daten) {
    return daten + TNotizen::Beschreibung().dateiBasisname + QStringLiteral(".txm");
}

QByteArray dateiLesen(const QString& pfad) {
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

struct TStoreMeldungen : IStoreMeldungen {
    int anzahl = 0;
    QString letzte;
    void Information(const QString& t) override {
        ++anzahl;
        letzte = t;
    }
};

class TArbeitsplatz {
public:
    TArbeitsplatz(int nummer, const TAufruf& aufruf, TGemeinsam& gemeinsam, const QString& daten,
                  const QString& protokollordner)
        : id_(nummer), aufruf_(aufruf), gemeinsam_(gemeinsam), bilanz_(gemeinsam.bilanz(nummer)),
          zufall_(aufruf.startwert * 7919U + static_cast<std::uint32_t>(nummer)),
          protokoll_(protokollPfad(protokollordner, nummer)), daten_(daten) {
        // Unbuffered: whatever a worker did before it died is still in its log.
        if (!protokoll_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
            throw std::runtime_error("Protokoll lässt sich nicht anlegen");
    }

    int Arbeiten() {
        // Start together, so that even creating the register's files is contended.
        Takt();
        try {
            auto u = TStoreUmgebung::fuer(daten_);
            // Four processes on two cores under the sanitizer: a lock may really be busy
            // for a while, but never this long.
            u->wartezeit = std::chrono::seconds(20);
            u->meldungen = &meldungen_;
            const int anwender = id_;
            notizen_ = std::make_unique<TNotizen>(u, [anwender] {
                return TNotizAnsicht{anwender, true, false};
            });
        } catch (const StoreFehler& e) {
            // The parent sees the exit and calls the others off their barriers.
            Fehler(QStringLiteral("Register öffnen: ") + e.text());
            return 1;
        }

        for (int op = 1; op <= aufruf_.operationen; ++op) {
            const int wurf = Zufall(0, 99);
            try {
                if (wurf < 30)
                    NeueNotiz(op);
                else if (wurf < 55)
                    SperrenUndAendern(op, false);
                else if (wurf < 65)
                    SperrenUndAendern(op, true);
                else if (wurf < 85)
                    OhneSperreAendern(op);
                else
                    Laden();
            } catch (const StoreFehler& e) {
                Fehler(QStringLiteral("op%1: %2").arg(op).arg(e.text()));
            }
            // Left alone the workers drift apart, and their appends would hardly ever
            // meet in the same microsecond: every operation starts in step.
            if (op == aufruf_.operationen)
                break;
            if (op % AbgleichAlle == 0)
                Abgleichen();
            else
                Takt();
        }
        Abgleichen();

        bilanz_.fehler += meldungen_.anzahl;
        if (meldungen_.anzahl > 0)
            ausgeben(stderr, QStringLiteral("w%1: %2 Meldungen des Registers, zuletzt: %3")
                                 .arg(id_)
                                 .arg(meldungen_.anzahl)
                                 .arg(meldungen_.letzte));
        return bilanz_.fehler == 0 && bilanz_.doppelteSperren == 0 ? 0 : 1;
    }

private:
    // Counts itself in and waits for all others. Spins instead of sleeping, so that all
    // leave within microseconds of each other. Gives up when the parent called the run
    // off (a worker died) or when the others do not come: no operation takes a minute.
    void Takt() {
        const std::int32_t ziel = ++takt_ * gemeinsam_.prozesse();
        auto& zaehler = gemeinsam_.kopf().takt;
        zaehler.fetch_add(1);
        const auto ende = Uhr::now() + std::chrono::minutes(1);
        while (zaehler.load() < ziel) {
            if (gemeinsam_.kopf().abbruch.load() != 0)
                return;
            if (Uhr::now() > ende) {
                Fehler(QStringLiteral("nach einer Minute sind beim %1. Takt nicht alle da")
                           .arg(takt_));
                gemeinsam_.kopf().abbruch.store(1);
                return;
            }
            std::this_thread::yield();
        }
    }

    // Once everybody has finished writing, each loads and notes what it sees; the
    // parent holds the views against each other and the last one against the file.
    void Abgleichen() {
        Takt();
        try {
            Laden();
            TPruefsumme summe;
            for (int i = 0; i < notizen_->Anzahl(); ++i)
                summe.dazu(notizen_->Eintrag(i).Nummer, Win1252::kodieren(notizen_->Text(i)));
            TAnblick& a = gemeinsam_.anblick(abgleich_, id_);
            a.sichtbar = notizen_->Anzahl();
            a.pruefsumme = summe.wert();
        } catch (const StoreFehler& e) {
            Fehler(QStringLiteral("Laden beim Abgleich: ") + e.text());
        }
        ++abgleich_;
        Takt();
    }

    void NeueNotiz(int op) {
        TNotiz& n = notizen_->Neu();
        const std::int32_t nummer = n.Nummer;
        protokollieren(QStringLiteral("NEU\t%1").arg(nummer));
        const bool meine = SperreEintragen(nummer);
        n.Wichtig = static_cast<std::uint8_t>(Zufall(0, 1));
        n.Zeitstempel = Datum::ausZeitpunkt(QDateTime::currentDateTime());
        n.Ersteller = static_cast<std::uint8_t>(id_);
        n.HV = static_cast<std::uint8_t>(Zufall(1, 9));
        const int index = notizen_->LetzterIndex();
        const Verweis vorher = VerweisVon(index);
        TextSetzen(index, op);
        Bedenkzeit();
        if (meine)
            SperreAustragen(nummer);
        const TStatus st = notizen_->Speichern(index);
        if (st.ok()) {
            Gespeichert(index, vorher);
            ++bilanz_.angelegt;
        } else {
            Fehler(QStringLiteral("op%1: neue Notiz %2 nicht gespeichert: %3")
                       .arg(op)
                       .arg(nummer)
                       .arg(st.text()));
        }
    }

    void SperrenUndAendern(int op, bool loeschen) {
        Laden();
        if (notizen_->Anzahl() == 0)
            return;
        const int i = Waehlen();
        Bedenkzeit(); // the list on the screen ages while the user picks
        if (!notizen_->Sperren(i)) {
            ++bilanz_.nichtGesperrt;
            return;
        }
        const std::int32_t nummer = notizen_->Eintrag(i).Nummer;
        const bool meine = SperreEintragen(nummer);
        const Verweis vorher = VerweisVon(i); // Sperren brought the record as the file has it
        if (loeschen) {
            notizen_->Eintrag(i).Geloescht = 1;
        } else {
            TextSetzen(i, op);
            notizen_->Eintrag(i).Wichtig ^= 1U;
        }
        Bedenkzeit();
        if (meine)
            SperreAustragen(nummer);
        const TStatus st = notizen_->Speichern(i);
        if (!st.ok()) {
            // Nobody may touch a record this store holds the lock of.
            Fehler(QStringLiteral("op%1: Speichern trotz eigener Sperre von %2 abgelehnt: %3")
                       .arg(op)
                       .arg(nummer)
                       .arg(st.text()));
            return;
        }
        Gespeichert(i, vorher);
        ++(loeschen ? bilanz_.geloescht : bilanz_.gesperrtGeaendert);
    }

    // What a careless window would do; the store must refuse it whenever someone else
    // wrote the record in between.
    void OhneSperreAendern(int op) {
        Laden();
        if (notizen_->Anzahl() == 0)
            return;
        const int i = Waehlen();
        const std::int32_t nummer = notizen_->Eintrag(i).Nummer;
        const Verweis vorher = VerweisVon(i);
        notizen_->Eintrag(i).Wichtig ^= 1U;
        notizen_->Eintrag(i).HV = static_cast<std::uint8_t>(Zufall(1, 9));
        TextSetzen(i, op);
        Bedenkzeit();
        const TStatus st = notizen_->Speichern(i);
        if (st.ok()) {
            Gespeichert(i, vorher);
            ++bilanz_.ohneSperreGespeichert;
        } else if (st.art() == FehlerArt::Konflikt) {
            ++bilanz_.abgelehnt;
        } else {
            Fehler(QStringLiteral("op%1: Speichern von %2: %3").arg(op).arg(nummer).arg(st.text()));
        }
    }

    // Half the time one of the newest notes, so that workers meet on the same records.
    int Waehlen() {
        const int letzter = notizen_->LetzterIndex();
        return Zufall(0, 1) == 0 ? Zufall(std::max(0, letzter - 2), letzter) : Zufall(0, letzter);
    }

    // The user at the form: the lock is held, or the loaded copy ages, for a moment.
    void Bedenkzeit() { std::this_thread::sleep_for(std::chrono::microseconds(Zufall(0, 3000))); }

    void Laden() {
        notizen_->Laden();
        ++bilanz_.geladen;
    }

    Verweis VerweisVon(int index) {
        const TNotiz& n = notizen_->Eintrag(index);
        return {n.Textposition, n.Textlaenge};
    }

    void TextSetzen(int index, int op) {
        const QString text = NeuerText(op);
        notizen_->TextSetzen(index, text);
        const TNotiz& n = notizen_->Eintrag(index);
        protokollieren(QStringLiteral("TEXT\t%1\t%2\t%3\t%4")
                           .arg(n.Nummer)
                           .arg(n.Textposition)
                           .arg(n.Textlaenge)
                           .arg(QString::fromLatin1(text.toUtf8().toPercentEncoding())));
        if (notizen_->Text(index) != text)
            Fehler(QStringLiteral("op%1: eigener Text von %2 kommt anders zurück")
                       .arg(op)
                       .arg(n.Nummer));
    }

    void Gespeichert(int index, const Verweis& vorher) {
        const TNotiz& n = notizen_->Eintrag(index);
        protokollieren(QStringLiteral("GESPEICHERT\t%1\t%2\t%3\t%4\t%5\t%6")
                           .arg(n.Nummer)
                           .arg(vorher.first)
                           .arg(vorher.second)
                           .arg(n.Textposition)
                           .arg(n.Textlaenge)
                           .arg(n.Geloescht));
    }

    // Unique per worker and operation, of varying length, with the characters that
    // only survive a correct Windows-1252 round trip and the CR LF of the files.
    QString NeuerText(int op) {
        static const QString zeichen =
            QStringLiteral("abcdefghijklmnopqrstuvwxyzäöüßÄÖÜ €–„“ 0123456789");
        QString t = QStringLiteral("w%1 op%2 Grüße aus Köln, Maß: äöüß\r\n").arg(id_).arg(op);
        const int zeilen = Zufall(0, 3);
        for (int z = 0; z < zeilen; ++z) {
            t += QStringLiteral("Zeile %1: ").arg(z + 1);
            const int laenge = Zufall(0, 80);
            for (int k = 0; k < laenge; ++k)
                t += zeichen.at(Zufall(0, static_cast<int>(zeichen.size()) - 1));
            t += QStringLiteral("\r\n");
        }
        return t;
    }

    // A lock the store granted to this worker: nobody else may hold it at this moment.
    bool SperreEintragen(std::int32_t nummer) {
        std::atomic<std::int32_t>* h = gemeinsam_.halter(nummer);
        if (!h) {
            Fehler(QStringLiteral("gesperrte Nummer %1 kann es nicht geben").arg(nummer));
            return false;
        }
        std::int32_t frei = 0;
        if (h->compare_exchange_strong(frei, static_cast<std::int32_t>(::getpid())))
            return true;
        ++bilanz_.doppelteSperren;
        ausgeben(stderr, QStringLiteral("w%1: Sperre von %2 doppelt vergeben, hält schon pid %3")
                             .arg(id_)
                             .arg(nummer)
                             .arg(frei));
        return false;
    }
    void SperreAustragen(std::int32_t nummer) { gemeinsam_.halter(nummer)->store(0); }

    void protokollieren(const QString& zeile) { protokoll_.write(zeile.toUtf8() + '\n'); }

    void Fehler(const QString& was) {
        ++bilanz_.fehler;
        ausgeben(stderr, QStringLiteral("w%1: %2").arg(id_).arg(was));
    }

    int Zufall(int von, int bis) { return std::uniform_int_distribution<int>(von, bis)(zufall_); }

    int id_;
    const TAufruf& aufruf_;
    TGemeinsam& gemeinsam_;
    TBilanz& bilanz_;
    std::mt19937 zufall_;
    QFile protokoll_;
    QString daten_;
    TStoreMeldungen meldungen_;
    std::unique_ptr<TNotizen> notizen_;
    std::int32_t takt_ = 0;
    int abgleich_ = 0;
};

// ---- the parent's side ----

struct TGeschriebenerText {
    int arbeitsplatz;
    std::int32_t nummer;
    Verweis verweis;
    QByteArray bytes; // Windows-1252, as it must stand in the memo file
};

struct TSpeicherung {
    int arbeitsplatz;
    Verweis vorher;
    Verweis nachher;
    bool loeschen;
};

struct TProtokolle {
    std::map<std::int32_t, int> ersteller; // Nummer -> worker
    std::vector<TGeschriebenerText> texte;
    std::map<std::int32_t, std::vector<TSpeicherung>> speicherungen; // Nummer -> saves
};

class TPruefung {
public:
    void melden(const QString& text) {
        ++anzahl_;
        // The first ones tell the story; thousands of follow-up lines would hide it.
        if (anzahl_ <= 30)
            ausgeben(stdout, QStringLiteral("FEHLER: ") + text);
    }
    int anzahl() const { return anzahl_; }

private:
    int anzahl_ = 0;
};

void protokollLesen(const QString& pfad, int arbeitsplatz, TProtokolle& p, TPruefung& pruefung) {
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly)) {
        pruefung.melden(QStringLiteral("Protokoll %1 fehlt").arg(pfad));
        return;
    }
    int zeilennummer = 0;
    while (!f.atEnd()) {
        ++zeilennummer;
        QByteArray zeile = f.readLine();
        if (zeile.endsWith('\n'))
            zeile.chop(1);
        const QList<QByteArray> teile = zeile.split('\t');
        std::vector<std::int32_t> zahlen;
        bool ok = true;
        for (qsizetype i = 1; i < teile.size() && ok; ++i) {
            if (i == 4 && teile[0] == "TEXT")
                break;
            zahlen.push_back(teile[i].toInt(&ok));
        }
        const QByteArray& art = teile[0];
        if (ok && art == "NEU" && zahlen.size() == 1) {
            const auto [it, neu] = p.ersteller.emplace(zahlen[0], arbeitsplatz);
            if (!neu)
                pruefung.melden(QStringLiteral("Nummer %1 zweimal vergeben: an w%2 und an w%3")
                                    .arg(zahlen[0])
                                    .arg(it->second)
                                    .arg(arbeitsplatz));
        } else if (ok && art == "TEXT" && zahlen.size() == 3 && teile.size() == 5) {
            p.texte.push_back(
                {arbeitsplatz,
                 zahlen[0],
                 {zahlen[1], zahlen[2]},
                 Win1252::kodieren(QString::fromUtf8(QByteArray::fromPercentEncoding(teile[4])))});
        } else if (ok && art == "GESPEICHERT" && zahlen.size() == 6) {
            p.speicherungen[zahlen[0]].push_back(
                {arbeitsplatz, {zahlen[1], zahlen[2]}, {zahlen[3], zahlen[4]}, zahlen[5] != 0});
        } else {
            pruefung.melden(QStringLiteral("Zeile %1 von %2 unlesbar").arg(zeilennummer).arg(pfad));
        }
    }
}

std::vector<NotizSatz> saetzeLesen(const QByteArray& dat) {
    std::vector<NotizSatz> s(static_cast<std::size_t>(dat.size()) / sizeof(NotizSatz));
    if (!s.empty())
        std::memcpy(s.data(), dat.constData(), s.size() * sizeof(NotizSatz));
    return s;
}

QByteArray textBei(const QByteArray& txm, const Verweis& v) {
    if (v.first < 0 || v.second <= 0)
        return {};
    return txm.mid(v.first, v.second);
}

QString verweisText(const Verweis& v) {
    return QStringLiteral("(%1, %2)").arg(v.first).arg(v.second);
}

struct TVorher {
    std::vector<NotizSatz> saetze;
    qsizetype txmGroesse = 0;
};

// Follows the saves of one record from the state it had before the run. Each save was
// based on the state its worker read; the store refuses a save whose base is no longer
// in the file, so no two saves may share a base, and the file must show the end of
// the chain.
void speicherungenPruefen(std::int32_t nummer, const NotizSatz& satz, const NotizSatz& anfang,
                          const std::vector<TSpeicherung>& speicherungen, TPruefung& pruefung) {
    std::map<Verweis, const TSpeicherung*> nach;
    for (const TSpeicherung& s : speicherungen) {
        const auto [it, neu] = nach.emplace(s.vorher, &s);
        if (!neu) {
            pruefung.melden(
                QStringLiteral("Notiz %1: w%2 und w%3 speicherten beide auf dem Stand %4, eine "
                               "Änderung ging verloren")
                    .arg(nummer)
                    .arg(it->second->arbeitsplatz)
                    .arg(s.arbeitsplatz)
                    .arg(verweisText(s.vorher)));
            return;
        }
    }
    Verweis stand{anfang.Textposition, anfang.Textlaenge};
    bool geloescht = anfang.Geloescht != 0;
    std::size_t gefolgt = 0;
    while (!geloescht && gefolgt < speicherungen.size()) {
        const auto it = nach.find(stand);
        if (it == nach.end())
            break;
        ++gefolgt;
        geloescht = it->second->loeschen;
        stand = it->second->nachher;
    }
    if (gefolgt != speicherungen.size())
        pruefung.melden(
            QStringLiteral("Notiz %1: %2 Speicherungen beruhen auf keinem Stand, den es "
                           "gab")
                .arg(nummer)
                .arg(speicherungen.size() - gefolgt));
    if (geloescht && satz.Geloescht == 0)
        pruefung.melden(QStringLiteral("Notiz %1 war gelöscht und ist es nicht mehr").arg(nummer));
    else if (!geloescht && satz.Geloescht != 0)
        pruefung.melden(
            QStringLiteral("Notiz %1 ist gelöscht, ohne dass es jemand tat").arg(nummer));
    const Verweis inDatei{satz.Textposition, satz.Textlaenge};
    if (inDatei != stand)
        pruefung.melden(QStringLiteral("Notiz %1 zeigt auf den Text %2 statt auf den zuletzt "
                                       "gespeicherten %3")
                            .arg(nummer)
                            .arg(verweisText(inDatei))
                            .arg(verweisText(stand)));
}

// Holds the files against the logs and the workers' balances and views.
void pruefen(const QString& daten, const TVorher& vorher, const TProtokolle& p,
             const TGemeinsam& gemeinsam, TPruefung& pruefung, int* sichtbarAmEnde) {
    const QByteArray dat = dateiLesen(datPfad(daten));
    const QByteArray txm = dateiLesen(txmPfad(daten));
    if (dat.size() % static_cast<qsizetype>(sizeof(NotizSatz)) != 0)
        pruefung.melden(QStringLiteral("%1 Bytes in der Notizdatei sind keine ganze Zahl von "
                                       "Sätzen zu 32 Bytes")
                            .arg(dat.size()));
    const std::vector<NotizSatz> saetze = saetzeLesen(dat);
    const std::size_t alt = vorher.saetze.size();
    if (saetze.size() < alt)
        pruefung.melden(QStringLiteral("Die Notizdatei ist geschrumpft"));

    TPruefsumme summe;
    int sichtbar = 0;
    const std::vector<TSpeicherung> keine;
    for (std::size_t i = 0; i < saetze.size(); ++i) {
        const NotizSatz& s = saetze[i];
        const auto nummer = static_cast<std::int32_t>(i + 1);
        if (s.Nummer != nummer)
            pruefung.melden(
                QStringLiteral("Satz an Stelle %1 trägt die Nummer %2").arg(nummer).arg(s.Nummer));
        const bool schonGesperrt = i < alt && vorher.saetze[i].Gesperrt != 0;
        if (s.Gesperrt != 0 && !schonGesperrt)
            pruefung.melden(QStringLiteral("Notiz %1 ist noch gesperrt").arg(nummer));

        NotizSatz anfang{};
        anfang.Textposition = KeinText.first;
        anfang.Textlaenge = KeinText.second;
        if (i < alt) {
            anfang = vorher.saetze[i];
        } else if (const auto e = p.ersteller.find(nummer); e == p.ersteller.end()) {
            pruefung.melden(QStringLiteral("Notiz %1 hat kein Arbeitsplatz angelegt").arg(nummer));
        } else if (s.Ersteller != e->second || s.Kategorie != 1) {
            pruefung.melden(QStringLiteral("Notiz %1 von w%2 hat Ersteller %3, Kategorie %4")
                                .arg(nummer)
                                .arg(e->second)
                                .arg(s.Ersteller)
                                .arg(s.Kategorie));
        }
        const auto sp = p.speicherungen.find(nummer);
        speicherungenPruefen(nummer, s, anfang, sp == p.speicherungen.end() ? keine : sp->second,
                             pruefung);

        if (s.Geloescht == 0 && s.Gesperrt == 0) {
            ++sichtbar;
            summe.dazu(s.Nummer, textBei(txm, {s.Textposition, s.Textlaenge}));
        }
    }
    *sichtbarAmEnde = sichtbar;

    const auto fehlt = [&saetze](std::int32_t nummer) {
        return nummer < 1 || static_cast<std::size_t>(nummer) > saetze.size();
    };
    for (const auto& [nummer, wer] : p.ersteller) {
        if (fehlt(nummer))
            pruefung.melden(
                QStringLiteral("Notiz %1 von w%2 fehlt in der Datei").arg(nummer).arg(wer));
    }
    for (const auto& [nummer, liste] : p.speicherungen) {
        if (fehlt(nummer))
            pruefung.melden(QStringLiteral("gespeicherte Notiz %1 fehlt in der Datei").arg(nummer));
    }

    // Every append stands whole where it was reported, behind the old texts, and no
    // two share a byte.
    std::vector<const TGeschriebenerText*> belegt;
    for (const TGeschriebenerText& t : p.texte) {
        if (t.verweis.first < vorher.txmGroesse || t.verweis.second != t.bytes.size() ||
            textBei(txm, t.verweis) != t.bytes)
            pruefung.melden(
                QStringLiteral("Text von w%1 für Notiz %2 bei %3 ist nicht mehr da: \"%4\"")
                    .arg(t.arbeitsplatz)
                    .arg(t.nummer)
                    .arg(verweisText(t.verweis))
                    .arg(Win1252::dekodieren(t.bytes.left(20))));
        belegt.push_back(&t);
    }
    std::sort(belegt.begin(), belegt.end(),
              [](const auto* a, const auto* b) { return a->verweis < b->verweis; });
    for (std::size_t i = 1; i < belegt.size(); ++i) {
        const Verweis& a = belegt[i - 1]->verweis;
        if (std::int64_t{a.first} + a.second > belegt[i]->verweis.first)
            pruefung.melden(QStringLiteral("Texte von w%1 und w%2 überlappen bei %3")
                                .arg(belegt[i - 1]->arbeitsplatz)
                                .arg(belegt[i]->arbeitsplatz)
                                .arg(belegt[i]->verweis.first));
    }

    for (int w = 1; w <= gemeinsam.prozesse(); ++w) {
        if (gemeinsam.bilanz(w).doppelteSperren > 0)
            pruefung.melden(QStringLiteral("w%1 bekam %2 Sperren, die schon ein anderer hielt")
                                .arg(w)
                                .arg(gemeinsam.bilanz(w).doppelteSperren));
    }

    // At every quiet moment all must have seen the same list, and at the last one the
    // list the file holds. After a worker died the others went on without waiting for
    // each other, so their views prove nothing; the death is reported already.
    if (gemeinsam.kopf().abbruch.load() != 0)
        return;
    for (int a = 0; a < gemeinsam.abgleiche(); ++a) {
        const bool letzter = a == gemeinsam.abgleiche() - 1;
        const TAnblick soll = letzter ? TAnblick{sichtbar, summe.wert()} : gemeinsam.anblick(a, 1);
        for (int w = 1; w <= gemeinsam.prozesse(); ++w) {
            const TAnblick& ist = gemeinsam.anblick(a, w);
            if (ist.sichtbar == soll.sichtbar && ist.pruefsumme == soll.pruefsumme)
                continue;
            pruefung.melden(QStringLiteral("w%1 sieht beim %2. Abgleich eine andere Liste (%3 "
                                           "Notizen) als %4 (%5 Notizen)")
                                .arg(w)
                                .arg(a + 1)
                                .arg(ist.sichtbar)
                                .arg(letzter ? QStringLiteral("die Datei") : QStringLiteral("w1"))
                                .arg(soll.sichtbar));
        }
    }
}

[[noreturn]] void falscherAufruf(const QString& warum) {
    ausgeben(stderr, warum);
    ausgeben(stderr, QStringLiteral("Aufruf: tavrion-arbeitsplaetze [--prozesse P] "
                                    "[--operationen N] [--verzeichnis DIR] [--seed S]"));
    std::exit(2);
}

TAufruf aufrufLesen(int argc, char** argv) {
    TAufruf a;
    a.startwert = std::random_device{}();
    for (int i = 1; i < argc; ++i) {
        const QString name = QString::fromLocal8Bit(argv[i]);
        if (i + 1 >= argc)
            falscherAufruf(QStringLiteral("%1 ohne Wert").arg(name));
        const QString wert = QString::fromLocal8Bit(argv[++i]);
        bool ok = true;
        if (name == QStringLiteral("--prozesse"))
            a.prozesse = wert.toInt(&ok);
        else if (name == QStringLiteral("--operationen"))
            a.operationen = wert.toInt(&ok);
        else if (name == QStringLiteral("--seed"))
            a.startwert = wert.toUInt(&ok);
        else if (name == QStringLiteral("--verzeichnis"))
            a.verzeichnis = wert;
        else
            falscherAufruf(QStringLiteral("Unbekannte Option %1").arg(name));
        if (!ok)
            falscherAufruf(QStringLiteral("%1: \"%2\" ist keine Zahl").arg(name, wert));
    }
    // The creator byte holds the worker's number.
    if (a.prozesse < 1 || a.prozesse > 200)
        falscherAufruf(QStringLiteral("--prozesse muss zwischen 1 und 200 liegen"));
    if (a.operationen < 0 || a.operationen > 100000)
        falscherAufruf(QStringLiteral("--operationen muss zwischen 0 und 100000 liegen"));
    return a;
}

} // namespace

int main(int argc, char** argv) {
    const TAufruf aufruf = aufrufLesen(argc, argv);

    // The logs always go to a folder of their own; it stays when something failed.
    QTemporaryDir arbeit(QDir::tempPath() + QStringLiteral("/tavrion-arbeitsplaetze-XXXXXX"));
    if (!arbeit.isValid()) {
        ausgeben(stderr, QStringLiteral("Kein temporäres Verzeichnis: ") + arbeit.errorString());
        return 1;
    }
    QString daten = aufruf.verzeichnis.isEmpty() ? arbeit.filePath(QStringLiteral("daten"))
                                                 : QDir(aufruf.verzeichnis).absolutePath();
    if (!QDir().mkpath(daten)) {
        ausgeben(
            stderr,
            QStringLiteral("Das Datenverzeichnis \"%1\" lässt sich nicht anlegen.").arg(daten));
        return 1;
    }
    daten += QLatin1Char('/');

    // A register from an earlier run is worked on further; what it held is the baseline.
    TVorher vorher;
    {
        const QByteArray dat = dateiLesen(datPfad(daten));
        if (dat.size() % static_cast<qsizetype>(sizeof(NotizSatz)) != 0) {
            ausgeben(stderr, QStringLiteral("Die vorhandene Notizdatei ist beschädigt."));
            return 1;
        }
        vorher.saetze = saetzeLesen(dat);
        vorher.txmGroesse = dateiLesen(txmPfad(daten)).size();
    }
    // Room for every number this run can give out, and some beyond, so that a store
    // which hands out wrong ones is caught instead of writing past the array.
    const auto plaetze = static_cast<std::int32_t>(vorher.saetze.size()) +
                         aufruf.prozesse * aufruf.operationen + 1024;
    TGemeinsam gemeinsam(aufruf.prozesse, abgleiche(aufruf.operationen), plaetze);

    const auto beginn = Uhr::now();
    std::map<pid_t, int> kinder;
    for (int w = 1; w <= aufruf.prozesse; ++w) {
        const pid_t pid = KindStarten(QStringLiteral("w%1").arg(w), [&] {
            return TArbeitsplatz(w, aufruf, gemeinsam, daten, arbeit.path()).Arbeiten();
        });
        if (pid < 0) {
            gemeinsam.kopf().abbruch.store(1);
            break;
        }
        kinder.emplace(pid, w);
    }

    TPruefung pruefung;
    if (static_cast<int>(kinder.size()) != aufruf.prozesse)
        pruefung.melden(QStringLiteral("nur %1 Arbeitsplätze gestartet").arg(kinder.size()));
    for (std::size_t offen = kinder.size(); offen > 0;) {
        int status = 0;
        const pid_t pid = ::waitpid(-1, &status, 0);
        if (pid < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        const auto k = kinder.find(pid);
        if (k == kinder.end())
            continue;
        --offen;
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
            continue;
        // Whoever still waits at the barrier for this one would wait in vain.
        gemeinsam.kopf().abbruch.store(1);
        if (WIFSIGNALED(status))
            pruefung.melden(QStringLiteral("w%1 ist abgestürzt (Signal %2)")
                                .arg(k->second)
                                .arg(WTERMSIG(status)));
        else
            pruefung.melden(
                QStringLiteral("w%1 endete mit Code %2").arg(k->second).arg(WEXITSTATUS(status)));
    }
    const double sekunden = std::chrono::duration<double>(Uhr::now() - beginn).count();

    TProtokolle protokolle;
    for (int w = 1; w <= aufruf.prozesse; ++w)
        protokollLesen(protokollPfad(arbeit.path(), w), w, protokolle, pruefung);
    int sichtbar = 0;
    pruefen(daten, vorher, protokolle, gemeinsam, pruefung, &sichtbar);

    TBilanz summe;
    for (int w = 1; w <= aufruf.prozesse; ++w) {
        const TBilanz& b = gemeinsam.bilanz(w);
        summe.angelegt += b.angelegt;
        summe.gesperrtGeaendert += b.gesperrtGeaendert;
        summe.geloescht += b.geloescht;
        summe.ohneSperreGespeichert += b.ohneSperreGespeichert;
        summe.abgelehnt += b.abgelehnt;
        summe.nichtGesperrt += b.nichtGesperrt;
        summe.geladen += b.geladen;
    }
    ausgeben(stdout, QStringLiteral("%1 Arbeitsplätze mit je %2 Operationen (Startwert %3) in "
                                    "%4 s, Daten in %5")
                         .arg(aufruf.prozesse)
                         .arg(aufruf.operationen)
                         .arg(aufruf.startwert)
                         .arg(sekunden, 0, 'f', 1)
                         .arg(daten));
    ausgeben(stdout, QStringLiteral("Angelegt %1, mit Sperre geändert %2, gelöscht %3, ohne "
                                    "Sperre gespeichert %4, abgelehnt %5, Sperre verweigert %6, "
                                    "geladen %7.")
                         .arg(summe.angelegt)
                         .arg(summe.gesperrtGeaendert)
                         .arg(summe.geloescht)
                         .arg(summe.ohneSperreGespeichert)
                         .arg(summe.abgelehnt)
                         .arg(summe.nichtGesperrt)
                         .arg(summe.geladen));
    ausgeben(stdout, QStringLiteral("%1 Texte geprüft, %2 Abgleiche; am Ende zeigt die Datei %3 "
                                    "Notizen.")
                         .arg(protokolle.texte.size())
                         .arg(gemeinsam.abgleiche())
                         .arg(sichtbar));
    if (pruefung.anzahl() == 0) {
        ausgeben(stdout, QStringLiteral("Alles in Ordnung: nichts verloren, nichts doppelt, "
                                        "nichts rückgängig gemacht."));
        return 0;
    }
    arbeit.setAutoRemove(false);
    ausgeben(stdout, QStringLiteral("%1 Fehler gefunden. Protokolle in %2")
                         .arg(pruefung.anzahl())
                         .arg(arbeit.path()));
    return 1;
}
