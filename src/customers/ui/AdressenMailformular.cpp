/*
 * Prepares a mail window from one address record by filling in recipient, copy and opening line.
 */
#include "AdressenMailformular.h"

#include <QLineEdit>

TAdressenMailformular::TAdressenMailformular(TFensterliste& fensterliste, TMailKonto konto,
                                             const TAdresse& adresse, TDateiWahl dateiWaehlen)
    : TMailformular(fensterliste, std::move(konto), std::move(dateiWaehlen)) {
    setObjectName(QStringLiteral("AdressenMailformular"));
    setWindowTitle(QString());
    const QString dienstlich = adresse.EmailD.text();
    const QString privat = adresse.EmailP.text();
    // Trimming removes the joining blank when first name or surname is missing.
    const QString name = QStringList{adresse.Vorname.text(), adresse.Nachname.text()}
                             .join(QLatin1Char(' '))
                             .trimmed();
    EmpfaengerSetzen(dienstlich.isEmpty() ? privat : dienstlich, name);
    // With one address set, it is already the recipient, so no copy is entered.
    if (!dienstlich.isEmpty() && !privat.isEmpty())
        edCC->setText(privat);
    BemerkungSetzen(adresse.Briefanrede.text() + QStringLiteral("\r\n"));
}
