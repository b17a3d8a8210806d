/*
 * Composes the two customer mails and the remark that records their sending. Both mails are built
 * as a list of lines joined with CRLF, and one flag picks the du or Sie wording throughout.
 * Empfaenger returns a German sentence when the customer has no address, so the recipient field of
 * a finished mail is not proof that it can be sent; HatEmpfaenger answers that.
 */
#include "Belegmail.h"

#include "store/Datum.h"

namespace Belegmail {

namespace {

QString wahl(bool informell, const char* du, const char* sie) {
    return QString::fromUtf8(informell ? du : sie);
}

QString datum(double tage) {
    return Datum::zuDatum(tage).toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace

// The informal form looks for "HERR" in the upper-cased Anrede, so "Herr" and "Herrn" both give
// "lieber". Anything else, an empty field included, gives "liebe". The formal form returns the
// stored salutation unchanged.
QString Anrede(const AdresseSatz& kunde, bool informell) {
    if (!informell)
        return kunde.Briefanrede.text();
    const bool herr = kunde.Anrede.text().toUpper().contains(QStringLiteral("HERR"));
    return QStringLiteral("Hallo liebe%1 %2,")
        .arg(herr ? QStringLiteral("r") : QString(), kunde.Vorname.text());
}

// Tests the same trimmed fields as Empfaenger, so it is false exactly when that returns its
// placeholder sentence. Keep the two in step.
bool HatEmpfaenger(const AdresseSatz& kunde) {
    return !kunde.EmailD.text().trimmed().isEmpty() || !kunde.EmailP.text().trimmed().isEmpty();
}

QString Empfaenger(const AdresseSatz& kunde) {
    const QString d = kunde.EmailD.text().trimmed();
    const QString p = kunde.EmailP.text().trimmed();
    if (d.isEmpty() && p.isEmpty())
        return QStringLiteral("keine Email-Adresse hinterlegt.");
    if (p.isEmpty())
        return d;
    return d.isEmpty() ? p : d + QLatin1Char(';') + p;
}

TBelegmail Vorgangsmail(const VorgangSatz& v, const AdresseSatz& kunde, bool informell,
                        const QString& nurText) {
    const QString name = Vorgangstexte::ArtText(v.Art, true);
    QStringList z{Anrede(kunde, informell), QString()};
    // The bare stem serves both nouns: the template adds the e for "Ihre Anfrage" and leaves "Ihr
    // Interesse" without it.
    if (v.Art == TVorgangsart::Angebot)
        z << QStringLiteral("vielen Dank für %1e Anfrage und %2 Interesse an unseren Produkten "
                            "und Dienstleistungen.")
                 .arg(wahl(informell, "dein", "Ihr"), wahl(informell, "dein", "Ihr"));
    else if (v.Art >= TVorgangsart::Auftragsbestaetigung && v.Art <= TVorgangsart::Rechnung)
        z << QStringLiteral("herzlichen Dank für %1 Bestellung.")
                 .arg(wahl(informell, "deine", "Ihre"));
    // The ending follows the accusative after "finden Sie": "unseren Lieferschein", "unser
    // Angebot", "unsere Rechnung".
    QString unser = QStringLiteral("unser");
    if (v.Art == TVorgangsart::Lieferschein)
        unser += QStringLiteral("en");
    else if (v.Art != TVorgangsart::Angebot && v.Art != TVorgangsart::Bestellung &&
             v.Art != TVorgangsart::Wareneingang)
        unser += QStringLiteral("e");
    // Passing all strings to one arg call fills the places in a single pass, so a percent sign
    // with a digit inside a document number is not taken for a place.
    z << QStringLiteral("untenstehend %1 %2 %3 Nr. %4 vom %5 in barrierefreier Form.")
             .arg(wahl(informell, "findest du", "finden Sie"), unser, name, v.Vorgangsnummer.text(),
                  datum(v.Datum));
    z << QStringLiteral("Die PDF-Datei mit %1 druckbaren %2 ist dieser Mail als Anlage beigefügt.")
             .arg(v.Art == TVorgangsart::Angebot || v.Art == TVorgangsart::Lieferschein
                      ? QStringLiteral("dem")
                      : QStringLiteral("der"),
                  name);
    // The rendering goes in as one element, with its own line breaks untouched. The empty element
    // after it makes the mail end with a line break.
    z << nurText << QString();
    // The subject is in the nominative, where Lieferschein takes no ending either: "Ihr
    // Lieferschein" here, but "unseren Lieferschein" in the body. That is why this test differs
    // from the one above.
    const bool ohneE = v.Art == TVorgangsart::Angebot || v.Art == TVorgangsart::Lieferschein;
    TBelegmail m;
    m.an = Empfaenger(kunde);
    m.betreff = QStringLiteral("%1%2 %3 Nr. %4 - als nur-Text")
                    .arg(wahl(informell, "Dein", "Ihr"), ohneE ? QString() : QStringLiteral("e"),
                         name, v.Vorgangsnummer.text());
    m.text = z.join(QStringLiteral("\r\n"));
    return m;
}

// Does not look at v.Art: the wording speaks of "unser Angebot", so the caller must pass a quote.
// The signature is added as one element and may have several lines.
TBelegmail Angebotsnachfrage(const VorgangSatz& v, const AdresseSatz& kunde, bool informell,
                             const QString& signatur) {
    QStringList z{Anrede(kunde, informell), QString()};
    z << QStringLiteral("am %1 haben wir %2 unser Angebot Nr. %3")
             .arg(datum(v.Datum), wahl(informell, "dir", "Ihnen"), v.Vorgangsnummer.text())
      << QStringLiteral("über ") << QStringLiteral("zugesandt.")
      << QStringLiteral("%1, wie der Stand der Dinge ist und ob wir %2 in irgendeiner Form zur "
                        "Seite stehen können.")
             .arg(
                 wahl(informell, "Wir würden gern wissen", "Hiermit erlauben wir uns nachzufragen"),
                 wahl(informell, "dir", "Ihnen"))
      << QString()
      << QStringLiteral("Für Rückfragen stehen wir selbstverständlich und gerne jederzeit zur "
                        "Verfügung")
      << QString() << signatur;
    TBelegmail m;
    m.an = Empfaenger(kunde);
    m.betreff = QStringLiteral("Nachfrage zu unserem Angebot %1 vom %2")
                    .arg(v.Vorgangsnummer.text(), datum(v.Datum));
    m.text = z.join(QStringLiteral("\r\n"));
    return m;
}

// The recipients are recorded as passed in and not read from the address again, so the caller must
// hand over those the mail really went to. Without `dokument` the line names the follow-up,
// whatever kind v has.
QString Protokollzeile(const VorgangSatz& v, bool dokument, const QString& spitzname,
                       const QDateTime& jetzt, const QString& an) {
    return QStringLiteral("%1 per Mail von %2 am %3 um %4 Uhr versand.\r\nAn: %5")
        .arg(dokument ? Vorgangstexte::ArtText(v.Art, true) : QStringLiteral("Angebotsnachfrage"),
             spitzname, jetzt.date().toString(QStringLiteral("dd.MM.yyyy")),
             jetzt.time().toString(QStringLiteral("hh:mm")), an);
}

} // namespace Belegmail
