/*
 * Runs generated e-invoices through the official rule script and judges them by its exit code.
 * gueltigeFaelle pairs documents with a letterhead, ERechnungSchreiben writes each pair as XML
 * into the fixture's temporary folder, and pruefen passes that file to the script in a child
 * process, where 0 means accepted. A second test feeds in two broken invoices and expects 1, so a
 * script that accepts everything would be noticed. Without the script both tests are skipped.
 */
#include "Belegbeispiele.h"
#include "documents/ERechnung.h"
#include "hilfe/TestHilfe.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Beispiel::TPos;

// The official rule check, from the copy in the repository.
QString pruefer() {
    return QStringLiteral(TAVRION_QUELLEN "/third_party/einvoice/pruefen.sh");
}

// A negative rc means that the script gave no verdict, which keeps such a run apart from the exit
// codes 0 and 1 the tests compare with.
struct TPruefung {
    int rc = -1;
    QString ausgabe;
};

TPruefung pruefen(const QString& datei) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("/bin/bash"), {pruefer(), datei});
    // The limit is five minutes per file. waitForFinished also returns false when bash could not
    // be started, so -2 covers that case too.
    if (!p.waitForFinished(300000))
        return {-2, QStringLiteral("Zeitüberschreitung")};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -3,
            QString::fromUtf8(p.readAll())};
}

// Quantities cycle through 1 to 3, prices rise by a cent from 1.99 to 6.98 and the rates
// alternate: i = 0 gives 1 × 1.99 at 19 percent, i = 1 gives 2 × 2.00 at 7 percent.
TBelegdaten fuenfhundert() {
    std::vector<TPos> p;
    for (int i = 0; i < 500; ++i)
        p.push_back({1 + i % 3, 199 + i, i % 2 ? 7 : 19, "Braillezeile 40 Module"});
    return Beispiel::Beleg(TVorgangsart::Rechnung, p);
}

struct TFall {
    const char* name;
    TBelegdaten daten;
    TBriefbogen bogen = Beispiel::Briefbogen();
};

std::vector<TFall> gueltigeFaelle() {
    std::vector<TFall> f;
    f.push_back({"ein Satz", Beispiel::Beleg(TVorgangsart::Rechnung,
                                             {{2, 4999, 19, "Lupe 4x"}, {1, 1, 19, "Cent"}})});
    f.push_back({"19 und 7 Prozent",
                 Beispiel::Beleg(TVorgangsart::Rechnung, {{3, 1999, 19, "Sprechende Uhr"},
                                                          {1, 150, 7, "Hörbuch"},
                                                          {2, 25, 7, "Zeitschrift"},
                                                          {-1, 500, 19, "Gutschrift Altgerät"}})});
    TBelegdaten steuerfrei =
        Beispiel::Beleg(TVorgangsart::Rechnung, {{1, 10000, 19, "Vorlesegerät"}}, true);
    f.push_back({"ohne MwSt im Inland", steuerfrei});
    // The case pushed before holds its own copy, so it keeps the domestic address.
    steuerfrei.kunde.Land.setzen(QStringLiteral("CH"));
    f.push_back({"ohne MwSt in die Schweiz", steuerfrei});
    TBelegdaten storno = Beispiel::Beleg(TVorgangsart::Stornierung,
                                         {{1, 8900, 19, "Braillezeile"}, {2, 300, 7, "Buch"}});
    storno.hatVorgaenger = true;
    storno.vorgaenger = {TVorgangsart::Rechnung, QStringLiteral("RE-2015-007"), QDate(2015, 2, 20)};
    f.push_back({"Stornierung", storno});
    f.push_back({"500 Positionen", fuenfhundert()});
    // A bare & or < in the line text, the customer name or the header text would make the XML
    // malformed, so all three carry one or both.
    TBelegdaten zeichen = Beispiel::Beleg(
        TVorgangsart::Rechnung, {{1, 1234, 19, "Tastatur \"Ärger & Öl\" <groß>\nzweite Zeile ß"}});
    zeichen.kunde.Nachname.setzen(QStringLiteral("Bäcker & Söhne <GmbH>"));
    zeichen.kunde.Kundennummer.setzen(QString());
    zeichen.vorgang.SkontoProzent = 2;
    zeichen.vorgang.SkontoTage = 8;
    zeichen.kopftext = QStringLiteral("Ihre Bestellung vom 1. März & Dank");
    f.push_back({"Umlaute und &", zeichen});
    TBelegdaten bar = Beispiel::Beleg(TVorgangsart::Rechnung, {{1, 999, 19, "Batterie"}});
    bar.vorgang.Konto = 3;
    bar.vorausbezahlt = true;
    f.push_back({"bar und vorausbezahlt", bar});
    return f;
}

class ERechnungPruefung : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running.
        if (!QFile::exists(pruefer()))
            GTEST_SKIP() << "Prüfregeln fehlen: " << pruefer().toStdString();
        ASSERT_TRUE(dir.isValid());
    }
    QTemporaryDir dir;
};

} // namespace

// Every kind of invoice the program makes passes the official EN 16931 and XRechnung
// rules.
TEST_F(ERechnungPruefung, GueltigeRechnungenBestehenDieAmtlichePruefung) {
    for (const TFall& f : gueltigeFaelle()) {
        // The case name becomes the file name, so names must differ: an occupied path would make
        // the writer choose another one and the comparison of e.pfad below would fail.
        const QString ziel = dir.filePath(QString::fromUtf8(f.name) + QStringLiteral(".xml"));
        const ERechnung::TErgebnis e = ERechnungSchreiben(f.daten, f.bogen, ziel);
        ASSERT_TRUE(e.ok()) << f.name << ": " << e.Meldung().toStdString();
        EXPECT_EQ(e.pfad, ziel);
        const TPruefung p = pruefen(e.pfad);
        EXPECT_EQ(p.rc, 0) << f.name << "\n" << p.ausgabe.toStdString();
    }
}

// The check can fail: the official broken example, and one of ours with a total that
// does not add up.
TEST_F(ERechnungPruefung, FehlerhafteRechnungFaelltDurch) {
    const TPruefung beispiel = pruefen(QStringLiteral(
        TAVRION_QUELLEN "/third_party/einvoice/beispiele/ungueltig-summe-en16931.xml"));
    // Exactly 1 is expected, not just any failure, so a timeout or a crash of the script cannot
    // pass for a rejected invoice.
    EXPECT_EQ(beispiel.rc, 1) << beispiel.ausgabe.toStdString();

    const TBelegdaten d = Beispiel::Beleg(TVorgangsart::Rechnung, {{2, 4999, 19, "Lupe"}});
    ERechnung::TErgebnis e = ERechnung::Erzeugen(d, Beispiel::Briefbogen());
    ASSERT_TRUE(e.ok());
    // 2 × 49.99 is 99.98 net, 19 percent of it is 18.9962, rounded to 19.00, which gives 118.98.
    const QByteArray richtig = "<ram:GrandTotalAmount>118.98</ram:GrandTotalAmount>";
    // Without this check a changed number format would make the replacement below do nothing, and
    // the invoice would stay valid.
    ASSERT_TRUE(e.xml.contains(richtig)) << e.xml.toStdString();
    e.xml.replace(richtig, "<ram:GrandTotalAmount>118.99</ram:GrandTotalAmount>");
    QFile f(dir.filePath(QStringLiteral("kaputt.xml")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(e.xml);
    f.close();
    const TPruefung p = pruefen(f.fileName());
    EXPECT_EQ(p.rc, 1) << p.ausgabe.toStdString();
    // BR-CO-15 demands that the total with VAT equals the net total plus the VAT. Looking for its
    // name proves that the extra cent caused the rejection, not some other defect.
    EXPECT_TRUE(p.ausgabe.contains(QStringLiteral("BR-CO-15"))) << p.ausgabe.toStdString();
}
