#pragma once

#include "Dialog.h"

class QLabel;
class QLineEdit;
class TAnwender;

// Asks for one short value. What "Ok" does with it depends on the mode:
//   BwaJahr, ArbeitszeitJahr  an integer into the year of the signed-in user's record,
//                             then his record is saved;
//   Mandant                   creates "mandant.ini" in the root folder for that name;
//   Suchen                    the text (at most 30 characters) becomes the search text.
class TTexteingabeFormular : public TbDialog {
public:
    enum class Modus { BwaJahr = 0, ArbeitszeitJahr = 1, Mandant = 2, Suchen = 3 };

    // `anwender` for the two year modes, `wurzel` (the root folder) for Mandant.
    TTexteingabeFormular(QWidget* eltern, const QString& titel, Modus modus,
                         TAnwender* anwender = nullptr, QString wurzel = {});

    QLabel* lbText = nullptr;
    QLineEdit* edText = nullptr;

    QString Text() const;

protected:
    bool OkPruefen() override;

private:
    Modus modus_;
    TAnwender* anwender_;
    QString wurzel_;
};
