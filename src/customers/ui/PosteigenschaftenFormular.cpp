/*
 * Builds the form for one post item, checks the input and writes it into the working copy shared
 * through bearbeitung_. The constructor creates the fields, loads the record into them and
 * connects the recipient signals last, so that loading does not set off the suggestion logic.
 * Choosing a recipient fills in dependent fields and typing a different name empties them again,
 * with ausVorschlag_ as the memory between the two. EingabenPruefen stops at the first faulty
 * field, and Uebernehmen relies on its checks when it narrows list positions to bytes.
 */
#include "PosteigenschaftenFormular.h"

#include "access/ui/MSDatumCombo.h"
#include "access/ui/MSMemo.h"
#include "shell/ui/Meldungen.h"
#include "store/Datum.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

QLineEdit* TPosteigenschaftenFormular::zeile(const QString& beschriftung, const char* name) {
    auto* ed = new QLineEdit(centralWidget());
    ed->setObjectName(QString::fromLatin1(name));
    ed->setMaxLength(50);
    auto* l = new QLabel(beschriftung, centralWidget());
    l->setBuddy(ed);
    Felder()->addRow(l, ed);
    return ed;
}

QComboBox* TPosteigenschaftenFormular::liste(const QString& beschriftung, const char* name,
                                             const QStringList& eintraege, bool editierbar) {
    auto* cb = new QComboBox(centralWidget());
    cb->setObjectName(QString::fromLatin1(name));
    cb->addItems(eintraege);
    if (editierbar) {
        cb->setEditable(true);
        // Typed text must not become a list entry, or the positions in the recipient box would no
        // longer match vorschlaege_.
        cb->setInsertPolicy(QComboBox::NoInsert);
        cb->lineEdit()->setMaxLength(50);
    }
    // A screen reader names a combo box only through the label's buddy.
    auto* l = new QLabel(beschriftung, centralWidget());
    l->setBuddy(cb);
    Felder()->addRow(l, cb);
    return cb;
}

TPosteigenschaftenFormular::TPosteigenschaftenFormular(
    TFensterliste& fensterliste, std::shared_ptr<TSendungBearbeitung> bearbeitung,
    std::vector<TSendungsvorschlag> vorschlaege, const QString& bearbeiterName, int ich,
    QDate heute, bool nummernModus, const QString& praefix)
    : TbEigenschaftenFormular(fensterliste), bearbeitung_(std::move(bearbeitung)),
      vorschlaege_(std::move(vorschlaege)), ich_(ich) {
    setObjectName(QStringLiteral("PosteigenschaftenFormular"));
    setWindowTitle(QStringLiteral("Eintragseigenschaften"));
    Eintragsname = QStringLiteral("Der Posteintrag");
    const SendungSatz& s = bearbeitung_->satz.satz();

    auto* datumzeile = new QWidget(centralWidget());
    auto* hl = new QHBoxLayout(datumzeile);
    hl->setContentsMargins(0, 0, 0, 0);
    dcDatum = new TMSDatumCombo(datumzeile);
    dcDatum->setObjectName(QStringLiteral("dcDatum"));
    auto* tag = new QLabel(datumzeile);
    tag->setObjectName(QStringLiteral("lbWochentag"));
    hl->addWidget(dcDatum, 1);
    hl->addWidget(tag);
    auto* lbDatum = new QLabel(QStringLiteral("&Versanddatum:"), centralWidget());
    lbDatum->setBuddy(dcDatum);
    Felder()->addRow(lbDatum, datumzeile);
    // A stored date of 0 counts as no date yet.
    dcDatum->setDatum(s.Versanddatum != 0 ? Datum::zuDatum(s.Versanddatum) : heute);
    dcDatum->Einrichten(tag);

    // Every suggestion adds its name, duplicates included, so that entry n of the box is
    // vorschlaege_[n]; EmpfaengerGewaehlt depends on this. Towns serve only as texts, so empty and
    // repeated ones are left out: Bonn, Bonn, Ulm becomes Bonn, Ulm.
    QStringList namen, orte;
    for (const TSendungsvorschlag& v : vorschlaege_) {
        namen << v.empfaenger;
        if (!v.ort.isEmpty() && !orte.contains(v.ort))
            orte << v.ort;
    }
    cbEmpfaenger = liste(QStringLiteral("&Empfänger:"), "cbEmpfaenger", namen, true);
    cbAnrede =
        liste(QStringLiteral("A&nrede:"), "cbAnrede",
              {QStringLiteral("Frau"), QStringLiteral("Herr"), QStringLiteral("Firma")}, true);
    // Overrides the limit of 50 from liste(); "Firma" just fits.
    cbAnrede->lineEdit()->setMaxLength(5);
    edKontakt = zeile(QStringLiteral("&Kontaktperson:"), "edKontakt");
    cbOrt = liste(QStringLiteral("&Ort:"), "cbOrt", orte, true);
    edRechnungsnummer = zeile(QStringLiteral("&Rechnungs-Nr.:"), "edRechnungsnummer");
    edInhalt = zeile(QStringLiteral("&Inhalt:"), "edInhalt");
    // The position in the list is the value stored in Postart, so entry 0 has to stay in although
    // EingabenPruefen refuses it.
    QStringList arten;
    for (int a = 0; a < TSendung::Artanzahl; ++a)
        arten << TSendung::ArtText(a);
    cbPostart = liste(QStringLiteral("&Postart:"), "cbPostart", arten, false);
    edSendungsnummer = zeile(QStringLiteral("Sendungsn&ummer:"), "edSendungsnummer");
    // Here too the position is the stored value: entry 0 is only a prompt, and 1 to 3 are the real
    // states.
    cbStatus = liste(QStringLiteral("Versands&tatus:"), "cbStatus",
                     {QStringLiteral("Wähl mal was!"), TSendung::StatusText(1),
                      TSendung::StatusText(2), TSendung::StatusText(3)},
                     false);

    // On its own suggestion, so the arrow keys move from there.
    if (const int eigener = cbEmpfaenger->findText(s.Empfaenger.text()); eigener >= 0)
        cbEmpfaenger->setCurrentIndex(eigener);
    else
        cbEmpfaenger->setEditText(s.Empfaenger.text());
    cbAnrede->setEditText(s.Anrede.text());
    edKontakt->setText(s.Kontakt.text());
    cbOrt->setEditText(s.Ort.text());
    edRechnungsnummer->setText(s.Rechnungsnummer.text());
    edInhalt->setText(s.Inhalt.text());
    // Nothing chosen shows no kind at all, so the check below catches it.
    cbPostart->setCurrentIndex(s.Postart >= 1 && s.Postart < TSendung::Artanzahl ? s.Postart : -1);
    edSendungsnummer->setText(s.Sendungsnummer.text());
    // A stored state out of range, such as 0, selects entry 1, whereas the kind of post above is
    // left unchosen.
    cbStatus->setCurrentIndex(
        s.Versandstatus >= 1 && s.Versandstatus < TSendung::Statusanzahl ? s.Versandstatus : 1);
    BemerkungSetzen(bearbeitung_->texte.value(0));
    KopfzeileSetzen(s.Zeitstempel, bearbeiterName);

    // QComboBox sends activated only when the user picks an entry, not when code sets the index.
    // The text change is reported before it, so on a switch between two suggestions
    // EmpfaengerGetippt finds the new name in the list and leaves the fields to
    // EmpfaengerGewaehlt.
    connect(cbEmpfaenger, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { EmpfaengerGewaehlt(index); });
    connect(cbEmpfaenger, &QComboBox::editTextChanged, this,
            [this](const QString& text) { EmpfaengerGetippt(text); });

    if (nummernModus) {
        if (edSendungsnummer->text().isEmpty())
            edSendungsnummer->setText(praefix);
        edSendungsnummer->setFocus();
        // Moves the caret without selecting, so the first key adds to the number instead of
        // replacing it.
        edSendungsnummer->end(false);
    } else {
        dcDatum->setFocus();
    }
}

// Overwrites salutation, contact and town with those of the suggestion, even if the user had typed
// something there. An index without a suggestion changes nothing.
void TPosteigenschaftenFormular::EmpfaengerGewaehlt(int index) {
    if (index < 0 || index >= static_cast<int>(vorschlaege_.size()))
        return;
    const TSendungsvorschlag& v = vorschlaege_[static_cast<std::size_t>(index)];
    cbAnrede->setEditText(v.anrede);
    edKontakt->setText(v.kontakt);
    cbOrt->setEditText(v.ort);
    ausVorschlag_ = true;
}

void TPosteigenschaftenFormular::EmpfaengerGetippt(const QString& text) {
    // What a chosen suggestion filled in goes again once the name is no longer its own.
    if (!ausVorschlag_ || cbEmpfaenger->findText(text, Qt::MatchExactly) >= 0)
        return;
    // Dropped along with the fields, so that whatever the user now enters by hand survives further
    // typing in the recipient.
    ausVorschlag_ = false;
    cbAnrede->setEditText(QString());
    edKontakt->clear();
    cbOrt->setEditText(QString());
}

// The result is false in every case, so that a check can show its message, move the focus and end
// EingabenPruefen with a single return.
bool TPosteigenschaftenFormular::fehler(QWidget* feld, const QString& text) {
    Fehler(text);
    feld->setFocus(Qt::OtherFocusReason);
    return false;
}

// Works like fehler(), but the message quotes the rejected date text.
bool TPosteigenschaftenFormular::datumFehler() {
    Fehlermeldung(QStringLiteral("Versand am"), dcDatum->currentText().trimmed(),
                  QStringLiteral("gültige Datumswerte"));
    dcDatum->setFocus(Qt::OtherFocusReason);
    return false;
}

// The order decides which message comes first, and only one appears per attempt. The date is
// tested twice: an empty field right away, a text that gives no valid date only after all other
// fields have passed.
bool TPosteigenschaftenFormular::EingabenPruefen() {
    if (dcDatum->currentText().trimmed().isEmpty())
        return datumFehler();
    if (cbAnrede->currentText().trimmed().isEmpty())
        return fehler(cbAnrede, QStringLiteral("hä? Du weißt nicht, was dein Empfänger für ein "
                                               "Geschlecht hat?"));
    if (cbEmpfaenger->currentText().trimmed().isEmpty())
        return fehler(cbEmpfaenger, QStringLiteral("Hä? Kein Empfenger?"));
    if (cbOrt->currentText().trimmed().isEmpty())
        return fehler(cbOrt, QStringLiteral("Hä? Du willst nicht sagen, wohin es gehen soll?"));
    if (edInhalt->text().trimmed().isEmpty())
        return fehler(edInhalt, QStringLiteral("hä? Wenn kein Inhalt drin ist, warum "
                                               "verschickst du's dann?"));
    // Covers both -1, nothing chosen, and entry 0.
    if (cbPostart->currentIndex() <= 0)
        return fehler(cbPostart, QStringLiteral("Wie? Keine Postart? mach nochmal!"));
    if (cbStatus->currentIndex() <= 0)
        return fehler(cbStatus, QStringLiteral("Wie? Kein Status? Mach nochmal!"));
    if (!dcDatum->Datum().isValid())
        return datumFehler();
    return true;
}

void TPosteigenschaftenFormular::Uebernehmen() {
    SendungSatz& s = bearbeitung_->satz.satz();
    // Written without raising Geaendert, so a different user alone does not count as a change.
    s.Bearbeiter = static_cast<std::uint8_t>(ich_);
    // Compared as texts: the unused bytes behind a string's length do not count.
    const auto text = [this](auto& feld, const QString& wert) {
        // The old value is kept and compared after setzen, so what counts is the content the
        // record now holds, not the typed string.
        const auto alt = feld;
        feld.setzen(wert);
        if (!(alt == feld))
            Geaendert = true;
    };
    s.Versanddatum = DatumUebernehmen(dcDatum, s.Versanddatum);
    text(s.Anrede, cbAnrede->currentText());
    text(s.Kontakt, edKontakt->text());
    text(s.Rechnungsnummer, edRechnungsnummer->text());
    text(s.Inhalt, edInhalt->text());
    text(s.Sendungsnummer, edSendungsnummer->text().trimmed());
    // Needs the passed check: with nothing chosen the index would be -1, which as a byte turns
    // into 255.
    s.Postart = static_cast<std::uint8_t>(WertUebernehmen(s.Postart, cbPostart->currentIndex()));
    s.Versandstatus =
        static_cast<std::uint8_t>(WertUebernehmen(s.Versandstatus, cbStatus->currentIndex()));
    // The recipient and the town stay as the address gave them when the item was made.
    if (BemerkungGeaendert()) {
        Geaendert = true;
        // The constructor reads the remark from position 0, so the new list holds just that one
        // text.
        bearbeitung_->texte = QStringList{meBemerkung->Text()};
    }
}
