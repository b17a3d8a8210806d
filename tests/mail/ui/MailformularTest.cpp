// The mail window worked by keys against a real SMTP server on 127.0.0.1: a mail typed
// and sent, every way it can fail to go out (the window stays open with everything
// typed, and its opener never hears "sent"), the fields, the blind copy and the caret
// step the screen reader needs when the text gets the focus.

#include "mail/ui/Mailformular.h"
#include "access/KlangProtokoll.h"
#include "access/ui/MSMemo.h"
#include "hilfe/ui/Tasten.h"
#include "hilfe/ui/Zugaenglichkeit.h"
#include "mail/SmtpTestserver.h"
#include "shell/ui/Fensterliste.h"
#include "shell/ui/Meldungen.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <deque>
#include <gtest/gtest.h>

namespace {

// The bottom window of the list, in the role of the mail window's opener.
class THaupt : public TGrundformular {
public:
    explicit THaupt(TFensterliste& l) : TGrundformular(l) {
        setObjectName(QStringLiteral("HauptFormular"));
        // Closing must not delete it, because TearDown() deletes it through the plain pointer
        // `haupt`.
        setAttribute(Qt::WA_DeleteOnClose, false);
    }
};

// The members are built in this order and destroyed in reverse. `mitschnitt` comes last, so it
// starts recording after the first server has started and the other members stand.
struct Mailfenster : ::testing::Test {
    // Held by pointer so that a test can replace it with a server in another mode.
    std::unique_ptr<TSmtpTestserver> server = std::make_unique<TSmtpTestserver>();
    TKlangProtokoll klang;
    TAntwortVorrat antworten;
    TFensterliste fenster;
    THaupt* haupt = nullptr;
    // Turns null by itself when the window is deleted, which zu() relies on.
    QPointer<TMailformular> f;
    TStderrMitschnitt mitschnitt;

    // Opened before any mail window, so it takes place 0 in the list, where ergebnis() looks for
    // the result.
    void SetUp() override {
        haupt = new THaupt(fenster);
        haupt->FensterOeffnen(false);
    }
    // Runs after each test of the fixture, so the search for the password in message texts and in
    // stderr covers the failing sends as well as the successful ones.
    void TearDown() override {
        EXPECT_EQ(antworten.offen(), QString());
        for (const QString& t : antworten.texte())
            EXPECT_EQ(PasswortGefunden(t), QString());
        // beenden() hands the recording over once and restores stderr; what the windows write
        // while being deleted below is no longer checked.
        EXPECT_EQ(PasswortGefunden(QString::fromUtf8(mitschnitt.beenden())), QString());
        // Deletes from the top down to the opener. The loop ends because a deleted window leaves
        // the list; if it stayed there, the count would not fall.
        while (fenster.Anzahl() > 1)
            delete fenster.Eintraege().last().fenster.data();
        delete haupt;
    }

    // The ASSERT macros need a function returning void, and a failure leaves this helper but not
    // the test that called it.
    void oeffnen(const TMailKonto& konto, TMailformular::TDateiWahl wahl = {}) {
        f = new TMailformular(fenster, konto, std::move(wahl));
        f->meBemerkung->Tonpause = 0;
        f->EmpfaengerSetzen(QStringLiteral("hans@kunde.example"), QStringLiteral("Hans Müller"));
        ASSERT_TRUE(f->FensterOeffnen(true));
        // Keys go to the focus widget, so typing has to wait until the focus is really inside the
        // new window.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return QApplication::focusWidget() && QApplication::focusWidget()->window() == f;
            },
            3000));
    }
    // Sends to whatever has the focus, not to a named field, so a wrong focus shows up as a
    // failing test.
    void taste(Qt::Key k, Qt::KeyboardModifiers mod = Qt::NoModifier) {
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), k, mod);
    }
    // Subject and text typed by keys, from the subject field on.
    void schreiben(const QString& betreff, const QStringList& zeilen) {
        // The caller has to bring the focus here first; a test that has moved it goes back before
        // calling.
        ASSERT_EQ(QApplication::focusWidget(), f->edBetreff);
        Tippen(f->edBetreff, betreff);
        taste(Qt::Key_R, Qt::AltModifier); // "Nach&richt:"
        ASSERT_EQ(QApplication::focusWidget(), f->meBemerkung);
        // Return is pressed between lines and not after the last: three entries make two line
        // breaks, and an empty entry leaves an empty line.
        for (qsizetype i = 0; i < zeilen.size(); ++i) {
            if (i > 0)
                QTest::keyClick(f->meBemerkung, Qt::Key_Return);
            Tippen(f->meBemerkung, zeilen[i]);
        }
    }
    // What the opener got back when the window closed.
    int ergebnis() const { return fenster.Eintraege().value(0).Ergebnis; }
    // A closed window may already be deleted or may just have left the list, so both count. The
    // null check comes first.
    bool zu() const { return f.isNull() || fenster.IndexVon(f) < 0; }
};

} // namespace

// Follows one mail all the way: the fields as they open, the tab order, the typing, the closing
// window and what the server received.
TEST_F(Mailfenster, EineMailPerTastenGetipptUndVersendet) {
    oeffnen(server->konto());
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Mailversand..."));
    EXPECT_EQ(f->edAn->text(), QStringLiteral("Hans Müller <hans@kunde.example>"));
    EXPECT_EQ(f->edBCC->text(), QStringLiteral("versand@hilfsmittel-test.de"));
    EXPECT_TRUE(f->edAnlage->isReadOnly());
    // oeffnen() was given no file chooser here. The attachment test passes one and expects the
    // button to be visible.
    EXPECT_FALSE(f->scDurchsuchen->isVisible());
    EXPECT_EQ(f->scOk->text(), QStringLiteral("&Versenden"));
    EXPECT_EQ(QApplication::focusWidget(), f->edBetreff);
    EXPECT_EQ(ZugaenglichkeitPruefen(f), QStringList());

    // Tab goes round the fields in the order they are read.
    f->edAn->setFocus();
    // The focus is noted before Tab is pressed, so eight presses give eight stops. The read-only
    // attachment field is one of them, the hidden browse button is not.
    QList<QWidget*> reihe;
    for (int i = 0; i < 8; ++i) {
        reihe << QApplication::focusWidget();
        taste(Qt::Key_Tab);
    }
    EXPECT_EQ(reihe, (QList<QWidget*>{f->edAn, f->edCC, f->edBCC, f->edBetreff, f->edAnlage,
                                      f->meBemerkung, f->scOk, f->scAbbrechen}));
    // Brings the focus from wherever the last Tab left it to the subject, as schreiben() requires.
    taste(Qt::Key_T, Qt::AltModifier); // "Be&treff:"

    schreiben(QStringLiteral("Ihre Braillezeile ist da – Grüße"),
              {QStringLiteral("Guten Tag Herr Müller,"), QString(),
               QStringLiteral("Ihre Braillezeile liegt zur Abholung bereit.")});
    // Drops the sounds of opening and typing, since the list is compared as a whole after sending.
    klang.leeren();
    taste(Qt::Key_V, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return zu(); }, 10000));
    // 1 is the result after a sent mail; the test of the failures expects 2 after Escape.
    EXPECT_EQ(ergebnis(), 1);
    EXPECT_EQ(klang.namen(), QStringList{QStringLiteral("s_MailWeg")});
    EXPECT_TRUE(antworten.gezeigt().isEmpty()) << antworten.texte().join('\n').toStdString();

    const QList<TEmpfangeneMail> mails = server->mails();
    ASSERT_EQ(mails.size(), 1);
    // The tenant's own address gets the blind copy nobody sees.
    EXPECT_EQ(mails[0].empfaenger(),
              (QStringList{"hans@kunde.example", "versand@hilfsmittel-test.de"}));
    // The address is among the recipients above, but a header naming it would show the blind copy
    // to the customer.
    EXPECT_FALSE(mails[0].kopfnamen().contains("Bcc", Qt::CaseInsensitive));
    EXPECT_EQ(mails[0].kopf("To"), QStringList{QStringLiteral("Hans Müller <hans@kunde.example>")});
    EXPECT_EQ(mails[0].kopf("Subject"),
              QStringList{QStringLiteral("Ihre Braillezeile ist da – Grüße")});
    // Lines are joined by CR LF, the empty one is kept, and the last one gets a line end that was
    // not typed.
    EXPECT_EQ(mails[0].info.value("text").toString(),
              QStringLiteral("Guten Tag Herr Müller,\r\n\r\nIhre Braillezeile liegt zur Abholung "
                             "bereit.\r\n"));
}

TEST_F(Mailfenster, NichtVersendetBleibtDasFensterMitAllemOffen) {
    struct Fall {
        const char* name;
        TSmtpTestserver::Tls tls;
        // May be empty, as in the case where the server alone makes the difference. Calling an
        // empty std::function throws, hence the check in the loop.
        std::function<void(TMailKonto&)> konto;
        // Just the beginning of the reason: in the last case the port number that follows differs
        // from run to run.
        const char* grund;
    };
    // The cases break off at different points: at the login, for lack of encryption, at the
    // certificate and at the connection itself.
    const Fall faelle[] = {
        {"falsches Passwort", TSmtpTestserver::Tls::StartTls,
         [](TMailKonto& k) { k.Passwort = QStringLiteral("nicht-das-richtige"); },
         "Die Anmeldung als tavrion wurde abgelehnt."},
        {"Server ohne STARTTLS",
         TSmtpTestserver::Tls::Keine,
         {},
         "Der Server bietet keine verschlüsselte Verbindung (STARTTLS) an; unverschlüsselt wird "
         "nichts gesendet."},
        {"Zertifikat nicht vertrauenswürdig", TSmtpTestserver::Tls::StartTls,
         [](TMailKonto& k) { k.CAFile = TTestzertifikate::Holen().fremdeCa; },
         "Das Zertifikat des Servers ist nicht vertrauenswürdig."},
        {"niemand am Port", TSmtpTestserver::Tls::StartTls,
         [](TMailKonto& k) { k.Port = FreierPort(); }, "Der Server 127.0.0.1 nimmt auf Port "},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        TSmtpTestserver::Optionen o;
        o.tls = fall.tls;
        // A new server has its own port and its own directory, so the count of mails below starts
        // from zero for this case.
        server = std::make_unique<TSmtpTestserver>(o);
        TMailKonto konto = server->konto();
        if (fall.konto)
            fall.konto(konto);
        oeffnen(konto);
        schreiben(QStringLiteral("Angebot"), {QStringLiteral("Anbei das Angebot."),
                                              QStringLiteral("Mit freundlichen Grüßen")});
        f->edCC->setText(QStringLiteral("kopie@kunde.example"));
        klang.leeren();
        antworten.leeren();
        // schreiben() leaves the focus in the text, where Return would start a new line instead of
        // sending.
        f->edBetreff->setFocus();
        taste(Qt::Key_Return); // Enter in a line sends, as the save of every form does
        // There is no waiting here, so the attempt has to run to its end, message included, within
        // the key press.
        ASSERT_EQ(antworten.gezeigt().size(), 1);
        const TAntwortVorrat::Box box = antworten.gezeigt()[0];
        EXPECT_EQ(box.titel, QStringLiteral("Fehler!"));
        // The message has at least three lines parted by CR LF: the general heading, the reason in
        // plain words and the detail. The ASSERT below guards the access to zeilen[2].
        const QStringList zeilen = box.text.split(QStringLiteral("\r\n"));
        ASSERT_GE(zeilen.size(), 3) << box.text.toStdString();
        EXPECT_EQ(zeilen[0], QStringLiteral("Fehler beim Verbindungsaufbau!"));
        EXPECT_TRUE(zeilen[1].startsWith(QString::fromUtf8(fall.grund))) << box.text.toStdString();
        EXPECT_FALSE(zeilen[2].isEmpty()) << "the server's or the connection's own reason";

        // Nothing sent, nothing played, nothing lost, and the opener still waits.
        EXPECT_EQ(server->mails().size(), 0);
        EXPECT_EQ(klang.namen(), QStringList{});
        EXPECT_EQ(fenster.Aktives(), f.data());
        EXPECT_EQ(f->edAn->text(), QStringLiteral("Hans Müller <hans@kunde.example>"));
        EXPECT_EQ(f->edCC->text(), QStringLiteral("kopie@kunde.example"));
        EXPECT_EQ(f->edBCC->text(), QStringLiteral("versand@hilfsmittel-test.de"));
        EXPECT_EQ(f->edBetreff->text(), QStringLiteral("Angebot"));
        EXPECT_EQ(f->meBemerkung->Text(),
                  QStringLiteral("Anbei das Angebot.\r\nMit freundlichen Grüßen"));

        // Cancelled after all: the opener hears "not sent".
        taste(Qt::Key_Escape);
        // The window has to be closed before the next round, because oeffnen() overwrites `f`.
        ASSERT_TRUE(QTest::qWaitFor([&] { return zu(); }, 3000));
        EXPECT_EQ(ergebnis(), 2);
    }
}

// One window, two attempts: the first is stopped by the address check, the second goes out after
// the correction.
TEST_F(Mailfenster, FalscheAdresseFuehrtInsFeldUndDieMailGehtDanach) {
    oeffnen(server->konto());
    schreiben(QStringLiteral("Rückruf"), {QStringLiteral("Bitte rufen Sie uns an.")});
    taste(Qt::Key_C, Qt::AltModifier); // "&CC:"
    Tippen(f->edCC, QStringLiteral("eva@kunde"));
    taste(Qt::Key_V, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !antworten.gezeigt().isEmpty(); }, 3000));
    EXPECT_EQ(antworten.texte(),
              QStringList{QStringLiteral("Die Adresse eva@kunde ist ungültig.")});
    EXPECT_EQ(QApplication::focusWidget(), f->edCC);
    EXPECT_EQ(fenster.Aktives(), f.data());

    // Mended; and the blind copy to the own address taken out by the user.
    Tippen(f->edCC, QStringLiteral(".example"));
    f->edBCC->setFocus();
    f->edBCC->selectAll();
    taste(Qt::Key_Delete);
    // Removes the message about the address, so that the empty list expected after sending proves
    // the second attempt raised none.
    antworten.leeren();
    taste(Qt::Key_V, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return zu(); }, 10000));
    EXPECT_EQ(antworten.texte(), QStringList{});
    EXPECT_EQ(ergebnis(), 1);
    const QList<TEmpfangeneMail> mails = server->mails();
    ASSERT_EQ(mails.size(), 1);
    // Exactly these two: an emptied BCC field stays empty and is not filled with the sender's
    // address again when sending.
    EXPECT_EQ(mails[0].empfaenger(), (QStringList{"hans@kunde.example", "eva@kunde.example"}));
    EXPECT_EQ(mails[0].kopf("Cc"), QStringList{QStringLiteral("eva@kunde.example")});
}

TEST_F(Mailfenster, AnlageWaehlenUndDieSchreibmarkeImText) {
    QTemporaryDir ordner;
    // The space in the name is deliberate test data: the name has to reach the recipient in one
    // piece.
    const QString datei = ordner.filePath(QStringLiteral("Angebot 17.pdf"));
    {
        QFile d(datei);
        ASSERT_TRUE(d.open(QIODevice::WriteOnly));
        d.write("%PDF-1.4 Angebot");
    }
    // The chooser's answers in order: first cancelled, then the file. One is taken per call, so
    // the sizes 2, 1 and 0 tell how often it was asked. A further press would read from an empty
    // queue.
    std::deque<std::optional<QString>> wahl{std::nullopt, datei};
    oeffnen(server->konto(), [&](QWidget*) {
        const std::optional<QString> w = wahl.front();
        wahl.pop_front();
        return w;
    });
    EXPECT_TRUE(f->scDurchsuchen->isVisible());
    EXPECT_EQ(ZugaenglichkeitPruefen(f), QStringList());
    taste(Qt::Key_S, Qt::AltModifier); // cancelled: nothing changes
    ASSERT_TRUE(QTest::qWaitFor([&] { return wahl.size() == 1; }, 3000));
    EXPECT_EQ(f->edAnlage->text(), QString());
    taste(Qt::Key_S, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return wahl.empty(); }, 3000));
    EXPECT_EQ(f->edAnlage->text(), datei);
    EXPECT_EQ(QApplication::focusWidget(), f->edAnlage);

    // Entering the text the caret steps on and back, so the screen reader reads where it
    // stands; at the end of the text it steps back and forth.
    f->meBemerkung->setText(QStringLiteral("Hallo"));
    // Position 2 lies inside "Hallo", 5 is its end, where no step forward is possible.
    for (const int stelle : {2, 5}) {
        QTextCursor c = f->meBemerkung->textCursor();
        c.setPosition(stelle);
        f->meBemerkung->setTextCursor(c);
        // The caret steps when the text gets the focus, so the focus must be elsewhere first. This
        // button is the stop before the text.
        f->scDurchsuchen->setFocus();
        QList<int> wege;
        // Connected after setTextCursor(), so that placing the caret is not recorded as a step.
        const auto v = QObject::connect(f->meBemerkung, &QPlainTextEdit::cursorPositionChanged,
                                        [&] { wege << f->meBemerkung->textCursor().position(); });
        taste(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), f->meBemerkung);
        // Leaves time for steps that come after the focus event, and for a surplus one to show
        // itself.
        QTest::qWait(150);
        // `wege` ends with this round while the text field lives on, so the connection holding a
        // reference to it has to go.
        QObject::disconnect(v);
        // From 2 the caret goes to 3 and back to 2, from 5 to 4 and back to 5.
        EXPECT_EQ(wege, (QList<int>{stelle == 5 ? 4 : 3, stelle}));
        EXPECT_EQ(f->meBemerkung->textCursor().position(), stelle);
    }

    f->edBetreff->setText(QStringLiteral("Ihr Angebot"));
    taste(Qt::Key_V, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return zu(); }, 10000));
    const QList<TEmpfangeneMail> mails = server->mails();
    ASSERT_EQ(mails.size(), 1);
    const QJsonArray anlagen = mails[0].info.value("anlagen").toArray();
    ASSERT_EQ(anlagen.size(), 1);
    EXPECT_EQ(anlagen[0].toObject().value("name").toString(), QStringLiteral("Angebot 17.pdf"));
    // The content arrives in base64 inside the JSON and is compared as bytes after decoding.
    EXPECT_EQ(QByteArray::fromBase64(anlagen[0].toObject().value("daten").toString().toLatin1()),
              QByteArray("%PDF-1.4 Angebot"));
}
