// The payables journal: its record byte for byte, what the list makes of a bill (due
// and overdue, the open total), the view "Nur Fällige zeigen", the order and the payee
// suggestions.

#include "customers/Rechnungen.h"
#include "hilfe/TestHilfe.h"
#include "store/Datum.h"
#include "store/Windows1252.h"

#include <QFile>
#include <cstring>
#include <gtest/gtest.h>

namespace {

void kurz(QByteArray& b, int stelle, const QByteArray& text) {
    b[stelle] = static_cast<char>(text.size());
    std::memcpy(b.data() + stelle + 1, text.constData(), static_cast<std::size_t>(text.size()));
}

template <class T> void zahl(QByteArray& b, int stelle, T wert) {
    std::memcpy(b.data() + stelle, &wert, sizeof wert);
}

struct TBill {
    const char* empfaenger;
    std::uint8_t art;
    std::uint8_t status;
    float betrag;
    int rechnungstag; // days after 2026-12-01
    int frist;        // days to pay
    const char* iban = "DE01";
    const char* bic = "";
};

const QDate Anfang(2026, 12, 1);

void anlegen(TRechnungen& r, const TBill& b) {
    TRechnung& e = r.Neu();
    e.Empfaenger.setzen(QString::fromUtf8(b.empfaenger));
    e.Art = b.art;
    e.Status = b.status;
    e.Betrag = b.betrag;
    e.Rechnungsdatum = Datum::ausDatum(Anfang.addDays(b.rechnungstag));
    e.FaelligAm = Datum::ausDatum(Anfang.addDays(b.rechnungstag + b.frist));
    e.Iban.setzen(QString::fromUtf8(b.iban));
    e.Bic.setzen(QString::fromUtf8(b.bic));
    e.Kundennummer.setzen(QStringLiteral("K-") + QString::fromUtf8(b.empfaenger));
    ASSERT_TRUE(r.Speichern(r.LetzterIndex()));
}

QStringList empfaenger(const TRechnungen& r) {
    QStringList l;
    for (int i = 0; i < r.Anzahl(); ++i)
        l << r.Eintrag(i).Empfaenger.text();
    return l;
}

} // namespace

// The record as the layout table has it, written field by field into a zeroed buffer.
TEST(Rechnungen, SatzByteFuerByte) {
    TTestMandant m;
    TRechnungen r(m.umgebung, [] { return false; });
    TRechnung& e = r.Neu();
    e.Rechnungsdatum = 46357;
    e.FaelligAm = 46371;
    e.Zeitstempel = 46371.5;
    e.Bearbeiter = 3;
    e.Empfaenger.setzen(QStringLiteral("Müller Hilfsmittel"));
    e.Iban.setzen(QStringLiteral("DE12 3456"));
    e.Bic.setzen(QStringLiteral("GENODEF1"));
    e.Rechnungsnummer.setzen(QStringLiteral("R-77"));
    e.Kundennummer.setzen(QStringLiteral("K-9"));
    e.Zusatz.setzen(QStringLiteral("Braillezeile"));
    e.Betrag = 1234.5F;
    e.Waehrung = 1;
    e.Status = TRechnungStatus::Wartestatus;
    e.Art = TRechnungArt::Privat;
    e.Mahnstatus = 2;
    r.TextSetzen(0, QStringLiteral("Skonto 2%"));
    ASSERT_TRUE(r.Speichern(0));

    QByteArray s(360, '\0');
    zahl<std::int32_t>(s, 4, 1);
    zahl<std::int32_t>(s, 8, 0);
    zahl<std::int32_t>(s, 12, 9);
    zahl<double>(s, 16, 46357);
    zahl<double>(s, 24, 46371);
    zahl<double>(s, 32, 46371.5);
    s[40] = 3;
    kurz(s, 41, Win1252::kodieren(u"Müller Hilfsmittel"));
    kurz(s, 92, "DE12 3456");
    kurz(s, 143, "GENODEF1");
    kurz(s, 194, "R-77");
    kurz(s, 245, "K-9");
    kurz(s, 296, "Braillezeile");
    zahl<float>(s, 348, 1234.5F);
    s[352] = 1;
    s[353] = 3;
    s[354] = 1;
    s[355] = 2;
    EXPECT_EQ(m.lesen(QStringLiteral("Rechnungen_007.dat")).toHex(), s.toHex());
    EXPECT_EQ(m.lesen(QStringLiteral("Rechnungen_007.txm")), QByteArray("Skonto 2%"));
    EXPECT_EQ(r.Eintrag(0).Zahlungsfrist(), 14);
}

// The due text counts days from today; only due bills that are no salary have one.
TEST(Rechnungen, Faelligkeit) {
    const QDate heute(2026, 12, 16);
    struct Fall {
        std::uint8_t status, art;
        int tage;
        const char* text;
    } faelle[] = {
        {1, 0, 0, "heute!"},
        {1, 0, 1, "morgen!"},
        {1, 0, 5, "in 5 Tagen, am 21.12.26"},
        {1, 0, 1200, "in 1.200 Tagen, am 30.03.30"},
        {1, 0, -1, "Überfällig!!! Datum: 15.12.26"},
        {1, 1, 2, "in 2 Tagen, am 18.12.26"},
        {1, 2, 0, ""},
        {0, 0, 0, ""},
        {2, 0, -3, ""},
        {4, 0, 0, ""},
    };
    for (const Fall& f : faelle) {
        RechnungSatz r{};
        r.Status = f.status;
        r.Art = f.art;
        // A time of day on the due date changes nothing.
        r.FaelligAm = Datum::ausDatum(heute.addDays(f.tage)) + 0.75;
        EXPECT_EQ(Rechnungstexte::Faelligkeit(r, heute), QString::fromUtf8(f.text))
            << int(f.status) << '/' << int(f.art) << '/' << f.tage;
    }
}

TEST(Rechnungen, KennungUndBetrag) {
    RechnungSatz r{};
    EXPECT_EQ(Rechnungstexte::Kennung(r, false), QStringLiteral("       "));
    r.Status = 1;
    r.Art = 1;
    r.Mahnstatus = 1;
    EXPECT_EQ(Rechnungstexte::Kennung(r, true), QStringLiteral("$F pr za"));
    r.Status = 4;
    r.Art = 2;
    r.Mahnstatus = 4;
    EXPECT_EQ(Rechnungstexte::Kennung(r, false), QStringLiteral(" B ge BÖ"));
    EXPECT_EQ(Rechnungstexte::Betrag(1234.5), QStringLiteral("€1234,50"));
    EXPECT_EQ(Rechnungstexte::Betrag(0), QStringLiteral("€0,00"));
    EXPECT_EQ(Rechnungstexte::Betrag(-12.5), QStringLiteral("€-12,50"));
    // A half cent that the float holds exactly rounds as the total counts it.
    EXPECT_EQ(Rechnungstexte::Betrag(10.125), QStringLiteral("€10,13"));
    EXPECT_EQ(Rechnungstexte::Cent(10.125F), 1013);
    EXPECT_EQ(Rechnungstexte::BetragAusCent(123456789), QStringLiteral("€1234567,89"));
    EXPECT_EQ(Rechnungstexte::BetragAusCent(5), QStringLiteral("€0,05"));
    EXPECT_EQ(Rechnungstexte::Suchbetrag(1234.5F), QStringLiteral("1.234,50"));
    EXPECT_EQ(Rechnungstexte::StatusVermerk(2, QDateTime(QDate(2026, 12, 16), QTime(9, 5))),
              QStringLiteral(" 16.12.2026, um 09:05 Uhr"));
    EXPECT_EQ(Rechnungstexte::StatusVermerk(3, QDateTime(QDate(2026, 12, 16), QTime(9, 5))),
              QStringLiteral("Angewiesen am 16.12.2026, um 09:05 Uhr"));
}

// Sorted by kind, then due date; "Nur Fällige zeigen" hides the paid bills at the next
// load; the total adds the due business bills only, in exact cents.
TEST(Rechnungen, LadenSortierenUndSumme) {
    TTestMandant m;
    bool nurFaellige = false;
    TRechnungen r(m.umgebung, [&] { return nurFaellige; });
    anlegen(r, {"Gehalt Anna", TRechnungArt::Gehalt, 1, 2000.0F, 0, 0});
    anlegen(r, {"Spät", 0, 1, 0.1F, 5, 30});
    anlegen(r, {"Früh", 0, 1, 0.2F, 0, 10});
    anlegen(r, {"Privat", TRechnungArt::Privat, 1, 50.0F, 0, 1});
    anlegen(r, {"Bezahlt", 0, TRechnungStatus::Bezahlt, 70.0F, 0, 20});
    anlegen(r, {"Wartet", 0, TRechnungStatus::Wartestatus, 30.0F, 0, 40});
    r.Laden();
    EXPECT_EQ(empfaenger(r),
              (QStringList{"Früh", "Bezahlt", "Spät", "Wartet", "Privat", "Gehalt Anna"}));
    EXPECT_EQ(r.OffeneSummeCent(), 30);

    nurFaellige = true;
    r.Laden();
    EXPECT_FALSE(empfaenger(r).contains(QStringLiteral("Bezahlt")));
    EXPECT_EQ(r.Anzahl(), 5);
}

// Added up as 4-byte values, a large open amount swallows the small ones; in cents
// nothing is lost.
TEST(Rechnungen, SummeInCent) {
    TTestMandant m;
    TRechnungen r(m.umgebung, {});
    anlegen(r, {"Gross", 0, 1, 16777216.0F, 0, 1});
    anlegen(r, {"Klein", 0, 1, 0.5F, 0, 2});
    anlegen(r, {"Auch klein", 0, 1, 0.5F, 0, 3});
    r.Laden();
    EXPECT_EQ(r.OffeneSummeCent(), 1677721700);
    EXPECT_EQ(Rechnungstexte::BetragAusCent(r.OffeneSummeCent()), QStringLiteral("€16777217,00"));
}

// One suggestion per payee, from his latest bill; a bill whose payee, IBAN and BIC begin
// another one's adds none.
TEST(Rechnungen, Vorschlaege) {
    TTestMandant m;
    TRechnungen r(m.umgebung, [] { return true; });
    anlegen(r, {"Meier", 0, TRechnungStatus::Bezahlt, 1, 0, 14, "DE01", "B1"}); // 1
    anlegen(r, {"Abel", 0, 1, 1, 0, 7, "DE02", ""});                            // 2
    anlegen(r, {"Meier", 0, 1, 1, 0, 30, "DE09", ""});                          // 3
    anlegen(r, {"Mei", 0, 1, 1, 0, 3, "DE0", ""});                              // 4: covered by 1
    r.Laden();
    r.Laden(); // nothing changed: not read again, and the suggestions stay
    ASSERT_EQ(r.VorschlagAnzahl(), 2);
    EXPECT_EQ(r.Vorschlag(0).Empfaenger, QStringLiteral("Abel"));
    EXPECT_EQ(r.Vorschlag(0).Zahlungsfrist, 7);
    const TRechnungsvorschlag& meier = r.Vorschlag(1);
    EXPECT_EQ(meier.Nummer, 3);
    EXPECT_EQ(meier.Iban, QStringLiteral("DE09"));
    EXPECT_EQ(meier.Kundennummer, QStringLiteral("K-Meier"));
    EXPECT_EQ(meier.Zahlungsfrist, 30);
    EXPECT_TRUE(r.Vorschlag(2).Empfaenger.isEmpty());
}

// Two workstations pay the same bill from lists loaded before either paid: it is paid
// once, with one line in its remark, and the second is told. A direct debit is never
// paid by hand, and a bill whose lock is held elsewhere stays as it is.
TEST(Rechnungen, BezahlenNurEinmal) {
    TTestMandant m;
    TRechnungen eins(m.umgebung, {});
    anlegen(eins, {"Doppelt", 0, 1, 12, 0, 14});
    anlegen(eins, {"Abbuchung", 0, TRechnungStatus::WirdAbgebucht, 5, 0, 14});
    eins.Laden();
    TRechnungen zwei(m.umgebung, {});
    zwei.Laden();
    const QDate heute(2026, 12, 16);

    TZahlungsergebnis z = eins.Bezahlen(eins.IndexVon(1), heute);
    EXPECT_EQ(z.art, TZahlung::Bezahlt);
    EXPECT_TRUE(z.status) << z.status.text().toStdString();
    z = zwei.Bezahlen(zwei.IndexVon(1), heute);
    EXPECT_EQ(z.art, TZahlung::SchonBezahlt);
    EXPECT_TRUE(z.status);
    EXPECT_EQ(zwei.Bezahlen(zwei.IndexVon(2), heute).art, TZahlung::WirdAbgebucht);

    TRechnungen frisch(m.umgebung, {});
    frisch.Laden();
    const int i = frisch.IndexVon(1);
    EXPECT_EQ(frisch.Eintrag(i).Status, TRechnungStatus::Bezahlt);
    EXPECT_EQ(frisch.Eintrag(i).Gesperrt, 0);
    EXPECT_EQ(frisch.Text(i), QStringLiteral("bezahlt am 16.12.2026"));
    EXPECT_EQ(frisch.Eintrag(frisch.IndexVon(2)).Status, TRechnungStatus::WirdAbgebucht);

    anlegen(eins, {"Gesperrt", 0, 1, 7, 0, 14});
    eins.Laden();
    zwei.Laden();
    ASSERT_TRUE(eins.Sperren(eins.IndexVon(3)));
    EXPECT_EQ(zwei.Bezahlen(zwei.IndexVon(3), heute).art, TZahlung::Gesperrt);
    EXPECT_EQ(zwei.Text(zwei.IndexVon(3)), QString());
}
