// The workflow of the documents: the sales chain from quote to paid invoice with its audit
// trail, every refusal, payments, release, the trash, a cancellation, two workstations
// acting on the same quote, and the invoice that stays as it went out.

#include "documents/Artikel.h"
#include "documents/Belegerstellung.h"
#include "documents/Positionen.h"
#include "documents/Vorgangsablauf.h"
#include "hilfe/TestHilfe.h"
#include "shell/Texte.h"
#include "store/Datum.h"

#include <gtest/gtest.h>

namespace {

// Runs the document workflow against a test store and compares the answers, the stored figures and
// the log with fixed expectations. The fixture creates an article and then documents through
// short-lived lists of its own, while a workstation object bundles one user's list, log, items and
// workflow over the same store. What they share is the store, not the lists, so a workstation sees
// outside changes after it has loaded again. Most checks therefore look a document up by number
// through a helper that reloads; the test with two workstations leaves that out on purpose. The
// fixed time below feeds both document creation and the workflow's clock, which makes dates in
// notes and log entries comparable.
const QDateTime Jetzt(QDate(2026, 12, 16), QTime(9, 30));

struct TArbeitsplatz {
    TwwVorgaenge vorgaenge;
    TVorgangsprotokoll protokoll;
    TwwPositionen positionen;
    // Declared last because members are initialised in declaration order and this one is built
    // from the list and the log above it.
    TVorgangsablauf ablauf;
    // Loads the list at once, so a workstation holds the state of the store at its construction
    // until something loads again. The test with two workstations depends on this.
    TArbeitsplatz(std::shared_ptr<TStoreUmgebung> u, int ich, bool freigabeNoetig = false)
        : vorgaenge(u, {}), protokoll(u), positionen(u),
          ablauf(vorgaenge, protokoll,
                 TAblaufKontext{ich, QStringLiteral("Nutzer%1").arg(ich), freigabeNoetig,
                                [] { return Jetzt; }}) {
        vorgaenge.Laden(0, 0, true);
    }
    // Loads before the lookup because the fixture's helpers and other workstations write through
    // their own lists. The index belongs to the list as just loaded, so take a new one for each
    // command instead of keeping it.
    int index(std::int32_t nummer) {
        vorgaenge.Laden(0, 0, true);
        return vorgaenge.IndexVon(nummer);
    }
    // Hands out a reference into the workstation's list, which the next call of this helper or of
    // `index` loads again. Finish with one document before asking for another, or copy what is
    // needed.
    const TwwVorgang& beleg(std::int32_t nummer) { return vorgaenge.Eintrag(index(nummer)); }
    // Gives the second part of the document's text, where the workflow puts its notes. The newest
    // note stands first, which is why the tests compare with `startsWith`.
    QString intern(std::int32_t nummer) {
        vorgaenge.Laden(0, 0, true);
        return ZweiterTeil(vorgaenge.Text(vorgaenge.IndexVon(nummer)));
    }
    // Continues to `ziel` as the window does, the form saved at once.
    TAblaufAntwort fortfuehren(std::int32_t quelle, std::uint8_t ziel) {
        // The source goes in by list index here and by its number in the next call. Nothing
        // reloads the list in between, so `neu` still fits it.
        const int neu = ablauf.FortfuehrenAnlegen(index(quelle), ziel);
        return ablauf.FortfuehrenAbschliessen(quelle, neu, positionen);
    }
};

// Googletest builds a new fixture for each test, so each has its own `TTestMandant`. The expected
// numbers ending in 001 rely on no earlier document of that kind in the store.
struct Ablauf : ::testing::Test {
    TTestMandant m;
    std::int32_t artikelNr = 0;

    void SetUp() override {
        TArtikels a(m.umgebung, [] { return true; });
        TArtikel& e = a.Neu();
        e.Suchbegriff.setzen(QStringLiteral("Zeile"));
        // Prices are in cents: 10000 is 100,00 net, which with 19 % tax gives 11900 gross for one
        // piece.
        e.VK = 10000;
        e.UstSatz = 19;
        // A fatal failure in SetUp keeps the test body from running, so no test works with an
        // article that was not saved.
        ASSERT_TRUE(a.Speichern(0));
        artikelNr = e.Nummer;
    }
    // A document of `art` with `menge` × 100,00 at 19 %, released unless told otherwise.
    std::int32_t beleg(std::uint8_t art, int menge = 1, std::uint8_t freigabe = 2) {
        TArtikels a(m.umgebung, [] { return true; });
        a.Laden();
        TwwVorgaenge v(m.umgebung, {});
        TwwPositionen p(m.umgebung);
        TBelegauftrag auftrag;
        auftrag.art = art;
        auftrag.kunde = 1;
        auftrag.freigabe = freigabe;
        auftrag.jetzt = Jetzt;
        auftrag.posten = {{artikelNr, menge}};
        const TBelegergebnis e = BelegAnlegen(v, a, p, auftrag);
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and do not
        // compile in a function that returns one.
        EXPECT_TRUE(e.status) << e.status.text().toStdString();
        return e.nummer;
    }
    // Writes the status straight through a list of its own, past the workflow and its checks, to
    // put a document quickly into a starting state. In these tests 3 is delivered, 4 completed and
    // 5 thrown away.
    void status(std::int32_t nummer, std::uint8_t s) {
        TwwVorgaenge v(m.umgebung, {});
        v.Laden(0, 0, true);
        v.Eintrag(v.IndexVon(nummer)).Status = s;
        ASSERT_TRUE(v.Speichern(v.IndexVon(nummer)));
    }
};

} // namespace

TEST_F(Ablauf, VomAngebotZurBezahltenRechnungMitProtokoll) {
    TArbeitsplatz w(m.umgebung, 2);
    const std::int32_t angebot = beleg(TVorgangsart::Angebot, 2);
    EXPECT_TRUE(TVorgangsablauf::FortfuehrenZiele(w.beleg(angebot)).empty()); // not delivered
    // Printing has to come before delivery; delivering an unprinted document is refused, as the
    // test of the refusals shows.
    ASSERT_TRUE(w.ablauf.Drucken(w.index(angebot)).ok());
    ASSERT_TRUE(w.ablauf.Ausliefern(w.index(angebot)).ok());
    EXPECT_EQ(TVorgangsablauf::FortfuehrenZiele(w.beleg(angebot)),
              (std::vector<std::uint8_t>{2, 3, 4, 5}));

    ASSERT_TRUE(w.fortfuehren(angebot, TVorgangsart::Auftragsbestaetigung).ok());
    EXPECT_EQ(w.beleg(angebot).Status, TVorgangsstatus::Abgeschlossen);
    // Document numbers run on across all kinds, and nothing else creates documents here, so the
    // successor is the source's number plus one.
    const std::int32_t ab = angebot + 1;
    EXPECT_EQ(w.beleg(ab).Vorgangsnummer.text(), QStringLiteral("AU-2026-001"));
    EXPECT_EQ(w.beleg(ab).Kette, angebot);
    EXPECT_EQ(w.beleg(ab).Vorgaenger, angebot);
    // 2 × 10000 = 20000 net, plus 19 % = 3800, gives 23800.
    EXPECT_EQ(w.beleg(ab).Brutto, 23800);

    std::int32_t vorher = ab;
    // Each round delivers the current document and continues it, then moves on to the new one.
    // With the quote as n, the confirmation is n+1, the delivery note n+2 and the invoice n+3.
    for (std::uint8_t ziel : {TVorgangsart::Lieferschein, TVorgangsart::Rechnung}) {
        ASSERT_TRUE(w.ablauf.Drucken(w.index(vorher)).ok());
        ASSERT_TRUE(w.ablauf.Ausliefern(w.index(vorher)).ok());
        ASSERT_TRUE(w.fortfuehren(vorher, ziel).ok());
        ++vorher;
    }
    const std::int32_t rechnung = vorher;
    EXPECT_EQ(w.beleg(rechnung).Vorgangsnummer.text(), QStringLiteral("RE-2026-001"));
    // The chain still names the quote after three steps, while the predecessor changes with each
    // one.
    EXPECT_EQ(w.beleg(rechnung).Kette, angebot);
    ASSERT_TRUE(w.ablauf.Drucken(w.index(rechnung)).ok());
    ASSERT_TRUE(w.ablauf.Ausliefern(w.index(rechnung)).ok());
    // Pays exactly the open 23800, so the open amount drops to 0 and the invoice is completed in
    // the same call.
    ASSERT_TRUE(w.ablauf
                    .Zahlen(w.index(rechnung), 23800, QDate(2026, 12, 20), 3,
                            QStringLiteral("Bar Kasse"), false)
                    .ok());
    EXPECT_EQ(w.beleg(rechnung).Status, TVorgangsstatus::Abgeschlossen);
    EXPECT_EQ(w.beleg(rechnung).Offen, 0);
    EXPECT_TRUE(w.intern(rechnung).startsWith(
        QStringLiteral("Vollständig bezahlt, nach Bar Kasse, am 20.12.2026\r\n")));

    // The trail of the invoice, step by step, with user and time.
    w.protokoll.Laden(rechnung);
    // Each entry becomes "event old > new". Creation has no old value, hence the two spaces after
    // "Angelegt". The payment entry holds the open amount before and after, and it comes before
    // the status change it causes.
    QStringList schritte;
    for (int i = 0; i < w.protokoll.Anzahl(); ++i) {
        const TProtokollEintrag& e = w.protokoll.Eintrag(i);
        EXPECT_EQ(e.Anwender, 2);
        EXPECT_EQ(Datum::zuZeitpunkt(e.Zeitpunkt), Jetzt);
        schritte << ProtokollEreignisText(e.Ereignis) + QLatin1Char(' ') + e.Alt.text() +
                        QStringLiteral(" > ") + e.Neu.text();
    }
    EXPECT_EQ(schritte, (QStringList{"Angelegt  > 238,00 €", "Status Vorbereitet > Gedruckt",
                                     "Status Gedruckt > Ausgeliefert", "Zahlung 238,00 € > 0,00 €",
                                     "Status Ausgeliefert > Abgeschlossen"}));
    w.protokoll.Laden(angebot);
    // Guards the next line, which would have no last entry to read in an empty log.
    ASSERT_GE(w.protokoll.Anzahl(), 1);
    // For a continued document the last entry carries the successor's document number as its new
    // value.
    EXPECT_EQ(w.protokoll.Eintrag(w.protokoll.LetzterIndex()).Neu.text(),
              QStringLiteral("AU-2026-001"));
}

TEST_F(Ablauf, JedeAbweisungMitIhrerMeldung) {
    TArbeitsplatz w(m.umgebung, 2);
    // This user needs release: `Freigeben` lets them hand a document in for release, but not
    // release one that is already waiting.
    TArbeitsplatz pflichtig(m.umgebung, 3, true);
    const std::int32_t angebot = beleg(TVorgangsart::Angebot);
    const std::int32_t proforma = beleg(TVorgangsart::Proforma);
    const std::int32_t rechnung = beleg(TVorgangsart::Rechnung);
    const std::int32_t offen = beleg(TVorgangsart::Rechnung, 1, 0);
    const std::int32_t wartend = beleg(TVorgangsart::Rechnung, 1, 1);
    const std::int32_t lieferschein = beleg(TVorgangsart::Lieferschein);
    status(proforma, 3);
    status(lieferschein, 3);
    // Moves `offen` past the prepared state, so that delivering it fails for the missing release
    // and not because it is unprinted.
    status(offen, 2);

    using A = TAblaufAntwort;
    // The rows run from top to bottom on the same documents, so their order counts: the first
    // `Uebernehmen` on `rechnung` succeeds and is what makes the second one fail. The lambdas look
    // up their document when they run, not when the table is built.
    const struct {
        const char* fall;
        std::function<A()> befehl;
        A::Art art;
        const char* text;
    } faelle[] = {
        {"ausliefern, nicht gedruckt", [&] { return w.ablauf.Ausliefern(w.index(rechnung)); },
         A::Fehler, "Erst ausdrucken! Da bin ich ganz pingelig!"},
        {"ausliefern, schon ausgeliefert",
         [&] { return w.ablauf.Ausliefern(w.index(lieferschein)); }, A::Hinweis,
         "Lach! Ist doch schon ausgeliefert!"},
        {"ausliefern, nicht freigegeben", [&] { return w.ablauf.Ausliefern(w.index(offen)); },
         A::Fehler,
         "Einen nicht-freigegebenen vorgang kannst du nicht auf \"ausgeliefert\" setzen."},
        {"zahlen, Proforma ausgeliefert",
         [&] { return TVorgangsablauf::ZahlungPruefen(w.beleg(proforma)); }, A::Fehler,
         "Bitte erst als Rechnung aufnehmen."},
        {"zahlen, Angebot", [&] { return TVorgangsablauf::ZahlungPruefen(w.beleg(angebot)); },
         A::Fehler, "Ein Angebot kann keiner bezahlt haben!"},
        {"zahlen, vorbereitet", [&] { return TVorgangsablauf::ZahlungPruefen(w.beleg(rechnung)); },
         A::Fehler, "Für Vorbereitete Aufträge können wir keine Zahlungen empfangen!"},
        {"freigeben, schon frei", [&] { return w.ablauf.Freigeben(w.index(rechnung)); }, A::Fehler,
         "Lach! Ist doch schon freigegeben!"},
        {"freigeben, Pflichtiger, wartend",
         [&] { return pflichtig.ablauf.Freigeben(pflichtig.index(wartend)); }, A::Fehler,
         "Du darfst keine Vorgänge freigeben!"},
        {"freigeben, Ersteller nicht fertig", [&] { return w.ablauf.Freigeben(w.index(offen)); },
         A::Fehler, "Ich denke, der Ersteller ist noch nicht fertig damit."},
        {"Meiner, schon meiner", [&] { return w.ablauf.Uebernehmen(w.index(rechnung)); },
         A::Erledigt, "Bitteschön. Jetzt ist's deiner!"},
        {"Meiner, zweimal", [&] { return w.ablauf.Uebernehmen(w.index(rechnung)); }, A::Fehler,
         "Lach! Ist doch schon deiner!"},
        {"Müll, Rechnung", [&] { return TVorgangsablauf::MuellPruefen(w.beleg(rechnung)); },
         A::Fehler, "Rechnungen kann man nicht löschen - bitte stornieren!"},
        {"Müll, vorbereitet", [&] { return TVorgangsablauf::MuellPruefen(w.beleg(angebot)); },
         A::Hinweis, "Neee, löschen ist doof, du kannst doch noch alles ändern!"},
        {"Müll, Proforma ausgeliefert",
         [&] { return TVorgangsablauf::MuellPruefen(w.beleg(proforma)); }, A::Frage,
         "Soll die Proforma-Rechnung PR-2026-001 wirklich in den Müll?"},
        {"Kunde, ausgeliefert", [&] { return w.ablauf.KundeAendern(w.index(lieferschein), 7); },
         A::Fehler, "Bei Ausgelieferten Aufträgen kann der Kunde nicht mehr geändert werden!"},
    };
    // Kind and text are both compared, since a refusal, a hint and a question call for different
    // handling. `fall` names the row in a failure message.
    for (const auto& f : faelle) {
        const A a = f.befehl();
        EXPECT_EQ(a.art, f.art) << f.fall;
        EXPECT_EQ(a.text, QString::fromUtf8(f.text)) << f.fall;
    }
    // Releasing: the user who needs release finishes, another user releases.
    ASSERT_TRUE(pflichtig.ablauf.Freigeben(pflichtig.index(offen)).ok());
    EXPECT_EQ(w.beleg(offen).Freigabe, TFreigabe::Wartend);
    // The same call was refused in the table above, when `offen` had not been handed in. It works
    // now because the step before moved the document to waiting.
    ASSERT_TRUE(w.ablauf.Freigeben(w.index(offen)).ok());
    EXPECT_EQ(w.beleg(offen).Freigabe, TFreigabe::Freigegeben);
    EXPECT_TRUE(w.intern(offen).startsWith(
        QStringLiteral("Freigegeben von Nutzer2 am 16.12.2026 um 09:30 Uhr.\r\n")));
    // The trash of a thrown-away quote, and of one that became an order.
    status(angebot, 5);
    EXPECT_EQ(TVorgangsablauf::MuellPruefen(w.beleg(angebot)).text,
              QStringLiteral("Lach! Ist doch schon im Müll!"));
    status(angebot, 4);
    EXPECT_EQ(
        TVorgangsablauf::MuellPruefen(w.beleg(angebot)).text,
        QStringLiteral("Angebote, aus denen ein Auftrag geworden ist, kann man nicht löschen!"));
}

TEST_F(Ablauf, TeilzahlungVollzahlungUndUeberzahlung) {
    TArbeitsplatz w(m.umgebung, 2);
    const std::int32_t r = beleg(TVorgangsart::Rechnung); // 119,00
    status(r, 3);
    ASSERT_TRUE(
        w.ablauf.Zahlen(w.index(r), 5000, QDate(2026, 12, 18), 1, QStringLiteral("Bank"), false)
            .ok());
    // 11900 − 5000 = 6900 stays open, and a part payment leaves the status at delivered.
    EXPECT_EQ(w.beleg(r).Offen, 6900);
    EXPECT_EQ(w.beleg(r).Status, TVorgangsstatus::Ausgeliefert);
    EXPECT_TRUE(w.intern(r).startsWith(
        QStringLiteral("Teilzahlung 50,00 €, nach Bank, am 18.12.2026\r\n")));

    // More than is open: asked first, nothing booked.
    const TAblaufAntwort frage =
        w.ablauf.Zahlen(w.index(r), 7000, QDate(2026, 12, 19), 1, QStringLiteral("Bank"), false);
    EXPECT_EQ(frage.art, TAblaufAntwort::Frage);
    // Read again from the store, so this shows that the question saved nothing.
    EXPECT_EQ(w.beleg(r).Offen, 6900);
    // Confirmed: booked as fully paid, the open amount shows the credit.
    ASSERT_TRUE(
        w.ablauf.Zahlen(w.index(r), 7000, QDate(2026, 12, 19), 1, QStringLiteral("Bank"), true)
            .ok());
    // 6900 − 7000 = −100. Unlike an exact payment, an overpayment does not complete the invoice,
    // although its note says fully paid.
    EXPECT_EQ(w.beleg(r).Offen, -100);
    EXPECT_EQ(w.beleg(r).Status, TVorgangsstatus::Ausgeliefert);
    EXPECT_TRUE(w.intern(r).startsWith(QStringLiteral("Vollständig bezahlt, nach Bank")));
}

TEST_F(Ablauf, StornierungUndFestgeschriebeneRechnung) {
    TArbeitsplatz w(m.umgebung, 2);
    const std::int32_t r = beleg(TVorgangsart::Rechnung, 5); // 500,00 net
    ASSERT_TRUE(w.ablauf.Drucken(w.index(r)).ok());
    ASSERT_TRUE(w.ablauf.Ausliefern(w.index(r)).ok());
    EXPECT_TRUE(TVorgangsablauf::Festgeschrieben(w.beleg(r)));

    // Every path that would change it is refused.
    const QString text = TVorgangsablauf::FestgeschriebenText(w.beleg(r));
    // The table checks that each way is refused; the exact text is compared for the status reset
    // alone, further down.
    const struct {
        const char* fall;
        std::function<TAblaufAntwort()> befehl;
    } wege[] = {
        {"Status zurücksetzen",
         [&] { return w.ablauf.StatusSetzen(w.index(r), TVorgangsstatus::Vorbereitet); }},
        {"Vorgangsnummer", [&] { return w.ablauf.NummerSetzen(w.index(r), QStringLiteral("X")); }},
        {"Kunde", [&] { return w.ablauf.KundeAendern(w.index(r), 9); }},
    };
    for (const auto& f : wege)
        EXPECT_FALSE(f.befehl().ok()) << f.fall;
    EXPECT_EQ(w.ablauf.StatusSetzen(w.index(r), TVorgangsstatus::Vorbereitet).text, text);
    // Status and number are loaded afresh, so a refusal that had still saved something would show
    // up here.
    EXPECT_EQ(w.beleg(r).Status, TVorgangsstatus::Ausgeliefert);
    EXPECT_EQ(w.beleg(r).Vorgangsnummer.text(), QStringLiteral("RE-2026-001"));

    // Being fixed does not rule out continuing: the cancellation is a new document, and the
    // invoice itself changes in its status, from delivered to completed.
    ASSERT_TRUE(w.fortfuehren(r, TVorgangsart::Stornierung).ok());
    const TwwVorgang& storno = w.beleg(r + 1);
    EXPECT_EQ(storno.Vorgangsnummer.text(), QStringLiteral("ST-2026-001"));
    // 5 × 10000 = 50000 net plus 9500 tax is 59500, taken back with a minus sign. Nothing is left
    // to pay on a cancellation.
    EXPECT_EQ(storno.Brutto, -59500);
    EXPECT_EQ(storno.Offen, 0);
    EXPECT_EQ(w.beleg(r).Status, TVorgangsstatus::Abgeschlossen);
}

TEST_F(Ablauf, ZweiArbeitsplaetzeAmSelbenAngebot) {
    for (bool fortfuehrenZuerst : {true, false}) {
        const std::int32_t angebot = beleg(TVorgangsart::Angebot);
        status(angebot, 3);
        // Built after the status is set, so both lists hold the delivered quote. Each round uses a
        // new quote in the same store.
        TArbeitsplatz eins(m.umgebung, 2), zwei(m.umgebung, 3);
        // Both loaded the quote in status 3; the first one continues it, the second throws
        // it away, each on its own old list; or the other way round.
        const int neu = eins.ablauf.FortfuehrenAnlegen(eins.vorgaenge.IndexVon(angebot),
                                                       TVorgangsart::Rechnung);
        const int zi = zwei.vorgaenge.IndexVon(angebot);
        TAblaufAntwort f, mu;
        if (fortfuehrenZuerst) {
            f = eins.ablauf.FortfuehrenAbschliessen(angebot, neu, eins.positionen);
            mu = zwei.ablauf.InDenMuell(zi);
        } else {
            mu = zwei.ablauf.InDenMuell(zi);
            f = eins.ablauf.FortfuehrenAbschliessen(angebot, neu, eins.positionen);
        }
        // Exactly one of the two may succeed, whichever comes first. The later one is refused
        // although its own list still shows the quote as delivered, so the decision has to rest on
        // the stored state.
        EXPECT_NE(f.ok(), mu.ok()) << fortfuehrenZuerst;
        // A third, freshly loaded list shows what really reached the store, independent of both
        // workstations.
        TwwVorgaenge alle(m.umgebung, {});
        alle.Laden(0, 0, true);
        const TwwVorgang& q = alle.Eintrag(alle.IndexVon(angebot));
        if (fortfuehrenZuerst) {
            EXPECT_EQ(q.Status, TVorgangsstatus::Abgeschlossen);
            EXPECT_EQ(mu.text, QStringLiteral("Angebote, aus denen ein Auftrag geworden ist, kann "
                                              "man nicht löschen!"));
            EXPECT_GE(alle.IndexVon(angebot + 1), 0);
        } else {
            EXPECT_EQ(q.Status, TVorgangsstatus::Weggeworfen);
            EXPECT_TRUE(f.text.contains(QStringLiteral("weggeworfen"))) << f.text.toStdString();
            // The continuation made nothing visible.
            EXPECT_LT(alle.IndexVon(angebot + 1), 0);
        }
    }
}

// From an overdue invoice a reminder, from the delivered reminder a dunning letter, each
// in the invoice's chain; payments may be booked on either.
TEST_F(Ablauf, ZahlungserinnerungUndMahnungAusUeberfaelligerRechnung) {
    TArbeitsplatz w(m.umgebung, 2);
    const std::int32_t r = beleg(TVorgangsart::Rechnung);
    status(r, 3);
    ASSERT_TRUE(w.fortfuehren(r, TVorgangsart::Zahlungserinnerung).ok());
    const std::int32_t za = r + 1;
    EXPECT_EQ(w.beleg(za).Vorgangsnummer.text(), QStringLiteral("ZA-2026-001"));
    EXPECT_EQ(w.beleg(za).Kette, r);
    EXPECT_EQ(w.beleg(za).Brutto, 11900);
    // Like the quote, a reminder offers no continuation until it is delivered.
    EXPECT_EQ(TVorgangsablauf::FortfuehrenZiele(w.beleg(za)), std::vector<std::uint8_t>{});
    ASSERT_TRUE(w.ablauf.Drucken(w.index(za)).ok());
    ASSERT_TRUE(w.ablauf.Ausliefern(w.index(za)).ok());
    EXPECT_EQ(TVorgangsablauf::FortfuehrenZiele(w.beleg(za)), (std::vector<std::uint8_t>{7, 8}));
    ASSERT_TRUE(w.fortfuehren(za, TVorgangsart::Mahnung).ok());
    EXPECT_EQ(w.beleg(za + 1).Vorgangsnummer.text(), QStringLiteral("MA-2026-001"));
    // The chain stays with the invoice, where it began, while the predecessor on the next line is
    // the reminder.
    EXPECT_EQ(w.beleg(za + 1).Kette, r);
    EXPECT_EQ(w.beleg(za + 1).Vorgaenger, za);
    status(za + 1, 3);
    EXPECT_TRUE(TVorgangsablauf::ZahlungPruefen(w.beleg(za + 1)).ok());
}

// An invoice whose stored figures come from an older computation (119,01 where its item
// gives 119,00) hands them on: its reminder asks for them, its cancellation takes them
// back. An invoice that follows its items hands on its items' totals as before.
TEST_F(Ablauf, FortfuehrungUebernimmtAeltereGespeicherteBetraege) {
    TArbeitsplatz w(m.umgebung, 2);
    // The second round is the control: the same steps with untouched figures must give the plain
    // 11900. Each round starts from a new invoice r and adds r+1 and r+2.
    for (const bool alt : {true, false}) {
        const std::int32_t r = beleg(TVorgangsart::Rechnung);
        status(r, TVorgangsstatus::Ausgeliefert);
        if (alt) {
            TwwVorgaenge v(m.umgebung, {});
            v.Laden(0, 0, true);
            // Changes the stored totals but not the items: 10000 net + 1901 tax = 11901, one cent
            // more than the items give. Recomputing from the items anywhere along the way would
            // lose that cent.
            ASSERT_TRUE(v.SperrenUndSpeichern(v.IndexVon(r), [](TwwVorgang& x) {
                x.MwSt = 1901;
                x.Brutto = x.Offen = 11901;
            }));
        }
        const std::int32_t brutto = alt ? 11901 : 11900;
        ASSERT_TRUE(w.fortfuehren(r, TVorgangsart::Zahlungserinnerung).ok());
        EXPECT_EQ(w.beleg(r + 1).Brutto, brutto) << alt;
        EXPECT_EQ(w.beleg(r + 1).Offen, brutto) << alt;
        status(r + 1, TVorgangsstatus::Ausgeliefert);
        // The cancellation continues the reminder, not the invoice, so the figures have been
        // handed on twice by the time they are checked.
        ASSERT_TRUE(w.fortfuehren(r + 1, TVorgangsart::Stornierung).ok());
        const TwwVorgang& storno = w.beleg(r + 2);
        EXPECT_EQ(storno.Netto, -10000) << alt;
        // Tax and gross must carry the same cent: −10000 − 1901 = −11901 in the first round,
        // −10000 − 1900 = −11900 in the second.
        EXPECT_EQ(storno.MwSt, alt ? -1901 : -1900) << alt;
        EXPECT_EQ(storno.Brutto, -brutto) << alt;
        EXPECT_EQ(storno.Offen, 0) << alt;
    }
}
