// Reorganisation replaces the record file and the memo file of the notes as a pair. A
// power cut at any moment must leave a register that the next program opens whole: the
// old pair or the new one, never a record file whose references point into the other
// memo file. Here tavrion-admin dies by SIGKILL, at each named step of the replacement
// and at moments spread over a whole run, each time on a fresh copy of the same register.
#include "hilfe/TestHilfe.h"

#include "notes/Notizen.h"
#include "store/Reorganisation.h"
#include "store/Windows1252.h"

#include <QElapsedTimer>
#include <QProcess>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <ostream>
#include <random>
#include <thread>
#include <vector>

namespace {

const QString Dat = QStringLiteral("notizen_004.dat");
const QString Txm = QStringLiteral("notizen_004.txm");
constexpr qsizetype Satzgroesse = sizeof(NotizSatz);
constexpr int AnzahlNotizen = 3000;

struct TDateipaar {
    QByteArray dat;
    QByteArray txm;
    bool operator==(const TDateipaar&) const = default;
};

std::string Beschreiben(const TDateipaar& p) {
    return QStringLiteral("%1 Bytes Sätze, %2 Bytes Text")
        .arg(p.dat.size())
        .arg(p.txm.size())
        .toStdString();
}

// What the user sees of a note; reorganisation may renumber it and move its text, but
// must keep all of this.
struct TSichtbareNotiz {
    double zeitstempel;
    std::uint8_t wichtig;
    std::uint8_t ersteller;
    std::uint8_t hv;
    QString text;
};

struct TVorlage {
    TDateipaar alt;
    TDateipaar neu; // what one complete run of tavrion-admin made of `alt`
    std::vector<TSichtbareNotiz> sichtbar;
    std::chrono::milliseconds laufzeit{0};
};

enum class Stand { Alt, Neu };

QStringList Reorganisieren(const TTestMandant& m) {
    return {QStringLiteral("reorganisieren"), m.daten, QStringLiteral("notizen")};
}

// AdminStarten reports a program that died by a signal as -(QProcess::Crashed) - 100.
constexpr int Abgestuerzt = -static_cast<int>(QProcess::Crashed) - 100;

void Einsetzen(const TTestMandant& m, const TDateipaar& p) {
    m.schreiben(Dat, p.dat);
    m.schreiben(Txm, p.txm);
}

TDateipaar Vorfinden(const TTestMandant& m) {
    return {m.lesen(Dat), m.lesen(Txm)};
}

// Whether a replacement was recorded and not yet finished.
bool MarkerDa(const TTestMandant& m) {
    return Dateisystem::existiert(Ersetzung::markerPfad(*m.umgebung));
}

// Texts of every length a note has, from none to a few pages, with umlauts, the euro
// sign and Windows line ends, so that a text cut or shifted by a byte shows.
QString ZufallsText(std::mt19937& zufall) {
    static const QString zeichen = QStringLiteral(
        "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789 äöüßÄÖÜ€,.");
    const int art = static_cast<int>(zufall() % 20);
    const int laenge = art == 0   ? 0
                       : art == 1 ? 1
                       : art < 4  ? 1000 + static_cast<int>(zufall() % 3000)
                                  : 5 + static_cast<int>(zufall() % 300);
    QString t;
    for (int i = 0; i < laenge; ++i) {
        if (i % 70 == 69)
            t += QStringLiteral("\r\n");
        else
            t += zeichen[static_cast<qsizetype>(zufall() % static_cast<unsigned>(zeichen.size()))];
    }
    return t;
}

// The register the way years of use leave it: deleted and locked notes between the
// visible ones, notes without text, and dead text bytes of earlier versions of a note.
void AltenStandBauen(TVorlage& v) {
    std::mt19937 zufall(20261215);
    for (int i = 0; i < AnzahlNotizen; ++i) {
        NotizSatz s{};
        s.Geloescht = i % 7 == 3 ? 1 : 0;
        s.Gesperrt = i % 11 == 5 ? 1 : 0;
        s.Wichtig = i % 4 == 0 ? 1 : 0;
        s.Nummer = i + 1;
        s.Zeitstempel = 45000.0 + i * 0.25;
        s.Ersteller = static_cast<std::uint8_t>(i % 5);
        s.HV = static_cast<std::uint8_t>((i * 3) % 7);
        s.Kategorie = 1;
        if (i % 6 == 0)
            v.alt.txm += Win1252::kodieren(ZufallsText(zufall)); // an earlier version
        const QString text = ZufallsText(zufall);
        const QByteArray bytes = Win1252::kodieren(text);
        s.Textposition = bytes.isEmpty() ? -1 : static_cast<std::int32_t>(v.alt.txm.size());
        s.Textlaenge = static_cast<std::int32_t>(bytes.size());
        v.alt.txm += bytes;
        v.alt.dat.append(reinterpret_cast<const char*>(&s), sizeof s);
        if (s.Geloescht == 0 && s.Gesperrt == 0)
            v.sichtbar.push_back({s.Zeitstempel, s.Wichtig, s.Ersteller, s.HV, text});
    }
}

// The first record whose Nummer is not its position, 0 when all are.
int ErsteFalscheNummer(const QByteArray& dat) {
    for (qsizetype i = 0; i < dat.size() / Satzgroesse; ++i) {
        NotizSatz s;
        std::memcpy(&s, dat.constData() + i * Satzgroesse, sizeof s);
        if (s.Nummer != i + 1)
            return static_cast<int>(i + 1);
    }
    return 0;
}

// Opens the register as the next program after the crash does and checks that it is
// whole. `stand` tells which of the two pairs it found.
void PruefeGanz(const TTestMandant& m, const TVorlage& v, Stand& stand) {
    std::unique_ptr<TNotizen> notizen;
    try {
        notizen = std::make_unique<TNotizen>(m.umgebung, [] {
            return TNotizAnsicht{0, true, false};
        });
    } catch (const StoreFehler& f) {
        FAIL() << "Das Register lässt sich nicht öffnen: " << f.text().toStdString();
    }
    EXPECT_FALSE(MarkerDa(m)) << "die Ersetzung wurde nicht abgeschlossen";

    const TDateipaar jetzt = Vorfinden(m);
    ASSERT_EQ(jetzt.dat.size() % Satzgroesse, 0);
    const qsizetype saetze = jetzt.dat.size() / Satzgroesse;
    ASSERT_TRUE(saetze == AnzahlNotizen || saetze == static_cast<qsizetype>(v.sichtbar.size()))
        << saetze << " Sätze";
    EXPECT_EQ(ErsteFalscheNummer(jetzt.dat), 0);
    // Reorganisation is deterministic, so "old or new" can be checked byte for byte;
    // that also catches a record file of one pair beside the memo file of the other.
    ASSERT_TRUE(jetzt == v.alt || jetzt == v.neu)
        << "weder der alte noch der neue Stand: " << Beschreiben(jetzt) << "; alt "
        << Beschreiben(v.alt) << ", neu " << Beschreiben(v.neu);
    stand = jetzt == v.neu ? Stand::Neu : Stand::Alt;

    notizen->Laden();
    ASSERT_EQ(notizen->Anzahl(), static_cast<int>(v.sichtbar.size()));
    for (int i = 0; i < notizen->Anzahl(); ++i) {
        const TNotiz& n = notizen->Eintrag(i);
        const TSichtbareNotiz& e = v.sichtbar[static_cast<std::size_t>(i)];
        const QString text = notizen->Text(i);
        if (n.Zeitstempel != e.zeitstempel || n.Wichtig != e.wichtig ||
            n.Ersteller != e.ersteller || n.HV != e.hv || text != e.text) {
            FAIL() << "Notiz " << i << " (Nr. " << n.Nummer << ") weicht ab; Text \""
                   << text.left(40).toStdString() << "\" statt \"" << e.text.left(40).toStdString()
                   << "\"";
        }
    }
    EXPECT_TRUE(m.meldungen.texte.isEmpty())
        << m.meldungen.texte.join(QLatin1Char('\n')).toStdString();

    QString aus, fehler;
    EXPECT_EQ(AdminStarten({QStringLiteral("pruefen"), m.daten}, &aus, &fehler), 0)
        << aus.toStdString() << fehler.toStdString();
}

void VorlageBauen(TVorlage& v) {
    AltenStandBauen(v);
    ASSERT_EQ(ErsteFalscheNummer(v.alt.dat), 0);

    TTestMandant m;
    Einsetzen(m, v.alt);
    QProcess p;
    p.start(AdminProgramm(), Reorganisieren(m));
    ASSERT_TRUE(p.waitForStarted()) << AdminProgramm().toStdString();
    QElapsedTimer uhr;
    uhr.start();
    ASSERT_TRUE(p.waitForFinished(120000));
    v.laufzeit = std::chrono::milliseconds(uhr.elapsed());
    ASSERT_EQ(p.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    v.neu = Vorfinden(m);

    // Only if the two states differ in record count and in texts does a kill tell
    // anything about which one was left behind.
    ASSERT_EQ(v.neu.dat.size(), static_cast<qsizetype>(v.sichtbar.size()) * Satzgroesse);
    ASSERT_LT(v.neu.dat.size(), v.alt.dat.size());
    ASSERT_LT(v.neu.txm.size(), v.alt.txm.size());
    Stand stand{};
    ASSERT_NO_FATAL_FAILURE(PruefeGanz(m, v, stand));
    ASSERT_EQ(stand, Stand::Neu);
}

class Absturz : public ::testing::Test {
protected:
    void SetUp() override {
        static TVorlage vorlage;
        static bool gebaut = false;
        if (!gebaut) {
            ASSERT_NO_FATAL_FAILURE(VorlageBauen(vorlage));
            gebaut = true;
        }
        v = &vorlage;
    }
    const TVorlage* v = nullptr;
};

struct TSchritt {
    const char* name;
    bool markerDa; // the replacement was recorded when the program died
    Stand danach;  // what the next program finds
};

void PrintTo(const TSchritt& s, std::ostream* os) {
    *os << s.name;
}

class AbsturzBeiSchritt : public Absturz, public ::testing::WithParamInterface<TSchritt> {};

TEST_P(AbsturzBeiSchritt, RegisterBleibtGanzUndNaechsterLaufVollendet) {
    const TSchritt& s = GetParam();
    TTestMandant m;
    Einsetzen(m, v->alt);
    QString aus, fehler;
    ASSERT_EQ(AdminStarten(Reorganisieren(m), &aus, &fehler,
                           {QStringLiteral("TAVRION_ABBRUCH_BEI=") + QLatin1String(s.name)}),
              Abgestuerzt)
        << aus.toStdString() << fehler.toStdString();
    EXPECT_EQ(MarkerDa(m), s.markerDa);

    Stand stand{};
    ASSERT_NO_FATAL_FAILURE(PruefeGanz(m, *v, stand));
    EXPECT_EQ(stand, s.danach);

    // Whatever the crash left behind (half a replacement, stale temporary files), the
    // administrator simply runs it again.
    ASSERT_EQ(AdminStarten(Reorganisieren(m), &aus, &fehler), 0) << fehler.toStdString();
    EXPECT_TRUE(Vorfinden(m) == v->neu) << Beschreiben(Vorfinden(m));
    EXPECT_EQ(AdminStarten({QStringLiteral("pruefen"), m.daten}, &aus, &fehler), 0)
        << aus.toStdString() << fehler.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Ersetzung, AbsturzBeiSchritt,
                         ::testing::Values(TSchritt{"temp", false, Stand::Alt},
                                           TSchritt{"bereit", true, Stand::Neu},
                                           TSchritt{"dat", true, Stand::Neu},
                                           TSchritt{"txm", true, Stand::Neu}),
                         [](const auto& fall) { return std::string(fall.param.name); });

// The named steps are where the program chooses to die; a power cut does not choose.
// One complete run was timed while the fixture was built; the kills are spread from
// the start to a little past its end.
TEST_F(Absturz, ZuBeliebigemZeitpunktBleibtRegisterGanz) {
    constexpr int Versuche = 11;
    int alt = 0;
    int neu = 0;
    int beimSchreiben = 0; // the new pair was being written, nothing recorded yet
    int mittendrin = 0;    // recorded, not yet finished
    for (int k = 0; k < Versuche; ++k) {
        const auto warten = std::chrono::duration_cast<std::chrono::microseconds>(v->laufzeit) *
                            12 * k / (10 * (Versuche - 1));
        SCOPED_TRACE(testing::Message() << "Abbruch nach " << warten.count() << " µs von "
                                        << v->laufzeit.count() << " ms Laufzeit");
        TTestMandant m;
        Einsetzen(m, v->alt);
        QProcess p;
        p.start(AdminProgramm(), Reorganisieren(m));
        ASSERT_TRUE(p.waitForStarted());
        std::this_thread::sleep_for(warten);
        p.kill();
        ASSERT_TRUE(p.waitForFinished(120000));
        if (MarkerDa(m))
            ++mittendrin;
        else if (m.gibt(QStringLiteral("tvx_Temp.dat")))
            ++beimSchreiben;

        Stand stand{};
        ASSERT_NO_FATAL_FAILURE(PruefeGanz(m, *v, stand));
        ++(stand == Stand::Neu ? neu : alt);
    }
    // Which moments hit which state depends on the machine; shown for whoever tunes this.
    std::printf("Laufzeit %lld ms: %d-mal alter, %d-mal neuer Stand; abgebrochen %d-mal beim "
                "Schreiben des neuen Paars, %d-mal mitten in der Ersetzung\n",
                static_cast<long long>(v->laufzeit.count()), alt, neu, beimSchreiben, mittendrin);
}

} // namespace
