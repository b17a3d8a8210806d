// tavrion-admin postabruf: one pass over the note mailbox with the tenant's settings, as
// a workstation's main window runs it, for checking a mailbox setup and for scripts.
// Says per mail what became of it.

#include "AdminBefehle.h"

#include "mail/Postabruf.h"
#include "notes/Notizen.h"
#include "shell/Anwender.h"
#include "store/Anwesenheit.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Gives the text that ends a mail's line in the report. The switch has no default, so a compiler
// can warn when a new Art has no case; such a value would reach the empty return below.
QString ergebnis(const TAbrufMail& m) {
    using Art = TAbrufMail::Art;
    switch (m.art) {
    case Art::Zugestellt:
        return QStringLiteral("Notiz Nr. %1 angelegt.").arg(m.notiz);
    case Art::SchonZugestellt:
        return QStringLiteral("Notiz war schon angelegt; Mail gelöscht.");
    case Art::KeineNotizmail:
        return QStringLiteral("keine Notiz-Mail; gelöscht.");
    case Art::OhneText:
        return QStringLiteral("ohne Text; keine Notiz; gelöscht.");
    case Art::UnbekannterEmpfaenger:
        return QStringLiteral("Empfänger unbekannt; Administratoren benachrichtigt; gelöscht. "
                              "Die weiteren Mails bleiben bis zum nächsten Abruf liegen.");
    case Art::FremderAbsender:
        return QStringLiteral("Absender nicht unter BekannteAbsender; Administratoren "
                              "benachrichtigt; gelöscht.");
    case Art::ZuGross:
        return QStringLiteral("%1 (%2 Bytes); bleibt im Postfach; Administratoren "
                              "benachrichtigt.")
            .arg(m.grund)
            .arg(m.groesse);
    case Art::Liegt:
        return QStringLiteral("bleibt im Postfach (die Administratoren wissen davon).");
    case Art::NichtGespeichert:
        return QStringLiteral("Notiz konnte nicht gespeichert werden (%1); die Mail und alle "
                              "weiteren bleiben auf dem Server.")
            .arg(m.grund);
    }
    return {};
}

} // namespace

// Checks the settings, runs one Abrufen and turns its report into lines and an exit code. A
// mailbox that another workstation is already emptying counts as success. Mail lines are printed
// before the pass's own error is looked at, so a pass that broke off still shows what it had
// handled.
int PostAbrufen(const QStringList& argumente, const std::shared_ptr<TStoreUmgebung>& umgebung,
                const QString& verzeichnis, TAdminAufruf& aufruf) {
    if (!argumente.isEmpty())
        throw TFehlaufruf{};
    const QString wurzel = QFileInfo(QDir(verzeichnis).absolutePath()).absolutePath();
    const TFesteinstellungen einstellungen(QString(), wurzel);
    if (!einstellungen.MandantGefunden()) {
        aufruf.fehler << "Im Ordner \"" << wurzel
                      << "\" über dem Datenverzeichnis gibt es keine mandant.ini." << Qt::endl;
        return 1;
    }
    const TPostfachKonto& konto = einstellungen.MailEmpfangen;
    // As the port is only worked out for the printed line, TPostabruf receives konto as it was
    // read, with a 0 left in place.
    const int port = konto.Port == 0 ? TPostabruf::TlsPort : konto.Port;
    aufruf.aus << "Hole die Notiz-Post von " << konto.Posteingangsserver << ", Port " << port
               << ", als " << konto.Benutzername << " ..." << Qt::endl;

    auto anwesend = TAnwesenheit::anmelden(verzeichnis);
    TAnwender anwender(umgebung);
    anwender.Laden();
    TNotizen notizen(umgebung, {});
    // The pass gets the addresses of anwender and notizen, so both must be declared before it and
    // outlive it. The users are loaded before it starts.
    TPostabruf abruf(konto, {umgebung, &anwender, &notizen, 0});
    const TAbrufbericht b = abruf.Abrufen();
    if (b.anderswoBeschaeftigt) {
        aufruf.aus << "Ein anderer Arbeitsplatz holt die Notiz-Post gerade ab; nichts getan."
                   << Qt::endl;
        return 0;
    }
    // The count is left out when the pass failed without listing a single mail; a failure after
    // some mails still prints it.
    if (b.ok() || !b.mails.empty())
        aufruf.aus << "Im Postfach: " << b.imPostfach << " Mails" << Qt::endl;
    bool gespeichert = true;
    for (const TAbrufMail& m : b.mails) {
        // A missing sender is shown as "?", and the subject is cut to 200 characters to keep the
        // line readable.
        aufruf.aus << "Mail " << m.nummer << " von " << (m.absender.isEmpty() ? "?" : m.absender)
                   << ", Betreff \"" << m.betreff.left(200) << "\": " << ergebnis(m) << Qt::endl;
        // No early return here: the lines of the remaining mails, the notices and the total should
        // still appear.
        if (m.art == TAbrufMail::Art::NichtGespeichert)
            gespeichert = false;
    }
    // Notices go to the error stream but leave the exit code alone.
    for (const QString& h : b.hinweise)
        aufruf.fehler << h << Qt::endl;
    if (!b.ok()) {
        aufruf.fehler << QString(b.fehler).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                      << Qt::endl;
        return 1;
    }
    aufruf.aus << b.zugestellt() << " Notizen angelegt." << Qt::endl;
    // A pass can be ok and still end with 1: with two notes delivered and one not saved, the total
    // is printed and the caller learns of the failure from the code.
    return gespeichert ? 0 : 1;
}
