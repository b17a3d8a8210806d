// The template administration and the chat window, worked by keys. Modal windows that
// open from inside are driven from a timer as soon as they are on screen.

#include "shell/ui/VorlagenFormular.h"
#include "access/KlangProtokoll.h"
#include "access/ui/MSMemo.h"
#include "hilfe/TestHilfe.h"
#include "hilfe/ui/Tasten.h"
#include "hilfe/ui/Zugaenglichkeit.h"
#include "shell/Anwender.h"
#include "shell/Meldungen.h"
#include "shell/Vorlagen.h"
#include "shell/ui/AnwenderWaehlenFormular.h"
#include "shell/ui/ChatFormular.h"
#include "shell/ui/Meldungen.h"
#include "shell/ui/VorlageneigenschaftenFormular.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Runs `tun` on the next modal window of type T once it is on screen; the window's
// accessibility is checked first.
template <class T> void beiFenster(std::function<void(T*)> tun) {
    // On the heap because this function returns long before the window opens. The timer then ticks
    // inside the event loop of the modal window and deletes itself after its one use.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, tun] {
        auto* w = dynamic_cast<T*>(QApplication::activeModalWidget());
        // The mark on the window keeps a second driver for the same type from taking a window that
        // has already been driven; it waits for the next one.
        if (!w || !w->isVisible() || w->property("gefahren").toBool())
            return;
        w->setProperty("gefahren", true);
        timer->stop();
        timer->deleteLater();
        // `tun` runs only after the timer's own handler has returned, since it may open further
        // modal windows and stay in them for long. With `w` as context the call is dropped if the
        // window is destroyed first.
        QTimer::singleShot(0, w, [w, tun] {
            EXPECT_EQ(ZugaenglichkeitPruefen(w), QStringList()) << w->objectName().toStdString();
            tun(w);
        });
    });
    timer->start();
}

// Replaces what is in the field: old content is cleared directly, the new text goes in as key
// presses so that the field's own key handling takes part.
void eingeben(QWidget* feld, const QString& text) {
    if (auto* ed = qobject_cast<QLineEdit*>(feld))
        ed->clear();
    else if (auto* me = qobject_cast<QPlainTextEdit*>(feld))
        me->clear();
    Tippen(feld, text);
}

struct TVorlagenFall : ::testing::Test {
    TTestMandant m;
    std::unique_ptr<TVorlagen> vorlagen;
    TKlangProtokoll klang;
    void SetUp() override {
        vorlagen = std::make_unique<TVorlagen>(m.umgebung, [] { return QStringLiteral("Max"); });
        vorlagen->Laden();
    }
    // Reads the names from the templates themselves, not from the list on screen, so that both can
    // be checked against each other.
    QStringList namen() const {
        QStringList n;
        for (int i = 0; i < vorlagen->Anzahl(); ++i)
            n << vorlagen->Eintrag(i).NameText();
        return n;
    }
};

} // namespace

TEST_F(TVorlagenFall, HinzufuegenAendernLoeschenUndFertigSchreibtDieDatei) {
    TVorlagenFormular f(nullptr, *vorlagen);
    EXPECT_EQ(f.windowTitle(), "Vorlagenverwaltung");
    EXPECT_EQ(f.liVorlagen->currentItem(), f.liVorlagen->topLevelItem(0));
    EXPECT_EQ(f.meText->toPlainText(), "Kestrel GmbH");

    // One answer in stock for the one yes-or-no question below, the deletion of "GRU". `offen()`
    // at the end shows that none is left over.
    TAntwortVorrat antworten{mrJa};
    // The driver has to be set up before the click that opens the window, because that click
    // returns only when the window is closed again.
    beiFenster<TVorlageneigenschaftenFormular>([](TVorlageneigenschaftenFormular* e) {
        EXPECT_EQ(e->windowTitle(), "Neue Vorlage");
        eingeben(e->edName, QStringLiteral("gru"));
        eingeben(e->meText, QStringLiteral("Viele Grüße"));
        // Return makes a new line in the text field but accepts the window when pressed in the
        // name field, two lines below.
        QTest::keyClick(e->meText, Qt::Key_Return);
        Tippen(e->meText, QStringLiteral("Dein Team"));
        QTest::keyClick(e->edName, Qt::Key_Return);
    });
    beiFenster<TVorlagenFormular>([this](TVorlagenFormular* v) {
        EXPECT_EQ(ZugaenglichkeitPruefen(v), QStringList());
        v->scHinzufuegen->click();
        // The name was typed as "gru"; it is kept in capitals.
        EXPECT_EQ(namen(), QStringList({"Firmensignatur", "Mailsignatur", "GRU"}));
        EXPECT_EQ(v->liVorlagen->currentItem()->text(1), "GRU");
        EXPECT_EQ(v->meText->toPlainText(), "Viele Grüße\nDein Team");
        EXPECT_EQ(vorlagen->Text(2), "Viele Grüße\r\nDein Team"); // stored with CR LF

        // A predefined template is not deleted; the new one is, after the question.
        v->liVorlagen->setCurrentItem(v->liVorlagen->topLevelItem(1));
        v->scLoeschen->click();
        v->liVorlagen->setCurrentItem(v->liVorlagen->topLevelItem(2));
        v->scLoeschen->click();
        EXPECT_EQ(v->liVorlagen->topLevelItemCount(), 2);
        // With nothing selected neither button opens a window or asks anything, which is why only
        // two messages are recorded below.
        v->liVorlagen->clearSelection();
        v->scLoeschen->click();
        v->scAendern->click();
        QTest::keyClick(v->liVorlagen, Qt::Key_Escape); // "Fertig"
    });
    // Blocks until the driver above presses Escape. All checks on the finished state have to come
    // after it.
    f.Ausfuehren();
    EXPECT_EQ(antworten.texte(),
              QStringList({"Vordefinierte Vorlagen können nicht! gelöscht werden!",
                           "Vorlage \"GRU\" wirklich löschen?"}));
    EXPECT_EQ(antworten.offen(), QString());
    EXPECT_EQ(klang.namen().filter(QStringLiteral("s_fehler")).size(), 2);
    // Written whole at "Fertig": the deleted template is gone from the file too.
    EXPECT_EQ(m.lesen("Vorlagen_003.dat").size(), 2 * 44);
    // Index 2 no longer exists; asking for its text gives an empty string.
    EXPECT_EQ(vorlagen->Text(2), QString());
}

TEST_F(TVorlagenFall, EigenschaftenPruefenNameUndText) {
    // Becomes index 2, behind the two predefined templates, and is the entry that each row below
    // tries to change.
    TVorlage& gru = vorlagen->Neu();
    gru.Name.setzen(QStringLiteral("GRU"));
    vorlagen->TextSetzen(2, QStringLiteral("Gruß"));
    struct Fall {
        const char* name;
        const char* text;
        const char* meldung; // nullptr: accepted
        const char* gespeichert;
    };
    // Names are compared without regard to case, so "mailsignatur" is taken. The entry is not
    // compared with itself: "gru" is accepted for the template already called "GRU".
    const Fall faelle[] = {
        {"", "x", "Ein Vorlagenname muß eingegeben werden.", nullptr},
        {"abc", "", "Ein Text muß eingegeben werden.", nullptr},
        {"mailsignatur", "x", "Dieser Vorlagenname existiert bereits.", nullptr},
        {"Firmensignatur", "x", "Dieser Vorlagenname existiert bereits.", nullptr},
        {"gru", "Grüße und Küsse", nullptr, "GRU"},
        {"Gruesse", "x", nullptr, "GRUESSE"},
    };
    for (const Fall& fall : faelle) {
        // Fresh for each row, so that `texte()` holds only the messages of that row.
        TAntwortVorrat antworten;
        TVorlageneigenschaftenFormular e(nullptr, *vorlagen, 2, QStringLiteral("Vorlage ändern"));
        // Shown without its own modal loop, so the keys can be sent from here and no driver is
        // needed.
        e.show();
        eingeben(e.edName, QString::fromUtf8(fall.name));
        eingeben(e.meText, QString::fromUtf8(fall.text));
        QTest::keyClick(e.edName, Qt::Key_Return);
        if (fall.meldung) {
            EXPECT_EQ(antworten.texte(), QStringList{QString::fromUtf8(fall.meldung)}) << fall.name;
            // A refused input leaves the window open and the stored template untouched; name and
            // text are written together or not at all.
            EXPECT_TRUE(e.isVisible());
            EXPECT_EQ(vorlagen->Eintrag(2).NameText(), "GRU");
            EXPECT_EQ(vorlagen->Text(2), "Gruß");
        } else {
            EXPECT_EQ(antworten.texte(), QStringList()) << fall.name;
            EXPECT_EQ(e.result(), QDialog::Accepted);
            EXPECT_EQ(vorlagen->Eintrag(2).NameText(), QString::fromUtf8(fall.gespeichert));
            EXPECT_EQ(vorlagen->Text(2), QString::fromUtf8(fall.text));
            // Puts the entry back, so that each row starts from the same name and text.
            vorlagen->Eintrag(2).Name.setzen(QStringLiteral("GRU"));
            vorlagen->TextSetzen(2, QStringLiteral("Gruß"));
        }
    }
    // A predefined name cannot be changed.
    TVorlageneigenschaftenFormular e(nullptr, *vorlagen, 0, QStringLiteral("Vorlage ändern"));
    EXPECT_TRUE(e.edName->isReadOnly());
    EXPECT_EQ(e.meText->toPlainText(), "Kestrel GmbH");
}

TEST_F(TVorlagenFall, AbgebrochenesHinzufuegenNimmtDieVorlageWiederWeg) {
    TVorlagenFormular f(nullptr, *vorlagen);
    beiFenster<TVorlageneigenschaftenFormular>([](TVorlageneigenschaftenFormular* e) {
        eingeben(e->edName, QStringLiteral("weg"));
        // Escape in the properties window must also remove the entry that adding had begun, or a
        // nameless template would be left in the list and in the file.
        QTest::keyClick(e->edName, Qt::Key_Escape);
    });
    beiFenster<TVorlagenFormular>([](TVorlagenFormular* v) {
        v->scHinzufuegen->click();
        EXPECT_EQ(v->liVorlagen->topLevelItemCount(), 2);
        // The button ends the administration just as Escape does in the first test.
        v->scOk->click();
    });
    f.Ausfuehren();
    EXPECT_EQ(namen(), QStringList({"Firmensignatur", "Mailsignatur"}));
    EXPECT_EQ(m.lesen("Vorlagen_003.dat").size(), 2 * 44);
}

namespace {

struct TChatFall : ::testing::Test {
    TTestMandant m;
    std::unique_ptr<TAnwender> anwender;
    std::unique_ptr<TMeldungen> meldungen;
    QStringList zeilen;
    TKlangProtokoll klang;

    // Users 1..12, "Spitz <n>"; five active (1..4 and 12); signed in as 3.
    void SetUp() override {
        anwender = std::make_unique<TAnwender>(m.umgebung);
        anwender->Laden();
        for (int i = 1; i <= 12; ++i) {
            TAnwenderI* e = anwender->Neu();
            e->Kuerzel.setzen(QStringLiteral("U%1").arg(i));
            e->Spitzname.setzen(QStringLiteral("Spitz %1").arg(i));
            e->Aktiv = i <= 4 || i == 12 ? 1 : 0;
        }
        // A fatal failure here keeps the test body from running on a half-built user list.
        ASSERT_TRUE(anwender->AlleSpeichern().ok());
        anwender->AnmeldenAls(3);
        meldungen = std::make_unique<TMeldungen>(m.umgebung, *anwender,
                                                 [this](const QString& z) { zeilen << z; });
    }

    // Picks the row of `nummer` (255: "für alle!"), or closes the choice for 0.
    static void waehlen(int nummer) {
        // Only sets up the driver, so it must be called before `Ausfuehren`, during which the
        // choice opens.
        beiFenster<TAnwenderWaehlenFormular>([nummer](TAnwenderWaehlenFormular* w) {
            if (nummer == 0) {
                QTest::keyClick(w->liAnwender, Qt::Key_Escape);
                return;
            }
            for (int i = 0; i < w->liAnwender->topLevelItemCount(); ++i) {
                // Rows are found by the user number kept in their data, so neither the order nor
                // the wording of the list matters.
                if (w->liAnwender->topLevelItem(i)->data(0, Qt::UserRole).toInt() == nummer)
                    w->liAnwender->setCurrentItem(w->liAnwender->topLevelItem(i));
            }
            QTest::keyClick(w->liAnwender, Qt::Key_Return);
        });
    }
};

} // namespace

TEST_F(TChatFall, NachrichtAnEinenMitTippklaengenUndEcho) {
    TChatFormular f(nullptr, *anwender, *meldungen);
    waehlen(12);
    beiFenster<TChatFormular>([](TChatFormular* c) {
        // The chat window can be on screen before a receiver is chosen. Waiting here lets events
        // run, in which the driver set up by `waehlen` makes the choice.
        ASSERT_TRUE(QTest::qWaitFor([c] { return c->Empfaenger() != 0; }, 3000));
        EXPECT_EQ(c->windowTitle(), "neue Nachricht für Spitz 12");
        EXPECT_EQ(ZugaenglichkeitPruefen(c), QStringList());
        // With `Tonpause` at 0 each letter gives its own sound, however quickly the keys follow
        // one another.
        c->meNachricht->Tonpause = 0;
        Tippen(c->meNachricht, QStringLiteral("Hallo"));
        QTest::keyClick(c->meNachricht, Qt::Key_Return);
    });
    EXPECT_EQ(f.Ausfuehren(), QDialog::Accepted);
    EXPECT_EQ(m.lesen("12.dat"), QByteArray("0003Hallo\r\n"));
    EXPECT_EQ(zeilen, QStringList{"Du: Hallo"});
    const QStringList k = klang.namen();
    // One sound at the start and one for each of the five letters of "Hallo"; the Return that
    // sends adds none.
    ASSERT_EQ(k.size(), 6);
    EXPECT_EQ(k[0], "s_SCEinspannen");
    EXPECT_TRUE(klang.eintraege()[0].warten);
    EXPECT_EQ(k.mid(1).filter(QStringLiteral("s_SCTaste")).size(), 5);
}

TEST_F(TChatFall, FuerAlleAnJedenAnderenAktiven) {
    TChatFormular f(nullptr, *anwender, *meldungen);
    waehlen(TAnwender::FuerAlle);
    beiFenster<TChatFormular>([](TChatFormular* c) {
        ASSERT_TRUE(QTest::qWaitFor([c] { return c->Empfaenger() != 0; }, 3000));
        // There is no single Spitzname for a message to all, so the title ends after the space.
        EXPECT_EQ(c->windowTitle(), "neue Nachricht für ");
        c->meNachricht->Tonpause = 0;
        Tippen(c->meNachricht, QStringLiteral("Pause"));
        QTest::keyClick(c->meNachricht, Qt::Key_Return);
    });
    EXPECT_EQ(f.Ausfuehren(), QDialog::Accepted);
    // Five users are active and the sender 3 is one of them, which leaves four receivers and four
    // echoes.
    EXPECT_EQ(zeilen, QStringList(4, QStringLiteral("Du: Pause")));
    for (const char* datei : {"01.dat", "02.dat", "04.dat", "12.dat"})
        EXPECT_EQ(m.lesen(QString::fromLatin1(datei)), QByteArray("0003Pause\r\n")) << datei;
    for (const char* datei : {"03.dat", "05.dat", "06.dat", "11.dat"})
        EXPECT_FALSE(m.gibt(QString::fromLatin1(datei))) << datei;
}

TEST_F(TChatFall, OhneEmpfaengerGehtNichtsRaus) {
    TChatFormular f(nullptr, *anwender, *meldungen);
    waehlen(0);
    // Closing the choice without a receiver ends the chat as well; the window needs no driver of
    // its own here.
    EXPECT_EQ(f.Ausfuehren(), QDialog::Rejected);
    EXPECT_TRUE(zeilen.isEmpty());
    // The pattern fits message files such as 12.dat but not files with longer names in the same
    // directory.
    EXPECT_TRUE(QDir(m.daten).entryList({QStringLiteral("??.dat")}).isEmpty());
}
