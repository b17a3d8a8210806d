// The notes window and its form, worked by keys: new notes to one colleague and to all,
// replies, done notes, the important mark, the filters, templates, and a second
// workstation.

#include "Notizfenster.h"

// Works the notes list and its form with keys and menu actions, then compares the rows shown, the
// stored notes from datei(), the messages in gesendet, the sounds and the dialog texts. A typical
// case sets auswahl or queues an answer first, presses the key that uses it, waits with
// formularBereit() and then types. It ends with speichern(), or with Escape and zurueck(). Entries
// of datei() read creator>recipient:text, with user numbers. The search for the word at the cursor
// is tested without a window.
TEST_F(Notizfenster, NeueNotizAnEinenUndAbbrechen) {
    EXPECT_EQ(liste->windowTitle(), QStringLiteral("Notizen für Anna Ahrens"));
    auswahl = {2};
    taste(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(formularBereit());
    EXPECT_EQ(formular()->windowTitle(), QStringLiteral("neue Notiz für Bea Berg..."));
    formular()->meBemerkung->Tonpause = 0;
    Tippen(QApplication::focusWidget(), QStringLiteral("Bitte Frau Kühn zurückrufen"));
    speichern();
    EXPECT_EQ(datei(), QStringList{"1>2:Bitte Frau Kühn zurückrufen"});
    EXPECT_EQ(gesendet, QStringList{"2:Du hast eine neue Notiz von mir!"});

    // Cancelled, saved without text, and the choice closed without a choice: nothing.
    gesendet.clear();
    auswahl = {3};
    taste(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(formularBereit());
    Tippen(QApplication::focusWidget(), QStringLiteral("weg"));
    taste(Qt::Key_Escape);
    zurueck();
    auswahl = {3};
    taste(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(formularBereit());
    speichern();
    auswahl = {0};
    taste(Qt::Key_N, Qt::ControlModifier);
    // Gives the event loop time to open a form after all; checking at once could pass before a
    // wrongly opened one appears.
    QTest::qWait(100);
    EXPECT_EQ(fenster.Aktives(), liste);
    EXPECT_EQ(datei(), QStringList{"1>2:Bitte Frau Kühn zurückrufen"});
    EXPECT_EQ(gesendet, QStringList());
}

TEST_F(Notizfenster, NotizFuerAlle) {
    // 255 stands for all users here, where the other tests give the number of one user.
    auswahl = {255};
    taste(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(formularBereit());
    EXPECT_EQ(formular()->windowTitle(), QStringLiteral("Notiz für alle..."));
    formular()->meBemerkung->Tonpause = 0;
    Tippen(QApplication::focusWidget(), QStringLiteral("Betriebsausflug am Freitag"));
    speichern();
    // One copy per active user (D is inactive), messages only to those who asked.
    EXPECT_EQ(datei(),
              QStringList({"1>1:Betriebsausflug am Freitag", "1>2:Betriebsausflug am Freitag",
                           "1>3:Betriebsausflug am Freitag", "1>5:Betriebsausflug am Freitag"}));
    // Users 1 and 3 get a copy but no message. The text ends with a full stop, unlike the
    // exclamation mark of a note to one person.
    EXPECT_EQ(gesendet, QStringList({"2:Du hast eine neue Notiz von mir.",
                                     "5:Du hast eine neue Notiz von mir."}));
    EXPECT_EQ(liste->Zeilenzahl(), 1); // my own copy
}

TEST_F(Notizfenster, Antworten) {
    struct Fall {
        const char* name;
        int antwort;    // to "Kopie behalten?"
        bool speichern; // the reply is saved
        QStringList erwartet;
    };
    // The reply is added at the end, so it follows "Neu" even when the original is gone. The last
    // case also answers mrNein, yet the original stays: it is deleted only once the reply is
    // saved.
    const Fall faelle[] = {
        {"nicht behalten", mrNein, true, {"2>1:Neu", "1>2:Ja, mache ich.\r\nRuf an"}},
        {"behalten", mrJa, true, {"2>1:Ruf an", "2>1:Neu", "1>2:Ja, mache ich.\r\nRuf an"}},
        {"abgebrochen", mrNein, false, {"2>1:Ruf an", "2>1:Neu"}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Each case needs a fresh start within one test, so the windows of the previous round are
        // taken down before the files are removed and the store is replaced. GoogleTest calls
        // TearDown again at the end, so it must bear repeated calls.
        TearDown();
        klang.leeren();
        gesendet.clear();
        QFile::remove(m.pfad("notizen_004.dat"));
        QFile::remove(m.pfad("notizen_004.txm"));
        // Created after the files are removed, so that the store starts without the notes of the
        // previous case.
        notizen = std::make_unique<TNotizen>(m.umgebung, [this] {
            const TAnwenderI& u = anwender->AktuellerAnwender();
            return TNotizAnsicht{u.Nummer, u.NotizenAlle, u.NurWichtigeNotizen};
        });
        fremdeNotiz(2, 1, QStringLiteral("Ruf an"));
        fremdeNotiz(2, 1, QStringLiteral("Neu"));
        haupt = new THaupt(fenster);
        haupt->FensterOeffnen(false);
        oeffnen();
        antworten.antworten(f.antwort);
        taste(Qt::Key_R, Qt::ControlModifier);
        ASSERT_TRUE(formularBereit());
        // The quoted text follows an empty first line. Typing goes in front of the break, which
        // gives "Ja, mache ich.\r\nRuf an".
        EXPECT_EQ(formular()->meBemerkung->Text(), QStringLiteral("\r\nRuf an"));
        formular()->meBemerkung->Tonpause = 0;
        if (f.speichern) {
            Tippen(QApplication::focusWidget(), QStringLiteral("Ja, mache ich."));
            speichern();
            EXPECT_EQ(gesendet, QStringList{"2:Ich habe eine Notiz von dir beantwortet!"});
        } else {
            taste(Qt::Key_Escape);
            zurueck();
            EXPECT_EQ(gesendet, QStringList());
        }
        EXPECT_EQ(datei(), f.erwartet);
    }
}

TEST_F(Notizfenster, AntwortenAbgelehnt) {
    fremdeNotiz(1, 1, QStringLiteral("an mich selbst"));
    // No user has the number 9, so a reply would have nobody to go to.
    fremdeNotiz(9, 1, QStringLiteral("von niemandem"));
    // Notes written straight to the store show in the list only after this refresh.
    liste->ListeAktualisieren();
    taste(Qt::Key_R, Qt::ControlModifier);
    taste(Qt::Key_Down);
    taste(Qt::Key_R, Qt::ControlModifier);
    // One refusal per row, in the order of the keys; no form opens in between.
    EXPECT_EQ(antworten.texte(), QStringList({"Du kannst nicht auf deine eigene Notiz antworten.",
                                              "Der Empfänger der Antwort wurde gelöscht."}));
    EXPECT_EQ(fenster.Aktives(), liste);
}

TEST_F(Notizfenster, LoeschenMitErledigtNotiz) {
    fremdeNotiz(2, 1, QStringLiteral("Paket abholen"));
    fremdeNotiz(1, 1, QStringLiteral("selbst"));
    // Not in Anna's list, but part of the file, so it counts in the sizes below.
    fremdeNotiz(3, 2, QStringLiteral("nicht meine"));
    fremdeNotiz(9, 1, QStringLiteral("vom Gelöschten"));
    liste->ListeAktualisieren();
    taste(Qt::Key_Delete); // "Paket abholen": done note back to B, who is told
    // The sound is one of five variants, so the test accepts any of them instead of a fixed name.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^s_Loesch[1-5]$"))
                    .match(klang.namen().value(0))
                    .hasMatch());
    EXPECT_EQ(gesendet, QStringList{"2:Ich hab eine Notiz erledigt."});
    const QStringList nachher = datei();
    // Four notes at the start, less the deleted one, plus the done note, which is written last.
    ASSERT_EQ(nachher.size(), 4);
    // The done note has B as creator and as recipient, although A caused it; A appears only in the
    // text.
    EXPECT_TRUE(nachher.last().startsWith(QStringLiteral("2>2:Erledigt von A am ")))
        << nachher.last().toStdString();
    EXPECT_TRUE(nachher.last().endsWith(QStringLiteral("\r\nPaket abholen")));
    gesendet.clear();
    // After a deletion the next note is selected, so pressing Delete again works down the list.
    taste(Qt::Key_Delete); // "selbst": no done note for a note to oneself
    EXPECT_EQ(datei().size(), 3);
    taste(Qt::Key_Delete); // from a user who is gone: deleted, then told so
    EXPECT_EQ(antworten.texte(), QStringList{"Der Ersteller dieser Notiz wurde gelöscht!"});
    EXPECT_EQ(datei().size(), 2);

    // Somebody else's note can be seen with all users' notes, but not deleted.
    liste->Ansicht_NotizenAllerBenutzer->trigger();
    // The message from the previous deletion would otherwise still be in texte().
    antworten.leeren();
    // In this view column 1 holds the recipient. The loop ends only at a note for B; the two notes
    // left, "nicht meine" and the done note, both belong to B.
    while (liste->Modell().Zeile(liste->Auswahl).value(1) != QStringLiteral("B"))
        taste(Qt::Key_Down);
    taste(Qt::Key_Delete);
    EXPECT_EQ(antworten.texte(), QStringList{"Die Notiz kann nur vom ihrem HV gelöscht werden!"});
    EXPECT_EQ(datei().size(), 2);
    EXPECT_EQ(gesendet, QStringList());
}

TEST_F(Notizfenster, WichtigUndFilter) {
    fremdeNotiz(2, 1, QStringLiteral("unwichtig"), false);
    fremdeNotiz(2, 1, QStringLiteral("wichtig"), true);
    fremdeNotiz(2, 3, QStringLiteral("für Carl"), true);
    liste->ListeAktualisieren();
    // The view of one's own notes has the columns creator, important and text; the view of all
    // users adds the recipient as the second.
    EXPECT_EQ(liste->Modell().columnCount(), 3);
    EXPECT_EQ(liste->Modell().Zeile(0), QStringList({"B", " ", "unwichtig"}));
    // The key toggles the mark, so pressing it twice restores the blank that the filter check
    // below relies on.
    taste(Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(liste->Modell().Zeile(0).value(1), QStringLiteral("x"));
    taste(Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(liste->Modell().Zeile(0).value(1), QStringLiteral(" "));

    liste->ansicht_wichtige->trigger();
    EXPECT_TRUE(liste->ansicht_wichtige->isChecked());
    EXPECT_EQ(liste->Zeilenzahl(), 1);
    EXPECT_EQ(liste->windowTitle(), QStringLiteral("Wichtige Notizen für Anna Ahrens"));
    liste->Ansicht_NotizenAllerBenutzer->trigger();
    EXPECT_EQ(liste->Modell().columnCount(), 4);
    // Both filters now apply together: "wichtig" and "für Carl" remain, and "unwichtig" stays
    // hidden.
    EXPECT_EQ(liste->Zeilenzahl(), 2);
    EXPECT_TRUE(liste->LbStatus1->text().endsWith(QStringLiteral("[ALLE]")));
    // Saved with the user at once.
    TAnwender frisch(m.umgebung);
    frisch.Laden();
    EXPECT_EQ(liste->Modell().Zeile(1), QStringList({"B", "C", "x", "für Carl"}));
}

TEST_F(Notizfenster, LeereListeSchnelleAenderungen) {
    // These keys act on a selected note. With none, each must answer with a single error sound, so
    // the sounds are cleared before every key.
    for (const auto& [k, mod] : {std::pair{Qt::Key_W, Qt::ControlModifier},
                                 {Qt::Key_R, Qt::ControlModifier},
                                 {Qt::Key_Delete, Qt::NoModifier},
                                 {Qt::Key_Return, Qt::NoModifier}}) {
        klang.leeren();
        taste(k, mod);
        EXPECT_EQ(klang.namen(), QStringList{"s_fehler"});
    }
    EXPECT_EQ(liste->LbStatus1->text(), QStringLiteral("/0"));
}

TEST(NotizVorlage, WortAmCursor) {
    struct Fall {
        const char* text;
        int cursor;
        const char* wort;
    };
    // The expected word may lie before, around or after the cursor. In "Hallo gru und" cursor 7
    // stands inside the word, which spans 6 to 9. A line break separates words just as a blank
    // does.
    const Fall faelle[] = {
        {"Hallo gru", 9, "gru"},     // at the end
        {"Hallo gru ", 10, "gru"},   // after a blank
        {"Hallo gru ", 9, "gru"},    // right behind the word
        {"Hallo gru und", 7, "gru"}, // inside a word
        {"gru Hallo", 0, "gru"},     // at the very start
        {"", 0, ""},                 // empty text: nothing, and nothing read before it
        {" ", 0, ""},
        {"a\nb", 2, "b"},
    };
    for (const Fall& f : faelle) {
        const QString t = QString::fromUtf8(f.text);
        const auto [a, e] = TNotizeigenschaftenFormular::WortAmCursor(t, f.cursor);
        // The result is a start and an end, with the end excluded. For an empty word only the
        // cut-out text is compared, not the position.
        EXPECT_EQ(t.mid(a, e - a), QString::fromUtf8(f.wort)) << f.text << " @" << f.cursor;
    }
}

TEST_F(Notizfenster, VorlageEinfuegenUndBarrierefreiheit) {
    EXPECT_EQ(ZugaenglichkeitPruefen(liste), QStringList());
    auswahl = {2};
    taste(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(formularBereit());
    TNotizeigenschaftenFormular* f = formular();
    EXPECT_EQ(ZugaenglichkeitPruefen(f), QStringList());
    f->meBemerkung->Tonpause = 0;
    f->bearbeiten_vorlageEinfuegen->trigger(); // empty text
    EXPECT_EQ(klang.namen().last(), QStringLiteral("s_fehler"));
    Tippen(QApplication::focusWidget(), QStringLiteral("Danke, gru"));
    f->bearbeiten_vorlageEinfuegen->trigger();
    // Only the word "gru" is replaced by its template; "Danke, " in front of it is kept.
    EXPECT_EQ(f->meBemerkung->Text(), QStringLiteral("Danke, Mit freundlichen Grüßen\r\nAnna"));
    // The cursor stands at the start of the inserted text, behind the seven characters of "Danke,
    // ".
    EXPECT_EQ(f->meBemerkung->textCursor().position(), 7);
    f->meBemerkung->setText(QStringLiteral("xyz"));
    f->bearbeiten_vorlageEinfuegen->trigger();
    EXPECT_EQ(antworten.texte(), QStringList{"Vorlage xyz nicht gefunden!"});
    taste(Qt::Key_Escape);
    zurueck();
}

TEST_F(Notizfenster, ZweiterArbeitsplatz) {
    // A note written by another program shows after the next refresh.
    QString aus;
    // Runs a separate program on the same data directory; its output is shown if the exit code is
    // not 0.
    ASSERT_EQ(
        AdminStarten({"notiz", m.daten, "--von", "3", "--an", "1", "--text", "vom Telefon"}, &aus),
        0)
        << aus.toStdString();
    // The list does not notice the foreign note by itself; the count stays 0 until F5.
    EXPECT_EQ(liste->Zeilenzahl(), 0);
    taste(Qt::Key_F5);
    ASSERT_EQ(liste->Zeilenzahl(), 1);
    EXPECT_EQ(liste->Modell().Zeile(0).value(2), QStringLiteral("vom Telefon"));
    // Another program holds its lock: it cannot be changed here.
    QProcess sperre;
    sperre.start(QStringLiteral(TAVRION_BIN "/tavrion-notizsperre"),
                 {m.daten, QStringLiteral("1")});
    // The program has to finish before the key is pressed, or the lock might not be set yet. The
    // lock outlasts the process, as the refusal below shows.
    ASSERT_TRUE(sperre.waitForFinished(10000));
    ASSERT_EQ(sperre.exitCode(), 0);
    taste(Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(antworten.texte(), QStringList{"Notiz kann nicht gesperrt werden!"});
    EXPECT_EQ(liste->Zeilenzahl(), 0); // locked notes vanish from every list
}

TEST_F(Notizfenster, ZurueckgeschriebenNachNummerUndZuletztGewaehlt) {
    fremdeNotiz(2, 1, QStringLiteral("erste"));
    fremdeNotiz(2, 1, QStringLiteral("zweite"));
    liste->ListeAktualisieren();
    taste(Qt::Key_Down);
    taste(Qt::Key_Return);
    ASSERT_TRUE(formularBereit());
    formular()->meBemerkung->Tonpause = 0;
    // Moves the cursor to the end, so that the typed words are appended to "zweite".
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
    Tippen(QApplication::focusWidget(), QStringLiteral(" ergänzt"));
    // Meanwhile another module leaves a note through the same store.
    TNotiz& dazwischen = notizen->Neu();
    dazwischen.HV = 1;
    dazwischen.Ersteller = 3;
    notizen->TextSetzen(notizen->LetzterIndex(), QStringLiteral("vom Zahlungseingang"));
    ASSERT_TRUE(notizen->Speichern(notizen->LetzterIndex()));
    speichern();
    EXPECT_EQ(datei(), QStringList({"2>1:erste", "2>1:zweite ergänzt", "3>1:vom Zahlungseingang"}));

    // The note selected when the window closes is selected when it opens again.
    taste(Qt::Key_Up);
    const int gewaehlt = liste->Auswahl;
    // The text is compared after reopening, since a row number alone would not prove that it is
    // the same note.
    const QString text = liste->Modell().Zeile(gewaehlt).value(2);
    liste->close();
    // The window is destroyed some time after close(), and the guarded pointer then turns null.
    // Reopening has to wait for that.
    ASSERT_TRUE(QTest::qWaitFor([&] { return liste.isNull(); }, 3000));
    oeffnen();
    EXPECT_EQ(liste->Modell().Zeile(liste->Auswahl).value(2), text);
}

TEST_F(Notizfenster, TextdateienInDenGewaehltenOrdner) {
    fremdeNotiz(9, 1, QStringLiteral("von niemandem"));
    QTemporaryDir ordner;
    // The folder "export" does not exist yet inside the new temporary directory; the export has to
    // create it.
    antworten.eingeben(ordner.path() + QStringLiteral("/export"));
    liste->Datei_Textdatei->trigger();
    const QString pfad = ordner.path() + QStringLiteral("/export/notizen.txt");
    EXPECT_EQ(antworten.texte().value(1), QStringLiteral("Textdatei erstellt!\r\n") + pfad);
    EXPECT_TRUE(QFile::exists(pfad));
    // "Alle Notizen" is for administrators only.
    anwender->AktuellerAnwender().Admin = 0;
    klang.leeren();
    // Called directly, with the administrator right already taken away: the call must refuse with
    // a sound and leave no file.
    liste->TextdateiErstellen(true);
    EXPECT_EQ(klang.namen(), QStringList{"s_fehler"});
    EXPECT_FALSE(QFile::exists(ordner.path() + QStringLiteral("/export/notizenalle.txt")));
}

// In the view of all users: a note for everybody leaves the signed-in user's own copy
// selected, and a reply to a note addressed to somebody else keeps that note and says
// why instead of staying silent.
TEST_F(Notizfenster, AnsichtAllerBenutzer) {
    fremdeNotiz(2, 3, QStringLiteral("für Carl"));
    liste->FilterUmschalten(true);
    ASSERT_EQ(liste->Zeilenzahl(), 1);
    auswahl = {255};
    taste(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(formularBereit());
    formular()->meBemerkung->Tonpause = 0;
    Tippen(QApplication::focusWidget(), QStringLiteral("Ausflug"));
    speichern();
    // Carl's note plus four copies, for users 1, 2, 3 and 5; the inactive user gets none.
    ASSERT_EQ(liste->Zeilenzahl(), 5);
    // Columns: ER, Hv, Wi, Text.
    EXPECT_EQ(liste->Modell().Zeile(liste->Auswahl).value(1), QStringLiteral("A"));
    EXPECT_EQ(liste->Modell().Zeile(liste->Auswahl).value(3), QStringLiteral("Ausflug"));

    // Moves from Anna's own copy to the first row, the note from B to C.
    taste(Qt::Key_Home);
    ASSERT_EQ(liste->Modell().Zeile(liste->Auswahl).value(3), QStringLiteral("für Carl"));
    // Declining the copy asks for the original to be deleted, which Anna may not do because she is
    // not its recipient.
    antworten.antworten(mrNein); // "Kopie behalten?"
    taste(Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(formularBereit());
    formular()->meBemerkung->Tonpause = 0;
    Tippen(QApplication::focusWidget(), QStringLiteral("Erledigt"));
    speichern();
    // The reply is saved although the deletion is refused, so both texts appear and the file keeps
    // the original beside the reply.
    EXPECT_EQ(antworten.texte(),
              QStringList({"Kopie behalten?", "Die Notiz kann nur vom ihrem HV gelöscht werden!"}));
    EXPECT_TRUE(datei().contains(QStringLiteral("2>3:für Carl")));
    EXPECT_TRUE(datei().contains(QStringLiteral("1>2:Erledigt\r\nfür Carl")));
}
