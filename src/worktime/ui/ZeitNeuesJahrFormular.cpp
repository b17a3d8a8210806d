/*
 * Edits one employee's base data for one year. The year decides what is shown: JahrAuswerten looks
 * the year up when its field is left and again at the start of EingabenPruefen, and fills the
 * other fields if a record exists. EingabenPruefen then turns the texts into werte_, Uebernehmen
 * compares these with the loaded values to set Geaendert, and the Zurueckschreiben callback stores
 * jahr_ and werte_. This order is required, since the later steps read only these members and not
 * the fields.
 */
#include "ZeitNeuesJahrFormular.h"

#include "shell/ui/Absicherung.h"
#include "shell/ui/Meldungen.h"
#include "worktime/Bilanz.h"

#include "access/ui/MSMemo.h"
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <cmath>

QLineEdit* TzeitNeuesJahrFormular::zeile(const QString& beschriftung, const char* name) {
    auto* ed = new QLineEdit(centralWidget());
    ed->setObjectName(QString::fromLatin1(name));
    ed->setMaxLength(12);
    auto* l = new QLabel(beschriftung, centralWidget());
    l->setBuddy(ed);
    Felder()->addRow(l, ed);
    return ed;
}

// `jahr` goes into the field only. jahr_ stays 0 and no record is shown until JahrAuswerten runs.
// The 30 days and 8 hours are starting values that a record found later overwrites.
TzeitNeuesJahrFormular::TzeitNeuesJahrFormular(TFensterliste& fensterliste,
                                               TZeitGrunddaten& grunddaten, int mitarbeiter,
                                               const QString& name, int jahr)
    : TbEigenschaftenFormular(fensterliste), grunddaten_(grunddaten), mitarbeiter_(mitarbeiter) {
    setObjectName(QStringLiteral("zeitNeuesJahrFormular"));
    setWindowTitle(QStringLiteral("Jahres-Einstellungen für ") + name);
    Eintragsname = QStringLiteral("Der Eintrag");
    edJahr = zeile(QStringLiteral("&Jahr:"), "edJahr");
    edUrlaubVorjahr = zeile(QStringLiteral("Urlaub vom &Vorjahr:"), "edUrlaubVorjahr");
    edUrlaubstage = zeile(QStringLiteral("&Urlaubstage:"), "edUrlaubstage");
    edZusatztage = zeile(QStringLiteral("&Zusatztage:"), "edZusatztage");
    edStundenVorjahr = zeile(QStringLiteral("Stunden - V&orjahr:"), "edStundenVorjahr");
    edStundenProTag = zeile(QStringLiteral("Stunden &pro Tag:"), "edStundenProTag");
    // Base data have no remark and no header line.
    Ausblenden({meBemerkung, lbBemerkung, edKopfzeile});
    edJahr->setText(QString::number(jahr));
    edUrlaubstage->setText(QStringLiteral("30"));
    edStundenProTag->setText(QStringLiteral("8"));
    edJahr->installEventFilter(this);
    // Runs after this constructor has returned and takes its values from the members at that time.
    // `grunddaten_` is a reference, so the base data must outlive the form.
    Zurueckschreiben = [this](TSpeicherart) {
        return grunddaten_.Festlegen(jahr_, mitarbeiter_, werte_);
    };
    edJahr->setFocus();
}

bool TzeitNeuesJahrFormular::eventFilter(QObject* o, QEvent* e) {
    // Leaving the field for the cancel button is not checked, so a wrong year cannot hold up
    // cancelling.
    if (o == edJahr && e->type() == QEvent::FocusOut && isVisible() && !scAbbrechen->hasFocus())
        Abgesichert([this] { JahrAuswerten(); });
    return TbEigenschaftenFormular::eventFilter(o, e);
}

bool TzeitNeuesJahrFormular::JahrAuswerten() {
    const QString text = edJahr->text().trimmed();
    bool ok = false;
    const int jahr = text.toInt(&ok);
    // The year has to fit into 16 unsigned bits: 65535 is accepted, 65536 and "abc" are refused.
    if (!ok || jahr < 0 || jahr > 65535) {
        Fehlermeldung(QStringLiteral("Jahr"), text, QStringLiteral("gültige Jahreszahlen"));
        edJahr->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // Keeps input from being overwritten. If the record of 2024 is loaded and its vacation changed
    // from 30 to 28, saving calls this method again; without the early return the 30 would be put
    // back.
    if (jahr == jahr_ && gefunden_)
        return true;
    jahr_ = jahr;
    const int i = grunddaten_.GrunddatenSuchen(jahr, mitarbeiter_);
    // Without a record the fields keep what they show, so one year's figures can serve as the
    // start for the next. geladen_ may then be out of date, but Uebernehmen does not rely on it
    // while gefunden_ is false.
    gefunden_ = i >= 0;
    if (gefunden_) {
        const ZeitGrunddatenSatz& g = grunddaten_.Eintrag(i);
        geladen_ = {g.UrlaubVorjahr, g.Urlaubstage, g.Zusatztage, g.StundenVorjahr,
                    g.StundenProTag};
        edUrlaubVorjahr->setText(ZahlText(g.UrlaubVorjahr, 1));
        edUrlaubstage->setText(ZahlText(g.Urlaubstage, 1));
        edZusatztage->setText(QString::number(g.Zusatztage));
        edStundenVorjahr->setText(ZahlText(g.StundenVorjahr, 2));
        edStundenProTag->setText(ZahlText(g.StundenProTag, 2));
    }
    return true;
}

// Reads one number; `*wert` is written only on success. Ambiguous input gets a message of its own
// that asks for the decimal comma, instead of being read one way or the other.
bool TzeitNeuesJahrFormular::zahl(QLineEdit* ed, const QString& feld, double* wert) {
    const QString text = ed->text().trimmed();
    const TZahlEingabe z = ZahlLesen(text);
    if (z.art == TZahlEingabe::Mehrdeutig) {
        Fehler(QStringLiteral("Die Eingabe %1 im Feld %2 ist nicht eindeutig.\r\nDezimalstellen "
                              "bitte mit Komma eingeben, zum Beispiel 2,5.")
                   .arg(text, feld));
        ed->setFocus(Qt::OtherFocusReason);
        return false;
    }
    if (z.art != TZahlEingabe::Zahl) {
        Fehlermeldung(feld, text, QStringLiteral("gültige Zahlenwerte"));
        ed->setFocus(Qt::OtherFocusReason);
        return false;
    }
    *wert = z.wert;
    return true;
}

bool TzeitNeuesJahrFormular::EingabenPruefen() {
    if (!JahrAuswerten())
        return false;
    // Collected in a local copy, so a mistake in a later field leaves werte_ as it was.
    TZeitGrunddaten::TWerte w;
    if (!zahl(edUrlaubVorjahr, QStringLiteral("Urlaub Vorjahr"), &w.urlaubVorjahr) ||
        !zahl(edUrlaubstage, QStringLiteral("Urlaubstage"), &w.urlaubstage))
        return false;
    const QString zusatz = edZusatztage->text().trimmed();
    bool ok = false;
    w.zusatztage = zusatz.toInt(&ok);
    // Whole days from 0 to 255. A blank field is refused as well, because toInt fails on it.
    if (!ok || w.zusatztage < 0 || w.zusatztage > 255) {
        Fehlermeldung(QStringLiteral("Zusatztage"), zusatz, QStringLiteral("gültige Zahlenwerte"));
        edZusatztage->setFocus(Qt::OtherFocusReason);
        return false;
    }
    if (!zahl(edStundenVorjahr, QStringLiteral("Stunden Vorjahr"), &w.stundenVorjahr) ||
        !zahl(edStundenProTag, QStringLiteral("Stunden pro Tag"), &w.stundenProTag))
        return false;
    werte_ = w;
    return true;
}

void TzeitNeuesJahrFormular::Uebernehmen() {
    // Compared in single precision: a typed 2.1 as a double differs from a 2.1 that has been
    // through a float, and would count as a change although nobody touched the field.
    const auto gleich = [](double a, double b) {
        return static_cast<float>(a) == static_cast<float>(b);
    };
    // A year without a record always counts as changed, so it can be saved with the suggested
    // values untouched.
    Geaendert = !gefunden_ || !gleich(werte_.urlaubVorjahr, geladen_.urlaubVorjahr) ||
                !gleich(werte_.urlaubstage, geladen_.urlaubstage) ||
                werte_.zusatztage != geladen_.zusatztage ||
                !gleich(werte_.stundenVorjahr, geladen_.stundenVorjahr) ||
                !gleich(werte_.stundenProTag, geladen_.stundenProTag);
}
