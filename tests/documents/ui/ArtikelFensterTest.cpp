// The article master worked by keys: the list with its prices and hidden articles, the
// form with its checks, copying, hiding and showing again, and the selection mode that
// hands an article to a line item.

#include "Belegfenster.h"
#include "access/ui/MSCombobox.h"
#include "access/ui/MSMemo.h"
#include "documents/ui/ArtikelHauptFormular.h"
#include "documents/ui/ArtikeleigenschaftenFormular.h"
#include "hilfe/ui/Tasten.h"
#include "hilfe/ui/Zugaenglichkeit.h"
#include "store/Datum.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTreeView>

using TFormular = TArtikeleigenschaftenFormular;

struct Artikelfenster : Belegfenster {
    QPointer<TArtikelHauptFormular> liste;
    std::optional<TarAustausch> gewaehlt;

    void oeffnen(bool auswahl = false) {
        TArtikelDienste d;
        d.jetzt = [] { return Jetzt; };
        d.gewaehlt = [this](const TarAustausch& a) { gewaehlt = a; };
        liste = new TArtikelHauptFormular(fenster, *artikel, *anwender, d, auswahl);
        ASSERT_TRUE(liste->FensterOeffnen(true));
        ASSERT_TRUE(zurueckIn(liste));
    }
    TFormular* formular() const { return aktiv<TFormular>(); }
};

// Sorted by search term, gross and net price, stock; hidden articles only on request,
// marked "a"; the choice is stored in the user record. Search looks at the search term,
// the article number and the text.
TEST_F(Artikelfenster, ListeAnsichtUndSuche) {
    artikelAnlegen({"Braillezeile 40", "BZ40", 10000, 8000, 19, false, false, "Zeile$&$40 Module"});
    artikelAnlegen({"Alte Lupe", "LU1", 150, 0, 7, true});
    artikelAnlegen({"Sprachausgabe", "SW-9", 25, 0, 7});
    oeffnen();
    EXPECT_EQ(liste->windowTitle(), QStringLiteral("Artikelstamm"));
    EXPECT_EQ(zeilen(liste), QStringList({"|Braillezeile 40|119,00 € (100,00 €)|7",
                                          "|Sprachausgabe|0,27 € (0,25 €)|7"}));
    EXPECT_EQ(liste->lbKopf->text(), QStringLiteral("1.  15.12.26 09:30  Bernd"));
    // Short and long text as two paragraphs; the stored separator is not read out.
    EXPECT_EQ(liste->MeEintrag->toPlainText(), QStringLiteral("Zeile\n\n40 Module"));
    EXPECT_EQ(liste->LbStatus1->text(), QStringLiteral("1/2"));
    EXPECT_FALSE(liste->Artikel_Auswaehlen->isVisible());
    EXPECT_EQ(ZugaenglichkeitPruefen(liste), QStringList());

    liste->Ansicht_Ausgeblendete->trigger();
    EXPECT_TRUE(liste->Ansicht_Ausgeblendete->isChecked());
    EXPECT_EQ(zeilen(liste).value(0), QStringLiteral("a|Alte Lupe|1,61 € (1,50 €)|7"));
    TAnwender neu(m.umgebung);
    neu.Laden();
    EXPECT_EQ(neu.AnwenderMitNummer(1).AusgeblendeteArtikel, 1);

    antworten.eingeben(QStringLiteral("sw-9"));
    taste(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(liste->GewaehlteNummer(), 3);
    antworten.eingeben(QStringLiteral("MODULE"));
    taste(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(liste->GewaehlteNummer(), 1);
    klang.leeren();
    taste(Qt::Key_F3);
    EXPECT_EQ(liste->GewaehlteNummer(), 1);
    EXPECT_EQ(klang.namen(), QStringList{"s_fehler"});
}

// A new article: every check in order with its message, the form stays open; then the
// article is saved with what was typed and selected in the list.
TEST_F(Artikelfenster, NeuerArtikelMitPruefungen) {
    oeffnen();
    taste(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(bereit<TFormular>());
    TFormular* f = formular();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("neuen Artikel erstellen..."));
    EXPECT_EQ(QApplication::focusWidget(), f->edArtNr);
    EXPECT_EQ(f->cbUstSatz->currentText(), QStringLiteral("19"));
    EXPECT_EQ(f->edVk->text(), QStringLiteral("0,00"));
    EXPECT_EQ(f->edKopfzeile->text(), QStringLiteral("geändert am 16.12.2026, um 09:30 Uhr, "
                                                     "erstellt von Anna"));
    EXPECT_EQ(ZugaenglichkeitPruefen(f), QStringList());

    const QString lang = QString(46, QLatin1Char('x'));
    struct Fall {
        std::function<void()> luecke;
        QString meldung;
        QWidget* feld;
    };
    const Fall faelle[] = {
        {[f] { f->edSuchbegriff->clear(); }, QStringLiteral("Hä? Keine Beschreibung??"),
         f->edSuchbegriff},
        {[f] { f->cbUstSatz->setEditText(QStringLiteral("7,5")); },
         Ungueltig(QStringLiteral("7,5"), "UstSatz"), f->cbUstSatz},
        {[f] { f->cbUstSatz->setEditText(QStringLiteral("300")); },
         Ungueltig(QStringLiteral("300"), "UstSatz"), f->cbUstSatz},
        {[f] { f->edEk->setText(QStringLiteral("1,2,3")); },
         Ungueltig(QStringLiteral("1,2,3"), "Ek"), f->edEk},
        {[f] { f->edVk->setText(QStringLiteral("teuer")); },
         Ungueltig(QStringLiteral("teuer"), "Vk"), f->edVk},
        {[f, lang] { f->texte->meTextfeld2->setText(QStringLiteral("kurz\r\n") + lang); },
         QStringLiteral("Zeile 2 zu lang!"), f->texte->meTextfeld2},
        // The files hold Windows-1252: a character beyond it is refused, naming the field.
        {[f] { f->texte->meTextfeld1->setText(QStringLiteral("Haken ✓")); },
         QStringLiteral("Das Zeichen \"✓\" im Feld Kurztext lässt sich nicht speichern.\r\n"
                        "Bitte ersetze es durch ein anderes."),
         f->texte->meTextfeld1},
    };
    for (const Fall& fall : faelle) {
        f->edSuchbegriff->setText(QStringLiteral("Braillezeile 40"));
        f->cbUstSatz->setEditText(QStringLiteral("19"));
        f->edEk->setText(QStringLiteral("1.234,50"));
        f->edVk->setText(QStringLiteral("1999"));
        f->texte->meTextfeld1->clear();
        f->texte->meTextfeld2->setText(QStringLiteral("Langtext"));
        fall.luecke();
        antworten.leeren();
        speichern();
        ASSERT_TRUE(meldung()) << fall.meldung.toStdString();
        EXPECT_EQ(antworten.texte(), QStringList{fall.meldung});
        EXPECT_TRUE(fokusIn(fall.feld)) << fall.meldung.toStdString();
        EXPECT_EQ(fenster.Aktives(), f);
    }
    antworten.leeren();
    f->texte->meTextfeld1->clear();
    f->texte->meTextfeld2->setText(QStringLiteral("40 Module"));
    // The sheet is clamped in once, before the first typing sound of the form.
    f->texte->meTextfeld1->setFocus();
    klang.leeren();
    Tippen(f->texte->meTextfeld1, QStringLiteral("Ze"));
    f->texte->meTextfeld2->setFocus();
    f->texte->meTextfeld2->moveCursor(QTextCursor::End);
    Tippen(f->texte->meTextfeld2, QStringLiteral("!"));
    EXPECT_EQ(klang.namen().count(QStringLiteral("s_SCEinspannen")), 1);
    EXPECT_EQ(klang.namen().value(0), QStringLiteral("s_SCEinspannen"));
    f->edArtNr->setText(QStringLiteral("BZ40"));
    f->cbLieferant->setEditText(QStringLiteral("Pabs"));
    f->chHatSn->setChecked(true);
    speichern();
    ASSERT_TRUE(zurueckIn(liste));

    QString text;
    const TArtikel a = artikelInDatei(1, &text);
    EXPECT_EQ(a.Suchbegriff.text(), QStringLiteral("Braillezeile 40"));
    EXPECT_EQ(a.Artikelnummer.text(), QStringLiteral("BZ40"));
    EXPECT_EQ(a.Hersteller.text(), QStringLiteral("Pabs"));
    EXPECT_EQ(a.EK, 123450);
    EXPECT_EQ(a.VK, 199900);
    EXPECT_EQ(a.UstSatz, 19);
    EXPECT_EQ(a.HatSeriennummer, 1);
    EXPECT_EQ(a.Bearbeiter, 1);
    EXPECT_EQ(Datum::zuZeitpunkt(a.Zeitstempel), Jetzt);
    EXPECT_EQ(text, QStringLiteral("Ze$&$40 Module!"));
    EXPECT_EQ(liste->GewaehlteNummer(), 1);
    EXPECT_EQ(zeilen(liste), QStringList{"|Braillezeile 40|2.378,81 € (1.999,00 €)|0"});
}

// "Textfelder" opens the second page in the short text; saving without a change
// changes nothing. A new article cancelled leaves the list as it was.
TEST_F(Artikelfenster, TextfelderUndAbbruch) {
    artikelAnlegen({"Lupe", "LU1", 1000, 0, 7, false, false, "Lupe$&$Lupe 3fach"});
    oeffnen();
    taste(Qt::Key_T, Qt::ControlModifier);
    ASSERT_TRUE(bereit<TFormular>());
    EXPECT_EQ(formular()->windowTitle(), QStringLiteral("Artikel ändern..."));
    EXPECT_EQ(formular()->pcSeiten->currentIndex(), TFormular::Textfelder);
    EXPECT_EQ(QApplication::focusWidget(), formular()->texte->meTextfeld1);
    EXPECT_EQ(formular()->texte->meTextfeld2->toPlainText(), QStringLiteral("Lupe 3fach"));
    const QByteArray vorher = m.lesen(QStringLiteral("Artikel_003.dat"));
    speichern();
    ASSERT_TRUE(zurueckIn(liste));
    EXPECT_EQ(m.lesen(QStringLiteral("Artikel_003.dat")), vorher);

    taste(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(bereit<TFormular>());
    taste(Qt::Key_Escape);
    ASSERT_TRUE(zurueckIn(liste));
    EXPECT_EQ(liste->Zeilenzahl(), 1);
}

// A copy gets "K" and " - Kopie", no stock, the other fields and the text; a number of 30
// characters keeps its length.
TEST_F(Artikelfenster, Kopieren) {
    artikelAnlegen({"Braillezeile 40", "BZ40", 10000, 8000, 19, false, true, "Zeile$&$lang"});
    const QString dreissig = QStringLiteral("123456789012345678901234567890");
    artikelAnlegen({"Zeile 80", "123456789012345678901234567890", 20000});
    oeffnen();
    taste(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(bereit<TFormular>());
    EXPECT_EQ(formular()->windowTitle(), QStringLiteral("neuen Artikel erstellen..."));
    EXPECT_EQ(formular()->edArtNr->text(), QStringLiteral("BZ40K"));
    EXPECT_EQ(formular()->edSuchbegriff->text(), QStringLiteral("Braillezeile 40 - Kopie"));
    EXPECT_EQ(formular()->edEk->text(), QStringLiteral("80,00"));
    EXPECT_TRUE(formular()->chHatSn->isChecked());
    // Saved unchanged, a copy would be dropped like every new record without input.
    formular()->edVk->setText(QStringLiteral("110,00"));
    speichern();
    ASSERT_TRUE(zurueckIn(liste));
    QString text;
    const TArtikel k = artikelInDatei(3, &text);
    EXPECT_EQ(k.Suchbegriff.text(), QStringLiteral("Braillezeile 40 - Kopie"));
    EXPECT_EQ(k.Bestand, 0);
    EXPECT_EQ(k.VK, 11000);
    EXPECT_EQ(k.EK, 8000);
    EXPECT_EQ(k.HatSeriennummer, 1);
    EXPECT_EQ(text, QStringLiteral("Zeile$&$lang"));
    EXPECT_EQ(liste->GewaehlteNummer(), 3);

    ASSERT_TRUE(liste->NummerWaehlen(2));
    taste(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(bereit<TFormular>());
    EXPECT_EQ(formular()->edArtNr->text(), dreissig);
    EXPECT_EQ(formular()->edSuchbegriff->text(), QStringLiteral("Zeile 80 - Kopie"));
    taste(Qt::Key_Escape);
    ASSERT_TRUE(zurueckIn(liste));
    EXPECT_EQ(liste->Zeilenzahl(), 3);
}

// Del hides, "Wieder einblenden" shows again, each with its message when there is
// nothing to do and with the lock message when another workstation holds the article.
TEST_F(Artikelfenster, AusblendenUndWiederEinblenden) {
    artikelAnlegen({"Braillezeile 40", "BZ40", 10000});
    artikelAnlegen({"Lupe", "LU1", 1000});
    oeffnen();
    klang.leeren();
    taste(Qt::Key_Delete);
    EXPECT_EQ(klang.namen().value(0), QStringLiteral("s_ausblenden"));
    EXPECT_TRUE(klang.namen().value(1).startsWith(QStringLiteral("s_Loesch")));
    EXPECT_EQ(artikelInDatei(1).Ausgeblendet, 1);
    EXPECT_EQ(zeilen(liste), QStringList{"|Lupe|11,90 € (10,00 €)|7"});

    liste->Artikel_Einblenden->trigger();
    EXPECT_EQ(antworten.texte(), QStringList{"Artikel ist doch gar nicht ausgeblendet!"});
    antworten.leeren();

    liste->Ansicht_Ausgeblendete->trigger();
    ASSERT_TRUE(liste->NummerWaehlen(1));
    taste(Qt::Key_Delete);
    EXPECT_EQ(antworten.texte(), QStringList{"Mehr als ausblenden geht nicht!"});
    antworten.leeren();
    {
        TArtikels andere(m.umgebung, [] { return true; });
        andere.Laden();
        ASSERT_TRUE(andere.Sperren(andere.IndexVon(1)));
        liste->Artikel_Einblenden->trigger();
        EXPECT_EQ(antworten.texte(), QStringList{"Eintrag kann nicht gesperrt werden!"});
        antworten.leeren();
        ASSERT_TRUE(andere.Speichern(andere.IndexVon(1)));
    }
    liste->ListeAktualisieren();
    ASSERT_TRUE(liste->NummerWaehlen(1));
    liste->Artikel_Einblenden->trigger();
    EXPECT_EQ(artikelInDatei(1).Ausgeblendet, 0);
    EXPECT_EQ(zeilen(liste).value(0), QStringLiteral("|Braillezeile 40|119,00 € (100,00 €)|7"));
}

TEST_F(Artikelfenster, LeereListe) {
    oeffnen();
    for (QAction* a : {liste->akAendern, liste->Artikel_Textfelder, liste->akKopieren,
                       liste->akLoeschen, liste->Artikel_Einblenden}) {
        klang.leeren();
        a->trigger();
        EXPECT_EQ(klang.namen(), QStringList{"s_fehler"}) << a->text().toStdString();
    }
    EXPECT_EQ(fenster.Aktives(), liste);
}

// Selection mode: Enter chooses the article and closes with OK; the user's last article
// is remembered for the next opening. Escape closes without a choice.
TEST_F(Artikelfenster, Auswahlmodus) {
    artikelAnlegen({"Braillezeile 40", "BZ40", 10000, 8000, 19, false, false, "k$&$l"});
    artikelAnlegen({"Lupe", "LU1", 1000, 600, 7});
    oeffnen(true);
    EXPECT_TRUE(liste->Artikel_Auswaehlen->isVisible());
    EXPECT_TRUE(liste->akAendern->shortcuts().isEmpty());
    EXPECT_EQ(ZugaenglichkeitPruefen(liste), QStringList());
    taste(Qt::Key_Down);
    taste(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fenster.Aktives() == haupt; }, 3000));
    ASSERT_TRUE(gewaehlt.has_value());
    EXPECT_EQ(gewaehlt->Nummer, 2);
    EXPECT_EQ(gewaehlt->UstSatz, 7);
    EXPECT_EQ(gewaehlt->EK, 600);
    EXPECT_EQ(gewaehlt->VK, 1000);
    EXPECT_EQ(fenster.Eintraege().value(0).Ergebnis, 1);
    EXPECT_EQ(anwender->AktuellerAnwender().LetzteNummer(TLetzteNummer::Artikel), 2);

    gewaehlt.reset();
    oeffnen(true);
    EXPECT_EQ(liste->GewaehlteNummer(), 2);
    taste(Qt::Key_Up);
    taste(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fenster.Aktives() == haupt; }, 3000));
    EXPECT_FALSE(gewaehlt.has_value());
    EXPECT_EQ(fenster.Eintraege().value(0).Ergebnis, 2);
    EXPECT_EQ(anwender->AktuellerAnwender().LetzteNummer(TLetzteNummer::Artikel), 1);

    // A double click chooses as Enter does, and does not open the form.
    oeffnen(true);
    QAbstractItemView* l = liste->liEintraege;
    const QPoint lupe = l->visualRect(l->model()->index(1, 1)).center();
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, lupe);
    QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, lupe);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fenster.Aktives() == haupt; }, 3000));
    ASSERT_TRUE(gewaehlt.has_value());
    EXPECT_EQ(gewaehlt->Nummer, 2);
}
