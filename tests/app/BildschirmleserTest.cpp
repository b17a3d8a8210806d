// The whole program under the real screen reader, with Orca's default settings: what it
// says when the user arrives in a list (the selected row, once, not once per column), moves
// in it, comes back to it from a form or refreshes it; what it says for the fields of a
// form (label and whole value, the date's weekday, a box's entry, a page's name); and that
// the working-time form says a missing year's base data once instead of trapping the user
// in its date.
// tests/hilfe/orca_listen.py runs Xvfb, a private D-Bus session, AT-SPI, Orca and the program,
// sends the keys and reports the speech.

#include "customers/Adressen.h"
#include "customers/Auftraege.h"
#include "customers/Rechnungen.h"
#include "customers/Sendungen.h"
#include "documents/Artikel.h"
#include "documents/Belegerstellung.h"
#include "documents/Positionen.h"
#include "documents/Vorgaenge.h"
#include "hilfe/TestHilfe.h"
#include "notes/Notizen.h"
#include "notes/Termine.h"
#include "shell/Anwender.h"
#include "shell/Festeinstellungen.h"
#include "store/Datum.h"
#include "worktime/Zeiten.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

// What Orca said in one step of the run, one utterance a line.
struct TSchritt {
    QString name;
    QStringList gesagt;
};

std::string Mitschrift(const QList<TSchritt>& schritte) {
    QString s;
    for (const TSchritt& t : schritte)
        s += QStringLiteral("[%1]\n  %2\n").arg(t.name, t.gesagt.join(QStringLiteral("\n  ")));
    return s.toStdString();
}

bool Sagt(const TSchritt& schritt, const QString& text) {
    for (const QString& g : schritt.gesagt) {
        if (g.contains(text))
            return true;
    }
    return false;
}

} // namespace

TEST(Bildschirmleser, NenntDieAktuelleZeileBeimBetretenJederListe) {
    QTemporaryDir heim;
    ASSERT_TRUE(heim.isValid());
    const QString wurzel = heim.path() + "/mandant/";
    const QString daten = wurzel + "daten/";
    QDir().mkpath(daten);
    // The home the tool copies into its own: the installation's letterhead.
    const QString vorlage = heim.path() + "/heim";
    QDir().mkpath(vorlage + "/Documents/Kestrel/Tavrion");
    ASSERT_TRUE(QFile::copy(QStringLiteral(TAVRION_QUELLE "/share/demo/Tavrion.stf"),
                            vorlage + "/Documents/Kestrel/Tavrion/Tavrion.stf"));
    ASSERT_TRUE(MandantAnlegen(wurzel, QStringLiteral("Sehhilfe Nord")).ok());
    {
        auto u = TStoreUmgebung::fuer(daten);
        TAnwender anwender(u);
        anwender.Laden();
        // Two users, both with the notes; the first is selected at sign-in.
        for (const auto& [kuerzel, name] : {std::pair{"A", "Anna"}, std::pair{"B", "Bea"}}) {
            TAnwenderI* a = anwender.Neu();
            a->Kuerzel.setzen(QString::fromLatin1(kuerzel));
            a->Spitzname.setzen(QString::fromLatin1(name));
            std::fill(std::begin(a->Module), std::end(a->Module), 255);
            a->Module[0] = 0;
            a->Module[1] = 1;
            a->Module[2] = 2;
            a->Module[3] = 6;
            a->Module[4] = 7;
            a->Module[5] = 11;
            a->Module[6] = 10;
            a->Module[7] = 12;
            a->Module[8] = 13;
            // The calendar opens on the week of 13 December 2026.
            a->TermineBereich = TTerminAnsicht::Woche;
            a->TermineVon = Datum::ausDatum(QDate(2026, 12, 13));
            a->TermineBis = a->TermineVon + 6;
        }
        ASSERT_TRUE(anwender.AlleSpeichern());
        // Anna's notes list shows the important notes to her: one from Bea.
        TNotizen notizen(u, {});
        TNotiz& n = notizen.Neu();
        n.Ersteller = 2;
        n.HV = 1;
        n.Wichtig = 1;
        n.Zeitstempel = 46371.5;
        notizen.TextSetzen(notizen.LetzterIndex(), QStringLiteral("Rückruf bei Kunde Meier"));
        ASSERT_TRUE(notizen.Speichern(notizen.LetzterIndex()));
        // The address book: two addresses, the first selected on opening.
        TAdressen adressen(u, [] { return true; });
        for (const char* name : {"Albers, Kurt", "Kühn, Erna"}) {
            TAdresse& a = adressen.Neu();
            a.Suchbegriff.setzen(QString::fromUtf8(name));
            a.Ort.setzen(QStringLiteral("Lüneburg"));
            ASSERT_TRUE(adressen.Speichern(adressen.LetzterIndex()));
        }
        // The outgoing post: one prepared parcel.
        TSendungen post(u, {});
        TSendung& p = post.Neu();
        p.Empfaenger.setzen(QStringLiteral("Meier, Hans"));
        p.Ort.setzen(QStringLiteral("Kiel"));
        p.Inhalt.setzen(QStringLiteral("Braillezeile"));
        p.Postart = 7;
        p.Versandstatus = 1;
        p.Versanddatum = Datum::ausDatum(QDate(2026, 12, 14));
        ASSERT_TRUE(post.Speichern(post.LetzterIndex()));
        // One repair order and one bill to pay.
        TAuftraege auftraege(u, {});
        TAuftrag& r = auftraege.Neu();
        r.Kunde.setzen(QStringLiteral("Kühn, Erna"));
        r.Geraet.setzen(QStringLiteral("Lesegerät"));
        r.Status = 2;
        r.Eingangsdatum = Datum::ausDatum(QDate(2026, 12, 10));
        ASSERT_TRUE(auftraege.Speichern(auftraege.LetzterIndex()));
        TRechnungen rechnungen(u, {});
        TRechnung& b = rechnungen.Neu();
        b.Empfaenger.setzen(QStringLiteral("Stadtwerke Lüneburg"));
        b.Status = 1;
        b.FaelligAm = Datum::ausDatum(QDate(2026, 12, 30));
        b.Rechnungsdatum = Datum::ausDatum(QDate(2026, 12, 1));
        ASSERT_TRUE(rechnungen.Speichern(rechnungen.LetzterIndex()));
        // Working time: Anna, the first user, is an administrator and gets the list.
        TZeitEintraege zeiten(u, {});
        for (int tag : {2, 9}) {
            TZeitEintrag& z = zeiten.Neu();
            z.Mitarbeiter = 1;
            z.Bearbeiter = 1;
            z.Art = TZeitArt::Urlaub;
            z.Anfangsdatum = Datum::ausDatum(QDate(2026, 3, tag));
            z.Endedatum = z.Anfangsdatum + 4;
            ASSERT_TRUE(zeiten.Speichern(zeiten.LetzterIndex()));
        }
        // One article and one invoice for Kühn with it.
        TArtikels artikel(u, [] { return true; });
        TArtikel& ar = artikel.Neu();
        ar.Suchbegriff.setzen(QStringLiteral("Braillezeile 40"));
        ar.VK = 399000;
        ar.UstSatz = 19;
        ASSERT_TRUE(artikel.Speichern(artikel.LetzterIndex()));
        artikel.Laden();
        TwwVorgaenge vorgaenge(u, {});
        TwwPositionen positionen(u);
        TBelegauftrag beleg;
        beleg.art = TVorgangsart::Rechnung;
        beleg.kunde = 2;
        beleg.posten = {{ar.Nummer, 1}};
        beleg.freigabe = 2;
        beleg.jetzt = QDateTime(QDate(2026, 12, 14), QTime(10, 0));
        ASSERT_TRUE(BelegAnlegen(vorgaenge, artikel, positionen, beleg).status);
        // One appointment of Anna's in that week, one in the next.
        TTermine termine(u, {});
        for (const auto& [tag, betreff] :
             {std::pair{15, "Beratung Frau Kühn"}, std::pair{22, "Lieferung Braillezeile"}}) {
            TTermin& t = termine.Neu();
            t.Ersteller = 1;
            t.HV = 1;
            t.Aktiv = 1;
            t.Zeitflags = TTerminZeit::BeginnDatum | TTerminZeit::BeginnZeit;
            t.Beginn = Datum::ausZeitpunkt(QDateTime(QDate(2026, 12, tag), QTime(10, 0)));
            t.Ende = t.Beginn + 5.0 / 1440.0;
            t.Betreff.setzen(QString::fromUtf8(betreff));
            ASSERT_TRUE(termine.Speichern(termine.LetzterIndex()));
        }
    }

    // Each step waits until Orca has been quiet for a while; '@SECS' is a minimum on top
    // for windows that take a moment to open under the sanitizers. What the step must make
    // Orca say: `einmal` exactly once (a row read once per column says it several times),
    // `auch` at least once, `nie` not at all.
    const QString anwenderzeile = QStringLiteral("Kürzel: A");
    const QString modulzeile = QStringLiteral("Notiz-Zettel");
    const QString notizzeile = QStringLiteral("Text: Rückruf bei Kunde Meier");
    const QString grunddaten =
        QStringLiteral("Für dieses Jahr sind noch keine Grunddaten eingetragen.");
    struct TErwartung {
        QString taste;
        const char* wo;
        QStringList einmal;
        QStringList auch = {};
        QStringList nie = {};
    };
    const QList<TErwartung> schritte = {
        {QStringLiteral("Return@2"), "Hauptfenster geöffnet", {modulzeile}},
        {QStringLiteral("n@2"), "Notizen geöffnet", {notizzeile}},
        {QStringLiteral("Return@2"), "Notiz geöffnet", {}},
        {QStringLiteral("Escape@2"), "Notiz geschlossen, zurück in der Liste", {notizzeile}},
        // F5 keeps the row: Orca reads the whole row only when it comes from another row, so
        // it reads the first cell that says something.
        {QStringLiteral("F5@2"), "Liste mit F5 neu gefüllt", {QStringLiteral("ER: B")}},
        {QStringLiteral("Escape@2"), "Notizen geschlossen, zurück im Hauptfenster", {modulzeile}},
        {QStringLiteral("t@2"),
         "Terminkalender geöffnet",
         {QStringLiteral("Betreff: Beratung Frau Kühn")}},
        // The next week's appointment stands in the same row: the first cell only (see F5).
        {QStringLiteral("Right@2"), "eine Woche weiter", {QStringLiteral("ER: A")}},
        {QStringLiteral("Escape@2"), "zurück im Hauptfenster", {}},
        {QStringLiteral("a@2"),
         "Adressverwaltung geöffnet",
         {QStringLiteral("Suchbegriff: Albers, Kurt")}},
        {QStringLiteral("Down@1"),
         "eine Adresse weiter",
         {QStringLiteral("Suchbegriff: Kühn, Erna")}},
        // The address form: the field with its label and its whole value; backwards from
        // the first field over the buttons to the remark on its own page, named.
        {QStringLiteral("Return@2"),
         "Adresse geöffnet",
         {},
         {QStringLiteral("Suchbegriff"), QStringLiteral("Kühn, Erna")}},
        {QStringLiteral("shift+Tab shift+Tab shift+Tab shift+Tab@1"),
         "zurück bis zur Bemerkung",
         {},
         {QStringLiteral("Bemerkung")}},
        {QStringLiteral("Escape@2"),
         "Adresse geschlossen",
         {QStringLiteral("Suchbegriff: Kühn, Erna")}},
        {QStringLiteral("Escape@2"), "zurück im Hauptfenster", {}},
        {QStringLiteral("p@2"), "Postausgang geöffnet", {QStringLiteral("Empfänger: Meier, Hans")}},
        // The post form: the date with its label and weekday, boxes with their entry.
        {QStringLiteral("Return@2"),
         "Posteintrag geöffnet",
         {},
         {QStringLiteral("Versanddatum"), QStringLiteral("Montag"), QStringLiteral("14.12.2026")}},
        {QStringLiteral("Tab@1"),
         "Empfänger",
         {},
         {QStringLiteral("Empfänger"), QStringLiteral("Meier, Hans")}},
        {QStringLiteral("Tab Tab Tab@1"), "Ort", {}, {QStringLiteral("Kiel")}},
        {QStringLiteral("Tab Tab@1"), "Inhalt", {}, {QStringLiteral("Braillezeile")}},
        {QStringLiteral("Tab@1"),
         "Postart",
         {},
         {QStringLiteral("Postart"), QStringLiteral("Paket bis 500 Euro")}},
        {QStringLiteral("Escape@2"),
         "Posteintrag geschlossen",
         {QStringLiteral("Empfänger: Meier, Hans")}},
        {QStringLiteral("Escape@2"), "zurück im Hauptfenster", {}},
        {QStringLiteral("r@2"),
         "Reparaturaufträge geöffnet",
         {QStringLiteral("Kunde: Kühn, Erna")}},
        {QStringLiteral("Escape@2"), "zurück im Hauptfenster", {}},
        {QStringLiteral("v@2"),
         "Rechnungsjournal geöffnet",
         {QStringLiteral("Empfänger: Stadtwerke Lüneburg")}},
        {QStringLiteral("Escape@2"), "zurück im Hauptfenster", {}},
        {QStringLiteral("i@2"),
         "Arbeitszeit-Verwaltung geöffnet",
         {QStringLiteral("Datum: 02.03.2026")}},
        {QStringLiteral("Down@1"), "ein Zeiteintrag weiter", {QStringLiteral("Datum: 09.03.2026")}},
        // A new entry in a year without base data: said once when the form opens, never
        // again on leaving the date.
        {QStringLiteral("ctrl+n@2"), "Anwender wählen", {}},
        {QStringLiteral("Return@2"), "Zeiteintrag geöffnet", {grunddaten}},
        {QStringLiteral("Return@1"), "Meldung geschlossen", {}, {}, {grunddaten}},
        {QStringLiteral("Tab@1"), "zum Datum", {}, {}, {grunddaten}},
        {QStringLiteral("Tab@1"), "vom Datum weiter", {}, {}, {grunddaten}},
        {QStringLiteral("Escape@2"),
         "Zeiteintrag verworfen",
         {QStringLiteral("Datum: 09.03.2026")}},
        {QStringLiteral("Escape@2"), "zurück im Hauptfenster", {}},
        {QStringLiteral("f@2"), "Vorgänge geöffnet", {QStringLiteral("Nummer: RE-2026-001")}},
        {QStringLiteral("Escape@2"), "zurück im Hauptfenster", {}},
        {QStringLiteral("m@2"),
         "Artikelstamm geöffnet",
         {QStringLiteral("Suchbegriff: Braillezeile 40")}},
        {QStringLiteral("Escape@2"), "zurück im Hauptfenster", {QStringLiteral("Artikelstamm")}},
    };
    QStringList argumente = {QStringLiteral(TAVRION_QUELLE "/tests/hilfe/orca_listen.py"),
                             "--json",
                             "--hide-keys",
                             "--settle",
                             "1.5",
                             "--start-wait",
                             "3",
                             "--max-wait",
                             "12",
                             "--timeout",
                             "200",
                             "--home-from",
                             vorlage};
    for (const TErwartung& e : schritte)
        argumente << "-s" << e.taste;
    // TAVRION_ORCA_PROTOKOLL=DIR keeps Orca's debug log and the program's output there.
    if (const QString behalten = qEnvironmentVariable("TAVRION_ORCA_PROTOKOLL");
        !behalten.isEmpty())
        argumente << "--keep" << behalten;
    argumente << "--" << QStringLiteral(TAVRION_BIN "/tavrion") << "PFAD:" + wurzel;

    QProcess lauscher;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // No sound device on a test machine: the program runs on SDL's silent driver.
    env.insert("TAVRION_STUMM", "1");
    env.insert("SDL_AUDIODRIVER", "dummy");
    lauscher.setProcessEnvironment(env);
    lauscher.start(QStringLiteral("/usr/bin/python3"), argumente);
    ASSERT_TRUE(lauscher.waitForStarted(10000)) << "/usr/bin/python3 fehlt";
    ASSERT_TRUE(lauscher.waitForFinished(220000)) << "orca_listen.py endet nicht";
    const QByteArray fehler = lauscher.readAllStandardError();
    ASSERT_EQ(lauscher.exitCode(), 0)
        << "Orca oder das Programm kam nicht hoch (scripts/setup.sh installiert orca, "
           "at-spi2-core, python3-pyatspi, dbus, xvfb, xdotool):\n"
        << fehler.toStdString();

    QJsonParseError f;
    const QJsonDocument doc = QJsonDocument::fromJson(lauscher.readAllStandardOutput(), &f);
    ASSERT_EQ(f.error, QJsonParseError::NoError) << f.errorString().toStdString();
    QList<TSchritt> lauf;
    for (const QJsonValue s : doc.object().value("steps").toArray()) {
        TSchritt t{s.toObject().value("step").toString(), {}};
        for (const QJsonValue a : s.toObject().value("utterances").toArray())
            t.gesagt << a.toObject().value("text").toString();
        lauf << t;
    }
    std::printf("%s", Mitschrift(lauf).c_str());
    ASSERT_EQ(lauf.size(), schritte.size() + 1) << Mitschrift(lauf) << fehler.toStdString();

    const auto wieOft = [](const TSchritt& schritt, const QString& text) {
        qsizetype n = 0;
        for (const QString& g : schritt.gesagt)
            n += g.count(text);
        return n;
    };
    // The sign-in names its selected user at once.
    EXPECT_EQ(wieOft(lauf[0], anwenderzeile), 1) << "Anmeldung geöffnet (Mitschrift oben)";
    for (qsizetype i = 0; i < schritte.size(); ++i) {
        const TErwartung& e = schritte[i];
        const TSchritt& t = lauf[i + 1];
        for (const QString& text : e.einmal)
            EXPECT_EQ(wieOft(t, text), 1)
                << e.wo << ": \"" << text.toStdString() << "\" nicht genau einmal gehört";
        for (const QString& text : e.auch)
            EXPECT_TRUE(Sagt(t, text)) << e.wo << ": \"" << text.toStdString() << "\" fehlt";
        for (const QString& text : e.nie)
            EXPECT_FALSE(Sagt(t, text)) << e.wo << ": \"" << text.toStdString() << "\" gehört";
    }
}
