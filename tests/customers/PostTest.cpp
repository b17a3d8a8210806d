// The outgoing post: the record byte for byte, the view, the recipient suggestions,
// the learnt number prefixes, the purge, the tracking links and the shipment mail.

#include "customers/Sendungen.h"
#include "customers/Sendungsmail.h"
#include "hilfe/TestHilfe.h"
#include "store/Datum.h"
#include "store/Windows1252.h"

#include <QUrl>
#include <QUrlQuery>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// b.data() detaches the array if it is shared and then writes in place, so a copy of the buffer
// made earlier keeps its content.
void kurz(QByteArray& b, int stelle, const QByteArray& text) {
    b[stelle] = static_cast<char>(text.size());
    std::memcpy(b.data() + stelle + 1, text.constData(), static_cast<std::size_t>(text.size()));
}

// T is given at the call, as the literals are plain ints: 46370 has to become a double of eight
// bytes for the date at 16.
template <class T> void zahl(QByteArray& b, int stelle, T wert) {
    std::memcpy(b.data() + stelle, &wert, sizeof wert);
}

// The defaults let a row name just what its test is about: left out, an item has status 1 and is
// neither deleted nor locked. Rows are filled by position, so the order of these members matters:
// shipment number, contact, town, then the two marks.
struct Roh {
    std::int32_t nummer;
    QByteArray empfaenger;
    double versand = 0;
    std::uint8_t status = 1;
    QByteArray sendungsnummer = {};
    QByteArray kontakt = {};
    QByteArray ort = {};
    std::uint8_t geloescht = 0;
    std::uint8_t gesperrt = 0;
};

// An item as the layout table places it; only the fields the load looks at.
QByteArray satz(const Roh& r) {
    // The record is 360 bytes long. Sender's fields that a row can't express, such as invoice
    // number or content, stay empty.
    QByteArray s(360, '\0');
    s[0] = static_cast<char>(r.geloescht);
    s[1] = static_cast<char>(r.gesperrt);
    zahl<std::int32_t>(s, 4, r.nummer);
    zahl<std::int32_t>(s, 8, -1);
    zahl<double>(s, 16, r.versand);
    // The salutation has only six bytes, from 40 to 45: the length and up to five letters.
    kurz(s, 40, "Herr");
    kurz(s, 46, r.empfaenger);
    kurz(s, 97, r.kontakt);
    kurz(s, 148, r.ort);
    kurz(s, 302, r.sendungsnummer);
    s[353] = static_cast<char>(r.status);
    return s;
}

// Strings the records together without a header or separator, as the file holds them; a record's
// place follows from its size alone.
QByteArray saetze(std::initializer_list<Roh> r) {
    QByteArray b;
    for (const Roh& x : r)
        b += satz(x);
    return b;
}

// Keeps the display order, so a wrong sorting fails the comparison just like a wrong filter.
QList<int> nummern(const TSendungen& p) {
    QList<int> l;
    for (int i = 0; i < p.Anzahl(); ++i)
        l << p.Eintrag(i).Nummer;
    return l;
}

// One line for each suggestion, as name, contact, town and item number, for example "Meier,
// Hans||Kiel:1" where the contact is empty.
QStringList vorschlaege(const TSendungen& p) {
    QStringList l;
    for (int i = 0; i < p.VorschlagAnzahl(); ++i)
        l << QStringLiteral("%1|%2|%3:%4")
                 .arg(p.Vorschlag(i).empfaenger, p.Vorschlag(i).kontakt, p.Vorschlag(i).ort)
                 .arg(p.Vorschlag(i).nummer);
    return l;
}

// Starts from a zeroed record, so tests that need a salutation, recipient or town add them. The
// default day and month have one digit each, which shows whether links and mail write them as 09
// and 03.
SendungSatz sendung(int art, const QString& nummer, QDate versand = QDate(2026, 3, 9)) {
    SendungSatz s{};
    s.Postart = static_cast<std::uint8_t>(art);
    s.Sendungsnummer.setzen(nummer);
    s.Versanddatum = Datum::ausDatum(versand);
    return s;
}

} // namespace

TEST(Post, SatzByteFuerByte) {
    TTestMandant m;
    TSendungen p(m.umgebung, {});
    TSendung& e = p.Neu();
    // The dispatch date stands in front of the time stamp in the record, at 16 and 24. The two
    // values differ, so swapping them would show.
    e.Versanddatum = 46370;
    e.Zeitstempel = 46369.75;
    e.Bearbeiter = 4;
    // Stored as a plain number at 36. This register holds no address 812, and the save must not
    // depend on one.
    e.Adresse = 812;
    e.Anrede.setzen(QStringLiteral("Frau"));
    e.Empfaenger.setzen(QStringLiteral("Köhler, Grete"));
    e.Kontakt.setzen(QStringLiteral("Sohn"));
    e.Ort.setzen(QStringLiteral("Gießen"));
    e.Rechnungsnummer.setzen(QStringLiteral("R-2026-0042"));
    e.Inhalt.setzen(QStringLiteral("Braillezeile"));
    e.Postart = 8;
    e.Sendungsnummer.setzen(QStringLiteral("JJD000390007"));
    e.Versandstatus = 2;
    // Set before the save and addressed by index. It has 15 characters and 15 bytes in
    // Windows-1252, which is the length expected at offset 12.
    p.TextSetzen(0, QStringLiteral("Über die Pforte"));
    ASSERT_TRUE(p.Speichern(0));

    QByteArray s(360, '\0');
    zahl<std::int32_t>(s, 4, 1);
    zahl<std::int32_t>(s, 8, 0);
    zahl<std::int32_t>(s, 12, 15);
    zahl<double>(s, 16, 46370);
    zahl<double>(s, 24, 46369.75);
    s[32] = 4;
    // The editor takes one byte at 32 and the number starts at 36, so 33 to 35 are padding and
    // must be zero.
    zahl<std::int32_t>(s, 36, 812);
    kurz(s, 40, "Frau");
    kurz(s, 46, Win1252::kodieren(u"Köhler, Grete"));
    kurz(s, 97, "Sohn");
    kurz(s, 148, Win1252::kodieren(u"Gießen"));
    kurz(s, 199, "R-2026-0042");
    kurz(s, 250, "Braillezeile");
    s[301] = 8;
    kurz(s, 302, "JJD000390007");
    // The last byte in use. Six more follow to make 360, and they have to be zero as well.
    s[353] = 2;
    EXPECT_EQ(m.lesen("post_004.dat").toHex(), s.toHex());
    EXPECT_EQ(m.lesen("post_004.txm"), Win1252::kodieren(u"Über die Pforte"));
    // The change counter of the outgoing post is slot 4.
    const QByteArray zaehler = m.lesen("Counter_001.dat");
    // The file is a row of eight-byte counters, and the condition reads whole ones only. Saving an
    // item must raise slot 4 and leave each other slot at zero, or other lists would be told of a
    // change they didn't have.
    for (int platz = 0; platz * 8 + 8 <= zaehler.size(); ++platz) {
        std::int64_t wert = 0;
        std::memcpy(&wert, zaehler.constData() + platz * 8, 8);
        EXPECT_EQ(wert != 0, platz == 4) << platz;
    }
}

// What each status view keeps, by dispatch date; deleted and locked items never. The
// suggestions and prefixes come from every item whatever the view shows.
TEST(Post, AnsichtReihenfolgeUndVorschlaege) {
    TTestMandant m;
    // Dates and numbers disagree on purpose: by date the order is 4, 7, 2, 3, 1. Items 5 and 6 are
    // the earliest but deleted and locked. Item 5 also has the number RG999, which would shorten
    // the learnt prefix to "RG" if it were read.
    m.schreiben("post_004.dat",
                saetze({{1, "Meier, Hans", 300, 1, "JJD0001112223334", "", "Kiel"},
                        {2, "Adler GmbH", 100, 2, "RG123456789DE", "Frau Roth", "Bonn"},
                        {3, "Meier, Hans", 200, 3, "", "", "Kiel"},
                        {4, "Meier, Hans", 50, 1, "JJD0001119998887", "", "Ki"},
                        {5, "Zahn, Ute", 10, 1, "RG999", "", "Ulm", 1},
                        {6, "Zorn, Udo", 20, 1, "", "", "Ulm", 0, 1},
                        {7, "Meier, Hanna", 60, 2, "", "", "Kassel"}}));
    m.schreiben("post_004.txm", {});
    // Captured by reference and read at each load; 0 means no restriction.
    int filter = 0;
    TSendungen p(m.umgebung, [&filter] { return filter; });
    // Each pair is a status and the numbers it leaves. The sequence within a status is still that
    // of the dates, such as 7 (60) before 2 (100).
    const std::pair<int, QList<int>> faelle[] = {
        {0, {4, 7, 2, 3, 1}}, {1, {4, 1}}, {2, {7, 2}}, {3, {3}}};
    for (const auto& [f, erwartet] : faelle) {
        SCOPED_TRACE(f);
        filter = f;
        p.Laden();
        EXPECT_EQ(nummern(p), erwartet);
        // Item 3 matches item 1 (same name, contact, town) and adds nothing; item 4's
        // town "Ki" is the beginning of "Kiel", so it matches item 1 too. Of one name
        // the highest number stays: "Meier, Hans" is 1, its only suggestion.
        EXPECT_EQ(vorschlaege(p), (QStringList{"Adler GmbH|Frau Roth|Bonn:2",
                                               "Meier, Hanna||Kassel:7", "Meier, Hans||Kiel:1"}));
        // The two parcel numbers agree as far as JJD000111 and then part at 2 and 9. The single
        // registered item gives its whole number. Both hold even in view 3, which shows neither
        // parcel.
        EXPECT_EQ(p.Paketpraefix(), QStringLiteral("JJD000111"));
        EXPECT_EQ(p.Einschreibenpraefix(), QStringLiteral("RG123456789DE"));
    }
}

// Two items to one name with different towns give two gathered suggestions; the later
// one (higher number) is the one that stays.
TEST(Post, EinVorschlagProName) {
    TTestMandant m;
    // The towns differ and neither begins the other, so the two items don't match as recipients;
    // it is the common name that leaves room for one of them.
    m.schreiben("post_004.dat", saetze({{1, "Meier, Hans", 1, 1, "", "", "Kiel"},
                                        {2, "Meier, Hans", 2, 1, "", "", "Bonn"}}));
    m.schreiben("post_004.txm", {});
    TSendungen p(m.umgebung, {});
    p.Laden();
    EXPECT_EQ(vorschlaege(p), (QStringList{"Meier, Hans||Bonn:2"}));
}

TEST(Post, PraefixeLernen) {
    // paket and einschreiben are the expected prefixes after the numbers have been offered in this
    // order.
    struct Fall {
        QStringList nummern;
        QString paket, einschreiben;
    };
    // The first number is taken over whole, and each further one cuts the prefix back to what both
    // share: RG123456789DE and RG123999999DE leave RG123. Without a matching number the bare start
    // remains.
    const Fall faelle[] = {
        {{}, "JJD", "RG"},
        {{"JJD0001112223334"}, "JJD0001112223334", "RG"},
        {{"JJD0001112223334", "JJD0001119998887"}, "JJD000111", "RG"},
        // Compared upper-cased; too short a number is refused by both.
        {{"jjd00042", "JJD00049", "RG"}, "JJD0004", "RG"},
        {{"rg123456789de", "RG123999999DE"}, "JJD", "RG123"},
        // A number of another carrier teaches nothing.
        {{"1Z999AA10123456784"}, "JJD", "RG"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.nummern.join(QLatin1Char(',')).toStdString());
        // The text given here is both the starting value and the condition: a number has to begin
        // with it to be accepted.
        TNummernpraefix paket(QStringLiteral("JJD"));
        TNummernpraefix einschreiben(QStringLiteral("RG"));
        // Anbieten says whether the number was accepted. The second prefix gets to see just those
        // the first one turned down, so a number can teach one of them at most.
        for (const QString& n : f.nummern)
            if (!paket.Anbieten(n))
                einschreiben.Anbieten(n);
        EXPECT_EQ(paket.Wert(), f.paket);
        EXPECT_EQ(einschreiben.Wert(), f.einschreiben);
    }
}

// The purge drops deleted, locked and items sent more than two years ago, renumbers
// the rest and keeps their remarks.
TEST(Post, ReorganisierenNachZweiJahren) {
    TTestMandant m;
    // A set day in place of the real one keeps the limit the same whenever the test runs.
    const QDate heute(2026, 12, 16);
    // Two years are counted as 730 days, which leads to 16 December 2024. An item of exactly that
    // day stays, one from the day before goes.
    const double grenze = Datum::ausDatum(heute.addDays(-730));
    m.schreiben("post_004.dat", saetze({{1, "Alt", grenze - 1},
                                        {2, "Genau zwei Jahre", grenze},
                                        {3, "Geloescht", grenze + 5, 1, "", "", "", 1},
                                        {4, "Gesperrt", grenze + 5, 1, "", "", "", 0, 1},
                                        {5, "Neu", Datum::ausDatum(heute)}}));
    m.schreiben("post_004.txm", {});
    // The last argument supplies today's date to the purge.
    TSendungen p(m.umgebung, {}, nullptr, [heute] { return heute; });
    // Three are removed for three different reasons: age, the deleted mark and the locked mark.
    // The last two are recent enough to stay, so their marks alone must remove them.
    EXPECT_EQ(p.Reorganisieren(), 3);
    p.Laden();
    // Former items 2 and 5 are now 1 and 2; the names below confirm that the right ones survived.
    ASSERT_EQ(nummern(p), (QList<int>{1, 2}));
    EXPECT_EQ(p.Eintrag(0).Empfaenger.text(), QStringLiteral("Genau zwei Jahre"));
    EXPECT_EQ(p.Eintrag(1).Empfaenger.text(), QStringLiteral("Neu"));
}

TEST(Post, KopieUndTexte) {
    TSendung quelle;
    // Number and text position are set to values unlike the defaults, so that copying them by
    // mistake would be noticed.
    quelle.Nummer = 4;
    quelle.Textposition = 10;
    quelle.Textlaenge = 5;
    quelle.Inhalt.setzen(QStringLiteral("Lupe"));
    quelle.Versandstatus = 3;
    TSendung kopie;
    kopie.Nummer = 8;
    kopie.Assign(quelle);
    EXPECT_EQ(kopie.Nummer, 8);
    EXPECT_EQ(kopie.Textposition, -1);
    EXPECT_EQ(kopie.Textlaenge, 0);
    EXPECT_EQ(kopie.Inhalt.text(), QStringLiteral("Lupe"));
    // The status comes along with the copy, whereas the reference to the remark doesn't.
    EXPECT_EQ(kopie.Versandstatus, 3);
    EXPECT_EQ(TSendung::ArtText(0), QStringLiteral("wähl mal was"));
    EXPECT_EQ(TSendung::ArtText(5), QStringLiteral("Einschreiben mit Rückschein"));
    EXPECT_EQ(TSendung::ArtText(15), QStringLiteral("Priobrief"));
    // 15 is the last kind with a name. A value beyond it, as a record may contain, gives an empty
    // text.
    EXPECT_EQ(TSendung::ArtText(16), QString());
    EXPECT_EQ(TSendung::StatusText(0), QStringLiteral("Alle"));
    EXPECT_EQ(TSendung::StatusText(2), QStringLiteral("versand"));
    // Kinds 7 to 9 are parcels. A shipment number exists for these and for 3 to 5, so each parcel
    // has one but not each numbered item is a parcel.
    for (int art = 0; art < TSendung::Artanzahl; ++art) {
        SCOPED_TRACE(art);
        EXPECT_EQ(TSendung::IstPaket(art), art >= 7 && art <= 9);
        EXPECT_EQ(TSendung::HatSendungsnummer(art),
                  (art >= 3 && art <= 5) || TSendung::IstPaket(art));
    }
}

TEST(Post, FehlendeTextdatei) {
    TTestMandant m;
    // Record file without text file, as the register must refuse to open with one of the two.
    m.schreiben("post_004.dat", satz({1, "A"}));
    try {
        TSendungen p(m.umgebung, {});
        FAIL() << "ohne Textdatei geöffnet";
    } catch (const StoreFehler& f) {
        EXPECT_EQ(f.text(), QStringLiteral("Sendungsdatei nicht gefunden oder gesperrt!"));
    }
}

// Whatever a shipment number holds, the link leads to the carrier's page and carries
// the number, whole, as the value of its own query key.
TEST(Post, VerfolgungslinkBleibtBeimZiel) {
    // Without settings it holds the built-in pages, which the checks below name.
    const TSendungsverfolgung v;
    const QString lang = QString(60, QLatin1Char('9'));
    // Each row attacks another part of the address: blanks, an ampersand that would begin a new
    // key, # and @ that could shift the end or the host, umlauts, path steps, and %41, which must
    // not turn into A. The last one has the 50 characters the field can hold.
    const QString faelle[] = {QStringLiteral("JJD000390007"),
                              QStringLiteral("JJD 0003 9000"),
                              QStringLiteral("RG1&idc=evil&x=1"),
                              QStringLiteral("RG1#@evil.example/"),
                              QStringLiteral("Nr. Größe ü"),
                              QStringLiteral("../../x?y=1%41"),
                              lang.left(50)};
    for (const QString& nummer : faelle) {
        // One parcel and one registered letter, as the two kinds are built with different pages
        // and keys.
        for (const int art : {8, 4}) {
            SCOPED_TRACE((nummer + QLatin1Char('/') + QString::number(art)).toStdString());
            const SendungSatz s = sendung(art, nummer);
            // Strict parsing rejects characters that should have been encoded, where the tolerant
            // mode would quietly repair them and hide the mistake.
            const QUrl url(Verfolgungslink(s, v), QUrl::StrictMode);
            ASSERT_TRUE(url.isValid());
            EXPECT_EQ(url.scheme(), QStringLiteral("https"));
            // A raw # in the number would end the query there, and the rest would be lost as a
            // fragment.
            EXPECT_FALSE(url.hasFragment());
            const QUrlQuery q(url);
            if (art == 8) {
                EXPECT_EQ(url.host(), QStringLiteral("nolp.dhl.de"));
                EXPECT_EQ(url.path(), QStringLiteral("/nextt-online-public/set_identcodes.do"));
                // Comparing the whole list, decoded and in order, finds an added key as well as a
                // damaged value: "RG1&idc=evil&x=1" has to remain a single value of idc.
                EXPECT_EQ(q.queryItems(QUrl::FullyDecoded),
                          (QList<QPair<QString, QString>>{{"lang", "de"},
                                                          {"idc", s.Sendungsnummer.text()},
                                                          {"extendedSearch", "true"}}));
            } else {
                EXPECT_EQ(url.host(), QStringLiteral("www.deutschepost.de"));
                EXPECT_EQ(url.path(), QStringLiteral("/sendung/simpleQueryResult.html"));
                // The letter page also wants the day of posting, split into three keys with
                // two-digit day and month.
                EXPECT_EQ(q.queryItems(QUrl::FullyDecoded),
                          (QList<QPair<QString, QString>>{
                              {"form.sendungsnummer", s.Sendungsnummer.text()},
                              {"form.einlieferungsdatum_tag", "09"},
                              {"form.einlieferungsdatum_monat", "03"},
                              {"form.einlieferungsdatum_jahr", "2026"}}));
            }
        }
    }
    // A plain number stays readable in the mail.
    EXPECT_EQ(Verfolgungslink(sendung(8, QStringLiteral("JJD000390007")), v),
              QStringLiteral("https://nolp.dhl.de/nextt-online-public/set_identcodes.do?lang=de"
                             "&idc=JJD000390007&extendedSearch=true"));
    // This is the page for typing the number in by hand, so it has to work for an item without
    // one.
    EXPECT_EQ(Verfolgungsseite(sendung(3, {}), v),
              QStringLiteral("https://www.deutschepost.de/briefstatus"));
    EXPECT_EQ(Verfolgungsseite(sendung(7, {}), v), QStringLiteral("https://www.dhl.de"));
}

// Only "https://host" is taken from the settings; anything else keeps the built-in page.
TEST(Post, VerfolgungsadressenAusDenEinstellungen) {
    // An empty result means the value was refused. A trailing slash and blanks around it are
    // removed and a port is kept. Path, query, user name or another scheme refuse the value, since
    // the link appends its own path and query to it.
    const std::pair<QString, QString> faelle[] = {
        {"https://track.example.org", "https://track.example.org"},
        {"https://track.example.org/", "https://track.example.org"},
        {" https://track.example.org:8443 ", "https://track.example.org:8443"},
        {"http://track.example.org", ""},
        {"https://track.example.org/pfad", ""},
        {"https://track.example.org?x=1", ""},
        {"https://nutzer:pw@track.example.org", ""},
        {"javascript:alert(1)", ""},
        {"track.example.org", ""},
        {"", ""},
    };
    for (const auto& [wert, erwartet] : faelle) {
        SCOPED_TRACE(wert.toStdString());
        EXPECT_EQ(TSendungsverfolgung::Basisadresse(wert), erwartet);
    }
    // Each address is judged for itself. The ftp value and the empty one leave the built-in pages
    // in place, while the first and the last take effect.
    const TSendungsverfolgung v = TSendungsverfolgung::AusEinstellungen(
        QStringLiteral("https://pakete.example.org"), QStringLiteral("ftp://x"), QString(),
        QStringLiteral("https://briefe.example.org"));
    EXPECT_EQ(v.paketVerfolgung, QStringLiteral("https://pakete.example.org"));
    EXPECT_EQ(v.paketStartseite, QStringLiteral("https://www.dhl.de"));
    EXPECT_EQ(v.briefVerfolgung, QStringLiteral("https://www.deutschepost.de"));
    EXPECT_EQ(Verfolgungsseite(sendung(3, {}), v),
              QStringLiteral("https://briefe.example.org/briefstatus"));
    // The setting replaces just the host; the path of the built-in link follows unchanged.
    EXPECT_TRUE(Verfolgungslink(sendung(9, QStringLiteral("JJD1")), v)
                    .startsWith(QStringLiteral("https://pakete.example.org/nextt-online-public/")));
}

TEST(Post, Anreden) {
    struct Fall {
        const char *anrede, *empfaenger, *kontakt;
        bool foermlich;
        const char* erwartet;
    };
    // With a comma the part behind it is the first name, used informally, and the part before it
    // the surname, used formally. For a firm the contact person is greeted, and without one the
    // general form is used. "herr" is recognized in lower case but written as entered.
    const Fall faelle[] = {
        {"Herr", "Meier, Hans", "", false, "Hallo Hans,"},
        {"Herr", "Meier, Hans", "", true, "Sehr geehrter Herr Meier,"},
        {"Frau", "Köhler, Grete", "", true, "Sehr geehrte Frau Köhler,"},
        {"herr", "Meier, Hans", "", true, "Sehr geehrter herr Meier,"},
        {"Firma", "Adler GmbH", "Herr Roth", true, "Sehr geehrter Herr Roth,"},
        {"Firma", "Adler GmbH", "Frau Roth", true, "Sehr geehrte Frau Roth,"},
        {"Firma", "Adler GmbH", "", true, "Sehr geehrte Damen und Herren,"},
        // A name without a comma is greeted whole, not cut to pieces.
        {"Firma", "Adler GmbH", "", false, "Hallo Adler GmbH,"},
        {"Herr", "Adler", "", true, "Sehr geehrter Herr Adler,"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.erwartet);
        // A new zeroed record for each row, so that no contact from the row before is greeted.
        SendungSatz s{};
        s.Anrede.setzen(QString::fromUtf8(f.anrede));
        s.Empfaenger.setzen(QString::fromUtf8(f.empfaenger));
        s.Kontakt.setzen(QString::fromUtf8(f.kontakt));
        EXPECT_EQ(Sendungsanrede(s, f.foermlich), QString::fromUtf8(f.erwartet));
    }
}

TEST(Post, SendungsmailGanz) {
    SendungSatz s = sendung(4, QStringLiteral("RG123456789DE"));
    s.Anrede.setzen(QStringLiteral("Herr"));
    s.Empfaenger.setzen(QStringLiteral("Meier, Hans"));
    s.Ort.setzen(QStringLiteral("Kiel"));
    s.Inhalt.setzen(QStringLiteral("Braillezeile"));
    const TSendungsverfolgung v;
    // The third argument is today. It equals the dispatch date here, so the text says "heute"
    // instead of naming a day. The last argument is the closing, set at the end of the mail.
    const TSendungsmail du = Sendungsmail(s, false, QDate(2026, 3, 9), v, QStringLiteral("Gruß"));
    EXPECT_EQ(du.betreff, QStringLiteral("Deine Sendung ist auf dem Weg nach Kiel"));
    // A registered letter asks the reader for number and dispatch date, so both are repeated for
    // typing in. The parcel mail further down asks for the number alone.
    EXPECT_EQ(du.text,
              QStringLiteral(
                  "Hallo Hans,\r\n\r\nDeine Sendung (Braillezeile) wurde heute versand.\r\n\r\n"
                  "Die Sendungsnummer lautet:\r\nRG123456789DE\r\n"
                  "Den Status der Sendung findest du unter\r\n"
                  "https://www.deutschepost.de/sendung/simpleQueryResult.html?form.sendungsnummer="
                  "RG123456789DE&form.einlieferungsdatum_tag=09&form.einlieferungsdatum_monat=03&"
                  "form.einlieferungsdatum_jahr=2026\r\n"
                  "Sollte Dein Mailprogramm diesen Link nicht öffnen können, gehe auf\r\n"
                  "https://www.deutschepost.de/briefstatus\r\n"
                  "und gib in die entsprechenden Felder die Sendungsnummer\r\nRG123456789DE\r\n"
                  "sowie das Versanddatum\r\n09.03.2026\r\nein.\r\n\r\nGruß"));

    // Assigning a new record also empties the town, so the subject falls back to "zu Ihnen". The
    // dispatch is a week before today's 9 March, which brings the date into the sentence.
    s = sendung(7, QStringLiteral("JJD0001"), QDate(2026, 3, 2));
    s.Anrede.setzen(QStringLiteral("Frau"));
    s.Empfaenger.setzen(QStringLiteral("Köhler, Grete"));
    s.Inhalt.setzen(QStringLiteral("Lupe"));
    const TSendungsmail sie = Sendungsmail(s, true, QDate(2026, 3, 9), v, QStringLiteral("MfG"));
    EXPECT_EQ(sie.betreff, QStringLiteral("Ihre Sendung ist auf dem Weg zu Ihnen"));
    EXPECT_EQ(sie.text,
              QStringLiteral("Sehr geehrte Frau Köhler,\r\n\r\n"
                             "Ihre Sendung (Lupe) wurde am 02.03.2026 versand.\r\n\r\n"
                             "Die Sendungsnummer lautet:\r\nJJD0001\r\n"
                             "Den Status der Sendung finden Sie unter\r\n"
                             "https://nolp.dhl.de/nextt-online-public/set_identcodes.do?lang=de&"
                             "idc=JJD0001&extendedSearch=true\r\n"
                             "Sollte Ihr Mailprogramm diesen Link nicht öffnen können, gehen Sie "
                             "auf\r\nhttps://www.dhl.de\r\n"
                             "und geben in das entsprechende Feld die Sendungsnummer\r\nJJD0001\r\n"
                             "ein.\r\n\r\nMfG"));

    // Without a number: no tracking part at all.
    s.Sendungsnummer.setzen(QString());
    // The kind is still a parcel, so it is the empty number that drops the block, along with the
    // link and the start page. Greeting, content and closing stay as they were.
    EXPECT_EQ(Sendungsmail(s, true, QDate(2026, 3, 9), v, QStringLiteral("MfG")).text,
              QStringLiteral("Sehr geehrte Frau Köhler,\r\n\r\n"
                             "Ihre Sendung (Lupe) wurde am 02.03.2026 versand.\r\n\r\nMfG"));
}
