/*
 * Edits one repair order in a form of labelled rows. The constructor builds the rows and fills
 * them from the working copy in bearbeitung_, which is shared with the code that opened the form.
 * EingabenPruefen checks the inputs without touching that copy; Uebernehmen then writes them into
 * it and marks the form as changed where something differs. Uebernehmen counts on the check having
 * passed. Neither of them saves to a store: their result is the changed copy.
 */
#include "AuftragseigenschaftenFormular.h"

#include "access/ui/MSDatumCombo.h"
#include "access/ui/MSMemo.h"
#include "shell/ui/Meldungen.h"
#include "store/Datum.h"
#include "store/Zahleingabe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <cmath>

namespace {

// Stands at index 0 of the purchase, repair centre and status boxes, so the real choices start at
// 1 and their index equals the stored number. EingabenPruefen rejects index 0, which makes this
// entry a prompt and not a value.
const QString NichtsGewaehlt = QStringLiteral("Wähl mal was!");

} // namespace

// Adds a labelled text field as the next row. A laenge of 0 sets no limit of its own, as for the
// price. The letter marked with & in the caption jumps to the field only because the label has it
// as buddy.
QLineEdit* TAuftragseigenschaftenFormular::zeile(const QString& beschriftung, const char* name,
                                                 int laenge) {
    auto* ed = new QLineEdit(centralWidget());
    ed->setObjectName(QString::fromLatin1(name));
    if (laenge > 0)
        ed->setMaxLength(laenge);
    auto* l = new QLabel(beschriftung, centralWidget());
    l->setBuddy(ed);
    Felder()->addRow(l, ed);
    return ed;
}

QComboBox* TAuftragseigenschaftenFormular::liste(const QString& beschriftung, const char* name,
                                                 const QStringList& eintraege) {
    auto* cb = new QComboBox(centralWidget());
    cb->setObjectName(QString::fromLatin1(name));
    cb->addItems(eintraege);
    // A screen reader names a combo box only through the label's buddy.
    auto* l = new QLabel(beschriftung, centralWidget());
    l->setBuddy(cb);
    Felder()->addRow(l, cb);
    return cb;
}

// Adds a date row. A wert of 0 means "no date" and leaves the box empty instead of showing a
// converted zero.
TMSDatumCombo* TAuftragseigenschaftenFormular::datum(const QString& beschriftung, const char* name,
                                                     double wert) {
    // The layout takes one widget as the field of a row, so the box and the label beside it share
    // a container. Its margins are zero to keep it in line with the other rows.
    auto* zeile = new QWidget(centralWidget());
    auto* hl = new QHBoxLayout(zeile);
    hl->setContentsMargins(0, 0, 0, 0);
    auto* dc = new TMSDatumCombo(zeile);
    dc->setObjectName(QString::fromLatin1(name));
    auto* tag = new QLabel(zeile);
    hl->addWidget(dc, 1);
    hl->addWidget(tag);
    auto* l = new QLabel(beschriftung, centralWidget());
    // The buddy is the date box and not the container around it, so that the caption's shortcut
    // lands where the user types.
    l->setBuddy(dc);
    Felder()->addRow(l, zeile);
    if (wert != 0)
        dc->setDatum(Datum::zuDatum(wert));
    dc->Einrichten(tag);
    return dc;
}

// Rows appear in the order in which they are created here, so moving a call moves the field on the
// screen. All fields must exist before the second half fills them.
TAuftragseigenschaftenFormular::TAuftragseigenschaftenFormular(
    TFensterliste& fensterliste, std::shared_ptr<TAuftragBearbeitung> bearbeitung,
    const QStringList& geraete, const QString& bearbeiterName, int ich, QDate heute)
    : TbEigenschaftenFormular(fensterliste), bearbeitung_(std::move(bearbeitung)), ich_(ich) {
    setObjectName(QStringLiteral("AuftragseigenschaftenFormular"));
    setWindowTitle(QStringLiteral("Auftragseigenschaften"));
    Eintragsname = QStringLiteral("Der Auftrag");
    // Read through the member: the parameter was moved from in the initialiser list and is null by
    // now.
    const AuftragSatz& a = bearbeitung_->satz.satz();

    edKunde = zeile(QStringLiteral("&Kunde:"), "edKunde", 50);
    edOrt = zeile(QStringLiteral("&Ort:"), "edOrt", 50);
    edEingesandtDurch = zeile(QStringLiteral("Eingesandt &durch:"), "edEingesandtDurch", 50);
    // A new order arrives today unless the user says otherwise.
    dcEingangsdatum = datum(QStringLiteral("&Eingangsdatum:"), "dcEingangsdatum",
                            a.Eingangsdatum != 0 ? a.Eingangsdatum : Datum::ausDatum(heute));
    cbGeraet = liste(QStringLiteral("&Gerät:"), "cbGeraet", geraete);
    // Editable, so a device missing from the suggestions can be typed in. This must come before
    // the next line, because lineEdit() returns null for a box that is not editable.
    cbGeraet->setEditable(true);
    cbGeraet->lineEdit()->setMaxLength(50);
    edZubehoer = zeile(QStringLiteral("&Zubehör:"), "edZubehoer", 50);
    edKurzbeschreibung = zeile(QStringLiteral("K&urzbeschreibung:"), "edKurzbeschreibung", 50);
    edSnr = zeile(QStringLiteral("S&nr:"), "edSnr", 50);
    cbGekauft = liste(QStringLiteral("Gekauft be&i uns?"), "cbGekauft",
                      {NichtsGewaehlt, TAuftrag::GekauftText(1), TAuftrag::GekauftText(2),
                       TAuftrag::GekauftText(3)});
    dcGekauftAm = datum(QStringLiteral("gekau&ft am:"), "dcGekauftAm", a.GekauftAm);
    edMDatum = zeile(QStringLiteral("&hergestellt am:"), "edMDatum", 50);
    chGarantie = new QCheckBox(QStringLiteral("Garantie?"), centralWidget());
    chGarantie->setObjectName(QStringLiteral("chGarantie"));
    Felder()->addRow(chGarantie);
    // The loop starts at 1 because the prompt takes the place of number 0; the list of status
    // texts below is built the same way.
    QStringList orte{NichtsGewaehlt};
    for (int c = 1; c < TAuftrag::Centeranzahl; ++c)
        orte << TAuftrag::CenterText(c);
    cbCenter = liste(QStringLiteral("Repariert &von:"), "cbCenter", orte);
    dcRMAAngefragt =
        datum(QStringLiteral("&RMA angefragt am:"), "dcRMAAngefragt", a.RMAAngefragtAm);
    dcRMAErhalten = datum(QStringLiteral("RMA erha&lten am:"), "dcRMAErhalten", a.RMAErhaltenAm);
    edRMA = zeile(QStringLiteral("RMA:"), "edRMA", 50);
    edPreis = zeile(QStringLiteral("&Preis:"), "edPreis", 0);
    dcEingeschickt = datum(QStringLiteral("Eingeschi&ckt am:"), "dcEingeschickt", a.EingeschicktAm);
    dcZurueck = datum(QStringLiteral("zurück a&m:"), "dcZurueck", a.ZurueckAm);
    QStringList stati{NichtsGewaehlt};
    for (int s = 1; s < TAuftrag::Statusanzahl; ++s)
        stati << TAuftrag::StatusText(s);
    cbStatus = liste(QStringLiteral("S&tatus:"), "cbStatus", stati);

    edKunde->setText(a.Kunde.text());
    edOrt->setText(a.Ort.text());
    edEingesandtDurch->setText(a.EingesandtDurch.text());
    // Set as text and not by index, since the stored device need not be among the suggestions.
    cbGeraet->setEditText(a.Geraet.text());
    edZubehoer->setText(a.Zubehoer.text());
    edKurzbeschreibung->setText(a.Kurzbeschreibung.text());
    edSnr->setText(a.Snr.text());
    // An order that never had a value shows the first real choice, not "Wähl mal was!".
    cbGekauft->setCurrentIndex(a.GekauftBeiUns >= 1 && a.GekauftBeiUns <= 3 ? a.GekauftBeiUns : 1);
    edMDatum->setText(a.MDatum.text());
    chGarantie->setChecked(a.Garantie != 0);
    // A stored number outside the list, such as 0, falls back to the first real choice, and the
    // status below does the same. The prompt is therefore never preselected; it is reached only if
    // the user picks it.
    cbCenter->setCurrentIndex(a.Center >= 1 && a.Center < TAuftrag::Centeranzahl ? a.Center : 1);
    edRMA->setText(a.RMA.text());
    // A price of 0 shows as an empty field. Uebernehmen reads an empty field as 0 again, so
    // opening and saving does not count as a change.
    if (a.Preis != 0)
        edPreis->setText(KommazahlText(a.Preis));
    cbStatus->setCurrentIndex(a.Status >= 1 && a.Status < TAuftrag::Statusanzahl ? a.Status : 1);
    // value(0) gives an empty text when the order has no texts, where plain indexing would need an
    // entry to be there.
    BemerkungSetzen(bearbeitung_->texte.value(0));
    KopfzeileSetzen(a.Zeitstempel, bearbeiterName);
    edKunde->setFocus();
}

// Returns false at all times, so that a check can show its message, move the focus to the field
// and fail in a single return statement.
bool TAuftragseigenschaftenFormular::fehler(QWidget* feld, const QString& text) {
    Fehler(text);
    feld->setFocus(Qt::OtherFocusReason);
    return false;
}

// The counterpart of fehler for dates; its message also quotes what was typed.
bool TAuftragseigenschaftenFormular::datumFehler(TMSDatumCombo* dc, const QString& feld) {
    Fehlermeldung(feld, dc->currentText().trimmed(), QStringLiteral("gültige Datumswerte"));
    dc->setFocus(Qt::OtherFocusReason);
    return false;
}

// Stops at the first problem, so the user sees one message at a time with the focus on the field
// concerned. Required inputs come first, then the form of the dates, then the price. Trimming
// makes a field of blanks count as empty.
bool TAuftragseigenschaftenFormular::EingabenPruefen() {
    if (edKunde->text().trimmed().isEmpty())
        return fehler(edKunde,
                      QStringLiteral("Hä? niemand hat es eingeschickt... glaub ich nicht!"));
    if (edOrt->text().trimmed().isEmpty())
        return fehler(edOrt, QStringLiteral("Hä? Du weißt nicht, wo das Paket aufgegeben wurde?"));
    if (dcEingangsdatum->currentText().trimmed().isEmpty())
        return datumFehler(dcEingangsdatum, QStringLiteral("Eingangsdatum"));
    if (cbGeraet->currentText().trimmed().isEmpty())
        return fehler(cbGeraet, QStringLiteral("Moment mal: wenn es kein Gerät gibt, was willst "
                                               "du dann reparieren?"));
    if (cbGekauft->currentIndex() <= 0)
        return fehler(cbGekauft, QStringLiteral("Wie? irgendwo muß es ja gekauft worden sein, "
                                                "oder? Mach nochmal!"));
    if (cbStatus->currentIndex() <= 0)
        return fehler(cbStatus, QStringLiteral("Wie? Kein Status? Mach nochmal!"));
    if (cbCenter->currentIndex() <= 0)
        return fehler(cbCenter, QStringLiteral("Wie jetzt, irgendwo muß es doch repariert "
                                               "werden! Mach nochmal!"));
    // The date of receipt is known to be filled in at this point; what fails here is text that
    // does not make a date.
    if (!dcEingangsdatum->Datum().isValid())
        return datumFehler(dcEingangsdatum, QStringLiteral("Eingangsdatum"));
    // These dates are optional: an empty box passes, but text that is there has to be a valid
    // date.
    const std::pair<TMSDatumCombo*, const char*> daten[] = {{dcGekauftAm, "Gekauft am"},
                                                            {dcRMAAngefragt, "RMA angefragt am"},
                                                            {dcRMAErhalten, "RMA erhalten am"},
                                                            {dcEingeschickt, "Eingeschickt am"},
                                                            {dcZurueck, "Zurück am"}};
    for (const auto& [dc, feld] : daten) {
        if (!dc->currentText().trimmed().isEmpty() && !dc->Datum().isValid())
            return datumFehler(dc, QString::fromUtf8(feld));
    }
    const QString preis = edPreis->text().trimmed();
    if (!preis.isEmpty()) {
        // Tests whether a number could be read, not how large it is, so a typed price of 0 passes.
        if (!BetragLesen(preis)) {
            Fehlermeldung(QStringLiteral("Preis"), preis, QStringLiteral("gültige Zahl"));
            edPreis->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    return true;
}

// Geaendert is set when a value really differs. Entering the current user as editor does not set
// it, so that alone does not make the order count as changed.
void TAuftragseigenschaftenFormular::Uebernehmen() {
    AuftragSatz& a = bearbeitung_->satz.satz();
    a.Bearbeiter = static_cast<std::uint8_t>(ich_);
    // Compared as texts: the unused bytes behind a string's length do not count.
    const auto text = [this](ShortString<50>& feld, const QString& wert) {
        // The old content is kept and compared after setting, so both sides are in the form the
        // record stores. An input that ends up the same once stored is no change.
        const ShortString<50> alt = feld;
        feld.setzen(wert);
        if (!(alt == feld))
            Geaendert = true;
    };
    text(a.Kunde, edKunde->text());
    text(a.Ort, edOrt->text());
    text(a.EingesandtDurch, edEingesandtDurch->text());
    text(a.Geraet, cbGeraet->currentText());
    text(a.Zubehoer, edZubehoer->text());
    text(a.Kurzbeschreibung, edKurzbeschreibung->text());
    text(a.Snr, edSnr->text());
    text(a.RMA, edRMA->text());
    text(a.MDatum, edMDatum->text());
    a.Eingangsdatum = DatumUebernehmen(dcEingangsdatum, a.Eingangsdatum);
    // An optional date left empty keeps what was stored.
    a.GekauftAm = DatumUebernehmen(dcGekauftAm, a.GekauftAm);
    a.RMAAngefragtAm = DatumUebernehmen(dcRMAAngefragt, a.RMAAngefragtAm);
    a.RMAErhaltenAm = DatumUebernehmen(dcRMAErhalten, a.RMAErhaltenAm);
    a.EingeschicktAm = DatumUebernehmen(dcEingeschickt, a.EingeschicktAm);
    a.ZurueckAm = DatumUebernehmen(dcZurueck, a.ZurueckAm);
    // The index can be stored directly because the prompt fills place 0: picking the second real
    // choice hands over 2. Reordering the entries of the box would change the meaning of stored
    // orders.
    a.GekauftBeiUns =
        static_cast<std::uint8_t>(WertUebernehmen(a.GekauftBeiUns, cbGekauft->currentIndex()));
    a.Center = static_cast<std::uint8_t>(WertUebernehmen(a.Center, cbCenter->currentIndex()));
    a.Status = static_cast<std::uint8_t>(WertUebernehmen(a.Status, cbStatus->currentIndex()));
    a.Garantie = static_cast<std::uint8_t>(HakenUebernehmen(a.Garantie != 0, chGarantie));
    // Taken over only when the text is not what the stored price shows as.
    const QString preis = edPreis->text().trimmed();
    // Comparing texts avoids false changes from rounding: 19.9 kept as a float is no longer equal
    // to 19.9 read as a double. The second condition covers a price of 0, which the form shows as
    // empty. Clearing a price of 25 passes both conditions and stores 0.
    if (preis != KommazahlText(a.Preis) && !(preis.isEmpty() && a.Preis == 0)) {
        a.Preis = static_cast<float>(preis.isEmpty() ? 0.0 : BetragLesen(preis).value_or(0.0));
        Geaendert = true;
    }
    // The list of texts is replaced by the single remark, and only when that was edited; otherwise
    // it stays as it was loaded.
    if (BemerkungGeaendert()) {
        Geaendert = true;
        bearbeitung_->texte = QStringList{meBemerkung->Text()};
    }
}
