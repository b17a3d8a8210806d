// The business documents' stores: their records byte for byte against fixtures written
// from the layout tables alone, the number drawing with its edge cases, the view of the
// document list, copying, hiding articles, and a document made as a workstation makes it.

#include "customers/Adressen.h"
#include "documents/Artikel.h"
#include "documents/Belegdaten.h"
#include "documents/Belegerstellung.h"
#include "documents/Positionen.h"
#include "documents/Vorgaenge.h"
#include "hilfe/TestHilfe.h"
#include "store/Datum.h"

#include <QFileInfo>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Writes a short string as the record holds it: one length byte, then the text bytes without a
// terminator. For "RE-2026-007" at 27, byte 27 becomes 11 and the text fills 28 to 38. The rest of
// the field keeps what the buffer held, and the buffer must already be long enough.
void kurz(QByteArray& b, int stelle, const QByteArray& text) {
    b[stelle] = static_cast<char>(text.size());
    std::memcpy(b.data() + stelle + 1, text.constData(), static_cast<std::size_t>(text.size()));
}
// Copies the value's bytes in the machine's own order. Callers name the type explicitly because it
// fixes how many bytes are written; memcpy also makes the offset's alignment irrelevant.
template <class T> void zahl(QByteArray& b, int stelle, T wert) {
    std::memcpy(b.data() + stelle, &wert, sizeof wert);
}
// Counterpart of zahl: the type named by the caller decides how many bytes are read. The tests
// check the file size first, so that the offset lies inside the data.
template <class T> T lies(const QByteArray& b, int stelle) {
    T wert;
    std::memcpy(&wert, b.constData() + stelle, sizeof wert);
    return wert;
}

// Opens a store of its own on the test's data directory. A second call on the same directory
// therefore acts as another workstation, with its own loaded list over shared files. The view is
// captured by value, so it outlives the caller's variable.
TwwVorgaenge vorgaenge(TTestMandant& m, TVorgangsAnsicht a = {}) {
    return TwwVorgaenge(m.umgebung, [a] { return a; });
}

} // namespace

// Reads a handwritten record field by field, then saves it and compares the bytes, so that both
// directions are tied to fixed offsets rather than to the struct's own definition.
TEST(Belegsaetze, VorgangWieDieDateiIhnHaelt) {
    TTestMandant m;
    // Filled with zeros so that gaps between the fields and unused string bytes have a known value
    // for the final comparison.
    QByteArray satz(272, '\0');
    zahl<std::int32_t>(satz, 4, 1);
    // Start 0 and length 13 match the text file written below: `Kopf$&$intern` has 4 + 3 + 6
    // bytes.
    zahl<std::int32_t>(satz, 8, 0);
    zahl<std::int32_t>(satz, 12, 13);
    zahl<double>(satz, 16, Datum::ausDatum(QDate(2026, 3, 1)) + 0.5);
    satz[24] = 3; // Bearbeiter
    satz[25] = 5; // Rechnung
    satz[26] = 3; // ausgeliefert
    kurz(satz, 27, "RE-2026-007");
    zahl<std::int32_t>(satz, 60, 1);
    zahl<std::int32_t>(satz, 64, 0);
    zahl<std::int32_t>(satz, 68, 42);
    zahl<double>(satz, 72, Datum::ausDatum(QDate(2026, 3, 1)));
    zahl<double>(satz, 80, Datum::ausDatum(QDate(2026, 3, 5)));
    // Net, VAT and gross in cents: 10000 + 1900 = 11900. The open amount at 104 is set to a
    // different value, so that mixing it up with gross would show.
    zahl<std::int32_t>(satz, 88, 10000);
    zahl<std::int32_t>(satz, 92, 1900);
    zahl<std::int32_t>(satz, 96, 11900);
    satz[100] = 14;
    satz[101] = 2;
    satz[102] = 8;
    zahl<std::int32_t>(satz, 104, 5000);
    zahl<double>(satz, 112, Datum::ausDatum(QDate(2026, 3, 10)));
    satz[120] = 3;
    satz[121] = 1;
    // The file holds one byte per character, here \xfc for ü, while text() must return proper
    // Unicode. The hex escape ends by itself because the letters r and l after it are not hex
    // digits.
    kurz(satz, 122, "Braillezeile f\xfcr Herrn M\xfcller");
    zahl<double>(satz, 176, Datum::ausDatum(QDate(2026, 5, 30)));
    satz[184] = 1;
    kurz(satz, 185, "1 Woche");
    satz[216] = 1;
    satz[217] = 1;
    satz[218] = 2;
    kurz(satz, 219, "Kurz");
    m.schreiben("wwVorgaenge_007.dat", satz);
    m.schreiben("wwVorgaenge_007.txm", "Kopf$&$intern");

    auto v = vorgaenge(m);
    // The last argument loads the records whatever the view says.
    v.Laden(0, 0, true);
    ASSERT_EQ(v.Anzahl(), 1);
    const TwwVorgang& e = v.Eintrag(0);
    EXPECT_EQ(e.Vorgangsnummer.text(), QStringLiteral("RE-2026-007"));
    EXPECT_EQ(e.Kunde, 42);
    EXPECT_EQ(Datum::zuDatum(e.Liefertermin), QDate(2026, 3, 5));
    EXPECT_EQ(e.Brutto, 11900);
    EXPECT_EQ(e.Offen, 5000);
    EXPECT_EQ(e.SkontoTage, 8);
    EXPECT_EQ(e.Zahlkonto, 3);
    EXPECT_EQ(e.Betreff.text(), QStringLiteral("Braillezeile für Herrn Müller"));
    EXPECT_EQ(Datum::zuDatum(e.Bindefrist), QDate(2026, 5, 30));
    EXPECT_EQ(e.Lieferzeit.text(), QStringLiteral("1 Woche"));
    EXPECT_EQ(e.KeineMwSt, 1);
    EXPECT_EQ(e.Freigabe, 2);
    EXPECT_EQ(e.Braille.text(), QStringLiteral("Kurz"));
    // The text file keeps two texts in one string, separated by `$&$`; Zerlegen splits them.
    const TTextpaar text = TTextpaar::Zerlegen(v.Text(0));
    EXPECT_EQ(text.erstes, QStringLiteral("Kopf"));
    EXPECT_EQ(text.zweites, QStringLiteral("intern"));

    // Written back unchanged, the record is the fixture byte for byte.
    ASSERT_TRUE(v.Speichern(0));
    // Comparing the whole record also covers bytes that no check above reads, such as offset 101
    // and the gaps, and shows that the save leaves no lock mark behind at offset 1.
    EXPECT_EQ(m.lesen("wwVorgaenge_007.dat"), satz);
}

TEST(Belegsaetze, PositionUndArtikelWieDieDateiSieHaelt) {
    TTestMandant m;
    QByteArray pos(80, '\0');
    zahl<std::int32_t>(pos, 4, 1);
    // A text position of -1 means that the record has no text, which is why an empty text file is
    // enough here.
    zahl<std::int32_t>(pos, 8, -1);
    zahl<std::int32_t>(pos, 28, 9);    // Vorgang
    zahl<std::int32_t>(pos, 32, 4);    // Artikel
    zahl<std::int32_t>(pos, 36, 3);    // Menge
    pos[40] = 7;                       // UstSatz
    zahl<std::int32_t>(pos, 44, 1999); // Preis
    kurz(pos, 48, "SN-4711");
    m.schreiben("wwPositionen_002.dat", pos);
    m.schreiben("wwPositionen_002.txm", "");
    TwwPositionen p(m.umgebung);
    // Loading takes the items of one document. Asking for document 8 further down replaces the
    // list with an empty one, since the single item belongs to document 9.
    p.Laden(9);
    ASSERT_EQ(p.Anzahl(), 1);
    EXPECT_EQ(p.Eintrag(0).Menge, 3);
    EXPECT_EQ(p.Eintrag(0).UstSatz, 7);
    EXPECT_EQ(p.Eintrag(0).Preis, 1999);
    EXPECT_EQ(p.Eintrag(0).Seriennummer.text(), QStringLiteral("SN-4711"));
    p.Laden(8);
    EXPECT_EQ(p.Anzahl(), 0);

    QByteArray art(208, '\0');
    zahl<std::int32_t>(art, 4, 1);
    zahl<std::int32_t>(art, 8, -1);
    art[24] = 2;
    art[25] = 0;
    kurz(art, 26, "BZ40");
    kurz(art, 57, "Braillezeile 40");
    art[108] = 19;
    zahl<std::int32_t>(art, 112, 250000);
    zahl<std::int32_t>(art, 116, 399000);
    kurz(art, 120, "Brailletec");
    kurz(art, 151, "X-40");
    art[182] = 1;
    zahl<std::int32_t>(art, 184, 5);
    art[188] = 1;
    // The reserve has to be read as well, not skipped; 77 is there to be recognised.
    zahl<std::int32_t>(art, 192, 77);
    m.schreiben("Artikel_003.dat", art);
    m.schreiben("Artikel_003.txm", "");
    TArtikels a(m.umgebung, [] { return false; });
    a.Laden();
    ASSERT_EQ(a.Anzahl(), 1);
    const TArtikel& e = a.Eintrag(0);
    EXPECT_EQ(e.Artikelnummer.text(), QStringLiteral("BZ40"));
    EXPECT_EQ(e.EK, 250000);
    EXPECT_EQ(e.VK, 399000);
    EXPECT_EQ(e.Hersteller.text(), QStringLiteral("Brailletec"));
    EXPECT_EQ(e.FremdeNr.text(), QStringLiteral("X-40"));
    EXPECT_EQ(e.Bestand, 5);
    EXPECT_EQ(e.HatSeriennummer, 1);
    EXPECT_EQ(e.Reserve[0], 77);

    // New records: the defaults land at their offsets.
    TwwPosition& neu = p.Neu();
    (void)neu;
    const QByteArray dat = m.lesen("wwPositionen_002.dat");
    // Neu appends to the file at once, before any save: 80 bytes become 160, and the new record
    // starts at offset 80.
    ASSERT_EQ(dat.size(), 160);
    EXPECT_EQ(lies<std::int32_t>(dat, 80 + 4), 2);
    // No text yet.
    EXPECT_EQ(lies<std::int32_t>(dat, 80 + 8), -1);
    EXPECT_EQ(static_cast<int>(dat[80 + 1]), 1); // locked until its first save
    EXPECT_EQ(static_cast<int>(dat[80 + 40]), 19);

    // In a data directory of its own: the items above name documents this one lacks.
    TTestMandant leer;
    auto v = vorgaenge(leer);
    v.Neu();
    const QByteArray vdat = leer.lesen("wwVorgaenge_007.dat");
    ASSERT_EQ(vdat.size(), 272);
    // The kind and status that a new document has before a caller sets its own.
    EXPECT_EQ(static_cast<int>(vdat[25]), 1); // Angebot
    EXPECT_EQ(static_cast<int>(vdat[26]), 1); // vorbereitet
    EXPECT_EQ(lies<std::int32_t>(vdat, 8), -1);
}

// Each counter takes eight bytes: the year at 0, the kind at 2 and the last number at 4. The third
// argument of LetzteNummer sets the counter unless it is -1, and the last one decides whether the
// next number is drawn.
TEST(Nummernvergabe, ZaehlerJeJahrUndArtWieDieDateiSieHaelt) {
    TTestMandant m;
    // A file of an existing installation: RE 2015 at 87, AN 2015 at 5.
    QByteArray datei(16, '\0');
    zahl<std::uint16_t>(datei, 0, 2015);
    datei[2] = 5;
    zahl<std::int32_t>(datei, 4, 87);
    zahl<std::uint16_t>(datei, 8, 2015);
    datei[10] = 1;
    zahl<std::int32_t>(datei, 12, 5);
    m.schreiben("letzteNummer_002.dat", datei);
    auto v = vorgaenge(m);

    // Drawing raises the stored 87 to 88 and answers the new value.
    EXPECT_EQ(v.LetzteNummer(2015, 5, -1, true), 88);
    EXPECT_EQ(v.LetzteNummer(2015, 1, -1, false), 5); // read only
    EXPECT_EQ(v.LetzteNummer(2015, 1, 3, false), 3);  // the administrator sets it back
    // A new year starts at 1; the old pair stays.
    EXPECT_EQ(v.LetzteNummer(2016, 5, -1, true), 1);
    // Reading a pair that is not there creates it with 1, so the next draw gives 2.
    EXPECT_EQ(v.LetzteNummer(2016, 1, -1, false), 1);
    EXPECT_EQ(v.LetzteNummer(2016, 1, -1, true), 2);

    const QByteArray jetzt = m.lesen("letzteNummer_002.dat");
    // Two pairs were there and two were added for 2016, so 4 × 8 = 32 bytes. The old pairs keep
    // their places, and the new ones follow at 16 and 24 in the order in which they were first
    // asked for.
    ASSERT_EQ(jetzt.size(), 32);
    EXPECT_EQ(lies<std::int32_t>(jetzt, 4), 88);
    EXPECT_EQ(lies<std::int32_t>(jetzt, 12), 3);
    EXPECT_EQ(lies<std::uint16_t>(jetzt, 16), 2016);
    EXPECT_EQ(static_cast<int>(jetzt[18]), 5);
    EXPECT_EQ(lies<std::int32_t>(jetzt, 20), 1);
    // The fourth pair starts at 24, so its counter lies at 28. It was created with 1 and then
    // drawn once.
    EXPECT_EQ(lies<std::int32_t>(jetzt, 28), 2);
}

TEST(Nummernvergabe, ErsteSpeicherungZiehtDieNummerDesSpeichertages) {
    TTestMandant m;
    auto v = vorgaenge(m);
    // Each document is dated 31 December 2026, whatever day it is saved on, so a number of 2027
    // can come only from the day passed to ErstmalsSpeichern. Answers the index that the save
    // needs.
    const auto neu = [&](std::uint8_t art) {
        TwwVorgang& e = v.Neu();
        e.Art = art;
        e.Datum = Datum::ausDatum(QDate(2026, 12, 31));
        return v.LetzterIndex();
    };
    // Made on 31 December, first saved on 2 January: the new year's number.
    int i = neu(TVorgangsart::Rechnung);
    ASSERT_TRUE(v.ErstmalsSpeichern(i, QDate(2026, 12, 31)));
    EXPECT_EQ(v.Eintrag(i).Vorgangsnummer.text(), QStringLiteral("RE-2026-001"));
    i = neu(TVorgangsart::Rechnung);
    ASSERT_TRUE(v.ErstmalsSpeichern(i, QDate(2027, 1, 2)));
    EXPECT_EQ(v.Eintrag(i).Vorgangsnummer.text(), QStringLiteral("RE-2027-001"));
    i = neu(TVorgangsart::Angebot);
    ASSERT_TRUE(v.ErstmalsSpeichern(i, QDate(2027, 1, 2)));
    // Quotes count separately: this is their first number in 2027 although an invoice of that year
    // already has one.
    EXPECT_EQ(v.Eintrag(i).Vorgangsnummer.text(), QStringLiteral("AN-2027-001"));

    // Counter 1000: four digits, sorted byte by byte between 100 and 101.
    v.LetzteNummer(2027, TVorgangsart::Rechnung, 99, false);
    // With the counter set to 99, these two saves take 100 and 101.
    for (int k = 0; k < 2; ++k)
        ASSERT_TRUE(v.ErstmalsSpeichern(neu(TVorgangsart::Rechnung), QDate(2027, 1, 2)));
    v.LetzteNummer(2027, TVorgangsart::Rechnung, 999, false);
    i = neu(TVorgangsart::Rechnung);
    ASSERT_TRUE(v.ErstmalsSpeichern(i, QDate(2027, 1, 2)));
    EXPECT_EQ(v.Eintrag(i).Vorgangsnummer.text(), QStringLiteral("RE-2027-1000"));
    auto anderer = vorgaenge(m);
    anderer.Laden(0, 0, false);
    QStringList nummern;
    for (int k = 0; k < anderer.Anzahl(); ++k)
        nummern << anderer.Eintrag(k).Vorgangsnummer.text();
    // RE-2027-100 is the beginning of RE-2027-1000 and so comes first; at the next differing
    // character 0 sorts before 1, which puts 1000 ahead of 101. The order is that of the document
    // numbers, not the order of creation.
    EXPECT_EQ(nummern, (QStringList{"AN-2027-001", "RE-2026-001", "RE-2027-001", "RE-2027-100",
                                    "RE-2027-1000", "RE-2027-101"}));
}

// A number may be used up only by a save that succeeds. Two refusals are tried, a held lock and a
// foreign change, and the next document must still get 001.
TEST(Nummernvergabe, AbgelehnteSpeicherungGibtIhreNummerZurueck) {
    TTestMandant m;
    auto v = vorgaenge(m);
    TwwVorgang& e = v.Neu();
    e.Art = TVorgangsart::Rechnung;
    const int i = v.LetzterIndex();
    // Another workstation holds the record's lock: the save is refused.
    auto anderer = vorgaenge(m);
    anderer.Laden(0, 0, true);
    {
        // A file handle of its own stands for the other workstation. The block ends its life, so
        // the lock does not reach into the next case.
        TDatei d =
            TDatei::oeffnen(v.DatPfad(), TDatei::Modus::LesenSchreiben, m.umgebung->wartezeit);
        d.sperren(TSperrbereich::Satz(e.Nummer), true, m.umgebung->wartezeit);
        // Shortened only after the lock is held, so that the refused save gives up after 50 ms
        // instead of the full wait. The store shares this environment and sees the new value; it
        // is put back below for the later steps.
        m.umgebung->wartezeit = std::chrono::milliseconds(50);
        EXPECT_THROW((void)v.ErstmalsSpeichern(i, QDate(2026, 6, 1)), StoreFehler);
    }
    // The record in memory must lose the drawn number too, otherwise a later save would take the
    // document for a numbered one.
    EXPECT_TRUE(v.Eintrag(i).Vorgangsnummer.text().isEmpty());
    // No counter was written: the number was never used.
    EXPECT_TRUE(m.lesen("letzteNummer_002.dat").isEmpty());
    m.umgebung->wartezeit = std::chrono::milliseconds(2000);

    // The record was changed elsewhere meanwhile: refused with a message, number back.
    {
        TDatei d =
            TDatei::oeffnen(v.DatPfad(), TDatei::Modus::LesenSchreiben, m.umgebung->wartezeit);
        const std::int32_t fremd = 99;
        // Offset 68 is the customer field of the first record. Writing it past the store makes the
        // file differ from what the store last saw.
        d.schreiben(68, &fremd, sizeof fremd);
    }
    const TStatus st = v.ErstmalsSpeichern(i, QDate(2026, 6, 1));
    // A conflict comes back as a status, unlike the held lock above, which throws.
    EXPECT_EQ(st.art(), FehlerArt::Konflikt);
    EXPECT_TRUE(m.lesen("letzteNummer_002.dat").isEmpty());

    TwwVorgang& zweiter = v.Neu();
    zweiter.Art = TVorgangsart::Rechnung;
    ASSERT_TRUE(v.ErstmalsSpeichern(v.LetzterIndex(), QDate(2026, 6, 1)));
    // The first number is still free after both refusals.
    EXPECT_EQ(v.Eintrag(v.LetzterIndex()).Vorgangsnummer.text(), QStringLiteral("RE-2026-001"));
}

TEST(Belegliste, DieAnsichtWaehltDieVorgaenge) {
    TTestMandant m;
    {
        auto v = vorgaenge(m);
        // (kind, status, customer, release)
        const int belege[][4] = {{1, 1, 10, 2}, {5, 3, 10, 2}, {5, 4, 11, 2}, {1, 5, 11, 2},
                                 {8, 5, 12, 1}, {7, 3, 12, 2}, {9, 5, 11, 0}};
        // The records get the numbers 1 to 7 in the order of the table, and the expected lists
        // below name them by these numbers. Records 1 to 3 form chain 1, records 4 to 7 chain 4.
        for (const auto& b : belege) {
            TwwVorgang& e = v.Neu();
            e.Art = static_cast<std::uint8_t>(b[0]);
            e.Status = static_cast<std::uint8_t>(b[1]);
            e.Kunde = b[2];
            e.Freigabe = static_cast<std::uint8_t>(b[3]);
            e.Kette = e.Nummer <= 3 ? 1 : 4;
            ASSERT_TRUE(v.ErstmalsSpeichern(v.LetzterIndex(), QDate(2026, 6, 1)));
        }
        v.Neu(); // never saved: never shown
    }
    // Loads a fresh store with the given view and answers the record numbers it shows. They are
    // sorted because the list itself is ordered by document number, which would mix the kinds.
    const auto nummern = [&](TVorgangsAnsicht a, std::int32_t kette = 0, std::int32_t kunde = 0,
                             bool alle = false) {
        auto v = vorgaenge(m, a);
        v.Laden(kette, kunde, alle);
        std::vector<int> n;
        for (int k = 0; k < v.Anzahl(); ++k)
            n.push_back(v.Eintrag(k).Nummer);
        std::sort(n.begin(), n.end());
        return n;
    };
    using V = std::vector<int>;
    TVorgangsAnsicht a;
    EXPECT_EQ(nummern(a), (V{1, 2, 3, 4, 5, 6, 7}));
    a.art = 5;
    EXPECT_EQ(nummern(a), (V{2, 3}));
    a = {};
    a.status = 5;
    EXPECT_EQ(nummern(a), (V{4, 5, 7}));
    a = {};
    a.erledigteAus = true;
    // Records 3, 4, 5 and 7 go: those with status 4 or 5.
    EXPECT_EQ(nummern(a), (V{1, 2, 6}));
    a = {};
    a.muellAus = true; // thrown-away quotes and orders go, the thrown-away cancellation stays
    // Records 4, 5 and 7 all have status 5, but 5 is the cancellation and stays.
    EXPECT_EQ(nummern(a), (V{1, 2, 3, 5, 6}));
    a = {};
    a.nurFreizugebende = true;
    // Record 5 is the only one whose release value is 1.
    EXPECT_EQ(nummern(a), (V{5}));
    a = {};
    a.offenePosten = true;
    // Records 2 and 6 are the two with status 3, delivered.
    EXPECT_EQ(nummern(a), (V{2, 6}));
    // The customer wins over the open items.
    a.nurKunde = true;
    // The open-items switch is still set here. Records 4 and 7, with status 5, appear all the
    // same, so the customer decides alone.
    EXPECT_EQ(nummern(a, 0, 11), (V{3, 4, 7}));
    a = {};
    a.nurKette = true;
    EXPECT_EQ(nummern(a, 4), (V{4, 5, 6, 7}));
    a.art = 5;
    // Asking for everything overrides both the chain and the kind still set in the view. The
    // record that was never saved stays out even so.
    EXPECT_EQ(nummern(a, 0, 0, true), (V{1, 2, 3, 4, 5, 6, 7}));
}

// The source gets a value in each field that a copy must either take over or reset, so that a
// field left at its default cannot pass by accident.
TEST(Belegliste, KopierenUndLeereintrag) {
    TTestMandant m;
    auto v = vorgaenge(m);
    TwwVorgang& q = v.Neu();
    q.Art = TVorgangsart::Rechnung;
    q.Status = TVorgangsstatus::Ausgeliefert;
    q.Kunde = 7;
    q.Kette = 1;
    q.Vorgaenger = 3;
    q.Netto = 100;
    q.Brutto = 119;
    q.Offen = 19;
    q.TageNetto = 14;
    q.Freigabe = 2;
    q.Betreff.setzen(QStringLiteral("Betreff"));
    q.Zahldatum = 5;
    ASSERT_TRUE(v.ErstmalsSpeichern(0, QDate(2026, 6, 1)));
    v.TextSetzen(0, QStringLiteral("Kopf$&$intern"));
    ASSERT_TRUE(v.Speichern(0));
    TwwVorgang& k = v.Neu();
    // Copies into a record that already exists in the store: it keeps its own number 2 and takes
    // the customer, terms, release and subject. Document number, chain, amounts and payment date
    // start afresh, because they belong to the original alone.
    k.Kopieren(v.Eintrag(0));
    EXPECT_EQ(k.Nummer, 2);
    EXPECT_EQ(k.Art, TVorgangsart::Rechnung);
    EXPECT_EQ(k.Kunde, 7);
    EXPECT_EQ(k.TageNetto, 14);
    EXPECT_EQ(k.Freigabe, 2);
    EXPECT_EQ(k.Betreff.text(), QStringLiteral("Betreff"));
    EXPECT_EQ(k.Status, TVorgangsstatus::Vorbereitet);
    EXPECT_TRUE(k.Vorgangsnummer.text().isEmpty());
    // The copy must not point at the original's text in the text file.
    EXPECT_EQ(k.Textposition, -1);
    EXPECT_EQ(k.Kette + k.Vorgaenger + k.Netto + k.Brutto + k.Offen, 0);
    EXPECT_EQ(k.Zahldatum, 0);

    // Through a const reference, an index outside the list answers an empty entry with number 0
    // instead of failing.
    const auto& fest = static_cast<const TwwVorgaenge&>(v);
    EXPECT_EQ(fest.Eintrag(-1).Nummer, 0);
    EXPECT_EQ(fest.Eintrag(-1).Art, TVorgangsart::Angebot);
    EXPECT_EQ(fest.Eintrag(99).Textposition, -1);
}

TEST(Artikelstamm, KopierenAusblendenUndReihenfolge) {
    TTestMandant m;
    bool zeigen = false;
    // The switch is captured by reference, so changing `zeigen` takes effect at the next Laden.
    TArtikels a(m.umgebung, [&] { return zeigen; });
    const auto anlegen = [&](const char* nr, const char* begriff) {
        TArtikel& e = a.Neu();
        e.Artikelnummer.setzen(QString::fromUtf8(nr));
        e.Suchbegriff.setzen(QString::fromUtf8(begriff));
        e.Bestand = 3;
        EXPECT_TRUE(a.Speichern(a.LetzterIndex()));
    };
    anlegen("BZ40", "Braillezeile 40");
    // Thirty characters fill the article number completely, which leaves no room for the K that a
    // copy appends.
    anlegen("123456789012345678901234567890", "Zeilenhalter");
    anlegen("SW", "Bildschirmleser");

    TArtikel k;
    k.Kopieren(a.Eintrag(0));
    EXPECT_EQ(k.Artikelnummer.text(), QStringLiteral("BZ40K"));
    EXPECT_EQ(k.Suchbegriff.text(), QStringLiteral("Braillezeile 40 - Kopie"));
    // A copied article has no stock of its own, although the source has 3.
    EXPECT_EQ(k.Bestand, 0);
    k.Kopieren(a.Eintrag(1));
    // Already full, the number is taken over unchanged rather than cut to make room.
    EXPECT_EQ(k.Artikelnummer.text(), QStringLiteral("123456789012345678901234567890"));

    a.Laden();
    ASSERT_EQ(a.Anzahl(), 3);
    // Loading sorts by search term, so the article created last, number 3, is now at index 0.
    EXPECT_EQ(a.Eintrag(0).Suchbegriff.text(), QStringLiteral("Bildschirmleser"));
    EXPECT_EQ(a.Ausblenden(0), TAusblendung::Erledigt);
    EXPECT_EQ(a.Ausblenden(0), TAusblendung::SchonAusgeblendet);
    a.Laden();
    ASSERT_EQ(a.Anzahl(), 2);
    EXPECT_EQ(a.ArtikelMit(3).Nummer, 0); // hidden: not loaded
    zeigen = true;
    a.Laden();
    ASSERT_EQ(a.Anzahl(), 3);
    // The index is looked up again because reloading may move an article; the number 3 stays.
    const int i = a.IndexVon(3);
    EXPECT_EQ(AusgeblendetText(a.Eintrag(i).Ausgeblendet), QStringLiteral("a"));
    EXPECT_EQ(a.Ausblenden(i), TAusblendung::SchonAusgeblendet);
    EXPECT_EQ(a.Einblenden(i), TAusblendung::Erledigt);
    EXPECT_EQ(AusgeblendetText(a.Eintrag(i).Ausgeblendet), QString());
    // Another workstation holds the article.
    TArtikels b(m.umgebung, [] { return true; });
    b.Laden();
    // The second store keeps the lock until the end of the test, so hiding the article from the
    // first one must report it as locked.
    ASSERT_TRUE(b.Sperren(b.IndexVon(3)));
    EXPECT_EQ(a.Ausblenden(i), TAusblendung::Gesperrt);
}

namespace {

// Prices are in cents, and the text may hold a short and a long form separated by `$&$`.
// ASSERT_TRUE needs a function returning void; when it fails it leaves this helper, not the
// calling test.
void artikelAnlegen(TArtikels& a, const char* begriff, std::int32_t ek, std::int32_t vk,
                    std::uint8_t satz, const QString& text = {}) {
    TArtikel& e = a.Neu();
    e.Suchbegriff.setzen(QString::fromUtf8(begriff));
    e.EK = ek;
    e.VK = vk;
    e.UstSatz = satz;
    a.TextSetzen(a.LetzterIndex(), text);
    ASSERT_TRUE(a.Speichern(a.LetzterIndex()));
}

} // namespace

TEST(Belegerstellung, WieAmArbeitsplatzMitPositionenSummenUndNummer) {
    TTestMandant m;
    TArtikels artikel(m.umgebung, [] { return true; });
    artikelAnlegen(artikel, "Braillezeile", 1000, 1999, 19, QStringLiteral("Zeile$&$Lang"));
    artikelAnlegen(artikel, "Buch", 100, 150, 7);
    artikelAnlegen(artikel, "Teuer", 0, 2000000000, 19);
    // Reloaded after the articles were created; the orders below name them by number, in the order
    // of creation.
    artikel.Laden();
    auto v = vorgaenge(m);
    TwwPositionen p(m.umgebung);

    TBelegauftrag auftrag;
    auftrag.art = TVorgangsart::Rechnung;
    auftrag.kunde = 5;
    auftrag.bearbeiter = 2;
    auftrag.jetzt = QDateTime(QDate(2026, 12, 16), QTime(10, 0));
    // Each pair is an article number and a quantity.
    auftrag.posten = {{1, 3}, {2, 1}};
    const TBelegergebnis e = BelegAnlegen(v, artikel, p, auftrag);
    ASSERT_TRUE(e.status) << e.status.text().toStdString();
    EXPECT_EQ(e.vorgangsnummer, QStringLiteral("RE-2026-001"));
    // Read through a second store, so that the checks see what is in the file and not what the
    // first store has in memory.
    auto anderer = vorgaenge(m);
    anderer.Laden(0, 0, true);
    ASSERT_EQ(anderer.Anzahl(), 1);
    const TwwVorgang& r = anderer.Eintrag(0);
    EXPECT_EQ(r.Netto, 5997 + 150);
    // VAT is rounded once per rate: 19 % of 5997 is 1139.43 and gives 1139, 7 % of 150 is 10.5 and
    // gives 11.
    EXPECT_EQ(r.MwSt, 1139 + 11);
    EXPECT_EQ(r.Brutto, 5997 + 150 + 1139 + 11);
    EXPECT_EQ(r.Offen, r.Brutto);
    // A document without a predecessor starts its own chain.
    EXPECT_EQ(r.Kette, r.Nummer);
    EXPECT_EQ(r.Freigabe, 1);
    EXPECT_EQ(r.TageNetto, 14);
    EXPECT_EQ(Datum::zuDatum(r.Datum), QDate(2026, 12, 16));
    p.Laden(r.Nummer);
    ASSERT_EQ(p.Anzahl(), 2);
    EXPECT_EQ(p.Eintrag(0).Preis, 1999);
    EXPECT_EQ(p.Eintrag(0).Menge, 3);
    // The item gets its own copy of the article's text, both halves included.
    EXPECT_EQ(p.Text(0), QStringLiteral("Zeile$&$Lang"));
    EXPECT_EQ(p.Eintrag(1).UstSatz, 7);

    // A purchase order is priced with the purchase price; a cancellation is negated.
    auftrag.art = TVorgangsart::Bestellung;
    const TBelegergebnis b = BelegAnlegen(v, artikel, p, auftrag);
    ASSERT_TRUE(b.status);
    EXPECT_EQ(b.vorgangsnummer, QStringLiteral("BE-2026-001"));
    // Three at 1000 and one at 100, the purchase prices; the selling prices would give 6147.
    EXPECT_EQ(b.summen.netto, 3000 + 100);
    auftrag.art = TVorgangsart::Stornierung;
    auftrag.posten = {{1, 1}};
    const TBelegergebnis s = BelegAnlegen(v, artikel, p, auftrag);
    ASSERT_TRUE(s.status);
    // One at 1999 plus 380 VAT (379.81 rounded) is 2379, with the sign turned.
    EXPECT_EQ(s.summen.brutto, -2379);

    // Refused before anything is written: an unknown article, an amount beyond 32 bits.
    const QByteArray vorher = m.lesen("wwVorgaenge_007.dat");
    auftrag.art = TVorgangsart::Rechnung;
    for (const auto& posten :
         {std::vector<TBelegauftrag::TPosten>{{9, 1}}, std::vector<TBelegauftrag::TPosten>{{3, 2}},
          std::vector<TBelegauftrag::TPosten>{{1, 0}}}) {
        // The second order asks for 2 × 2000000000 = 4000000000, above the 2147483647 that 32 bits
        // hold. The third one has a quantity of 0, which is refused as well.
        auftrag.posten = posten;
        const TBelegergebnis f = BelegAnlegen(v, artikel, p, auftrag);
        EXPECT_FALSE(f.status);
        EXPECT_FALSE(f.status.text().isEmpty());
    }
    EXPECT_EQ(m.lesen("wwVorgaenge_007.dat"), vorher);
    // Still the number of the single invoice above: the refused orders drew none.
    EXPECT_EQ(v.LetzteNummer(2026, TVorgangsart::Rechnung, -1, false), 1);
}

// The records are made in a fixed order, because later steps name them by number: 1 is the
// pro-forma invoice, 2 the quote, 3 the invoice.
TEST(Belegdaten, SammeltVorgangPositionenKundeUndVorgaenger) {
    TTestMandant m;
    {
        TAdressen adressen(m.umgebung, [] { return true; });
        TAdresse& a = adressen.Neu();
        a.Nachname.setzen(QStringLiteral("Müller & Söhne"));
        ASSERT_TRUE(adressen.Speichern(0));
    }
    TArtikels artikel(m.umgebung, [] { return true; });
    artikelAnlegen(artikel, "Zeile", 0, 10000, 19, QStringLiteral("kurz$&$lang"));
    artikelAnlegen(artikel, "Buch", 0, 1000, 7, QStringLiteral("Buch$&$Ein Buch"));
    artikel.Laden();
    auto v = vorgaenge(m);
    TwwPositionen p(m.umgebung);
    TBelegauftrag auftrag;
    auftrag.art = TVorgangsart::Proforma;
    auftrag.kunde = 1;
    auftrag.jetzt = QDateTime(QDate(2026, 12, 16), QTime(10, 0));
    auftrag.posten = {{1, 2}, {2, 1}};
    ASSERT_TRUE(BelegAnlegen(v, artikel, p, auftrag).status);
    auftrag.art = TVorgangsart::Angebot;
    ASSERT_TRUE(BelegAnlegen(v, artikel, p, auftrag).status);
    // An invoice continued from the pro-forma invoice.
    auftrag.art = TVorgangsart::Rechnung;
    const TBelegergebnis r = BelegAnlegen(v, artikel, p, auftrag);
    ASSERT_TRUE(r.status);
    v.Laden(0, 0, true);
    const int i = v.IndexVon(r.nummer);
    // Refers to the predecessor by its record number. That it is a pro-forma invoice is what makes
    // the invoice count as paid in advance below.
    v.Eintrag(i).Vorgaenger = 1;
    v.TextSetzen(i, QStringLiteral("Kopftext$&$intern"));
    ASSERT_TRUE(v.Speichern(i));

    const auto d = BelegdatenLaden(m.umgebung, r.vorgangsnummer);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->vorgang.Nummer, r.nummer);
    // Only the first half of the document's text becomes the head text; the internal half stays
    // out.
    EXPECT_EQ(d->kopftext, QStringLiteral("Kopftext"));
    EXPECT_EQ(d->kunde.Nachname.text(), QStringLiteral("Müller & Söhne"));
    ASSERT_EQ(d->zeilen.size(), 2u);
    // An invoice prints the short half of the item's text, whereas the quote below takes the long
    // one.
    EXPECT_EQ(d->zeilen[0].text, QStringLiteral("kurz"));
    EXPECT_EQ(d->zeilen[0].netto, 20000);
    EXPECT_TRUE(d->hatVorgaenger);
    EXPECT_TRUE(d->vorausbezahlt);
    EXPECT_EQ(d->vorgaenger.nummer, QStringLiteral("PR-2026-001"));
    ASSERT_TRUE(d->summen.ok());
    // One entry per rate, in the order of the items: 19 % of 20000 is 3800, 7 % of 1000 is 70. The
    // gross of 24870 must equal the stored one.
    EXPECT_EQ(d->summen.summen.steuern,
              (std::vector<TSteuerzeile>{{19, 20000, 3800}, {7, 1000, 70}}));
    EXPECT_EQ(d->summen.summen.brutto, d->vorgang.Brutto);

    const auto angebot = BelegdatenLaden(m.umgebung, 2);
    ASSERT_TRUE(angebot.has_value());
    EXPECT_EQ(angebot->zeilen[1].text, QStringLiteral("Ein Buch")); // quotes: the long text
    EXPECT_FALSE(angebot->vorausbezahlt);
    // An unknown number gives an empty result, not an error.
    EXPECT_FALSE(BelegdatenLaden(m.umgebung, QStringLiteral("RE-2026-999")).has_value());
}

namespace {
// Names of the files reported as synced, in order. It lives outside the test because the observer
// receives nothing but a path; the test clears it before use.
QStringList gesichert;
void merken(const QString& pfad) {
    gesichert << QFileInfo(pfad).fileName();
}
} // namespace

// A document's first save is on disk before it is reported: the document's record with
// its number first (that save gives the number), then the number file's counter.
TEST(Nummernvergabe, NummerUndBelegSindAufDerPlatteBevorSieGemeldetWerden) {
    TTestMandant m;
    auto v = vorgaenge(m);
    v.Neu().Art = TVorgangsart::Rechnung;
    gesichert.clear();
    // Installed after Neu, so that writes made while creating the record do not count.
    TDatei::setSicherungsbeobachter(merken);
    const TStatus st = v.ErstmalsSpeichern(v.LetzterIndex(), QDate(2026, 12, 16));
    // Removed before the first assertion, since a failing one would leave the test with the
    // observer still in place for later tests.
    TDatei::setSicherungsbeobachter(nullptr);
    ASSERT_TRUE(st);
    // Takes the last sync of each file; a file that was never synced gives -1. With the document
    // at 0 or later, the second check also proves that the number file was synced.
    const qsizetype nummer = gesichert.lastIndexOf(QStringLiteral("letzteNummer_002.dat"));
    const qsizetype beleg = gesichert.lastIndexOf(QStringLiteral("wwVorgaenge_007.dat"));
    EXPECT_GE(beleg, 0) << gesichert.join(' ').toStdString();
    EXPECT_GT(nummer, beleg) << gesichert.join(' ').toStdString();
}
