/*
 * Lets the user edit one bill held in a shared working copy. The constructor builds the fields,
 * fills them from the record and only then connects the handlers. While the window is open, the
 * handlers keep invoice date, payment term and due date in step and carry over the details of a
 * chosen earlier payee. EingabenPruefen tests the input and puts the focus on the first bad field.
 * Uebernehmen writes the fields back without testing them again, so it has to run after a
 * successful check; it sets Geaendert when a value differs.
 */
#include "RechnungseigenschaftenFormular.h"

#include "access/ui/MSDatumCombo.h"
#include "access/ui/MSMemo.h"
#include "shell/ui/Absicherung.h"
#include "shell/ui/Meldungen.h"
#include "store/Datum.h"
#include "store/Zahleingabe.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>

namespace {

// The buddy makes the letter after "&" in the label move the focus to that field.
QLabel* beschriftung(QWidget* eltern, const QString& text, QWidget* buddy) {
    auto* l = new QLabel(text, eltern);
    l->setBuddy(buddy);
    return l;
}

} // namespace

TRechnungseigenschaftenFormular::TRechnungseigenschaftenFormular(
    TFensterliste& fensterliste, std::shared_ptr<TRechnungBearbeitung> bearbeitung, bool neu,
    std::vector<TRechnungsvorschlag> vorschlaege, const QString& bearbeiterName, int ich,
    std::function<QDateTime()> jetzt)
    : TbEigenschaftenFormular(fensterliste), bearbeitung_(std::move(bearbeitung)),
      vorschlaege_(std::move(vorschlaege)), ich_(ich), jetzt_(std::move(jetzt)) {
    setObjectName(QStringLiteral("RechnungseigenschaftenFormular"));
    setWindowTitle(neu ? QStringLiteral("neue Rechnung erstellen...")
                       : QStringLiteral("Rechnung ändern..."));
    Eintragsname = QStringLiteral("Die Rechnung");
    QWidget* mitte = centralWidget();
    QFormLayout* f = Felder();

    const auto zeile = [&](const QString& text, const char* name) {
        auto* ed = new QLineEdit(mitte);
        ed->setObjectName(QString::fromLatin1(name));
        ed->setMaxLength(50);
        f->addRow(beschriftung(mitte, text, ed), ed);
        return ed;
    };
    // The entries are added in the order of their codes, so the index in the box is the stored
    // byte: entry 2 shows the text for code 2. Uebernehmen saves the index directly, so sorting or
    // inserting entries here would change what saved bills mean.
    const auto auswahl = [&](const QString& text, const char* name, QString (*wert)(std::uint8_t),
                             int anzahl) {
        auto* cb = new QComboBox(mitte);
        cb->setObjectName(QString::fromLatin1(name));
        for (int i = 0; i < anzahl; ++i)
            cb->addItem(wert(static_cast<std::uint8_t>(i)));
        f->addRow(beschriftung(mitte, text, cb), cb);
        return cb;
    };
    // Builds a date box with its weekday label in one row. The label goes out through the
    // reference to the pointer and stays hidden until eventFilter sees the date box get the focus.
    const auto datum = [&](const char* name, const QString& zugang, QLabel*& wochentag) {
        auto* reihe = new QWidget(mitte);
        auto* l = new QHBoxLayout(reihe);
        l->setContentsMargins(0, 0, 0, 0);
        auto* dc = new TMSDatumCombo(reihe);
        dc->setObjectName(QString::fromLatin1(name));
        dc->setAccessibleName(zugang);
        wochentag = new QLabel(reihe);
        wochentag->setVisible(false);
        l->addWidget(dc, 1);
        l->addWidget(wochentag);
        return std::pair{reihe, dc};
    };

    cbArt = auswahl(QStringLiteral("A&rt:"), "cbArt", &TRechnung::ArtText, 3);
    cbMahnstatus = auswahl(QStringLiteral("&Mahnstatus:"), "cbMahnstatus", &TRechnung::MahnText, 5);
    cbEmpfaenger = new QComboBox(mitte);
    cbEmpfaenger->setObjectName(QStringLiteral("cbEmpfaenger"));
    cbEmpfaenger->setEditable(true);
    // Without NoInsert, Enter on a typed payee would add an entry of its own, and the list would
    // no longer match vorschlaege_ position by position, which VorschlagGewaehlt relies on.
    cbEmpfaenger->setInsertPolicy(QComboBox::NoInsert);
    for (const TRechnungsvorschlag& v : vorschlaege_)
        cbEmpfaenger->addItem(v.Empfaenger);
    cbEmpfaenger->lineEdit()->setMaxLength(50);
    f->addRow(beschriftung(mitte, QStringLiteral("&Empfänger:"), cbEmpfaenger), cbEmpfaenger);
    edBetrag = zeile(QStringLiteral("&Betrag:"), "edBetrag");
    cbWaehrung = auswahl(QStringLiteral("&Währung:"), "cbWaehrung", &TRechnung::WaehrungText, 3);
    edRechnungsnummer = new QLineEdit(mitte);
    edRechnungsnummer->setObjectName(QStringLiteral("edRechnungsnummer"));
    edRechnungsnummer->setMaxLength(50);
    lbRechnungsnummer = beschriftung(mitte, QStringLiteral("Rechnungs-&Nr.:"), edRechnungsnummer);
    f->addRow(lbRechnungsnummer, edRechnungsnummer);
    auto [rdZeile, rd] = datum("dcRechnungsdatum", QStringLiteral("Rechnungsdatum"), lbWochentag1);
    dcRechnungsdatum = rd;
    f->addRow(beschriftung(mitte, QStringLiteral("Rechnungs&datum:"), dcRechnungsdatum), rdZeile);
    edKundennummer = zeile(QStringLiteral("&Kunden-Nr.:"), "edKundennummer");
    edZusatz = zeile(QStringLiteral("&Zusatz:"), "edZusatz");
    edTage = zeile(QStringLiteral("Fällig &in"), "edTage");
    auto [fdZeile, fd] = datum("dcFaelligAm", QStringLiteral("Fällig am"), lbWochentag2);
    dcFaelligAm = fd;
    f->addRow(beschriftung(mitte, QStringLiteral("&Tagen, am"), dcFaelligAm), fdZeile);
    edIban = zeile(QStringLiteral("&IBAN:"), "edIban");
    edBic = zeile(QStringLiteral("BI&C:"), "edBic");
    cbStatus = auswahl(QStringLiteral("Stat&us:"), "cbStatus", &TRechnung::StatusText, 5);
    lbBemerkung->setText(QStringLiteral("Bemer&kung:"));

    const RechnungSatz& r = bearbeitung_->satz.satz();
    // A stored code beyond the list falls back to the first entry: with three kinds, 2 is shown as
    // it is and 7 becomes 0. Dunning state and currency do the same.
    cbArt->setCurrentIndex(r.Art < 3 ? r.Art : 0);
    cbMahnstatus->setCurrentIndex(r.Mahnstatus < 5 ? r.Mahnstatus : 0);
    // No suggestion is chosen at first: Down then offers the first one.
    cbEmpfaenger->setCurrentIndex(-1);
    cbEmpfaenger->setEditText(r.Empfaenger.text());
    edBetrag->setText(KommazahlText(static_cast<double>(r.Betrag)));
    cbWaehrung->setCurrentIndex(r.Waehrung < 3 ? r.Waehrung : 0);
    edRechnungsnummer->setText(r.Rechnungsnummer.text());
    // An invoice date of 0 stands for none; both date boxes and the term are then left as they
    // were built.
    if (r.Rechnungsdatum != 0) {
        dcRechnungsdatum->setDatum(Datum::zuDatum(r.Rechnungsdatum));
        dcFaelligAm->setDatum(Datum::zuDatum(r.FaelligAm));
        edTage->setText(QString::number(bearbeitung_->satz.Zahlungsfrist()));
    }
    edKundennummer->setText(r.Kundennummer.text());
    edZusatz->setText(r.Zusatz.text());
    edIban->setText(r.Iban.text());
    edBic->setText(r.Bic.text());
    // A bill without a status opens as due. Uebernehmen compares with the stored status, so saving
    // such a bill untouched still counts as a change and adds a line to the remark.
    cbStatus->setCurrentIndex(r.Status == TRechnungStatus::Keiner ? TRechnungStatus::Faellig
                              : r.Status < 5                      ? r.Status
                                                                  : 0);
    BemerkungSetzen(bearbeitung_->texte.value(0));
    KopfzeileSetzen(r.Zeitstempel, bearbeiterName);
    dcRechnungsdatum->Einrichten(lbWochentag1);
    dcFaelligAm->Einrichten(lbWochentag2);
    // The signal of cbArt is not connected yet, so the fields for the loaded kind have to be
    // enabled or disabled by a direct call.
    ArtGewaehlt();

    // Connected only after filling, so that loading a bill neither recalculates its dates nor
    // clears its bank details.
    connect(cbArt, &QComboBox::currentIndexChanged, this, Gesichert([this] { ArtGewaehlt(); }));
    // Unlike currentIndexChanged, activated comes only from a choice by the user, not from
    // setCurrentIndex.
    connect(cbEmpfaenger, &QComboBox::activated, this, [this](int i) { VorschlagGewaehlt(i); });
    connect(cbEmpfaenger, &QComboBox::editTextChanged, this,
            [this](const QString& t) { EmpfaengerGetippt(t); });
    connect(dcRechnungsdatum, &QComboBox::editTextChanged, this, [this] { FaelligkeitRechnen(); });
    for (QWidget* w : {static_cast<QWidget*>(edTage), static_cast<QWidget*>(dcFaelligAm),
                       static_cast<QWidget*>(dcRechnungsdatum)})
        w->installEventFilter(this);
    cbArt->setFocus();
}

// Term and due date are converted when the focus leaves them, not on each key, so a half-typed
// value is not used. Setting a field from code sends no focus event, so the two calculations
// cannot set each other off.
bool TRechnungseigenschaftenFormular::eventFilter(QObject* o, QEvent* e) {
    const bool hinein = e->type() == QEvent::FocusIn;
    if (hinein || e->type() == QEvent::FocusOut) {
        // The weekday is read out with its date box only.
        if (o == dcRechnungsdatum)
            lbWochentag1->setVisible(hinein);
        else if (o == dcFaelligAm)
            lbWochentag2->setVisible(hinein);
        if (!hinein && o == edTage)
            FaelligkeitRechnen();
        else if (!hinein && o == dcFaelligAm)
            TageRechnen();
    }
    // The filter only watches; the base class decides whether the event goes on to the field.
    return TbEigenschaftenFormular::eventFilter(o, e);
}

// Disabled fields keep their contents, so switching to salary and back loses nothing at this
// point, and Uebernehmen still saves what they hold. The invoice number field stays open and takes
// whom the salary is for.
void TRechnungseigenschaftenFormular::ArtGewaehlt() {
    const bool gehalt = cbArt->currentIndex() == TRechnungArt::Gehalt;
    for (QWidget* w :
         std::initializer_list<QWidget*>{cbMahnstatus, cbWaehrung, dcRechnungsdatum, dcFaelligAm,
                                         edTage, edKundennummer, edZusatz})
        w->setEnabled(!gehalt);
    lbRechnungsnummer->setText(gehalt ? QStringLiteral("Gehalt für:")
                                      : QStringLiteral("Rechnungs-&Nr.:"));
}

// The index counts in vorschlaege_, in the order the constructor filled the box. The due date is
// recalculated by a direct call, because setting the term from code causes no focus change that
// would do it.
void TRechnungseigenschaftenFormular::VorschlagGewaehlt(int index) {
    if (index < 0 || index >= static_cast<int>(vorschlaege_.size()))
        return;
    const TRechnungsvorschlag& v = vorschlaege_[static_cast<std::size_t>(index)];
    edIban->setText(v.Iban);
    edBic->setText(v.Bic);
    edKundennummer->setText(v.Kundennummer);
    edTage->setText(QString::number(v.Zahlungsfrist));
    ausVorschlag_ = true;
    FaelligkeitRechnen();
}

// Clears the bank details only if a suggestion filled them in; details typed by hand survive a
// change of payee. After choosing "ABC", typing "ABCD" matches no suggestion and empties IBAN, BIC
// and customer number once. The flag is then off, so further typing leaves new entries alone. The
// payment term stays.
void TRechnungseigenschaftenFormular::EmpfaengerGetippt(const QString& text) {
    if (!ausVorschlag_)
        return;
    for (const TRechnungsvorschlag& v : vorschlaege_) {
        if (v.Empfaenger == text)
            return;
    }
    // Another payee than the one whose bank details were filled in.
    ausVorschlag_ = false;
    edIban->clear();
    edBic->clear();
    edKundennummer->clear();
}

// Adds the term to the invoice date: 20 January and 14 days give 3 February. With an invalid date
// or a term that is no whole number, such as an empty one, the due date stays as it is.
void TRechnungseigenschaftenFormular::FaelligkeitRechnen() {
    const QDate rechnung = dcRechnungsdatum->Datum();
    bool ok = false;
    const int tage = edTage->text().trimmed().toInt(&ok);
    if (rechnung.isValid() && ok)
        dcFaelligAm->setDatum(rechnung.addDays(tage));
}

// The reverse of FaelligkeitRechnen: 20 January to 3 February gives 14, and a due date two days
// before the invoice date gives -2.
void TRechnungseigenschaftenFormular::TageRechnen() {
    const QDate rechnung = dcRechnungsdatum->Datum();
    const QDate faellig = dcFaelligAm->Datum();
    if (rechnung.isValid() && faellig.isValid())
        edTage->setText(QString::number(rechnung.daysTo(faellig)));
}

// Returns true when nothing is missing, so the result is the opposite of `fehlt`.
bool TRechnungseigenschaftenFormular::Pruefen(bool fehlt, QWidget* feld, const QString& text) {
    if (!fehlt)
        return true;
    Fehler(text);
    feld->setFocus(Qt::OtherFocusReason);
    return false;
}

bool TRechnungseigenschaftenFormular::EingabenPruefen() {
    const bool gehalt = cbArt->currentIndex() == TRechnungArt::Gehalt;
    if (gehalt) {
        // The date boxes are locked for a salary, so both get today's date here, again at each
        // check. The due date must come second: a text change in the invoice date runs
        // FaelligkeitRechnen, and a term of 14 still in the field would move the due date two
        // weeks on.
        const QDate heute = jetzt_().date();
        dcRechnungsdatum->setDatum(heute);
        dcFaelligAm->setDatum(heute);
    } else if (dcRechnungsdatum->currentText().trimmed().isEmpty()) {
        Fehlermeldung(QStringLiteral("Rechnungsdatum"), QString(),
                      QStringLiteral("gültige Datumswerte"));
        dcRechnungsdatum->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // The chain stops at the first missing field, so the user gets one message at a time and the
    // focus stays on the field it names.
    if (!Pruefen(cbEmpfaenger->currentText().isEmpty(), cbEmpfaenger,
                 QStringLiteral("Hä? Kein Empfenger?")) ||
        !Pruefen(edIban->text().isEmpty(), edIban,
                 QStringLiteral("Hä? Du willst mir nicht sagen, wie die IBAN lautet?")) ||
        !Pruefen(edBetrag->text().trimmed().isEmpty(), edBetrag,
                 QStringLiteral("hä? Wenn kein Betrag drin ist, warum nimmst du's dann auf?")) ||
        !Pruefen(cbStatus->currentIndex() <= TRechnungStatus::Keiner, cbStatus,
                 QStringLiteral("Wie? Kein Status? Mach nochmal!")))
        return false;
    const struct {
        TMSDatumCombo* dc;
        const char* feld;
    } daten[] = {{dcRechnungsdatum, "Rechnungsdatum"}, {dcFaelligAm, "Fällig am"}};
    for (const auto& d : daten) {
        if (!d.dc->Datum().isValid()) {
            Fehlermeldung(QString::fromUtf8(d.feld), d.dc->currentText(),
                          QStringLiteral("gültige Datumswerte"));
            d.dc->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    // Only tests that the amount can be read; Uebernehmen reads the text again for the record.
    if (!BetragLesen(edBetrag->text())) {
        Fehlermeldung(QStringLiteral("Betrag"), edBetrag->text(),
                      QStringLiteral("gültige Zahlenwerte"));
        edBetrag->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

void TRechnungseigenschaftenFormular::Uebernehmen() {
    RechnungSatz& r = bearbeitung_->satz.satz();
    r.Bearbeiter = static_cast<std::uint8_t>(ich_);
    // Compared as texts: the unused bytes behind a string's length do not count.
    const auto text = [this](auto& feld, const QString& wert) {
        const auto alt = feld;
        feld.setzen(wert);
        if (!(alt == feld))
            Geaendert = true;
    };
    r.Art = static_cast<std::uint8_t>(WertUebernehmen(r.Art, cbArt->currentIndex()));
    r.Mahnstatus =
        static_cast<std::uint8_t>(WertUebernehmen(r.Mahnstatus, cbMahnstatus->currentIndex()));
    text(r.Empfaenger, cbEmpfaenger->currentText());
    r.Waehrung = static_cast<std::uint8_t>(WertUebernehmen(r.Waehrung, cbWaehrung->currentIndex()));
    text(r.Iban, edIban->text());
    text(r.Bic, edBic->text());
    text(r.Rechnungsnummer, edRechnungsnummer->text());
    text(r.Kundennummer, edKundennummer->text());
    text(r.Zusatz, edZusatz->text());
    r.Betrag = static_cast<float>(KommazahlUebernehmen(edBetrag, static_cast<double>(r.Betrag)));
    r.Rechnungsdatum = DatumUebernehmen(dcRechnungsdatum, r.Rechnungsdatum);
    r.FaelligAm = DatumUebernehmen(dcFaelligAm, r.FaelligAm);

    // The status line is appended to the remark as it now stands in the window, so text typed in
    // the same session is kept in front of it.
    QString bemerkung = meBemerkung->Text();
    const auto status = static_cast<std::uint8_t>(cbStatus->currentIndex());
    if (status != r.Status) {
        bemerkung =
            Rechnungstexte::Anhaengen(bemerkung, Rechnungstexte::StatusVermerk(status, jetzt_()));
        r.Status = status;
        Geaendert = true;
    }
    // The texts are replaced only when the remark differs, whether through typing or through the
    // status line.
    if (bemerkung != BemerkungAlt) {
        Geaendert = true;
        bearbeitung_->texte = QStringList{bemerkung};
    }
}
