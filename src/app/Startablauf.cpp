#include "Startablauf.h"

#include "access/Sound.h"
#include "access/Statussound.h"
#include "shell/Programmwerte.h"
#include "shell/Systemhilfen.h"
#include "shell/ui/Meldungen.h"
#include "store/Anwesenheit.h"

#include <QDir>
#include <QFile>

namespace {
const char* const StoreKlaenge[] = {
    "s_StErstelleAdressen",           "s_StErstelleArtikel", "s_StErstelleNotizen",
    "s_StErstelleReparaturauftraege", "s_StErstellePost",    "s_StErstelleRechnungen",
    "s_StErstelleSeriennummern",      "s_StErstelleTermine", "s_StErstelleVorgangsliste"};
}

TStartablauf::TStartablauf(TStartumgebung umgebung) : umgebung_(std::move(umgebung)) {}

TStartablauf::~TStartablauf() = default;

void TStartablauf::klang(const char* name) {
    status(QString::fromLatin1(name), befehlszeile.debugSound1);
    ton();
}

void TStartablauf::ton() {
    if (toene_)
        toene_->NaechsterTon();
    ++toene;
}

bool TStartablauf::ordnerAnlegen(const QString& pfad) {
    return QDir().mkpath(pfad);
}

// A file the root folder needs: copied from the program's "daten" folder when missing.
bool TStartablauf::dateiPruefen(const QString& name) {
    const QString ziel = DateiImOrdner(wurzel, name);
    if (QFile::exists(ziel)) {
        ton();
        return true;
    }
    const QString quelle =
        DateiImOrdner(Ordnerpfad(umgebung_.programmordner) + QStringLiteral("daten/"), name);
    // QFile::copy writes under a temporary name first: no half-copied file stays behind.
    if (!QFile::exists(quelle) || !QFile::copy(quelle, ziel)) {
        Fehler(QStringLiteral("Datei %1 nicht gefunden!").arg(name));
        return false;
    }
    ton();
    return true;
}

QString TStartablauf::PersoenlicherStandardordner() {
    return ::PersoenlicherStandardordner();
}

bool TStartablauf::Ausfuehren() {
    // 1: sound first, so every later step can be heard.
    befehlszeile = TBefehlszeile::Zerlegen(umgebung_.argumente);
    Programmwerte().debugSound1 = befehlszeile.debugSound1;
    Programmwerte().debugSound2 = befehlszeile.debugSound2;
    // Without sounds (no device, or on purpose) the program runs all the same; a blind
    // user must learn why it is silent, so the status memo says it.
    if (OhneKlaenge())
        StatusHinweise << QStringLiteral("Kein Audiogerät: Tavrion läuft ohne Klänge");
    if (!klangStarten || !klangStarten())
        return false;
    toene_ = std::make_unique<TStatussound>();
    klang("s_StInitialisiere");

    // 2
    version = Programmversion();
    programmtitel = QStringLiteral("Tavrion V") + version.Kurz();

    // 3: the program's own folders, in the user's reach only.
    persoenlicherOrdner = umgebung_.persoenlicherOrdner;
    gemeinsamerOrdner = umgebung_.gemeinsamerOrdner;
    if (persoenlicherOrdner.isEmpty())
        persoenlicherOrdner = PersoenlicherStandardordner();
    if (gemeinsamerOrdner.isEmpty()) {
        const QString daten = Sonderordner(TSonderordner::Programmdaten);
        if (!daten.isEmpty())
            gemeinsamerOrdner = QDir(daten).absoluteFilePath(QStringLiteral("../Kestrel/Tavrion/"));
    }
    if (persoenlicherOrdner.isEmpty() || gemeinsamerOrdner.isEmpty()) {
        Fehler(QStringLiteral("Anwendungspfade konnten nicht ermittelt werden."));
        return false;
    }
    persoenlicherOrdner = Ordnerpfad(QDir::cleanPath(persoenlicherOrdner));
    gemeinsamerOrdner = Ordnerpfad(QDir::cleanPath(gemeinsamerOrdner));
    if (!ordnerAnlegen(persoenlicherOrdner) || !ordnerAnlegen(gemeinsamerOrdner)) {
        Fehler(QStringLiteral("Anwendungsordner kann nicht erstellt werden!"));
        return false;
    }

    // 4
    Programmwerte().suchtext.clear();
    wurzel = befehlszeile.wurzel.isEmpty() ? persoenlicherOrdner : befehlszeile.wurzel;

    // 5
    klang("s_StPruefeStammpfad");
    if (!QFileInfo(wurzel).isDir()) {
        // A network share is mounted by the desktop or fstab; there is nothing to reconnect here.
        if (Frage(QStringLiteral(
                      "Der Pfad %1 konnte nicht gefunden werden.\r\nsoll er angelegt werden?")
                      .arg(wurzel)) != mrJa)
            return false;
        if (!ordnerAnlegen(wurzel)) {
            Fehler(QStringLiteral("Der Pfad %1 konnte nicht gefunden werden.\r\nBitte überprüfen "
                                  "Sie die Aufrufparameter!")
                       .arg(wurzel));
            return false;
        }
    }

    // 6 and 7
    klang("s_StSucheDateien");
    for (const char* name : {"rtfcbrl.cfg", "rtfcTermin.cfg", "Version.tvx"}) {
        if (!dateiPruefen(QString::fromLatin1(name)))
            return false;
    }
    const QString stf = DateiImOrdner(persoenlicherOrdner, QStringLiteral("Tavrion.stf"));
    if (!QFile::exists(stf)) {
        Fehler(QStringLiteral("Datei %1 konnte nicht gefunden werden.").arg(stf));
        return false;
    }
    ton();

    // 8 and 9
    if (!QFile::exists(DateiImOrdner(wurzel, QStringLiteral("mandant.ini"))) && mandantAnlegen &&
        !mandantAnlegen(*this))
        return false;
    if (einstellungenLesen && !einstellungenLesen(*this))
        return false;
    ton();

    // 10: the update folders; the check itself arrives with the updater.
    klang("s_StPruefeUpdatepfad");
    updateOrdner = wurzel + QStringLiteral("updates/");
    lokalerUpdateOrdner = gemeinsamerOrdner + QStringLiteral("updates/");
    if (!ordnerAnlegen(updateOrdner) || !ordnerAnlegen(lokalerUpdateOrdner)) {
        Fehler(QStringLiteral("Der Pfad %1 konnte nicht gefunden werden.\r\nBitte überprüfen Sie "
                              "die Aufrufparameter!")
                   .arg(updateOrdner));
        return false;
    }
    ton();
    klang("s_StSucheUpdates");

    // 11
    klang("s_StPruefeDatenpfad");
    // A root copied from a Windows share may spell them "Daten" and "Backup".
    datenverzeichnis = Ordnerpfad(DateiImOrdner(wurzel, QStringLiteral("daten")));
    sicherungsordner = Ordnerpfad(DateiImOrdner(wurzel, QStringLiteral("backup")));
    if (!ordnerAnlegen(datenverzeichnis) || !ordnerAnlegen(sicherungsordner)) {
        Fehler(QStringLiteral("Der Pfad %1 konnte nicht gefunden werden.\r\nBitte überprüfen Sie "
                              "die Aufrufparameter!")
                   .arg(datenverzeichnis));
        return false;
    }
    ton();

    // 14: the data must be of this program's version.
    klang("s_StPruefeVersion");
    QFile stempel(DateiImOrdner(wurzel, QStringLiteral("Version.tvx")));
    if (!stempel.open(QIODevice::ReadOnly) ||
        !stempel.readAll().startsWith(version.Kurz().toLatin1())) {
        Fehler(QStringLiteral("Falsche Tavrion-Version!"));
        return false;
    }

    // From here on the program works on the data directory: no reorganisation under it.
    try {
        anwesenheit = TAnwesenheit::anmelden(datenverzeichnis);
    } catch (const StoreFehler& f) {
        Fehler(f.text());
        return false;
    }

    // 15 and 16
    klang("s_StAnwender");
    if (anmelden && !anmelden(*this))
        return false;
    // The template store and the message service are built by the same hook as the
    // stores, under their own sounds.
    for (const char* name : {"s_StVorlagenVorgaenge", "s_StErstelleMeldungen"}) {
        klang(name);
        aktuellerStore = QString::fromLatin1(name);
        if (storesErstellen && !storesErstellen(*this))
            return false;
    }

    // 17
    for (const char* name : StoreKlaenge) {
        klang(name);
        aktuellerStore = QString::fromLatin1(name);
        if (storesErstellen && !storesErstellen(*this))
            return false;
    }
    klang("s_StVorlagen");
    aktuellerStore = QStringLiteral("s_StVorlagen");
    if (storesErstellen && !storesErstellen(*this))
        return false;

    // 21: a screen reader that needs scripts of ours would run as "jfw.exe"; on this
    // desktop none does, and a screen reader such as Orca needs none.
    klang("s_StPruefeJAWSSkripte");
    if (!ProzessPfade(QStringLiteral("jfw.exe")).pfade.isEmpty())
        StatusHinweise << QStringLiteral(
            "Für diesen Screenreader gibt es hier keine Tavrion-Skripte.");
    statusWeg(befehlszeile.debugSound1);
    toene_.reset();
    return true;
}
