#pragma once

#include "customers/Adressen.h"
#include "mail/ui/Mailformular.h"

// A free mail to one address: to the business mail address (or the private one when
// there is none), a copy to the private one when both are set, the body starting with
// the letter salutation.
class TAdressenMailformular : public TMailformular {
public:
    TAdressenMailformular(TFensterliste& fensterliste, TMailKonto konto, const TAdresse& adresse,
                          TDateiWahl dateiWaehlen);
};
