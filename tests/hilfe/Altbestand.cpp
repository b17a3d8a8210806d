/*
 * Builds a tenant directory holding ten years of made-up records for tests to run against.
 * AltbestandAnlegen creates the root and one shared store environment, then passes that to the
 * helpers, which add users, templates, notes, appointments, times, customers and documents through
 * the program's stores. Deleted and locked flags, self-references and document totals are patched
 * straight into the record files by satzAendern, using record numbers the helpers hand over. Users
 * come first because their file is read back to make the older copy; the renames come last because
 * some patches open a file by one fixed spelling.
 */
#include "Altbestand.h"

#include "customers/Adressen.h"
#include "customers/Auftraege.h"
#include "customers/Rechnungen.h"
#include "customers/Sendungen.h"
#include "documents/Artikel.h"
#include "documents/Belegerstellung.h"
#include "documents/Positionen.h"
#include "documents/Vorgaenge.h"
#include "notes/Notizen.h"
#include "notes/Termine.h"
#include "shell/Anwender.h"
#include "shell/Festeinstellungen.h"
#include "shell/Vorlagen.h"
#include "store/Datum.h"
#include "store/Umgebung.h"
#include "worktime/Zeiten.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <gtest/gtest.h>

namespace {

QDateTime um(const QDate& tag, int stunde, int minute = 0) {
    return QDateTime(tag, QTime(stunde, minute));
}

// Changes the record with that Nummer in place, byte for byte, as the older program
// left it: no lock, no counter, no store in between.
template <class Satz, class F> void satzAendern(const QString& pfad, std::int32_t nummer, F f) {
    // The ASSERT macros need a function returning void and leave only this one. The caller carries
    // on afterwards with the failure recorded, so a missing record does not stop the rest of the
    // build.
    QFile d(pfad);
    ASSERT_TRUE(d.open(QIODevice::ReadWrite)) << pfad.toStdString();
    QByteArray alles = d.readAll();
    // Records are taken to lie back to back from offset 0, with no header. For a size of 100 and a
    // file of 250 bytes, pos takes 0 and 100; the incomplete rest is never read.
    for (qsizetype pos = 0; pos + qsizetype(sizeof(Satz)) <= alles.size(); pos += sizeof(Satz)) {
        Satz s;
        // Copied out rather than cast, because the bytes at pos need not be aligned for Satz.
        std::memcpy(&s, alles.constData() + pos, sizeof s);
        if (s.Nummer != nummer)
            continue;
        f(s);
        // readAll left the position at the end of the file, so without the seek the changed record
        // would be appended instead of replacing the old one.
        ASSERT_TRUE(d.seek(pos));
        ASSERT_EQ(d.write(reinterpret_cast<const char*>(&s), sizeof s), qint64(sizeof s));
        return;
    }
    FAIL() << "Satz " << nummer << " fehlt in " << pfad.toStdString();
}

// The file of that name in the data directory, whatever its spelling there.
QString gefunden(const QString& daten, const QString& name) {
    // QDir compares name filters without regard to case unless told otherwise, so
    // "notizen_004.dat" also finds "NOTIZEN_004.DAT". With no match the name comes back as given,
    // and the later open or rename fails with it in the message.
    const QStringList l = QDir(daten).entryList({name}, QDir::Files);
    return l.isEmpty() ? daten + name : daten + l.first();
}

// The source is found in any spelling, but the target is taken literally. QFile::rename does not
// overwrite, so an existing target fails the assertion.
void umbenennen(const QString& daten, const QString& name, const QString& neu) {
    ASSERT_TRUE(QFile::rename(gefunden(daten, name), daten + neu)) << name.toStdString();
}

void anwenderAnlegen(const std::shared_ptr<TStoreUmgebung>& u) {
    TAnwender anwender(u);
    anwender.Laden();
    const struct {
        const char* kuerzel;
        const char* name;
        bool admin;
        bool aktiv;
    } leute[] = {{"A", "Anna Albers", true, true},
                 {"B", "Bea Brandt", false, true},
                 {"C", "Carl Claußen", false, true},
                 {"D", "Dora Dietz", false, false},
                 {"E", "Emil Engel", true, true}};
    // Every module the program offers, in the order of the main window.
    const std::uint8_t module[] = {0, 1, 2, 6, 7, 11, 10, 12, 13};
    // The order of the table matters: the numbers Anna = 1 to Emil = 5 in TAltbestand and the
    // numbers used by the other helpers count on it.
    for (const auto& l : leute) {
        TAnwenderI* a = anwender.Neu();
        ASSERT_NE(a, nullptr);
        a->Kuerzel.setzen(QString::fromLatin1(l.kuerzel));
        a->Name.setzen(QString::fromUtf8(l.name));
        // Takes the part before the first space, so "Anna Albers" gives "Anna".
        a->Spitzname.setzen(QString::fromUtf8(l.name).section(QLatin1Char(' '), 0, 0));
        a->Admin = l.admin ? 1 : 0;
        a->Aktiv = l.aktiv ? 1 : 0;
        a->Erinnerungszeit = 10;
        // The nine module numbers overwrite the front of the array and the places behind them keep
        // 255. The array must have room for at least nine entries.
        std::fill(std::begin(a->Module), std::end(a->Module), 255);
        std::copy(std::begin(module), std::end(module), a->Module);
    }
    ASSERT_TRUE(anwender.AlleSpeichern());
}

// The user file before the change of format, as the older program left it beside the
// new one: the same users in the shorter record.
void alteAnwenderdatei(const QString& daten) {
    // Reads what anwenderAnlegen saved, so it has to run after that; without the file the
    // assertion ends the function here.
    QFile neu(gefunden(daten, TAnwender::Dateiname()));
    ASSERT_TRUE(neu.open(QIODevice::ReadOnly));
    const QByteArray alles = neu.readAll();
    QByteArray alt;
    for (qsizetype pos = 0; pos + qsizetype(sizeof(AnwenderSatz)) <= alles.size();
         pos += sizeof(AnwenderSatz)) {
        // Zeroed first, so whatever AnwenderSatz019 holds outside Daten is 0 and not leftover
        // memory.
        AnwenderSatz019 s{};
        // Takes only the leading sizeof s.Daten bytes of each record and drops the rest. This
        // holds only as long as both formats agree in that leading part; a field inserted there
        // would shift the older file too.
        std::memcpy(s.Daten, alles.constData() + pos, sizeof s.Daten);
        alt.append(reinterpret_cast<const char*>(&s), sizeof s);
    }
    QFile f(daten + QStringLiteral("Anwender_019.dat"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(alt);
}

// The text templates of the house: the two the program makes itself and one of a user.
void vorlagenAnlegen(const std::shared_ptr<TStoreUmgebung>& u) {
    TVorlagen vorlagen(u, [] { return QStringLiteral("Anna Albers"); });
    vorlagen.Laden();
    TVorlage& v = vorlagen.Neu();
    v.Name.setzen(QStringLiteral("GRU"));
    // LetzterIndex is the template just added by Neu, so the text must be set before another one
    // is added.
    vorlagen.TextSetzen(vorlagen.LetzterIndex(),
                        QStringLiteral("Mit freundlichen Grüßen\r\n%Name"));
    vorlagen.AlleSpeichern();
}

void notizenAnlegen(const std::shared_ptr<TStoreUmgebung>& u, const QDate& heute,
                    std::vector<std::int32_t>& geloescht, std::vector<std::int32_t>& gesperrt) {
    TNotizen notizen(u, {});
    // About a note every working day for ten years, to everyone of the house.
    const QDate von = heute.addYears(-10);
    int i = 0;
    // Every second calendar day, weekends included, up to but not including heute: about 1,800
    // notes.
    for (QDate tag = von; tag < heute; tag = tag.addDays(2), ++i) {
        const int hv = 1 + i % 5;
        const TNotiz& n = notizen.NeuMitTexten(
            [&](TNotiz& e) {
                // Ersteller runs 1, 4, 2, 5, 3 while HV runs 1, 2, 3, 4, 5, so the two are equal
                // only when i is a multiple of 5.
                e.Ersteller = static_cast<std::uint8_t>(1 + (i * 3) % 5);
                e.HV = static_cast<std::uint8_t>(hv);
                e.Wichtig = i % 17 == 0 ? 1 : 0;
                e.Kategorie = 1;
                // Hours run from 8 to 16 and minutes from 0 to 59, so the times stay between 8:00
                // and 16:59.
                e.Zeitstempel = Datum::ausZeitpunkt(um(tag, 8 + i % 9, i % 60));
            },
            {QStringLiteral("Rückruf bei Kunde %1 wegen der Braillezeile, Tel. 04131 %2.\r\n"
                            "Grüße, %3")
                 .arg(i)
                 .arg(10000 + i)
                 .arg(QStringLiteral("Anna"))},
            true);
        // Marks i = 5, 102, 199 and so on for deletion and i = 7, 218, 429 and so on for locking;
        // the else keeps a note from landing in both lists. Only the numbers are kept here, and
        // AltbestandAnlegen sets the bytes once this store is gone.
        if (i % 97 == 5)
            geloescht.push_back(n.Nummer);
        else if (i % 211 == 7)
            gesperrt.push_back(n.Nummer);
    }
}

void termineAnlegen(const std::shared_ptr<TStoreUmgebung>& u, TAltbestand& a,
                    std::vector<std::int32_t>& gesperrt) {
    TTermine termine(u, {});
    // Adds one appointment and returns its number by value, so callers need not hold on to the
    // store's reference.
    const auto termin = [&](int hv, const QDateTime& beginn, const QString& betreff, bool erinnern,
                            bool aktiv, std::int32_t referenz) -> std::int32_t {
        const TTermin& t = termine.NeuMitTexten(
            [&](TTermin& e) {
                e.Ersteller = 1;
                e.HV = static_cast<std::uint8_t>(hv);
                e.Aktiv = aktiv ? 1 : 0;
                e.Erinnerung = erinnern ? 1 : 0;
                e.Zeitflags = TTerminZeit::BeginnDatum | TTerminZeit::BeginnZeit;
                e.Beginn = Datum::ausZeitpunkt(beginn);
                // Points in time are counted in days, so 30 minutes are 30 / 1440 of a day.
                e.Ende = e.Beginn + 30.0 / 1440.0;
                e.Weckzeit = e.Beginn;
                e.Zeitstempel = Datum::ausZeitpunkt(beginn.addDays(-7));
                e.Referenz = referenz;
                e.Betreff.setzen(betreff);
            },
            {QStringLiteral("Vorher die Unterlagen heraussuchen.")}, true);
        return t.Nummer;
    };
    // Anna's reminders of six years, never answered: the older program clears the byte
    // only when its reminder window is answered. Every fourth was done anyway.
    for (int i = 0; i < 40; ++i) {
        // Days run from 3 to 27, which exist in every month, February included. For i = 13 this
        // gives 16 February 2020.
        const QDate tag(2019 + i % 6, 1 + i % 12, 3 + i % 25);
        // False for i = 3, 7, 11 and so on: of the 40 appointments 30 are active and 10 inactive,
        // and the two counters in the result end at these values.
        const bool aktiv = i % 4 != 3;
        termin(TAltbestand::Anna, um(tag, 9 + i % 8, (i % 4) * 15),
               QStringLiteral("Kundenbesuch %1").arg(i + 1), true, aktiv, 0);
        (aktiv ? a.alteErinnerungenAktiv : a.alteErinnerungenInaktiv)++;
    }
    // The same for colleagues; never Anna's business.
    for (int i = 0; i < 30; ++i)
        termin(2 + i % 4, um(QDate(2020 + i % 5, 1 + i % 12, 5 + i % 20), 10),
               QStringLiteral("Hausbesuch %1").arg(i + 1), true, true, 0);
    // Team meetings "für alle": one copy per user, all referring to the first.
    for (int j = 0; j < 6; ++j) {
        const QDateTime beginn = um(QDate(2018 + j, 6, 12), 14);
        // 0 marks that no copy of this meeting has been stored yet; each meeting starts its own
        // group.
        std::int32_t referenz = 0;
        for (int hv = 1; hv <= 5; ++hv) {
            // The years run from 2018 to 2023, and j < 5 leaves only the copies of 2023 inactive.
            const std::int32_t n =
                termin(hv, beginn, QStringLiteral("Teambesprechung %1").arg(2018 + j), false, j < 5,
                       referenz);
            if (referenz == 0) {
                referenz = n;
                // The first copy's number is known only after it is stored, so its Referenz is
                // patched on disk to point to itself. The other four get the number while they are
                // created.
                satzAendern<TerminSatz>(u->datenverzeichnis + QStringLiteral("Termine_004.dat"), n,
                                        [&](TerminSatz& s) { s.Referenz = n; });
            }
        }
    }
    // One still to come, a week ahead: not due at the first start.
    a.kommenderTermin = QStringLiteral("Messe Sehhilfen");
    // The title is also kept in the result, so a test can look for this appointment by its text.
    termin(TAltbestand::Anna, um(a.heute.addDays(7), 10), a.kommenderTermin, true, true, 0);
    gesperrt.push_back(termin(TAltbestand::Bea, um(QDate(2023, 2, 2), 9),
                              QStringLiteral("Abgebrochen bearbeitet"), false, true, 0));
}

void zeitenAnlegen(const std::shared_ptr<TStoreUmgebung>& u, const QDate& heute) {
    TZeitGrunddaten grund(u);
    grund.Laden();
    for (int jahr = 2019; jahr <= heute.year(); ++jahr) {
        // Dora is left out here, so no year has base data for her.
        for (int m : {TAltbestand::Anna, TAltbestand::Bea, TAltbestand::Carl, TAltbestand::Emil}) {
            TZeitGrunddatenItem& g = grund.Neu();
            g.Mitarbeiter = static_cast<std::uint8_t>(m);
            g.Jahr = static_cast<std::uint16_t>(jahr);
            g.Urlaubstage = 30;
            g.UrlaubVorjahr = 2.5f;
            g.StundenVorjahr = 0;
            g.Zusatztage = 0;
            g.StundenProTag = 8;
            // Saved one at a time: LetzterIndex means the record just added, so this has to stay
            // inside the loop.
            ASSERT_TRUE(grund.Speichern(grund.LetzterIndex()));
        }
    }
    TZeitEintraege zeiten(u, {});
    const auto eintrag = [&](int m, std::uint8_t art, const QDate& von, const QDate& bis,
                             double anfang, double ende) {
        zeiten.NeuMitTexten(
            [&](TZeitEintrag& e) {
                e.Mitarbeiter = static_cast<std::uint8_t>(m);
                e.Bearbeiter = static_cast<std::uint8_t>(m);
                e.Art = art;
                e.Anfangsdatum = Datum::ausDatum(von);
                // An empty QDate as bis is stored as 0, meaning no end date; only the holiday and
                // the sick leave pass one.
                e.Endedatum = bis.isValid() ? Datum::ausDatum(bis) : 0;
                e.Anfangszeit = anfang;
                e.Endezeit = ende;
                e.Zeitstempel = Datum::ausZeitpunkt(um(von, 8));
            },
            {}, true);
    };
    // Working days of the last years, clocked in and out.
    for (QDate tag = heute.addYears(-2); tag < heute; tag = tag.addDays(3)) {
        if (tag.dayOfWeek() > 5)
            continue;
        // Times of day are fractions of a day: 8.0 / 24 is 8:00 and 16.5 / 24 is 16:30.
        eintrag(TAltbestand::Bea, TZeitArt::Arbeitszeit, tag, {}, 8.0 / 24, 16.5 / 24);
    }
    // Carl clocked in on 12 March 2019 and never out: the older clock let him in no more.
    // Emil, an administrator, forgot it once in 2022.
    eintrag(TAltbestand::Carl, TZeitArt::Arbeitszeit, QDate(2019, 3, 11), {}, 8.0 / 24, 17.0 / 24);
    // What makes the entry open is Endezeit 0 together with Art Arbeitszeit. The entry of the day
    // before is closed, so only this one stays open for Carl.
    eintrag(TAltbestand::Carl, TZeitArt::Arbeitszeit, QDate(2019, 3, 12), {}, 8.0 / 24, 0);
    eintrag(TAltbestand::Emil, TZeitArt::Arbeitszeit, QDate(2022, 11, 3), {}, 7.75 / 24, 0);
    eintrag(TAltbestand::Carl, TZeitArt::Urlaub, QDate(2019, 7, 1), QDate(2019, 7, 12), 0, 0);
    eintrag(TAltbestand::Bea, TZeitArt::Krank, QDate(2024, 2, 5), QDate(2024, 2, 7), 0, 0);
    // Also has Endezeit 0 and no end date, just like an open clock-in; only Art tells the two
    // apart.
    eintrag(TAltbestand::Anna, TZeitArt::Sonderzeit, QDate(2024, 5, 3), {}, 2.5 / 24, 0);
}

void kundenAnlegen(const std::shared_ptr<TStoreUmgebung>& u, const QDate& heute,
                   std::vector<std::int32_t>& gesperrt) {
    TAdressen adressen(u, [] { return true; });
    for (int i = 0; i < 300; ++i) {
        const TAdresse& a = adressen.NeuMitTexten(
            [&](TAdresse& e) {
                // Padded to three digits, so i = 7 gives "Kunde 007, Lüneburg", while Nachname is
                // the plain "Kunde 7". Shipments and orders below repeat this padded text, so a
                // change of format has to be made in all three places.
                e.Suchbegriff.setzen(
                    QStringLiteral("Kunde %1, Lüneburg").arg(i, 3, 10, QChar('0')));
                e.Nachname.setzen(QStringLiteral("Kunde %1").arg(i));
                e.Ort.setzen(QStringLiteral("Lüneburg"));
                // Runs from 3000 days before heute to 309 days before it, for i = 299, so no
                // address is newer than the installation.
                e.Zeitstempel = Datum::ausDatum(heute.addDays(-3000 + i * 9));
            },
            {i % 7 == 0 ? QStringLiteral("Blind seit Geburt, liest Kurzschrift.") : QString()},
            true);
        if (i == 150)
            gesperrt.push_back(a.Nummer);
    }
    TSendungen post(u, {});
    for (int i = 0; i < 120; ++i) {
        post.NeuMitTexten(
            [&](TSendung& p) {
                // Counts on addresses being numbered from 1 in the order they were added: address
                // 1 is "Kunde 000". With 120 shipments the remainder never wraps, and only the
                // first 120 addresses receive one.
                p.Adresse = 1 + i % 300;
                p.Empfaenger.setzen(
                    QStringLiteral("Kunde %1, Lüneburg").arg(i % 300, 3, 10, QChar('0')));
                p.Ort.setzen(QStringLiteral("Lüneburg"));
                p.Inhalt.setzen(QStringLiteral("Hilfsmittel"));
                p.Postart = static_cast<std::uint8_t>(1 + i % 7);
                p.Versandstatus = 2;
                p.Versanddatum = Datum::ausDatum(heute.addDays(-i * 20));
            },
            {}, true);
    }
    TAuftraege auftraege(u, {});
    for (int i = 0; i < 80; ++i) {
        auftraege.NeuMitTexten(
            [&](TAuftrag& r) {
                r.Kunde.setzen(QStringLiteral("Kunde %1, Lüneburg").arg(i, 3, 10, QChar('0')));
                r.Geraet.setzen(QStringLiteral("Braillezeile"));
                r.Status = static_cast<std::uint8_t>(1 + i % 4);
                // The first order arrives on heute itself and the last one 79 * 40 = 3160 days
                // earlier.
                r.Eingangsdatum = Datum::ausDatum(heute.addDays(-i * 40));
            },
            {i % 3 == 0 ? QStringLiteral("Akku tauschen") : QString()}, true);
    }
    TRechnungen rechnungen(u, {});
    for (int i = 0; i < 60; ++i) {
        rechnungen.NeuMitTexten(
            [&](TRechnung& b) {
                b.Empfaenger.setzen(QStringLiteral("Lieferant %1").arg(i % 9));
                b.Status = static_cast<std::uint8_t>(1 + i % 2);
                b.Rechnungsdatum = Datum::ausDatum(heute.addDays(-i * 50));
                // Dates count in days, so this is due 14 days after the invoice date.
                b.FaelligAm = b.Rechnungsdatum + 14;
            },
            {}, true);
    }
}

void belegeAnlegen(const std::shared_ptr<TStoreUmgebung>& u, TAltbestand& a,
                   std::vector<std::int32_t>& gesperrt) {
    TArtikels artikel(u, [] { return true; });
    const TArtikel& ar = artikel.NeuMitTexten(
        [](TArtikel& e) {
            e.Suchbegriff.setzen(QStringLiteral("Tastaturabdeckung"));
            e.Artikelnummer.setzen(QStringLiteral("TA-100"));
            e.VK = 3950;
            e.UstSatz = 19;
        },
        {}, true);
    // Copied out before the reload below, so nothing later depends on ar still being valid.
    const std::int32_t artikelnummer = ar.Nummer;
    artikel.Laden();
    TwwVorgaenge vorgaenge(u, {});
    TwwPositionen positionen(u);
    const QString datei = u->datenverzeichnis + QStringLiteral("wwVorgaenge_007.dat");
    // Two lines of 39,50 at 19 %: the older program rounded each line's gross (47,01) and
    // took the VAT as gross minus net, 15,02, where the per-rate sum gives 15,01.
    const auto beleg = [&](std::uint8_t art, int jahr, std::uint8_t status, int vorzeichen) {
        TBelegauftrag b;
        b.art = art;
        // All documents go to customer 1, which is why the addresses are made before the
        // documents.
        b.kunde = 1;
        b.posten = {{artikelnummer, 1}, {artikelnummer, 1}};
        b.freigabe = TFreigabe::Freigegeben;
        b.bearbeiter = 1;
        b.jetzt = um(QDate(jahr, 4, 7), 10);
        const TBelegergebnis e = BelegAnlegen(vorgaenge, artikel, positionen, b);
        // The lambda returns a value, so the fatal ASSERT macros cannot be used here; after a
        // failure the patch below is still tried.
        EXPECT_TRUE(e.status) << e.status.text().toStdString();
        satzAendern<VorgangSatz>(datei, e.nummer, [&](VorgangSatz& s) {
            s.Status = status;
            // Cleared for all documents, so that only the one collected at the end is locked
            // later.
            s.Gesperrt = 0;
            // Amounts are whole cents and must add up: 7900 + 1502 = 9402. A vorzeichen of -1
            // turns all three negative for the cancellation, whose open amount stays 0.
            s.Netto = vorzeichen * 7900;
            s.MwSt = vorzeichen * 1502;
            s.Brutto = vorzeichen * 9402;
            s.Offen = art == TVorgangsart::Stornierung ? 0 : vorzeichen * 9402;
        });
        return e;
    };
    const TBelegergebnis re = beleg(TVorgangsart::Rechnung, 2021, TVorgangsstatus::Ausgeliefert, 1);
    a.alteRechnung = re.nummer;
    a.alteRechnungsnummer = re.vorgangsnummer;
    a.altesAngebot = beleg(TVorgangsart::Angebot, 2022, TVorgangsstatus::Vorbereitet, 1).nummer;
    a.alteStornierung =
        beleg(TVorgangsart::Stornierung, 2022, TVorgangsstatus::Ausgeliefert, -1).nummer;
    // Further invoices of the years, each one left as it went out.
    for (int jahr = 2017; jahr <= 2024; ++jahr)
        beleg(TVorgangsart::Rechnung, jahr, TVorgangsstatus::Abgeschlossen, 1);
    // Only the number is collected. The lock has to be set after beleg has returned, since beleg
    // itself clears the byte.
    gesperrt.push_back(beleg(TVorgangsart::Angebot, 2024, TVorgangsstatus::Vorbereitet, 1).nummer);
}

} // namespace

// Returns a value, so its own checks are EXPECT and the build goes on after a failed step. Callers
// get a filled result even then and should look at the test's failures first.
TAltbestand AltbestandAnlegen(const QString& wurzelPfad, const QDate& heute) {
    TAltbestand a;
    a.heute = heute;
    // cleanPath drops a trailing slash and one is added again, so "/tmp/x" and "/tmp/x/" both give
    // "/tmp/x/". The paths below are built by plain concatenation and rely on it.
    a.wurzel = QDir::cleanPath(wurzelPfad) + QLatin1Char('/');
    a.daten = a.wurzel + QStringLiteral("daten/");
    QDir().mkpath(a.daten);
    EXPECT_TRUE(MandantAnlegen(a.wurzel, QStringLiteral("Sehhilfe Nord")).ok());
    // What the installation put beside the data: the converter settings and the version.
    for (const char* name : {"rtfcbrl.cfg", "rtfcTermin.cfg", "Version.tvx"}) {
        const QString n = QString::fromLatin1(name);
        // QFile::copy does not overwrite, so a root that already holds one of these files fails
        // the test.
        EXPECT_TRUE(QFile::copy(QStringLiteral(TAVRION_QUELLE "/src/app/daten/") + n, a.wurzel + n))
            << name;
    }
    auto u = TStoreUmgebung::fuer(a.daten);
    anwenderAnlegen(u);
    vorlagenAnlegen(u);
    alteAnwenderdatei(a.daten);

    std::vector<std::int32_t> notizenGeloescht, notizenGesperrt, termineGesperrt, adressenGesperrt,
        belegeGesperrt;
    notizenAnlegen(u, heute, notizenGeloescht, notizenGesperrt);
    termineAnlegen(u, a, termineGesperrt);
    zeitenAnlegen(u, heute);
    kundenAnlegen(u, heute, adressenGesperrt);
    belegeAnlegen(u, a, belegeGesperrt);

    // What a crashed workstation and the deletes of years left behind.
    const QString notizen = gefunden(a.daten, QStringLiteral("notizen_004.dat"));
    // The stores of the helpers have gone out of scope by now, so none of them can write over
    // these bytes. Deleting here means setting a flag; the record stays in the file and keeps its
    // number.
    for (std::int32_t n : notizenGeloescht)
        satzAendern<NotizSatz>(notizen, n, [](NotizSatz& s) { s.Geloescht = 1; });
    for (std::int32_t n : notizenGesperrt)
        satzAendern<NotizSatz>(notizen, n, [](NotizSatz& s) { s.Gesperrt = 1; });
    // Opened by its exact name, unlike the notes and addresses, which go through gefunden.
    for (std::int32_t n : termineGesperrt)
        satzAendern<TerminSatz>(a.daten + QStringLiteral("Termine_004.dat"), n,
                                [](TerminSatz& s) { s.Gesperrt = 1; });
    for (std::int32_t n : adressenGesperrt)
        satzAendern<AdresseSatz>(gefunden(a.daten, QStringLiteral("Adressen_005.dat")), n,
                                 [](AdresseSatz& s) { s.Gesperrt = 1; });
    for (std::int32_t n : belegeGesperrt)
        satzAendern<VorgangSatz>(a.daten + QStringLiteral("wwVorgaenge_007.dat"), n,
                                 [](VorgangSatz& s) { s.Gesperrt = 1; });

    // Copied from a Windows share at some point: names in other spellings.
    umbenennen(a.daten, QStringLiteral("notizen_004.dat"), QStringLiteral("NOTIZEN_004.DAT"));
    // Record file and text file of the notes end up in different spellings, so one cannot be
    // derived from the other by swapping the ending.
    umbenennen(a.daten, QStringLiteral("notizen_004.txm"), QStringLiteral("Notizen_004.TXM"));
    umbenennen(a.daten, QStringLiteral("post_004.dat"), QStringLiteral("Post_004.dat"));
    umbenennen(a.daten, QStringLiteral("Arbeitszeiten_001.dat"),
               QStringLiteral("arbeitszeiten_001.dat"));
    return a;
}
