/*
 * Keeps the notes as a register over fixed-size records, filters them by the signed-in user's
 * settings and exports them as text files. At a load the settings are fetched once and remembered,
 * and the filter then judges the records by that remembered copy. Both exports go through one
 * routine, which reads the records directly and does not apply this filter.
 */
#include "Notizen.h"

#include "Textausgabe.h"
#include "store/Datum.h"
#include "store/Windows1252.h"

#include <QDir>
#include <vector>

using namespace Textausgabe;

void TNotiz::Assign(const TNotiz& quelle) {
    Geloescht = quelle.Geloescht;
    Gesperrt = quelle.Gesperrt;
    Wichtig = quelle.Wichtig;
    Zeitstempel = quelle.Zeitstempel;
    Ersteller = quelle.Ersteller;
    HV = quelle.HV;
    Kategorie = quelle.Kategorie;
    // The source's position would make two records refer to the same text bytes.
    Textposition = -1;
    Textlaenge = 0;
}

TRegisterArt TNotizen::Beschreibung() {
    return {QStringLiteral("notizen_004"), 3,
            QStringLiteral("Notiz-Datei nicht gefunden oder gesperrt!"),
            QStringLiteral("s_StNotizen"), false};
}

TNotizen::TNotizen(std::shared_ptr<const TStoreUmgebung> umgebung,
                   std::function<TNotizAnsicht()> ansicht, IStatusEmpfaenger* besitzer)
    : TRegister<TNotiz>(std::move(umgebung), Beschreibung(), besitzer),
      ansicht_(std::move(ansicht)) {
    // Called here and not in the base constructor, so `ansicht_` is already set and virtual calls
    // reach this class's overrides.
    Einrichten();
}

void TNotizen::Vorbelegen(TNotiz& e) const {
    // The base goes first so that its defaults cannot overwrite the category.
    TRegister<TNotiz>::Vorbelegen(e);
    e.Kategorie = 1;
}

QByteArray TNotizen::Ansicht() {
    // Without a callback the defaults apply: user 0, own notes only, important or not.
    const TNotizAnsicht a = ansicht_ ? ansicht_() : TNotizAnsicht{};
    geladeneAnsicht_ = a;
    // The key differs whenever one of the settings does: user 7 with all users' notes and no limit
    // to important ones gives "7Aw".
    return QByteArray::number(a.anwender) + (a.alleBenutzer ? "A" : "a") +
           (a.nurWichtige ? "W" : "w");
}

bool TNotizen::Sichtbar(const TNotiz& n) const {
    const TNotizAnsicht& a = geladeneAnsicht_;
    // The two conditions are independent: showing all users' notes lifts the test of the
    // addressee, but unimportant notes stay hidden if only important ones are wanted.
    return (a.alleBenutzer || n.HV == a.anwender) && (!a.nurWichtige || n.Wichtig != 0);
}

QString TNotizen::Textdatei(const QString& ordner, const TAnwenderNamen& namen) {
    return Exportieren(ordner, QStringLiteral("notizen.txt"), namen, false);
}

QString TNotizen::TextdateiAlle(const QString& ordner, const TAnwenderNamen& namen) {
    return Exportieren(ordner, QStringLiteral("notizenalle.txt"), namen, true);
}

QString TNotizen::Exportieren(const QString& ordner, const QString& dateiname,
                              const TAnwenderNamen& namen, bool alle) {
    const std::vector<NotizSatz> saetze = AlleSaetze(*this);

    QString s;
    const auto zeile = [&s](const QString& z) { s += z + QStringLiteral("\r\n"); };
    zeile(QStringLiteral("Notizdatei vom ") + Zeit(umgebung().jetzt()));
    for (const char* z :
         {"Erklärungen:", "Nr: Nummer der Notiz.", "gel.: Notiz gelöscht?", "ges.: Notiz gesperrt?",
          "w: Notiz wichtig?", "k: Kathegorie der Notiz", "er: Ersteller der Notiz.",
          "HV: HV der Notiz", "Darunter Inhalt der Notiz", ""})
        zeile(QString::fromUtf8(z));

    s += Abschnitte(saetze, alle, QStringLiteral("Notizen"), namen, [&](const NotizSatz& n) {
        // All seven values go into one `arg` call, so a "%1" inside a note's text or a name is not
        // taken for a placeholder.
        return QStringLiteral("Nr:%1, gel.:%2, gesp.:%3, w:%4, e:%5, HV:%6\r\n%7\r\n\r\n")
            .arg(QString::number(n.Nummer), Eins(n.Geloescht), Eins(n.Gesperrt), Eins(n.Wichtig),
                 Name(namen, n.Ersteller), Name(namen, n.HV),
                 Win1252::dekodieren(TextBytes(n.Textposition, n.Textlaenge)));
    });
    return Schreiben(ordner, dateiname, s);
}
