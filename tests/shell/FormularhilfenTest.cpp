// The record form's take-over operations, its messages, and the message boxes.

#include "access/ui/MSDatumCombo.h"
#include "access/ui/MSMemo.h"
#include "shell/ui/EigenschaftenFormular.h"
#include "shell/ui/Fensterliste.h"
#include "shell/ui/Meldungen.h"
#include "store/Datum.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// Each test gets its own form and window list. The edit field `ed` is a child of `f`, so it is
// freed with the form and must not be deleted separately.
struct Formular : ::testing::Test {
    TFensterliste fenster;
    TbEigenschaftenFormular* f = new TbEigenschaftenFormular(fenster);
    QLineEdit* ed = new QLineEdit(f);
    // This body runs before the members are destroyed, so the window list handed to the form still
    // exists while the form goes.
    ~Formular() override { delete f; }
};
} // namespace

TEST_F(Formular, UebernahmeMerktAenderungen) {
    // One row of the table: `gleich` fills the widget, calls the operation and compares what comes
    // back with the value expected there, which is the new one in rows that change something.
    // `geaendert` is the state the form's flag must have afterwards.
    struct Fall {
        const char* name;
        std::function<bool()> gleich; // true when the value came back unchanged
        bool geaendert;
    };
    // The rows share these widgets and `ed`; a row that reads one sets its content first, so no
    // row depends on an earlier one.
    QComboBox cb;
    cb.setEditable(true);
    QCheckBox ch;
    TMSDatumCombo dc;
    const Fall faelle[] = {
        {"Zahl gleich",
         [&] {
             ed->setText("42");
             return f->ZahlUebernehmen(42, ed) == 42;
         },
         false},
        {"Zahl neu",
         [&] {
             // The leading blank is tolerated: " 43" still reads as 43.
             ed->setText(" 43");
             return f->ZahlUebernehmen(42, ed) == 43;
         },
         true},
        {"Combozahl",
         [&] {
             cb.setEditText("7");
             return f->ComboZahlUebernehmen(6, &cb) == 7;
         },
         true},
        {"Wert gleich", [&] { return f->WertUebernehmen(5, 5) == 5; }, false},
        {"Kommazahl gleich",
         [&] {
             ed->setText("5,00");
             return f->KommazahlUebernehmen(ed, 5.0) == 5.0;
         },
         false},
        // Retyped "5" is not the "%f" text "5,00": a change, though the value is the same.
        {"Kommazahl neu getippt",
         [&] {
             ed->setText("5");
             return f->KommazahlUebernehmen(ed, 5.0) == 5.0;
         },
         true},
        {"Kommazahl neu",
         [&] {
             ed->setText("12,5");
             return f->KommazahlUebernehmen(ed, 5.0) == 12.5;
         },
         true},
        // What no amount field can hold keeps the old value (the form refuses it first).
        {"Kommazahl zu groß",
         [&] {
             // 1e39 lies above the float limit of about 3.4e38, though a double could hold it. The
             // old 5.0 comes back and the flag stays clear.
             ed->setText("1e39");
             return f->KommazahlUebernehmen(ed, 5.0) == 5.0;
         },
         false},
        {"Text gleich",
         [&] {
             ed->setText("Abc");
             return f->TextUebernehmen("Abc", ed) == "Abc";
         },
         false},
        {"Text Groß/klein",
         [&] {
             ed->setText("abc");
             return f->TextUebernehmen("Abc", ed) == "abc";
         },
         true},
        {"Combotext",
         [&] {
             cb.setEditText("Urlaub");
             return f->ComboTextUebernehmen("Urlaub", &cb) == "Urlaub";
         },
         false},
        {"Haken",
         [&] {
             ch.setChecked(true);
             return f->HakenUebernehmen(false, &ch);
         },
         true},
        {"Datumwert", [&] { return f->DatumWertUebernehmen(46371, 46371) == 46371; }, false},
        {"Datum gleich",
         [&] {
             // Dates are day counts from 30 December 1899: 15 December 2026 is 46371, so the 16th
             // below must give 46372.
             dc.setDatum(QDate(2026, 12, 15));
             return f->DatumUebernehmen(&dc, 46371) == 46371;
         },
         false},
        {"Datum neu",
         [&] {
             dc.setDatum(QDate(2026, 12, 16));
             return f->DatumUebernehmen(&dc, 46371) == 46372;
         },
         true},
        {"Zeit gleich",
         [&] {
             // A time is a fraction of a day, 08:30 being 8.5/24. The comparison has no tolerance,
             // so an unchanged time must return the old value exactly, its day part included.
             ed->setText("08:30");
             return f->ZeitUebernehmen(ed, 46371 + 8.5 / 24) == 46371 + 8.5 / 24;
         },
         false},
        {"Zeit neu",
         [&] {
             // 9:15 is 9.25/24 and needs no leading zero. The new fraction is calculated from the
             // text, hence the tolerance of 1e-9 days, under a tenth of a millisecond.
             ed->setText("9:15");
             return std::abs(f->ZeitUebernehmen(ed, 8.5 / 24) - 9.25 / 24) < 1e-9;
         },
         true},
    };
    for (const Fall& fall : faelle) {
        // All rows work on one form, so the flag is cleared first; otherwise a row that sets it
        // would spoil the next one that expects false.
        f->Geaendert = false;
        EXPECT_TRUE(fall.gleich()) << fall.name;
        EXPECT_EQ(f->Geaendert, fall.geaendert) << fall.name;
    }
    // As "%f" shows it, and as the lists do: no thousands separator.
    EXPECT_EQ(TbEigenschaftenFormular::KommazahlText(1234.5), QStringLiteral("1234,50"));
}

TEST_F(Formular, FehlermeldungUndKopfzeile) {
    // While this object lives, messages are recorded in it instead of opening a modal box that
    // would block the test.
    TAntwortVorrat v;
    f->Fehlermeldung(QStringLiteral("Beginnt am"), QStringLiteral("32.13."),
                     QStringLiteral("gültige Datumswerte"));
    // `value(0)` yields an empty entry if nothing was shown, so a missing message fails the check
    // instead of reading past the end.
    EXPECT_EQ(v.gezeigt().value(0).titel, QStringLiteral("Fehler!"));
    EXPECT_EQ(v.texte(),
              QStringList{"Die Eingabe 32.13. im Feld Beginnt am ist kein gültiger Wert.\r\n"
                          "Es müssen gültige Datumswerte eingegeben werden"});
    f->KopfzeileSetzen(Datum::ausZeitpunkt(QDateTime(QDate(2026, 12, 15), QTime(14, 5))),
                       QStringLiteral("Bea"));
    EXPECT_EQ(f->edKopfzeile->text(),
              QStringLiteral("geändert am 15.12.2026, um 14:05 Uhr, erstellt von Bea"));
}

TEST_F(Formular, AusblendenNimmtFeldUndBeschriftungWeg) {
    auto* lb = new QLabel(QStringLiteral("&Feld:"), f);
    lb->setBuddy(ed);
    f->Felder()->addRow(lb, ed);
    // A child of a window that was never shown is not visible anyway; without this call the
    // visibility checks would pass even if `Ausblenden` did nothing.
    f->show();
    f->Ausblenden({ed});
    EXPECT_FALSE(ed->isVisible());
    EXPECT_FALSE(ed->isEnabled());
    EXPECT_FALSE(lb->isVisible());
}

TEST(Formularhilfen, TexteVerteilen) {
    // Both memos are reused from row to row, so the rows expecting an empty first part also prove
    // that the earlier text is cleared.
    TMSMemo eins, zwei;
    const struct {
        const char *s, *erstes, *zweites;
    } faelle[] = {
        {"Betreff$&$Zeile 1\r\nZeile 2", "Betreff", "Zeile 1\r\nZeile 2"},
        {"$&$nur zwei", "", "nur zwei"},
        {"a$&$b$&$c", "a", "b$&$c"},      // split at the first mark
        {"alter Text", "", "alter Text"}, // written before the texts were joined: kept whole
    };
    for (const auto& f : faelle) {
        TexteVerteilen(QString::fromUtf8(f.s), &eins, &zwei);
        EXPECT_EQ(eins.Text(), QString::fromUtf8(f.erstes)) << f.s;
        EXPECT_EQ(zwei.Text(), QString::fromUtf8(f.zweites)) << f.s;
    }
}

// The real folder dialog takes a long typed path whole (a search box would cut it).
TEST(Meldungen, OrdnerWaehlenNimmtDenGanzenPfad) {
    QTemporaryDir wurzel;
    const QString lang =
        wurzel.path() + QStringLiteral("/Exporte für die Buchhaltung/Notizen 2026");
    ASSERT_TRUE(QDir().mkpath(lang));
    // `ordner` works both ways: it is the folder the dialog starts in and receives the chosen one.
    QString ordner = wurzel.path();
    // The timer must be set before `OrdnerWaehlen`, which blocks in the dialog's own event loop;
    // the lambda then runs inside that loop.
    QTimer::singleShot(50, [&] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Ordner für die Textdatei"));
        EXPECT_EQ(QDir(d->directory()).absolutePath(),
                  QDir(wurzel.path()).absolutePath()); // prefilled
        auto* feld = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(feld, nullptr);
        feld->setText(lang);
        // `accept` is protected in QFileDialog, so it is called by name, and queued so that the
        // dialog closes only after this lambda has returned.
        QMetaObject::invokeMethod(d, "accept", Qt::QueuedConnection);
    });
    ASSERT_TRUE(OrdnerWaehlen(QStringLiteral("Ordner für die Textdatei"), ordner));
    EXPECT_EQ(QDir(ordner).absolutePath(), QDir(lang).absolutePath());
}

TEST(Meldungen, VorratUndEchteBox) {
    {
        // One answer is prepared for two questions. The block ends the object's life before the
        // real box below, which would otherwise not open.
        TAntwortVorrat v{mrJa};
        EXPECT_EQ(Frage(QStringLiteral("Wirklich?")), mrJa);
        EXPECT_EQ(Frage(QStringLiteral("Noch einmal?")), mrAbbrechen); // nothing prepared
        Information(QStringLiteral("Fertig."));
        EXPECT_EQ(v.gezeigt().size(), 3);
        EXPECT_EQ(v.gezeigt()[2].titel, QStringLiteral("Information:"));
        EXPECT_TRUE(v.gezeigt()[1].unerwartet);
        EXPECT_FALSE(v.offen().isEmpty());
    }
    // The real box: Escape answers 2, the buttons say Ja and Nein.
    QString titel, knoepfe;
    // Title and button texts are collected while the box exists and checked only after `Frage` has
    // returned.
    QTimer::singleShot(50, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        titel = box->windowTitle();
        for (QAbstractButton* b : box->buttons())
            knoepfe += b->text() + QLatin1Char(' ');
        QTest::keyClick(box, Qt::Key_Escape);
    });
    EXPECT_EQ(Frage(QStringLiteral("Echt?")), mrAbbrechen);
    EXPECT_EQ(titel, QStringLiteral("Frage:"));
    // Only the presence of both texts is checked, because the order of the buttons depends on the
    // platform style.
    EXPECT_TRUE(knoepfe.contains(QStringLiteral("&Ja")) &&
                knoepfe.contains(QStringLiteral("&Nein")))
        << knoepfe.toStdString();
}
