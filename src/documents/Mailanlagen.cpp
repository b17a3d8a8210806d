/*
 * Builds the mail's parts in a fixed order: body text, PDF, then the electronic invoice, which is
 * tried only once the PDF exists.
 */
#include "Mailanlagen.h"

#include "documents/Belegdruck.h"
#include "documents/Belegtexte.h"
#include "documents/ERechnung.h"

TMailanlagen MailanlagenSchreiben(const TBelegdaten& d, const TBriefbogen& b, const QString& ordner,
                                  const QString& dateiname, bool mitERechnung) {
    TMailanlagen a;
    const QString basis = ordner + QLatin1Char('/') + dateiname;
    a.text = BelegText(d, b);
    const Belegdruck::TErgebnis pdf = BelegPdfSchreiben(d, b, basis + QStringLiteral(".pdf"));
    a.pdf = pdf.pfad;
    a.fehler = pdf.fehler;
    if (!pdf.ok() || !mitERechnung || !ERechnung::Moeglich(d.vorgang.Art))
        return a;
    const ERechnung::TErgebnis xml = ERechnungSchreiben(d, b, basis + QStringLiteral(".xml"));
    // A refused invoice does not fail the mail: `fehler` stays empty and `hinweis` carries the
    // reason. The path is taken from the result because the file may have got a numbered name.
    if (xml.ok())
        a.xml = xml.pfad;
    else
        a.hinweis = QStringLiteral("Die E-Rechnung geht nicht mit der Mail hinaus.\r\n\r\n") +
                    xml.Meldung();
    return a;
}
