/*
 * Builds and runs the window for one time entry, working on a shared copy of its record. The
 * constructor fills the fields from that copy, and ArtAnwenden then shows, enables and pre-fills
 * the ones the chosen kind has; it runs again whenever the kind list loses the focus. The enabled
 * state is the link between the methods: EingabenPruefen does not judge the format of a disabled
 * field, and Uebernehmen does not write one back. Uebernehmen relies on EingabenPruefen having
 * accepted the input. Checks started by focus or activation changes are queued behind the running
 * event and held back by two flags, so that their own messages cannot start them again.
 */
#include "ZeitEintragEigenschaftenFormular.h"

#include "access/ui/MSCombobox.h"
#include "access/ui/MSDatumCombo.h"
#include "access/ui/MSMemo.h"
#include "shell/ui/Absicherung.h"
#include "shell/ui/Meldungen.h"
#include "store/Datum.h"
#include "worktime/Bilanz.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cmath>

namespace {

// Turns a fraction of a day into "hh:mm", so 0.5 gives 720 minutes and "12:00". The modulo keeps
// the hour in 0 to 23: a count of 1440 becomes "00:00", where QTime(24, 0) would be invalid and
// give no text.
QString Uhrzeit(double tagesbruchteil) {
    const auto m = MinutenDesTages(tagesbruchteil) % 1440;
    return QTime(static_cast<int>(m / 60), static_cast<int>(m % 60))
        .toString(QStringLiteral("hh:mm"));
}

} // namespace

// The order matters: widgets first, then the stored values, then ArtAnwenden, which puts defaults
// into fields still blank, and the event filters last. `neu` changes nothing but the window title;
// new and existing entries are filled in the same way.
TZeitEintragEigenschaftenFormular::TZeitEintragEigenschaftenFormular(
    TFensterliste& fensterliste, std::shared_ptr<TZeitBearbeitung> bearbeitung, bool neu,
    const QString& mitarbeiter, const QString& bearbeiterName, int ich, QDate heute,
    std::function<bool(int jahr)> grunddatenDa)
    : TbEigenschaftenFormular(fensterliste), bearbeitung_(std::move(bearbeitung)),
      mitarbeiter_(mitarbeiter), ich_(ich), grunddatenDa_(std::move(grunddatenDa)) {
    setObjectName(QStringLiteral("ZeitEintragEigenschaftenFormular"));
    setWindowTitle(neu ? QStringLiteral("neuer Eintrag für ") + mitarbeiter
                       : QStringLiteral("Eintrag für %1 ändern...").arg(mitarbeiter));
    const ZeitEintragSatz& e = bearbeitung_->satz.satz();

    cbArt = new TMSCombobox(centralWidget());
    cbArt->setObjectName(QStringLiteral("cbArt"));
    for (int a = 0; a < TZeitArt::Anzahl; ++a)
        cbArt->addItem(TZeitEintraege::Artname(a));
    auto* lbArt = new QLabel(QStringLiteral("Ar&t:"), centralWidget());
    lbArt->setBuddy(cbArt);
    Felder()->addRow(lbArt, cbArt);

    // Makes one row of date box and weekday label and hands the labels back through the
    // references. The caption stays without text here, because its wording depends on the kind and
    // comes from ArtAnwenden.
    const auto datum = [this](const char* name, QLabel*& beschriftung, QLabel*& tag) {
        auto* zeile = new QWidget(centralWidget());
        auto* hl = new QHBoxLayout(zeile);
        hl->setContentsMargins(0, 0, 0, 0);
        auto* dc = new TMSDatumCombo(zeile);
        dc->setObjectName(QString::fromLatin1(name));
        tag = new QLabel(zeile);
        hl->addWidget(dc, 1);
        hl->addWidget(tag);
        beschriftung = new QLabel(centralWidget());
        beschriftung->setBuddy(dc);
        Felder()->addRow(beschriftung, zeile);
        return dc;
    };
    cbAnfangsdatum = datum("cbAnfangsdatum", lbAnfangsdatum, lb1);
    cbEndedatum = datum("cbEndedatum", lbEndedatum, lb2);
    const auto zeit = [this](const char* name, QLabel*& beschriftung) {
        auto* ed = new QLineEdit(centralWidget());
        ed->setObjectName(QString::fromLatin1(name));
        // Eight characters are just enough for a time with seconds, "hh:mm:ss".
        ed->setMaxLength(8);
        beschriftung = new QLabel(centralWidget());
        beschriftung->setBuddy(ed);
        Felder()->addRow(beschriftung, ed);
        return ed;
    };
    edAnfangszeit = zeit("edAnfangszeit", lbAnfangszeit);
    edEndezeit = zeit("edEndezeit", lbEndezeit);
    chHalbeTage = new QCheckBox(QStringLiteral("&Halbe Tage dabei?"), centralWidget());
    chHalbeTage->setObjectName(QStringLiteral("chHalbeTage"));
    Felder()->addRow(chHalbeTage);

    // A kind outside the list is shown as kind 1. Index 0 is never preselected, since
    // EingabenPruefen refuses it.
    cbArt->setCurrentIndex(e.Art >= 1 && e.Art < TZeitArt::Anzahl ? e.Art : 1);
    // A stored 0 stands for "no date" and is replaced by today. floor drops a time of day, so
    // 45000.75 is shown as day 45000.
    cbAnfangsdatum->setDatum(e.Anfangsdatum != 0 ? Datum::zuDatum(std::floor(e.Anfangsdatum))
                                                 : heute);
    if (e.Endedatum != 0)
        cbEndedatum->setDatum(Datum::zuDatum(std::floor(e.Endedatum)));
    else
        cbEndedatum->setEditText(QString());
    // A saved work day or special time always has its begin; 0 there is a midnight
    // stored before midnight was kept apart from "none".
    if (e.Anfangszeit != 0 || e.Art == TZeitArt::Arbeitszeit || e.Art == TZeitArt::Sonderzeit)
        edAnfangszeit->setText(Uhrzeit(e.Anfangszeit));
    if (e.Endezeit != 0)
        edEndezeit->setText(Uhrzeit(e.Endezeit));
    chHalbeTage->setChecked(e.HalbeTage != 0);
    // value(0) also copes with an entry that has no texts, where operator[] would read past the
    // end of the list.
    BemerkungSetzen(bearbeitung_->texte.value(0));
    KopfzeileSetzen(e.Zeitstempel, bearbeiterName);
    cbAnfangsdatum->Einrichten(lb1);
    cbEndedatum->Einrichten(lb2);
    // The end must be blank when ArtAnwenden runs, because only a blank end takes over the start
    // date there. This is why it is emptied once more after the box has been set up.
    if (e.Endedatum == 0)
        cbEndedatum->setEditText(QString());
    ArtAnwenden();
    cbArt->installEventFilter(this);
    cbAnfangsdatum->installEventFilter(this);
    cbArt->setFocus();
}

// Vacation and sickness have a start and an end date, a work day has one date with begin and end
// time, a special time has one date and the first time field. Only vacation has half days. Fields
// that disappear keep their text, so switching to another kind and back loses nothing.
void TZeitEintragEigenschaftenFormular::ArtAnwenden() {
    const int art = cbArt->currentIndex();
    const bool zeitraum = art == TZeitArt::Urlaub || art == TZeitArt::Krank;
    const bool beginn = art == TZeitArt::Arbeitszeit || art == TZeitArt::Sonderzeit;
    const bool ende = art == TZeitArt::Arbeitszeit;
    const bool halbe = art == TZeitArt::Urlaub;
    switch (art) {
    case TZeitArt::Urlaub:
        lbAnfangsdatum->setText(QStringLiteral("&Urlaubsbeginn"));
        lbEndedatum->setText(QStringLiteral("Urlaubs&ende"));
        break;
    case TZeitArt::Krank:
        lbAnfangsdatum->setText(QStringLiteral("&Krankheitsbeginn"));
        lbEndedatum->setText(QStringLiteral("Krankheits&ende"));
        break;
    default:
        lbAnfangsdatum->setText(QStringLiteral("&Datum"));
        lbEndedatum->setText(QStringLiteral("&Ende"));
        break;
    }
    // The special time keeps its credited duration where the begin of work stands.
    lbAnfangszeit->setText(art == TZeitArt::Sonderzeit ? QStringLiteral("Da&uer:")
                                                       : QStringLiteral("Arbeits&beginn:"));
    lbEndezeit->setText(QStringLiteral("Feierabe&nd:"));
    // Hiding alone would not do: EingabenPruefen and Uebernehmen ask isEnabled() to learn whether
    // the kind has the field.
    const auto zeigen = [this](QWidget* feld, QLabel* beschriftung, bool an) {
        feld->setVisible(an);
        feld->setEnabled(an);
        beschriftung->setVisible(an);
    };
    zeigen(cbEndedatum, lbEndedatum, zeitraum);
    lb2->setVisible(zeitraum);
    zeigen(edAnfangszeit, lbAnfangszeit, beginn);
    zeigen(edEndezeit, lbEndezeit, ende);
    chHalbeTage->setVisible(halbe);
    chHalbeTage->setEnabled(halbe);
    // Defaults go into blank fields only and never replace what was typed or loaded. With a start
    // of 05.03.2024 and no end, the end becomes 05.03.2024 too, a single day. The text is copied,
    // not the date, so an unreadable start is copied as it stands.
    if (zeitraum && cbEndedatum->currentText().trimmed().isEmpty())
        cbEndedatum->setEditText(cbAnfangsdatum->currentText());
    if (beginn && edAnfangszeit->text().trimmed().isEmpty())
        edAnfangszeit->setText(QStringLiteral("09:00"));
    if (ende && edEndezeit->text().trimmed().isEmpty())
        edEndezeit->setText(QStringLiteral("17:00"));
}

// Only watches: the event is passed on to the base class in every case. The kind takes effect when
// its list is left, so stepping through the list with the arrow keys does not rearrange the form
// at each step.
bool TZeitEintragEigenschaftenFormular::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusOut) {
        if (o == cbArt)
            Abgesichert([this] { ArtAnwenden(); });
        else if (o == cbAnfangsdatum && !pruefeAnfang_) {
            // After the date box has evaluated its own text.
            QTimer::singleShot(0, this, Gesichert([this] { AnfangsdatumVerlassen(); }));
        }
    }
    return TbEigenschaftenFormular::eventFilter(o, e);
}

// ActivationChange arrives when the window loses activation as well, hence the question for
// isActiveWindow().
void TZeitEintragEigenschaftenFormular::changeEvent(QEvent* e) {
    TbEigenschaftenFormular::changeEvent(e);
    if (e->type() != QEvent::ActivationChange || !isActiveWindow() || grunddatenGeprueft_)
        return;
    // Set before the check is queued, not after it: the message box changes the activation again
    // and would otherwise queue a second check.
    grunddatenGeprueft_ = true;
    // Said once, when the form has come up (its box then hands the focus back to it): a
    // message on leaving the date, with the focus sent back there, would keep a keyboard
    // user from ever reaching the rest of the form. Saving is not blocked by it.
    QTimer::singleShot(
        0, this, Gesichert([this] {
            // The date is read when the timer fires, so it is the one then shown. No question is
            // asked for an unreadable date or when no callback was passed in.
            const QDate d = cbAnfangsdatum->Datum();
            if (isVisible() && d.isValid() && grunddatenDa_ && !grunddatenDa_(d.year()))
                Fehler(QStringLiteral("Für dieses Jahr sind noch keine Grunddaten eingetragen."));
        }));
}

// Complains about a start date that cannot be read and sends the focus back to it. An empty box is
// let go here; EingabenPruefen refuses it on saving.
void TZeitEintragEigenschaftenFormular::AnfangsdatumVerlassen() {
    // Cancelling or saving leaves the box too; their own checks speak then.
    if (!isVisible() || scOk->hasFocus() || scAbbrechen->hasFocus())
        return;
    // While this is set, the event filter queues no further check when the date box loses the
    // focus. It stays set until the message is closed and the focus is back, otherwise one mistake
    // could be reported repeatedly.
    pruefeAnfang_ = true;
    const QString text = cbAnfangsdatum->currentText().trimmed();
    if (!text.isEmpty() && !cbAnfangsdatum->Datum().isValid())
        ungueltig(cbAnfangsdatum, QStringLiteral("Datum"), text,
                  QStringLiteral("gültige Datumswerte"));
    pruefeAnfang_ = false;
}

// The result is always false, so a check can report and refuse in one return statement. The focus
// is set after the message, which leaves the user in the field to correct.
bool TZeitEintragEigenschaftenFormular::fehler(QWidget* feld, const QString& text) {
    Fehler(text);
    feld->setFocus(Qt::OtherFocusReason);
    return false;
}

bool TZeitEintragEigenschaftenFormular::ungueltig(QWidget* feld, const QString& name,
                                                  const QString& eingabe, const QString& erwartet) {
    Fehlermeldung(name, eingabe, erwartet);
    feld->setFocus(Qt::OtherFocusReason);
    return false;
}

// Stops at the first problem, so one attempt to save gives at most one message. Missing input is
// looked for first, then unreadable dates, then the order of the dates, then unreadable times.
bool TZeitEintragEigenschaftenFormular::EingabenPruefen() {
    pruefeAnfang_ = true;
    // Clears the flag on whichever return is taken. If it stayed set, leaving the start date would
    // not be checked any more.
    struct Zurueck {
        bool& b;
        ~Zurueck() { b = false; }
    } zurueck{pruefeAnfang_};
    const int art = cbArt->currentIndex();
    if (art <= 0)
        return fehler(cbArt, QStringLiteral("Bei der Auswahl der Art stimmt watt nich!"));
    if (cbAnfangsdatum->currentText().trimmed().isEmpty())
        return fehler(cbAnfangsdatum, QStringLiteral("Hä? Kein Datum?"));
    if ((art == TZeitArt::Urlaub || art == TZeitArt::Krank) &&
        cbEndedatum->currentText().trimmed().isEmpty())
        return fehler(cbEndedatum,
                      QStringLiteral("Was einen Anfang hat, muß auch ein Ende haben!"));
    if (art == TZeitArt::Arbeitszeit && edAnfangszeit->text().trimmed().isEmpty())
        return fehler(
            edAnfangszeit,
            QStringLiteral("Und wann hat %1 mit der Arbeit angefangen?").arg(mitarbeiter_));
    if (art == TZeitArt::Arbeitszeit && edEndezeit->text().trimmed().isEmpty())
        return fehler(
            edEndezeit,
            QStringLiteral("Und wann hat %1 mit der Arbeit aufgehört?").arg(mitarbeiter_));
    if (!cbAnfangsdatum->Datum().isValid())
        return ungueltig(cbAnfangsdatum, QStringLiteral("Datum"),
                         cbAnfangsdatum->currentText().trimmed(),
                         QStringLiteral("gültige Datumswerte"));
    // A hidden end date may still hold text from a kind chosen earlier; as it is disabled, it
    // cannot block saving.
    if (cbEndedatum->isEnabled() && !cbEndedatum->currentText().trimmed().isEmpty() &&
        !cbEndedatum->Datum().isValid())
        return ungueltig(cbEndedatum, QStringLiteral("Datum"), cbEndedatum->currentText().trimmed(),
                         QStringLiteral("gültige Datumswerte"));
    // The start is known to be valid by now, so the two can be compared. Equal dates pass: 05.03.
    // to 05.03. is one day, while 04.03. as the end is refused.
    if ((art == TZeitArt::Urlaub || art == TZeitArt::Krank) && cbEndedatum->Datum().isValid() &&
        cbEndedatum->Datum() < cbAnfangsdatum->Datum())
        return ungueltig(cbEndedatum,
                         art == TZeitArt::Urlaub ? QStringLiteral("Urlaubsende")
                                                 : QStringLiteral("Krankheitsende"),
                         cbEndedatum->currentText().trimmed(),
                         QStringLiteral("Daten ab dem %1")
                             .arg(cbAnfangsdatum->Datum().toString(QStringLiteral("dd.MM.yyyy"))));
    const std::pair<QLineEdit*, const char*> zeiten[] = {{edAnfangszeit, "Anfangszeit"},
                                                         {edEndezeit, "Endezeit"}};
    // The same rule for both times: a disabled or blank field is passed over, anything else must
    // be readable as a time.
    for (const auto& [ed, name] : zeiten) {
        const QString t = ed->text().trimmed();
        if (ed->isEnabled() && !t.isEmpty() && !Datum::ZeitAusText(t).isValid())
            return ungueltig(ed, QString::fromLatin1(name), t, QStringLiteral("gültige Zeitwerte"));
    }
    return true;
}

// Writes the input into the working copy; the conversion helpers get the stored value along with
// the field. Setting Bearbeiter does not mark the entry as changed here. The number is kept in one
// byte, so it has to lie within 0 to 255.
void TZeitEintragEigenschaftenFormular::Uebernehmen() {
    ZeitEintragSatz& e = bearbeitung_->satz.satz();
    e.Bearbeiter = static_cast<std::uint8_t>(ich_);
    e.Art = static_cast<std::uint8_t>(WertUebernehmen(e.Art, cbArt->currentIndex()));
    e.Anfangsdatum = DatumUebernehmen(cbAnfangsdatum, e.Anfangsdatum);
    // A field the kind does not have keeps what was stored.
    if (cbEndedatum->isEnabled() && !cbEndedatum->currentText().trimmed().isEmpty())
        e.Endedatum = DatumUebernehmen(cbEndedatum, e.Endedatum);
    // Midnight is kept one second past 0, as the clock keeps it: to every copy of the
    // program an end of 0 means "still clocked in", and a begin of 0 is no begin (the
    // form would offer 09:00 for it).
    const auto uhrzeit = [this](QLineEdit* ed, double alt) {
        // A midnight stored as one second, 1/86400 or about 0.0000116, lies below one minute,
        // 1/1440 or about 0.00069. If the field still reads 00:00, the old value is returned as it
        // is, and merely opening and saving such an entry changes nothing.
        if (Datum::ZeitAusText(ed->text()) == QTime(0, 0) && alt > 0 && alt < 1.0 / 1440.0)
            return alt;
        const double neu = ZeitUebernehmen(ed, alt);
        if (neu != 0)
            return neu;
        // Marked by hand, because the value stored is not the 0 that ZeitUebernehmen returned.
        Geaendert = true;
        return 1.0 / 86400.0;
    };
    if (edAnfangszeit->isEnabled() && !edAnfangszeit->text().trimmed().isEmpty())
        e.Anfangszeit = uhrzeit(edAnfangszeit, e.Anfangszeit);
    if (edEndezeit->isEnabled() && !edEndezeit->text().trimmed().isEmpty())
        e.Endezeit = uhrzeit(edEndezeit, e.Endezeit);
    if (chHalbeTage->isEnabled())
        e.HalbeTage = static_cast<std::uint8_t>(HakenUebernehmen(e.HalbeTage != 0, chHalbeTage));
    if (BemerkungGeaendert()) {
        Geaendert = true;
        // The remark is the one text of an entry, at the index 0 from which the constructor reads
        // it.
        bearbeitung_->texte = QStringList{meBemerkung->Text()};
    }
}
