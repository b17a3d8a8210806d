#pragma once

#include <QStringList>
#include <QTextStream>

#include <functional>
#include <memory>

// The commands of tavrion-admin. `argumente` are the arguments after the program
// name. Exit codes: 0 all well, 1 the command failed or found damage, 2 wrong call.
struct TAdminAufruf {
    QTextStream& aus;
    QTextStream& fehler;
    // Called at each step of a whole-file replacement; crash tests stop the program there.
    std::function<void(const char*)> ersetzungsschritt;
};

int AdminAusfuehren(const QStringList& argumente, TAdminAufruf& aufruf);

// A call the tool does not understand: exit code 2 with the help (and the text, if any).
struct TFehlaufruf {
    QString text;
};

struct TStoreUmgebung;
// tavrion-admin termin DIR --an N --beginn "TT.MM.JJJJ [HH:MM]" [--ende "TT.MM.JJJJ [HH:MM]"]
//                      --betreff TEXT [--erinnerung]
// `argumente` are those after DIR. Exit code 3 when the new appointment conflicts.
int TerminAnlegen(const QStringList& argumente, const std::shared_ptr<TStoreUmgebung>& umgebung,
                  const QString& verzeichnis, TAdminAufruf& aufruf);

// tavrion-admin adressen-import DIR DATEI: every line of DATEI that fits becomes an
// address. Exit code 4 when lines were skipped (they are named), 1 when the file is no
// text or a write failed (the message says how far it came; run it again to finish).
int AdressenImportieren(const QStringList& argumente,
                        const std::shared_ptr<TStoreUmgebung>& umgebung, const QString& verzeichnis,
                        TAdminAufruf& aufruf);

// tavrion-admin mailtest DIR --an ADRESSE [--anhang DATEI]: a test mail with the settings
// of "mandant.ini" in the root folder above DIR. Exit code 1 when it was not sent.
int MailTesten(const QStringList& argumente, const QString& verzeichnis, TAdminAufruf& aufruf);

// tavrion-admin stempeln DIR --anwender N: clocks user N out when he has a work entry
// without an end, else in, through the same operation as the time clock, and prints
// the resulting state. Exit code 1 when the clock refused.
int Stempeln(const QStringList& argumente, const std::shared_ptr<TStoreUmgebung>& umgebung,
             const QString& verzeichnis, TAdminAufruf& aufruf);
// tavrion-admin postabruf DIR: one pass over the note mailbox with the settings of
// "mandant.ini" in the root folder above DIR, one line per mail. Exit code 1 when the
// mailbox could not be read or a note could not be saved.
int PostAbrufen(const QStringList& argumente, const std::shared_ptr<TStoreUmgebung>& umgebung,
                const QString& verzeichnis, TAdminAufruf& aufruf);

// tavrion-admin beleg-neu DIR --art CODE --adresse N [--position ARTIKEL:MENGE ...]: a
// document of kind CODE (AN, RE, ...) for address N with these line items, made as a
// workstation makes it; prints its number. It waits for a person's release. Exit code 1
// when an address or article is unknown or the document could not be saved.
int BelegAnlegen(const QStringList& argumente, const std::shared_ptr<TStoreUmgebung>& umgebung,
                 const QString& verzeichnis, TAdminAufruf& aufruf);

// tavrion-admin pdf DIR NUMMER -o DATEI.pdf [--stf DATEI] and tavrion-admin erechnung DIR
// NUMMER -o DATEI.xml [--stf DATEI]: the document with that number ("RE-2026-007") as
// PDF or XRechnung, exactly as the print window makes it, never over an existing file
// (a numbered name beside it). Prints the path written. Exit code 1 when the document
// is unknown or the file could not be made (for the e-invoice: what is missing).
int BelegAusgeben(const QStringList& argumente, const std::shared_ptr<TStoreUmgebung>& umgebung,
                  const QString& verzeichnis, bool alsPdf, TAdminAufruf& aufruf);
