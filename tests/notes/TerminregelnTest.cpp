// The calendar's rules without a window: input, conflicts, "für alle" and reminders.
// Runs in German time, so that the switch to and from summer time is really crossed.

#include "notes/Terminregeln.h"
#include "hilfe/TestHilfe.h"
#include "store/Datum.h"
#include "store/Kindprozess.h"

#include <QFile>
#include <QTest>
#include <QTimeZone>
#include <ctime>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <sys/wait.h>

using namespace Terminregeln;

namespace {

const bool deutscheZeit = [] {
    qputenv("TZ", "Europe/Berlin");
    tzset();
    return true;
}();

QDateTime zeit(int j, int mo, int t, int h, int mi) {
    return QDateTime(QDate(j, mo, t), QTime(h, mi));
}

TTerminAnsicht keineAnsicht() {
    return {};
}

// An appointment of user `hv` from `von` to `bis` with a reminder at its begin.
std::int32_t eintragen(TTermine& t, int hv, const QDateTime& von, const QDateTime& bis,
                       const char* betreff, bool erinnerung = false) {
    TTermin& e = t.Neu();
    e.HV = static_cast<std::uint8_t>(hv);
    e.Aktiv = 1;
    e.Zeitflags = TTerminZeit::BeginnDatum | TTerminZeit::BeginnZeit | TTerminZeit::EndeZeit;
    e.Beginn = Datum::ausZeitpunkt(von);
    e.Ende = Datum::ausZeitpunkt(bis);
    e.Weckzeit = e.Beginn;
    e.Erinnerung = erinnerung ? 1 : 0;
    e.Betreff.setzen(QString::fromUtf8(betreff));
    const std::int32_t nummer = e.Nummer;
    EXPECT_TRUE(t.Speichern(t.LetzterIndex()));
    return nummer;
}

QStringList betreffe(const std::vector<TerminSatz>& l) {
    QStringList r;
    for (const TerminSatz& t : l)
        r << t.Betreff.text();
    return r;
}

} // namespace

TEST(Terminregeln, EingabeMitVorgabenUndFehlern) {
    ASSERT_TRUE(deutscheZeit);
    struct Fall {
        const char* name;
        TEingabe eingabe;
        const char* fehlerFeld; // nullptr: accepted
        QDateTime beginn, ende;
        std::uint8_t flags;
    };
    const std::uint8_t BD = TTerminZeit::BeginnDatum, BZ = TTerminZeit::BeginnZeit,
                       ED = TTerminZeit::EndeDatum, EZ = TTerminZeit::EndeZeit;
    const Fall faelle[] = {
        {"nur Beginn 10:00: Ende fünf Minuten später",
         {"15.12.2026", "10:00"},
         nullptr,
         zeit(2026, 12, 15, 10, 0),
         zeit(2026, 12, 15, 10, 5),
         std::uint8_t(BD | BZ)},
        {"nur ein Datum: bis 23:59",
         {"15.12.26"},
         nullptr,
         zeit(2026, 12, 15, 0, 0),
         zeit(2026, 12, 15, 23, 59),
         BD},
        {"Enddatum ohne Zeit mit Beginnzeit: fünf Minuten ersetzen es",
         {"15.12.2026", "9:00", "17.12.2026"},
         nullptr,
         zeit(2026, 12, 15, 9, 0),
         zeit(2026, 12, 15, 9, 5),
         std::uint8_t(BD | BZ | ED)},
        {"alles",
         {"15.12.2026", "9:00", "16.12.2026", "17:30"},
         nullptr,
         zeit(2026, 12, 15, 9, 0),
         zeit(2026, 12, 16, 17, 30),
         std::uint8_t(BD | BZ | ED | EZ)},
        {"Sommerzeit: 01:58 plus fünf Minuten",
         {"29.3.2026", "1:58"},
         nullptr,
         zeit(2026, 3, 29, 1, 58),
         zeit(2026, 3, 29, 3, 3),
         std::uint8_t(BD | BZ)},
        {"Beginndatum fehlt", {"", "10:00"}, "Beginnt am", {}, {}, 0},
        {"Beginndatum falsch", {"31.2.2026"}, "Beginnt am", {}, {}, 0},
        {"Beginnzeit falsch", {"15.12.2026", "25:00"}, "Beginnt um", {}, {}, 0},
        {"Enddatum falsch", {"15.12.2026", "", "morgen"}, "Endet am", {}, {}, 0},
        {"Endzeit falsch", {"15.12.2026", "", "", "x"}, "Endet um", {}, {}, 0},
        {"Erinnerung ohne Beginnzeit",
         {"15.12.2026", "", "", "", "Termin", true},
         "Beginnt um",
         {},
         {},
         0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TerminSatz t{};
        t.Betreff.setzen(QStringLiteral("alt"));
        const auto fehler = Uebernehmen(f.eingabe, t);
        if (f.fehlerFeld) {
            ASSERT_TRUE(fehler.has_value());
            EXPECT_EQ(fehler->feld, QString::fromUtf8(f.fehlerFeld));
            EXPECT_EQ(t.Betreff.text(), QStringLiteral("alt")); // nothing taken over
            continue;
        }
        ASSERT_FALSE(fehler.has_value()) << fehler->feld.toStdString();
        EXPECT_EQ(Datum::zuZeitpunkt(t.Beginn), f.beginn);
        EXPECT_EQ(Datum::zuZeitpunkt(t.Ende), f.ende);
        EXPECT_EQ(t.Zeitflags, f.flags);
        EXPECT_EQ(t.Aktiv, 1);
        EXPECT_EQ(t.Weckzeit, t.Beginn);
    }
}

// Bounds included; another user's appointment never conflicts; the warning lists each
// conflicting appointment's line.
TEST(Terminregeln, Konflikte) {
    TTestMandant m;
    TTermine t(m.umgebung, keineAnsicht);
    const std::int32_t a =
        eintragen(t, 1, zeit(2026, 12, 15, 10, 0), zeit(2026, 12, 15, 11, 0), "Beratung");
    eintragen(t, 1, zeit(2026, 12, 15, 11, 0), zeit(2026, 12, 15, 12, 0), "Anschluss");
    eintragen(t, 1, zeit(2026, 12, 15, 12, 1), zeit(2026, 12, 15, 13, 0), "danach");
    eintragen(t, 2, zeit(2026, 12, 15, 10, 30), zeit(2026, 12, 15, 10, 45), "Bea");
    eintragen(t, 1, zeit(2026, 12, 14, 8, 0), zeit(2026, 12, 16, 18, 0), "Messe");
    t.Laden(true);
    const TerminSatz beratung = t.Eintrag(t.IndexVon(a)).satz();

    const std::vector<TerminSatz> tag = AmSelbenTag(t, beratung, 1);
    EXPECT_EQ(betreffe(tag), QStringList({"Beratung", "Anschluss", "danach", "Messe"}));
    const QString text = Konflikttext(beratung, tag);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Termin \"Beratung\",\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("steht in Konflikt mit folgenden Terminen:\r\n"
                                             "\"Anschluss\",\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\"Messe\"")));
    EXPECT_FALSE(text.contains(QStringLiteral("danach")));
    EXPECT_FALSE(text.contains(QStringLiteral("Bea")));
    EXPECT_EQ(Konflikttext(beratung, {beratung}), QString());
}

// "Für alle": one copy per active user, all referring to the first; an inactive first
// user leaves no locked orphan; propagation changes every copy but keeps each HV, and
// a copy another workstation holds locked is reported, not overwritten.
TEST(Terminregeln, FuerAlleAnlegenUndUebernehmen) {
    TTestMandant m;
    TTermine t(m.umgebung, keineAnsicht);
    TTermin& neu = t.Neu();
    neu.HV = TTermin::FuerAlle;
    neu.Aktiv = 1;
    neu.Beginn = Datum::ausZeitpunkt(zeit(2026, 12, 18, 14, 0));
    neu.Ende = neu.Beginn;
    neu.Betreff.setzen(QStringLiteral("Weihnachtsfeier"));
    const std::int32_t erste = neu.Nummer;
    const TVerteilung v = FuerAlleAnlegen(t, t.LetzterIndex(), QStringLiteral("Bitte Wichtel"),
                                          {{1, false}, {2, true}, {3, true}}, 3);
    EXPECT_TRUE(v.fehler.isEmpty()) << v.fehler.join("; ").toStdString();
    EXPECT_EQ(v.geschrieben, (std::vector<int>{2, 3}));

    t.Laden(true);
    ASSERT_EQ(t.Anzahl(), 2);
    EXPECT_EQ(t.Eintrag(0).Nummer, erste); // the record itself went to the first active user
    EXPECT_EQ(t.Eintrag(0).HV, 2);
    EXPECT_EQ(t.Eintrag(1).HV, 3);
    EXPECT_EQ(v.eigene, t.Eintrag(1).Nummer);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(t.Eintrag(i).Referenz, erste);
        EXPECT_EQ(t.Text(i), QStringLiteral("Bitte Wichtel"));
    }
    // Nothing stays behind locked or deleted in the file.
    EXPECT_EQ(m.lesen("Termine_004.dat").size(), 2 * 112);

    // Another workstation holds the second copy; the first is changed, the second named.
    TTermine anderer(m.umgebung, keineAnsicht);
    anderer.Laden(true);
    ASSERT_TRUE(anderer.Sperren(1));
    TerminSatz geaendert = t.Eintrag(0).satz();
    geaendert.Betreff.setzen(QStringLiteral("Feier verschoben"));
    geaendert.HV = 9; // the form's own HV never reaches the copies
    TVerteilung u = FuerAlleUebernehmen(t, geaendert, QStringLiteral("neu"), true);
    EXPECT_EQ(u.geschrieben, (std::vector<int>{2}));
    ASSERT_EQ(u.fehler.size(), 1);
    t.Laden(true);
    EXPECT_EQ(t.Eintrag(0).Betreff.text(), QStringLiteral("Feier verschoben"));
    EXPECT_EQ(t.Eintrag(0).HV, 2);
    EXPECT_EQ(t.Text(0), QStringLiteral("neu"));

    ASSERT_TRUE(anderer.Speichern(1));
    u = FuerAlleUebernehmen(t, geaendert, QStringLiteral("neu"), true);
    EXPECT_EQ(u.geschrieben, (std::vector<int>{2, 3}));
    t.Laden(true);
    EXPECT_EQ(t.Eintrag(1).Betreff.text(), QStringLiteral("Feier verschoben"));
    EXPECT_EQ(t.Eintrag(1).HV, 3);

    // A single appointment has nothing to propagate.
    TerminSatz einzeln = geaendert;
    einzeln.Referenz = 0;
    EXPECT_TRUE(FuerAlleUebernehmen(t, einzeln, {}, true).geschrieben.empty());

    // Nobody active: the record is deleted, not left locked for ever.
    TTermin& leer = t.Neu();
    leer.HV = TTermin::FuerAlle;
    const std::int32_t leerNummer = leer.Nummer;
    EXPECT_TRUE(FuerAlleAnlegen(t, t.LetzterIndex(), {}, {{1, false}}, 1).geschrieben.empty());
    const QByteArray dat = m.lesen("Termine_004.dat");
    TerminSatz s;
    std::memcpy(&s, dat.constData() + (leerNummer - 1) * 112, sizeof s);
    EXPECT_EQ(s.Geloescht, 1);
    EXPECT_EQ(s.Gesperrt, 0);
}

// Due reminders: missed minutes are caught up oldest first, two of one minute both
// ring, an answered one never again; "later" rings again ten minutes after the answer, across
// the autumn hour too; an answer never undoes another workstation's change.
TEST(Terminregeln, Wecker) {
    TTestMandant m;
    TTermine t(m.umgebung, keineAnsicht);
    eintragen(t, 1, zeit(2026, 12, 15, 9, 0), zeit(2026, 12, 15, 9, 30), "verpasst", true);
    eintragen(t, 1, zeit(2026, 12, 15, 10, 0), zeit(2026, 12, 15, 11, 0), "zehn a", true);
    eintragen(t, 1, zeit(2026, 12, 15, 10, 0), zeit(2026, 12, 15, 11, 0), "zehn b", true);
    eintragen(t, 2, zeit(2026, 12, 15, 10, 0), zeit(2026, 12, 15, 11, 0), "Bea", true);
    eintragen(t, 1, zeit(2026, 12, 15, 10, 1), zeit(2026, 12, 15, 11, 0), "gleich", true);
    eintragen(t, 1, zeit(2026, 12, 15, 8, 0), zeit(2026, 12, 15, 8, 30), "ohne", false);
    t.Laden(true);

    TWecker w;
    const auto einzeln = [&](const QDateTime& jetzt, std::optional<QDateTime> blick = {}) {
        return betreffe(w.Faellig(t, 1, jetzt, blick).einzeln);
    };
    EXPECT_EQ(einzeln(zeit(2026, 12, 15, 8, 59)), QStringList());
    const TWeckerRunde zehn = w.Faellig(t, 1, zeit(2026, 12, 15, 10, 0).addSecs(30));
    EXPECT_EQ(betreffe(zehn.einzeln), QStringList({"verpasst", "zehn a", "zehn b"}));
    EXPECT_TRUE(zehn.verpasst.empty());
    // Shown only once answered: until then every look finds them again, and the look is
    // handled only up to the minute before the first of them.
    EXPECT_EQ(einzeln(zeit(2026, 12, 15, 10, 0).addSecs(45)), betreffe(zehn.einzeln));
    EXPECT_EQ(w.Gesehen(zehn), zeit(2026, 12, 15, 8, 59));
    // Once the look at 10:00 counts as handled, the next minute brings only its own.
    const std::vector<TerminSatz> jetzt =
        w.Faellig(t, 1, zeit(2026, 12, 15, 10, 1), zeit(2026, 12, 15, 10, 0)).einzeln;
    ASSERT_EQ(betreffe(jetzt), QStringList({"gleich"}));

    // "Alles gut!" switches it off; "später" rings ten minutes after the answer.
    ASSERT_TRUE(w.Erledigt(t, jetzt[0]));
    t.Laden(true);
    const TerminSatz verpasst = t.Eintrag(0).satz();
    ASSERT_TRUE(w.Spaeter(t, verpasst, 10, zeit(2026, 12, 15, 10, 2)));
    t.Laden(true);
    EXPECT_EQ(t.Eintrag(4).Erinnerung, 0);
    EXPECT_EQ(einzeln(zeit(2026, 12, 15, 10, 11), zeit(2026, 12, 15, 10, 1)), QStringList());
    const std::vector<TerminSatz> wieder =
        w.Faellig(t, 1, zeit(2026, 12, 15, 10, 12), zeit(2026, 12, 15, 10, 11)).einzeln;
    ASSERT_EQ(betreffe(wieder), QStringList({"verpasst"}));
    ASSERT_TRUE(w.Erledigt(t, wieder[0]));

    // Another workstation moved the appointment meanwhile: the answer leaves it alone.
    const TerminSatz gezeigt = t.Eintrag(1).satz();
    {
        TTermine anderer(m.umgebung, keineAnsicht);
        anderer.Laden(true);
        ASSERT_TRUE(anderer.SperrenUndSpeichern(
            1, [](TTermin& e) { e.Weckzeit = Datum::ausZeitpunkt(zeit(2026, 12, 16, 10, 0)); }));
    }
    const TStatus st = w.Erledigt(t, gezeigt);
    EXPECT_EQ(st.grund(), Konfliktgrund::Geaendert);
    t.Laden(true);
    EXPECT_EQ(t.Eintrag(1).Erinnerung, 1);
    EXPECT_EQ(Datum::zuZeitpunkt(t.Eintrag(1).Weckzeit), zeit(2026, 12, 16, 10, 0));

    // Held by another workstation right now: the answer is refused, and the reminder
    // comes again at the next look instead of being lost.
    {
        t.Laden(true);
        const TerminSatz zehnB = t.Eintrag(2).satz();
        ASSERT_EQ(zehnB.Betreff.text(), QStringLiteral("zehn b"));
        TTermine anderer(m.umgebung, keineAnsicht);
        anderer.Laden(true);
        ASSERT_TRUE(anderer.Sperren(2));
        EXPECT_EQ(w.Erledigt(t, zehnB).art(), FehlerArt::Belegt);
        ASSERT_TRUE(anderer.Speichern(2));
        t.Laden(true);
        EXPECT_EQ(einzeln(zeit(2026, 12, 15, 10, 13)), QStringList({"zehn b"}));
    }

    // The autumn hour: snoozed at 02:55 summer time, it rings at 02:05 winter time,
    // ten real minutes later, not an hour and ten minutes later.
    TTermine herbst(m.umgebung, keineAnsicht);
    const QDateTime sommer = QDateTime::fromMSecsSinceEpoch(
        QDateTime(QDate(2026, 10, 25), QTime(0, 55), QTimeZone::utc()).toMSecsSinceEpoch());
    ASSERT_EQ(sommer.time(), QTime(2, 55));
    ASSERT_TRUE(sommer.isDaylightTime());
    eintragen(herbst, 3, sommer, sommer, "Herbst", true);
    herbst.Laden(true);
    TWecker h;
    const std::vector<TerminSatz> f = h.Faellig(herbst, 3, sommer).einzeln;
    ASSERT_EQ(f.size(), 1u);
    ASSERT_TRUE(h.Spaeter(herbst, f[0], 10, sommer));
    herbst.Laden(true);
    const QDateTime weiter = sommer.addSecs(10 * 60);
    EXPECT_EQ(h.Faellig(herbst, 3, weiter.addSecs(-60)).einzeln.size(), 0u);
    EXPECT_EQ(h.Faellig(herbst, 3, weiter).einzeln.size(), 1u);

    // The spring day has no 02:30: a reminder written for it rings at 03:30.
    TTermine fruehling(m.umgebung, keineAnsicht);
    eintragen(fruehling, 4, zeit(2026, 3, 29, 2, 30), zeit(2026, 3, 29, 4, 0), "Lücke", true);
    fruehling.Laden(true);
    TWecker l;
    EXPECT_EQ(l.Faellig(fruehling, 4, zeit(2026, 3, 29, 1, 59)).einzeln.size(), 0u);
    EXPECT_EQ(l.Faellig(fruehling, 4, zeit(2026, 3, 29, 3, 29)).einzeln.size(), 0u);
    EXPECT_EQ(l.Faellig(fruehling, 4, zeit(2026, 3, 29, 3, 30)).einzeln.size(), 1u);
}

// Years of reminders an older copy left set: only what fell due since this workstation
// last looked (at most seven days back) rings one by one; the older ones go into one
// overview; deactivated ones never remind. Without a stored last look the seven days
// alone decide.
TEST(Terminregeln, WeckerHoltNurSeitDemLetztenBlickNach) {
    TTestMandant m;
    TTermine t(m.umgebung, keineAnsicht);
    enum Soll { Nichts, Einzeln, Uebersicht };
    struct Fall {
        QString betreff;
        QDateTime wann;
        Soll mitBlick, ohneBlick;
        bool aktiv = true, erinnerung = true;
        int hv = 1;
    };
    std::vector<Fall> faelle = {
        {"vor acht Tagen", zeit(2026, 12, 7, 9, 59), Uebersicht, Uebersicht},
        {"genau sieben Tage", zeit(2026, 12, 8, 10, 0), Uebersicht, Einzeln},
        {"vor dem letzten Blick", zeit(2026, 12, 12, 7, 59), Uebersicht, Einzeln},
        {"in der Minute des Blicks", zeit(2026, 12, 12, 8, 0), Uebersicht, Einzeln},
        {"nach dem letzten Blick", zeit(2026, 12, 12, 8, 1), Einzeln, Einzeln},
        {"heute früh", zeit(2026, 12, 15, 9, 0), Einzeln, Einzeln},
        {"jetzt", zeit(2026, 12, 15, 10, 0), Einzeln, Einzeln},
        {"gleich", zeit(2026, 12, 15, 10, 1), Nichts, Nichts},
        {"inaktiv gestern", zeit(2026, 12, 14, 9, 0), Nichts, Nichts, false},
        {"ohne Erinnerung", zeit(2026, 12, 14, 9, 0), Nichts, Nichts, true, false},
        {"Beas gestern", zeit(2026, 12, 14, 9, 0), Nichts, Nichts, true, true, 2},
    };
    // 29 of the older program's years, every seventh deactivated.
    for (int i = 0; i < 29; ++i) {
        const bool aktiv = i % 7 != 3;
        faelle.push_back({QStringLiteral("alt %1").arg(i),
                          zeit(2019 + i % 6, 1 + i % 12, 1 + i, 8 + i % 9, 15),
                          aktiv ? Uebersicht : Nichts, aktiv ? Uebersicht : Nichts, aktiv});
    }
    ASSERT_EQ(faelle.size(), 40u);
    std::map<QString, std::int32_t> nummer;
    for (const Fall& f : faelle) {
        nummer[f.betreff] = eintragen(t, f.hv, f.wann, f.wann.addSecs(3600),
                                      f.betreff.toUtf8().constData(), f.erinnerung);
        if (!f.aktiv) {
            ASSERT_TRUE(t.SperrenUndSpeichern(t.LetzterIndex(), [](TTermin& e) { e.Aktiv = 0; }));
        }
    }
    t.Laden(true);
    std::vector<Fall> zeitlich = faelle;
    std::stable_sort(zeitlich.begin(), zeitlich.end(),
                     [](const Fall& a, const Fall& b) { return a.wann < b.wann; });
    const auto erwartet = [&](const Soll Fall::*spalte, Soll soll) {
        QStringList r;
        for (const Fall& f : zeitlich)
            r << (f.*spalte == soll ? QStringList{f.betreff} : QStringList{});
        return r;
    };

    const QDateTime jetzt = zeit(2026, 12, 15, 10, 0).addSecs(20);
    const QDateTime blick = zeit(2026, 12, 12, 8, 0).addSecs(40);
    for (const bool mitBlick : {true, false}) {
        SCOPED_TRACE(mitBlick ? "mit letztem Blick" : "erster Blick");
        const Soll Fall::*spalte = mitBlick ? &Fall::mitBlick : &Fall::ohneBlick;
        TWecker w;
        const TWeckerRunde r =
            w.Faellig(t, 1, jetzt, mitBlick ? std::optional(blick) : std::nullopt);
        EXPECT_EQ(betreffe(r.einzeln), erwartet(spalte, Einzeln));
        EXPECT_EQ(betreffe(r.verpasst), erwartet(spalte, Uebersicht));
    }
    // A last look in the future (the clock was put back) does not hide today's.
    TWecker vorgestellt;
    EXPECT_EQ(betreffe(vorgestellt.Faellig(t, 1, jetzt, jetzt.addDays(2)).einzeln),
              erwartet(&Fall::ohneBlick, Einzeln));

    // Answering the overview clears each reminder in the file, with the care of a single
    // answer: one moved elsewhere meanwhile stays as moved, one held by another
    // workstation is named and stays set. Nothing else is touched.
    TWecker w;
    const TWeckerRunde r = w.Faellig(t, 1, jetzt, blick);
    TTermine anderer(m.umgebung, keineAnsicht);
    anderer.Laden(true);
    const double verlegt = Datum::ausZeitpunkt(zeit(2026, 12, 20, 9, 0));
    ASSERT_TRUE(anderer.SperrenUndSpeichern(anderer.IndexVon(nummer["alt 0"]),
                                            [&](TTermin& e) { e.Weckzeit = verlegt; }));
    ASSERT_TRUE(anderer.Sperren(anderer.IndexVon(nummer["alt 1"])));
    const QByteArray vorher = m.lesen("Termine_004.dat");
    const QStringList fehler = w.VerpassteErledigen(t, r.verpasst);
    ASSERT_EQ(fehler.size(), 1);
    EXPECT_TRUE(fehler[0].contains(QStringLiteral("alt 1"))) << fehler[0].toStdString();
    const QByteArray nachher = m.lesen("Termine_004.dat");
    const auto erinnerung = [](const QByteArray& dat, std::int32_t n) {
        return int(dat.at((n - 1) * 112 + 3));
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.betreff.toStdString());
        const std::int32_t n = nummer[f.betreff];
        const bool geloescht = f.mitBlick == Uebersicht && f.betreff != QLatin1String("alt 0") &&
                               f.betreff != QLatin1String("alt 1");
        EXPECT_EQ(erinnerung(nachher, n), geloescht ? 0 : erinnerung(vorher, n));
        if (!geloescht) {
            EXPECT_EQ(nachher.mid((n - 1) * 112, 112), vorher.mid((n - 1) * 112, 112));
        }
    }
    ASSERT_TRUE(anderer.Speichern(anderer.IndexVon(nummer["alt 1"])));
    // In this run the overview does not come again, not even for the one left set; the
    // next run brings that one back.
    t.Laden(true);
    EXPECT_TRUE(w.Faellig(t, 1, jetzt.addSecs(60), blick).verpasst.empty());
    TWecker neu;
    EXPECT_EQ(betreffe(neu.Faellig(t, 1, jetzt, blick).verpasst), QStringList({"alt 1"}));
    // Closed without an answer: the byte stays, and this run leaves it alone.
    neu.VerpassteZurueckstellen(neu.Faellig(t, 1, jetzt, blick).verpasst);
    EXPECT_TRUE(neu.Faellig(t, 1, jetzt, blick).verpasst.empty());
    EXPECT_EQ(erinnerung(m.lesen("Termine_004.dat"), nummer["alt 1"]), 1);
}

// The moment that counts as handled moves only up to what was really answered: one
// that could not be written comes again one by one, with everything after it.
TEST(Terminregeln, WeckerMerktNurBeantwortetes) {
    TTestMandant m;
    TTermine t(m.umgebung, keineAnsicht);
    for (const auto& [h, betreff] : {std::pair{8, "acht"}, {9, "neun"}, {10, "zehn"}})
        eintragen(t, 1, zeit(2026, 12, 15, h, 0), zeit(2026, 12, 15, h, 30), betreff, true);
    t.Laden(true);
    TWecker w;
    const TWeckerRunde r = w.Faellig(t, 1, zeit(2026, 12, 15, 10, 0), zeit(2026, 12, 15, 7, 0));
    ASSERT_EQ(betreffe(r.einzeln), QStringList({"acht", "neun", "zehn"}));
    ASSERT_TRUE(w.Erledigt(t, r.einzeln[0]));
    {
        TTermine anderer(m.umgebung, keineAnsicht);
        anderer.Laden(true);
        ASSERT_TRUE(anderer.Sperren(1));
        EXPECT_EQ(w.Erledigt(t, r.einzeln[1]).art(), FehlerArt::Belegt);
        ASSERT_TRUE(anderer.Speichern(1));
    }
    EXPECT_EQ(w.Gesehen(r), zeit(2026, 12, 15, 8, 59));
    ASSERT_TRUE(w.Erledigt(t, r.einzeln[2]));
    EXPECT_EQ(w.Gesehen(r), zeit(2026, 12, 15, 8, 59));
    t.Laden(true);
    const TWeckerRunde weiter = w.Faellig(t, 1, zeit(2026, 12, 15, 10, 1), w.Gesehen(r));
    EXPECT_EQ(betreffe(weiter.einzeln), QStringList({"neun"}));
    EXPECT_TRUE(weiter.verpasst.empty());
    ASSERT_TRUE(w.Erledigt(t, weiter.einzeln[0]));
    EXPECT_EQ(w.Gesehen(weiter), zeit(2026, 12, 15, 10, 1));
}

// The last look is kept per data directory and user, and read back as it was written.
TEST(Terminregeln, WeckerStandJeVerzeichnisUndAnwender) {
    TTestMandant m, zweiter;
    const QString ini = m.wurzel.filePath(QStringLiteral("einstellungen.ini"));
    const TWeckerStand a(m.daten, ini), b(zweiter.daten, ini);
    EXPECT_FALSE(a.Lesen(1).has_value());
    const QDateTime z = zeit(2026, 12, 15, 10, 0).addMSecs(1500);
    ASSERT_TRUE(a.Setzen(1, z));
    EXPECT_EQ(a.Lesen(1), z);
    EXPECT_FALSE(a.Lesen(2).has_value());
    EXPECT_FALSE(b.Lesen(1).has_value());
    // The same directory spelled without its trailing slash is the same key.
    QString ohne = m.daten;
    ohne.chop(1);
    EXPECT_EQ(TWeckerStand(ohne, ini).Lesen(1), z);
}

// A time in the hour the spring switch skips names no moment, but the file holds it as
// typed: the appointment's line, the export and the reminder's line show it so.
TEST(Terminregeln, ZeitInDerSommerzeitLuecke) {
    TTestMandant m;
    TTermine t(m.umgebung, keineAnsicht);
    ASSERT_FALSE(Datum::zuZeitpunkt(Datum::ausZeitpunkt(zeit(2026, 3, 29, 2, 30))).isValid());
    eintragen(t, 1, zeit(2026, 3, 29, 2, 30), zeit(2026, 3, 29, 2, 45), "Lücke", true);
    t.Laden(true);
    const TerminSatz s = t.Eintrag(0).satz();
    EXPECT_EQ(TTermine::Terminzeile(s),
              QStringLiteral("\"Lücke\",\r\nSonntag, 29. März 2026 02:30 bis 02:45\r\n"));
    EXPECT_EQ(Weckerzeile(s), QStringLiteral("29.03.2026 - 02:30 - Lücke"));
    QFile f(t.TextdateiAlle(m.wurzel.path(), [](int) { return std::nullopt; }));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.contains("Zeit: 29.03.2026 02:30:00 29.03.2026 02:45:00 "
                              "(29.03.2026 02:30:00)\r\n"))
        << text.toStdString();
}

// Two workstations at once: one answers the reminder while the other keeps changing
// the same appointment. Neither undoes the other: the reminder stays answered and the
// last change of the subject stays.
TEST(Terminregeln, ErinnerungUndAenderungAusZweiProzessen) {
    TTestMandant m;
    TTermine t(m.umgebung, keineAnsicht);
    const std::int32_t nummer =
        eintragen(t, 1, zeit(2026, 12, 15, 10, 0), zeit(2026, 12, 15, 11, 0), "Termin", true);
    constexpr int Aenderungen = 150;
    const pid_t kind = KindStarten(QStringLiteral("Arbeitsplatz B"), [&] {
        TTermine b(m.umgebung, keineAnsicht);
        for (int i = 1; i <= Aenderungen;) {
            b.Laden(true);
            const TStatus st = b.SperrenUndSpeichern(b.IndexVon(nummer), [i](TTermin& e) {
                e.Betreff.setzen(QStringLiteral("B %1").arg(i));
            });
            if (st)
                ++i;
            else if (st.art() != FehlerArt::Belegt)
                return 1;
        }
        return 0;
    });
    ASSERT_GT(kind, 0);

    // Answer while B is in the middle of its changes.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            t.Laden(true); // while B holds the record it is not loaded: a blank then
            return std::as_const(t)
                .Eintrag(t.IndexVon(nummer))
                .Betreff.text()
                .startsWith(QStringLiteral("B "));
        },
        10000));
    TWecker w;
    int versuche = 0;
    for (;;) {
        // The reminder as the window showed it; B changes only the subject.
        TerminSatz gezeigt{};
        gezeigt.Nummer = nummer;
        gezeigt.Erinnerung = 1;
        gezeigt.Weckzeit = Datum::ausZeitpunkt(zeit(2026, 12, 15, 10, 0));
        const TStatus st = w.Erledigt(t, gezeigt);
        ++versuche;
        if (st)
            break;
        ASSERT_EQ(st.art(), FehlerArt::Belegt) << st.text().toStdString();
        ASSERT_LT(versuche, 10000);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(kind, &status, 0), kind);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    t.Laden(true);
    const TTermin& e = t.Eintrag(t.IndexVon(nummer));
    EXPECT_EQ(e.Erinnerung, 0);
    EXPECT_EQ(e.Betreff.text(), QStringLiteral("B %1").arg(Aenderungen));
}
