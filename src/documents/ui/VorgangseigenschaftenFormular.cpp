/*
 * Edits the head data of one document on two tabs and writes the input back into the shared
 * working copy. The constructor puts default dates into that copy, builds and fills the fields,
 * hides some of them depending on the kind of document and locks a delivered one. EingabenPruefen
 * has to accept the input before Uebernehmen takes it over; both read the number fields through
 * the same byte check. Head text and internal remarks are two boxes on screen but one string in
 * the copy, split on opening and joined again on taking over.
 */
#include "VorgangseigenschaftenFormular.h"

#include "access/Sound.h"
#include "access/ui/MSDatumCombo.h"
#include "access/ui/MSMemo.h"
#include "shell/Texte.h"
#include "shell/ui/Meldungen.h"
#include "store/Datum.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The cast is unchecked, so the page must already carry a QFormLayout. Only the data page does;
// the text page has a QVBoxLayout and must not be passed to zeile, liste or datum, which all come
// through here.
QFormLayout* formular(QWidget* seite) {
    return static_cast<QFormLayout*>(seite->layout());
}

// A byte field of the record: a whole number from 0 to 255.
std::optional<int> byteWert(const QLineEdit* ed) {
    bool ok = false;
    // Empty text leaves ok false as well, so a cleared field counts as invalid, not as 0. " 30 "
    // gives 30; "256", "-1" and "2,5" give nothing.
    const int wert = ed->text().trimmed().toInt(&ok);
    if (!ok || wert < 0 || wert > 255)
        return std::nullopt;
    return wert;
}

} // namespace

// The adjective follows the gender of the document's name: "Neue" is the stem, an offer adds "s",
// delivery note and goods receipt add "n", and any other kind keeps the feminine form.
QString TwwVorgangseigenschaftenFormular::Titel(int art, bool neu) {
    const QString name = Vorgangstexte::ArtText(art, true);
    if (!neu)
        return name + QStringLiteral(" ändern...");
    QString neues = QStringLiteral("Neue");
    if (art == TVorgangsart::Angebot)
        neues += QLatin1Char('s');
    else if (art == TVorgangsart::Lieferschein || art == TVorgangsart::Wareneingang)
        neues += QLatin1Char('n');
    return neues + QLatin1Char(' ') + name + QStringLiteral(" erstellen...");
}

QLineEdit* TwwVorgangseigenschaftenFormular::zeile(QWidget* seite, const QString& beschriftung,
                                                   const char* name, int laenge) {
    auto* ed = new QLineEdit(seite);
    ed->setObjectName(QString::fromLatin1(name));
    ed->setMaxLength(laenge);
    auto* l = new QLabel(beschriftung, seite);
    l->setBuddy(ed);
    formular(seite)->addRow(l, ed);
    return ed;
}

QComboBox* TwwVorgangseigenschaftenFormular::liste(QWidget* seite, const QString& beschriftung,
                                                   const char* name, const QStringList& eintraege,
                                                   int laenge) {
    auto* cb = new QComboBox(seite);
    cb->setObjectName(QString::fromLatin1(name));
    // Must come before the lineEdit() and completer() calls below: a combo box that is not
    // editable has neither and returns null for both.
    cb->setEditable(true);
    // Typed text stays a free entry of this document. With the default policy, Enter would add it
    // to the list of suggestions.
    cb->setInsertPolicy(QComboBox::NoInsert);
    cb->addItems(eintraege);
    cb->lineEdit()->setMaxLength(laenge);
    cb->completer()->setCompletionMode(QCompleter::InlineCompletion);
    auto* l = new QLabel(beschriftung, seite);
    l->setBuddy(cb);
    formular(seite)->addRow(l, cb);
    return cb;
}

// Returns the date box and hands the weekday label back through the reference, because the
// constructor needs both for Einrichten. The two sit in a container, and that container is the
// field of the form row; hiding only the date box would leave the weekday standing.
TMSDatumCombo* TwwVorgangseigenschaftenFormular::datum(QWidget* seite, const QString& beschriftung,
                                                       const char* name, const char* wochentagName,
                                                       QLabel*& wochentag) {
    auto* z = new QWidget(seite);
    // As high as the date box: the row must not take the page's spare height.
    z->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* hl = new QHBoxLayout(z);
    hl->setContentsMargins(0, 0, 0, 0);
    auto* dc = new TMSDatumCombo(z);
    dc->setObjectName(QString::fromLatin1(name));
    wochentag = new QLabel(z);
    wochentag->setObjectName(QString::fromLatin1(wochentagName));
    hl->addWidget(dc, 1);
    hl->addWidget(wochentag);
    auto* l = new QLabel(beschriftung, seite);
    l->setBuddy(dc);
    formular(seite)->addRow(l, z);
    return dc;
}

TwwVorgangseigenschaftenFormular::TwwVorgangseigenschaftenFormular(
    TFensterliste& fensterliste, std::shared_ptr<TVorgangBearbeitung> bearbeitung, Seite seite,
    bool neu, const QString& bearbeiterName, int ich, QDate heute, const QStringList& banken)
    : TbEigenschaftenFormular(fensterliste), bearbeitung_(std::move(bearbeitung)), ich_(ich) {
    setObjectName(QStringLiteral("VorgangseigenschaftenFormular"));
    // A reference into the copy, so the defaults below change the copy itself. It has to be
    // reached through bearbeitung_, as the parameter is empty after the move.
    VorgangSatz& v = bearbeitung_->satz.satz();
    setWindowTitle(Titel(v.Art, neu));
    Eintragsname = QStringLiteral("Der Vorgang");
    // Empty dates get their defaults in the copy, as the form shows them.
    if (v.Datum == 0)
        v.Datum = Datum::ausDatum(heute);
    if (v.Liefertermin == 0)
        v.Liefertermin = Datum::ausDatum(heute);
    if (v.Bindefrist == 0)
        v.Bindefrist = Datum::ausDatum(heute.addDays(90));

    pcSeiten = new QTabWidget(centralWidget());
    pcSeiten->setObjectName(QStringLiteral("pcSeiten"));
    Felder()->addRow(pcSeiten);
    auto* daten = new QWidget(pcSeiten);
    // The layout installs itself on the page, where formular() finds it again. It must exist
    // before the first field is added.
    new QFormLayout(daten);
    auto* texte = new QWidget(pcSeiten);
    auto* textspalte = new QVBoxLayout(texte);
    pcSeiten->addTab(daten, QStringLiteral("Vorgangsdaten"));
    pcSeiten->addTab(texte, QStringLiteral("Textfelder"));

    dcDatum = datum(daten, QStringLiteral("&Datum:"), "dcDatum", "lbWochentag1", lbWochentag1);
    dcLiefertermin = datum(daten, QStringLiteral("&Liefertermin:"), "dcLiefertermin",
                           "lbWochentag2", lbWochentag2);
    edTageNetto = zeile(daten, QStringLiteral("&Tage netto:"), "edTageNetto", 30);
    edSkontoProzent = zeile(daten, QStringLiteral("S&konto %:"), "edSkontoProzent", 30);
    edSkontoTage = zeile(daten, QStringLiteral("Skontota&ge:"), "edSkontoTage", 30);
    cbBetreff = liste(daten, QStringLiteral("Be&treff:"), "cbBetreff",
                      {QStringLiteral("Aktualisierung Ihrer Arbeitsplatzausstattung"),
                       QStringLiteral("blindengerechte Arbeitsplatzausstattung"),
                       QStringLiteral("Proforma/Vorkasse"),
                       QStringLiteral("zur Vorlage bei Ihrer Krankenkasse")},
                      50);
    dcBindefrist =
        datum(daten, QStringLiteral("B&indefrist:"), "dcBindefrist", "lbWochentag3", lbWochentag3);
    liKonto = new QListWidget(daten);
    liKonto->setObjectName(QStringLiteral("liKonto"));
    // The row number is the payment kind, 0 to 3: the record's Konto selects the row, and
    // Uebernehmen stores the row as Konto. Sorting or inserting rows would change what is saved.
    // value() gives an empty name if fewer than two banks are configured.
    for (int k = 0; k < 4; ++k)
        liKonto->addItem(Vorgangstexte::ZahlartText(k, banken.value(0), banken.value(1)));
    // Needs the rows to be there already, since the height hint of a missing row is -1.
    liKonto->setMaximumHeight(liKonto->sizeHintForRow(0) * 5);
    auto* lbKonto = new QLabel(QStringLiteral("K&onto:"), daten);
    lbKonto->setBuddy(liKonto);
    formular(daten)->addRow(lbKonto, liKonto);
    cbLieferzeit = liste(daten, QStringLiteral("Lieferzeit:"), "cbLieferzeit",
                         {QStringLiteral("sofort"), QStringLiteral("1 Woche"),
                          QStringLiteral("1 bis 2 Wochen"), QStringLiteral("2 bis 4 Wochen"),
                          QStringLiteral("4 bis 6 Wochen")},
                         30);
    // Adds one tick box as a row of its own on the data page. Rows appear in the order of the
    // calls, so moving a call moves the field on screen.
    const auto haken = [&](const QString& text, const char* name) {
        auto* ch = new QCheckBox(text, daten);
        ch->setObjectName(QString::fromLatin1(name));
        formular(daten)->addRow(ch);
        return ch;
    };
    chAGB = haken(QStringLiteral("&AGB's ausblenden?"), "chAGB");
    chKeineMwSt =
        haken(QStringLiteral("keine &Mehrwertsteuer berechnen (z.B. Ausland)"), "chKeineMwSt");
    chZBAusblenden = haken(QStringLiteral("Zahlungsbedingungen a&usblenden?"), "chZBAusblenden");
    edBraille = zeile(daten, QStringLiteral("Braill&e:"), "edBraille", 50);

    auto* lbKopf = new QLabel(QStringLiteral("Text im &Kopf:"), texte);
    meTextfeld1 = new TMSMemo(texte);
    meTextfeld1->setObjectName(QStringLiteral("meTextfeld1"));
    meTextfeld1->onStartSound = [](TMSMemo*, const QString& klang) { SoundAbspielen(klang); };
    lbKopf->setBuddy(meTextfeld1);
    textspalte->addWidget(lbKopf);
    textspalte->addWidget(meTextfeld1, 1);
    // The base's remark memo holds the internal remarks.
    lbBemerkung->setText(QStringLiteral("interne &Bemerkungen:"));
    lbBemerkung->setParent(texte);
    meBemerkung->setParent(texte);
    // Code that looks the box up by object name has to use meTextfeld2, although the member is the
    // base's meBemerkung.
    meBemerkung->setObjectName(QStringLiteral("meTextfeld2"));
    textspalte->addWidget(lbBemerkung);
    textspalte->addWidget(meBemerkung, 1);

    dcDatum->setDatum(Datum::zuDatum(v.Datum));
    dcLiefertermin->setDatum(Datum::zuDatum(v.Liefertermin));
    dcBindefrist->setDatum(Datum::zuDatum(v.Bindefrist));
    dcDatum->Einrichten(lbWochentag1);
    dcLiefertermin->Einrichten(lbWochentag2);
    dcBindefrist->Einrichten(lbWochentag3);
    edTageNetto->setText(QString::number(v.TageNetto));
    edSkontoProzent->setText(QString::number(v.SkontoProzent));
    edSkontoTage->setText(QString::number(v.SkontoTage));
    cbBetreff->setEditText(v.Betreff.text());
    cbLieferzeit->setEditText(v.Lieferzeit.text());
    // A stored value above 3 has no row. Passing it on would leave the list without a current row,
    // and currentRow() would then return -1, which becomes 255 as a byte.
    liKonto->setCurrentRow(v.Konto <= 3 ? v.Konto : 0);
    chAGB->setChecked(v.AGBAusblenden != 0);
    chKeineMwSt->setChecked(v.KeineMwSt != 0);
    chZBAusblenden->setChecked(v.ZBAusblenden != 0);
    edBraille->setText(v.Braille.text());
    // value(0) gives an empty string for a document without texts. The unsplit string is kept in
    // textAlt_ so that Uebernehmen can compare it with the joined one.
    const QString text = bearbeitung_->texte.value(0);
    textAlt_ = text;
    meTextfeld1->setText(ErsterTeil(text));
    BemerkungSetzen(ZweiterTeil(text));

    // A date goes with its row, the weekday beside it included.
    if (v.Art == TVorgangsart::Angebot)
        Ausblenden({dcLiefertermin, dcLiefertermin->parentWidget()});
    else if (v.Art == TVorgangsart::Proforma)
        Ausblenden({edSkontoTage, edSkontoProzent, dcBindefrist, dcBindefrist->parentWidget(),
                    cbLieferzeit});
    else
        Ausblenden({dcBindefrist, dcBindefrist->parentWidget(), cbLieferzeit});
    KopfzeileSetzen(v.Zeitstempel, bearbeiterName);

    if (v.Status > TVorgangsstatus::Gedruckt) {
        // Delivered: the document stays as it went out. Only the internal remarks and the
        // Braille text may still change, and typing there offers the save button.
        NurLesen();
        // Has to follow NurLesen(), which would otherwise lock these two fields again.
        meBemerkung->setReadOnly(false);
        edBraille->setReadOnly(false);
        const auto anbieten = [this] {
            scOk->setEnabled(true);
            scOk->show();
        };
        // Connected only now because textChanged also fires when code sets the text: made before
        // BemerkungSetzen, the connection would offer the save button without any typing.
        // textEdited reports typing only.
        connect(meBemerkung, &QPlainTextEdit::textChanged, this, anbieten);
        connect(edBraille, &QLineEdit::textEdited, this, anbieten);
    }

    // Three starting points share two tabs: head text and internal remarks are both on tab 1 and
    // differ only in which box gets the focus.
    switch (seite) {
    case Vorgangsdaten:
        pcSeiten->setCurrentIndex(0);
        dcDatum->setFocus();
        break;
    case Kopftext:
        pcSeiten->setCurrentIndex(1);
        meTextfeld1->setFocus();
        break;
    case InterneBemerkungen:
        pcSeiten->setCurrentIndex(1);
        meBemerkung->setFocus();
        break;
    }
}

// Shows the message first and then moves to the field. It returns false so that a check can end
// with "return fehler(...)".
bool TwwVorgangseigenschaftenFormular::fehler(QWidget* feld, const QString& text) {
    Fehler(text);
    pcSeiten->setCurrentIndex(feld->isAncestorOf(meTextfeld1) ? 1 : 0);
    feld->setFocus(Qt::OtherFocusReason);
    return false;
}

bool TwwVorgangseigenschaftenFormular::EingabenPruefen() {
    // The fields checked here are on the data tab, so it is brought forward first; a field on a
    // hidden tab could not show the focus. The switch also happens when the checks pass.
    pcSeiten->setCurrentIndex(0);
    const VorgangSatz& v = bearbeitung_->satz.satz();
    // An empty document date is caught before the general date check below, so that it gets its
    // own message.
    if (dcDatum->currentText().trimmed().isEmpty())
        return fehler(dcDatum, QStringLiteral("Hä? Kein Vorgangsdatum?"));
    if (v.Art == TVorgangsart::Angebot && cbLieferzeit->currentText().trimmed().isEmpty())
        return fehler(cbLieferzeit, QStringLiteral("Lieferzeit mußtde schon angeben!"));
    const std::pair<QLineEdit*, const char*> zahlen[] = {
        {edTageNetto, "Tage netto"}, {edSkontoProzent, "Skonto %"}, {edSkontoTage, "Skontotage"}};
    for (const auto& [ed, feld] : zahlen) {
        // The three numbers are stored as bytes, so 0 to 255 is the limit, for the discount
        // percentage too. For a proforma the discount fields are hidden but still checked; they
        // pass with the record's own values.
        if (!byteWert(ed)) {
            Fehlermeldung(QString::fromUtf8(feld), ed->text(),
                          QStringLiteral("gültige Zahlenwerte"));
            ed->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    const std::pair<TMSDatumCombo*, const char*> daten[] = {
        {dcDatum, "Datum"}, {dcLiefertermin, "Liefertermin"}, {dcBindefrist, "Bindefrist"}};
    // One of the three dates is hidden for every kind of document: the delivery date for an offer,
    // the binding period otherwise. It is checked all the same and passes because the constructor
    // replaced an empty date with a default.
    for (const auto& [dc, feld] : daten) {
        if (!dc->Datum().isValid()) {
            Fehlermeldung(QString::fromUtf8(feld), dc->currentText().trimmed(),
                          QStringLiteral("gültige Datumswerte"));
            dc->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    return true;
}

// Fields are compared with the copy one after the other and the status is decided last, when
// Geaendert covers them all. A field added here belongs above that final step.
void TwwVorgangseigenschaftenFormular::Uebernehmen() {
    VorgangSatz& v = bearbeitung_->satz.satz();
    // Set without touching Geaendert: a different user opening the document is not a change by
    // itself.
    v.Bearbeiter = static_cast<std::uint8_t>(ich_);
    const auto byte = [this](std::uint8_t& feld, const QLineEdit* ed) {
        // Text that passed EingabenPruefen parses here too. For anything else value_or keeps the
        // stored value instead of writing a 0.
        feld = static_cast<std::uint8_t>(WertUebernehmen(feld, byteWert(ed).value_or(feld)));
    };
    byte(v.TageNetto, edTageNetto);
    byte(v.SkontoProzent, edSkontoProzent);
    byte(v.SkontoTage, edSkontoTage);
    v.Datum = DatumUebernehmen(dcDatum, v.Datum);
    v.Liefertermin = DatumUebernehmen(dcLiefertermin, v.Liefertermin);
    v.Bindefrist = DatumUebernehmen(dcBindefrist, v.Bindefrist);
    // Compared as texts: the unused bytes behind a string's length do not count.
    const auto text = [this](auto& feld, const QString& wert) {
        // The old field is copied before setzen overwrites it. The comparison is between two
        // stored values, not between the old field and the typed text.
        const auto alt = feld;
        feld.setzen(wert);
        if (!(alt == feld))
            Geaendert = true;
    };
    text(v.Betreff, cbBetreff->currentText());
    text(v.Lieferzeit, cbLieferzeit->currentText());
    // Any non-zero byte counts as ticked, here as in the constructor, so old and new state are
    // compared as yes or no and not as numbers.
    v.AGBAusblenden = static_cast<std::uint8_t>(HakenUebernehmen(v.AGBAusblenden != 0, chAGB));
    v.Konto = static_cast<std::uint8_t>(WertUebernehmen(v.Konto, liKonto->currentRow()));
    v.KeineMwSt = static_cast<std::uint8_t>(HakenUebernehmen(v.KeineMwSt != 0, chKeineMwSt));
    v.ZBAusblenden =
        static_cast<std::uint8_t>(HakenUebernehmen(v.ZBAusblenden != 0, chZBAusblenden));
    text(v.Braille, edBraille->text());
    const QString neuerText = TexteVerbinden(meTextfeld1->Text(), meBemerkung->Text());
    // A document without texts starts with an empty string, but joining two empty boxes need not
    // give an empty string. The second condition keeps such an untouched document from counting as
    // changed.
    if (neuerText != textAlt_ && !(textAlt_.isEmpty() && neuerText == TexteVerbinden({}, {}))) {
        // Must be set before the status check below. That check leaves any status beyond printed
        // alone, so new remarks on a delivered document do not turn it back into a prepared one.
        Geaendert = true;
        bearbeitung_->texte = QStringList{neuerText};
    }
    // A printed document whose data changed has to be printed again.
    if (Geaendert &&
        (v.Status == TVorgangsstatus::Vorbereitet || v.Status == TVorgangsstatus::Gedruckt))
        v.Status = TVorgangsstatus::Vorbereitet;
}
