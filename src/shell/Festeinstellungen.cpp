/*
 * Loads the installation's and the tenant's settings from two ini files into plain fields and
 * writes back the few tenant values that may change. The constructor reads both files once, and
 * its fields stay as read. The free functions instead open the tenant file at each call, so they
 * see changes made since start-up. Reading goes through TIniDatei::Lesen, which turns a missing
 * file into an empty one. Changes to an existing file go through TIniDatei::WertInDateiSetzen key
 * by key, and only MandantAnlegen writes a whole file.
 */
#include "Festeinstellungen.h"

#include "IniDatei.h"
#include "store/Datei.h"
#include "store/Windows1252.h"

#include <QDir>
#include <QFile>
#include <sys/stat.h>

// Pairs each key with a pointer to its TFirma member. firmaAus and FirmaSpeichern both loop over
// this table, so an entry added here is read, checked and saved without further code. The array
// size stands in the header too and must change with it.
const std::array<TFirma::Feld, 10> TFirma::Felder{{
    {"Name", &TFirma::Name},
    {"Strasse", &TFirma::Strasse},
    {"Plz", &TFirma::Plz},
    {"Ort", &TFirma::Ort},
    {"Land", &TFirma::Land},
    {"UStIdNr", &TFirma::UStIdNr},
    {"Steuernummer", &TFirma::Steuernummer},
    {"Kontakt", &TFirma::Kontakt},
    {"Telefon", &TFirma::Telefon},
    {"Email", &TFirma::Email},
}};

namespace {
TFirma firmaAus(const TIniDatei& ini) {
    TFirma f;
    for (const TFirma::Feld& feld : TFirma::Felder)
        f.*feld.wert = ini.Wert(TFirma::Abschnitt(), QString::fromLatin1(feld.schluessel));
    // A Land of blanks counts as empty too. Callers therefore get a country even from a file
    // without the section.
    if (f.Land.trimmed().isEmpty())
        f.Land = QStringLiteral("DE");
    return f;
}
} // namespace

TFirma FirmaLesen(const QString& pfad) {
    return firmaAus(TIniDatei::Lesen(pfad));
}

// The comparison needs the file's present state, so it is read here again instead of being taken
// from a TFesteinstellungen, whose Firma stays at its start-up value.
TStatus FirmaSpeichern(const QString& pfad, const TFirma& firma) {
    for (const TFirma::Feld& feld : TFirma::Felder) {
        bool ok = true;
        // Only the flag matters here; the encoded bytes are dropped. All fields pass this loop
        // before the first write, unchanged ones included: a "Ł" in Ort stops the saving of a new
        // Telefon as well.
        Win1252::kodieren(firma.*feld.wert, &ok);
        if (!ok)
            return TStatus(
                FehlerArt::Ungueltig,
                QStringLiteral(
                    "Der Eintrag %1 enthält Zeichen, die die Datei nicht speichern kann.")
                    .arg(QString::fromLatin1(feld.schluessel)));
    }
    const TIniDatei alt = TIniDatei::Lesen(pfad);
    const TFirma bisher = firmaAus(alt);
    for (const TFirma::Feld& feld : TFirma::Felder) {
        const QString schluessel = QString::fromLatin1(feld.schluessel);
        // Both sides carry the default of firmaAus: with no Land key in the file, bisher.Land is
        // "DE", and saving "DE" adds no key.
        if (firma.*feld.wert == bisher.*feld.wert)
            continue;
        // Each changed key replaces the file once. The first error ends the loop; keys written
        // before it stay stored, and a second call with the same record writes only the rest.
        if (const TStatus st = TIniDatei::WertInDateiSetzen(pfad, TFirma::Abschnitt(), schluessel,
                                                            firma.*feld.wert);
            !st.ok())
            return st;
    }
    return {};
}

QString Mandantpfad(const QString& wurzel) {
    return Dateisystem::finden(wurzel, TFesteinstellungen::Mandantdateiname());
}

// The leading "::" is needed, since inside the class the plain name means the getter without
// parameters. The path is kept for the reading below and for MandantHinweis.
TFesteinstellungen::TFesteinstellungen(const QString& stfPfad, const QString& wurzel)
    : mandantpfad_(::Mandantpfad(wurzel)) {
    const TIniDatei stf = TIniDatei::Lesen(stfPfad, &stfGefunden_);
    const QString lizenz = QStringLiteral("Lizenznehmer");
    Logoname = stf.Wert(lizenz, QStringLiteral("logoname"));
    Absender = stf.Wert(lizenz, QStringLiteral("Absender"));
    // The number is padded to two digits: index 0 reads "Kopf00", index 29 reads "Kopf29".
    for (int i = 0; i < 30; ++i)
        kopf_[static_cast<std::size_t>(i)] =
            stf.Wert(lizenz, QStringLiteral("Kopf%1").arg(i, 2, 10, QLatin1Char('0')));
    const QString druck = QStringLiteral("Drucktexte");
    Angebot1 = stf.Wert(druck, QStringLiteral("Angebot1"));
    Auftragsbestaetigung1 = stf.Wert(druck, QStringLiteral("Auftragsbestaetigung1"));
    Lieferschein1 = stf.Wert(druck, QStringLiteral("lieferschein1"));
    Rechnung1 = stf.Wert(druck, QStringLiteral("rechnung1"));
    Angebot2 = stf.Wert(druck, QStringLiteral("angebot2"));
    AGBUrl = stf.Wert(druck, QStringLiteral("AGBUrl"));
    Angebot3 = stf.Wert(druck, QStringLiteral("angebot3"));

    const TIniDatei m = TIniDatei::Lesen(mandantpfad_, &mandantGefunden_);
    Mandant = m.Wert(QStringLiteral("Mandant"), QStringLiteral("Name"));
    Firma = firmaAus(m);
    for (int i = 0; i < 2; ++i) {
        const QString b = QStringLiteral("Banken");
        TRBank& k = banken_[static_cast<std::size_t>(i)];
        k.Intern = m.Wert(b, QStringLiteral("Bank%1Intern").arg(i));
        k.Name = m.Wert(b, QStringLiteral("Bank%1Name").arg(i));
        k.IBAN = m.Wert(b, QStringLiteral("Bank%1IBAN").arg(i));
        k.BIC = m.Wert(b, QStringLiteral("Bank%1BIC").arg(i));
    }
    const QString v = QStringLiteral("Sendungsverfolgung");
    Sendungsverfolgung.PaketVerfolgung = m.Wert(v, QStringLiteral("PaketVerfolgung"));
    Sendungsverfolgung.PaketStartseite = m.Wert(v, QStringLiteral("PaketStartseite"));
    Sendungsverfolgung.BriefVerfolgung = m.Wert(v, QStringLiteral("BriefVerfolgung"));
    Sendungsverfolgung.BriefStatusseite = m.Wert(v, QStringLiteral("BriefStatusseite"));
    const QString s = QStringLiteral("EMailSenden");
    MailSenden.Absendername = m.Wert(s, QStringLiteral("Absendername"));
    MailSenden.AbsenderEmail = m.Wert(s, QStringLiteral("AbsenderEmail"));
    MailSenden.Postausgangsserver = m.Wert(s, QStringLiteral("Postausgangsserver"));
    MailSenden.Port = m.Zahl(s, QStringLiteral("Port"), 0);
    MailSenden.Benutzername = m.Wert(s, QStringLiteral("Benutzername"));
    MailSenden.Passwort = m.Wert(s, QStringLiteral("Passwort"));
    MailSenden.CAFile = m.Wert(s, QStringLiteral("CAFile"));
    // Only the number 1 switches this on; a missing key, "0", "2" or a word leaves it off.
    MailSenden.ERechnungAnhaengen = m.Zahl(s, QStringLiteral("ERechnungAnhaengen"), 0) == 1;
    // With the root "/srv/daten", "ca.pem" becomes "/srv/daten/ca.pem". An empty value must stay
    // empty, because resolving it would give the root folder itself.
    if (!MailSenden.CAFile.isEmpty() && QDir::isRelativePath(MailSenden.CAFile))
        MailSenden.CAFile = QDir(wurzel).absoluteFilePath(MailSenden.CAFile);
    const QString e = QStringLiteral("EmailEmpfangen");
    MailEmpfangen.Posteingangsserver = m.Wert(e, QStringLiteral("Posteingangsserver"));
    MailEmpfangen.Port = m.Zahl(e, QStringLiteral("Port"), 0);
    MailEmpfangen.Benutzername = m.Wert(e, QStringLiteral("Benutzername"));
    MailEmpfangen.Passwort = m.Wert(e, QStringLiteral("Passwort"));
    MailEmpfangen.CAFile = m.Wert(e, QStringLiteral("CAFile"));
    if (!MailEmpfangen.CAFile.isEmpty() && QDir::isRelativePath(MailEmpfangen.CAFile))
        MailEmpfangen.CAFile = QDir(wurzel).absoluteFilePath(MailEmpfangen.CAFile);
    MailEmpfangen.Starttls = m.Zahl(e, QStringLiteral("STARTTLS"), 0) == 1;
    MailEmpfangen.BekannteAbsender = m.Wert(e, QStringLiteral("BekannteAbsender"));
}

// A missing file gives no hint here; MandantGefunden reports that case. A name of blanks counts as
// none.
QString TFesteinstellungen::MandantHinweis() const {
    if (!mandantGefunden_ || !Mandant.trimmed().isEmpty())
        return {};
    return QStringLiteral("In der Datei \"%1\" steht kein Mandantenname (Abschnitt [Mandant], "
                          "Eintrag Name). Bitte die Datei prüfen.")
        .arg(mandantpfad_);
}

QString TFesteinstellungen::Briefkopfzeile(int index) const {
    return index >= 0 && index < 30 ? kopf_[static_cast<std::size_t>(index)] : QString();
}

TRBank TFesteinstellungen::Bankverbindung(int index) const {
    return index == 0 || index == 1 ? banken_[static_cast<std::size_t>(index)] : TRBank{};
}

namespace {
// One spelling of the key for the reading, the switching on and the new tenant file.
QString kennwortschluessel() {
    return QStringLiteral("KennwoerterVerschluesselt");
}
} // namespace

bool KennwoerterVerschluesselt(const QString& wurzel) {
    return TIniDatei::Lesen(Mandantpfad(wurzel))
               .Zahl(QStringLiteral("Mandant"), kennwortschluessel(), 0) == 1;
}

// Needs an existing tenant file: WertInDateiSetzen creates none and returns an error instead.
TStatus KennwoerterVerschluesseltEinschalten(const QString& wurzel) {
    return TIniDatei::WertInDateiSetzen(Mandantpfad(wurzel), QStringLiteral("Mandant"),
                                        kennwortschluessel(), QStringLiteral("1"));
}

// Sections and keys land in the file in the order of these calls. The empty entries read back just
// like missing ones; they give whoever fills in the file the key names.
TStatus MandantAnlegen(const QString& wurzel, const QString& name) {
    TIniDatei ini;
    ini.Setzen(QStringLiteral("Mandant"), QStringLiteral("Name"), name);
    ini.Setzen(QStringLiteral("Mandant"), kennwortschluessel(), QStringLiteral("1"));
    const QString s = QStringLiteral("EMailSenden");
    for (const char* k : {"Absendername", "AbsenderEmail", "Postausgangsserver"})
        ini.Setzen(s, QString::fromLatin1(k), QString());
    ini.Setzen(s, QStringLiteral("Port"), QStringLiteral("0"));
    ini.Setzen(s, QStringLiteral("Benutzername"), QString());
    ini.Setzen(s, QStringLiteral("Passwort"), QString());
    const QString e = QStringLiteral("EmailEmpfangen");
    ini.Setzen(e, QStringLiteral("Posteingangsserver"), QString());
    ini.Setzen(e, QStringLiteral("Port"), QStringLiteral("0"));
    ini.Setzen(e, QStringLiteral("Benutzername"), QString());
    ini.Setzen(e, QStringLiteral("Passwort"), QString());
    for (int i = 0; i < 2; ++i) {
        // Gives "Bank0Intern" to "Bank1BIC", the names the constructor reads.
        for (const char* k : {"Bank%1Intern", "Bank%1Name", "Bank%1IBAN", "Bank%1BIC"})
            ini.Setzen(QStringLiteral("Banken"), QString::fromLatin1(k).arg(i), QString());
    }
    // The true marks the file as one with secrets, which gives it mode 0640.
    return ini.Speichern(Mandantpfad(wurzel), true);
}

// Looks only at the read bit for others: 0644 gives true, 0640 false. A file that cannot be
// queried, such as a missing one, gives false and so no warning.
bool FuerAlleLesbar(const QString& pfad) {
    struct stat st {};
    if (::stat(QFile::encodeName(pfad).constData(), &st) != 0)
        return false;
    return (st.st_mode & S_IROTH) != 0;
}
