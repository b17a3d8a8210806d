// The line items of a document worked by keys: a new item through the article pick,
// the form's checks, copy and delete, what a printed document refuses, and the
// document's totals that a change of the items computes and closing the window saves.

#include "Belegfenster.h"
#include "access/ui/MSMemo.h"
#include "documents/Belegerstellung.h"
#include "documents/Geld.h"
#include "documents/Positionen.h"
#include "documents/Vorgaenge.h"
#include "documents/Vorgangsprotokoll.h"
#include "documents/ui/ArtikelHauptFormular.h"
#include "documents/ui/PositionenHauptFormular.h"
#include "documents/ui/PositionseigenschaftenFormular.h"
#include "hilfe/ui/Zugaenglichkeit.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

using TFormular = TwwPositionseigenschaftenFormular;
using TPosten = TBelegauftrag::TPosten;

struct Positionsfenster : Belegfenster {
    std::unique_ptr<TwwVorgaenge> vorgaenge;
    QPointer<TwwPositionsHauptFormular> liste;

    // 1 "Braillezeile 40" 19,99 / 12,00 at 19 % with serial numbers, 2 "Lupe" 1,50 / 1,00
    // at 7 %.
    void SetUp() override {
        Belegfenster::SetUp();
        artikelAnlegen({"Braillezeile 40", "BZ40", 1999, 1200, 19, false, true, "BZ 40$&$Zeile"});
        artikelAnlegen({"Lupe", "LU1", 150, 100, 7, false, false, "Lupe$&$Lupe 3fach"});
        vorgaenge = std::make_unique<TwwVorgaenge>(m.umgebung, [] { return TVorgangsAnsicht{}; });
    }
    // A document made as a workstation makes one; `aendern` then changes its record.
    std::int32_t beleg(std::uint8_t art, std::vector<TPosten> posten,
                       const std::function<void(TwwVorgang&)>& aendern = {}) {
        artikel->Laden();
        TwwPositionen positionen(m.umgebung);
        TBelegauftrag a;
        a.art = art;
        a.kunde = 1;
        a.posten = std::move(posten);
        a.bearbeiter = 2;
        a.jetzt = Jetzt;
        const TBelegergebnis e = BelegAnlegen(*vorgaenge, *artikel, positionen, a);
        EXPECT_TRUE(e.status) << e.status.text().toStdString();
        if (aendern) {
            vorgaenge->Laden(0, 0, true);
            EXPECT_TRUE(vorgaenge->SperrenUndSpeichern(vorgaenge->IndexVon(e.nummer), aendern));
        }
        return e.nummer;
    }
    void oeffnen(std::int32_t beleg) {
        vorgaenge->Laden(0, 0, true);
        TPositionenDienste d;
        d.jetzt = [] { return Jetzt; };
        liste = new TwwPositionsHauptFormular(fenster, *vorgaenge, vorgaenge->IndexVon(beleg),
                                              *artikel, *anwender, m.umgebung, d);
        ASSERT_TRUE(liste->FensterOeffnen(true));
        ASSERT_TRUE(zurueckIn(liste));
    }
    void schliessen() {
        taste(Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return fenster.Aktives() == haupt; }, 3000));
    }
    VorgangSatz belegInDatei(std::int32_t nummer) {
        return vorgaenge->AusDatei(nummer).value_or(VorgangSatz{});
    }
    std::vector<TwwPosition> positionenInDatei(std::int32_t beleg, QStringList* texte = nullptr) {
        TwwPositionen p(m.umgebung);
        p.Laden(beleg);
        std::vector<TwwPosition> l;
        for (int i = 0; i < p.Anzahl(); ++i) {
            l.push_back(p.Eintrag(i));
            if (texte)
                *texte << p.Text(i);
        }
        return l;
    }
    TFormular* formular() const { return aktiv<TFormular>(); }
    // The article window in selection mode, filled.
    bool artikelwahl() const {
        return bereit<TArtikelHauptFormular>() &&
               QTest::qWaitFor([&] { return aktiv<TArtikelHauptFormular>()->Zeilenzahl() > 0; },
                               3000);
    }
};

// Ctrl+N picks the article in the article window, the form starts with quantity 1; the
// item takes the article's price, rate and text, and the totals reach the document when
// the window closes. Cancelling the pick or the form adds nothing.
TEST_F(Positionsfenster, NeuePositionUeberArtikelwahl) {
    const std::int32_t re = beleg(TVorgangsart::Rechnung, {});
    oeffnen(re);
    EXPECT_EQ(liste->windowTitle(), QStringLiteral("Positionen"));
    EXPECT_EQ(liste->Hauptmenue_Eintraege->title(), QStringLiteral("&Position"));
    EXPECT_FALSE(liste->Hauptmenue_Bearbeiten->menuAction()->isVisible());
    EXPECT_EQ(liste->Zeilenzahl(), 0);
    EXPECT_EQ(ZugaenglichkeitPruefen(liste), QStringList());

    taste(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(artikelwahl());
    EXPECT_TRUE(aktiv<TArtikelHauptFormular>()->Artikel_Auswaehlen->isVisible());
    taste(Qt::Key_Return);
    ASSERT_TRUE(bereit<TFormular>());
    TFormular* f = formular();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Neue Position - Braillezeile 40"));
    EXPECT_EQ(QApplication::focusWidget(), f->edMenge);
    EXPECT_EQ(f->edMenge->text(), QStringLiteral("1"));
    EXPECT_EQ(f->edVk->text(), QStringLiteral("19,99"));
    EXPECT_EQ(f->lbVk->text(), QStringLiteral("&VK:"));
    EXPECT_TRUE(f->edSnr->isVisibleTo(f));
    EXPECT_EQ(f->texte->meTextfeld2->toPlainText(), QStringLiteral("Zeile"));
    EXPECT_EQ(f->edKopfzeile->text(), QStringLiteral("geändert am 16.12.2026, um 09:30 Uhr, "
                                                     "erstellt von Anna"));
    EXPECT_EQ(ZugaenglichkeitPruefen(f), QStringList());
    f->edMenge->setText(QStringLiteral("3"));
    f->edSnr->setText(QStringLiteral("SN-4711"));
    speichern();
    ASSERT_TRUE(zurueckIn(liste));
    EXPECT_EQ(zeilen(liste), QStringList{"|Braillezeile 40|3|71,36 € (59,97 €)"});
    EXPECT_EQ(liste->lbKopf->text(), QStringLiteral("1.  16.12.26 09:30  Anna"));
    // The item's two texts as two paragraphs, without the stored separator.
    EXPECT_FALSE(liste->MeEintrag->toPlainText().contains(QStringLiteral("$&$")));
    EXPECT_TRUE(liste->MeEintrag->toPlainText().endsWith(QStringLiteral("\n\nZeile")))
        << liste->MeEintrag->toPlainText().toStdString();
    EXPECT_EQ(liste->LbStatus1->text(), QStringLiteral("1/1"));
    const auto beleg = [&] { return std::as_const(*vorgaenge).Eintrag(vorgaenge->IndexVon(re)); };
    EXPECT_EQ(beleg().Brutto, 7136);
    EXPECT_EQ(beleg().MwSt, 1139);

    // Saved as it opens: the quantity 1 shown for the new item is its first value.
    taste(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(artikelwahl());
    taste(Qt::Key_Down);
    taste(Qt::Key_Return);
    ASSERT_TRUE(bereit<TFormular>());
    speichern();
    ASSERT_TRUE(zurueckIn(liste));
    EXPECT_EQ(zeilen(liste).value(1), QStringLiteral("|Lupe|1|1,61 € (1,50 €)"));

    // No article picked; an article picked but the form cancelled.
    taste(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(artikelwahl());
    taste(Qt::Key_Escape);
    ASSERT_TRUE(zurueckIn(liste));
    taste(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(artikelwahl());
    taste(Qt::Key_Return);
    ASSERT_TRUE(bereit<TFormular>());
    taste(Qt::Key_Escape);
    ASSERT_TRUE(zurueckIn(liste));
    EXPECT_EQ(liste->Zeilenzahl(), 2);

    schliessen();
    QStringList texte;
    const auto p = positionenInDatei(re, &texte);
    ASSERT_EQ(p.size(), 2U);
    EXPECT_EQ(p[0].Artikel, 1);
    EXPECT_EQ(p[0].Menge, 3);
    EXPECT_EQ(p[0].Preis, 1999);
    EXPECT_EQ(p[0].UstSatz, 19);
    EXPECT_EQ(p[0].Seriennummer.text(), QStringLiteral("SN-4711"));
    EXPECT_EQ(p[0].Bearbeiter, 1);
    EXPECT_EQ(p[1].Menge, 1);
    EXPECT_EQ(texte, QStringList({"BZ 40$&$Zeile", "Lupe$&$Lupe 3fach"}));
    // Per rate: 19 % of 59,97 is 11,39; 7 % of 1,50 is 0,105, rounded up to 0,11.
    const VorgangSatz v = belegInDatei(re);
    EXPECT_EQ(v.Netto, 6147);
    EXPECT_EQ(v.MwSt, 1150);
    EXPECT_EQ(v.Brutto, 7297);
    EXPECT_EQ(v.Offen, 7297);
}

// Every check of the form in order, one fault at a time: the message, the focus, and
// the form stays open.
TEST_F(Positionsfenster, PruefungenDesFormulars) {
    oeffnen(beleg(TVorgangsart::Rechnung, {{1, 1}}));
    taste(Qt::Key_Return);
    ASSERT_TRUE(bereit<TFormular>());
    TFormular* f = formular();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Position ändern - Braillezeile 40"));
    struct Fall {
        const char* menge;
        const char* preis;
        int zeilen; // length of the short text's second line
        QString meldung;
        QWidget* feld;
    };
    const Fall faelle[] = {
        {"", "1,50", 5, QStringLiteral("Hä? Keine Mengenangabe?"), f->edMenge},
        {"drei", "1,50", 5, Ungueltig(QStringLiteral("drei"), "Menge"), f->edMenge},
        {"2", "1,2,3", 5, Ungueltig(QStringLiteral("1,2,3"), "Vk"), f->edVk},
        {"2", "", 5, Ungueltig(QString(), "Vk"), f->edVk},
        {"100000", "99.999,00", 5,
         QStringLiteral("Menge × Preis (9.999.900.000,00 €) ist zu groß: Beträge bis "
                        "21.474.836,47 € kann der Vorgang speichern."),
         f->edMenge},
        {"2", "1,50", 46, QStringLiteral("Zeile 2 zu lang!"), f->texte->meTextfeld1},
        {"2", "1,50", 5,
         QStringLiteral("Das Zeichen \"✓\" im Feld Snr lässt sich nicht speichern.\r\n"
                        "Bitte ersetze es durch ein anderes."),
         f->edSnr},
    };
    for (const Fall& fall : faelle) {
        f->edSnr->setText(fall.feld == f->edSnr ? QStringLiteral("SN ✓") : QString());
        f->edMenge->setText(QString::fromLatin1(fall.menge));
        f->edVk->setText(QString::fromUtf8(fall.preis));
        f->texte->meTextfeld1->setText(QStringLiteral("BZ 40\r\n") +
                                       QString(fall.zeilen, QLatin1Char('x')));
        antworten.leeren();
        speichern();
        ASSERT_TRUE(meldung()) << fall.meldung.toStdString();
        EXPECT_EQ(antworten.texte(), QStringList{fall.meldung});
        EXPECT_TRUE(fokusIn(fall.feld)) << fall.meldung.toStdString();
        EXPECT_EQ(fenster.Aktives(), f);
    }
    antworten.leeren();
    taste(Qt::Key_Escape);
    ASSERT_TRUE(zurueckIn(liste));
    EXPECT_EQ(positionenInDatei(liste->Positionen().GeladenerVorgang())[0].Menge, 1);
}

// From "Ausgeliefert" on, new, copy and delete are refused with the status in the
// message, the form is read-only, and what payments left open stays.
TEST_F(Positionsfenster, AusgelieferterVorgangNurLesen) {
    const std::pair<std::uint8_t, const char*> stati[] = {
        {2, "Gedruckten"}, {3, "Ausgelieferten"}, {4, "Abgeschlossenen"}};
    for (const auto& [status, name] : stati) {
        const std::int32_t re =
            beleg(TVorgangsart::Rechnung, {{2, 2}}, [s = status](TwwVorgang& v) {
                v.Status = s;
                v.Netto = 0;
                v.Offen = 100;
            });
        oeffnen(re);
        const QString wort = QString::fromLatin1(name);
        taste(Qt::Key_N, Qt::ControlModifier);
        taste(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
        taste(Qt::Key_Delete);
        EXPECT_EQ(antworten.texte(),
                  QStringList({QStringLiteral("Neue Positionen kannst du, bei einem %1 Auftrag, "
                                              "keine mehr anlegen!")
                                   .arg(wort),
                               QStringLiteral("Bei einem %1 Auftrag kannst du keine Positionen "
                                              "kopieren!")
                                   .arg(wort),
                               QStringLiteral("Bei einem %1 Auftrag kannst du keine Positionen "
                                              "löschen!")
                                   .arg(wort)}));
        antworten.leeren();
        taste(Qt::Key_Return);
        ASSERT_TRUE(bereit<TFormular>());
        EXPECT_FALSE(formular()->scOk->isVisible());
        EXPECT_TRUE(formular()->edMenge->isReadOnly());
        EXPECT_TRUE(formular()->texte->meTextfeld1->isReadOnly());
        taste(Qt::Key_Escape);
        ASSERT_TRUE(zurueckIn(liste));
        schliessen();
        // The stored figures stand, even where they are not those of the items.
        const VorgangSatz v = belegInDatei(re);
        EXPECT_EQ(v.Netto, 0) << status;
        EXPECT_EQ(v.Offen, 100) << status;
        EXPECT_EQ(positionenInDatei(re).size(), 1U);
    }
}

// A copy takes the item with its serial number and text as a new item; Del deletes an
// item under its lock; the totals follow.
TEST_F(Positionsfenster, KopierenUndLoeschen) {
    const std::int32_t re = beleg(TVorgangsart::Rechnung, {{1, 1}, {2, 2}});
    oeffnen(re);
    taste(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(bereit<TFormular>());
    EXPECT_EQ(formular()->windowTitle(), QStringLiteral("Neue Position - Braillezeile 40"));
    formular()->edMenge->setText(QStringLiteral("2"));
    speichern();
    ASSERT_TRUE(zurueckIn(liste));
    EXPECT_EQ(zeilen(liste),
              QStringList({"|Braillezeile 40|1|23,79 € (19,99 €)", "|Lupe|2|3,21 € (3,00 €)",
                           "|Braillezeile 40|2|47,58 € (39,98 €)"}));
    EXPECT_EQ(liste->GewaehlteNummer(), 3);

    {
        TwwPositionen andere(m.umgebung);
        andere.Laden(re);
        ASSERT_TRUE(andere.Sperren(andere.IndexVon(2)));
        ASSERT_TRUE(liste->NummerWaehlen(2));
        taste(Qt::Key_Delete);
        EXPECT_EQ(antworten.texte(), QStringList{"Eintrag kann nicht gesperrt werden!"});
        antworten.leeren();
        ASSERT_TRUE(andere.Speichern(andere.IndexVon(2)));
    }
    liste->ListeAktualisieren();
    ASSERT_TRUE(liste->NummerWaehlen(1));
    klang.leeren();
    taste(Qt::Key_Delete);
    EXPECT_TRUE(klang.namen().value(0).startsWith(QStringLiteral("s_Loesch")));
    EXPECT_EQ(liste->Zeilenzahl(), 2);
    schliessen();

    QStringList texte;
    const auto p = positionenInDatei(re, &texte);
    ASSERT_EQ(p.size(), 2U);
    EXPECT_EQ(p[1].Nummer, 3);
    EXPECT_EQ(texte[1], QStringLiteral("BZ 40$&$Zeile"));
    const VorgangSatz v = belegInDatei(re);
    EXPECT_EQ(v.Netto, 300 + 3998);
    EXPECT_EQ(v.Brutto, 321 + 4758);
}

// What the kind of document decides in the form: the price label and the price taken
// from the article, whether the serial number shows, and where "Textfelder" starts.
TEST_F(Positionsfenster, FormularNachVorgangsart) {
    struct Fall {
        std::uint8_t art;
        const char* label;
        const char* preis;
        bool seriennummer;
        bool langtext;
    };
    const Fall faelle[] = {
        {TVorgangsart::Angebot, "&VK:", "19,99", false, true},
        {TVorgangsart::Lieferschein, "&VK:", "19,99", true, false},
        {TVorgangsart::Bestellung, "&EK:", "12,00", false, false},
        {TVorgangsart::Wareneingang, "&EK:", "12,00", true, false},
    };
    for (const Fall& fall : faelle) {
        oeffnen(beleg(fall.art, {{1, 1}}));
        taste(Qt::Key_N, Qt::ControlModifier);
        ASSERT_TRUE(artikelwahl());
        taste(Qt::Key_Return);
        ASSERT_TRUE(bereit<TFormular>());
        EXPECT_EQ(formular()->lbVk->text(), QString::fromLatin1(fall.label)) << int{fall.art};
        EXPECT_EQ(formular()->edVk->text(), QString::fromLatin1(fall.preis)) << int{fall.art};
        EXPECT_EQ(formular()->edSnr->isVisibleTo(formular()), fall.seriennummer) << int{fall.art};
        taste(Qt::Key_Escape);
        ASSERT_TRUE(zurueckIn(liste));
        taste(Qt::Key_T, Qt::ControlModifier);
        ASSERT_TRUE(bereit<TFormular>());
        EXPECT_EQ(formular()->pcSeiten->currentIndex(), TFormular::Textfelder);
        EXPECT_EQ(QApplication::focusWidget(),
                  fall.langtext ? formular()->texte->meTextfeld2 : formular()->texte->meTextfeld1)
            << int{fall.art};
        taste(Qt::Key_Escape);
        ASSERT_TRUE(zurueckIn(liste));
        schliessen();
    }
}

// Totals follow a change of the items, not a visit: a document in preparation whose
// stored totals are not those of its items (an older copy's, or a lost save) keeps them,
// byte for byte, while its items are only looked at; the first change recomputes them
// per rate and notes the gross before and after in the audit trail.
TEST_F(Positionsfenster, SummenFolgenEinerAenderungDerPositionen) {
    struct Fall {
        std::uint8_t art;
        bool keineMwSt;
        std::vector<TPosten> posten;
        std::int32_t netto, mwst, brutto, offen;
    };
    const Fall faelle[] = {
        {TVorgangsart::Rechnung, true, {{1, 5}}, 9995, 0, 9995, 9995},
        {TVorgangsart::Stornierung, false, {{1, 5}}, -9995, -1899, -11894, 0},
        {TVorgangsart::Rechnung, false, {{2, 1}, {1, 1}}, 2149, 391, 2540, 2540},
        {TVorgangsart::Rechnung, false, {}, 0, 0, 0, 0},
    };
    const QString datei = QStringLiteral("wwVorgaenge_007.dat");
    for (const Fall& fall : faelle) {
        // One more item, which the window deletes.
        std::vector<TPosten> posten = fall.posten;
        posten.push_back({2, 3});
        const std::int32_t nr = beleg(fall.art, posten, [&fall](TwwVorgang& v) {
            v.KeineMwSt = fall.keineMwSt ? 1 : 0;
            v.Netto = v.MwSt = v.Brutto = v.Offen = 1;
        });
        const QByteArray vorher = m.lesen(datei);
        oeffnen(nr);
        if (fall.keineMwSt) {
            EXPECT_EQ(zeilen(liste).value(0),
                      QStringLiteral("|Braillezeile 40|5|118,94 € (99,95 €)"));
        }
        taste(Qt::Key_Down);
        taste(Qt::Key_Up);
        schliessen();
        EXPECT_EQ(m.lesen(datei), vorher) << nr;

        oeffnen(nr);
        ASSERT_TRUE(liste->NummerWaehlen(positionenInDatei(nr).back().Nummer));
        taste(Qt::Key_Delete);
        schliessen();
        const VorgangSatz v = belegInDatei(nr);
        EXPECT_EQ(v.Netto, fall.netto) << nr;
        EXPECT_EQ(v.MwSt, fall.mwst) << nr;
        EXPECT_EQ(v.Brutto, fall.brutto) << nr;
        EXPECT_EQ(v.Offen, fall.offen) << nr;
        TVorgangsprotokoll protokoll(m.umgebung);
        protokoll.Laden(nr);
        ASSERT_EQ(protokoll.Anzahl(), 1) << nr;
        const TProtokollEintrag& e = protokoll.Eintrag(0);
        EXPECT_EQ(e.Ereignis, static_cast<std::uint8_t>(TProtokollEreignis::Positionen));
        EXPECT_EQ(e.Alt.text(), QStringLiteral("0,01 €"));
        EXPECT_EQ(e.Neu.text(), Geld::Waehrungstext(fall.brutto));
    }
}

// A delivered invoice of an older copy (VAT rounded per line: stored 15,02 and 94,02
// where the items give 15,01 and 94,01): opening its items, moving through them and
// closing the window by keys changes no byte of any file.
TEST_F(Positionsfenster, AlteRechnungBleibtBeimAnsehenByteGleich) {
    artikelAnlegen({"Batterie", "B1", 510, 0, 19, false, false, "Batterie$&$"});
    artikelAnlegen({"Kabel", "K1", 545, 0, 19, false, false, "Kabel$&$"});
    artikelAnlegen({"Reinigung", "R1", 6845, 0, 19, false, false, "Reinigung$&$"});
    const std::int32_t re =
        beleg(TVorgangsart::Rechnung, {{3, 1}, {4, 1}, {5, 1}}, [](TwwVorgang& v) {
            v.Status = TVorgangsstatus::Ausgeliefert;
            v.MwSt = 1502;
            v.Brutto = v.Offen = 9402;
        });
    ASSERT_EQ(belegInDatei(re).Netto, 7900);
    const QStringList dateien = QDir(m.daten).entryList(QDir::Files, QDir::Name);
    std::vector<QByteArray> vorher;
    for (const QString& n : dateien)
        vorher.push_back(m.lesen(n));
    oeffnen(re);
    EXPECT_EQ(liste->Zeilenzahl(), 3);
    taste(Qt::Key_Down);
    taste(Qt::Key_Down);
    taste(Qt::Key_Up);
    schliessen();
    EXPECT_TRUE(antworten.texte().isEmpty()) << antworten.texte().join('|').toStdString();
    EXPECT_EQ(QDir(m.daten).entryList(QDir::Files, QDir::Name), dateien);
    for (std::size_t i = 0; i < vorher.size(); ++i)
        EXPECT_EQ(m.lesen(dateien[static_cast<qsizetype>(i)]), vorher[i])
            << dateien[static_cast<qsizetype>(i)].toStdString();
}

// A hidden article leaves its items' search term empty unless the user shows hidden
// articles; the item still counts.
TEST_F(Positionsfenster, AusgeblendeterArtikel) {
    const std::int32_t re = beleg(TVorgangsart::Rechnung, {{2, 1}});
    artikel->Laden();
    ASSERT_EQ(artikel->Ausblenden(artikel->IndexVon(2)), TAusblendung::Erledigt);
    oeffnen(re);
    EXPECT_EQ(zeilen(liste), QStringList{"||1|1,61 € (1,50 €)"});
    schliessen();
    EXPECT_EQ(belegInDatei(re).Netto, 150);
    anwender->AktuellerAnwender().AusgeblendeteArtikel = 1;
    oeffnen(re);
    EXPECT_EQ(zeilen(liste), QStringList{"|Lupe|1|1,61 € (1,50 €)"});
}

// A document changed at another workstation while its items were changed here is not
// overwritten by the new totals: the user is told, the other change stays.
TEST_F(Positionsfenster, FremdeAenderungBleibt) {
    const std::int32_t re = beleg(TVorgangsart::Rechnung, {{2, 1}, {2, 2}});
    oeffnen(re);
    taste(Qt::Key_Delete);
    ASSERT_EQ(liste->Zeilenzahl(), 1);
    {
        TwwVorgaenge andere(m.umgebung, [] { return TVorgangsAnsicht{}; });
        andere.Laden(0, 0, true);
        ASSERT_TRUE(andere.SperrenUndSpeichern(
            andere.IndexVon(re), [](TwwVorgang& v) { v.Betreff.setzen(QStringLiteral("Eilig")); }));
    }
    taste(Qt::Key_Escape);
    ASSERT_TRUE(meldung());
    EXPECT_TRUE(antworten.texte().value(0).contains(QStringLiteral("geändert")));
    antworten.leeren();
    ASSERT_TRUE(QTest::qWaitFor([&] { return fenster.Aktives() == haupt; }, 3000));
    EXPECT_EQ(QString(belegInDatei(re).Betreff.text()), QStringLiteral("Eilig"));
}

// Items whose sum the record cannot hold (each line fits): every fill after a change
// says so, and the document keeps the totals it had.
TEST_F(Positionsfenster, ZuGrosseSummeBleibtStehen) {
    const std::int32_t re = beleg(TVorgangsart::Rechnung, {}, [](TwwVorgang& v) {
        v.Netto = 5;
        v.Brutto = 6;
    });
    {
        TwwPositionen p(m.umgebung);
        p.Laden(re);
        for (int k = 0; k < 3; ++k) {
            TwwPosition& x = p.Neu();
            x.Vorgang = re;
            x.Artikel = 2;
            x.Menge = 1;
            x.Preis = 2000000000;
            x.UstSatz = 7;
            ASSERT_TRUE(p.Speichern(p.LetzterIndex()));
        }
    }
    oeffnen(re);
    EXPECT_EQ(antworten.texte(), QStringList());
    taste(Qt::Key_Delete);
    EXPECT_EQ(liste->Zeilenzahl(), 2);
    ASSERT_EQ(antworten.texte().size(), 1);
    EXPECT_TRUE(antworten.texte()[0].startsWith(QStringLiteral("Der Nettobetrag")))
        << antworten.texte()[0].toStdString();
    antworten.leeren();
    schliessen();
    EXPECT_EQ(antworten.texte(), QStringList());
    const VorgangSatz v = belegInDatei(re);
    EXPECT_EQ(v.Netto, 5);
    EXPECT_EQ(v.Brutto, 6);
}
