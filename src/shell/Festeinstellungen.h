#pragma once

#include "store/Fehler.h"

#include <QString>
#include <array>

struct TRBank {
    QString Intern;
    QString Name;
    QString IBAN;
    QString BIC;
};

// The seller as the law and the electronic invoice name it: section "[Firma]" of
// "mandant.ini". The letterhead lines are free text and cannot be read for it. Older
// copies of the program ignore the section.
struct TFirma {
    QString Name, Strasse, Plz, Ort;
    QString Land = QStringLiteral("DE"); // ISO code; "DE" when the key is missing or empty
    QString UStIdNr, Steuernummer;
    QString Kontakt, Telefon, Email; // who answers questions about an invoice
    bool operator==(const TFirma&) const = default;

    // The keys in the order the file and the settings window show them, with a getter.
    struct Feld {
        const char* schluessel;
        QString TFirma::*wert;
    };
    static const std::array<Feld, 10> Felder;
    static QString Abschnitt() { return QStringLiteral("Firma"); }
};

// The fixed settings of the installation ("Tavrion.stf": letterhead, sender, logo,
// print texts) and of the tenant ("mandant.ini" in the root folder: tenant name, banks,
// mail accounts). Read once at start-up; changes to the files count from the next start.
// The two mail passwords are secrets: they are only handed to the mail transport and
// never shown, logged or written anywhere else.
class TFesteinstellungen {
public:
    static QString Mandantdateiname() { return QStringLiteral("mandant.ini"); }

    // `stfPfad`: the full path of "Tavrion.stf"; `wurzel`: the root folder. Missing
    // files or keys give empty values (and port 0).
    TFesteinstellungen(const QString& stfPfad, const QString& wurzel);

    // Letterhead line 0..29; empty for any other index.
    QString Briefkopfzeile(int index) const;
    // Bank account 0 or 1; an empty account for any other index.
    TRBank Bankverbindung(int index) const;

    QString Logoname;
    QString Absender;
    QString Angebot1, Auftragsbestaetigung1, Lieferschein1, Rechnung1, Angebot2, AGBUrl, Angebot3;

    // Section "Sendungsverfolgung": scheme and host of the carriers' tracking pages, as
    // written; the shipment mail checks them and falls back to its own for a bad value.
    struct TVerfolgungsseiten {
        QString PaketVerfolgung, PaketStartseite, BriefVerfolgung, BriefStatusseite;
    } Sendungsverfolgung;

    struct TMailSenden {
        QString Absendername, AbsenderEmail, Postausgangsserver;
        int Port = 0;
        QString Benutzername, Passwort;
        // "CAFile": a PEM file of certificates trusted besides the system's, for a mail
        // server with a certificate of its own; a relative path counts from the root
        // folder. Empty: the system's certificates alone.
        QString CAFile;
        // "ERechnungAnhaengen=1": an invoice or cancellation mailed to the customer
        // carries its electronic invoice (XRechnung) beside the PDF.
        bool ERechnungAnhaengen = false;
    } MailSenden;
    struct TMailEmpfangen {
        QString Posteingangsserver;
        int Port = 0;
        QString Benutzername, Passwort;
        // "CAFile" as for sending: PEM certificates trusted besides the system's.
        QString CAFile;
        // "STARTTLS=1": the port speaks plain POP3 and is switched to TLS (as port 110
        // always is); otherwise TLS from the first byte.
        bool Starttls = false;
        // "BekannteAbsender": the staff's own mail addresses, separated by commas or
        // semicolons. When set, only mails from these addresses become notes.
        QString BekannteAbsender;
    } MailEmpfangen;

    QString Mandant; // the tenant name
    TFirma Firma;
    QString Mandantpfad() const { return mandantpfad_; }
    bool StfGefunden() const { return stfGefunden_; }
    bool MandantGefunden() const { return mandantGefunden_; }
    // What the administrator should hear about the tenant file: empty when all is well,
    // else that it exists but gives no tenant name (saved in an encoding nobody reads,
    // or without its "[Mandant]" section).
    QString MandantHinweis() const;

private:
    std::array<QString, 30> kopf_;
    std::array<TRBank, 2> banken_;
    QString mandantpfad_;
    bool stfGefunden_ = false;
    bool mandantGefunden_ = false;
};

// The full path of "mandant.ini" in `wurzel`, in whatever letter case the folder spells
// it ("Mandant.ini" from a Windows share); "mandant.ini" when there is none yet.
QString Mandantpfad(const QString& wurzel);
// Creates "mandant.ini" for a new tenant: the name, empty mail and bank entries, both
// ports 0. Readable by the owner and the group of the staff, by nobody else, since the
// mail passwords go into it later; only the owner writes it. A new tenant has no older
// copies of the program to share its data with, so it hashes sign-in passwords from its
// first user on.
TStatus MandantAnlegen(const QString& wurzel, const QString& name);

// The seller data of the tenant file at `pfad` (defaults when it is missing).
TFirma FirmaLesen(const QString& pfad);
// Writes the keys of "[Firma]" whose value differs from what the file holds, each with
// TIniDatei::WertInDateiSetzen, so comments, other sections and unknown keys stay byte
// for byte; an unchanged record writes nothing. A value Windows-1252 cannot hold is
// refused before anything is written.
TStatus FirmaSpeichern(const QString& pfad, const TFirma& firma);

// Whether the tenant stores sign-in passwords hashed: "KennwoerterVerschluesselt=1" in
// section "Mandant" of "mandant.ini". Read from the file at every call, since another
// workstation may switch it on while this one runs. Without the key (a tenant of the
// older program) passwords stay plain, as older copies on the same data need them.
bool KennwoerterVerschluesselt(const QString& wurzel);
// Switches it on for every workstation of the tenant; only this key of the file changes.
// There is no switching it off in the program: it would turn no hash back into a
// password, so the older copies would still not sign those users in.
TStatus KennwoerterVerschluesseltEinschalten(const QString& wurzel);
// True when accounts outside the file's owner and group may read it (a warning for the
// administrator: it may hold the mail passwords).
bool FuerAlleLesbar(const QString& pfad);
