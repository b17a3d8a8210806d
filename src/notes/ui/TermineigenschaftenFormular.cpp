/*
 * Carries one appointment from a shared working copy into input fields and back again. The
 * constructor builds the rows and fills them; on the way back Eingabe() gathers what the fields
 * hold, and Terminregeln::Uebernehmen turns it into record values. That conversion runs first on a
 * scratch record in EingabenPruefen and then on the shared copy in Uebernehmen, so refused input
 * never reaches the copy. Fields are addressed by a position from 0 to 4, and the arrays that use
 * it must keep the same order.
 */
#include "TermineigenschaftenFormular.h"

#include "access/ui/MSDatumCombo.h"
#include "access/ui/MSMemo.h"
#include "store/Datum.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

namespace {

// A date box with its weekday label beside it, as one row of the form.
QWidget* datumszeile(QWidget* eltern, TMSDatumCombo*& box, QLabel*& wochentag, const char* name,
                     const char* labelname, const QString& zugaenglich) {
    // `box` and `wochentag` are references to the caller's members and are filled here. The
    // constructor therefore has to call this before it uses dcBeginnDatum, dcEndedatum or their
    // labels, for example in setBuddy or Einrichten.
    auto* zeile = new QWidget(eltern);
    auto* l = new QHBoxLayout(zeile);
    l->setContentsMargins(0, 0, 0, 0);
    box = new TMSDatumCombo(zeile);
    box->setObjectName(QString::fromLatin1(name));
    box->setAccessibleName(zugaenglich);
    wochentag = new QLabel(zeile);
    wochentag->setObjectName(QString::fromLatin1(labelname));
    l->addWidget(box, 1);
    l->addWidget(wochentag);
    return zeile;
}

// Hours and minutes with leading zeros; seconds are cut off, not rounded, so 9:05:40 gives
// "09:05".
QString zeitText(double tage) {
    return Datum::zuZeitpunkt(tage).time().toString(QStringLiteral("hh:mm"));
}

} // namespace

TTermineigenschaftenFormular::TTermineigenschaftenFormular(
    TFensterliste& fensterliste, std::shared_ptr<TTerminBearbeitung> bearbeitung,
    const QString& hvName, const QString& erstellerName)
    : TbEigenschaftenFormular(fensterliste), bearbeitung_(std::move(bearbeitung)) {
    setObjectName(QStringLiteral("TermineigenschaftenFormular"));
    const TerminSatz& t = bearbeitung_->satz.satz();
    setWindowTitle(t.HV == TTermin::FuerAlle
                       ? QStringLiteral("Termin für alle!")
                       : QStringLiteral("Termin für %1 ändern...").arg(hvName));
    Eintragsname = QStringLiteral("Der Termin");

    QWidget* mitte = centralWidget();
    auto* lbBeginnDatum = new QLabel(QStringLiteral("Be&ginnt am:"), mitte);
    Felder()->addRow(lbBeginnDatum, datumszeile(mitte, dcBeginnDatum, lb1, "dcBeginnDatum", "lb1",
                                                QStringLiteral("Beginnt am")));
    lbBeginnDatum->setBuddy(dcBeginnDatum);

    edBeginnUhrzeit = new QLineEdit(mitte);
    edBeginnUhrzeit->setObjectName(QStringLiteral("edBeginnUhrzeit"));
    auto* lbBeginnZeit = new QLabel(QStringLiteral("Beginnt &um:"), mitte);
    lbBeginnZeit->setBuddy(edBeginnUhrzeit);
    Felder()->addRow(lbBeginnZeit, edBeginnUhrzeit);

    auto* lbEndeDatum = new QLabel(QStringLiteral("&Endet am:"), mitte);
    Felder()->addRow(lbEndeDatum, datumszeile(mitte, dcEndedatum, Lb2, "dcEndedatum", "Lb2",
                                              QStringLiteral("Endet am")));
    lbEndeDatum->setBuddy(dcEndedatum);

    edEndeUhrzeit = new QLineEdit(mitte);
    edEndeUhrzeit->setObjectName(QStringLiteral("edEndeUhrzeit"));
    auto* lbEndeZeit = new QLabel(QStringLiteral("Endet u&m:"), mitte);
    lbEndeZeit->setBuddy(edEndeUhrzeit);
    Felder()->addRow(lbEndeZeit, edEndeUhrzeit);

    edBetreff = new QLineEdit(mitte);
    edBetreff->setObjectName(QStringLiteral("edBetreff"));
    edBetreff->setMaxLength(50);
    auto* lbBetreff = new QLabel(QStringLiteral("Be&treff:"), mitte);
    lbBetreff->setBuddy(edBetreff);
    Felder()->addRow(lbBetreff, edBetreff);

    chErinnerung = new QCheckBox(QStringLiteral("E&rinnerung?"), mitte);
    chErinnerung->setObjectName(QStringLiteral("chErinnerung"));
    Felder()->addRow(chErinnerung);
    // "&Bemerkung" would share its key with the "Bearbeiten" menu.
    lbBemerkung->setText(QStringLiteral("Bemer&kung:"));

    // Date and time of the begin come out of the same value, t.Beginn, and the same goes for
    // t.Ende. The value alone can't tell a time that was never entered from midnight, so the flags
    // decide. With only BeginnDatum set, the date appears and the time field stays empty instead
    // of showing "00:00".
    if (t.Zeitflags & TTerminZeit::BeginnDatum)
        dcBeginnDatum->setDatum(Datum::zuDatum(t.Beginn));
    if (t.Zeitflags & TTerminZeit::BeginnZeit)
        edBeginnUhrzeit->setText(zeitText(t.Beginn));
    if (t.Zeitflags & TTerminZeit::EndeDatum)
        dcEndedatum->setDatum(Datum::zuDatum(t.Ende));
    if (t.Zeitflags & TTerminZeit::EndeZeit)
        edEndeUhrzeit->setText(zeitText(t.Ende));
    edBetreff->setText(t.Betreff.text());
    chErinnerung->setChecked(t.Erinnerung != 0);
    // value(0) yields an empty text when the appointment has no remark, where an index access
    // would need an entry to exist.
    BemerkungSetzen(bearbeitung_->texte.value(0));
    KopfzeileSetzen(t.Zeitstempel, erstellerName);

    dcBeginnDatum->Einrichten(lb1);
    dcEndedatum->Einrichten(Lb2);
    // Each call places its second widget right behind its first, so the pairs must run in the
    // order of the fields. A new field has to be linked in between its neighbours here, or Tab
    // reaches it out of turn.
    setTabOrder(dcBeginnDatum, edBeginnUhrzeit);
    setTabOrder(edBeginnUhrzeit, dcEndedatum);
    setTabOrder(dcEndedatum, edEndeUhrzeit);
    setTabOrder(edEndeUhrzeit, edBetreff);
    setTabOrder(edBetreff, chErinnerung);
    setTabOrder(chErinnerung, meBemerkung);
    dcBeginnDatum->setFocus();
}

Terminregeln::TEingabe TTermineigenschaftenFormular::Eingabe() const {
    // A day word ("morgen") stands for the date the box shows beside it.
    const auto datum = [](const TMSDatumCombo* dc) {
        // Without a valid date the text goes on exactly as typed, an empty box as empty text, so
        // that Terminregeln::Uebernehmen decides whether it is acceptable.
        const QDate d = dc->Datum();
        return d.isValid() ? TMSDatumCombo::DatumAlsText(d) : dc->currentText();
    };
    Terminregeln::TEingabe e;
    e.beginnDatum = datum(dcBeginnDatum);
    e.beginnZeit = edBeginnUhrzeit->text();
    e.endeDatum = datum(dcEndedatum);
    e.endeZeit = edEndeUhrzeit->text();
    e.betreff = edBetreff->text();
    e.erinnerung = chErinnerung->isChecked();
    return e;
}

// Maps the position named by a refused input to its widget: 0 is the begin date, 4 the subject.
// The reminder box has no position. Values outside the range are clamped, so 7 lands on the
// subject and the array is never read past its end.
QWidget* TTermineigenschaftenFormular::Eingabefeld(int eingabe) const {
    QWidget* felder[] = {dcBeginnDatum, edBeginnUhrzeit, dcEndedatum, edEndeUhrzeit, edBetreff};
    return felder[std::clamp(eingabe, 0, 4)];
}

bool TTermineigenschaftenFormular::EingabenPruefen() {
    // A copy of the record: the trial conversion may change it freely, and the shared appointment
    // stays as it was if the input is refused.
    TerminSatz probe = bearbeitung_->satz.satz();
    const Terminregeln::TEingabe e = Eingabe();
    const auto fehler = Terminregeln::Uebernehmen(e, probe);
    if (!fehler)
        return true;
    // Same order as in Eingabefeld. The dates are taken from the boxes and not from `e`, because
    // Eingabe() may already have replaced a day word by its date; the message should quote what
    // the user sees in the field.
    const QString eingaben[] = {dcBeginnDatum->currentText(), e.beginnZeit,
                                dcEndedatum->currentText(), e.endeZeit, e.betreff};
    Fehlermeldung(fehler->feld, eingaben[std::clamp(fehler->eingabe, 0, 4)], fehler->erwartet);
    Eingabefeld(fehler->eingabe)->setFocus(Qt::OtherFocusReason);
    return false;
}

// Doesn't look at the result of the conversion, so it relies on EingabenPruefen having accepted
// the same input just before.
void TTermineigenschaftenFormular::Uebernehmen() {
    // Every save writes the appointment: it sets it active again and puts the reminder
    // back to the begin.
    Terminregeln::Uebernehmen(Eingabe(), bearbeitung_->satz.satz());
    // An untouched remark leaves `texte` as it was loaded; a changed one replaces the whole list
    // by a single entry.
    if (BemerkungGeaendert())
        bearbeitung_->texte = QStringList{meBemerkung->Text()};
    Geaendert = true;
}
