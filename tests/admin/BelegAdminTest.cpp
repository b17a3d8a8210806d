// tavrion-admin beleg-neu: a document made as a workstation makes it, its number printed.

#include "AdminAufruf.h"
#include "customers/Adressen.h"
#include "documents/Artikel.h"
#include "documents/Positionen.h"
#include "documents/Vorgaenge.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <cstring>
#include <gtest/gtest.h>
#include <ostream>
#include <utility>

TEST(BelegAdmin, LegtBelegeMitNummerAnUndWeistFalschesAb) {
    TTestMandant m;
    {
        TAdressen a(m.umgebung, [] { return true; });
        a.Neu().Suchbegriff.setzen(QStringLiteral("Kunde"));
        ASSERT_TRUE(a.Speichern(a.LetzterIndex()));
        TArtikels artikel(m.umgebung, [] { return true; });
        TArtikel& e = artikel.Neu();
        e.Suchbegriff.setzen(QStringLiteral("Zeile"));
        e.VK = 10000;
        e.UstSatz = 19;
        ASSERT_TRUE(artikel.Speichern(0));
    }
    const int jahr = QDate::currentDate().year();
    Ergebnis e =
        admin({"beleg-neu", m.daten, "--art", "re", "--adresse", "1", "--position", "1:2"});
    ASSERT_EQ(e.code, 0) << e.fehler.toStdString();
    EXPECT_EQ(e.aus, QStringLiteral("RE-%1-001\n").arg(jahr));
    e = admin({"beleg-neu", m.daten, "--art", "RE", "--adresse", "1"});
    EXPECT_EQ(e.aus, QStringLiteral("RE-%1-002\n").arg(jahr));
    {
        TwwVorgaenge v(m.umgebung, {});
        v.Laden(0, 0, true);
        ASSERT_EQ(v.Anzahl(), 2);
        EXPECT_EQ(v.Eintrag(0).Brutto, 23800);
        EXPECT_EQ(v.Eintrag(1).Brutto, 0);
    }

    const struct {
        QStringList args;
        int code;
        const char* meldung;
    } falsch[] = {
        {{"--art", "XY", "--adresse", "1"}, 2, "Die Vorgangsart \"XY\" kenne ich nicht"},
        {{"--art", "RE"}, 2, "Aufruf:"},
        {{"--art", "RE", "--adresse", "7"}, 1, "Eine Adresse mit der Nummer 7 gibt es nicht."},
        {{"--art", "RE", "--adresse", "1", "--position", "5:1"}, 1, "Den Artikel 5 gibt es nicht."},
        {{"--art", "RE", "--adresse", "1", "--position", "1x"}, 2, "--position erwartet"},
    };
    for (const auto& f : falsch) {
        const Ergebnis r = admin(QStringList{"beleg-neu", m.daten} + f.args);
        EXPECT_EQ(r.code, f.code) << f.args.join(' ').toStdString();
        EXPECT_TRUE(r.fehler.contains(QString::fromUtf8(f.meldung))) << r.fehler.toStdString();
    }
    TwwVorgaenge v(m.umgebung, {});
    EXPECT_EQ(v.LetzteNummer(jahr, TVorgangsart::Rechnung, -1, false), 2);
}

// pdf and erechnung: the files of the print window, for scripts; an unknown number and
// missing seller data refused, an existing file never overwritten.
TEST(BelegAdmin, PdfUndERechnung) {
    TTestMandant m;
    {
        TAdressen a(m.umgebung, [] { return true; });
        TAdresse& k = a.Neu();
        k.Suchbegriff.setzen(QStringLiteral("Kunde"));
        k.Nachname.setzen(QStringLiteral("Müller & Söhne"));
        k.Strasse.setzen(QStringLiteral("Hauptstraße 1"));
        k.Plz.setzen(QStringLiteral("21335"));
        k.Ort.setzen(QStringLiteral("Lüneburg"));
        ASSERT_TRUE(a.Speichern(a.LetzterIndex()));
        TArtikels artikel(m.umgebung, [] { return true; });
        TArtikel& e = artikel.Neu();
        e.Suchbegriff.setzen(QStringLiteral("Zeile"));
        e.VK = 10000;
        e.UstSatz = 19;
        artikel.TextSetzen(0, QStringLiteral("Braillezeile$&$Braillezeile mit 40 Modulen"));
        ASSERT_TRUE(artikel.Speichern(0));
    }
    Ergebnis e =
        admin({"beleg-neu", m.daten, "--art", "RE", "--adresse", "1", "--position", "1:2"});
    ASSERT_EQ(e.code, 0) << e.fehler.toStdString();
    const QString nummer = e.aus.trimmed();
    const QString stf = m.wurzel.filePath(QStringLiteral("fehlt.stf"));

    // The PDF from the program itself, which makes the GUI application it needs.
    const auto programm = [](const QStringList& args) {
        Ergebnis r{};
        r.code = AdminStarten(args, &r.aus, &r.fehler);
        return r;
    };
    const QString pdf = m.wurzel.filePath(QStringLiteral("rechnung.pdf"));
    e = programm({"pdf", m.daten, nummer, "-o", pdf, "--stf", stf});
    ASSERT_EQ(e.code, 0) << e.fehler.toStdString();
    EXPECT_EQ(e.aus.trimmed(), pdf);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5) == "%PDF-");
    // A second run keeps the first file.
    e = programm({"pdf", m.daten, nummer, "-o", pdf, "--stf", stf});
    ASSERT_EQ(e.code, 0);
    EXPECT_NE(e.aus.trimmed(), pdf);
    EXPECT_TRUE(QFile::exists(e.aus.trimmed()));

    // Without the seller's data the e-invoice names what is missing and writes nothing.
    const QString xml = m.wurzel.filePath(QStringLiteral("rechnung.xml"));
    e = admin({"erechnung", m.daten, nummer, "-o", xml, "--stf", stf});
    EXPECT_EQ(e.code, 1);
    EXPECT_FALSE(e.fehler.isEmpty());
    EXPECT_FALSE(QFile::exists(xml));

    e = programm({"pdf", m.daten, "RE-1999-001", "-o", pdf, "--stf", stf});
    EXPECT_EQ(e.code, 1);
    EXPECT_TRUE(e.fehler.contains(QStringLiteral("RE-1999-001"))) << e.fehler.toStdString();
    EXPECT_EQ(admin({"pdf", m.daten, nummer}).code, 2);
}

namespace {

// One customer and one article, as every document here needs.
void Grundstock(const TTestMandant& m) {
    TAdressen a(m.umgebung, [] { return true; });
    a.Neu().Suchbegriff.setzen(QStringLiteral("Kunde"));
    ASSERT_TRUE(a.Speichern(a.LetzterIndex()));
    TArtikels artikel(m.umgebung, [] { return true; });
    TArtikel& e = artikel.Neu();
    e.Suchbegriff.setzen(QStringLiteral("Zeile"));
    e.VK = 10000;
    e.UstSatz = 19;
    artikel.TextSetzen(0, QStringLiteral("Braillezeile$&$Braillezeile mit 40 Modulen"));
    ASSERT_TRUE(artikel.Speichern(0));
}

QString BelegNeu(const TTestMandant& m, int positionen) {
    QStringList args{"beleg-neu", m.daten, "--art", "RE", "--adresse", "1"};
    for (int k = 0; k < positionen; ++k)
        args << "--position"
             << "1:1";
    const Ergebnis e = admin(args);
    EXPECT_EQ(e.code, 0) << e.fehler.toStdString();
    return e.aus.trimmed();
}

template <class Satz> QByteArray Aendern(QByteArray dat, int nummer, void (*f)(Satz&)) {
    Satz s;
    std::memcpy(&s, dat.constData() + (nummer - 1) * qsizetype{sizeof s}, sizeof s);
    f(s);
    std::memcpy(dat.data() + (nummer - 1) * qsizetype{sizeof s}, &s, sizeof s);
    return dat;
}

template <class Satz> Satz Lesen(const QByteArray& dat, int nummer) {
    Satz s;
    std::memcpy(&s, dat.constData() + (nummer - 1) * qsizetype{sizeof s}, sizeof s);
    return s;
}

template <class Satz> QByteArray Bytes(const Satz& s) {
    return {reinterpret_cast<const char*>(&s), sizeof s};
}

const QString Vdat = QStringLiteral("wwVorgaenge_007.dat");
const QString Pdat = QStringLiteral("wwPositionen_002.dat");
const QString Ndat = QStringLiteral("letzteNummer_002.dat");

} // namespace

// pruefen sets the number file and the line items against the documents: a number file
// lost or behind the documents, a documents file lost or cut short beside its items.
// beleg-neu then draws past the documents' numbers, or makes nothing at all.
TEST(BelegAdmin, PruefenSiehtNummerndateiUndPositionenGegenDieVorgaenge) {
    const int jahr = QDate::currentDate().year();
    const auto re = [jahr](int n) {
        return QStringLiteral("RE-%1-%2").arg(jahr).arg(n, 3, 10, QLatin1Char('0'));
    };
    const struct {
        const char* fall;
        QString datei;
        int behalten; // bytes kept of `datei`, -1: removed
        QStringList befunde;
        int belegCode;
        QString beleg; // what beleg-neu prints or says
    } faelle[] = {
        {"Nummerndatei gelöscht",
         Ndat,
         -1,
         {QStringLiteral(
              "letzteNummer_002: FEHLER: 1 Zähler stehen hinter den Nummern der "
              "Vorgänge (den Zähler RE %1 gibt es nicht, die Vorgangsdatei hat schon %2)")
              .arg(jahr)
              .arg(re(2))},
         0,
         re(3)},
        {"Nummerndatei älter",
         Ndat,
         0,
         {QStringLiteral("steht auf 1, die Vorgangsdatei hat schon %1").arg(re(2))},
         0,
         re(3)},
        {"Vorgangsdatei gelöscht",
         Vdat,
         -1,
         {QStringLiteral("wwVorgaenge_007: FEHLER: die Vorgangsdatei fehlt oder ist leer, aber "
                         "wwPositionen_002.dat hat 3 Positionen"),
          QStringLiteral("wwPositionen_002: FEHLER: 3 Positionen gehören zu keinem Vorgang der "
                         "Vorgangsdatei (erste: Position 1 zu Vorgang 1)")},
         1,
         QStringLiteral("fehlt oder ist leer")},
        {"Vorgangsdatei gekürzt",
         Vdat,
         272,
         {QStringLiteral("wwVorgaenge_007: FEHLER: 2 Positionen gehören zu Vorgängen hinter dem "
                         "Ende der Datei (bis Nr. 2)"),
          QStringLiteral("wwPositionen_002: FEHLER: 2 Positionen gehören zu keinem Vorgang")},
         1,
         QStringLiteral("endet mit Vorgang Nr. 1")},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        TTestMandant m;
        ASSERT_NO_FATAL_FAILURE(Grundstock(m));
        const QByteArray ersteNummern = [&] {
            BelegNeu(m, 1);
            return m.lesen(Ndat);
        }();
        EXPECT_EQ(BelegNeu(m, 2), re(2));
        Ergebnis e = admin({"pruefen", m.daten});
        ASSERT_EQ(e.code, 0) << e.aus.toStdString();

        if (f.behalten < 0)
            ASSERT_TRUE(QFile::remove(m.pfad(f.datei)));
        else
            m.schreiben(f.datei,
                        f.datei == Ndat ? ersteNummern : m.lesen(f.datei).left(f.behalten));
        e = admin({"pruefen", m.daten});
        EXPECT_EQ(e.code, 1);
        for (const QString& b : f.befunde)
            EXPECT_TRUE(e.aus.contains(b)) << b.toStdString() << "\n" << e.aus.toStdString();

        e = admin({"beleg-neu", m.daten, "--art", "RE", "--adresse", "1", "--position", "1:1"});
        EXPECT_EQ(e.code, f.belegCode);
        EXPECT_TRUE((e.code == 0 ? e.aus : e.fehler).contains(f.beleg))
            << e.aus.toStdString() << e.fehler.toStdString();
        if (f.belegCode == 0) {
            EXPECT_EQ(admin({"pruefen", m.daten}).code, 0) << "der Zähler wurde nachgeholt";
        }
    }
}

// The repair of the documents and their items keeps every whole record and every number:
// it drops a torn last record (the file kept in backup/ first), takes out a new document
// that never had its first save together with its items and a new item never filled,
// and frees a numbered document whose lock was never released. Items whose documents
// are missing stay for the restore.
TEST(BelegAdmin, ReorganisierenRepariertVorgaengeUndPositionenOhneNeuNummerierung) {
    TTestMandant m;
    ASSERT_NO_FATAL_FAILURE(Grundstock(m));
    const QStringList nummern{BelegNeu(m, 2), BelegNeu(m, 1), BelegNeu(m, 1)};

    // Document 2 locked for good; document 4 new and never saved, with two items; a new
    // item never filled; a torn record at the end of the documents file.
    VorgangSatz neu{};
    neu.Nummer = 4;
    neu.Gesperrt = 1;
    neu.Art = TVorgangsart::Rechnung;
    neu.Textposition = -1;
    m.schreiben(Vdat,
                Aendern<VorgangSatz>(m.lesen(Vdat), 2, [](VorgangSatz& s) { s.Gesperrt = 1; }) +
                    Bytes(neu) + QByteArray(100, 'x'));
    QByteArray pdat = m.lesen(Pdat);
    for (int k = 0; k < 3; ++k) {
        PositionSatz p = Lesen<PositionSatz>(pdat, 1);
        p.Nummer = static_cast<std::int32_t>(pdat.size() / qsizetype{sizeof p}) + 1;
        p.Vorgang = k < 2 ? 4 : 0;
        p.Gesperrt = k < 2 ? 0 : 1;
        pdat += Bytes(p);
    }
    m.schreiben(Pdat, pdat);
    const QByteArray alteVorgaenge = m.lesen(Vdat);

    Ergebnis e = admin({"pruefen", m.daten});
    EXPECT_EQ(e.code, 1);
    for (const char* b : {"1 abgebrochene neue Vorgänge (gesperrt, ohne Nummer) mit 2 Positionen",
                          "1 Vorgänge mit Nummer sind gesperrt",
                          "2 Positionen gehören zu abgebrochenen neuen Vorgängen"})
        EXPECT_TRUE(e.aus.contains(QString::fromUtf8(b))) << b << "\n" << e.aus.toStdString();

    e = admin({"reorganisieren", m.daten, "vorgaenge"});
    ASSERT_EQ(e.code, 0) << e.fehler.toStdString();
    EXPECT_TRUE(
        e.aus.contains(QStringLiteral("Vorgänge: ein unvollständiger Satz am Ende (100 Bytes)")))
        << e.aus.toStdString();
    EXPECT_TRUE(e.aus.contains(QStringLiteral("Vorgänge: 2 ausgebessert"))) << e.aus.toStdString();
    e = admin({"reorganisieren", m.daten, "positionen"});
    ASSERT_EQ(e.code, 0) << e.fehler.toStdString();
    EXPECT_TRUE(e.aus.contains(QStringLiteral("Positionen: 3 ausgebessert")))
        << e.aus.toStdString();
    e = admin({"pruefen", m.daten});
    EXPECT_EQ(e.code, 0) << e.aus.toStdString();

    // Every record in its place with its number; the torn one kept in the backup.
    const QByteArray vdat = m.lesen(Vdat);
    ASSERT_EQ(vdat.size(), 4 * qsizetype{sizeof(VorgangSatz)});
    QDir sicherung(m.wurzel.filePath(QStringLiteral("backup")));
    const QStringList kopien = sicherung.entryList({QStringLiteral("wwVorgaenge_007_*.dat")});
    ASSERT_EQ(kopien.size(), 1);
    EXPECT_EQ(QFile(sicherung.filePath(kopien[0])).size(), alteVorgaenge.size());
    for (int n = 1; n <= 4; ++n) {
        const VorgangSatz s = Lesen<VorgangSatz>(vdat, n);
        EXPECT_EQ(s.Nummer, n);
        EXPECT_EQ(s.Gesperrt, 0) << n;
        EXPECT_EQ(s.Geloescht, n == 4 ? 1 : 0) << n;
        EXPECT_EQ(s.Vorgangsnummer.text(), n <= 3 ? nummern[n - 1] : QString());
    }
    const QByteArray pneu = m.lesen(Pdat);
    ASSERT_EQ(pneu.size(), pdat.size());
    for (int n = 1; n <= 7; ++n)
        EXPECT_EQ(Lesen<PositionSatz>(pneu, n).Geloescht, n >= 5 ? 1 : 0) << n;
    TwwPositionen p(m.umgebung);
    for (const auto& [vorgang, anzahl] : {std::pair{1, 2}, {2, 1}, {3, 1}, {4, 0}}) {
        p.Laden(vorgang);
        ASSERT_EQ(p.Anzahl(), anzahl) << vorgang;
        for (int i = 0; i < anzahl; ++i)
            EXPECT_EQ(p.Text(i), QStringLiteral("Braillezeile$&$Braillezeile mit 40 Modulen"));
    }

    // With the documents lost the items stay, every one, and the repair says why.
    ASSERT_TRUE(QFile::remove(m.pfad(Vdat)));
    e = admin({"reorganisieren", m.daten, "positionen"});
    ASSERT_EQ(e.code, 0) << e.fehler.toStdString();
    EXPECT_TRUE(e.aus.contains(
        QStringLiteral("4 Positionen gehören zu Vorgängen, die die Vorgangsdatei nicht hat")))
        << e.aus.toStdString();
    p.Laden(0);
    EXPECT_EQ(p.Anzahl(), 4);
}

// Articles and addresses are named by number in documents and items: their repair keeps
// every record where it is, deleted ones too, and drops only a torn end.
TEST(BelegAdmin, ArtikelUndAdressenBehaltenIhreNummern) {
    const struct {
        const char* name;
        const char* datei;
        qsizetype satz;
    } faelle[] = {{"artikel", "Artikel_003.dat", sizeof(ArtikelSatz)},
                  {"adressen", "Adressen_005.dat", sizeof(AdresseSatz)}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        TTestMandant m;
        ASSERT_NO_FATAL_FAILURE(Grundstock(m));
        ASSERT_NO_FATAL_FAILURE(Grundstock(m));
        const QString dat = QString::fromLatin1(f.datei);
        QByteArray bytes = m.lesen(dat);
        ASSERT_EQ(bytes.size(), 2 * f.satz);
        bytes[0] = 1; // record 1 deleted
        m.schreiben(dat, bytes + QByteArray(7, 'x'));
        const Ergebnis e = admin({"reorganisieren", m.daten, f.name});
        ASSERT_EQ(e.code, 0) << e.fehler.toStdString();
        const QByteArray neu = m.lesen(dat);
        ASSERT_EQ(neu.size(), bytes.size());
        EXPECT_EQ(neu[0], 1);
        std::int32_t nummer = 0;
        std::memcpy(&nummer, neu.constData() + f.satz + 4, sizeof nummer);
        EXPECT_EQ(nummer, 2);
    }
}

namespace {

struct TBelegSchritt {
    const char* name;
    bool gespeichert; // the document was saved with its number when the program died
    int pruefen;      // what pruefen answers then
    const char* befund;
};

void PrintTo(const TBelegSchritt& s, std::ostream* os) {
    *os << s.name;
}

class BelegAbsturz : public ::testing::TestWithParam<TBelegSchritt> {};

} // namespace

// beleg-neu dies (SIGKILL) at each step of making a document with three items. Nobody
// ever sees half of it: either the document with all its items or nothing. pruefen names
// what was left, the next document takes the next free number (none given twice, none
// lost), and the repair leaves a data directory that pruefen finds in order.
TEST_P(BelegAbsturz, GanzOderGarNichtUndKeineNummerDoppelt) {
    const TBelegSchritt& s = GetParam();
    TTestMandant m;
    ASSERT_NO_FATAL_FAILURE(Grundstock(m));
    const int jahr = QDate::currentDate().year();
    const auto re = [jahr](int n) {
        return QStringLiteral("RE-%1-%2").arg(jahr).arg(n, 3, 10, QLatin1Char('0'));
    };
    EXPECT_EQ(BelegNeu(m, 1), re(1));
    EXPECT_EQ(BelegNeu(m, 2), re(2));

    QString aus, fehler;
    constexpr int Abgestuerzt = -static_cast<int>(QProcess::Crashed) - 100;
    ASSERT_EQ(AdminStarten({"beleg-neu", m.daten, "--art", "RE", "--adresse", "1", "--position",
                            "1:1", "--position", "1:1", "--position", "1:1"},
                           &aus, &fehler,
                           {QStringLiteral("TAVRION_ABBRUCH_BEI=") + QLatin1String(s.name)}),
              Abgestuerzt)
        << aus.toStdString() << fehler.toStdString();

    const auto sichtbar = [&] {
        // Every visible document with the number of its visible items.
        QStringList belege;
        TwwVorgaenge v(m.umgebung, {});
        v.Laden(0, 0, true);
        TwwPositionen p(m.umgebung);
        for (int i = 0; i < v.Anzahl(); ++i) {
            p.Laden(v.Eintrag(i).Nummer);
            belege
                << QStringLiteral("%1:%2").arg(v.Eintrag(i).Vorgangsnummer.text()).arg(p.Anzahl());
        }
        return belege;
    };
    QStringList erwartet{re(1) + ":1", re(2) + ":2"};
    if (s.gespeichert)
        erwartet << re(3) + ":3";
    EXPECT_EQ(sichtbar(), erwartet);

    Ergebnis e = admin({"pruefen", m.daten});
    EXPECT_EQ(e.code, s.pruefen);
    EXPECT_TRUE(e.aus.contains(QString::fromUtf8(s.befund).arg(jahr))) << e.aus.toStdString();

    const QString naechste = re(s.gespeichert ? 4 : 3);
    EXPECT_EQ(BelegNeu(m, 1), naechste);
    erwartet << naechste + ":1";
    for (const char* name : {"vorgaenge", "positionen"})
        ASSERT_EQ(admin({"reorganisieren", m.daten, name}).code, 0) << name;
    e = admin({"pruefen", m.daten});
    EXPECT_EQ(e.code, 0) << e.aus.toStdString();
    EXPECT_EQ(sichtbar(), erwartet);
}

INSTANTIATE_TEST_SUITE_P(
    Schritte, BelegAbsturz,
    ::testing::Values(
        TBelegSchritt{"beleg-angelegt", false, 0, "1 abgebrochene Neuanlagen ohne Positionen"},
        TBelegSchritt{"beleg-position", false, 1,
                      "1 abgebrochene neue Vorgänge (gesperrt, ohne Nummer) mit 1 Positionen"},
        TBelegSchritt{"beleg-gespeichert", true, 1,
                      "der Zähler RE %1 steht auf 2, die Vorgangsdatei hat schon RE-%1-003"}),
    [](const auto& fall) {
        return QString::fromLatin1(fall.param.name).remove(QLatin1Char('-')).toStdString();
    });
