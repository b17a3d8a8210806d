// The program's application object: an error that escapes an event handler is shown,
// and the program goes on. Its own main(), because the other window tests must see
// every error that the window framework lets through.

#include "access/KlangProtokoll.h"
#include "shell/ui/Absicherung.h"
#include "shell/ui/Meldungen.h"
#include "store/Fehler.h"

#include <QTimer>
#include <gtest/gtest.h>

namespace {

class TWerfer : public QObject {
public:
    int gerufen = 0;
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        ++gerufen;
        throw StoreFehler(FehlerArt::Belegt, QStringLiteral("Die Datei \"x.dat\" ist belegt."));
    }
};

} // namespace

TEST(Anwendung, FehlerAusEinemEreignisWirdGezeigtUndDasProgrammLaeuftWeiter) {
    TKlangProtokoll klang;
    TAntwortVorrat antworten;
    TWerfer werfer;
    QEvent e(QEvent::User);
    EXPECT_FALSE(QCoreApplication::sendEvent(&werfer, &e));
    // Posted events and timers go through the same net.
    QCoreApplication::postEvent(&werfer, new QEvent(QEvent::User));
    bool timerLief = false;
    QTimer::singleShot(0, &werfer, [&] {
        timerLief = true;
        throw StoreFehler(FehlerArt::EinAusgabe, QStringLiteral("Lesefehler"));
    });
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(werfer.gerufen, 2);
    EXPECT_TRUE(timerLief);
    EXPECT_EQ(antworten.texte(), QStringList({"Die Datei \"x.dat\" ist belegt.",
                                              "Die Datei \"x.dat\" ist belegt.", "Lesefehler"}));
    EXPECT_EQ(klang.namen().count(QStringLiteral("s_fehler")), 3);
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TAnwendung app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
