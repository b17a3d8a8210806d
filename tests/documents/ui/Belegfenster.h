/*
 * Sets up a signed-in user, an article store and an open main window anew for each test, and takes
 * them down in the order their dependencies need. The users are saved and one is signed in before
 * the article store is built, because the store's callback reads the current user. The helpers
 * that write or read an article use stores of their own on the same environment, so they deal with
 * saved data and not with what the fixture's store holds in memory. Keys and window queries go
 * through Fensterbedienung, while messages and their replies meet in antworten.
 */
#pragma once

// What the article and line-item window tests share: a data directory with two users
// (1 "Anna" signed in, 2 "Bernd"), the article store as the program makes it (it asks
// the signed-in user whether hidden articles show), keys, prepared answers and sounds.

#include "access/KlangProtokoll.h"
#include "documents/Artikel.h"
#include "hilfe/TestHilfe.h"
#include "hilfe/ui/Fensterbedienung.h"
#include "shell/Anwender.h"
#include "shell/ui/Fensterliste.h"
#include "shell/ui/Grundformular.h"
#include "shell/ui/ListenFormular.h"
#include "shell/ui/Meldungen.h"
#include "store/Datum.h"

#include <QApplication>
#include <QDateTime>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>
#include <memory>

class THauptAttrappe : public TGrundformular {
public:
    // Closing must not delete this window, because the fixture keeps a plain pointer to it and
    // deletes it in TearDown.
    explicit THauptAttrappe(TFensterliste& l) : TGrundformular(l) {
        setObjectName(QStringLiteral("HauptFormular"));
        setAttribute(Qt::WA_DeleteOnClose, false);
    }
};

// Being inline, this is one object for all sources that include the header.
inline const QDateTime Jetzt(QDate(2026, 12, 16), QTime(9, 30));

// The first three values are enough: {"Waage", "WG1", 5990} gives ek 0, ust 19, a visible article
// without serial number or text. The field text may be empty but not null, since its first
// character is read.
struct TArtikelvorlage {
    const char* suchbegriff;
    const char* nummer;
    std::int32_t vk;
    std::int32_t ek = 0;
    std::uint8_t ust = 19;
    bool ausgeblendet = false;
    bool seriennummer = false;
    const char* text = "";
};

// Members are destroyed from last to first, so the order matters: artikel goes before anwender,
// which its callback reads, and m goes last.
struct Belegfenster : ::testing::Test {
    TTestMandant m;
    TKlangProtokoll klang;
    TAntwortVorrat antworten;
    TFensterliste fenster;
    std::unique_ptr<TAnwender> anwender;
    std::unique_ptr<TArtikels> artikel;
    THauptAttrappe* haupt = nullptr;

    void SetUp() override {
        anwender = std::make_unique<TAnwender>(m.umgebung);
        anwender->Laden();
        for (const char* k : {"Anna", "Bernd"}) {
            TAnwenderI* a = anwender->Neu();
            // The first letter becomes the Kuerzel: "A" for Anna, "B" for Bernd.
            a->Kuerzel.setzen(QString::fromLatin1(k).left(1));
            a->Spitzname.setzen(QString::fromLatin1(k));
            a->Aktiv = 1;
            a->AusgeblendeteArtikel = 0; // a new user sees hidden articles
        }
        // If saving fails, SetUp ends here and the test body is skipped, but TearDown still runs;
        // haupt is then null, which delete accepts.
        ASSERT_TRUE(anwender->AlleSpeichern());
        anwender->AnmeldenAls(1);
        // The user is asked at each call, so a test can change the flag or sign in someone else
        // later. Both users start with 0, which makes the answer false.
        artikel = std::make_unique<TArtikels>(
            m.umgebung, [this] { return anwender->AktuellerAnwender().AusgeblendeteArtikel != 0; });
        haupt = new THauptAttrappe(fenster);
        haupt->FensterOeffnen(false);
    }
    void TearDown() override {
        // A prepared answer left over means that an expected question never came, so the test
        // fails.
        EXPECT_EQ(antworten.offen(), QString());
        // The newest window goes first until only haupt remains; the loop relies on a deleted
        // window leaving the list.
        while (fenster.Anzahl() > 1)
            delete fenster.Eintraege().last().fenster.data();
        // Closed windows go before the stores they point to.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete haupt;
    }

    // A saved article, written by another store as another workstation would.
    std::int32_t artikelAnlegen(const TArtikelvorlage& v) {
        TArtikels andere(m.umgebung, [] { return true; });
        TArtikel& a = andere.Neu();
        a.Suchbegriff.setzen(QString::fromUtf8(v.suchbegriff));
        a.Artikelnummer.setzen(QString::fromUtf8(v.nummer));
        a.VK = v.vk;
        a.EK = v.ek;
        a.UstSatz = v.ust;
        a.Ausgeblendet = v.ausgeblendet ? 1 : 0;
        a.HatSeriennummer = v.seriennummer ? 1 : 0;
        // Bearbeiter 2 is not the signed-in user, and the time is 15 December, 9:30, a day before
        // Jetzt. Values a test writes as user 1 at Jetzt can thus be told from these.
        a.Bestand = 7;
        a.Bearbeiter = 2;
        a.Zeitstempel = Datum::ausZeitpunkt(Jetzt.addDays(-1));
        if (*v.text)
            andere.TextSetzen(andere.LetzterIndex(), QString::fromUtf8(v.text));
        const std::int32_t nummer = a.Nummer;
        // This is EXPECT because ASSERT returns without a value and cannot stand in a function
        // that returns one.
        EXPECT_TRUE(andere.Speichern(andere.LetzterIndex()));
        return nummer;
    }
    // The number must belong to a saved article. The entry is returned as a copy, since the store
    // it comes from ends with this function.
    TArtikel artikelInDatei(std::int32_t nummer, QString* text = nullptr) {
        TArtikels alle(m.umgebung, [] { return true; });
        alle.Laden();
        const int i = alle.IndexVon(nummer);
        if (text)
            *text = alle.Text(i);
        TArtikel a = std::as_const(alle).Eintrag(i);
        return a;
    }

    void taste(Qt::Key k, Qt::KeyboardModifiers mod = Qt::NoModifier) {
        Fensterbedienung::Taste(k, mod);
    }
    // Alt+S presses "&Speichern" through its animated click.
    void speichern() { taste(Qt::Key_S, Qt::AltModifier); }
    template <class F> F* aktiv() const { return Fensterbedienung::Aktiv<F>(fenster); }
    template <class F> bool bereit() const { return Fensterbedienung::Bereit<F>(fenster); }
    bool zurueckIn(TbListenFormular* liste) const {
        return Fensterbedienung::ZurueckIn(fenster, liste);
    }
    // The focus is in `feld` (for a combo box: in its line).
    static bool fokusIn(QWidget* feld) {
        // Qt returns null when no widget of the application has the focus; that counts as not in
        // the field.
        QWidget* w = QApplication::focusWidget();
        return w && (w == feld || feld->isAncestorOf(w));
    }
    // Waits up to two seconds with the event loop running. A message shown earlier also counts, so
    // an old one makes this true at once.
    bool meldung() const {
        return QTest::qWaitFor([&] { return !antworten.gezeigt().isEmpty(); }, 2000);
    }
    static QStringList zeilen(TbListenFormular* liste) { return Fensterbedienung::Zeilen(liste); }
};

// Both values go into one arg call, so a "%2" typed as input stays as it is. With "abc" and "VK"
// the text begins "Die Eingabe abc im Feld VK". The field name is read as Latin-1, so UTF-8
// umlauts in it would come out wrong.
inline QString Ungueltig(const QString& eingabe, const char* feld) {
    return QStringLiteral("Die Eingabe %1 im Feld %2 ist kein gültiger Wert.\r\nEs müssen "
                          "gültige Zahlenwerte eingegeben werden")
        .arg(eingabe, QString::fromLatin1(feld));
}
