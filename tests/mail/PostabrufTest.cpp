// The note mailbox against a real POP3 server (Dovecot on 127.0.0.1, started here).

#include "mail/Postabruf.h"
#include "Drosselproxy.h"
#include "Pop3Testserver.h"
#include "SmtpTestserver.h"
#include "hilfe/TestHilfe.h"
#include "notes/Notizen.h"
#include "shell/Anwender.h"
#include "shell/Meldungen.h"
#include "store/Datei.h"
#include "store/Kindprozess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <sys/wait.h>

namespace {

using Art = TAbrufMail::Art;

// Puts the fixed headers in front of rest, which must bring the remaining header lines, the blank
// line and the body. The header block is still open where rest begins, so a rest without its own
// blank line would leave the mail with no body.
QByteArray mail(const QByteArray& betreff, const QByteArray& rest,
                const QByteArray& von = "Anna Berg <anna@example.org>") {
    // The Message-ID is a hash of subject and rest without the sender, so two mails that differ
    // only in von get the same one.
    return "From: " + von + "\r\nTo: notizen@example.org\r\nSubject: " + betreff +
           "\r\nMessage-ID: <" + QByteArray::number(qHash(betreff + rest)) +
           "@example.org>\r\nMIME-Version: 1.0\r\n" + rest;
}

// The body goes in as raw UTF-8 and gets a closing CRLF. The expected note texts in the tests lack
// that CRLF, because the intake trims it.
QByteArray text(const QByteArray& betreff, const QByteArray& koerper,
                const QByteArray& von = "Anna Berg <anna@example.org>") {
    return mail(betreff,
                "Content-Type: text/plain; charset=utf-8\r\n"
                "Content-Transfer-Encoding: 8bit\r\n\r\n" +
                    koerper + "\r\n",
                von);
}

// Users AB (1, administrator), CD (2, "Cäsar", wants to hear of new notes), EF (3,
// administrator).
struct Postfach : ::testing::Test {
    // User numbers count from 1, but Eintrag counts from 0: Eintrag(1) is CD with number 2,
    // Eintrag(2) is EF with number 3. The numbers in hv, ersteller and nachrichten() are user
    // numbers. Admin is set here for EF only, yet the tests expect AB to be told as an
    // administrator too.
    Postfach() {
        anwender = std::make_unique<TAnwender>(m.umgebung);
        anwender->Laden();
        for (const char* k : {"AB", "CD", "EF"}) {
            TAnwenderI* u = anwender->Neu();
            u->Kuerzel.setzen(QString::fromLatin1(k));
        }
        anwender->Eintrag(1).Spitzname.setzen(QStringLiteral("Cäsar"));
        anwender->Eintrag(1).Benachrichtigung = 1;
        anwender->Eintrag(2).Admin = 1;
        // The list has to be on disk as well as in memory: the background pass is given m.umgebung
        // and not this object.
        EXPECT_TRUE(anwender->AlleSpeichern());
        notizen = std::make_unique<TNotizen>(m.umgebung, [] {
            return TNotizAnsicht{0, true, false};
        });
    }

    // The server starts here and not in the constructor because FAIL() returns from the function,
    // which a constructor does not allow. After a fatal failure in SetUp gtest skips the test
    // body, so the tests can use server without checking it for null.
    void SetUp() override {
        try {
            server = std::make_unique<TPop3Testserver>();
        } catch (const std::exception& e) {
            FAIL() << "POP3-Testserver: " << e.what();
        }
    }

    // Runs one whole pass and checks its output for the password on the way, so each test that
    // goes through here covers that rule too. The TPostabruf is built anew for every call; what a
    // later pass still knows about a mail cannot come from that object.
    TAbrufbericht abrufen(TPostfachKonto konto,
                          std::chrono::milliseconds frist = std::chrono::minutes(2)) {
        TPostabruf abruf(std::move(konto), {m.umgebung, anwender.get(), notizen.get(), 1, frist});
        // Neither the report nor anything the transfer library might print holds the
        // password.
        TStderrMitschnitt stderrMitschnitt;
        TAbrufbericht b = abruf.Abrufen();
        // Errors, hints and captured stderr are joined so that one search covers them all. The
        // capture starts before Abrufen() and is ended only here, after it; anything printed
        // outside that span would go unnoticed.
        const QString alles = b.fehler + b.hinweise.join(QLatin1Char('\n')) +
                              QString::fromUtf8(stderrMitschnitt.beenden());
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
        // return the report.
        EXPECT_EQ(TPop3Testserver::PasswortGefunden(alles), QString());
        return b;
    }
    TAbrufbericht abrufen() { return abrufen(server->konto()); }

    // hv is the number of the addressee, ersteller that of the creator. Creator 0 means that no
    // user is proven as the sender.
    struct Notiz {
        int hv, ersteller, wichtig;
        QString text;
    };
    // Loads the notes through a store of its own, so the tests see what reached the files and not
    // what the shared notizen object holds in memory. The order is that of the store, with new
    // notes at the end; the tests rely on this when they look at back().
    std::vector<Notiz> alleNotizen() {
        TNotizen n(m.umgebung, [] { return TNotizAnsicht{0, true, false}; });
        n.Laden();
        std::vector<Notiz> l;
        for (int i = 0; i < n.Anzahl(); ++i)
            l.push_back({n.Eintrag(i).HV, n.Eintrag(i).Ersteller, n.Eintrag(i).Wichtig, n.Text(i)});
        return l;
    }
    // Fetching uses the messages up: a second call for the same user returns only what has arrived
    // since. Each entry is sender number and text, such as "1: Notiz konnte nicht zugestellt
    // werden." The text is inserted last, so a percent sign in it is not taken for a placeholder.
    QStringList nachrichten(int an) {
        QStringList l;
        for (const auto& n : Nachrichten::Abholen(*m.umgebung, an, std::chrono::milliseconds(500)))
            l << QStringLiteral("%1: %2").arg(n.von).arg(n.text);
        return l;
    }

    // Declared first and therefore destroyed last: the members below are built on m.umgebung.
    // Every test gets a fresh fixture, hence an empty mailbox and no notes.
    TTestMandant m;
    std::unique_ptr<TAnwender> anwender;
    std::unique_ptr<TNotizen> notizen;
    std::unique_ptr<TPop3Testserver> server;
};

} // namespace

// One mail per pass: what becomes of it, and the mailbox is empty afterwards. Without
// BekannteAbsender no address belongs to a user: the subject's sender is only claimed.
TEST_F(Postfach, JedeMailArtEinDurchgang) {
    // The literal is split because a hex escape takes in every hex digit that follows: b and e are
    // such digits, so "\xf6be" would be read as a single escape.
    const QByteArray iso("M\xf6"
                         "bel f\xfc"
                         "r dich");
    // In quotedPrintable the "=" at the line end is a soft break and vanishes, while =0D=0A is a
    // real one: the result is "5 €. Zweite", CRLF, "Zeile". In nichtDarstellbar the emoji has four
    // bytes and the arrow three, yet each becomes a single question mark. In nulImText the NUL
    // turns into a space. Cases without a note have hv 0 and an empty text, which are not
    // compared.
    const struct Fall {
        const char* name;
        QByteArray roh;
        Art art;
        int hv;
        QString text; // the note text
    } faelle[] = {
        {"gemischt", text("Notiz von ab fuer CD", "Ruf bitte zurück."), Art::Zugestellt, 2,
         QStringLiteral("Von: anna@example.org, angeblich von ab\r\nRuf bitte zurück.")},
        {"fremderKuerzel", text("NOTIZ VON XY FUER cd", "Hallo"), Art::Zugestellt, 2,
         QStringLiteral("Von: anna@example.org, angeblich von XY\r\nHallo")},
        {"quotedPrintable",
         mail("Notiz von ef fuer ab",
              "Content-Type: text/plain; charset=utf-8\r\n"
              "Content-Transfer-Encoding: quoted-printable\r\n\r\n"
              "Gr=C3=BC=C3=9Fe, das kostet 5 =E2=82=AC.=\r\n Zweite=0D=0AZeile\r\n"),
         Art::Zugestellt, 1,
         QStringLiteral("Von: anna@example.org, angeblich von ef\r\nGrüße, das kostet 5 €. "
                        "Zweite\r\nZeile")},
        {"base64Latin1",
         mail("Notiz von ab fuer cd", "Content-Type: text/plain; charset=iso-8859-1\r\n"
                                      "Content-Transfer-Encoding: base64\r\n\r\n" +
                                          iso.toBase64() + "\r\n"),
         Art::Zugestellt, 2,
         QStringLiteral("Von: anna@example.org, angeblich von ab\r\nMöbel für dich")},
        {"betreffUtf8",
         text("=?UTF-8?B?" + QByteArray("Notiz von ab fuer cd – Rückruf").toBase64() + "?=", "x"),
         Art::Zugestellt, 2, QStringLiteral("Von: anna@example.org, angeblich von ab\r\nx")},
        {"betreffLatin1", text("=?ISO-8859-1?Q?Notiz_von_cd_fuer_ab_=FCber_Termin?=", "y"),
         Art::Zugestellt, 1, QStringLiteral("Von: anna@example.org, angeblich von cd\r\ny")},
        {"nurHtml",
         mail("Notiz von ab fuer cd",
              "Content-Type: text/html; charset=utf-8\r\n\r\n"
              "<html><head><style>p{color:red}</style></head><body><p>Hallo&nbsp;Welt &amp; "
              "&uuml;brige</p>\r\n<p>zweite <b>Zeile</b><br>dritte</p></body></html>\r\n"),
         Art::Zugestellt, 2,
         QStringLiteral("Von: anna@example.org, angeblich von ab\r\nHallo Welt & "
                        "übrige\r\n\r\nzweite Zeile\r\ndritte")},
        {"alternativ",
         mail("Notiz von ab fuer cd",
              "Content-Type: multipart/alternative; boundary=\"g\"\r\n\r\n"
              "--g\r\nContent-Type: text/plain; charset=utf-8\r\n\r\nschlicht\r\n"
              "--g\r\nContent-Type: text/html; charset=utf-8\r\n\r\n<b>fett</b>\r\n--g--\r\n"),
         Art::Zugestellt, 2, QStringLiteral("Von: anna@example.org, angeblich von ab\r\nschlicht")},
        {"nichtDarstellbar", text("Notiz von ab fuer cd", "Gut \xF0\x9F\x98\x80 \xE2\x86\x92 ok"),
         Art::Zugestellt, 2,
         QStringLiteral("Von: anna@example.org, angeblich von ab\r\nGut ? ? ok")},
        // A NUL byte in the text is no end of it.
        {"nulImText", text("Notiz von ab fuer cd", QByteArray("vor\0nach", 8)), Art::Zugestellt, 2,
         QStringLiteral("Von: anna@example.org, angeblich von ab\r\nvor nach")},
        {"ohneTextteil",
         mail("Notiz von ab fuer cd",
              "Content-Type: multipart/mixed; boundary=\"g\"\r\n\r\n"
              "--g\r\nContent-Type: application/pdf\r\nContent-Transfer-Encoding: base64\r\n\r\n"
              "JVBERi0xLjQK\r\n--g--\r\n"),
         Art::OhneText,
         0,
         {}},
        {"keineNotiz", text("Ihre Rechnung", "Werbung"), Art::KeineNotizmail, 0, {}},
    };
    // Notes pile up over the cases, since all of them share one mandant. The count from before
    // tells whether this case added exactly one note, and only the last note is compared.
    std::size_t notizenVorher = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Every case must leave the mailbox empty, otherwise the next pass would find two mails
        // and the check for exactly one would fail there.
        server->einlegen(QString::fromLatin1(f.name), f.roh);
        const TAbrufbericht b = abrufen();
        // ASSERT, because mails[0] is read further down; the server's log is added to the message
        // to show why a pass failed.
        ASSERT_TRUE(b.ok()) << b.fehler.toStdString() << server->protokoll().toStdString();
        ASSERT_EQ(b.mails.size(), 1u);
        EXPECT_EQ(b.mails[0].art, f.art);
        EXPECT_EQ(server->mails(), QStringList());
        const auto n = alleNotizen();
        // A mail without usable text or without the note subject is removed from the server as
        // well, as checked above, but leaves no note. There is nothing more to compare.
        if (f.art != Art::Zugestellt) {
            EXPECT_EQ(n.size(), notizenVorher);
            continue;
        }
        ASSERT_EQ(n.size(), notizenVorher + 1);
        notizenVorher = n.size();
        EXPECT_EQ(n.back().hv, f.hv);
        // Even where the subject says "von ab" and AB is user 1, the creator stays 0.
        EXPECT_EQ(n.back().ersteller, 0);
        EXPECT_EQ(n.back().wichtig, 1);
        EXPECT_EQ(n.back().text, f.text);
    }
    // Both administrators heard of every note and nobody else; CD also as the addressee.
    const QStringList ab = nachrichten(1);
    // Ten of the twelve cases are delivered, eight to CD and two to AB. AB gets ten messages and
    // not twelve: being the addressee of two notes brings nothing extra, as Benachrichtigung is
    // set only for CD.
    EXPECT_EQ(ab.size(), 10);
    EXPECT_TRUE(ab.contains(QStringLiteral("1: Notiz für Cäsar automatisch erstellt!")));
    EXPECT_EQ(nachrichten(3), ab);
    // These eight carry sender 0, the same number as the creator of the notes, whereas the
    // messages to the administrators carry 1.
    EXPECT_EQ(nachrichten(2),
              QStringList(8, QStringLiteral("0: Du hast eine neue Notiz von mir!")));
}

// An unknown recipient ends the pass; the rest waits for the next one. The mail's text
// is not lost with it: each administrator has it as a note, with sender and subject.
TEST_F(Postfach, UnbekannterEmpfaengerDannZweiGueltige) {
    // The undeliverable mail has to come first: only then do the two behind it show that the pass
    // stopped there.
    server->einlegen(QStringLiteral("niemand"), text("Notiz von ab fuer zz", "Bitte Rückruf"));
    server->einlegen(QStringLiteral("eins"), text("Notiz von ab fuer cd", "eins"));
    server->einlegen(QStringLiteral("zwei"), text("Notiz von cd fuer ab", "zwei"));
    TAbrufbericht b = abrufen();
    ASSERT_TRUE(b.ok()) << b.fehler.toStdString();
    // imPostfach counts what lay on the server when the pass looked, mails only what the pass
    // dealt with, hence 3 and 1.
    EXPECT_EQ(b.imPostfach, 3);
    ASSERT_EQ(b.mails.size(), 1u);
    EXPECT_EQ(b.mails[0].art, Art::UnbekannterEmpfaenger);
    // The undeliverable mail itself is gone from the server. If it stayed, it would be first again
    // and stop every later pass.
    EXPECT_EQ(server->mails(), (QStringList{"eins", "zwei"}));
    EXPECT_EQ(nachrichten(1), QStringList{"1: Notiz konnte nicht zugestellt werden."});
    EXPECT_EQ(nachrichten(3), QStringList{"1: Notiz konnte nicht zugestellt werden."});
    auto n = alleNotizen();
    ASSERT_EQ(n.size(), 2u);
    EXPECT_EQ(n[0].hv, 1);
    EXPECT_EQ(n[1].hv, 3);
    for (const Notiz& a : n) {
        EXPECT_EQ(a.ersteller, 0);
        EXPECT_EQ(a.text, QStringLiteral("Notiz konnte nicht zugestellt werden.\r\n"
                                         "Kein Benutzer hat das Kürzel \"zz\".\r\n"
                                         "Von: anna@example.org\r\n"
                                         "Betreff: Notiz von ab fuer zz\r\n\r\n"
                                         "Bitte Rückruf"));
    }

    // With the blocking mail gone, one pass delivers both others in mailbox order. Their notes
    // follow the two for the administrators, at index 2 and 3.
    b = abrufen();
    EXPECT_EQ(b.zugestellt(), 2);
    EXPECT_EQ(server->mails(), QStringList());
    n = alleNotizen();
    ASSERT_EQ(n.size(), 4u);
    EXPECT_EQ(n[2].text, QStringLiteral("Von: anna@example.org, angeblich von ab\r\neins"));
    EXPECT_EQ(n[3].text, QStringLiteral("Von: anna@example.org, angeblich von cd\r\nzwei"));
}

// The creator is whoever the sender's address belongs to under BekannteAbsender ("AB
// <adresse>"), never the subject's word alone; another address is not delivered, but
// its text goes to the administrators.
TEST_F(Postfach, AbsenderNurNachBekannterAdresse) {
    const struct Fall {
        const char* name;
        QByteArray roh;
        Art art;
        int hv, ersteller;
        const char* text;
    } faelle[] = {
        {"adresseVonAb", text("Notiz von cd fuer ef", "von Anna", "Anna <ANNA@example.org>"),
         Art::Zugestellt, 3, 1, "Von: ANNA@example.org\r\nvon Anna"},
        {"adresseVonCd", text("Notiz von cd fuer ab", "von Carl", "carl@example.org"),
         Art::Zugestellt, 1, 2, "Von: carl@example.org\r\nvon Carl"},
        // Known, but named after nobody: the subject's sender is only claimed.
        {"ohneKuerzel", text("Notiz von ab fuer cd", "von Bert", "bert@example.org"),
         Art::Zugestellt, 2, 0, "Von: bert@example.org, angeblich von ab\r\nvon Bert"},
        {"gefaelscht", text("Notiz von ab fuer cd", "Bitte überweisen", "boese@example.net"),
         Art::FremderAbsender, 0, 0, nullptr},
    };
    // The list mixes the accepted forms on purpose: semicolon and comma as separators, a short
    // name with and without quotes and in lower case, and a bare address that belongs to no user.
    TPostfachKonto k = server->konto();
    k.BekannteAbsender =
        QStringLiteral("AB <anna@example.org>; bert@example.org, \"cd\" <Carl@Example.org>");
    std::size_t vorher = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        server->einlegen(QString::fromLatin1(f.name), f.roh);
        const TAbrufbericht b = abrufen(k);
        ASSERT_TRUE(b.ok()) << b.fehler.toStdString();
        ASSERT_EQ(b.mails.size(), 1u);
        EXPECT_EQ(b.mails[0].art, f.art);
        EXPECT_EQ(server->mails(), QStringList());
        const auto n = alleNotizen();
        // The rejected mail adds two notes for the administrators without vorher being updated.
        // This works because it is the last case: after it vorher is 3 and the files hold 5 notes.
        // A delivered case placed behind it would fail the count.
        if (f.art != Art::Zugestellt)
            continue;
        ASSERT_EQ(n.size(), vorher + 1);
        vorher = n.size();
        EXPECT_EQ(n.back().hv, f.hv);
        EXPECT_EQ(n.back().ersteller, f.ersteller);
        EXPECT_EQ(n.back().text, QString::fromUtf8(f.text));
    }
    // The forged one: told, and its text with each administrator.
    const auto n = alleNotizen();
    // Index vorher is the first note after the three delivered ones; the two extra notes go to the
    // administrators AB (1) and EF (3).
    ASSERT_EQ(n.size(), vorher + 2);
    EXPECT_EQ(n[vorher].hv, 1);
    EXPECT_EQ(n[vorher + 1].hv, 3);
    EXPECT_EQ(n[vorher].text,
              QStringLiteral("Notiz von unbekannter Adresse boese@example.net nicht zugestellt.\r\n"
                             "Die Adresse steht nicht unter BekannteAbsender.\r\n"
                             "Von: boese@example.net\r\nBetreff: Notiz von ab fuer cd\r\n\r\n"
                             "Bitte überweisen"));
    // EF's queue also holds the messages about the three delivered notes, so only the last one is
    // compared. It is the first line of the administrators' note.
    EXPECT_EQ(nachrichten(3).last(),
              "1: Notiz von unbekannter Adresse boese@example.net nicht zugestellt.");
}

// The note file stays busy longer than the store waits: nothing is lost, the note
// arrives later exactly once, and a mail whose note is saved but which is still on the
// server (a connection broken before the end) is not delivered again.
TEST_F(Postfach, GesperrteNotizdateiVerliertNichts) {
    // Create the note files before the other workstation locks them.
    notizen->Laden();
    server->einlegen(QStringLiteral("eins"), text("Notiz von ab fuer cd", "eins"));
    server->einlegen(QStringLiteral("zwei"), text("Notiz von ab fuer cd", "zwei"));
    // Two marker files are the signals between the processes: the child creates gesperrt once it
    // holds the lock, the parent creates frei when the child may let go.
    const QString frei = m.pfad(QStringLiteral("frei"));
    const QString gesperrt = m.pfad(QStringLiteral("gesperrt"));
    const QString dat = m.pfad(QStringLiteral("notizen_004.dat"));
    // The lock is held by a process of its own, as another workstation would hold it. It lasts as
    // long as the child runs, so the child must outlive the whole pass.
    const pid_t kind = KindStarten(QStringLiteral("Arbeitsplatz B"), [&] {
        TDatei d = TDatei::oeffnen(dat, TDatei::Modus::LesenSchreiben, std::chrono::seconds(5));
        d.sperren(TSperrbereich::Alle(), true, std::chrono::seconds(5));
        // Created only after sperren() has returned; made earlier, the marker could let the pass
        // begin before the file is locked.
        QFile(gesperrt).open(QIODevice::WriteOnly);
        // Waits at most 600 times 50 ms, that is 30 seconds, so the child ends by itself even if
        // the parent gives up before creating frei.
        for (int i = 0; i < 600 && !QFile::exists(frei); ++i)
            QThread::msleep(50);
        return 0;
    });
    ASSERT_GT(kind, 0);
    // Up to 200 times 25 ms, five seconds, for the child to get its lock. Without this wait the
    // pass could save the note before the file is busy.
    for (int i = 0; i < 200 && !QFile::exists(gesperrt); ++i)
        QThread::msleep(25);
    ASSERT_TRUE(QFile::exists(gesperrt));

    // The results are checked only after the child has been released and collected: an ASSERT
    // returns at once and would leave the child waiting with the lock.
    TAbrufbericht b = abrufen();
    QFile(frei).open(QIODevice::WriteOnly);
    int status = 0;
    ::waitpid(kind, &status, 0);
    ASSERT_TRUE(b.ok()) << b.fehler.toStdString();
    // The pass stops at the first note it cannot save, so "zwei" does not appear in the report.
    // The report is still ok(), because fetching the mail itself worked.
    ASSERT_EQ(b.mails.size(), 1u);
    EXPECT_EQ(b.mails[0].art, Art::NichtGespeichert);
    EXPECT_FALSE(b.mails[0].grund.isEmpty());
    EXPECT_EQ(server->mails(), (QStringList{"eins", "zwei"}));
    EXPECT_TRUE(alleNotizen().empty());
    EXPECT_EQ(nachrichten(3), QStringList());

    // Say the note of "eins" had been saved by a pass whose connection broke.
    m.schreiben(TPostabruf::Uiddateiname(), b.mails[0].uid.toLatin1() + "\r\n");
    // The file now holds the id of "eins" followed by CRLF. The pass recognises it, deletes the
    // mail without writing a note, and goes on to deliver "zwei".
    b = abrufen();
    ASSERT_EQ(b.mails.size(), 2u);
    EXPECT_EQ(b.mails[0].art, Art::SchonZugestellt);
    EXPECT_EQ(b.mails[1].art, Art::Zugestellt);
    EXPECT_EQ(server->mails(), QStringList());
    // One note and one message for two mails: the mail taken as already delivered must cause
    // neither a second time.
    const auto n = alleNotizen();
    ASSERT_EQ(n.size(), 1u);
    EXPECT_EQ(n[0].text, QStringLiteral("Von: anna@example.org, angeblich von ab\r\nzwei"));
    EXPECT_EQ(nachrichten(3), QStringList{"1: Notiz für Cäsar automatisch erstellt!"});

    // Once the server no longer has them, their ids are forgotten.
    b = abrufen();
    // The id file is emptied by a pass that finds no mail, so it does not grow with every mail
    // ever delivered.
    EXPECT_EQ(b.imPostfach, 0);
    EXPECT_EQ(m.lesen(TPostabruf::Uiddateiname()), QByteArray());
}

// A mail is deleted only with all of its text in a note. A large attachment is no
// reason to keep it; a text longer than a note, or a mail larger than the intake
// fetches, stays on the server, and the administrators hear of it once, not at every
// pass.
TEST_F(Postfach, GrosseMailsVerlierenKeinenText) {
    // Builds whole lines until at least the wanted size is reached, overshooting by less than one
    // line. The running number makes a missing or swapped piece show up in the comparison.
    auto zeilen = [](int bytes) {
        QByteArray t;
        for (int i = 0; t.size() < bytes; ++i)
            t += "Zeile " + QByteArray::number(i) + " mit Text\r\n";
        return t;
    };
    // The parameter is the size before encoding. Base64 makes four characters of three bytes, and
    // every 76 characters get a CRLF: 4 MiB become 5,592,408 characters on 73,585 lines, about 5.7
    // MB in the mail.
    auto base64 = [](int bytes) {
        const QByteArray b = QByteArray(bytes, 'A').toBase64();
        QByteArray zerlegt;
        for (qsizetype i = 0; i < b.size(); i += 76)
            zerlegt += b.mid(i, 76) + "\r\n";
        return zerlegt;
    };
    // The text behind the attachment: cut at a megabyte, it was lost.
    auto mitAnhang = [&](const QByteArray& betreff, int anhang, const QByteArray& koerper) {
        // The text part stands behind the attachment, so it arrives only if the mail is read to
        // its end. base64() closes with a CRLF, which puts the next boundary at the start of a
        // line, where MIME requires it.
        return mail(betreff, "Content-Type: multipart/mixed; boundary=\"g\"\r\n\r\n"
                             "--g\r\nContent-Type: application/octet-stream\r\n"
                             "Content-Transfer-Encoding: base64\r\n\r\n" +
                                 base64(anhang) +
                                 "--g\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n" +
                                 koerper + "--g--\r\n");
    };
    // A subject folded over 2000 continuation lines of 51 bytes each (CRLF, space, 48 letters),
    // about 102,000 bytes. It must still be recognised as a note subject, but reach the report cut
    // to BetreffGrenze.
    QByteArray langerBetreff = "Notiz von ab fuer cd";
    for (int i = 0; i < 2000; ++i)
        langerBetreff += "\r\n " + QByteArray(48, 'x');
    const QByteArray kurz = zeilen(20000);
    server->einlegen(QStringLiteral("anhang"), mitAnhang(langerBetreff, 4 << 20, kurz));
    server->einlegen(QStringLiteral("langerText"), text("Notiz von ab fuer cd", zeilen(100000)));
    // The attachment has MailGrenze bytes before encoding; base64 adds a third, so the finished
    // mail is certain to lie above the limit.
    server->einlegen(QStringLiteral("riesig"),
                     mitAnhang("Notiz von ef fuer cd", TPostabruf::MailGrenze, "am Ende"));

    TAbrufbericht b = abrufen();
    ASSERT_TRUE(b.ok()) << b.fehler.toStdString();
    ASSERT_EQ(b.mails.size(), 3u);
    EXPECT_EQ(b.mails[0].art, Art::Zugestellt);
    EXPECT_LE(b.mails[0].betreff.size(), Posteingang::BetreffGrenze);
    // A mail that is too large does not end the pass, unlike an unknown recipient: the third mail
    // is still looked at.
    EXPECT_EQ(b.mails[1].art, Art::ZuGross);
    EXPECT_EQ(b.mails[2].art, Art::ZuGross);
    EXPECT_GT(b.mails[2].groesse, TPostabruf::MailGrenze);
    EXPECT_EQ(server->mails(), (QStringList{"langerText", "riesig"}));
    auto n = alleNotizen();
    ASSERT_EQ(n.size(), 1u);
    // The note lacks the last CRLF of the text part, so it is taken off the expected text as well.
    // Everything before it must match to the letter.
    QString erwartet = QString::fromUtf8(kurz);
    erwartet.chop(2);
    EXPECT_EQ(n[0].text, QStringLiteral("Von: anna@example.org, angeblich von ab\r\n") + erwartet);
    // The two reasons differ: the first mail has a text too long for a note, the second is too
    // large as a whole. The sizes are those of the whole mail, with 1024 bytes to the KB: a little
    // over 100,000 bytes give 98 KB.
    const QStringList gesagt = {
        "1: Notiz für Cäsar automatisch erstellt!",
        "1: Die Notiz-Mail von anna@example.org (Betreff \"Notiz von ab fuer cd\", 98 KB) ist zu "
        "lang für eine Notiz und bleibt im Postfach.",
        "1: Die Notiz-Mail von anna@example.org (Betreff \"Notiz von ef fuer cd\", 13,7 MB) ist zu "
        "groß für eine Notiz und bleibt im Postfach."};
    EXPECT_EQ(nachrichten(3), gesagt);

    // Told once: the next pass leaves both alone and says nothing.
    b = abrufen();
    // Liegt means seen before and left alone. Both mails are still reported, but no message goes
    // out for them.
    ASSERT_EQ(b.mails.size(), 2u);
    EXPECT_EQ(b.mails[0].art, Art::Liegt);
    EXPECT_EQ(b.mails[1].art, Art::Liegt);
    EXPECT_EQ(server->mails(), (QStringList{"langerText", "riesig"}));
    EXPECT_EQ(nachrichten(3), QStringList());
    EXPECT_EQ(alleNotizen().size(), 1u);
}

// What refuses the connection leaves every mail where it is and says why, without the
// password.
TEST_F(Postfach, VerbindungsfehlerLassenAllesLiegen) {
    // Put in once for all four cases: each refused connection has to leave this same mail in place
    // for the next one.
    server->einlegen(QStringLiteral("eins"), text("Notiz von ab fuer cd", "eins"));
    // Each case spoils one setting of an otherwise working account; grund is the part of the error
    // that must appear. In falschesPasswort an x is appended, so the wrong password still contains
    // the right one and the search in abrufen() would find it in the output. Without a CA file the
    // result is the same as with a foreign CA, since the test CA is known nowhere else.
    const struct Fall {
        const char* name;
        std::function<void(TPostfachKonto&)> aendern;
        const char* grund;
    } faelle[] = {
        {"fremdesZertifikat",
         [](TPostfachKonto& k) { k.CAFile = TTestzertifikate::Holen().fremdeCa; },
         "Das Zertifikat des Servers ist nicht vertrauenswürdig."},
        {"ohneCaDatei", [](TPostfachKonto& k) { k.CAFile.clear(); },
         "Das Zertifikat des Servers ist nicht vertrauenswürdig."},
        {"falschesPasswort", [](TPostfachKonto& k) { k.Passwort += QLatin1Char('x'); },
         "Die Anmeldung als notizen wurde abgelehnt."},
        {"niemandDa", [](TPostfachKonto& k) { k.Port = FreierPort(); }, "keine Verbindung an."},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TPostfachKonto k = server->konto();
        f.aendern(k);
        const TAbrufbericht b = abrufen(k);
        EXPECT_FALSE(b.ok());
        EXPECT_TRUE(b.fehler.contains(QString::fromUtf8(f.grund))) << b.fehler.toStdString();
        EXPECT_EQ(server->mails(), QStringList{"eins"});
    }
    EXPECT_TRUE(alleNotizen().empty());
}

// A plain port switched to TLS with STARTTLS works as well.
TEST_F(Postfach, Starttls) {
    server->einlegen(QStringLiteral("eins"), text("Notiz von ab fuer cd", "eins"));
    // konto() describes the port with TLS from the first byte, so port and Starttls have to change
    // together.
    TPostfachKonto k = server->konto();
    k.Port = server->starttlsPort();
    k.Starttls = true;
    const TAbrufbericht b = abrufen(k);
    ASSERT_TRUE(b.ok()) << b.fehler.toStdString();
    EXPECT_EQ(b.zugestellt(), 1);
    EXPECT_EQ(server->mails(), QStringList());
}

// Odd numbers go to CD and even ones to EF, a hundred notes each. A single pass has to deliver all
// 200, so there must be no smaller limit per pass.
TEST_F(Postfach, ZweihundertMailsUnterFuenfSekunden) {
    for (int i = 0; i < 200; ++i)
        server->einlegen(QStringLiteral("m%1").arg(i),
                         text("Notiz von ab fuer " + QByteArray(i % 2 ? "cd" : "ef"),
                              "Nummer " + QByteArray::number(i)));
    // The clock covers the pass alone: filling the mailbox comes before it, and reading the notes
    // back comes after ms has been taken.
    QElapsedTimer uhr;
    uhr.start();
    const TAbrufbericht b = abrufen();
    const qint64 ms = uhr.elapsed();
    ASSERT_TRUE(b.ok()) << b.fehler.toStdString();
    EXPECT_EQ(b.zugestellt(), 200);
    EXPECT_EQ(server->mails(), QStringList());
    EXPECT_EQ(alleNotizen().size(), 200u);
    std::printf("200 Mails: %lld ms\n", static_cast<long long>(ms));
    EXPECT_LT(ms, 5000);
}

// A server that answers, but two bytes a second, passes every check of silence: the
// pass ends at its limit all the same, says why, and leaves the mail where it is.
TEST_F(Postfach, LangsamerServerEndetMitDerFrist) {
    // replace() swaps two letters for CRLF, so the body stays at 300,000 bytes and consists of two
    // very long lines.
    server->einlegen(
        QStringLiteral("gross"),
        text("Notiz von ab fuer cd", QByteArray(300000, 'x').replace(60000, 2, "\r\n")));
    // At two bytes a second even 1000 bytes take more than eight minutes, so a pass without a
    // limit on its total time would hang here although data keeps coming.
    TDrosselproxy langsam(server->tlsPort(), 64 << 10, 2);
    TPostfachKonto k = server->konto();
    k.Port = langsam.port();
    QElapsedTimer uhr;
    uhr.start();
    const TAbrufbericht b = abrufen(k, std::chrono::seconds(3));
    // The limit is 3 seconds; the rest up to 8 is room for ending the connection on a busy
    // machine.
    EXPECT_LT(uhr.elapsed(), 8000);
    EXPECT_FALSE(b.ok());
    EXPECT_TRUE(b.fehler.contains(QStringLiteral(
        "Der Posteingangsserver 127.0.0.1 ist zu langsam: der Abruf wurde nach 3 Sekunden "
        "abgebrochen.")))
        << b.fehler.toStdString();
    EXPECT_EQ(server->mails(), QStringList{"gross"});
    EXPECT_TRUE(alleNotizen().empty());
}

// The program's pass runs beside its windows: the event loop keeps turning while the
// server is slow, the report arrives on the loop's thread, a second pass waits for the
// first, and closing the program ends a pass at once.
TEST_F(Postfach, HintergrundLaesstDieEreignisschleifeFrei) {
    // QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so both
    // are locals declared before it. The name is an array because argv needs writable characters.
    int argc = 1;
    char name[] = "postabruf_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    // Starts one pass and runs the event loop until its report arrives. The result is empty when
    // the emergency timer ended the loop instead, so callers must check it before use.
    const auto durchgang = [&](TPostabrufHintergrund& hg, const TPostfachKonto& k,
                               std::chrono::milliseconds frist) {
        std::optional<TAbrufbericht> bericht;
        const Qt::HANDLE schleife = QThread::currentThreadId();
        EXPECT_TRUE(hg.Starten(
            k, *m.umgebung, 1,
            [&](const TAbrufbericht& b) {
                // The report must come in on the thread that called Starten(): the callback then
                // may touch bericht and app without a lock.
                EXPECT_EQ(QThread::currentThreadId(), schleife);
                bericht = b;
                app.quit();
            },
            frist));
        EXPECT_TRUE(hg.Laeuft());
        // While a pass runs, Starten() returns false and starts nothing, so its empty callback is
        // of no concern.
        EXPECT_FALSE(hg.Starten(k, *m.umgebung, 1, {}, frist));
        // Ends the loop after 30 seconds if no report comes; otherwise the test would hang in
        // exec().
        QTimer notbremse;
        notbremse.setSingleShot(true);
        QObject::connect(&notbremse, &QTimer::timeout, &app, &QCoreApplication::quit);
        notbremse.start(30000);
        app.exec();
        EXPECT_FALSE(hg.Laeuft());
        return bericht;
    };

    // A note delivered by the thread is in the files for every store.
    TPostabrufHintergrund hg;
    server->einlegen(QStringLiteral("eins"), text("Notiz von ab fuer cd", "eins"));
    const auto erster = durchgang(hg, server->konto(), std::chrono::seconds(30));
    ASSERT_TRUE(erster);
    EXPECT_EQ(erster->zugestellt(), 1);
    EXPECT_EQ(alleNotizen().size(), 1u);

    server->einlegen(
        QStringLiteral("gross"),
        text("Notiz von ab fuer cd", QByteArray(300000, 'x').replace(60000, 2, "\r\n")));
    TDrosselproxy langsam(server->tlsPort(), 64 << 10, 2);
    TPostfachKonto k = server->konto();
    k.Port = langsam.port();
    // Measures the gap between two ticks: restart() returns the time since the last tick and
    // begins anew. The longest gap shows how long the loop was blocked at worst.
    QElapsedTimer seit;
    seit.start();
    qint64 laengstePause = 0;
    int schlaege = 0;
    QTimer takt;
    QObject::connect(&takt, &QTimer::timeout, [&] {
        laengstePause = std::max(laengstePause, seit.restart());
        ++schlaege;
    });
    // A tick every 20 ms gives up to about 150 over the 3 seconds of the pass. A pass that blocked
    // the loop would yield hardly any, and one gap of some 3000 ms.
    takt.start(20);
    const auto zweiter = durchgang(hg, k, std::chrono::seconds(3));
    takt.stop();
    ASSERT_TRUE(zweiter);
    EXPECT_TRUE(zweiter->fehler.contains(QStringLiteral("ist zu langsam")))
        << zweiter->fehler.toStdString();
    EXPECT_GT(schlaege, 50);
    EXPECT_LT(laengstePause, 500);

    // Closing while a pass waits: over at once, not when the limit runs out.
    auto kurz = std::make_unique<TPostabrufHintergrund>();
    // The limit of 60 seconds is far above the 3 seconds allowed for closing, so a destructor that
    // waited for the limit would fail the test. The pause gives the pass time to get going before
    // it is ended.
    ASSERT_TRUE(kurz->Starten(k, *m.umgebung, 1, {}, std::chrono::seconds(60)));
    QThread::msleep(300);
    QElapsedTimer ende;
    ende.start();
    kurz.reset();
    EXPECT_LT(ende.elapsed(), 3000);
    // Neither the pass that ran out of time nor the one that was cut off may delete the mail it
    // had not finished.
    EXPECT_EQ(server->mails(), QStringList{"gross"});
}

// A failing mailbox is said once in the status memo, not every 30 seconds, and its end
// once; a note that cannot be saved counts as a failure.
TEST(PostabrufMelder, StoerungEinmalUndIhrEnde) {
    TPostabrufMelder melder;
    TAbrufbericht kaputt;
    kaputt.fehler = QStringLiteral("Die Notiz-Post lässt sich nicht abholen.\r\nDer Server "
                                   "127.0.0.1 nimmt auf Port 995 keine Verbindung an.");
    // The error spans two lines, but the status line made from it must be a single one without a
    // line break.
    const QStringList erste = melder.Melden(kaputt);
    ASSERT_EQ(erste.size(), 1);
    EXPECT_TRUE(erste[0].startsWith(QStringLiteral("Die Notiz-Post kann gerade nicht abgeholt")));
    EXPECT_FALSE(erste[0].contains(QLatin1Char('\n')));
    EXPECT_EQ(melder.Melden(kaputt), QStringList());
    EXPECT_EQ(melder.Melden(kaputt), QStringList());
    // Meanwhile only every tenth tick tries again.
    int versuche = 0;
    // Faellig() counts its own calls, so it must be asked exactly once per tick: 30 ticks during a
    // failure give 3 tries.
    for (int takt = 0; takt < 30; ++takt)
        versuche += melder.Faellig() ? 1 : 0;
    EXPECT_EQ(versuche, 3);
    TAbrufbericht gut;
    // An empty report without an error counts as success. It announces the recovery once and makes
    // every tick due again.
    EXPECT_EQ(melder.Melden(gut), QStringList{"Die Notiz-Post wird wieder abgeholt."});
    EXPECT_TRUE(melder.Faellig());
    EXPECT_TRUE(melder.Faellig());
    EXPECT_EQ(melder.Melden(gut), QStringList());

    // The error text of this report is empty; the mail that could not be saved is what makes it a
    // failure.
    TAbrufbericht belegt;
    belegt.mails.push_back({});
    belegt.mails[0].art = Art::NichtGespeichert;
    belegt.mails[0].grund = QStringLiteral("Notiz-Datei nicht gefunden oder gesperrt!");
    EXPECT_EQ(melder.Melden(belegt).size(), 1);
    EXPECT_EQ(melder.Melden(belegt), QStringList());
    // A pass that found another one at work proves nothing either way: it gives no message and
    // leaves the failure standing, so the recovery is not announced too early.
    TAbrufbericht anderswo;
    anderswo.anderswoBeschaeftigt = true;
    EXPECT_EQ(melder.Melden(anderswo), QStringList());
    EXPECT_TRUE(melder.Gestoert());
}

// The subject's short names, however the subject is written.
TEST(PostabrufBetreff, Zerlegen) {
    // The names come back as written in the subject, without a change of case. "fue" is the
    // beginning of the keyword "fuer" and must not be mistaken for it. Uppercasing turns ß into
    // SS, so positions found in an uppercased copy would be off by one. Without "fuer" the mail is
    // still a note, with an empty recipient; a subject that does not begin with "Notiz von" is
    // none.
    const struct {
        const char* betreff;
        bool notiz;
        const char* von;
        const char* fuer;
    } faelle[] = {
        {"NOTIZ VON AB FUER CD", true, "AB", "CD"},
        {"Notiz von ab fuer cd", true, "ab", "cd"},
        {"notiz von abc fuer de  und mehr", true, "abc", "de"},
        {"Notiz von fue fuer cd", true, "fue", "cd"},
        {"Notiz von ßx fuer cd", true, "ßx", "cd"},
        {"Notiz von ab", true, "ab", ""},
        {"Notiz an cd", false, "", ""},
        {"Re: Notiz von ab fuer cd", false, "", ""},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.betreff);
        const Posteingang::TNotizbetreff b =
            Posteingang::BetreffZerlegen(QString::fromUtf8(f.betreff));
        EXPECT_EQ(b.notizmail, f.notiz);
        EXPECT_EQ(b.von, QString::fromUtf8(f.von));
        EXPECT_EQ(b.fuer, QString::fromUtf8(f.fuer));
    }
}

// HTML as text, and in time for the worst a sender can build.
TEST(PostabrufHtml, AlsText) {
    // A tag inside a script is part of the script, and a script that is never closed swallows the
    // rest. An entity is decoded after the tags are gone, so &lt;b&gt; stays visible as <b>. An
    // unknown entity is left as it is, and so is a "<" followed by a space. Lines end in a bare LF
    // here, whereas the finished notes have CRLF.
    const struct {
        const char* html;
        const char* text;
    } faelle[] = {
        {"<ul><li>eins</li><li>zwei</li></ul>", "- eins\n- zwei"},
        {"a<!-- b -->c<script>var x = '<p>';</script>d", "acd"},
        {"<p>&#252;ber &#x20AC; &lt;b&gt; &unbekannt;</p>", "über € <b> &unbekannt;"},
        {"Text <script>nie geschlossen", "Text"},
        {"a < b und c", "a < b und c"},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(Posteingang::HtmlAlsText(QString::fromUtf8(f.html)), QString::fromUtf8(f.text))
            << f.html;

    // Each input has about a million characters made of openings that are never closed. Searching
    // to the end of the text from every opening would take some 79 billion steps for the 150,000
    // style tags. The results are ignored; the three calls together have to finish within 3
    // seconds.
    QElapsedTimer uhr;
    uhr.start();
    Posteingang::HtmlAlsText(QString(1 << 20, QLatin1Char('<')));
    Posteingang::HtmlAlsText(QStringLiteral("<style>").repeated(150000));
    Posteingang::HtmlAlsText(QStringLiteral("<!--").repeated(250000));
    EXPECT_LT(uhr.elapsed(), 3000);
}
