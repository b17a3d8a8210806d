// Autotext: ",gru" typed in another program becomes the template's text, by the keys a
// desktop sends, with the program answering all the while and the clipboard kept.

#include "app/Autotext.h"
#include "access/KlangProtokoll.h"
#include "hilfe/TestHilfe.h"
#include "shell/Vorlagen.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A desktop whose "focused window" is a text field of this process.
struct TFeldDesktop final : IDesktop {
    // Not owned, and to be set before the first key is sent, since every key acts on it.
    QPlainTextEdit* feld = nullptr;
    QStringList tasten;
    // The hooks report failure because the test calls Ausloesen itself and needs no keyboard.
    bool HotkeysAnmelden(std::function<void(THotkey)>) override { return false; }
    void HotkeysAbmelden() override {}
    bool TastaturhakenStarten(std::function<void(QChar)>) override { return false; }
    void TastaturhakenStoppen() override {}
    QString Hinweis() const override { return {}; }
    bool TasteSenden(TTaste t) override {
        switch (t) {
        case TTaste::Rueckschritt:
            tasten << QStringLiteral("Rück");
            QTest::keyClick(feld, Qt::Key_Backspace);
            break;
        case TTaste::EinfuegenStrgV:
            tasten << QStringLiteral("Strg+V");
            // Pastes whatever the clipboard holds at this moment, so the template text must be
            // there before the key and the user's own text may return only after it.
            feld->paste();
            break;
        case TTaste::Pos1:
            tasten << QStringLiteral("Pos1");
            QTest::keyClick(feld, Qt::Key_Home);
            break;
        case TTaste::Hoch:
            tasten << QStringLiteral("Hoch");
            QTest::keyClick(feld, Qt::Key_Up);
            break;
        }
        return true;
    }
};

} // namespace

TEST(Autotext, KommaUndNameWerdenDurchDenVorlagentextErsetzt) {
    TTestMandant m;
    TVorlagen vorlagen(m.umgebung, [] { return QStringLiteral("Max Muster"); });
    vorlagen.Laden();
    TVorlage& gru = vorlagen.Neu();
    gru.Name.setzen(QStringLiteral("GRU"));
    vorlagen.TextSetzen(vorlagen.LetzterIndex(), QStringLiteral("Viele Grüße\r\nDein %Name"));

    QPlainTextEdit feld;
    feld.setPlainText(QStringLiteral("Hallo ,gru"));
    // setPlainText leaves the cursor at the start, where the backspaces would delete nothing.
    feld.moveCursor(QTextCursor::End);
    TFeldDesktop desktop;
    desktop.feld = &feld;
    QGuiApplication::clipboard()->setText(QStringLiteral("meins"));
    TKlangProtokoll klang;

    TAutotext autotext(desktop, [&](const QString& k) -> std::optional<QString> {
        // A negative index means there is no such template. The empty result makes Ausloesen
        // refuse, as with "gr" below.
        if (vorlagen.IndexVonName(k) < 0)
            return std::nullopt;
        return vorlagen.Vorlagentext(k);
    });
    EXPECT_FALSE(autotext.Ausloesen(QStringLiteral("gr")));
    // Lower case finds the template stored in upper case.
    ASSERT_TRUE(autotext.Ausloesen(QStringLiteral("gru")));
    EXPECT_FALSE(autotext.Ausloesen(QStringLiteral("gru"))); // one at a time

    // The program keeps answering while the keys are sent.
    int ticks = 0;
    // The timer fires only while the event loop runs, so a replacement that slept between its keys
    // would leave ticks near 0.
    QTimer puls;
    QObject::connect(&puls, &QTimer::timeout, [&] { ++ticks; });
    puls.start(20);
    QElapsedTimer uhr;
    uhr.start();
    // qWaitFor runs the event loop, which the replacement needs to get on; after 5 seconds it
    // gives up.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !autotext.Laeuft(); }, 5000));
    const qint64 dauer = uhr.elapsed();

    EXPECT_EQ(feld.toPlainText(), "Hallo Viele Grüße\nDein Max Muster");
    // Four backspaces remove the comma and the three letters of gru. After pasting, the cursor
    // stands at the end of the second line; Pos1 and one Hoch take it to the first.
    EXPECT_EQ(desktop.tasten,
              QStringList({"Rück", "Rück", "Rück", "Rück", "Strg+V", "Pos1", "Hoch"}));
    EXPECT_EQ(feld.textCursor().blockNumber(), 0);
    EXPECT_EQ(klang.namen(), QStringList{"s_Clipboard"});
    // The template text went through the clipboard, and the user's own text is back once Laeuft is
    // false.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "meins");
    // Four backspaces have three pauses between them. The 20 ms allow for timers that fire a
    // little early and for the clock starting after Ausloesen.
    EXPECT_GE(dauer, 3 * TAutotext::PauseRueckschritt + TAutotext::PauseEinfuegen +
                         TAutotext::PauseHoch - 20);
    // 20 ticks of 20 ms are about 400 ms in which the program could answer.
    EXPECT_GE(ticks, 20);
}
