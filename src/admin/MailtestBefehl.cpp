// tavrion-admin mailtest: the administrator's check of the tenant's mail setup. It sends
// exactly as a workstation does, with the settings of "mandant.ini", and says what the
// server answered or why the mail did not go out.

#include "AdminBefehle.h"

#include "mail/Mailnachricht.h"

#include <QDir>
#include <QFileInfo>

// Sends one fixed message through TMailnachricht with the account from the tenant's settings and
// reports the outcome. Arguments and settings are checked first, so a wrong call or a missing
// mandant.ini ends before anything is sent.
int MailTesten(const QStringList& argumente, const QString& verzeichnis, TAdminAufruf& aufruf) {
    QString an, anhang;
    for (qsizetype i = 0; i < argumente.size(); ++i) {
        const QString& a = argumente[i];
        QString* ziel = a == QLatin1String("--an")       ? &an
                        : a == QLatin1String("--anhang") ? &anhang
                                                         : nullptr;
        // A null string marks an option not yet given, so a repeated --an or --anhang is refused.
        // The test for a null ziel has to come first, as the last one dereferences it.
        if (!ziel || i + 1 >= argumente.size() || !ziel->isNull())
            throw TFehlaufruf{};
        *ziel = argumente[++i];
    }
    if (an.isNull())
        throw TFehlaufruf{};

    // For "/srv/tavrion/daten/" QDir drops the trailing slash and QFileInfo then yields
    // "/srv/tavrion". Without the QDir step the slash would make the result the data directory
    // itself.
    const QString wurzel = QFileInfo(QDir(verzeichnis).absolutePath()).absolutePath();
    const TFesteinstellungen einstellungen(QString(), wurzel);
    if (!einstellungen.MandantGefunden()) {
        aufruf.fehler << "Im Ordner \"" << wurzel
                      << "\" über dem Datenverzeichnis gibt es keine mandant.ini." << Qt::endl;
        return 1;
    }
    const TMailKonto& konto = einstellungen.MailSenden;
    // Port 0 in the settings stands for the default. The value worked out here only serves the
    // line printed next; the message gets the account unchanged.
    const int port = konto.Port == 0 ? TMailnachricht::StandardPort : konto.Port;
    // Qt::endl flushes, so the server and user name are already on screen while Senden is still at
    // work.
    aufruf.aus << "Sende eine Testnachricht an " << an << " über " << konto.Postausgangsserver
               << ", Port " << port << ", als " << konto.Benutzername << " ..." << Qt::endl;

    TMailnachricht nachricht(konto);
    nachricht.An = an;
    nachricht.Anlage = anhang;
    nachricht.Betreff = QStringLiteral("Tavrion Testnachricht");
    nachricht.Nachrichtentext =
        QStringLiteral("Hallo,\r\n\r\n"
                       "dies ist eine Testnachricht von Tavrion. Wenn Sie sie lesen, funktioniert "
                       "der Mailversand über %1.\r\n\r\n"
                       "Umlaute zur Probe: Ä Ö Ü ä ö ü ß – Grüße aus der Verwaltung.\r\n")
            .arg(konto.Postausgangsserver);
    const TVersandergebnis e = nachricht.Senden();
    if (!e.gesendet()) {
        aufruf.fehler << QString(e.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                      << Qt::endl;
        return 1;
    }
    aufruf.aus << "Die Mail wurde versendet." << Qt::endl;
    // The server's answer is optional: an empty one leaves the line out and the result stays 0.
    if (!e.antwort.isEmpty())
        aufruf.aus << "Antwort des Servers: " << e.antwort << Qt::endl;
    return 0;
}
