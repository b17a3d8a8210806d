#pragma once

#include "Vorgaenge.h"
#include "customers/Adressen.h"

#include <QDateTime>
#include <QString>

// The two mails to a customer about a document, in the formal (Sie) or informal (du)
// wording: the document itself as accessible plain text with the printable PDF attached,
// and the follow-up on a quote.
struct TBelegmail {
    QString an; // the recipients, or "keine Email-Adresse hinterlegt."
    QString betreff;
    QString text;
};

namespace Belegmail {

// "Hallo lieber Klaus," or the address's letter salutation.
QString Anrede(const AdresseSatz& kunde, bool informell);
// The business and the private address, ";" between them; the text "keine
// Email-Adresse hinterlegt." when there is none.
QString Empfaenger(const AdresseSatz& kunde);
bool HatEmpfaenger(const AdresseSatz& kunde);
// The document as text: greeting, the sentences for its kind, then `nurText` (the plain
// rendering of the document) unchanged.
TBelegmail Vorgangsmail(const VorgangSatz& v, const AdresseSatz& kunde, bool informell,
                        const QString& nurText);
// The follow-up on a quote, with the tenant's mail signature at the end.
TBelegmail Angebotsnachfrage(const VorgangSatz& v, const AdresseSatz& kunde, bool informell,
                             const QString& signatur);
// The line the internal remarks get once the mail was sent:
// "Rechnung per Mail von Anna am 16.12.2026 um 09:30 Uhr versand.\r\nAn: ...".
QString Protokollzeile(const VorgangSatz& v, bool dokument, const QString& spitzname,
                       const QDateTime& jetzt, const QString& an);

} // namespace Belegmail
