// The document form worked by keys: captions by kind, the date defaults, the fields hidden
// by kind, every refusal in order, a changed printed document back to "Vorbereitet", and a
// delivered document that only lets its remarks and Braille text change.

#include "access/ui/MSDatumCombo.h"
#include "access/ui/MSMemo.h"
#include "documents/ui/VorgangseigenschaftenFormular.h"
#include "hilfe/ui/Tasten.h"
#include "hilfe/ui/Zugaenglichkeit.h"
#include "shell/ui/Fensterliste.h"
#include "shell/ui/Meldungen.h"
#include "store/Datum.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QDate Heute(2026, 12, 16);

class THaupt : public TGrundformular {
public:
    explicit THaupt(TFensterliste& l) : TGrundformular(l) {
        setObjectName(QStringLiteral("HauptFormular"));
        setAttribute(Qt::WA_DeleteOnClose, false);
    }
};

} // namespace

struct Vorgangsformular : ::testing::Test {
    TAntwortVorrat antworten;
    TFensterliste fenster;
    THaupt* haupt = nullptr;
    std::shared_ptr<TVorgangBearbeitung> kopie = std::make_shared<TVorgangBearbeitung>();
    QPointer<TwwVorgangseigenschaftenFormular> formular;

    void SetUp() override {
        haupt = new THaupt(fenster);
        haupt->FensterOeffnen(false);
        kopie->satz.Art = TVorgangsart::Rechnung;
        kopie->satz.Status = TVorgangsstatus::Vorbereitet;
        kopie->satz.TageNetto = 14;
    }
    void TearDown() override {
        EXPECT_EQ(antworten.offen(), QString());
        while (fenster.Anzahl() > 1)
            delete fenster.Eintraege().last().fenster.data();
        delete haupt;
    }
    void oeffnen(bool neu = false, TwwVorgangseigenschaftenFormular::Seite seite =
                                       TwwVorgangseigenschaftenFormular::Vorgangsdaten) {
        formular = new TwwVorgangseigenschaftenFormular(
            fenster, kopie, seite, neu, QStringLiteral("Anna"), 3, Heute,
            {QStringLiteral("Sparkasse"), QStringLiteral("Volksbank")});
        // Kept after closing, so that the test can read its result.
        formular->setAttribute(Qt::WA_DeleteOnClose, false);
        ASSERT_TRUE(formular->FensterOeffnen(true));
        ASSERT_TRUE(QTest::qWaitFor([&] { return formular->isActiveWindow(); }, 3000));
    }
    // Saves by Alt+S; answers the form's result (1 saved with changes, 2 cancelled),
    // 0 while it stays open.
    int speichern() {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
        QTest::qWait(250);
        if (formular->isVisible())
            return 0;
        const int ergebnis = formular->ModalResult();
        delete formular.data();
        return ergebnis;
    }
    void ersetzen(QWidget* w, const QString& text) {
        w->setFocus();
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w, Qt::Key_Delete);
        Tippen(w, text);
    }
};

TEST_F(Vorgangsformular, TitelNachArt) {
    const struct {
        std::uint8_t art;
        bool neu;
        const char* titel;
    } faelle[] = {{1, true, "Neues Angebot erstellen..."},
                  {4, true, "Neuen Lieferschein erstellen..."},
                  {10, true, "Neuen Wareneingang erstellen..."},
                  {5, true, "Neue Rechnung erstellen..."},
                  {5, false, "Rechnung ändern..."}};
    for (const auto& f : faelle)
        EXPECT_EQ(TwwVorgangseigenschaftenFormular::Titel(f.art, f.neu),
                  QString::fromUtf8(f.titel));
}

TEST_F(Vorgangsformular, NeuesAngebotBrauchtLieferzeitUndBekommtVorgaben) {
    kopie->satz.Art = TVorgangsart::Angebot;
    oeffnen(true);
    EXPECT_EQ(formular->windowTitle(), QStringLiteral("Neues Angebot erstellen..."));
    EXPECT_EQ(QApplication::focusWidget(), formular->dcDatum);
    EXPECT_EQ(formular->dcDatum->Datum(), Heute);
    EXPECT_EQ(formular->dcBindefrist->Datum(), Heute.addDays(90));
    // A quote has no delivery date, but a binding period and a delivery time.
    EXPECT_TRUE(formular->dcLiefertermin->isHidden());
    EXPECT_FALSE(formular->lbWochentag2->isVisible());
    EXPECT_FALSE(formular->dcBindefrist->isHidden());
    EXPECT_TRUE(ZugaenglichkeitPruefen(formular).isEmpty())
        << ZugaenglichkeitPruefen(formular).join('\n').toStdString();

    EXPECT_EQ(speichern(), 0);
    EXPECT_EQ(antworten.texte(), QStringList{QStringLiteral("Lieferzeit mußtde schon angeben!")});
    antworten.leeren();
    EXPECT_EQ(QApplication::focusWidget(), formular->cbLieferzeit);
    Tippen(formular->cbLieferzeit, QStringLiteral("1 Wo"));
    EXPECT_EQ(speichern(), 1);
    EXPECT_EQ(kopie->satz.Lieferzeit.text(), QStringLiteral("1 Woche"));
    EXPECT_EQ(kopie->satz.Bearbeiter, 3);
    EXPECT_EQ(Datum::zuDatum(kopie->satz.Bindefrist), Heute.addDays(90));
}

TEST_F(Vorgangsformular, PruefungenInIhrerReihenfolge) {
    oeffnen();
    // A pro-forma invoice or an invoice hides what it does not print.
    EXPECT_TRUE(formular->cbLieferzeit->isHidden());
    EXPECT_TRUE(formular->dcBindefrist->isHidden());
    EXPECT_FALSE(formular->lbWochentag3->isVisible()); // its weekday goes with it
    EXPECT_FALSE(formular->edSkontoTage->isHidden());
    const struct {
        QWidget* feld;
        const char* eingabe;
        const char* meldung;
    } faelle[] = {
        {formular->dcDatum, "", "Hä? Kein Vorgangsdatum?"},
        {formular->edTageNetto, "zwei",
         "Die Eingabe zwei im Feld Tage netto ist kein gültiger Wert.\r\nEs müssen gültige "
         "Zahlenwerte eingegeben werden"},
        {formular->edSkontoProzent, "300",
         "Die Eingabe 300 im Feld Skonto % ist kein gültiger Wert.\r\nEs müssen gültige "
         "Zahlenwerte eingegeben werden"},
        {formular->dcLiefertermin, "31.02.2026",
         "Die Eingabe 31.02.2026 im Feld Liefertermin ist kein gültiger Wert.\r\nEs müssen "
         "gültige Datumswerte eingegeben werden"},
    };
    for (const auto& f : faelle) {
        const QString vorher =
            f.feld == formular->dcDatum ? formular->dcDatum->currentText() : QString();
        QWidget* eingabe = f.feld;
        if (auto* cb = qobject_cast<QComboBox*>(f.feld))
            eingabe = cb;
        ersetzen(eingabe, QString::fromUtf8(f.eingabe));
        EXPECT_EQ(speichern(), 0) << f.meldung;
        EXPECT_EQ(antworten.texte(), QStringList{QString::fromUtf8(f.meldung)});
        antworten.leeren();
        EXPECT_EQ(QApplication::focusWidget(), f.feld) << f.meldung;
        ersetzen(eingabe, f.feld == formular->dcDatum          ? vorher
                          : f.feld == formular->dcLiefertermin ? QStringLiteral("05.01.2027")
                                                               : QStringLiteral("2"));
    }
    EXPECT_EQ(speichern(), 1);
    EXPECT_EQ(kopie->satz.SkontoProzent, 2);
    EXPECT_EQ(Datum::zuDatum(kopie->satz.Liefertermin), QDate(2027, 1, 5));
}

TEST_F(Vorgangsformular, GedrucktUndGeaendertWirdWiederVorbereitet) {
    kopie->satz.Status = TVorgangsstatus::Gedruckt;
    kopie->satz.Datum = Datum::ausDatum(QDate(2026, 12, 1));
    kopie->satz.Liefertermin = kopie->satz.Datum;
    kopie->texte = QStringList{QStringLiteral("Kopf$&$Bemerkung")};
    oeffnen();
    EXPECT_EQ(speichern(), 2); // nothing changed: cancel, still printed
    EXPECT_EQ(kopie->satz.Status, TVorgangsstatus::Gedruckt);

    oeffnen(false, TwwVorgangseigenschaftenFormular::Kopftext);
    EXPECT_EQ(QApplication::focusWidget(), formular->meTextfeld1);
    EXPECT_EQ(formular->meTextfeld1->Text(), QStringLiteral("Kopf"));
    QTest::keyClick(formular->meTextfeld1, Qt::Key_End);
    Tippen(formular->meTextfeld1, QStringLiteral(" für Müller & Söhne"));
    formular->liKonto->setFocus();
    QTest::keyClick(formular->liKonto, Qt::Key_End);
    EXPECT_EQ(speichern(), 1);
    EXPECT_EQ(kopie->satz.Status, TVorgangsstatus::Vorbereitet);
    EXPECT_EQ(kopie->satz.Konto, 3);
    EXPECT_EQ(kopie->texte.value(0), QStringLiteral("Kopf für Müller & Söhne$&$Bemerkung"));
}

TEST_F(Vorgangsformular, AusgeliefertNurBemerkungUndBraille) {
    kopie->satz.Status = TVorgangsstatus::Ausgeliefert;
    kopie->satz.Datum = Datum::ausDatum(QDate(2026, 12, 1));
    kopie->satz.Liefertermin = kopie->satz.Datum;
    kopie->texte = QStringList{QStringLiteral("Kopf$&$")};
    oeffnen(false, TwwVorgangseigenschaftenFormular::InterneBemerkungen);
    EXPECT_EQ(QApplication::focusWidget(), formular->meBemerkung);
    EXPECT_TRUE(formular->scOk->isHidden());
    EXPECT_TRUE(formular->edTageNetto->isReadOnly());
    EXPECT_TRUE(formular->meTextfeld1->isReadOnly());
    EXPECT_FALSE(formular->edBraille->isReadOnly());
    Tippen(formular->meBemerkung, QStringLiteral("Kunde rief an"));
    EXPECT_FALSE(formular->scOk->isHidden());
    EXPECT_EQ(speichern(), 1);
    EXPECT_EQ(kopie->satz.Status, TVorgangsstatus::Ausgeliefert);
    EXPECT_EQ(kopie->texte.value(0), QStringLiteral("Kopf$&$Kunde rief an"));
}
