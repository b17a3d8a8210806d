// The time entries and the base data: both records byte for byte, the load of one year,
// the order, the base data per year and the time clock.

#include "worktime/Zeiten.h"
#include "hilfe/TestHilfe.h"
#include "store/Datum.h"
#include "store/Windows1252.h"

#include <QDir>
#include <QFileInfo>
#include <cstring>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

template <class T> void zahl(QByteArray& b, int stelle, T wert) {
    std::memcpy(b.data() + stelle, &wert, sizeof wert);
}

// A time entry as the layout table places it.
QByteArray eintrag(std::int32_t nummer, std::uint8_t mitarbeiter, std::uint8_t art, double anfang,
                   std::uint8_t geloescht = 0, std::uint8_t gesperrt = 0) {
    QByteArray s(72, '\0');
    s[0] = static_cast<char>(geloescht);
    s[1] = static_cast<char>(gesperrt);
    zahl<std::int32_t>(s, 4, nummer);
    zahl<std::int32_t>(s, 8, -1);
    s[25] = static_cast<char>(mitarbeiter);
    s[26] = static_cast<char>(art);
    zahl<double>(s, 32, anfang);
    return s;
}

double tag(int j, int m, int t) {
    return Datum::ausDatum(QDate(j, m, t));
}

QList<int> nummern(const TZeitEintraege& z) {
    QList<int> l;
    for (int i = 0; i < z.Anzahl(); ++i)
        l << z.Eintrag(i).Nummer;
    return l;
}

// A clock the test sets.
struct TUhr {
    QDateTime jetzt;
    explicit TUhr(TTestMandant& m) {
        m.umgebung->uhr = [this] { return jetzt; };
    }
};

void grunddaten(TTestMandant& m, int jahr, int mitarbeiter) {
    TZeitGrunddaten g(m.umgebung);
    ASSERT_TRUE(g.Festlegen(jahr, mitarbeiter, {}));
}

} // namespace

TEST(Zeiten, EintragByteFuerByte) {
    TTestMandant m;
    TZeitEintraege z(m.umgebung, {});
    TZeitEintrag& e = z.Neu();
    e.Zeitstempel = 46371.5;
    e.Bearbeiter = 3;
    e.Mitarbeiter = 7;
    e.Art = TZeitArt::Urlaub;
    e.Anfangsdatum = 46370;
    e.Endedatum = 46374;
    e.Anfangszeit = 0.375;
    e.Endezeit = 0.75;
    e.HalbeTage = 1;
    z.TextSetzen(0, QStringLiteral("Brückentag"));
    ASSERT_TRUE(z.Speichern(0));

    QByteArray s(72, '\0');
    zahl<std::int32_t>(s, 4, 1);
    zahl<std::int32_t>(s, 8, 0);
    zahl<std::int32_t>(s, 12, 10);
    zahl<double>(s, 16, 46371.5);
    s[24] = 3;
    s[25] = 7;
    s[26] = 2;
    zahl<double>(s, 32, 46370);
    zahl<double>(s, 40, 46374);
    zahl<double>(s, 48, 0.375);
    zahl<double>(s, 56, 0.75);
    s[64] = 1;
    EXPECT_EQ(m.lesen("Arbeitszeiten_001.dat").toHex(), s.toHex());
    EXPECT_EQ(m.lesen("Arbeitszeiten_001.txm"), Win1252::kodieren(u"Brückentag"));
}

TEST(Zeiten, GrunddatenByteFuerByte) {
    TTestMandant m;
    TZeitGrunddaten g(m.umgebung);
    ASSERT_TRUE(g.Festlegen(2026, 9, {2.5, 28.0, 2, -3.25, 7.7}));
    QByteArray s(32, '\0');
    zahl<std::int32_t>(s, 4, 1);
    s[8] = 9;
    zahl<std::uint16_t>(s, 10, 2026);
    zahl<float>(s, 12, 2.5f);
    zahl<float>(s, 16, -3.25f);
    zahl<float>(s, 20, 28.0f);
    s[24] = 2;
    zahl<float>(s, 28, 7.7f);
    EXPECT_EQ(m.lesen("Arbeitszeiten_g_001.dat").toHex(), s.toHex());
    // No text file for the base data.
    EXPECT_FALSE(m.gibt("Arbeitszeiten_g_001.txm"));

    // A second save of that year and employee changes the record, adds none.
    ASSERT_TRUE(g.Festlegen(2026, 9, {1.0, 30.0, 0, 0.0, 8.0}));
    ASSERT_TRUE(g.Festlegen(2027, 9, {}));
    EXPECT_EQ(m.lesen("Arbeitszeiten_g_001.dat").size(), 64);
    TZeitGrunddaten frisch(m.umgebung);
    frisch.Laden();
    const int i = frisch.GrunddatenSuchen(2026, 9);
    ASSERT_EQ(i, 0);
    EXPECT_EQ(frisch.Eintrag(i).UrlaubVorjahr, 1.0f);
    EXPECT_EQ(frisch.Eintrag(i).StundenProTag, 8.0f);
    EXPECT_EQ(frisch.GrunddatenSuchen(2027, 9), 1);
    EXPECT_EQ(frisch.GrunddatenSuchen(2026, 8), -1);
}

TEST(Zeiten, ArtnamenUndKopie) {
    EXPECT_EQ(TZeitEintraege::Artname(0), QStringLiteral("Wähl mal was!"));
    EXPECT_EQ(TZeitEintraege::Artname(4), QStringLiteral("Sonderzeit"));
    EXPECT_EQ(TZeitEintraege::Artname(5), QString());
    TZeitEintrag a, b;
    a.Nummer = 4;
    a.Art = 3;
    a.Endedatum = 99;
    a.Textposition = 12;
    a.Textlaenge = 3;
    b.Nummer = 8;
    b.Assign(a);
    EXPECT_EQ(b.Nummer, 8);
    EXPECT_EQ(b.Art, 3);
    EXPECT_EQ(b.Endedatum, 99);
    EXPECT_EQ(b.Textposition, -1);
    EXPECT_EQ(b.Textlaenge, 0);
}

// One year: 31 December of the year before is not in it, deleted and locked entries
// never; by day, within a day by the first letter of the name, an umlaut never moving
// an entry into the next day.
TEST(Zeiten, JahrUndReihenfolge) {
    TTestMandant m;
    m.schreiben("Arbeitszeiten_001.dat",
                eintrag(1, 1, 1, tag(2024, 12, 31)) + eintrag(2, 2, 1, tag(2025, 3, 2)) +
                    eintrag(3, 1, 1, tag(2025, 3, 2)) + eintrag(4, 3, 1, tag(2025, 3, 1)) +
                    eintrag(5, 1, 1, tag(2025, 3, 3)) + eintrag(6, 1, 1, tag(2025, 4, 1), 1) +
                    eintrag(7, 1, 1, tag(2025, 4, 1), 0, 1) + eintrag(8, 4, 2, tag(2026, 1, 1)));
    m.schreiben("Arbeitszeiten_001.txm", {});
    int jahr = 2025;
    TZeitEintraege z(m.umgebung, [&] { return TZeitAnsicht{jahr}; });
    z.NamenSetzen([](int n) {
        switch (n) {
        case 1:
            return QStringLiteral("Berta");
        case 2:
            return QStringLiteral("Anton");
        case 3:
            return QStringLiteral("Ömer"); // 214 in Windows-1252: far above 100
        default:
            return QString();
        }
    });
    z.Laden();
    EXPECT_EQ(nummern(z), (QList<int>{4, 2, 3, 5}));
    jahr = 0;
    z.Laden();
    EXPECT_EQ(nummern(z), (QList<int>{1, 4, 2, 3, 5, 8}));
    EXPECT_EQ(z.ArbeitstagSuchen(1, QDate(2025, 3, 2)), z.IndexVon(3));
    EXPECT_EQ(z.ArbeitstagSuchen(1, QDate(2025, 3, 4)), -1);
    EXPECT_EQ(z.ArbeitstagSuchen(4, QDate(2026, 1, 1)), -1); // vacation, not a work day
}

// The time clock of every colleague opens the files the first one created: in a folder of
// the staff group without set-group-ID too, and whatever the creator's umask.
TEST(Zeiten, DateienGehoerenDerGruppe) {
    TTestMandant m;
    ASSERT_EQ(::chmod(QFile::encodeName(m.daten).constData(), 0770), 0);
    const mode_t alt = ::umask(077);
    {
        TZeitEintraege z(m.umgebung, {});
        TZeitGrunddaten g(m.umgebung);
        ASSERT_TRUE(g.Festlegen(2026, 1, {}));
    }
    ::umask(alt);
    const QStringList dateien = QDir(m.daten).entryList(QDir::Files);
    for (const char* name :
         {"Arbeitszeiten_001.dat", "Arbeitszeiten_001.txm", "Arbeitszeiten_g_001.dat"})
        EXPECT_TRUE(dateien.contains(QString::fromLatin1(name))) << name;
    for (const QString& name : dateien) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(m.pfad(name)).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0660u) << name.toStdString();
    }
}

namespace {

// What the time-entry store says when it meets a file this account may not open: as
// another account (nobody) when this one is root, whom no file permission stops.
QString fremdOeffnen(const TTestMandant& m) {
    const auto oeffnen = [&m]() -> QString {
        try {
            TZeitEintraege z(m.umgebung, {});
            z.Laden();
        } catch (const StoreFehler& f) {
            return f.text();
        }
        return {};
    };
    if (::geteuid() != 0)
        return oeffnen();
    int rohr[2];
    if (::pipe(rohr) != 0)
        return QStringLiteral("pipe");
    const pid_t kind = ::fork();
    if (kind == 0) {
        ::close(rohr[0]);
        int rc = 1;
        if (::setgid(65534) == 0 && ::setuid(65534) == 0) {
            const QByteArray text = oeffnen().toUtf8();
            rc = ::write(rohr[1], text.constData(), static_cast<size_t>(text.size())) == text.size()
                     ? 0
                     : 1;
        }
        ::_exit(rc);
    }
    ::close(rohr[1]);
    QByteArray text;
    char puffer[512];
    for (ssize_t n; (n = ::read(rohr[0], puffer, sizeof puffer)) > 0;)
        text.append(puffer, n);
    ::close(rohr[0]);
    int status = 0;
    ::waitpid(kind, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return QString::fromUtf8(text);
}

QString besitzer() {
    const passwd* p = ::getpwuid(::geteuid());
    return p ? QString::fromLocal8Bit(p->pw_name) : QString::number(::geteuid());
}

} // namespace

// A file this account may not open is named with its owner and rights, not reported as
// missing or locked.
TEST(Zeiten, FehlendeBerechtigungWirdGenannt) {
    TTestMandant m;
    { TZeitEintraege z(m.umgebung, {}); }
    // The other account must reach the folder and every other file; only one is closed to it.
    for (const QString& ordner : {m.wurzel.path(), m.daten})
        ASSERT_EQ(::chmod(QFile::encodeName(ordner).constData(), 0777), 0);
    for (const QString& name : QDir(m.daten).entryList(QDir::Files))
        ASSERT_EQ(::chmod(QFile::encodeName(m.pfad(name)).constData(), 0666), 0);
    const QString dat = m.pfad(QStringLiteral("Arbeitszeiten_001.dat"));
    const bool root = ::geteuid() == 0;
    ASSERT_EQ(::chmod(QFile::encodeName(dat).constData(), root ? 0640 : 0), 0);
    EXPECT_EQ(fremdOeffnen(m),
              QStringLiteral("Keine Berechtigung für %1 (Besitzer %2, Rechte %3)")
                  .arg(dat, besitzer(),
                       root ? QStringLiteral("rw-r-----") : QStringLiteral("---------")));
    ASSERT_EQ(::chmod(QFile::encodeName(dat).constData(), 0660), 0);

    // A folder in which no file may be created: the folder is named.
    TTestMandant leer;
    for (const QString& ordner : {leer.wurzel.path(), leer.daten})
        ASSERT_EQ(::chmod(QFile::encodeName(ordner).constData(), root ? 0755 : 0555), 0);
    const QString daten = QDir::cleanPath(leer.daten);
    EXPECT_EQ(fremdOeffnen(leer),
              QStringLiteral("Keine Berechtigung für %1 (Besitzer %2, Rechte %3)")
                  .arg(daten, besitzer(),
                       root ? QStringLiteral("rwxr-xr-x") : QStringLiteral("r-xr-xr-x")));
    ASSERT_EQ(::chmod(QFile::encodeName(leer.daten).constData(), 0755), 0);
}

TEST(Zeiten, GerundetAufViertelstunden) {
    struct Fall {
        QTime zeit, erwartet;
    };
    for (const Fall& f : {Fall{QTime(8, 7, 59), QTime(8, 0)}, Fall{QTime(8, 15), QTime(8, 15)},
                          Fall{QTime(23, 59, 59), QTime(23, 45)}, Fall{QTime(0, 14), QTime(0, 0)}})
        EXPECT_EQ(TZeitEintraege::Gerundet(f.zeit), f.erwartet) << f.zeit.toString().toStdString();
}

// A working day at the clock: in, refused twice, out, out again.
TEST(Zeiten, StempelnAmTag) {
    TTestMandant m;
    TUhr uhr(m);
    TZeitGrunddaten g(m.umgebung);
    TZeitEintraege z(m.umgebung, [] { return TZeitAnsicht{2026}; });
    uhr.jetzt = QDateTime(QDate(2026, 12, 16), QTime(8, 7));

    // No base data: refused, nothing written.
    g.Laden();
    TStempelergebnis r = z.Einstempeln(g, 3);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.meldung, QStringLiteral("Für dich sind noch keine Jahresdaten eingetragen."));
    r = z.Ausstempeln(g, 3);
    EXPECT_EQ(r.meldung, QStringLiteral("Für dich sind noch keine Jahresdaten eingetragen."));
    EXPECT_EQ(m.lesen("Arbeitszeiten_001.dat").size(), 0);

    grunddaten(m, 2026, 3);
    g.Laden();
    r = z.Ausstempeln(g, 3);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.meldung,
              QStringLiteral("Für den 16.12.2026 gibt es keinen Eintrag für den Arbeitsbeginn"));

    r = z.Einstempeln(g, 3);
    ASSERT_TRUE(r.ok) << r.meldung.toStdString();
    EXPECT_EQ(r.meldung, QStringLiteral("Eintrag für den Arbeitsbeginn um 08:00 gespeichert."));
    ASSERT_EQ(z.Anzahl(), 1);
    const TZeitEintrag& e = z.Eintrag(0);
    EXPECT_EQ(e.Art, TZeitArt::Arbeitszeit);
    EXPECT_EQ(e.Mitarbeiter, 3);
    EXPECT_EQ(e.Bearbeiter, 3);
    EXPECT_EQ(e.Anfangsdatum, tag(2026, 12, 16));
    EXPECT_EQ(e.Anfangszeit, 8.0 / 24.0);
    EXPECT_EQ(e.Endezeit, 0.0);
    EXPECT_EQ(e.Gesperrt, 0);

    uhr.jetzt = QDateTime(QDate(2026, 12, 16), QTime(8, 20));
    r = z.Einstempeln(g, 3);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.meldung, QStringLiteral("Für heute ist der Arbeitsbeginn bereits gespeichert!"));

    uhr.jetzt = QDateTime(QDate(2026, 12, 16), QTime(16, 59));
    r = z.Ausstempeln(g, 3);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.meldung, QStringLiteral("Eintrag für den Feierabend um 16:45 gespeichert."));
    uhr.jetzt = QDateTime(QDate(2026, 12, 16), QTime(17, 31));
    r = z.Ausstempeln(g, 3); // a second clock-out overwrites the first
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(z.Eintrag(0).Endezeit, 17.5 / 24.0);
    r = z.Einstempeln(g, 3); // closed, but today's entry is there
    EXPECT_EQ(r.meldung, QStringLiteral("Für heute ist der Arbeitsbeginn bereits gespeichert!"));
    EXPECT_EQ(m.lesen("Arbeitszeiten_001.dat").size(), 72);
}

// A night shift is closed the next morning and blocks a new begin while it may still be
// running; once it can no longer be one, it stands in nobody's way and never gets a day
// of 24 hours.
TEST(Zeiten, StempelnUeberNacht) {
    TTestMandant m;
    TUhr uhr(m);
    grunddaten(m, 2026, 5);
    grunddaten(m, 2027, 5);
    TZeitGrunddaten g(m.umgebung);
    g.Laden();
    TZeitEintraege z(m.umgebung, [] { return TZeitAnsicht{2026}; });

    uhr.jetzt = QDateTime(QDate(2026, 12, 31), QTime(22, 0));
    ASSERT_TRUE(z.Einstempeln(g, 5).ok);
    uhr.jetzt = QDateTime(QDate(2027, 1, 1), QTime(0, 10));
    EXPECT_EQ(z.Einstempeln(g, 5).meldung,
              QStringLiteral("Dein Arbeitsbeginn vom 31.12.2026 um 22:00 Uhr hat noch keinen "
                             "Feierabend. Der muß erst eingetragen werden."));
    TStempelergebnis r = z.Umstempeln(g, 5); // out, not in
    ASSERT_TRUE(r.ok) << r.meldung.toStdString();
    EXPECT_EQ(r.meldung, QStringLiteral("Eintrag für den Feierabend um 00:00 gespeichert."));
    // Midnight as an end is not "still open".
    ASSERT_EQ(z.Anzahl(), 1);
    EXPECT_FALSE(z.Eintrag(0).Offen());
    EXPECT_EQ(z.OffenerEintrag(5), -1);

    uhr.jetzt = QDateTime(QDate(2027, 1, 1), QTime(9, 0));
    ASSERT_TRUE(z.Einstempeln(g, 5).ok);
    // Forgotten: the next morning it can be no night shift any more. Out finds no
    // begin of today, in starts today and tells of the open day.
    uhr.jetzt = QDateTime(QDate(2027, 1, 2), QTime(9, 5));
    EXPECT_EQ(z.LaufenderEintrag(5, uhr.jetzt), -1);
    EXPECT_EQ(z.Ausstempeln(g, 5).meldung,
              QStringLiteral("Für den 02.01.2027 gibt es keinen Eintrag für den Arbeitsbeginn"));
    r = z.Umstempeln(g, 5);
    ASSERT_TRUE(r.ok) << r.meldung.toStdString();
    EXPECT_EQ(r.meldung, QStringLiteral("Eintrag für den Arbeitsbeginn um 09:00 gespeichert."));
    ASSERT_TRUE(r.uebergangen);
    EXPECT_EQ(r.uebergangen->tag, QDate(2027, 1, 1));
    const auto s = m.lesen("Arbeitszeiten_001.dat");
    ASSERT_EQ(s.size(), 3 * 72);
    double ende = -1;
    std::memcpy(&ende, s.constData() + 72 + 56, sizeof ende);
    EXPECT_EQ(ende, 0.0); // the forgotten day is left for the administrator
}

// An entry of 2019 that was never clocked out: in and out work today, the employee is
// told once, at the first clock-in that passes over it, on whatever workstation.
TEST(Zeiten, AlterOffenerTagSperrtNicht) {
    TTestMandant m;
    TUhr uhr(m);
    grunddaten(m, 2026, 3);
    {
        TZeitEintraege alt(m.umgebung, {});
        TZeitEintrag& e = alt.Neu();
        e.Mitarbeiter = 3;
        e.Art = TZeitArt::Arbeitszeit;
        e.Anfangsdatum = tag(2019, 3, 12);
        e.Anfangszeit = 8.0 / 24.0;
        ASSERT_TRUE(alt.Speichern(0));
    }
    TZeitGrunddaten g(m.umgebung);
    g.Laden();
    const QString hinweis = QStringLiteral("Dein Arbeitsbeginn vom 12.03.2019 hat noch keinen "
                                           "Feierabend. Bitte lass ihn vom Administrator "
                                           "nachtragen.");
    uhr.jetzt = QDateTime(QDate(2026, 12, 16), QTime(8, 7));
    {
        TZeitEintraege z(m.umgebung, [] { return TZeitAnsicht{2026}; });
        EXPECT_EQ(
            z.Ausstempeln(g, 3).meldung,
            QStringLiteral("Für den 16.12.2026 gibt es keinen Eintrag für den Arbeitsbeginn"));
        const TStempelergebnis r = z.Einstempeln(g, 3);
        ASSERT_TRUE(r.ok) << r.meldung.toStdString();
        EXPECT_EQ(r.meldung, QStringLiteral("Eintrag für den Arbeitsbeginn um 08:00 gespeichert."));
        EXPECT_EQ(r.nummer, 2);
        EXPECT_EQ(r.hinweis, hinweis);
        ASSERT_TRUE(r.uebergangen);
        EXPECT_EQ(r.uebergangen->nummer, 1);
        EXPECT_EQ(r.uebergangen->tag, QDate(2019, 3, 12));
        EXPECT_EQ(r.uebergangen->beginn, QTime(8, 0));
        EXPECT_EQ(NachtragNotiz(QStringLiteral("Bruno"), *r.uebergangen),
                  QStringLiteral("Der Arbeitsbeginn von Bruno am 12.03.2019 um 08:00 Uhr hat "
                                 "noch keinen Feierabend. Bitte trag ihn in der "
                                 "Arbeitszeit-Verwaltung nach."));
        const TStempelergebnis nochmal = z.Einstempeln(g, 3);
        EXPECT_EQ(nochmal.meldung,
                  QStringLiteral("Für heute ist der Arbeitsbeginn bereits gespeichert!"));
        EXPECT_FALSE(nochmal.uebergangen);
        EXPECT_TRUE(nochmal.hinweis.isEmpty());
    }
    // Another workstation, later: out closes today's entry, not the old one.
    uhr.jetzt = QDateTime(QDate(2026, 12, 16), QTime(16, 50));
    TZeitEintraege z(m.umgebung, [] { return TZeitAnsicht{0}; });
    const TStempelergebnis aus = z.Umstempeln(g, 3);
    ASSERT_TRUE(aus.ok) << aus.meldung.toStdString();
    EXPECT_EQ(aus.nummer, 2);
    EXPECT_FALSE(aus.uebergangen);
    ASSERT_EQ(z.Anzahl(), 2);
    EXPECT_TRUE(z.Eintrag(z.IndexVon(1)).Offen());
    EXPECT_EQ(z.Eintrag(z.IndexVon(2)).Endezeit, 16.75 / 24.0);
    // The next day: in without a word of the old day.
    uhr.jetzt = QDateTime(QDate(2026, 12, 17), QTime(8, 0));
    const TStempelergebnis ein = z.Einstempeln(g, 3);
    ASSERT_TRUE(ein.ok) << ein.meldung.toStdString();
    EXPECT_FALSE(ein.uebergangen);
    EXPECT_TRUE(ein.hinweis.isEmpty());
}

// Files that cannot be used: the stores say so in their own words and open nothing.
TEST(Zeiten, DateiNichtZuOeffnen) {
    TTestMandant m;
    m.schreiben("Arbeitszeiten_001.dat", {}); // the remark file is missing
    try {
        TZeitEintraege z(m.umgebung, {});
        FAIL() << "ohne Textdatei geöffnet";
    } catch (const StoreFehler& f) {
        EXPECT_EQ(f.text(), QStringLiteral("Zeit-Datei nicht gefunden oder gesperrt!"));
    }
    ASSERT_TRUE(QDir().mkpath(m.pfad(QStringLiteral("Arbeitszeiten_g_001.dat"))));
    EXPECT_THROW(TZeitGrunddaten g(m.umgebung), StoreFehler);
}
