#include "Meldungen.h"

#include "Anwender.h"
#include "access/Sound.h"
#include "store/Datei.h"
#include "store/Windows1252.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <thread>

namespace {

using Uhr = std::chrono::steady_clock;

// Whether the name still leads to the file that `d` holds open. After the owner has
// read and removed a file, a sender that opened it just before must not write into the
// removed one.
bool NochDieselbe(const TDatei& d) {
    struct stat st {};
    if (::stat(QFile::encodeName(d.pfad()).constData(), &st) != 0)
        return false;
    const TDatei::Kennung k = d.kennung();
    return k.geraet == static_cast<std::uint64_t>(st.st_dev) &&
           k.knoten == static_cast<std::uint64_t>(st.st_ino);
}

bool Ziffern(QByteArrayView z, qsizetype von, qsizetype anzahl) {
    if (z.size() < von + anzahl)
        return false;
    for (qsizetype i = von; i < von + anzahl; ++i) {
        if (z[i] < '0' || z[i] > '9')
            return false;
    }
    return true;
}

// "03.dat": the spelling this program creates a message file with.
QString Dateiname(int nummer) {
    return QStringLiteral("%1.dat").arg(nummer, 2, 10, QLatin1Char('0'));
}

int Zahl(QByteArrayView z, qsizetype von, qsizetype anzahl) {
    int n = 0;
    for (qsizetype i = von; i < von + anzahl; ++i)
        n = n * 10 + (z[i] - '0');
    return n;
}

} // namespace

QString Nachrichten::Dateipfad(const QString& datenverzeichnis, int nummer) {
    return Dateisystem::finden(datenverzeichnis, Dateiname(nummer));
}

QString Nachrichten::Einzeilig(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (QChar& c : t) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0) || u == 0x2028 || u == 0x2029)
            c = QLatin1Char(' ');
    }
    return t;
}

QByteArray Nachrichten::Zeile(int von, const QString& text) {
    const QByteArray kopf =
        von >= 0 && von < 100
            ? QByteArrayLiteral("00") + QByteArray::number(von).rightJustified(2, '0')
            : QByteArrayLiteral("01") + QByteArray::number(von).rightJustified(3, '0');
    return kopf + Win1252::kodieren(Einzeilig(text)) + QByteArrayLiteral("\r\n");
}

std::optional<Nachrichten::TNachricht> Nachrichten::ZeileLesen(QByteArrayView z) {
    if (!Ziffern(z, 0, 4))
        return std::nullopt;
    const int art = Zahl(z, 0, 2);
    TNachricht n;
    qsizetype textAb = 4;
    if (art == 0) {
        n.von = Zahl(z, 2, 2);
    } else if (art == 1 && Ziffern(z, 2, 3)) {
        n.von = Zahl(z, 2, 3);
        textAb = 5;
    } else {
        return std::nullopt;
    }
    const QByteArrayView text = z.sliced(textAb);
    n.text = Einzeilig(Win1252::dekodieren(text.first(std::min(text.size(), TextGrenze))));
    if (text.size() > TextGrenze)
        n.text += QChar(0x2026);
    return n;
}

void Nachrichten::Anhaengen(const TStoreUmgebung& u, int an, int von, const QString& text) {
    const QString eigene = u.datenverzeichnis + Dateiname(an);
    const QByteArray zeile = Zeile(von, text);
    const auto ende = Uhr::now() + u.wartezeit;
    for (;;) {
        const QString pfad = Dateipfad(u.datenverzeichnis, an);
        {
            TDatei d;
            if (pfad == eigene) {
                // Created when missing, never emptied: O_CREAT without O_TRUNC leaves a file
                // that someone else is writing or reading just as it is.
                d = TDatei::oeffnen(pfad, TDatei::Modus::Anlegen, u.wartezeit);
            } else {
                // The file of an older copy, spelled its way, is only opened, never created:
                // when its owner has just removed it, the next round creates this program's
                // spelling, so no message lands in a second file beside the one he reads.
                d = TDatei::versuchen(pfad, TDatei::Modus::LesenSchreiben);
                if (!d.offen() && d.fehler() != ENOENT)
                    d = TDatei::oeffnen(pfad, TDatei::Modus::LesenSchreiben, u.wartezeit);
            }
            if (d.offen()) {
                d.sperren(TSperrbereich::Anhaengen(), true, u.wartezeit);
                if (NochDieselbe(d)) {
                    d.schreiben(d.groesse(), zeile);
                    return;
                }
            }
        }
        // The owner read and removed the file between our open and our lock.
        if (Uhr::now() >= ende) {
            throw StoreFehler(
                FehlerArt::Belegt,
                QStringLiteral("Die Nachricht an \"%1\" ließ sich nicht schreiben: die "
                               "Datei wechselt ständig.")
                    .arg(pfad));
        }
        std::this_thread::yield();
    }
}

std::vector<Nachrichten::TNachricht> Nachrichten::Abholen(const TStoreUmgebung& u, int nummer,
                                                          std::chrono::milliseconds wartezeit) {
    std::vector<TNachricht> ergebnis;
    for (int versuch = 0; versuch < 10; ++versuch) {
        const QString pfad = Dateipfad(u.datenverzeichnis, nummer);
        TDatei d = TDatei::versuchen(pfad, TDatei::Modus::LesenSchreiben);
        if (!d.offen()) {
            if (d.fehler() == ENOENT)
                return ergebnis;
            throw StoreFehler(
                FehlerArt::NichtGefunden,
                QStringLiteral("Die Nachrichtendatei \"%1\" lässt sich nicht öffnen: %2")
                    .arg(pfad, Dateisystem::systemFehler(d.fehler())));
        }
        d.sperren(TSperrbereich::Anhaengen(), true, wartezeit);
        // Another copy signed in as the same user may have taken it meanwhile.
        if (!NochDieselbe(d))
            continue;
        const std::int64_t groesse = d.groesse();
        const std::int64_t bis = std::min<std::int64_t>(groesse, DateiGrenze);
        std::vector<QByteArray> zeilen(1);
        constexpr qsizetype Behalten = TextGrenze + 8; // the head, and a byte to see the cut
        constexpr std::int64_t Stueck = 64 * 1024;
        bool verworfen = groesse > bis;
        for (std::int64_t pos = 0; pos < bis && !verworfen; pos += Stueck) {
            const QByteArray teil = d.lesen(pos, std::min(Stueck, bis - pos));
            qsizetype anfang = 0;
            while (anfang < teil.size()) {
                qsizetype ende = teil.indexOf('\n', anfang);
                const qsizetype bisHier = ende < 0 ? teil.size() : ende;
                QByteArray& z = zeilen.back();
                const qsizetype platz = std::max<qsizetype>(0, Behalten - z.size());
                z.append(teil.constData() + anfang, std::min(platz, bisHier - anfang));
                if (ende < 0)
                    break;
                if (static_cast<qsizetype>(zeilen.size()) >= ZeilenGrenze) {
                    verworfen = true;
                    break;
                }
                zeilen.emplace_back();
                anfang = ende + 1;
            }
        }
        // Removed while we still hold the lock: a sender waiting for it then finds the
        // name gone or new, and writes into a fresh file.
        Dateisystem::loeschen(pfad);
        for (const QByteArray& zeile : zeilen) {
            QByteArrayView z(zeile);
            if (z.endsWith('\r'))
                z.chop(1);
            if (auto n = ZeileLesen(z))
                ergebnis.push_back(std::move(*n));
        }
        if (verworfen) {
            ergebnis.push_back({0, QStringLiteral("… Die Nachrichtendatei war zu groß (%1 Bytes); "
                                                  "der Rest wurde verworfen.")
                                       .arg(groesse)});
        }
        return ergebnis;
    }
    return ergebnis;
}

int Nachrichten::AnAktiveAdminsSenden(const TStoreUmgebung& u, const TAnwender& anwender, int von,
                                      const QString& text) {
    int n = 0;
    for (int i = 0; i < anwender.Anzahl(); ++i) {
        const TAnwenderI& a = anwender.Eintrag(i);
        if (a.Admin != 0 && a.Aktiv != 0 && a.Nummer > 0) {
            Anhaengen(u, a.Nummer, von, text);
            ++n;
        }
    }
    return n;
}

TMeldungen::TMeldungen(std::shared_ptr<const TStoreUmgebung> umgebung, TAnwender& anwender,
                       std::function<void(const QString&)> statuszeile)
    : umgebung_(std::move(umgebung)), anwender_(anwender), statuszeile_(std::move(statuszeile)) {
    timer_.setInterval(Intervall);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { Abfragen(); });
}

TMeldungen::~TMeldungen() = default;

QString TMeldungen::Dateipfad() const {
    return Nachrichten::Dateipfad(umgebung_->datenverzeichnis,
                                  anwender_.AktuellerAnwender().Nummer);
}

void TMeldungen::NachrichtSenden(int empfaenger, const QString& text, bool anzeigen) {
    Nachrichten::Anhaengen(*umgebung_, empfaenger, anwender_.AktuellerAnwender().Nummer, text);
    if (anzeigen && statuszeile_)
        statuszeile_(QStringLiteral("Du: ") + Nachrichten::Einzeilig(text));
}

void TMeldungen::AnAdminsSenden(const QString& text) {
    for (int i = 0; i < anwender_.Anzahl(); ++i) {
        const TAnwenderI& a = anwender_.Eintrag(i);
        if (a.Admin != 0)
            NachrichtSenden(a.Nummer, text, false);
    }
}

void TMeldungen::AnAlleSenden(const QString& text, bool anzeigen) {
    const int ich = anwender_.AktuellerAnwender().Nummer;
    for (int i = 0; i < anwender_.Anzahl(); ++i) {
        const TAnwenderI& a = anwender_.Eintrag(i);
        if (a.Aktiv != 0 && a.Nummer != ich)
            NachrichtSenden(a.Nummer, text, anzeigen);
    }
}

int TMeldungen::Abfragen() {
    const int ich = anwender_.AktuellerAnwender().Nummer;
    if (ich <= 0)
        return 0;
    std::vector<Nachrichten::TNachricht> neu;
    try {
        // Senders hold the lock for one write; a poll that waits longer only freezes the
        // window, and the next tick comes in five seconds anyway.
        neu = Nachrichten::Abholen(*umgebung_, ich,
                                   std::min(umgebung_->wartezeit, std::chrono::milliseconds(500)));
    } catch (const StoreFehler& f) {
        // Every five seconds a box would bury the user; one line tells him, and the
        // next tick tries again.
        if (!stoerungGemeldet_ && statuszeile_)
            statuszeile_(QStringLiteral("Nachrichten können gerade nicht abgeholt werden, "
                                        "Tavrion versucht es weiter: %1")
                             .arg(f.text()));
        stoerungGemeldet_ = true;
        return 0;
    }
    if (stoerungGemeldet_ && statuszeile_)
        statuszeile_(QStringLiteral("Nachrichten werden wieder abgeholt."));
    stoerungGemeldet_ = false;
    for (const Nachrichten::TNachricht& n : neu) {
        if (statuszeile_)
            statuszeile_(QStringLiteral("%1: %2").arg(
                anwender_.AnwenderMitNummer(n.von).SpitznameText(), n.text));
        SoundAbspielen(QStringLiteral("s_Nachricht"));
    }
    return static_cast<int>(neu.size());
}

void TMeldungen::Starten() {
    timer_.start();
}
void TMeldungen::Stoppen() {
    timer_.stop();
}
