#pragma once

#include "documents/Vorgaenge.h"
#include "shell/ui/Dialog.h"

#include <QDate>
#include <optional>

class QLineEdit;
class QListWidget;
class TMSDatumCombo;

// What the payment dialog hands back.
struct TZahlungseingabe {
    std::int32_t betrag = 0; // cents
    QDate datum;
    std::uint8_t zahlkonto = 0; // 0 = none chosen, else the payment kind 1..3
    QString kontoname;
};

// "Neue Zahlung für <Kunde>.": amount, date and the account the money went to.
class TwwZahlungsformular : public TbDialog {
public:
    // `zahlarten`: the names of the payment kinds 1..3.
    TwwZahlungsformular(QWidget* eltern, const VorgangSatz& v, const QString& kunde,
                        const QStringList& zahlarten, QDate heute);

    QLineEdit* edBetrag = nullptr;
    TMSDatumCombo* edDatum = nullptr;
    QListWidget* liKonto = nullptr;

    // Valid after "Ok".
    const TZahlungseingabe& Eingabe() const { return eingabe_; }

protected:
    bool OkPruefen() override;

private:
    bool fehler(QWidget* feld, const QString& text);
    TZahlungseingabe eingabe_;
};
