// The whole program under the real screen reader: what Orca says when the user arrives
// in a list. Entering the sign-in, the main window and the notes window must name the
// selected row at once, not only the list ("tree"); so must coming back to a list when
// a form or window over it closes, moving the calendar to another week, the address
// book and the administrator's working-time list.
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
    // for windows that take a moment to open under the sanitizers.
    const QStringList schritte = {
        QStringLiteral("Return@2"), // sign in: the main window
        QStringLiteral("n@2"),      // the notes
        QStringLiteral("Return@2"), // the selected note's form
        QStringLiteral("Escape@2"), // back in the notes list
        QStringLiteral("F5@2"),     // the list filled anew
        QStringLiteral("Escape@2"), // back in the main window
        QStringLiteral("t@2"),      // the calendar, on its week
        QStringLiteral("Right@2"),  // the next week
        QStringLiteral("Escape@2"), // back in the main window
        QStringLiteral("a@2"),      // the address book
        QStringLiteral("Down@2"),   // the next address
        QStringLiteral("Escape@2"), // back in the main window
        QStringLiteral("p@2"),      // the outgoing post
        QStringLiteral("Escape@2"), // back in the main window
        QStringLiteral("r@2"),      // the repair orders
        QStringLiteral("Escape@2"), // back in the main window
        QStringLiteral("v@2"),      // the payables
        QStringLiteral("Escape@2"), // back in the main window
        QStringLiteral("i@2"),      // the working-time list
        QStringLiteral("Down@2"),   // the next entry
        QStringLiteral("Escape@2"), // back in the main window
        QStringLiteral("f@2"),      // the documents
        QStringLiteral("Escape@2"), // back in the main window
        QStringLiteral("m@2"),      // the article master
        QStringLiteral("Escape@2"), // back in the main window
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
    for (const QString& s : schritte)
        argumente << "-s" << s;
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

    // The rows as the lists hand them to a screen reader, column titles included: only
    // the selected row itself says it so, no label or memo of the window.
    const QString anwenderzeile = QStringLiteral("Kürzel: A, Name: Anna");
    const QString modulzeile = QStringLiteral("Notiz-Zettel, Taste N");
    const QString notizzeile = QStringLiteral("ER: B, Wi: x, Text: Rückruf bei Kunde Meier");
    const struct {
        int schritt;
        QString zeile;
        const char* wo;
    } erwartet[] = {
        {0, anwenderzeile, "Anmeldung geöffnet"},
        {1, modulzeile, "Hauptfenster geöffnet"},
        {2, notizzeile, "Notizen geöffnet"},
        {4, notizzeile, "Notiz geschlossen, zurück in der Liste"},
        {5, notizzeile, "Liste mit F5 neu gefüllt"},
        {6, modulzeile, "Notizen geschlossen, zurück im Hauptfenster"},
        {7, QStringLiteral("Betreff: Beratung Frau Kühn"), "Terminkalender geöffnet"},
        {8, QStringLiteral("Betreff: Lieferung Braillezeile"), "eine Woche weiter"},
        {10, QStringLiteral("Suchbegriff: Albers, Kurt"), "Adressverwaltung geöffnet"},
        {11, QStringLiteral("Suchbegriff: Kühn, Erna"), "eine Adresse weiter"},
        {13, QStringLiteral("Empfänger: Meier, Hans"), "Postausgang geöffnet"},
        {15, QStringLiteral("Kunde: Kühn, Erna"), "Reparaturaufträge geöffnet"},
        {17, QStringLiteral("Empfänger: Stadtwerke Lüneburg"), "Rechnungsjournal geöffnet"},
        {19, QStringLiteral("Art: Urlaub, Datum: 02.03.2026"), "Arbeitszeit-Verwaltung geöffnet"},
        {20, QStringLiteral("Art: Urlaub, Datum: 09.03.2026"), "ein Zeiteintrag weiter"},
        {22, QStringLiteral("Nummer: RE-2026-001, Suchbegriff: Kühn, Erna"), "Vorgänge geöffnet"},
        {24, QStringLiteral("Suchbegriff: Braillezeile 40"), "Artikelstamm geöffnet"},
    };
    for (const auto& e : erwartet) {
        EXPECT_TRUE(Sagt(lauf[e.schritt], e.zeile))
            << e.wo << ": Orca nennt \"" << e.zeile.toStdString() << "\" nicht (Mitschrift oben)";
    }
}
