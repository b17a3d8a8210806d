// tavrion-admin termin: an appointment through the real store, exactly as a
// workstation leaves it, so that scripts (and tests) can fill a calendar.

#include "AdminBefehle.h"

#include "notes/Terminregeln.h"
#include "shell/Anwender.h"
#include "store/Anwesenheit.h"
#include "store/Datum.h"
#include "store/Windows1252.h"

#include <QMap>
#include <algorithm>

using namespace Terminregeln;

namespace {

// "TT.MM.JJJJ" or "TT.MM.JJJJ HH:MM" into date and time text.
std::pair<QString, QString> zerlegen(const QString& wert) {
    // simplified() folds runs of blanks, so " 01.02.2030   9:30 " still splits into "01.02.2030"
    // and "9:30". A missing part comes back empty; whether that is allowed is left to Uebernehmen.
    const QStringList teile = wert.simplified().split(QLatin1Char(' '));
    return {teile.value(0), teile.mid(1).join(QLatin1Char(' '))};
}

} // namespace

// Returns 0 for an appointment without conflicts, 3 for one that was created but has conflicts,
// and 1 when it was refused; malformed arguments throw TFehlaufruf. All checks that need no stored
// data run before the sign-on.
int TerminAnlegen(const QStringList& argumente, const std::shared_ptr<TStoreUmgebung>& umgebung,
                  const QString& verzeichnis, TAdminAufruf& aufruf) {
    QMap<QString, QString> werte;
    bool erinnerung = false;
    for (qsizetype i = 0; i < argumente.size(); ++i) {
        const QString& a = argumente[i];
        if (a == QLatin1String("--erinnerung")) {
            erinnerung = true;
            continue;
        }
        const bool bekannt = a == QLatin1String("--an") || a == QLatin1String("--beginn") ||
                             a == QLatin1String("--ende") || a == QLatin1String("--betreff");
        // An unknown option, one without a value and one given twice are all misuse. Only
        // --erinnerung, handled above, may be repeated.
        if (!bekannt || i + 1 >= argumente.size() || werte.contains(a))
            throw TFehlaufruf{};
        werte[a] = argumente[++i];
    }
    if (!werte.contains(QStringLiteral("--an")) || !werte.contains(QStringLiteral("--beginn")) ||
        !werte.contains(QStringLiteral("--betreff")))
        throw TFehlaufruf{};

    // Answers 1 so that a refusal can be written as a single return statement.
    const auto scheitern = [&aufruf](const QString& text) {
        aufruf.fehler << text << Qt::endl;
        return 1;
    };
    bool zahl = false;
    const int an = werte[QStringLiteral("--an")].toInt(&zahl);
    if (!zahl || an < 1 || (an > TAnwender::Groesste && an != TTermin::FuerAlle))
        return scheitern(
            QStringLiteral("--an muss eine Anwendernummer von 1 bis 254 sein, oder 255 für alle."));
    const QString betreff = werte[QStringLiteral("--betreff")];
    // Trimming serves this test only; the subject is stored with its blanks, and they count
    // towards the 50 characters.
    if (betreff.trimmed().isEmpty())
        return scheitern(QStringLiteral("Ohne Betreff lege ich keinen Termin an."));
    if (betreff.size() > 50)
        return scheitern(QStringLiteral("Der Betreff darf höchstens 50 Zeichen lang sein."));
    if (const QChar falsch = Win1252::ersterNichtDarstellbarer(betreff); !falsch.isNull())
        return scheitern(
            QStringLiteral("Das Zeichen \"%1\" lässt sich in einem Termin nicht speichern.")
                .arg(falsch));

    TEingabe eingabe;
    std::tie(eingabe.beginnDatum, eingabe.beginnZeit) = zerlegen(werte[QStringLiteral("--beginn")]);
    std::tie(eingabe.endeDatum, eingabe.endeZeit) = zerlegen(werte.value(QStringLiteral("--ende")));
    eingabe.betreff = betreff;
    eingabe.erinnerung = erinnerung;
    // A trial run into a throwaway record: faulty dates or times are reported before the store is
    // opened and before a new appointment exists.
    TerminSatz probe{};
    if (const auto fehler = Uebernehmen(eingabe, probe)) {
        // fehler->eingabe selects the option to blame: 0 and 1 stand for --beginn, 2 and 3 for
        // --ende, 4 for --betreff. The clamp keeps any other value inside the array.
        const char* schalter[] = {"--beginn", "--beginn", "--ende", "--ende", "--betreff"};
        return scheitern(QStringLiteral("%1: \"%2\" erwartet %3.")
                             .arg(QLatin1String(schalter[std::clamp(fehler->eingabe, 0, 4)]),
                                  fehler->feld, fehler->erwartet.trimmed()));
    }

    auto anwesend = TAnwesenheit::anmelden(verzeichnis);
    TAnwender anwender(umgebung);
    anwender.Laden();
    std::vector<TEmpfaenger> empfaenger;
    for (int i = 0; i < anwender.Anzahl(); ++i)
        empfaenger.push_back({anwender.Eintrag(i).Nummer, anwender.Eintrag(i).Aktiv != 0});
    // Only existence is checked for a single addressee. The Aktiv flag travels in empfaenger,
    // which just the branch for all users needs.
    if (an != TTermin::FuerAlle && anwender.IndexVon(an) < 0)
        return scheitern(QStringLiteral("Einen Anwender mit der Nummer %1 gibt es nicht.").arg(an));

    TTermine termine(umgebung, {});
    TTermin& neu = termine.Neu();
    Uebernehmen(eingabe, neu.satz());
    neu.Zeitstempel = Datum::ausZeitpunkt(umgebung->jetzt());
    neu.Ersteller = 0;
    // The range check above has left 1 to 254 or 255, so the value fits into one byte.
    neu.HV = static_cast<std::uint8_t>(an);
    // Copied out because the branch for all reloads termine; from then on the number, not the
    // reference neu, leads to the records.
    const std::int32_t nummer = neu.Nummer;

    std::vector<std::pair<int, TerminSatz>> angelegt; // addressee and record
    if (an == TTermin::FuerAlle) {
        // Errors for single addressees are printed but are not fatal; the command gives up only if
        // no record at all was written.
        const TVerteilung v = FuerAlleAnlegen(termine, termine.LetzterIndex(), {}, empfaenger, 0);
        for (const QString& f : v.fehler)
            aufruf.fehler << f << Qt::endl;
        if (v.geschrieben.empty())
            return scheitern(QStringLiteral("Es gibt keinen aktiven Anwender; der Termin wurde "
                                            "nicht angelegt."));
        // After the reload, the records belonging to this appointment are found by their Referenz,
        // which holds its number.
        termine.Laden(true);
        for (int i = 0; i < termine.Anzahl(); ++i) {
            if (termine.Eintrag(i).Referenz == nummer)
                angelegt.emplace_back(termine.Eintrag(i).HV, termine.Eintrag(i).satz());
        }
        aufruf.aus << "Termin Nr. " << nummer << " für alle angelegt (" << angelegt.size()
                   << " Anwender)." << Qt::endl;
    } else {
        const TStatus st = termine.Speichern(termine.LetzterIndex());
        if (!st)
            return scheitern(st.text());
        // The index is looked up again by number instead of relying on the record still being the
        // last one after saving.
        angelegt.emplace_back(an, termine.Eintrag(termine.IndexVon(nummer)).satz());
        aufruf.aus << "Termin Nr. " << nummer << " für Anwender " << an << " angelegt." << Qt::endl;
    }

    // Conflicts are looked for after saving and do not take the appointment back; they only show
    // in the output and in exit code 3.
    bool konflikt = false;
    for (const auto& [hv, satz] : angelegt) {
        const QString text = Konflikttext(satz, AmSelbenTag(termine, satz, hv));
        if (text.isEmpty())
            continue;
        konflikt = true;
        aufruf.aus << "Anwender " << hv << ": "
                   << QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }
    aufruf.aus.flush();
    return konflikt ? 3 : 0;
}
