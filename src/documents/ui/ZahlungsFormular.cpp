/*
 * Asks for the amount, date and account of a payment and hands them back as one TZahlungseingabe.
 * The constructor fills the fields from the document record, and OkPruefen checks them and stores
 * the result only when all checks have passed. The record is only read here; booking the payment
 * is left to the caller. Row numbers in the account list double as payment kinds, which ties the
 * order of the names to the stored value.
 */
#include "ZahlungsFormular.h"

#include "access/ui/MSDatumCombo.h"
#include "documents/Geld.h"
#include "documents/Vorgaenge.h"
#include "shell/ui/Meldungen.h"
#include "store/Datum.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

TwwZahlungsformular::TwwZahlungsformular(QWidget* eltern, const VorgangSatz& v,
                                         const QString& kunde, const QStringList& zahlarten,
                                         QDate heute)
    : TbDialog(eltern, QStringLiteral("Neue Zahlung für %1.").arg(kunde)) {
    setObjectName(QStringLiteral("ZahlungsFormular"));
    auto* lbBetrag = new QLabel(QStringLiteral("&Betrag:"), this);
    // The open amount is offered as the payment, so a full payment needs no typing.
    edBetrag = new QLineEdit(Geld::Betragstext(v.Offen), this);
    edBetrag->setObjectName(QStringLiteral("edBetrag"));
    lbBetrag->setBuddy(edBetrag);
    auto* lbDatum = new QLabel(QStringLiteral("&Datum:"), this);
    auto* datumszeile = new QWidget(this);
    auto* hl = new QHBoxLayout(datumszeile);
    hl->setContentsMargins(0, 0, 0, 0);
    edDatum = new TMSDatumCombo(datumszeile);
    edDatum->setObjectName(QStringLiteral("edDatum"));
    auto* wochentag = new QLabel(datumszeile);
    hl->addWidget(edDatum, 1);
    hl->addWidget(wochentag);
    lbDatum->setBuddy(edDatum);
    // A payment date already in the record wins over today; 0 means there is none.
    edDatum->setDatum(v.Zahldatum != 0 ? Datum::zuDatum(v.Zahldatum) : heute);
    edDatum->Einrichten(wochentag);
    auto* lbKonto = new QLabel(QStringLiteral("Auf &Konto:"), this);
    liKonto = new QListWidget(this);
    liKonto->setObjectName(QStringLiteral("liKonto"));
    // The prompt takes row 0, which moves the names passed in to rows 1 to 3, the numbers of their
    // payment kinds. The caller must pass them in that order.
    liKonto->addItem(QStringLiteral("Wähl mal eines!"));
    liKonto->addItems(zahlarten);
    // Zahlkonto 2 selects row 2; 0 or anything above 3 selects row 1, not the prompt.
    liKonto->setCurrentRow(v.Zahlkonto != 0 && v.Zahlkonto <= 3 ? v.Zahlkonto : 1);
    lbKonto->setBuddy(liKonto);
    for (QWidget* w : std::initializer_list<QWidget*>{lbBetrag, edBetrag, lbDatum, datumszeile,
                                                      lbKonto, liKonto})
        Inhalt()->addWidget(w);
    // With the whole amount selected, the first key typed replaces it.
    edBetrag->selectAll();
    edBetrag->setFocus();
}

bool TwwZahlungsformular::fehler(QWidget* feld, const QString& text) {
    Fehler(text);
    feld->setFocus();
    return false;
}

bool TwwZahlungsformular::OkPruefen() {
    if (edDatum->currentText().trimmed().isEmpty())
        return fehler(edDatum, QStringLiteral("Hä? Kein Zahldatum?"));
    // Tested for presence, not for its value, so an amount of 0 is not turned away at this point.
    const auto betrag = Geld::AusText(edBetrag->text());
    if (!betrag)
        return fehler(edBetrag,
                      QStringLiteral("Die Eingabe %1 im Feld Zahlbetrag ist kein gültiger Wert.\r\n"
                                     "Es müssen gültige Zahlenwerte eingegeben werden")
                          .arg(edBetrag->text()));
    if (!edDatum->Datum().isValid())
        return fehler(edDatum,
                      QStringLiteral("Die Eingabe %1 im Feld Datum ist kein gültiger Wert.\r\n"
                                     "Es müssen gültige Datumswerte eingegeben werden")
                          .arg(edDatum->currentText()));
    // Reached only after every check has passed, so a refused "Ok" never leaves a half-filled
    // result.
    eingabe_.betrag = *betrag;
    eingabe_.datum = edDatum->Datum();
    // currentRow() is -1 when no row is current; without the lower limit the cast would make 255
    // of it.
    eingabe_.zahlkonto = static_cast<std::uint8_t>(std::max(0, liKonto->currentRow()));
    // "Wähl mal eines!" books to payment kind 0, which has a name of its own.
    eingabe_.kontoname = eingabe_.zahlkonto > 0 ? liKonto->currentItem()->text()
                                                : Vorgangstexte::ZahlartText(0, {}, {});
    return true;
}
