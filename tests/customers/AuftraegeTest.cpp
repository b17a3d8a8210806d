// The repair orders: the record byte for byte, what a view shows, the device
// suggestions and the purge.

#include "customers/Auftraege.h"
#include "hilfe/TestHilfe.h"
#include "store/Windows1252.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

// The length goes into a single byte, so a text may have 255 characters at most, and less where
// the field is shorter. Nothing here checks this; an overlong text would run into the next field
// of the expected record.
void kurz(QByteArray& b, int stelle, const QByteArray& text) {
    b[stelle] = static_cast<char>(text.size());
    std::memcpy(b.data() + stelle + 1, text.constData(), static_cast<std::size_t>(text.size()));
}

// Copies the value in the byte order of the machine, which is also how the expected records are
// compared with the file.
template <class T> void zahl(QByteArray& b, int stelle, T wert) {
    std::memcpy(b.data() + stelle, &wert, sizeof wert);
}

// An order as the layout table places it; only the fields the load looks at.
QByteArray satz(std::int32_t nummer, const QByteArray& geraet, double eingang, std::uint8_t status,
                bool garantie, std::uint8_t geloescht = 0, std::uint8_t gesperrt = 0) {
    // Fields not written below stay zero, which reads as an empty text, a date of 0 or an unset
    // mark.
    QByteArray s(552, '\0');
    // The first two bytes decide whether an order counts at all: deleted at 0, locked at 1.
    s[0] = static_cast<char>(geloescht);
    s[1] = static_cast<char>(gesperrt);
    zahl<std::int32_t>(s, 4, nummer);
    // -1 stands for an order without a remark, which is why an empty text file is enough beside
    // these records.
    zahl<std::int32_t>(s, 8, -1);
    kurz(s, 25, "Kunde " + QByteArray::number(nummer));
    zahl<double>(s, 184, eingang);
    kurz(s, 192, geraet);
    s[475] = garantie ? 1 : 0;
    s[548] = static_cast<char>(status);
    return s;
}

// The numbers in display order, so that one comparison checks both the filter and the sorting.
QList<int> nummern(const TAuftraege& a) {
    QList<int> l;
    for (int i = 0; i < a.Anzahl(); ++i)
        l << a.Eintrag(i).Nummer;
    return l;
}

// Each suggestion becomes name and order number, such as "Lupe:1". The number shows which of
// several orders with the same device supplied it.
QStringList vorschlaege(const TAuftraege& a) {
    QStringList l;
    for (int i = 0; i < a.VorschlagAnzahl(); ++i)
        l << QStringLiteral("%1:%2").arg(a.Vorschlag(i).geraet).arg(a.Vorschlag(i).nummer);
    return l;
}

} // namespace

TEST(Auftraege, SatzByteFuerByte) {
    TTestMandant m;
    // No view is passed, as this test writes and never loads.
    TAuftraege a(m.umgebung, {});
    TAuftrag& e = a.Neu();
    e.Zeitstempel = 46371.5;
    e.Bearbeiter = 3;
    e.Kunde.setzen(QStringLiteral("Kühn, Erna"));
    e.Ort.setzen(QStringLiteral("Hamburg"));
    e.EingesandtDurch.setzen(QStringLiteral("Sohn"));
    e.Eingangsdatum = 46370;
    e.Geraet.setzen(QStringLiteral("Braillezeile 40"));
    e.Zubehoer.setzen(QStringLiteral("Netzteil"));
    e.Kurzbeschreibung.setzen(QStringLiteral("Taste 3 klemmt"));
    e.Snr.setzen(QStringLiteral("SN-0815"));
    // A byte with more than two values, unlike a plain yes or no; 2 has to arrive as 2.
    e.GekauftBeiUns = 2;
    e.GekauftAm = 45000;
    e.RMAAngefragtAm = 46371;
    e.RMAErhaltenAm = 46372;
    e.RMA.setzen(QStringLiteral("R-77"));
    e.Garantie = 1;
    // 12.5 has an exact binary form, so the float in the file can be compared byte by byte without
    // rounding.
    e.Preis = 12.5f;
    e.EingeschicktAm = 46373;
    e.ZurueckAm = 46380;
    e.Center = 3;
    e.MDatum.setzen(QStringLiteral("03/2021"));
    e.Status = 6;
    a.TextSetzen(0, QStringLiteral("Kunde ruft zurück"));
    ASSERT_TRUE(a.Speichern(0));

    QByteArray s(552, '\0');
    zahl<std::int32_t>(s, 4, 1);
    zahl<std::int32_t>(s, 8, 0);
    // The length counts bytes in Windows-1252: "Kunde ruft zurück" is 17 there, while UTF-8 would
    // need 18 for the ü.
    zahl<std::int32_t>(s, 12, 17);
    zahl<double>(s, 16, 46371.5);
    s[24] = 3;
    // Each 50-character text takes 51 bytes, so the name at 25 is followed by the town at 76 and
    // the sender at 127.
    kurz(s, 25, Win1252::kodieren(u"Kühn, Erna"));
    kurz(s, 76, "Hamburg");
    kurz(s, 127, "Sohn");
    zahl<double>(s, 184, 46370);
    kurz(s, 192, "Braillezeile 40");
    kurz(s, 243, "Netzteil");
    kurz(s, 294, "Taste 3 klemmt");
    kurz(s, 345, "SN-0815");
    // A single byte at 396, then three of padding, as the date behind it starts at 400. They must
    // be zero in the file too.
    s[396] = 2;
    zahl<double>(s, 400, 45000);
    zahl<double>(s, 408, 46371);
    zahl<double>(s, 416, 46372);
    kurz(s, 424, "R-77");
    s[475] = 1;
    zahl<float>(s, 476, 12.5f);
    zahl<double>(s, 480, 46373);
    zahl<double>(s, 488, 46380);
    s[496] = 3;
    kurz(s, 497, "03/2021");
    s[548] = 6;
    EXPECT_EQ(m.lesen("Auftraege_008.dat").toHex(), s.toHex());
    EXPECT_EQ(m.lesen("Auftraege_008.txm"), Win1252::kodieren(u"Kunde ruft zurück"));
}

// What each view keeps, sorted by the date of receipt; deleted and locked orders never.
TEST(Auftraege, AnsichtUndReihenfolge) {
    TTestMandant m;
    // The dates run against the numbers, so sorting by date gives 4, 2, 3, 1 and can't be mistaken
    // for file order. The deleted order 5 and the locked order 6 have the earliest dates and would
    // stand in front if they slipped through.
    m.schreiben("Auftraege_008.dat", satz(1, "A", 300, 9, true) + satz(2, "B", 100, 2, false) +
                                         satz(3, "C", 200, 9, false) + satz(4, "D", 50, 2, true) +
                                         satz(5, "E", 10, 2, true, 1) +
                                         satz(6, "F", 20, 2, true, 0, 1));
    // Empty but necessary: without its text file the register refuses to open.
    m.schreiben("Auftraege_008.txm", {});
    struct Fall {
        TAuftragAnsicht ansicht;
        QList<int> erwartet;
    };
    // The three values are status, warranty only and no finished ones. Status 0 keeps any status
    // and 9 is the finished one. With {0, true, true}, orders 1 and 4 have a warranty, 1 is
    // finished, and 4 remains.
    const Fall faelle[] = {
        {{0, false, false}, {4, 2, 3, 1}},
        {{2, false, false}, {4, 2}},
        {{9, false, false}, {3, 1}},
        {{0, true, false}, {4, 1}},
        {{0, false, true}, {4, 2}},
        {{0, true, true}, {4}},
        // Warranty only, no finished ones, and the filter "Fertig!": nothing at all.
        {{9, true, true}, {}},
    };
    // The register asks for the view anew at each load, so a single register serves for the whole
    // table.
    TAuftragAnsicht ansicht;
    TAuftraege a(m.umgebung, [&ansicht] { return ansicht; });
    for (const Fall& f : faelle) {
        SCOPED_TRACE(::testing::Message()
                     << f.ansicht.status << f.ansicht.nurGarantie << f.ansicht.keineFertigen);
        ansicht = f.ansicht;
        a.Laden();
        EXPECT_EQ(nummern(a), f.erwartet);
    }
}

// One suggestion per device name, from every order whatever the view shows; a name
// that begins an earlier one adds nothing.
TEST(Auftraege, Geraetevorschlaege) {
    TTestMandant m;
    m.schreiben("Auftraege_008.dat",
                satz(1, "Lupe", 1, 9, false) + satz(2, "Braille 40", 2, 2, false) +
                    satz(3, "Lupe", 3, 2, false) + satz(4, "Braille", 4, 2, false) +
                    satz(5, "Akku", 5, 2, false, 1) + satz(6, "Zeile", 6, 2, false) +
                    satz(7, "Braille 80", 7, 2, false));
    m.schreiben("Auftraege_008.txm", {});
    // This view leaves out order 1, which is finished, yet "Lupe:1" is expected among the
    // suggestions: they are gathered before the view has its say.
    TAuftraege a(m.umgebung, [] { return TAuftragAnsicht{2, false, true}; });
    a.Laden();
    EXPECT_EQ(nummern(a), (QList<int>{2, 3, 4, 6, 7}));
    // Sorted by name. "Lupe" stays with order 1 although order 3 has it too, "Braille" is covered
    // by the earlier "Braille 40", "Braille 80" is a name of its own, and "Akku" belongs to a
    // deleted order.
    EXPECT_EQ(vorschlaege(a), (QStringList{"Braille 40:2", "Braille 80:7", "Lupe:1", "Zeile:6"}));
}

TEST(Auftraege, ReorganisierenNummeriertNeu) {
    TTestMandant m;
    m.schreiben("Auftraege_008.dat", satz(1, "A", 1, 2, false, 1) + satz(2, "B", 2, 2, false) +
                                         satz(3, "C", 3, 2, false, 0, 1) +
                                         satz(4, "D", 4, 2, false));
    m.schreiben("Auftraege_008.txm", {});
    TAuftraege a(m.umgebung, {});
    // The result counts the records removed, here the deleted first and the locked third. Two also
    // remain, so the file size below is what confirms the rest.
    EXPECT_EQ(a.Reorganisieren(), 2);
    const QByteArray dat = m.lesen("Auftraege_008.dat");
    ASSERT_EQ(dat.size(), 2 * 552);
    a.Laden();
    // The survivors close up: B moves from 2 to 1 and D from 4 to 2. A number noted elsewhere
    // before the purge may therefore mean another order afterwards.
    ASSERT_EQ(nummern(a), (QList<int>{1, 2}));
    EXPECT_EQ(a.Eintrag(0).Geraet.text(), QStringLiteral("B"));
    EXPECT_EQ(a.Eintrag(1).Geraet.text(), QStringLiteral("D"));
}

// A copy takes everything but its number and the remark.
TEST(Auftraege, KopieUndPositionstext) {
    TAuftrag quelle;
    quelle.Nummer = 4;
    quelle.Textposition = 10;
    quelle.Textlaenge = 5;
    quelle.Geraet.setzen(QStringLiteral("Braillezeile"));
    // The serial number contains a Qt place marker on purpose. It has to appear literally in the
    // text for the invoice and must not be replaced by another value.
    quelle.Snr.setzen(QStringLiteral("%1 SN-9"));
    quelle.Status = 5;
    TAuftrag kopie;
    kopie.Nummer = 8;
    kopie.Assign(quelle);
    EXPECT_EQ(kopie.Nummer, 8);
    // -1 and 0 mean no remark. Were the position copied, both orders would point at the same piece
    // of the text file.
    EXPECT_EQ(kopie.Textposition, -1);
    EXPECT_EQ(kopie.Textlaenge, 0);
    EXPECT_EQ(kopie.Geraet.text(), QStringLiteral("Braillezeile"));
    EXPECT_EQ(kopie.Status, 5);
    EXPECT_EQ(TAuftraege::Positionstext(kopie),
              QStringLiteral("Reparatur Ihres Braillezeile, #%1 SN-9\r\nDurchgeführte Arbeiten:\r\n"
                             "-\r\n- Grundreinigung des Gerätes\r\n- Endtest des Gerätes\r\n"));
}

TEST(Auftraege, FehlendeTextdatei) {
    TTestMandant m;
    // Just the record file is written, so that the constructor meets a register that is only half
    // there.
    m.schreiben("Auftraege_008.dat", satz(1, "A", 1, 2, false));
    try {
        TAuftraege a(m.umgebung, {});
        FAIL() << "ohne Textdatei geöffnet";
    } catch (const StoreFehler& f) {
        EXPECT_EQ(f.text(), QStringLiteral("Auftragsdatei nicht gefunden oder gesperrt!"));
    }
}
