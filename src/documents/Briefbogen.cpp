/*
 * Gathers the letterhead, print texts, bank accounts and seller data from the settings into one
 * plain value, and resolves the logo's name to a path below the root folder.
 */
#include "Briefbogen.h"

#include "store/Datei.h"

namespace {
QStringList kopfzeilenAb(const TFesteinstellungen& e, int erste) {
    QStringList zeilen;
    // The last index read is 29, so the lower block, which starts at 16, holds at most 14 lines.
    // The upper block ends before 16 only when a line in between is empty.
    for (int i = erste; i < 30; ++i) {
        const QString z = e.Briefkopfzeile(i);
        if (z.isEmpty())
            break;
        zeilen << z;
    }
    return zeilen;
}
} // namespace

TBriefbogen BriefbogenLaden(const TFesteinstellungen& e, const QString& wurzel) {
    TBriefbogen b;
    b.kopfOben = kopfzeilenAb(e, 0);
    b.kopfUnten = kopfzeilenAb(e, 16);
    b.absender = e.Absender;
    // Only a plain name: the setting is shared, and a path in it must not reach out of
    // the root folder.
    const QString logo = e.Logoname.trimmed();
    if (!logo.isEmpty() && !logo.contains(QLatin1Char('/')) && !logo.contains(QLatin1Char('\\')) &&
        logo != QStringLiteral("..") && logo != QStringLiteral("."))
        b.logoPfad = Dateisystem::finden(wurzel, logo);
    b.angebot1 = e.Angebot1;
    b.auftragsbestaetigung1 = e.Auftragsbestaetigung1;
    b.rechnung1 = e.Rechnung1;
    b.lieferschein1 = e.Lieferschein1;
    b.angebot2 = e.Angebot2;
    b.angebot3 = e.Angebot3;
    b.agbUrl = e.AGBUrl;
    b.banken = {e.Bankverbindung(0), e.Bankverbindung(1)};
    b.firma = e.Firma;
    return b;
}
