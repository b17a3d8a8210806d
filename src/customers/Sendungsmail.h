#pragma once

#include "Sendungen.h"

#include <QDate>
#include <QString>

// Where the carriers show the state of a shipment: scheme and host of each page, as
// the tenant set them ("https://host", no path). Only https addresses are used; an
// empty or any other value falls back to the built-in one, so a mistyped setting can
// never send the customer somewhere else.
struct TSendungsverfolgung {
    QString paketVerfolgung = QStringLiteral("https://nolp.dhl.de");
    QString paketStartseite = QStringLiteral("https://www.dhl.de");
    QString briefVerfolgung = QStringLiteral("https://www.deutschepost.de");
    QString briefStatusseite = QStringLiteral("https://www.deutschepost.de");

    // The four values from the tenant's settings, each checked as above.
    static TSendungsverfolgung AusEinstellungen(const QString& paketVerfolgung,
                                                const QString& paketStartseite,
                                                const QString& briefVerfolgung,
                                                const QString& briefStatusseite);
    // "https://host[:port]" when `wert` is exactly that (a trailing "/" is dropped);
    // empty otherwise.
    static QString Basisadresse(const QString& wert);
};

// The link to the carrier's tracking page for this item: the parcel carrier's for a
// parcel, otherwise the letter carrier's with the dispatch date. The shipment number
// is percent-encoded as a query value, so no character in it can change where the
// link leads.
QString Verfolgungslink(const SendungSatz& s, const TSendungsverfolgung& v);
// The page to type the number in by hand when the link does not open.
QString Verfolgungsseite(const SendungSatz& s, const TSendungsverfolgung& v);

// The mail that tells the customer his shipment is on its way.
struct TSendungsmail {
    QString betreff;
    QString text; // lines ended by CR LF
};
// `foermlich`: "Sie" and the letter greeting, else "du" and the first name. `heute`
// decides whether it went "heute" or "am" a date. `signatur`: the template
// "Mailsignatur", put at the end.
TSendungsmail Sendungsmail(const SendungSatz& s, bool foermlich, const QDate& heute,
                           const TSendungsverfolgung& v, const QString& signatur);
// The greeting line, with its final comma.
QString Sendungsanrede(const SendungSatz& s, bool foermlich);
