/*
 * Writes the German mail announcing a shipment, together with its greeting and tracking links.
 * Sendungsmail assembles the lines and calls Sendungsanrede, Verfolgungslink and Verfolgungsseite
 * for the variable parts. Whether an item is a parcel decides the carrier page and which details
 * the customer must type in. Each configured address passes through Basisadresse before a link is
 * built on it.
 */
#include "Sendungsmail.h"

#include "store/Datum.h"

#include <QStringList>
#include <QUrl>

namespace {

// Also used when a link is built, because the members of TSendungsverfolgung are public and may
// have been set without AusEinstellungen.
QString wertOder(const QString& wert, const QString& vorgabe) {
    const QString b = TSendungsverfolgung::Basisadresse(wert);
    return b.isEmpty() ? vorgabe : b;
}

// Percent-encoding yields pure ASCII, so the Latin-1 conversion loses nothing: "A&B" becomes
// "A%26B" and cannot start a new query parameter.
QString abfragewert(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// The recipient's name is "surname, first name" for a person; a firm has no comma and
// is greeted by its whole name either way.
QString nachname(const QString& empfaenger) {
    const qsizetype komma = empfaenger.indexOf(QLatin1Char(','));
    return komma < 0 ? empfaenger : empfaenger.left(komma);
}

QString vorname(const QString& empfaenger) {
    // "Meier, Anna" gives "Anna": the 2 skips the comma and the space. Without that exact pair the
    // whole name is returned.
    const qsizetype komma = empfaenger.indexOf(QStringLiteral(", "));
    return komma < 0 ? empfaenger : empfaenger.mid(komma + 2);
}

} // namespace

QString TSendungsverfolgung::Basisadresse(const QString& wert) {
    QString w = wert.trimmed();
    if (w.endsWith(QLatin1Char('/')))
        w.chop(1);
    const QUrl url(w, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty() ||
        !url.userInfo().isEmpty() || !url.path().isEmpty() || url.hasQuery() || url.hasFragment())
        return {};
    return url.toString(QUrl::FullyEncoded);
}

TSendungsverfolgung TSendungsverfolgung::AusEinstellungen(const QString& paketVerfolgung,
                                                          const QString& paketStartseite,
                                                          const QString& briefVerfolgung,
                                                          const QString& briefStatusseite) {
    // A new object holds the built-in addresses, so each member serves as the fallback for its own
    // setting.
    TSendungsverfolgung v;
    v.paketVerfolgung = wertOder(paketVerfolgung, v.paketVerfolgung);
    v.paketStartseite = wertOder(paketStartseite, v.paketStartseite);
    v.briefVerfolgung = wertOder(briefVerfolgung, v.briefVerfolgung);
    v.briefStatusseite = wertOder(briefStatusseite, v.briefStatusseite);
    return v;
}

QString Verfolgungslink(const SendungSatz& s, const TSendungsverfolgung& v) {
    const QString nummer = abfragewert(s.Sendungsnummer.text());
    if (TSendung::IstPaket(s.Postart))
        return wertOder(v.paketVerfolgung, TSendungsverfolgung{}.paketVerfolgung) +
               QStringLiteral("/nextt-online-public/set_identcodes.do?lang=de&idc=%1"
                              "&extendedSearch=true")
                   .arg(nummer);
    const QDate d = Datum::zuDatum(s.Versanddatum);
    // The arg call binds to the literal alone, not to the base address. All four values go into
    // one call, which replaces in a single pass: the number "A/B" is encoded as "A%2FB", and in
    // chained calls its "%2" would be taken for the place of the day. An invalid date leaves the
    // three date parameters empty.
    return wertOder(v.briefVerfolgung, TSendungsverfolgung{}.briefVerfolgung) +
           QStringLiteral("/sendung/simpleQueryResult.html?form.sendungsnummer=%1"
                          "&form.einlieferungsdatum_tag=%2&form.einlieferungsdatum_monat=%3"
                          "&form.einlieferungsdatum_jahr=%4")
               .arg(nummer, d.toString(QStringLiteral("dd")), d.toString(QStringLiteral("MM")),
                    d.toString(QStringLiteral("yyyy")));
}

QString Verfolgungsseite(const SendungSatz& s, const TSendungsverfolgung& v) {
    if (TSendung::IstPaket(s.Postart))
        return wertOder(v.paketStartseite, TSendungsverfolgung{}.paketStartseite);
    return wertOder(v.briefStatusseite, TSendungsverfolgung{}.briefStatusseite) +
           QStringLiteral("/briefstatus");
}

QString Sendungsanrede(const SendungSatz& s, bool foermlich) {
    const QString empfaenger = s.Empfaenger.text();
    if (!foermlich)
        return QStringLiteral("Hallo %1,").arg(vorname(empfaenger));
    const QString anrede = s.Anrede.text();
    const QString kontakt = s.Kontakt.text();
    // The ending follows the person addressed: "Sehr geehrter Herr Meier," but "Sehr geehrte Frau
    // Meier,". For a firm the contact decides, so "Herr Schulz" also gets the "r"; without a
    // contact it becomes "Sehr geehrte Damen und Herren,".
    QString z = QStringLiteral("Sehr geehrte");
    if (anrede.toUpper() == QLatin1String("HERR"))
        z += QLatin1Char('r');
    if (anrede.toUpper() == QLatin1String("FIRMA")) {
        if (!kontakt.isEmpty()) {
            if (kontakt.toUpper().startsWith(QLatin1String("HERR")))
                z += QLatin1Char('r');
            z += QLatin1Char(' ') + kontakt;
        } else {
            z += QStringLiteral(" Damen und Herren");
        }
    } else {
        z += QStringLiteral(" %1 %2").arg(anrede, nachname(empfaenger));
    }
    return z + QLatin1Char(',');
}

TSendungsmail Sendungsmail(const SendungSatz& s, bool foermlich, const QDate& heute,
                           const TSendungsverfolgung& v, const QString& signatur) {
    const auto w = [foermlich](const char* du, const char* sie) {
        return QString::fromUtf8(foermlich ? sie : du);
    };
    TSendungsmail m;
    // Only the informal subject names the town.
    m.betreff = QStringLiteral("%1 Sendung ist auf dem Weg %2")
                    .arg(w("Deine", "Ihre"), foermlich ? QStringLiteral("zu Ihnen")
                                                       : QStringLiteral("nach ") + s.Ort.text());
    const QDate versand = Datum::zuDatum(s.Versanddatum);
    const QString datum = versand.toString(QStringLiteral("dd.MM.yyyy"));
    QStringList z;
    // Empty strings in the list become blank lines when it is joined.
    z << Sendungsanrede(s, foermlich) << QString();
    z << QStringLiteral("%1 Sendung (%2) wurde %3 versand.")
             .arg(w("Deine", "Ihre"), s.Inhalt.text(),
                  versand == heute ? QStringLiteral("heute") : QStringLiteral("am ") + datum);
    // Without a shipment number the mail goes straight from the dispatch sentence to the
    // signature.
    if (s.Sendungsnummer.laenge > 0) {
        const bool paket = TSendung::IstPaket(s.Postart);
        const QString nummer = s.Sendungsnummer.text();
        z << QString() << QStringLiteral("Die Sendungsnummer lautet:") << nummer;
        z << QStringLiteral("Den Status der Sendung %1 unter").arg(w("findest du", "finden Sie"));
        z << Verfolgungslink(s, v);
        z << QStringLiteral("Sollte %1 Mailprogramm diesen Link nicht öffnen können, %2 auf")
                 .arg(w("Dein", "Ihr"), w("gehe", "gehen Sie"));
        z << Verfolgungsseite(s, v);
        z << (paket ? QStringLiteral("und %1 in das entsprechende Feld die Sendungsnummer")
                    : QStringLiteral("und %1 in die entsprechenden Felder die Sendungsnummer"))
                 .arg(w("gib", "geben"));
        z << nummer;
        // The letter carrier's link is built with the dispatch date too, so for anything but a
        // parcel the customer is also given the date to type in.
        if (!paket)
            z << QStringLiteral("sowie das Versanddatum") << datum;
        z << QStringLiteral("ein.");
    }
    z << QString() << signatur;
    // The line break is put between entries only, so none follows the signature.
    m.text = z.join(QStringLiteral("\r\n"));
    return m;
}
