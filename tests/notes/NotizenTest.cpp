// The note register: its record, what a user sees, and its text exports.

#include "notes/Notizen.h"
#include "hilfe/TestHilfe.h"
#include "store/Datum.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// How the rest of the program leaves a note for somebody.
void hinterlassen(TNotizen& n, int von, int an, const QString& text, bool wichtig = true) {
    // Neu() appends, so the new note is the one at LetzterIndex(). The text is not a field of the
    // record but is set by index, before saving.
    TNotiz& e = n.Neu();
    e.Wichtig = wichtig ? 1 : 0;
    // A fixed time instead of the clock, so that the stored bytes can be foretold.
    e.Zeitstempel = Datum::ausZeitpunkt(QDateTime(QDate(2026, 12, 15), QTime(9, 30)));
    // Numbers of people take one byte in the record, so `von` and `an` have to lie between 0 and
    // 255.
    e.Ersteller = static_cast<std::uint8_t>(von);
    e.HV = static_cast<std::uint8_t>(an);
    n.TextSetzen(n.LetzterIndex(), text);
    ASSERT_TRUE(n.Speichern(n.LetzterIndex()));
}

QStringList texte(TNotizen& n) {
    QStringList l;
    for (int i = 0; i < n.Anzahl(); ++i)
        l << n.Text(i);
    return l;
}

} // namespace

TEST(Notizen, SatzByteFuerByte) {
    TTestMandant m;
    TNotizen n(m.umgebung, [] { return TNotizAnsicht{}; });
    hinterlassen(n, 3, 12, QStringLiteral("Rückruf"));
    const QByteArray dat = m.lesen("notizen_004.dat");
    // 2026-12-15 09:30 is day 46371 + 0.3958333...
    double zeit = 46371.0 + 9.5 / 24.0;
    QByteArray erwartet = QByteArray::fromHex("00000100"
                                              "01000000"
                                              "00000000"
                                              "07000000");
    // The double is appended as it lies in memory, so the test expects the file to use the byte
    // order of the machine. The record comes to 16 + 8 + 8 = 32 bytes.
    erwartet.append(reinterpret_cast<const char*>(&zeit), 8);
    erwartet.append(QByteArray::fromHex("030c01"
                                        "0000000000"));
    EXPECT_EQ(dat.toHex(), erwartet.toHex());
    // The literal is split because "c" is a hex digit and would be drawn into the escape \xfc. In
    // Windows-1252 "ü" is one byte, so the text has seven.
    EXPECT_EQ(m.lesen("notizen_004.txm"), QByteArray("R\xfc"
                                                     "ckruf"));
}

TEST(Notizen, WasEinAnwenderSieht) {
    TTestMandant m;
    TNotizAnsicht ansicht;
    // Captures `ansicht` by reference, so a changed view takes effect at the next Laden() without
    // a new register.
    TNotizen n(m.umgebung, [&] { return ansicht; });
    hinterlassen(n, 2, 1, QStringLiteral("an 1 wichtig"), true);
    hinterlassen(n, 2, 1, QStringLiteral("an 1"), false);
    hinterlassen(n, 1, 2, QStringLiteral("an 2 wichtig"), true);
    hinterlassen(n, 1, 2, QStringLiteral("an 2"), false);
    struct Fall {
        TNotizAnsicht ansicht;
        QStringList erwartet;
    };
    // The values are the user, all users, and important ones alone. Without "all users" the
    // recipient decides, not the author: user 1 wrote both notes to user 2 but does not see them.
    const Fall faelle[] = {
        {{1, false, false}, {"an 1 wichtig", "an 1"}},
        {{1, false, true}, {"an 1 wichtig"}},
        {{1, true, false}, {"an 1 wichtig", "an 1", "an 2 wichtig", "an 2"}},
        {{1, true, true}, {"an 1 wichtig", "an 2 wichtig"}},
        {{2, false, false}, {"an 2 wichtig", "an 2"}},
        {{3, false, false}, {}},
    };
    // Each case changes only the view, never the files: the load must follow it anyway.
    for (const Fall& f : faelle) {
        ansicht = f.ansicht;
        n.Laden();
        EXPECT_EQ(texte(n), f.erwartet)
            << ansicht.anwender << ansicht.alleBenutzer << ansicht.nurWichtige;
    }
}

TEST(Notizen, UngespeicherteNeueNotizSiehtNiemandUndDieReorganisationZaehltSie) {
    TTestMandant m;
    // Two registers over the same files, as if two users had the program open.
    TNotizen a(m.umgebung, [] { return TNotizAnsicht{1, true, false}; });
    TNotizen b(m.umgebung, [] { return TNotizAnsicht{1, true, false}; });
    hinterlassen(a, 1, 1, QStringLiteral("gespeichert"));
    TNotiz& neu = a.Neu();
    neu.HV = 1;
    a.TextSetzen(a.LetzterIndex(), QStringLiteral("nie gespeichert"));
    b.Laden();
    // The note added through `a` without Speichern() does not reach `b`, although it has a
    // recipient and a text.
    EXPECT_EQ(texte(b), QStringList{"gespeichert"});
    EXPECT_EQ(b.Reorganisieren(), 1);
    EXPECT_EQ(m.lesen("notizen_004.txm"), QByteArray("gespeichert"));
}

// Where a number is in the list, also when the list changed after the last answer: a
// load in another order, an append, a removal, a view that hides some.
TEST(Notizen, IndexVonFolgtJederAenderungDerListe) {
    TTestMandant m;
    int ich = 1;
    TNotizen n(m.umgebung, [&] { return TNotizAnsicht{ich, false, false}; });
    // The notes get the numbers 1 to 4. User 1 is the recipient of 1, 3 and 4.
    for (int hv : {1, 2, 1, 1}) {
        TNotiz& e = n.Neu();
        e.HV = static_cast<std::uint8_t>(hv);
        ASSERT_TRUE(n.Speichern(n.LetzterIndex()));
    }
    n.Laden();
    // Asks for all five numbers after each change, so an answer kept from before the change would
    // be noticed.
    const auto index = [&n] {
        QList<int> l;
        for (std::int32_t nr = 1; nr <= 5; ++nr)
            l << n.IndexVon(nr);
        return l;
    };
    // Hiding note 2 moves the later ones up: 3 is at index 1 and 4 at index 2. Number 2 is hidden
    // and 5 does not exist, and both give -1.
    EXPECT_EQ(index(), (QList<int>{0, -1, 1, 2, -1}));
    n.Neu();
    // The new note is found at once at index 3, though it has no recipient yet; the view is not
    // applied until the next load.
    EXPECT_EQ(index(), (QList<int>{0, -1, 1, 2, 3}));
    n.LetztenEntfernen();
    EXPECT_EQ(index(), (QList<int>{0, -1, 1, 2, -1}));
    ich = 2;
    n.Laden();
    // For user 2 just note 2 is left, so it moves to index 0.
    EXPECT_EQ(index(), (QList<int>{-1, 0, -1, -1, -1}));
}

TEST(Notizen, AssignUebernimmtAllesAusserNummerUndText) {
    TTestMandant m;
    TNotizen n(m.umgebung, [] { return TNotizAnsicht{1, true, false}; });
    hinterlassen(n, 4, 255, QStringLiteral("für alle"));
    n.Laden();
    ASSERT_EQ(n.Anzahl(), 1);
    // A copy, not a reference, because Neu() below adds to the list and may move its entries.
    TNotiz quelle = n.Eintrag(0);
    TNotiz& kopie = n.Neu();
    const auto nummer = kopie.Nummer;
    kopie.Assign(quelle);
    EXPECT_EQ(kopie.Nummer, nummer);
    // -1 and 0 mark a note without text. The source does have one, so these values show that
    // Assign() left position and length alone.
    EXPECT_EQ(kopie.Textposition, -1);
    EXPECT_EQ(kopie.Textlaenge, 0);
    EXPECT_EQ(kopie.Ersteller, 4);
    EXPECT_EQ(kopie.HV, 255);
    EXPECT_EQ(kopie.Wichtig, 1);
    EXPECT_EQ(kopie.Zeitstempel, quelle.Zeitstempel);
}

// Four notes for the exports: 1 is locked, 2 has an unknown author, 3 an unknown recipient, and 4
// is new and unsaved.
class NotizExport : public ::testing::Test {
protected:
    void SetUp() override {
        // Fixes the clock, because the first line of the export carries date and time.
        m.umgebung->uhr = [] { return QDateTime(QDate(2026, 12, 15), QTime(14, 3, 9)); };
        hinterlassen(n, 1, 2, QStringLiteral("Hallo Bea"));
        hinterlassen(n, 7, 1, QStringLiteral("Von einem, den es nicht mehr gibt"));
        hinterlassen(n, 2, 9, QStringLiteral("An niemanden"));
        n.Laden();
        ASSERT_TRUE(n.Sperren(0)); // stays locked
        n.Neu();                   // a cancelled new note: locked, no text
    }
    // Knows the numbers 1 and 2. For others it returns nothing, and the export prints the number
    // in brackets, such as (7).
    static std::optional<QString> namen(int nr) {
        if (nr == 1)
            return QStringLiteral("A");
        if (nr == 2)
            return QStringLiteral("Bä");
        return std::nullopt;
    }
    // Declared before `n`, whose initialiser already uses its environment.
    TTestMandant m;
    TNotizen n{m.umgebung, [] { return TNotizAnsicht{1, true, false}; }};
    QTemporaryDir ziel;
};

namespace {
// The files are compared byte for byte, so spelling, spaces and CR LF belong to the expectation.
// The escapes are Windows-1252.
const char* const Kopf = "Notizdatei vom Di 15.12.2026, 14:03:09\r\n"
                         "Erkl\xe4rungen:\r\n"
                         "Nr: Nummer der Notiz.\r\n"
                         "gel.: Notiz gel\xf6scht?\r\n"
                         "ges.: Notiz gesperrt?\r\n"
                         "w: Notiz wichtig?\r\n"
                         "k: Kathegorie der Notiz\r\n"
                         "er: Ersteller der Notiz.\r\n"
                         "HV: HV der Notiz\r\n"
                         "Darunter Inhalt der Notiz\r\n"
                         "\r\n";
}

TEST_F(NotizExport, TextdateiNenntGesperrteUndUnbekannte) {
    // The directory "export" does not exist yet; the export has to create it.
    const QString pfad = n.Textdatei(ziel.path() + "/export", namen);
    EXPECT_EQ(pfad, QDir(ziel.path() + "/export").absoluteFilePath("notizen.txt"));
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A note appears in every section it fits. Number 4 is locked and has author 0 and recipient
    // 0, both unknown, so it stands in all three; number 1 is merely locked.
    const QByteArray erwartet =
        QByteArray(Kopf) +
        "Gesperrte Notizen: \r\n"
        "Nr:1, gel.:0, gesp.:1, w:1, e:A, HV:B\xe4\r\nHallo Bea\r\n\r\n"
        "Nr:4, gel.:0, gesp.:1, w:0, e:(0), HV:(0)\r\n\r\n\r\n"
        "Ersteller nicht bekannt: \r\n"
        "Nr:2, gel.:0, gesp.:0, w:1, e:(7), HV:A\r\nVon einem, den es nicht mehr gibt\r\n\r\n"
        "Nr:4, gel.:0, gesp.:1, w:0, e:(0), HV:(0)\r\n\r\n\r\n"
        "HV nicht bekannt:\r\n"
        "Nr:3, gel.:0, gesp.:0, w:1, e:B\xe4, HV:(9)\r\nAn niemanden\r\n\r\n"
        "Nr:4, gel.:0, gesp.:1, w:0, e:(0), HV:(0)\r\n\r\n\r\n";
    EXPECT_EQ(f.readAll(), erwartet);
}

TEST_F(NotizExport, AlleNotizenMitGeloeschtenUndGesperrten) {
    // Index 1 is note 2. It is locked for the change, and the export below shows "gesp.:0", so
    // saving has released the lock.
    ASSERT_TRUE(n.Sperren(1));
    n.Eintrag(1).Geloescht = 1;
    ASSERT_TRUE(n.Speichern(1));
    QFile f(n.TextdateiAlle(ziel.path(), namen));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Here a note appears once, in the order of the numbers, and the deleted one keeps its text
    // and is marked "gel.:1".
    const QByteArray erwartet =
        QByteArray(Kopf) +
        "Alle Notizen:\r\n"
        "Nr:1, gel.:0, gesp.:1, w:1, e:A, HV:B\xe4\r\nHallo Bea\r\n\r\n"
        "Nr:2, gel.:1, gesp.:0, w:1, e:(7), HV:A\r\nVon einem, den es nicht mehr gibt\r\n\r\n"
        "Nr:3, gel.:0, gesp.:0, w:1, e:B\xe4, HV:(9)\r\nAn niemanden\r\n\r\n"
        "Nr:4, gel.:0, gesp.:1, w:0, e:(0), HV:(0)\r\n\r\n\r\n";
    EXPECT_EQ(f.readAll(), erwartet);
    EXPECT_TRUE(QFileInfo(f.fileName()).fileName() == "notizenalle.txt");
}

TEST_F(NotizExport, TextMitProzentzeichenBleibtWieErIst) {
    // "%1" and "%2" are placeholders of QString::arg(). A text put in before further arguments are
    // filled in would have them replaced.
    hinterlassen(n, 1, 1, QStringLiteral("%1 und %2 bleiben"));
    QFile f(n.TextdateiAlle(ziel.path(), namen));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The line ends on both sides make sure that the whole line is unchanged, not just a part of
    // it.
    EXPECT_TRUE(f.readAll().contains("\r\n%1 und %2 bleiben\r\n"));
}
