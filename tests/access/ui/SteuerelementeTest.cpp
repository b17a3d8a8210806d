// The accessible controls: the typing memo, the date box and the completing combo box.

#include "access/ui/MSCombobox.h"
#include "access/ui/MSDatumCombo.h"
#include "access/ui/MSMemo.h"
#include "access/ui/Zugaenglichkeit.h"
#include "hilfe/TestHilfe.h"
#include "hilfe/ui/Tasten.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct Memo {
    Memo() {
        m.Tonpause = 0;
        m.onStartSound = [this](TMSMemo*, const QString& k) { klaenge << k; };
        m.onBell = [this](TMSMemo*, const QString& k) { glocke << k; };
        m.show();
        m.setFocus();
    }
    TMSMemo m;
    QStringList klaenge;
    QStringList glocke;
};

} // namespace

TEST(MSMemo, TastenklaengeUndTab) {
    Memo t;
    Tippen(&t.m, QStringLiteral("a b"));
    ASSERT_EQ(t.klaenge.size(), 3);
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^s_SCTaste[1-5]$")).match(t.klaenge[0]).hasMatch());
    EXPECT_EQ(t.klaenge[1], QStringLiteral("s_SCLeertaste"));
    t.klaenge.clear();
    QTest::keyClick(&t.m, Qt::Key_Return);
    QTest::keyClick(&t.m, Qt::Key_Return); // now on an empty line
    QTest::keyClick(&t.m, Qt::Key_Backspace);
    EXPECT_EQ(t.klaenge, QStringList({"s_SCReturn", "s_SCLeerzeile", "s_SCRuecktaste"}));
    t.klaenge.clear();
    QTest::keyClick(&t.m, Qt::Key_Tab);
    EXPECT_EQ(t.klaenge, QStringList());
    EXPECT_FALSE(t.m.toPlainText().contains(QLatin1Char('\t')));
    EXPECT_EQ(t.m.Text(), QStringLiteral("a b\r\n"));
}

TEST(MSMemo, ZeilengrenzeUeberallUndBeimEinfuegen) {
    Memo t;
    t.m.setCharactersPerLine(45);
    EXPECT_EQ(t.m.lineWrapMode(), QPlainTextEdit::NoWrap);
    Tippen(&t.m, QString(44, QLatin1Char('x')));
    t.klaenge.clear();
    Tippen(&t.m, QStringLiteral("y")); // the 45th character
    EXPECT_EQ(t.klaenge, QStringList{"s_SCEnde"});
    EXPECT_EQ(t.m.toPlainText(), QString(44, QLatin1Char('x')));

    // Typing in the middle of a full line is refused as well.
    QTest::keyClick(&t.m, Qt::Key_Home);
    t.klaenge.clear();
    Tippen(&t.m, QStringLiteral("z"));
    EXPECT_EQ(t.klaenge, QStringList{"s_SCEnde"});
    EXPECT_EQ(t.m.toPlainText().size(), 44);

    // A paste that would make a line too long goes nowhere; one that fits goes in.
    QTest::keyClick(&t.m, Qt::Key_End);
    QTest::keyClick(&t.m, Qt::Key_Return);
    QApplication::clipboard()->setText(QString(50, QLatin1Char('p')));
    t.m.paste();
    EXPECT_EQ(t.m.toPlainText().split(QLatin1Char('\n')).value(1), QString());
    QApplication::clipboard()->setText(QStringLiteral("kurz\nnoch eine"));
    t.m.paste();
    EXPECT_EQ(t.m.toPlainText().split(QLatin1Char('\n')).value(2), QStringLiteral("noch eine"));
}

TEST(MSMemo, GlockeBeiSpalte) {
    Memo t;
    t.m.setBellPosition(39);
    Tippen(&t.m, QString(37, QLatin1Char('a')));
    EXPECT_TRUE(t.glocke.isEmpty());
    Tippen(&t.m, QStringLiteral("b")); // caret now in column 38 (counted from 0): bell
    EXPECT_EQ(t.glocke, QStringList{"s_SCKlingel"});
    QTest::keyClick(&t.m, Qt::Key_Left);
    QTest::keyClick(&t.m, Qt::Key_Right); // cursor keys ring too
    EXPECT_EQ(t.glocke.size(), 2);
}

TEST(MSMemo, ErsteZuLangeZeile) {
    TMSMemo m;
    m.setText(QStringLiteral("kurz\r\n") + QString(46, QLatin1Char('l')) +
              QStringLiteral("\r\nauch kurz"));
    EXPECT_EQ(m.ErsteZuLangeZeile(), 0); // no limit set
    m.setCharactersPerLine(45);
    EXPECT_EQ(m.ErsteZuLangeZeile(), 2);
    EXPECT_EQ(m.textCursor().position(), 5);
    EXPECT_EQ(m.GespeicherterVersatz(2), 6); // "kurz" and CR LF
    m.setText(QString(45, QLatin1Char('g')));
    EXPECT_EQ(m.ErsteZuLangeZeile(), 0);
}

class DatumsFeld : public ::testing::Test {
protected:
    void SetUp() override {
        TMSDatumCombo::heute = [] { return QDate(2026, 12, 15); }; // a Tuesday
        feld.onFehler = [this] { ++fehler; };
        feld.Einrichten(&tag);
        feld.show();
        feld.setFocus();
    }
    void TearDown() override {
        TMSDatumCombo::heute = [] { return QDate::currentDate(); };
    }
    void eingeben(const QString& text) {
        feld.lineEdit()->clear();
        Tippen(&feld, text);
    }
    TMSDatumCombo feld;
    QLabel tag;
    int fehler = 0;
};

TEST_F(DatumsFeld, WoerterUndWochentage) {
    EXPECT_EQ(feld.count(), 12);
    EXPECT_EQ(feld.itemText(8), QStringLiteral("Mitwoch"));
    struct Fall {
        const char* eingabe;
        QDate erwartet;
    };
    const Fall faelle[] = {
        {"he", QDate(2026, 12, 15)}, {"ge", QDate(2026, 12, 14)},
        {"vo", QDate(2026, 12, 13)}, {"üb", QDate(2026, 12, 17)},
        {"nä", QDate(2026, 12, 16)}, {"Di", QDate(2026, 12, 22)}, // a week on
        {"mo", QDate(2026, 12, 21)}, {"So", QDate(2026, 12, 20)},
        {"sa", QDate(2026, 12, 19)},
    };
    for (const Fall& f : faelle) {
        eingeben(QString::fromUtf8(f.eingabe));
        EXPECT_EQ(feld.Datum(), f.erwartet) << f.eingabe;
        EXPECT_EQ(feld.lineEdit()->selectedText(), feld.currentText()) << f.eingabe;
    }
    // Typed key by key, "Mi" already finds Wednesday; a pasted word in the right
    // spelling finds it too, although the list keeps its own.
    for (const char* wort : {"Mittwoch", "Mitwoch", "mittw"}) {
        feld.lineEdit()->clear();
        QApplication::clipboard()->setText(QString::fromLatin1(wort));
        feld.lineEdit()->paste();
        EXPECT_EQ(feld.Datum(), QDate(2026, 12, 16)) << wort;
        EXPECT_EQ(tag.text(), QStringLiteral("(Mittwoch)"));
    }
    eingeben(QStringLiteral("he"));
    EXPECT_EQ(tag.text(), QStringLiteral("(Dienstag)"));
    eingeben(QStringLiteral("h")); // a single letter never converts
    EXPECT_EQ(feld.currentText(), QStringLiteral("h"));
    eingeben(QStringLiteral("xy"));
    EXPECT_EQ(feld.currentText(), QStringLiteral("xy"));
    EXPECT_EQ(tag.text(), QStringLiteral("(Dienstag)")); // stays as it was
}

TEST_F(DatumsFeld, Verschieben) {
    feld.setDatum(QDate(2026, 12, 31));
    Tippen(&feld, QStringLiteral("+"));
    EXPECT_EQ(feld.currentText(), QStringLiteral("01.01.2027"));
    EXPECT_EQ(tag.text(), QStringLiteral("(Freitag)"));
    EXPECT_EQ(feld.lineEdit()->selectedText(), QStringLiteral("01.01.2027"));
    for (const auto& [taste, text] :
         {std::pair{"-", "31.12.2026"}, {"*", "07.01.2027"}, {"_", "31.12.2026"}}) {
        Tippen(&feld, QString::fromLatin1(taste));
        EXPECT_EQ(feld.currentText(), QString::fromLatin1(text)) << taste;
    }
    // A text that is no date: the error sound instead of a crash, the text stays.
    eingeben(QStringLiteral("31.02.2026"));
    Tippen(&feld, QStringLiteral("+"));
    EXPECT_EQ(fehler, 1);
    EXPECT_EQ(feld.currentText(), QStringLiteral("31.02.2026"));
}

TEST(MSCombobox, VervollstaendigtUndRueckschrittNimmtDenRestMit) {
    TMSCombobox cb;
    cb.addItems({QStringLiteral("Arbeitszeit"), QStringLiteral("Urlaub")});
    cb.show();
    cb.setFocus();
    cb.lineEdit()->clear();
    Tippen(&cb, QStringLiteral("u"));
    EXPECT_EQ(cb.currentText(), QStringLiteral("Urlaub"));
    EXPECT_EQ(cb.lineEdit()->selectedText(), QStringLiteral("rlaub"));
    EXPECT_EQ(cb.lineEdit()->cursorPosition(), 1);
    EXPECT_EQ(cb.GefundenerIndex(), 1);
    Tippen(&cb, QStringLiteral("rx"));
    EXPECT_EQ(cb.currentText(), QStringLiteral("Urx"));
    EXPECT_EQ(cb.GefundenerIndex(), -1);

    cb.lineEdit()->clear();
    Tippen(&cb, QStringLiteral("Ar"));
    EXPECT_EQ(cb.lineEdit()->selectedText(), QStringLiteral("beitszeit"));
    QTest::keyClick(&cb, Qt::Key_Backspace);
    // The tail and the last typed letter went together; "A" completes again.
    EXPECT_EQ(cb.currentText(), QStringLiteral("Arbeitszeit"));
    EXPECT_EQ(cb.lineEdit()->selectedText(), QStringLiteral("rbeitszeit"));

    cb.autoComplete = false;
    cb.lineEdit()->clear();
    Tippen(&cb, QStringLiteral("u"));
    EXPECT_EQ(cb.currentText(), QStringLiteral("u"));
}

// What a screen reader reads of a single-line field: the whole line wherever the caret
// stands, also a one-character value; the field stays editable through it.
TEST(Zugaenglichkeit, ZeilenfeldGibtDieGanzeZeile) {
    ZugaenglichkeitEinrichten();
    for (const QString& wert : {QStringLiteral("Schmidt Bonn"), QStringLiteral("X")}) {
        QLineEdit ed;
        ed.setText(wert);
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(&ed);
        ASSERT_TRUE(i && i->textInterface());
        QAccessibleTextInterface* t = i->textInterface();
        EXPECT_EQ(i->text(QAccessible::Value), wert);
        for (int stelle : {0, static_cast<int>(wert.size()) / 2, static_cast<int>(wert.size())}) {
            int von = -1, bis = -1;
            EXPECT_EQ(t->textAtOffset(stelle, QAccessible::LineBoundary, &von, &bis), wert)
                << stelle;
            EXPECT_EQ(von, 0);
            EXPECT_EQ(bis, wert.size());
        }
        ASSERT_TRUE(i->editableTextInterface());
        i->editableTextInterface()->insertText(0, QStringLiteral(">"));
        EXPECT_EQ(ed.text(), QStringLiteral(">") + wert);
    }
}

// A selection box hands out its current entry as value and text; its label is its name.
TEST(Zugaenglichkeit, AuswahlfeldNenntSeinenEintrag) {
    ZugaenglichkeitEinrichten();
    QWidget fenster;
    auto* lb = new QLabel(QStringLiteral("&Postart:"), &fenster);
    auto* cb = new QComboBox(&fenster);
    cb->addItems({QStringLiteral("Brief"), QStringLiteral("Paket")});
    lb->setBuddy(cb);
    cb->setCurrentIndex(1);
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(cb);
    ASSERT_TRUE(i && i->textInterface());
    EXPECT_EQ(i->role(), QAccessible::ComboBox);
    EXPECT_EQ(i->text(QAccessible::Name), QStringLiteral("Postart:"));
    EXPECT_EQ(i->text(QAccessible::Value), QStringLiteral("Paket"));
    EXPECT_EQ(i->textInterface()->text(0, i->textInterface()->characterCount()),
              QStringLiteral("Paket"));
}

// A page of a tab widget is heard by its tab's title; the stack of pages stays silent.
TEST(Zugaenglichkeit, SeiteNenntIhrenReiter) {
    ZugaenglichkeitEinrichten();
    QTabWidget tw;
    auto* erste = new QWidget;
    auto* zweite = new QWidget;
    tw.addTab(erste, QStringLiteral("Postanschrift"));
    tw.addTab(zweite, QStringLiteral("Bemer&kung:"));
    QAccessibleInterface* seite = QAccessible::queryAccessibleInterface(zweite);
    ASSERT_TRUE(seite);
    EXPECT_EQ(seite->role(), QAccessible::PageTab);
    EXPECT_EQ(seite->text(QAccessible::Name), QStringLiteral("Bemerkung"));
    QAccessibleInterface* stapel = QAccessible::queryAccessibleInterface(zweite->parentWidget());
    ASSERT_TRUE(stapel);
    EXPECT_EQ(stapel->role(), QAccessible::Client);
}

// A date box is named by its label and the weekday beside it, and follows both; a name
// the window gave it stands instead of the label's.
TEST(MSDatumCombo, NameAusBeschriftungUndWochentag) {
    QWidget fenster;
    auto* beschriftung = new QLabel(QStringLiteral("&Datum:"), &fenster);
    auto* dc = new TMSDatumCombo(&fenster);
    auto* tag = new QLabel(&fenster);
    beschriftung->setBuddy(dc);
    dc->setDatum(QDate(2026, 12, 16));
    dc->Einrichten(tag);
    EXPECT_EQ(dc->accessibleName(), QStringLiteral("Datum (Mittwoch)"));
    dc->setDatum(QDate(2026, 12, 17));
    EXPECT_EQ(dc->accessibleName(), QStringLiteral("Datum (Donnerstag)"));
    beschriftung->setText(QStringLiteral("&Urlaubsbeginn"));
    dc->setDatum(QDate(2026, 12, 18));
    EXPECT_EQ(dc->accessibleName(), QStringLiteral("Urlaubsbeginn (Freitag)"));

    auto* geburt = new TMSDatumCombo(&fenster);
    geburt->setAccessibleName(QStringLiteral("Geburtsdatum"));
    geburt->setDatum(QDate(1970, 1, 1));
    geburt->Einrichten(new QLabel(&fenster));
    geburt->Einrichten(new QLabel(&fenster)); // set up again when shown again
    EXPECT_EQ(geburt->accessibleName(), QStringLiteral("Geburtsdatum (Donnerstag)"));
}
