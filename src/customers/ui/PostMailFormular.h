#pragma once

#include "customers/Sendungsmail.h"
#include "mail/ui/Mailformular.h"

// The mail that tells a customer his shipment is on its way, with the link to the
// carrier's tracking page. It fills itself once it is on screen; there is nothing to
// attach.
class TPostMailFormular : public TMailformular {
public:
    // `an`: the recipient addresses ("a@b.de; c@d.de"); `mail`: subject and text.
    TPostMailFormular(TFensterliste& fensterliste, TMailKonto konto, QString an,
                      TSendungsmail mail);

protected:
    void showEvent(QShowEvent* e) override;
    void tiStartTimer() override;

private:
    QString an_;
    TSendungsmail mail_;
    bool gefuellt_ = false;
};
