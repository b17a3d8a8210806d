// Damaged and hostile files in a data directory, as a careless copy, a full disk or a
// curious colleague leave them. For each: `pruefen` names the damage, `ausgeben` writes
// valid JSON lines or says clearly why not, the notes store either loads with one
// message or refuses with a message naming the file, nothing blocks, and none of it
// changes a single byte of any file.

#include "AdminAufruf.h"
#include "admin/AdminBefehle.h"
#include "customers/Auftraege.h"
#include "customers/Sendungen.h"
#include "hilfe/TestHilfe.h"
#include "notes/Notizen.h"
#include "notes/Termine.h"
#include "register/Registertabelle.h"
#include "shell/Anwender.h"
#include "store/Anwesenheit.h"
#include "store/Reorganisation.h"
#include "worktime/Zeiten.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QMap>
#include <QProcess>
#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <optional>
#include <sys/stat.h>

namespace {

const auto alle = [] { return TNotizAnsicht{1, true, false}; };

// A healthy tenant: three notes, two users, the counter and the presence file.
void gesundAnlegen(TTestMandant& m) {
    {
        TAnwender a(m.umgebung);
        a.Laden();
        for (const char* k : {"A", "B"}) {
            TAnwenderI* u = a.Neu();
            u->Kuerzel.setzen(QString::fromLatin1(k));
            u->Name.setzen(QString::fromLatin1(k));
        }
        ASSERT_TRUE(a.AlleSpeichern());
    }
    TNotizen n(m.umgebung, alle);
    for (const char* t : {"eins", "zwei", "drei"}) {
        TNotiz& e = n.Neu();
        e.HV = 1;
        n.TextSetzen(n.LetzterIndex(), QString::fromLatin1(t));
        ASSERT_TRUE(n.Speichern(n.LetzterIndex()));
    }
    ASSERT_EQ(admin({"pruefen", m.daten}).code, 0);
    m.meldungen.texte.clear();
}

// Every file under the tenant root with its bytes; folders and pipes by their kind.
QMap<QString, QByteArray> abbild(const TTestMandant& m) {
    QMap<QString, QByteArray> a;
    QDirIterator it(m.wurzel.path(),
                    QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        const QFileInfo i = it.fileInfo();
        if (i.isFile() && !i.isSymLink()) {
            QFile f(p);
            struct stat st {};
            ::stat(QFile::encodeName(p).constData(), &st);
            if (S_ISREG(st.st_mode) && f.open(QIODevice::ReadOnly))
                a.insert(p, f.readAll());
            else
                a.insert(p, "<keine Datei>");
        } else {
            a.insert(p, i.isDir() ? "<Ordner>" : "<anderes>");
        }
    }
    return a;
}

} // namespace

TEST(Schaden, BeschaedigteDateienWerdenGemeldetUndNichtVeraendert) {
    struct Fall {
        const char* name;
        std::function<void(TTestMandant&)> beschaedigen;
        const char* pruefenZeile; // begins a line of `pruefen`, which then fails
        bool ausgebenGelingt;     // `ausgeben notizen` answers 0
        const char* ladenFehler;  // the notes store refuses with this, or
        int ladenAnzahl;          // loads this many notes
        const char* ladenMeldung; // with one message saying this (or none)
    };
    const Fall faelle[] = {
        {"Satz mitten abgerissen",
         [](TTestMandant& m) {
             m.schreiben("notizen_004.dat", m.lesen("notizen_004.dat").left(80));
         },
         "notizen_004: FEHLER: 80 Bytes sind keine ganze Zahl von Sätzen zu 32 Bytes", false,
         "notizen_004.dat\" ist beschädigt", 0, nullptr},
        {"Satz 3 trägt die Nummer 1",
         [](TTestMandant& m) { notizAendern(m, 3, [](NotizSatz& s) { s.Nummer = 1; }); },
         "notizen_004: FEHLER: 1 Sätze mit falscher Nummer (Satz 3 hat die Nummer 1)", true,
         nullptr, 2, "1 Einträge tragen eine falsche Nummer (Satz 3 hat die Nummer 1)"},
        {"Textdatei abgeschnitten", [](TTestMandant& m) { m.schreiben("notizen_004.txm", "ein"); },
         "notizen_004: FEHLER: 3 Textverweise außerhalb der Textdatei", true, nullptr, 3,
         "die Texte von 3 Einträgen reichen über ihr Ende hinaus"},
        {"Textdatei ist ein Ordner",
         [](TTestMandant& m) {
             QFile::remove(m.pfad("notizen_004.txm"));
             QDir(m.daten).mkdir("notizen_004.txm");
         },
         "notizen_004: FEHLER: \"", false, "ist keine gewöhnliche Datei", 0, nullptr},
        {"Satzdatei ist eine Pipe",
         [](TTestMandant& m) {
             QFile::remove(m.pfad("notizen_004.dat"));
             ASSERT_EQ(::mkfifo(QFile::encodeName(m.pfad("notizen_004.dat")).constData(), 0660), 0);
         },
         "notizen_004: FEHLER: \"", false, "ist keine gewöhnliche Datei", 0, nullptr},
        {"Zählerdatei 409 Bytes",
         [](TTestMandant& m) { m.schreiben("Counter_001.dat", m.lesen("Counter_001.dat") + 'x'); },
         "Counter_001.dat: FEHLER: 409 statt 408 Bytes", true, "409 statt 408 Bytes", 0, nullptr},
        {"Kurztext länger als sein Feld",
         [](TTestMandant& m) {
             QByteArray dat = m.lesen("anwender_020.dat");
             AnwenderSatz s;
             std::memcpy(&s, dat.constData(), sizeof s);
             s.Name.laenge = 200;
             std::memcpy(dat.data(), &s, sizeof s);
             m.schreiben("anwender_020.dat", dat);
         },
         "anwender_020: FEHLER: Satz 1: Name hat das Längenbyte 200, höchstens 30 sind möglich",
         true, nullptr, 3, nullptr},
        {"alte Anwenderdatei abgeschnitten",
         [](TTestMandant& m) {
             QFile::remove(m.pfad("anwender_020.dat"));
             m.schreiben("Anwender_019.dat", QByteArray(1304 + 100, '\0'));
         },
         "Anwender_019: FEHLER: 1404 Bytes sind keine ganze Zahl von Sätzen zu 1304 Bytes", true,
         "Anwender_019.dat\" ist beschädigt", 0, nullptr},
        {"alte Anwenderdatei neben der aktuellen",
         [](TTestMandant& m) { m.schreiben("Anwender_019.dat", QByteArray(1304, '\0')); },
         "Anwender_019: WARNUNG: liegt neben anwender_020.dat", true, nullptr, 3, nullptr},
        {"Ersetzung nennt die Anwenderdatei",
         [](TTestMandant& m) {
             m.schreiben("tvx_Temp.dat", QByteArray(1376, '\0'));
             m.schreiben("tvx_Temp.bereit", "anwender_020\n");
         },
         "Reorganisation: FEHLER: \"", true, nullptr, 3, nullptr},
        {"Ersetzung mit halbem Satz",
         [](TTestMandant& m) {
             m.schreiben("tvx_Temp.dat", QByteArray(40, '\0'));
             m.schreiben("tvx_Temp.txm", "");
             m.schreiben("tvx_Temp.bereit", "notizen_004\ntxm\n");
         },
         "Reorganisation: FEHLER: Eine unterbrochene Reorganisation von \"notizen_004\" lässt sich "
         "nicht "
         "abschließen: ",
         false, "40 Bytes, keine ganze Zahl von Sätzen zu 32 Bytes", 0, nullptr},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TTestMandant m;
        gesundAnlegen(m);
        f.beschaedigen(m);
        const auto vorher = abbild(m);
        QElapsedTimer uhr;
        uhr.start();

        const Ergebnis p = admin({"pruefen", m.daten});
        EXPECT_EQ(p.code, 1) << p.aus.toStdString();
        bool gefunden = false;
        for (const QString& z : p.aus.split('\n'))
            gefunden = gefunden || z.startsWith(QString::fromUtf8(f.pruefenZeile));
        EXPECT_TRUE(gefunden) << p.aus.toStdString() << p.fehler.toStdString();

        const Ergebnis a = admin({"ausgeben", m.daten, "notizen"});
        EXPECT_EQ(a.code, f.ausgebenGelingt ? 0 : 1) << a.fehler.toStdString();
        if (a.code != 0) {
            EXPECT_FALSE(a.fehler.trimmed().isEmpty());
        }
        for (const QString& z : a.aus.split('\n', Qt::SkipEmptyParts)) {
            QJsonParseError fehler{};
            QJsonDocument::fromJson(z.toUtf8(), &fehler);
            EXPECT_EQ(fehler.error, QJsonParseError::NoError) << z.toStdString();
        }

        QString geworfen;
        int anzahl = -1;
        try {
            TAnwender anwender(m.umgebung);
            TNotizen n(m.umgebung, alle);
            n.Laden();
            anzahl = n.Anzahl();
            for (int i = 0; i < n.Anzahl(); ++i)
                (void)n.Text(i);
        } catch (const StoreFehler& e) {
            geworfen = e.text();
        }
        if (f.ladenFehler) {
            EXPECT_TRUE(geworfen.contains(QString::fromUtf8(f.ladenFehler)))
                << geworfen.toStdString();
        } else {
            EXPECT_EQ(geworfen, QString());
            EXPECT_EQ(anzahl, f.ladenAnzahl);
        }
        if (f.ladenMeldung) {
            ASSERT_EQ(m.meldungen.texte.size(), 1) << m.meldungen.texte.join('|').toStdString();
            EXPECT_TRUE(m.meldungen.texte[0].contains(QString::fromUtf8(f.ladenMeldung)))
                << m.meldungen.texte[0].toStdString();
        }

        EXPECT_LT(uhr.elapsed(), 3000) << "blockiert";
        EXPECT_EQ(abbild(m), vorher);
    }
}

// A date that is no number at all (NaN, eight 0xFF bytes, infinite) in record 2 of any
// register with dates: `pruefen` names the record, `ausgeben` writes valid JSON, the stores
// that sort by a date load and put it last, and the time clock of a colleague goes on.
TEST(Schaden, UngueltigesDatumInJedemRegister) {
    const auto bytes = [](double d) {
        std::array<char, 8> b{};
        std::memcpy(b.data(), &d, sizeof d);
        return b;
    };
    const std::pair<const char*, std::array<char, 8>> schaeden[] = {
        {"NaN", bytes(std::numeric_limits<double>::quiet_NaN())},
        {"0xFF", {'\xff', '\xff', '\xff', '\xff', '\xff', '\xff', '\xff', '\xff'}},
        {"unendlich", bytes(std::numeric_limits<double>::infinity())},
    };
    // The stores that sort by a date, loaded with every record visible: the numbers in
    // list order.
    using Laden = std::function<std::vector<int>(const TTestMandant&)>;
    const auto nummern = [](const auto& store) {
        std::vector<int> n;
        for (int i = 0; i < store.Anzahl(); ++i)
            n.push_back(store.Eintrag(i).Nummer);
        return n;
    };
    const std::map<QString, Laden> sortiert = {
        {"zeiten",
         [&](const TTestMandant& m) {
             TZeitEintraege z(m.umgebung, [] { return TZeitAnsicht{}; });
             z.Laden();
             return nummern(z);
         }},
        {"termine",
         [&](const TTestMandant& m) {
             TTermine t(m.umgebung, [] {
                 TTerminAnsicht a;
                 a.alleBenutzer = true;
                 a.sortierung = TTerminAnsicht::NachBeginn;
                 return a;
             });
             t.Laden();
             return nummern(t);
         }},
        {"reparaturen",
         [&](const TTestMandant& m) {
             TAuftraege a(m.umgebung, [] { return TAuftragAnsicht{}; });
             a.Laden();
             return nummern(a);
         }},
        {"post",
         [&](const TTestMandant& m) {
             TSendungen s(m.umgebung, [] { return 0; });
             s.Laden();
             return nummern(s);
         }},
    };
    const char* namen[] = {"zeiten",     "vorgaenge", "positionen", "artikel", "reparaturen",
                           "rechnungen", "post",      "termine",    "notizen", "adressen"};
    for (const auto& [schaden, roh] : schaeden) {
        for (const char* name : namen) {
            SCOPED_TRACE(std::string(schaden) + " in " + name);
            const TRegistereintrag* r = RegisterNamens(QString::fromLatin1(name));
            ASSERT_NE(r, nullptr);
            const TRegisterBeschreibung& b = r->beschreibung;
            std::vector<qsizetype> daten;
            QString erstesDatum;
            for (const TSatzfeld& f : b.felder) {
                if (f.datum < 0)
                    continue;
                daten.push_back(f.datum);
                if (erstesDatum.isEmpty())
                    erstesDatum = f.name;
            }
            ASSERT_FALSE(daten.empty());

            TTestMandant m;
            gesundAnlegen(m);
            // Three records, their dates falling, record 2 damaged. Nummer stands behind the
            // two flag bytes and two bytes of filler, except in the appointments.
            const std::size_t nummerBei =
                QLatin1String(name) == QLatin1String("termine") ? offsetof(TerminSatz, Nummer) : 4;
            QByteArray dat(3 * b.satzgroesse, '\0');
            for (int i = 0; i < 3; ++i) {
                char* satz = dat.data() + i * b.satzgroesse;
                const std::int32_t nummer = i + 1;
                std::memcpy(satz + nummerBei, &nummer, sizeof nummer);
                const double tag = 46000.0 - i;
                for (const qsizetype d : daten) {
                    if (i == 1)
                        std::memcpy(satz + d, roh.data(), roh.size());
                    else
                        std::memcpy(satz + d, &tag, sizeof tag);
                }
            }
            m.schreiben(b.art.dateiBasisname + ".dat", dat);
            if (b.mitTexten)
                m.schreiben(b.art.dateiBasisname + ".txm", "");

            const Ergebnis p = admin({"pruefen", m.daten});
            EXPECT_EQ(p.code, 1);
            QString zeile;
            for (const QString& z : p.aus.split('\n'))
                if (z.startsWith(b.art.dateiBasisname + ": "))
                    zeile = z;
            EXPECT_TRUE(
                zeile.contains("FEHLER: ") &&
                zeile.contains(QStringLiteral("1 Sätze mit ungültigem Datum (Satz 2, Feld %1)")
                                   .arg(erstesDatum)))
                << p.aus.toStdString();

            const Ergebnis a = admin({"ausgeben", m.daten, name});
            EXPECT_EQ(a.code, 0) << a.fehler.toStdString();
            const QStringList zeilen = a.aus.split('\n', Qt::SkipEmptyParts);
            EXPECT_EQ(zeilen.size(), 3);
            EXPECT_TRUE(a.aus.startsWith("{\"Nummer\":1,")) << a.aus.toStdString();
            for (const QString& z : zeilen) {
                QJsonParseError fehler{};
                QJsonDocument::fromJson(z.toUtf8(), &fehler);
                EXPECT_EQ(fehler.error, QJsonParseError::NoError) << z.toStdString();
            }

            if (const auto it = sortiert.find(QString::fromLatin1(name)); it != sortiert.end()) {
                EXPECT_EQ(it->second(m), (std::vector<int>{3, 1, 2}));
            }
            if (QLatin1String(name) == QLatin1String("zeiten")) {
                TZeitGrunddaten g(m.umgebung);
                ASSERT_TRUE(g.Festlegen(QDate::currentDate().year(), 1, {}));
                const Ergebnis e = admin({"stempeln", m.daten, "--anwender", "1"});
                EXPECT_EQ(e.code, 0) << e.fehler.toStdString();
                EXPECT_TRUE(e.aus.startsWith("Eintrag für den Arbeitsbeginn um "))
                    << e.aus.toStdString();
            }
        }
    }
    // A healthy register says nothing of dates.
    TTestMandant m;
    gesundAnlegen(m);
    EXPECT_FALSE(admin({"pruefen", m.daten}).aus.contains("ungültigem Datum"));
}

// The torn record file is repaired by reorganising: the damaged file is kept in the
// backup folder, the partial record goes, every whole one stays.
TEST(Schaden, ReorganisierenRepariertAbgerissenenSatz) {
    TTestMandant m;
    gesundAnlegen(m);
    const QByteArray kaputt = m.lesen("notizen_004.dat").left(80);
    m.schreiben("notizen_004.dat", kaputt);
    m.umgebung->uhr = [] { return QDateTime(QDate(2026, 12, 15), QTime(19, 8, 12)); };

    const Ergebnis e = admin({"reorganisieren", m.daten, "notizen"});
    ASSERT_EQ(e.code, 0) << e.fehler.toStdString();
    const QStringList kopien = QDir(m.wurzel.path() + "/backup").entryList(QDir::Files);
    ASSERT_EQ(kopien.size(), 1);
    EXPECT_TRUE(kopien[0].startsWith("notizen_004_") && kopien[0].endsWith(".dat"))
        << kopien[0].toStdString();
    QFile kopie(m.wurzel.path() + "/backup/" + kopien[0]);
    ASSERT_TRUE(kopie.open(QIODevice::ReadOnly));
    EXPECT_EQ(kopie.readAll(), kaputt);
    EXPECT_TRUE(
        e.aus.startsWith("Notizen: ein unvollständiger Satz am Ende (16 Bytes) wurde entfernt; "
                         "die beschädigte Datei liegt in " +
                         kopie.fileName()))
        << e.aus.toStdString();

    EXPECT_EQ(admin({"pruefen", m.daten}).code, 0);
    TNotizen n(m.umgebung, alle);
    n.Laden();
    ASSERT_EQ(n.Anzahl(), 2);
    EXPECT_EQ(n.Text(0) + n.Text(1), QStringLiteral("einszwei"));

    // The store's own reorganisation repairs the same way, into a copy of its own.
    m.schreiben("notizen_004.dat", m.lesen("notizen_004.dat") + "halb");
    TNotizen zweite(m.umgebung, alle);
    const auto bericht = zweite.ReorganisierenMitBericht();
    EXPECT_EQ(bericht.restBytes, 4);
    EXPECT_EQ(QDir(m.wurzel.path() + "/backup").entryList(QDir::Files).size(), 2);
}

// A record that carries another record's number is never written through: the list
// loaded before the damage keeps its items, and deleting the damaged one deletes
// nothing.
TEST(Schaden, FalscheNummerWirdNieGeschrieben) {
    TTestMandant m;
    gesundAnlegen(m);
    TNotizen n(m.umgebung, alle);
    n.Laden();
    ASSERT_EQ(n.Anzahl(), 3);
    notizAendern(m, 3, [](NotizSatz& s) { s.Nummer = 1; });
    const QByteArray vorher = m.lesen("notizen_004.dat");
    const int dritte = n.IndexVon(3);
    try {
        (void)n.SperrenUndSpeichern(dritte, [](TNotiz& e) { e.Geloescht = 1; });
        ADD_FAILURE() << "geschrieben";
    } catch (const StoreFehler& f) {
        EXPECT_EQ(f.art(), FehlerArt::Beschaedigt);
        EXPECT_TRUE(f.text().contains("Satz 3 hat die Nummer 1")) << f.text().toStdString();
    }
    n.Eintrag(dritte).Wichtig = 1;
    EXPECT_THROW((void)n.Speichern(dritte), StoreFehler);
    EXPECT_EQ(m.lesen("notizen_004.dat"), vorher);
}

// An older user file beside the current one is never migrated over it: both stay
// byte for byte, and the user hears of it once per run, however often the users load.
TEST(Schaden, AlteAnwenderdateiNebenDerAktuellen) {
    TTestMandant m;
    gesundAnlegen(m);
    QByteArray alt(2 * 1304, '\0');
    alt[0] = 1;
    alt[1304] = 2;
    m.schreiben("ANWENDER_019.DAT", alt);
    const auto vorher = abbild(m);
    for (int i = 0; i < 3; ++i) {
        TAnwender a(m.umgebung);
        a.Laden();
        EXPECT_EQ(a.Anzahl(), 2);
        EXPECT_EQ(a.AnwenderMitNummer(1).KuerzelText(), QStringLiteral("A"));
    }
    EXPECT_EQ(abbild(m), vorher);
    ASSERT_EQ(m.meldungen.texte.size(), 1);
    EXPECT_TRUE(m.meldungen.texte[0].contains(m.pfad("ANWENDER_019.DAT")));
    EXPECT_TRUE(m.meldungen.texte[0].contains("beide Dateien bleiben unverändert"));
}

// A replacement left for a register that is never replaced as a pair keeps its hands
// off that register, and a reorganisation of the notes does not overwrite its files.
TEST(Schaden, FremdeErsetzungBleibtLiegen) {
    TTestMandant m;
    gesundAnlegen(m);
    m.schreiben("tvx_Temp.dat", QByteArray(1376, 'x'));
    m.schreiben("tvx_Temp.bereit", "anwender_020\n");
    const auto vorher = abbild(m);
    {
        TAnwender a(m.umgebung);
        a.Laden();
        TNotizen n(m.umgebung, alle);
        n.Laden();
        EXPECT_THROW(n.Reorganisieren(), StoreFehler);
    }
    const Ergebnis r = admin({"reorganisieren", m.daten, "notizen"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.fehler.contains("unterbrochene Reorganisation von \"anwender_020\""))
        << r.fehler.toStdString();
    EXPECT_EQ(abbild(m), vorher);
}

namespace {

struct TSkriptausgabe {
    QString aus, fehler;
};
// Runs `skript` (sh, with `argumente` as $1, $2, …) in a mount namespace of its own.
// Nothing where the machine gives none, or where the script's own mount is refused
// (the script then exits 77); else its standard output and error.
std::optional<TSkriptausgabe> imEigenenMountRaum(const QString& skript,
                                                 const QStringList& argumente) {
    QProcess probe;
    probe.start(QStringLiteral("unshare"), {QStringLiteral("-m"), QStringLiteral("true")});
    if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit ||
        probe.exitCode() != 0)
        return std::nullopt;
    QProcess p;
    p.start(QStringLiteral("unshare"),
            QStringList{QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"), skript,
                        QStringLiteral("sh")} +
                argumente);
    if (!p.waitForFinished(60000) || p.exitCode() == 77)
        return std::nullopt;
    return TSkriptausgabe{QString::fromUtf8(p.readAllStandardOutput()),
                          QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

// A full disk while a note is written: the message names the file and says what is
// wrong, and the register stays whole. The small file system needs a mount namespace
// of its own.
TEST(Schaden, VollerDatentraegerNenntDieDatei) {
    QTemporaryDir ordner;
    const QString skript = QStringLiteral(
        "mount -t tmpfs -o size=64k tmpfs \"$1\" 2>/dev/null || exit 77\n"
        "mkdir \"$1/daten\"\n"
        "\"$2\" notiz \"$1/daten\" --von 1 --an 2 --text kurz >/dev/null || exit 78\n"
        "cat /dev/zero > \"$1/daten/fuell\" 2>/dev/null\n"
        "\"$2\" notiz \"$1/daten\" --von 1 --an 2 --text \"$3\"\n"
        "echo \"notiz=$?\"\n"
        "\"$2\" pruefen \"$1/daten\"\n"
        "echo \"pruefen=$?\"\n");
    const auto a = imEigenenMountRaum(
        skript, {ordner.path(), AdminProgramm(), QString(6000, QLatin1Char('x'))});
    if (!a)
        GTEST_SKIP() << "kein eigener Mount-Namensraum möglich";
    const QString& aus = a->aus;
    const QString& fehler = a->fehler;
    EXPECT_TRUE(aus.contains("notiz=1")) << aus.toStdString();
    EXPECT_TRUE(fehler.contains("Kein Platz mehr auf dem Datenträger für die Datei \"" +
                                ordner.path() + "/daten/notizen_004.txm\""))
        << fehler.toStdString();
    EXPECT_TRUE(aus.contains("pruefen=0")) << aus.toStdString();
}

// A backup or snapshot on read-only media: checking and dumping write nothing, so they
// work without the presence file.
TEST(Schaden, PruefenUndAusgebenAufSchreibgeschuetztemVerzeichnis) {
    TTestMandant m;
    gesundAnlegen(m);
    QFile::remove(m.pfad("Anwesenheit.lck"));
    const QString skript = QStringLiteral(
        "mount --bind \"$1\" \"$1\" 2>/dev/null && mount -o remount,bind,ro \"$1\" 2>/dev/null "
        "|| exit 77\n"
        "\"$2\" pruefen \"$1\"; echo \"pruefen=$?\"\n"
        "\"$2\" ausgeben \"$1\" notizen; echo \"ausgeben=$?\"\n"
        "\"$2\" notiz \"$1\" --von 1 --an 2 --text x 2>&1; echo \"notiz=$?\"\n");
    const auto a = imEigenenMountRaum(skript, {m.daten, AdminProgramm()});
    if (!a)
        GTEST_SKIP() << "kein eigener Mount-Namensraum möglich";
    const QString& aus = a->aus;
    EXPECT_TRUE(aus.contains("notizen_004: in Ordnung (3 Sätze, 12 Bytes Text)\n"))
        << aus.toStdString();
    EXPECT_TRUE(aus.contains("\npruefen=0\n")) << aus.toStdString();
    EXPECT_TRUE(aus.contains("\"Text\":\"drei\"}\nausgeben=0")) << aus.toStdString();
    // Writing is still refused, with the reason.
    EXPECT_TRUE(aus.contains("Anwesenheit.lck")) << aus.toStdString();
    EXPECT_TRUE(aus.contains("notiz=1")) << aus.toStdString();
    EXPECT_FALSE(m.gibt("Anwesenheit.lck"));
}
