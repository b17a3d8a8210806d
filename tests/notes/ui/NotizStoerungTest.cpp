// The notes window when the file server or another workstation gets in the way: a
// file held busy beyond the wait costs a message, never the program or the list; a
// save refused because of another workstation keeps the form open with the text.

#include "Notizfenster.h"

#include <functional>

namespace {

int fehlerboxen(const TAntwortVorrat& v) {
    int n = 0;
    for (const auto& b : v.gezeigt())
        n += b.titel == QLatin1String("Fehler!") ? 1 : 0;
    return n;
}

QString letzterFehler(const TAntwortVorrat& v) {
    for (qsizetype i = v.gezeigt().size() - 1; i >= 0; --i) {
        if (v.gezeigt()[i].titel == QLatin1String("Fehler!"))
            return v.gezeigt()[i].text;
    }
    return {};
}

// Another program that holds the notes' record and memo files locked until it goes.
struct TFremdeSperre {
    QProcess p;
    explicit TFremdeSperre(const QString& daten) {
        p.start(QStringLiteral(TAVRION_BIN "/tavrion-notizsperre"),
                {daten, QStringLiteral("alles")});
        EXPECT_TRUE(p.waitForReadyRead(10000));
        EXPECT_EQ(p.readLine().trimmed(), QByteArray("gesperrt"));
    }
    ~TFremdeSperre() { freigeben(); }
    void freigeben() {
        if (p.state() == QProcess::NotRunning)
            return;
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(10000));
    }
};

} // namespace

struct NotizStoerung : Notizfenster {
    void zweiNotizen() {
        fremdeNotiz(2, 1, QStringLiteral("erste"));
        fremdeNotiz(2, 1, QStringLiteral("zweite"));
        liste->ListeAktualisieren();
        ASSERT_EQ(liste->Zeilenzahl(), 2);
    }
    void tippen(const QString& text) {
        formular()->meBemerkung->Tonpause = 0;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
        Tippen(QApplication::focusWidget(), text);
    }
    QString formulartext() { return formular() ? formular()->meBemerkung->Text() : QString(); }
    // Alt+S presses "Speichern" a moment later (the button shows the press); wait for a
    // box or for the form to go.
    void speichernDruecken() {
        const auto vorher = antworten.gezeigt().size();
        taste(Qt::Key_S, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return antworten.gezeigt().size() > vorher || !formular(); }, 3000));
    }
};

// Every writing action of the window while another program holds the files for longer
// than the store waits: one message naming the file, the error sound, the window and
// its list still there, nothing written; once the files are free the same window works.
TEST_F(NotizStoerung, BelegteDateiKostetNurEineMeldung) {
    QTemporaryDir exportordner;
    const struct {
        const char* name;
        std::function<void(NotizStoerung&)> tun;
        bool formular; // the action's form stays open with the typed text
    } faelle[] = {
        {"neu",
         [](NotizStoerung& t) {
             t.auswahl = {2};
             t.taste(Qt::Key_N, Qt::ControlModifier);
         },
         false},
        {"aendern",
         [](NotizStoerung& t) {
             t.taste(Qt::Key_Return);
             ASSERT_TRUE(t.formularBereit());
             t.tippen(QStringLiteral(" ergänzt"));
             t.speichernDruecken();
         },
         true},
        {"antworten",
         [](NotizStoerung& t) {
             t.antworten.antworten(mrJa); // "Kopie behalten?"
             t.taste(Qt::Key_R, Qt::ControlModifier);
         },
         false},
        {"wichtig", [](NotizStoerung& t) { t.taste(Qt::Key_W, Qt::ControlModifier); }, false},
        {"loeschen", [](NotizStoerung& t) { t.taste(Qt::Key_Delete); }, false},
        {"export",
         [&](NotizStoerung& t) {
             t.antworten.eingeben(exportordner.path());
             t.liste->Datei_Textdatei->trigger();
         },
         false},
    };
    zweiNotizen();
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        const QByteArray dat = m.lesen(QStringLiteral("notizen_004.dat"));
        const QByteArray txm = m.lesen(QStringLiteral("notizen_004.txm"));
        antworten.leeren();
        klang.leeren();
        {
            TFremdeSperre sperre(m.daten);
            fall.tun(*this);
            EXPECT_EQ(fehlerboxen(antworten), 1)
                << antworten.texte().join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(letzterFehler(antworten).contains(QStringLiteral("notizen_004.")))
                << letzterFehler(antworten).toStdString();
            EXPECT_TRUE(klang.namen().contains(QStringLiteral("s_fehler")));
            ASSERT_FALSE(liste.isNull());
            EXPECT_EQ(m.lesen(QStringLiteral("notizen_004.dat")), dat);
            EXPECT_EQ(m.lesen(QStringLiteral("notizen_004.txm")), txm);
            if (fall.formular) {
                ASSERT_TRUE(formular() != nullptr);
                EXPECT_TRUE(formulartext().endsWith(QStringLiteral(" ergänzt")));
            }
        }
        if (fall.formular) {
            // The files are free again: the same press saves what was typed.
            taste(Qt::Key_S, Qt::AltModifier);
            zurueck();
            EXPECT_EQ(datei().value(0), QStringLiteral("2>1:erste ergänzt"));
        }
        EXPECT_EQ(fenster.Aktives(), liste.data());
        taste(Qt::Key_F5);
        taste(Qt::Key_Down);
        taste(Qt::Key_Up);
        EXPECT_EQ(liste->Zeilenzahl(), 2);
        EXPECT_EQ(liste->Auswahl, 0);
    }
    QString aus;
    EXPECT_EQ(AdminStarten({QStringLiteral("pruefen"), m.daten}, &aus), 0) << aus.toStdString();
}

// A note changed, deleted or locked at another workstation while it is open here: the
// form stays open with the typed text until the user decides.
TEST_F(NotizStoerung, BearbeitungskonflikteBehaltenDenText) {
    const struct {
        const char* name;
        std::function<void(TNotizen&)> fremd;
        QString meldung;
        bool frage;
        QStringList nachNein;                  // the file while the form stays open
        std::function<void(TNotizen&)> danach; // the other workstation after that
        QStringList nachJa;                    // the file once saved
    } faelle[] = {
        {"geändert",
         [](TNotizen& a) {
             ASSERT_TRUE(a.Sperren(0));
             a.TextSetzen(0, QStringLiteral("anders"));
             ASSERT_TRUE(a.Speichern(0));
         },
         QStringLiteral("Die Notiz wurde inzwischen an einem anderen Arbeitsplatz "
                        "geändert.\r\nTrotzdem speichern?"),
         true,
         {"2>1:anders", "2>1:zweite"},
         {},
         {"2>1:erste mein Zusatz", "2>1:zweite"}},
        {"gelöscht",
         [](TNotizen& a) {
             ASSERT_TRUE(a.SperrenUndSpeichern(0, [](TNotiz& n) { n.Geloescht = 1; }));
         },
         QStringLiteral("Die Notiz wurde inzwischen an einem anderen Arbeitsplatz gelöscht.\r\nAls "
                        "neuen Eintrag speichern?"),
         true,
         {"2>1:zweite"},
         {},
         {"2>1:zweite", "2>1:erste mein Zusatz"}},
        {"gesperrt",
         [](TNotizen& a) { ASSERT_TRUE(a.Sperren(0)); },
         QStringLiteral("Die Notiz wurde inzwischen an einem anderen Arbeitsplatz gesperrt.\r\n"
                        "Deine Eingaben bleiben stehen; bitte versuch es später noch einmal."),
         false,
         {"2>1:zweite"},
         [](TNotizen& a) { ASSERT_TRUE(a.Speichern(0)); },
         {"2>1:erste mein Zusatz", "2>1:zweite"}},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        m.schreiben(QStringLiteral("notizen_004.dat"), {});
        m.schreiben(QStringLiteral("notizen_004.txm"), {});
        zweiNotizen();
        TNotizen andere(m.umgebung, [] { return TNotizAnsicht{0, true, false}; });
        andere.Laden();
        taste(Qt::Key_Home);
        taste(Qt::Key_Return);
        ASSERT_TRUE(formularBereit());
        tippen(QStringLiteral(" mein Zusatz"));
        fall.fremd(andere);

        antworten.leeren();
        if (fall.frage)
            antworten.antworten(mrNein);
        speichernDruecken();
        EXPECT_EQ(antworten.texte(), QStringList{fall.meldung});
        ASSERT_TRUE(formular() != nullptr) << "the form must stay open";
        EXPECT_EQ(formulartext(), QStringLiteral("erste mein Zusatz"));
        EXPECT_EQ(datei(), fall.nachNein);

        if (fall.danach)
            fall.danach(andere);
        antworten.leeren();
        if (fall.frage)
            antworten.antworten(mrJa);
        taste(Qt::Key_S, Qt::AltModifier);
        zurueck();
        EXPECT_EQ(antworten.texte(), fall.frage ? QStringList{fall.meldung} : QStringList{});
        EXPECT_EQ(datei(), fall.nachJa);
        // The saved note is the selected one.
        EXPECT_EQ(liste->Modell().Zeile(liste->Auswahl).value(2),
                  QStringLiteral("erste mein Zusatz"));
    }
}
