// The payables window and its form, worked by keys: what the list shows of due and
// overdue bills and their total, paying a bill with the notes it leaves, deleting, and a
// new bill from an earlier payee's suggestion with the status line in its remark.

#include "access/KlangProtokoll.h"
#include "access/ui/MSDatumCombo.h"
#include "access/ui/MSMemo.h"
#include "customers/Rechnungen.h"
#include "customers/ui/RechnungenHauptFormular.h"
#include "customers/ui/RechnungseigenschaftenFormular.h"
#include "hilfe/TestHilfe.h"
#include "hilfe/ui/Fensterbedienung.h"
#include "hilfe/ui/Tasten.h"
#include "hilfe/ui/Zugaenglichkeit.h"
#include "notes/Notizen.h"
#include "shell/Anwender.h"
#include "shell/ui/Fensterliste.h"
#include "shell/ui/Meldungen.h"
#include "store/Datum.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

class THaupt : public TGrundformular {
public:
    explicit THaupt(TFensterliste& l) : TGrundformular(l) {
        setObjectName(QStringLiteral("HauptFormular"));
        setAttribute(Qt::WA_DeleteOnClose, false);
    }
};

const QDateTime Jetzt(QDate(2026, 12, 16), QTime(9, 30));
const QDate Heute = Jetzt.date();

} // namespace

struct Rechnungsfenster : ::testing::Test,
                          TFensterbedienung<Rechnungsfenster, TRechnungseigenschaftenFormular> {
    TTestMandant m;
    TKlangProtokoll klang;
    TAntwortVorrat antworten;
    TFensterliste fenster;
    std::unique_ptr<TAnwender> anwender;
    std::unique_ptr<TRechnungen> rechnungen;
    std::unique_ptr<TNotizen> notizen;
    THaupt* haupt = nullptr;
    QPointer<TRechnungenHauptFormular> liste;

    // Users: 1 "K" signed in (his payments go to a second colleague too), 2 "B" the
    // bookkeeping; the second colleague "A" is missing unless a test adds him.
    void SetUp() override {
        anwender = std::make_unique<TAnwender>(m.umgebung);
        anwender->Laden();
        for (const char* k : {"K", "B"}) {
            TAnwenderI* a = anwender->Neu();
            a->Kuerzel.setzen(QString::fromLatin1(k));
            a->Spitzname.setzen(QStringLiteral("Nutzer ") + QString::fromLatin1(k));
            a->Aktiv = 1;
        }
        ASSERT_TRUE(anwender->AlleSpeichern());
        anwender->AnmeldenAls(1);
        rechnungen = std::make_unique<TRechnungen>(m.umgebung, [this] {
            return anwender->AktuellerAnwender().RechnungenNurFaellige != 0;
        });
        notizen = std::make_unique<TNotizen>(m.umgebung, [] { return TNotizAnsicht{2, true}; });
        haupt = new THaupt(fenster);
        haupt->FensterOeffnen(false);
    }
    void oeffnen() {
        TRechnungenDienste d;
        d.jetzt = [] { return Jetzt; };
        liste = new TRechnungenHauptFormular(fenster, *rechnungen, *notizen, *anwender, d);
        ASSERT_TRUE(liste->FensterOeffnen(true));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return QApplication::focusWidget() == liste->liEintraege; }, 3000));
        QTest::qWait(80);
    }
    void TearDown() override {
        EXPECT_EQ(antworten.offen(), QString());
        while (fenster.Anzahl() > 1)
            delete fenster.Eintraege().last().fenster.data();
        delete haupt;
    }
    // A saved bill, written by another store as another workstation would.
    void rechnung(const char* empfaenger, std::uint8_t status, std::uint8_t art, float betrag,
                  int faelligIn, const char* bemerkung = "") {
        TRechnungen andere(m.umgebung, {});
        TRechnung& r = andere.Neu();
        r.Empfaenger.setzen(QString::fromUtf8(empfaenger));
        r.Status = status;
        r.Art = art;
        r.Betrag = betrag;
        r.Rechnungsdatum = Datum::ausDatum(Heute.addDays(-14));
        r.FaelligAm = Datum::ausDatum(Heute.addDays(faelligIn));
        r.Iban.setzen(QStringLiteral("DE44 5000"));
        r.Rechnungsnummer.setzen(QStringLiteral("R-") + QString::fromUtf8(empfaenger));
        if (*bemerkung)
            andere.TextSetzen(andere.LetzterIndex(), QString::fromUtf8(bemerkung));
        ASSERT_TRUE(andere.Speichern(andere.LetzterIndex()));
    }
    TRechnung inDatei(std::int32_t nummer) {
        TRechnungen alle(m.umgebung, {});
        alle.Laden();
        const int i = alle.IndexVon(nummer);
        TRechnung r = alle.Eintrag(i);
        return r;
    }
    QString textInDatei(std::int32_t nummer) {
        TRechnungen alle(m.umgebung, {});
        alle.Laden();
        return alle.Text(alle.IndexVon(nummer));
    }
    QStringList notizenFuer(int hv) {
        TNotizen alle(m.umgebung, [hv] { return TNotizAnsicht{hv, false}; });
        alle.Laden();
        QStringList l;
        for (int i = 0; i < alle.Anzahl(); ++i) {
            const TNotiz& n = alle.Eintrag(i);
            if (n.HV == hv && n.Ersteller == 1 && n.Wichtig == 1)
                l << alle.Text(i);
        }
        return l;
    }
};

// Due days counted from today, no due text for a salary, and a total of the due
// business bills only; the calendar week is a column of its own when the user wants it.
TEST_F(Rechnungsfenster, FaelligUndGesamt) {
    rechnung("Morgen", 1, 0, 10.5F, 1, "mit Skonto");
    rechnung("Heute", 1, 0, 1000, 0);
    rechnung("Gestern", 1, 0, 0.25F, -1);
    rechnung("Fünf", 1, 0, 2, 5);
    rechnung("Privat", 1, 1, 99, 2);
    rechnung("Gehalt", 1, 2, 2500, 0);
    rechnung("Bezahlt", 4, 0, 7, -30);
    oeffnen();
    EXPECT_EQ(liste->windowTitle(), QStringLiteral("Rechnungsjournal"));
    EXPECT_EQ(zeilen(),
              QStringList({" B      |Bezahlt|€7,00||R-Bezahlt",
                           " F      |Gestern|€0,25|Überfällig!!! Datum: 15.12.26|R-Gestern",
                           " F      |Heute|€1000,00|heute!|R-Heute",
                           "$F      |Morgen|€10,50|morgen!|R-Morgen",
                           " F      |Fünf|€2,00|in 5 Tagen, am 21.12.26|R-Fünf",
                           " F pr   |Privat|€99,00|in 2 Tagen, am 18.12.26|R-Privat",
                           " F ge   |Gehalt|€2500,00||R-Gehalt",
                           "  |Offene Verbindlichkeiten:|€1012,75||"}));
    EXPECT_EQ(ZugaenglichkeitPruefen(liste), QStringList());

    // The total row is no bill, and the position line does not count it.
    EXPECT_EQ(liste->LbStatus1->text(), QStringLiteral("1/7"));
    taste(Qt::Key_End);
    EXPECT_EQ(liste->LbStatus1->text(), QStringLiteral("/7"));
    taste(Qt::Key_Return);
    taste(Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(antworten.texte(), QStringList({"Das geht doch beim Gesamteintrag gar nicht!",
                                              "Das geht doch beim Gesamteintrag gar nicht!"}));
    antworten.leeren();

    liste->Ansicht_Kalenderwoche->trigger();
    // Invoice date 2.12.2026: week 49.
    EXPECT_EQ(zeilen().at(2), QStringLiteral(" F      |49|Heute|€1000,00|heute!|R-Heute"));
    EXPECT_EQ(liste->Modell().headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral(" KW "));
    liste->Ansicht_NurFaellige->trigger();
    EXPECT_EQ(liste->Zeilenzahl(), 7);
    TAnwender neu(m.umgebung);
    neu.Laden();
    EXPECT_EQ(neu.AnwenderMitNummer(1).RechnungenKalenderwoche, 1);
    EXPECT_EQ(neu.AnwenderMitNummer(1).RechnungenNurFaellige, 1);
}

// Paying marks the bill paid, notes the day in its remark and tells the bookkeeping
// and, for this payer, a second colleague, who is missing here: the user hears so. The
// last due bill paid with "Nur Fällige zeigen" on leaves only the total, with a fanfare.
TEST_F(Rechnungsfenster, BezahlenHinterlaesstNotizen) {
    rechnung("Abbucher", 2, 0, 5, 2);
    rechnung("Hilfsmittel Nord", 1, 0, 1234.5F, 3, "Skonto bis Freitag");
    anwender->AktuellerAnwender().RechnungenNurFaellige = 1;
    oeffnen();
    taste(Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(antworten.texte(), QStringList{"*lach! Wird doch abgebucht!"});
    antworten.leeren();
    taste(Qt::Key_Down);
    klang.leeren();
    taste(Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(antworten.texte(),
              QStringList{"Back-Note wurde nicht erstellt - sag bitte Bendt bescheid!"});
    EXPECT_EQ(inDatei(2).Status, TRechnungStatus::Bezahlt);
    EXPECT_EQ(textInDatei(2), QStringLiteral("Skonto bis Freitag\r\nbezahlt am 16.12.2026"));
    EXPECT_EQ(notizenFuer(2), QStringList{"Die Rechnung von Hilfsmittel Nord über €1.234,50\r\n"
                                          "vom 02.12.2026, Re-Nr R-Hilfsmittel Nord, hab ich "
                                          "gerade bezahlt."});
    EXPECT_TRUE(klang.namen().contains(QStringLiteral("s_rechnungUeberwiesen")));
    EXPECT_FALSE(klang.namen().contains(QStringLiteral("s_TuschK")));
    taste(Qt::Key_Up);
    taste(Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(antworten.texte().last(), QStringLiteral("*lach! Wird doch abgebucht!"));
    antworten.leeren();
    {
        TAnwenderI* a = anwender->Neu();
        a->Kuerzel.setzen(QStringLiteral("A"));
        a->Aktiv = 1;
        ASSERT_TRUE(anwender->AlleSpeichern());
    }
    rechnung("Letzte", 1, 0, 3, 1);
    liste->ListeAktualisieren();
    ASSERT_TRUE(liste->NummerWaehlen(3));
    // The other bill is no longer due; paying this one leaves nothing but the total.
    {
        TRechnungen andere(m.umgebung, {});
        andere.Laden();
        ASSERT_TRUE(andere.SperrenUndSpeichern(
            andere.IndexVon(1), [](TRechnung& r) { r.Status = TRechnungStatus::Bezahlt; }));
    }
    klang.leeren();
    taste(Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(antworten.texte(), QStringList());
    EXPECT_EQ(notizenFuer(3).size(), 1);
    EXPECT_EQ(liste->Zeilenzahl(), 1);
    EXPECT_TRUE(klang.namen().contains(QStringLiteral("s_TuschK")));
    taste(Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(antworten.texte(), QStringList());
    EXPECT_TRUE(klang.namen().contains(QStringLiteral("s_fehler")));
}

TEST_F(Rechnungsfenster, LoeschenNachRueckfrage) {
    rechnung("Weg damit", 1, 0, 5, 3);
    oeffnen();
    antworten.antworten(mrNein);
    taste(Qt::Key_Delete);
    EXPECT_EQ(inDatei(1).Nummer, 1);
    antworten.antworten(mrJa);
    taste(Qt::Key_Delete);
    EXPECT_EQ(antworten.texte(),
              QStringList(2, QStringLiteral("Rechnung an Weg damit wirklich unwiederruflich "
                                            "löschen?")));
    EXPECT_EQ(m.lesen(QStringLiteral("Rechnungen_007.dat")).at(0), 1);
    EXPECT_EQ(liste->Zeilenzahl(), 1);
}

// A new bill to an earlier payee: his bank details and his 14 days come along; the
// checks stop at the first gap; each status change leaves its line in the remark.
TEST_F(Rechnungsfenster, NeueRechnungAusVorschlag) {
    rechnung("Optik Berg", 4, 0, 80, 0);
    oeffnen();
    taste(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(formularBereit());
    TRechnungseigenschaftenFormular* f = formular();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("neue Rechnung erstellen..."));
    EXPECT_EQ(QApplication::focusWidget(), f->cbArt);
    EXPECT_EQ(f->edBetrag->text(), QStringLiteral("0,00"));
    EXPECT_EQ(f->cbStatus->currentText(), QStringLiteral("fällig"));
    EXPECT_EQ(ZugaenglichkeitPruefen(f), QStringList());

    f->edBetrag->clear();
    taste(Qt::Key_S, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !antworten.gezeigt().isEmpty(); }, 2000));
    EXPECT_TRUE(antworten.texte().value(0).contains(QStringLiteral("Rechnungsdatum")));
    antworten.leeren();

    f->dcRechnungsdatum->setFocus();
    Tippen(f->dcRechnungsdatum, QStringLiteral("01.12.2026"));
    f->cbEmpfaenger->setFocus();
    taste(Qt::Key_S, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !antworten.gezeigt().isEmpty(); }, 2000));
    EXPECT_EQ(antworten.texte(), QStringList{"Hä? Kein Empfenger?"});
    EXPECT_TRUE(QApplication::focusWidget() == f->cbEmpfaenger ||
                f->cbEmpfaenger->isAncestorOf(QApplication::focusWidget()));
    antworten.leeren();

    // The suggestion from the earlier bill: 14 days after the 1st, the 15th.
    taste(Qt::Key_Down);
    EXPECT_EQ(f->cbEmpfaenger->currentText(), QStringLiteral("Optik Berg"));
    EXPECT_EQ(f->edIban->text(), QStringLiteral("DE44 5000"));
    EXPECT_EQ(f->edTage->text(), QStringLiteral("14"));
    EXPECT_EQ(f->dcFaelligAm->Datum(), QDate(2026, 12, 15));
    // Typing another payee drops the bank details that came with the suggestion.
    Tippen(f->cbEmpfaenger, QStringLiteral("x"));
    EXPECT_TRUE(f->edIban->text().isEmpty());
    f->cbEmpfaenger->setCurrentIndex(-1);
    taste(Qt::Key_Down);
    EXPECT_EQ(f->edIban->text(), QStringLiteral("DE44 5000"));
    taste(Qt::Key_S, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !antworten.gezeigt().isEmpty(); }, 2000));
    EXPECT_EQ(antworten.texte(),
              QStringList{"hä? Wenn kein Betrag drin ist, warum nimmst du's dann auf?"});
    antworten.leeren();
    Tippen(f->edBetrag, QStringLiteral("49,90"));
    f->cbStatus->setCurrentIndex(TRechnungStatus::Wartestatus);
    taste(Qt::Key_S, Qt::AltModifier);
    listeBereit();

    const TRechnung r = inDatei(2);
    EXPECT_EQ(r.Empfaenger.text(), QStringLiteral("Optik Berg"));
    EXPECT_EQ(r.Betrag, 49.9F);
    EXPECT_EQ(Datum::zuDatum(r.Rechnungsdatum), QDate(2026, 12, 1));
    EXPECT_EQ(Datum::zuDatum(r.FaelligAm), QDate(2026, 12, 15));
    EXPECT_EQ(r.Bearbeiter, 1);
    EXPECT_EQ(textInDatei(2), QStringLiteral("Angewiesen am 16.12.2026, um 09:30 Uhr"));

    // Back to due, then to direct debit: the debit's line has no word before the date.
    ASSERT_TRUE(liste->NummerWaehlen(2));
    taste(Qt::Key_Return);
    ASSERT_TRUE(formularBereit());
    EXPECT_EQ(formular()->windowTitle(), QStringLiteral("Rechnung ändern..."));
    formular()->cbStatus->setCurrentIndex(TRechnungStatus::WirdAbgebucht);
    taste(Qt::Key_S, Qt::AltModifier);
    listeBereit();
    EXPECT_EQ(textInDatei(2), QStringLiteral("Angewiesen am 16.12.2026, um 09:30 Uhr\r\n"
                                             " 16.12.2026, um 09:30 Uhr"));
}

TEST_F(Rechnungsfenster, GehaltOhneDaten) {
    oeffnen();
    taste(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(formularBereit());
    TRechnungseigenschaftenFormular* f = formular();
    taste(Qt::Key_Down); // "private Rechnung"
    taste(Qt::Key_Down); // "Gehalt"
    EXPECT_EQ(f->cbArt->currentIndex(), TRechnungArt::Gehalt);
    for (QWidget* w :
         std::initializer_list<QWidget*>{f->cbMahnstatus, f->cbWaehrung, f->dcRechnungsdatum,
                                         f->dcFaelligAm, f->edTage, f->edKundennummer, f->edZusatz})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_EQ(f->lbRechnungsnummer->text(), QStringLiteral("Gehalt für:"));
    Tippen(f->cbEmpfaenger, QStringLiteral("Anna"));
    Tippen(f->edIban, QStringLiteral("DE99"));
    Tippen(f->edRechnungsnummer, QStringLiteral("Dezember"));
    f->edBetrag->setText(QStringLiteral("2.100,00"));
    taste(Qt::Key_S, Qt::AltModifier);
    listeBereit();
    const TRechnung r = inDatei(1);
    EXPECT_EQ(r.Art, TRechnungArt::Gehalt);
    EXPECT_EQ(r.Betrag, 2100.0F);
    EXPECT_EQ(Datum::zuDatum(r.Rechnungsdatum), Heute);
    EXPECT_EQ(Datum::zuDatum(r.FaelligAm), Heute);
    // The status shown for a new bill counts as chosen, and its line is in the remark.
    EXPECT_EQ(zeilen().at(0), QStringLiteral("$F ge   |Anna|€2100,00||Dezember"));
    EXPECT_EQ(textInDatei(1), QStringLiteral("wieder fällig, gesetzt am 16.12.2026, um 09:30 Uhr"));
}

// Every check of the form, one gap at a time in an otherwise complete bill: the message,
// and the form stays open with the bill unsaved.
TEST_F(Rechnungsfenster, PruefungenDesFormulars) {
    oeffnen();
    taste(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(formularBereit());
    TRechnungseigenschaftenFormular* f = formular();
    const auto vollstaendig = [f] {
        f->dcRechnungsdatum->setEditText(QStringLiteral("01.12.2026"));
        f->dcFaelligAm->setEditText(QStringLiteral("15.12.2026"));
        f->cbEmpfaenger->setEditText(QStringLiteral("Optik Berg"));
        f->edIban->setText(QStringLiteral("DE44"));
        f->edBetrag->setText(QStringLiteral("5,00"));
        f->cbStatus->setCurrentIndex(TRechnungStatus::Faellig);
    };
    const QString ungueltig =
        QStringLiteral("Die Eingabe %1 im Feld %2 ist kein gültiger Wert.\r\nEs müssen %3 "
                       "eingegeben werden");
    struct Fall {
        std::function<void()> luecke;
        QString meldung;
    };
    const Fall faelle[] = {
        {[f] { f->dcRechnungsdatum->setEditText(QString()); },
         ungueltig.arg(QString(), QStringLiteral("Rechnungsdatum"),
                       QStringLiteral("gültige Datumswerte"))},
        {[f] { f->cbEmpfaenger->setEditText(QString()); }, QStringLiteral("Hä? Kein Empfenger?")},
        {[f] { f->edIban->clear(); },
         QStringLiteral("Hä? Du willst mir nicht sagen, wie die IBAN lautet?")},
        {[f] { f->edBetrag->clear(); },
         QStringLiteral("hä? Wenn kein Betrag drin ist, warum nimmst du's dann auf?")},
        {[f] { f->cbStatus->setCurrentIndex(TRechnungStatus::Keiner); },
         QStringLiteral("Wie? Kein Status? Mach nochmal!")},
        {[f] { f->dcRechnungsdatum->setEditText(QStringLiteral("32.13.2026")); },
         ungueltig.arg(QStringLiteral("32.13.2026"), QStringLiteral("Rechnungsdatum"),
                       QStringLiteral("gültige Datumswerte"))},
        {[f] { f->dcFaelligAm->setEditText(QStringLiteral("irgendwann")); },
         ungueltig.arg(QStringLiteral("irgendwann"), QStringLiteral("Fällig am"),
                       QStringLiteral("gültige Datumswerte"))},
        {[f] { f->edBetrag->setText(QStringLiteral("fünf")); },
         ungueltig.arg(QStringLiteral("fünf"), QStringLiteral("Betrag"),
                       QStringLiteral("gültige Zahlenwerte"))},
        // Numbers the German locale reads but no bill holds: the 4-byte field would be
        // infinity or lose its cents, the list and the total nonsense.
        {[f] { f->edBetrag->setText(QStringLiteral("1e39")); },
         ungueltig.arg(QStringLiteral("1e39"), QStringLiteral("Betrag"),
                       QStringLiteral("gültige Zahlenwerte"))},
        {[f] { f->edBetrag->setText(QStringLiteral("9999999999")); },
         ungueltig.arg(QStringLiteral("9999999999"), QStringLiteral("Betrag"),
                       QStringLiteral("gültige Zahlenwerte"))},
        {[f] { f->edBetrag->setText(QStringLiteral("NaN")); },
         ungueltig.arg(QStringLiteral("NaN"), QStringLiteral("Betrag"),
                       QStringLiteral("gültige Zahlenwerte"))},
    };
    for (const Fall& fall : faelle) {
        vollstaendig();
        fall.luecke();
        antworten.leeren();
        taste(Qt::Key_S, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !antworten.gezeigt().isEmpty(); }, 2000))
            << fall.meldung.toStdString();
        EXPECT_EQ(antworten.texte(), QStringList{fall.meldung});
        EXPECT_EQ(fenster.Aktives(), f);
    }
    antworten.leeren();
    // Cancelled: no new bill in the list; its locked record stays in the file until the
    // next reorganisation.
    taste(Qt::Key_Escape);
    listeBereit();
    EXPECT_EQ(liste->Zeilenzahl(), 1);
    EXPECT_EQ(m.lesen(QStringLiteral("Rechnungen_007.dat")).size(), 360);
}

// A copy takes everything but the number, with the remark, as a new bill.
TEST_F(Rechnungsfenster, Kopieren) {
    rechnung("Optik Berg", 1, 1, 80, 3, "jeden Monat");
    oeffnen();
    taste(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(formularBereit());
    TRechnungseigenschaftenFormular* f = formular();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("neue Rechnung erstellen..."));
    EXPECT_EQ(f->cbEmpfaenger->currentText(), QStringLiteral("Optik Berg"));
    EXPECT_EQ(f->cbArt->currentIndex(), TRechnungArt::Privat);
    EXPECT_EQ(f->edTage->text(), QStringLiteral("17"));
    f->edRechnungsnummer->setText(QStringLiteral("R-2"));
    taste(Qt::Key_S, Qt::AltModifier);
    listeBereit();
    const TRechnung r = inDatei(2);
    EXPECT_EQ(r.Empfaenger.text(), QStringLiteral("Optik Berg"));
    EXPECT_EQ(r.Rechnungsnummer.text(), QStringLiteral("R-2"));
    EXPECT_EQ(r.Betrag, 80.0F);
    EXPECT_EQ(textInDatei(2), QStringLiteral("jeden Monat"));
    EXPECT_EQ(inDatei(1).Rechnungsnummer.text(), QStringLiteral("R-Optik Berg"));
    EXPECT_EQ(liste->Zeilenzahl(), 3);
}
