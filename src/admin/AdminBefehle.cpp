/*
 * Runs one command of the administration program against a data directory and returns its exit
 * code. AdminAusfuehren creates a Befehl, whose ausfuehren checks the directory, sets up the store
 * environment and passes control to a method here or to a function such as TerminAnlegen. Results
 * go to the stream aus, messages to fehler. Failure has two ways out: scheitern reports a refused
 * request and gives 1, while a thrown Fehlaufruf means a wrong call and ends in the help text and
 * 2. A StoreFehler that no command catches also becomes 1.
 */
#include "AdminBefehle.h"

#include "notes/Notizen.h"
#include "register/Registertabelle.h"
#include "shell/Anwender.h"
#include "shell/Meldungen.h"
#include "store/Anwesenheit.h"
#include "store/Datum.h"
#include "store/Reorganisation.h"
#include "store/Satzbeschreibung.h"
#include "store/Windows1252.h"
#include "store/Zaehler.h"

#include <QDir>
#include <QFileInfo>
#include <optional>
#include <vector>

namespace {

// The call as tavrion-admin explains it, with the registers of the table.
QString hilfe() {
    // The second list is a part of the first: registers in a current format that have a function
    // for reorganising. Both come from the table, so a new register shows up in the help without a
    // change here.
    QStringList alle, reorganisierbar;
    for (const TRegistereintrag& r : Registertabelle()) {
        if (r.beschreibung.altformat)
            continue;
        alle << r.beschreibung.name;
        if (r.reorganisieren)
            reorganisierbar << r.beschreibung.name;
    }
    return QStringLiteral("Aufruf:\n"
                          "  tavrion-admin pruefen DATENVERZEICHNIS\n"
                          "  tavrion-admin ausgeben DATENVERZEICHNIS %1\n"
                          "  tavrion-admin notiz DATENVERZEICHNIS --von N --an M --text TEXT\n"
                          "  tavrion-admin nachricht DATENVERZEICHNIS --von N --an M --text TEXT\n"
                          "  tavrion-admin termin DATENVERZEICHNIS --an N --beginn \"TT.MM.JJJJ "
                          "HH:MM\" [--ende \"TT.MM.JJJJ HH:MM\"] --betreff TEXT [--erinnerung]\n"
                          "  tavrion-admin adressen-import DATENVERZEICHNIS DATEI\n"
                          "  tavrion-admin stempeln DATENVERZEICHNIS --anwender N\n"
                          "  tavrion-admin beleg-neu DATENVERZEICHNIS --art AN|AU|PR|LI|RE|ZA|MA|"
                          "ST|BE|WE --adresse N [--position ARTIKEL:MENGE ...]\n"
                          "  tavrion-admin pdf DATENVERZEICHNIS NUMMER -o DATEI.pdf [--stf DATEI]\n"
                          "  tavrion-admin erechnung DATENVERZEICHNIS NUMMER -o DATEI.xml "
                          "[--stf DATEI]\n"
                          "  tavrion-admin reorganisieren DATENVERZEICHNIS %2\n"
                          "  tavrion-admin mailtest DATENVERZEICHNIS --an ADRESSE "
                          "[--anhang DATEI]\n"
                          "  tavrion-admin postabruf DATENVERZEICHNIS\n")
        .arg(alle.join(QLatin1Char('|')), reorganisierbar.join(QLatin1Char('|')));
}

using Fehlaufruf = TFehlaufruf;

// One object serves one call. It copies the arguments but refers to the caller's TAdminAufruf,
// which therefore has to outlive it.
class Befehl {
public:
    Befehl(const QStringList& a, TAdminAufruf& aufruf) : args_(a), aufruf_(aufruf) {}

    int ausfuehren() {
        // Every command needs at least its name and the data directory.
        if (args_.size() < 2)
            throw Fehlaufruf{};
        const QString befehl = args_[0];
        verzeichnis_ = args_[1];
        // This comes before the command name is looked at, so an unknown command on a missing
        // directory reports the directory and gives 1, not the help and 2.
        if (!QFileInfo(verzeichnis_).isDir())
            return scheitern(
                QStringLiteral("Das Datenverzeichnis \"%1\" gibt es nicht.").arg(verzeichnis_));
        umgebung_ = TStoreUmgebung::fuer(verzeichnis_);
        umgebung_->ersetzungsschritt = aufruf_.ersetzungsschritt;
        meldungen_.fehler = &aufruf_.fehler;
        // The environment gets the plain address of a member that in turn points to the caller's
        // error stream. Both have to exist as long as a store may report something.
        umgebung_->meldungen = &meldungen_;

        // Where the count is part of the condition, a wrong number of arguments falls through to
        // the throw at the end and so counts as a wrong call.
        if (befehl == QLatin1String("pruefen") && args_.size() == 2)
            return pruefen();
        if (befehl == QLatin1String("ausgeben") && args_.size() == 3)
            return ausgeben(args_[2]);
        // notiz and nachricht read args_ themselves and count from the command name on; the
        // functions called with args_.mid(2) see only what follows the directory.
        if (befehl == QLatin1String("notiz"))
            return notiz();
        if (befehl == QLatin1String("nachricht"))
            return nachricht();
        if (befehl == QLatin1String("termin"))
            return TerminAnlegen(args_.mid(2), umgebung_, verzeichnis_, aufruf_);
        if (befehl == QLatin1String("adressen-import"))
            return AdressenImportieren(args_.mid(2), umgebung_, verzeichnis_, aufruf_);
        if (befehl == QLatin1String("stempeln"))
            return Stempeln(args_.mid(2), umgebung_, verzeichnis_, aufruf_);
        if (befehl == QLatin1String("beleg-neu"))
            return BelegAnlegen(args_.mid(2), umgebung_, verzeichnis_, aufruf_);
        // Both commands take the same arguments and share one function; the flag is true for
        // "pdf".
        if (befehl == QLatin1String("pdf") || befehl == QLatin1String("erechnung"))
            return BelegAusgeben(args_.mid(2), umgebung_, verzeichnis_,
                                 befehl == QLatin1String("pdf"), aufruf_);
        if (befehl == QLatin1String("mailtest"))
            return MailTesten(args_.mid(2), verzeichnis_, aufruf_);
        if (befehl == QLatin1String("postabruf"))
            return PostAbrufen(args_.mid(2), umgebung_, verzeichnis_, aufruf_);
        if (befehl == QLatin1String("reorganisieren") && args_.size() == 3)
            return reorganisieren(args_[2]);
        throw Fehlaufruf{};
    }

private:
    // Store messages go to the error stream, so they do not mix with the data that a command
    // prints to aus. The pointer is null until ausfuehren sets it, which has to happen before the
    // environment is handed this object.
    struct Meldungen : IStoreMeldungen {
        QTextStream* fehler = nullptr;
        void Information(const QString& t) override { *fehler << t << Qt::endl; }
    };

    // A file of the data directory in whatever letter case the folder spells it.
    QString datei(const QString& name) const {
        return Dateisystem::finden(umgebung_->datenverzeichnis, name);
    }

    int scheitern(const QString& text) {
        aufruf_.fehler << text << Qt::endl;
        return 1;
    }

    // A register the table knows by `name`; a wrong name is a wrong call.
    static const TRegistereintrag& registerNamens(const QString& name) {
        const TRegistereintrag* r = RegisterNamens(name);
        // The text thrown here is printed above the help, and the exit code is 2.
        if (!r)
            throw Fehlaufruf{QStringLiteral("Dieses Register kenne ich nicht: %1").arg(name)};
        return *r;
    }

    // The register an interrupted replacement is for: only a register that is ever
    // replaced as a pair (one that is reorganised) may have one.
    static const TRegistereintrag* ersetzbaresRegister(const QString& basisname) {
        for (const TRegistereintrag& r : Registertabelle()) {
            // The marker names a file, so the comparison uses the base name of the file and not
            // the name of the register, and ignores letter case.
            if (r.reorganisieren &&
                r.beschreibung.art.dateiBasisname.compare(basisname, Qt::CaseInsensitive) == 0)
                return &r;
        }
        return nullptr;
    }

    // A replacement that a reorganisation left unfinished: finished when its register
    // is one that is reorganised and the files are sound, else reported with every file
    // left as it is.
    bool ersetzungPruefen() {
        try {
            // An empty name means that nothing is pending, which is the normal case and prints no
            // line.
            const QString ausstehend = Ersetzung::Ausstehend(*umgebung_);
            if (ausstehend.isEmpty())
                return true;
            const TRegistereintrag* r = ersetzbaresRegister(ausstehend);
            if (!r) {
                aufruf_.aus << "Reorganisation: FEHLER: \"" << Ersetzung::markerPfad(*umgebung_)
                            << "\" nennt \"" << ausstehend
                            << "\", ein Register, das nie reorganisiert wird; es wurde nichts "
                               "verändert"
                            << Qt::endl;
                return false;
            }
            Ersetzung::Vollenden(*umgebung_, r->beschreibung.Paar());
            aufruf_.aus << "Reorganisation: eine unterbrochene Ersetzung wurde abgeschlossen"
                        << Qt::endl;
            // A completed replacement counts as good, so it alone does not make the check fail.
            return true;
        } catch (const StoreFehler& f) {
            // The error ends here as a printed line and a false, so that pruefen still goes on to
            // the other files.
            aufruf_.aus << "Reorganisation: FEHLER: " << f.text() << Qt::endl;
            return false;
        }
    }

    // One check whose store error becomes its verdict, so that one damaged file does
    // not hide what the others look like.
    template <class Pruefung>
    TPruefergebnis abgesichert(const QString& name, Pruefung pruefung) const {
        try {
            return pruefung();
        } catch (const StoreFehler& f) {
            // The result that the check was building is lost with the exception, so a new one is
            // made under the name passed in. Other kinds of exception are not caught.
            TPruefergebnis e;
            e.name = name;
            e.ok = false;
            e.zusammenfassung = QStringLiteral("FEHLER: ") + f.text();
            return e;
        }
    }

    int pruefen() {
        auto anwesend = TAnwesenheit::lesendAnmelden(verzeichnis_);
        // This comes first because finishing a replacement changes register files; the checks
        // below then see the finished pair.
        bool allesGut = ersetzungPruefen();

        const TPruefergebnis zaehler =
            abgesichert(Zaehler::dateiname(), [&] { return zaehlerPruefen(); });
        aufruf_.aus << zaehler.name << ": " << zaehler.zusammenfassung << Qt::endl;
        // The check has already run when its verdict is combined, so an earlier failure does not
        // skip a later check. The same holds for the registers below.
        allesGut = allesGut && zaehler.ok;

        std::vector<TPruefergebnis> ergebnisse;
        for (const TRegistereintrag& r : Registertabelle()) {
            const TRegisterBeschreibung& b = r.beschreibung;
            // A file of an earlier format matters only while it is still there.
            if (b.altformat &&
                !Dateisystem::existiert(datei(b.art.dateiBasisname + QStringLiteral(".dat"))))
                continue;
            // The lambda delays the call until abgesichert is inside its try block; called
            // directly as an argument, a store error would end the whole check.
            ergebnisse.push_back(abgesichert(b.art.dateiBasisname,
                                             [&] { return BeschreibungPruefen(*umgebung_, b); }));
        }
        for (const TPruefergebnis& e : ergebnisse) {
            aufruf_.aus << e.name << ": " << e.zusammenfassung << Qt::endl;
            allesGut = allesGut && e.ok;
        }
        // One bad verdict is enough for 1, but by then a line has been printed for each checked
        // file.
        return allesGut ? 0 : 1;
    }

    TPruefergebnis zaehlerPruefen() const {
        TPruefergebnis e;
        e.name = Zaehler::dateiname();
        const QString zaehler = Zaehler::pfad(*umgebung_);
        // A missing counter file is reported but is no failure: e.ok is cleared below for a wrong
        // size alone.
        if (!Dateisystem::existiert(zaehler)) {
            e.zusammenfassung =
                QStringLiteral("nicht vorhanden (wird beim ersten Öffnen angelegt)");
            return e;
        }
        TDatei d = TDatei::oeffnen(zaehler, TDatei::Modus::Lesen, umgebung_->wartezeit);
        const auto g = d.groesse();
        // The size is the whole test; the counters in the file are not looked at.
        if (g == Zaehler::DateiGroesse) {
            e.zusammenfassung = QStringLiteral("in Ordnung (%1 Bytes)").arg(g);
        } else {
            e.ok = false;
            e.zusammenfassung =
                QStringLiteral("FEHLER: %1 statt %2 Bytes").arg(g).arg(Zaehler::DateiGroesse);
        }
        return e;
    }

    // Exactly the line a workstation appends, under the same lock.
    int nachricht() {
        // Command, directory and three switches with a value each: 2 + 3 * 2 = 8. The switches may
        // come in any order, because each is searched for by name.
        if (args_.size() != 8)
            throw Fehlaufruf{};
        const auto von = zahl(QStringLiteral("--von"));
        const auto an = zahl(QStringLiteral("--an"));
        const int ti = static_cast<int>(args_.indexOf(QStringLiteral("--text")));
        // A missing switch, a missing value or a number that cannot be read is a wrong call and
        // gives 2; a readable number out of range is refused below with 1.
        if (!von || !an || ti < 0 || ti + 1 >= args_.size())
            throw Fehlaufruf{};
        if (*von < 1 || *von > TAnwender::Groesste)
            return scheitern(QStringLiteral("--von muss eine Anwendernummer von 1 bis 254 sein."));
        if (*an < 1 || *an > TAnwender::Groesste)
            return scheitern(QStringLiteral("--an muss eine Anwendernummer von 1 bis 254 sein."));
        const QString text = args_[ti + 1];
        // A null character means that the whole text can be stored in Windows-1252. The test
        // precedes the writing, so a refused message leaves nothing behind.
        const QChar falsch = Win1252::ersterNichtDarstellbarer(text);
        if (!falsch.isNull())
            return scheitern(
                QStringLiteral("Das Zeichen \"%1\" lässt sich in einer Nachricht nicht speichern.")
                    .arg(falsch));
        // The receiver goes before the sender here, the reverse of the order in the help text.
        Nachrichten::Anhaengen(*umgebung_, *an, *von, text);
        aufruf_.aus << "Nachricht für Anwender " << *an << " geschrieben." << Qt::endl;
        return 0;
    }

    int ausgeben(const QString& name) {
        // The name is looked up before the presence is registered, so a wrong one is turned away
        // without touching the directory.
        const TRegistereintrag& r = registerNamens(name);
        auto anwesend = TAnwesenheit::lesendAnmelden(verzeichnis_);
        // An interrupted replacement is finished before reading, so that the output comes from the
        // complete pair. Registers without a reorganisation have none to finish.
        if (r.reorganisieren)
            Ersetzung::Vollenden(*umgebung_, r.beschreibung.Paar());
        const QString fehler = RegisterAusgeben(*umgebung_, r.beschreibung, aufruf_.aus);
        // An empty text means success; anything else is the message to show.
        return fehler.isEmpty() ? 0 : scheitern(fehler);
    }

    // The value is the argument right after the switch: "--von 12" gives 12, while "--von abc" or
    // a "--von" at the very end gives nullopt. If a switch is repeated, its first place counts.
    std::optional<int> zahl(const QString& schalter) const {
        const int i = static_cast<int>(args_.indexOf(schalter));
        if (i < 0 || i + 1 >= args_.size())
            return std::nullopt;
        bool ok = false;
        const int v = args_[i + 1].toInt(&ok);
        return ok ? std::optional<int>(v) : std::nullopt;
    }

    int notiz() {
        if (args_.size() != 8)
            throw Fehlaufruf{};
        const auto von = zahl(QStringLiteral("--von"));
        const auto an = zahl(QStringLiteral("--an"));
        const int ti = static_cast<int>(args_.indexOf(QStringLiteral("--text")));
        if (!von || !an || ti < 0 || ti + 1 >= args_.size())
            throw Fehlaufruf{};
        // Unlike a message, a note also accepts 0. The upper limit keeps both numbers within the
        // 8-bit fields they are stored in below, so the casts lose nothing.
        if (*von < 0 || *von > 254)
            return scheitern(QStringLiteral("--von muss eine Anwendernummer von 0 bis 254 sein."));
        if (*an < 0 || *an > 254)
            return scheitern(QStringLiteral("--an muss eine Anwendernummer von 0 bis 254 sein "
                                            "(Notizen für alle legt das Programm an)."));
        QString text = args_[ti + 1];
        // Notes keep Windows line ends; scripts usually hand over bare line feeds.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // Reducing to line feeds first keeps existing pairs intact: "a\r\nb\nc" becomes
        // "a\r\nb\r\nc". With this step alone the first pair would turn into "\r\r\n".
        text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        // Trimming serves the test alone; the note keeps its leading and trailing spaces.
        if (text.trimmed().isEmpty())
            return scheitern(QStringLiteral("Ohne Text lege ich keine Notiz an."));
        const QChar falsch = Win1252::ersterNichtDarstellbarer(text);
        if (!falsch.isNull())
            return scheitern(
                QStringLiteral("Das Zeichen \"%1\" lässt sich in einer Notiz nicht speichern.")
                    .arg(falsch));

        // All checks of the input are done by now, so a refused note has not touched the
        // directory. The registration is a local that stays in place until the note is written and
        // reported.
        auto anwesend = TAnwesenheit::anmelden(verzeichnis_);
        TNotizen notizen(umgebung_, {});
        // The lambda sets the fields that this command decides on. The number does not come from
        // here and is read from the returned note for the message.
        const TNotiz& n = notizen.NeuMitTexten(
            [&](TNotiz& e) {
                e.Wichtig = 1;
                e.Zeitstempel = Datum::ausZeitpunkt(umgebung_->jetzt());
                e.Ersteller = static_cast<std::uint8_t>(*von);
                e.HV = static_cast<std::uint8_t>(*an);
            },
            {text}, true);
        aufruf_.aus << "Notiz Nr. " << n.Nummer << " für Anwender " << *an << " angelegt."
                    << Qt::endl;
        return 0;
    }

    int reorganisieren(const QString& name) {
        const TRegistereintrag& r = registerNamens(name);
        // The function in the table entry doubles as the mark for "can be reorganised"; it is
        // tested here because it is called below.
        if (!r.reorganisieren)
            throw Fehlaufruf{QStringLiteral("Das Register %1 wird nicht reorganisiert.").arg(name)};
        // Reorganising replaces the files, so nobody else may be using them. The registration has
        // to stay in this variable until the end: without it another program could open the files
        // halfway through.
        auto allein = TAnwesenheit::alleinAnmelden(verzeichnis_);
        if (!allein) {
            return scheitern(
                QStringLiteral("Das Datenverzeichnis \"%1\" wird gerade von einem anderen "
                               "Programm benutzt. Reorganisieren geht nur, wenn alle "
                               "Arbeitsplätze Tavrion beendet haben.")
                    .arg(verzeichnis_));
        }
        // The report holds counts and notes; the lines below appear where there is something to
        // tell, except for the number of deleted records, which is printed even when it is 0.
        const TReorganisationsergebnis bericht = r.reorganisieren(umgebung_);
        const QString& was = r.beschreibung.mehrzahl;
        // The message names the copy of the damaged file, so that the removed bytes can still be
        // looked at.
        if (bericht.restBytes > 0) {
            aufruf_.aus << was << ": ein unvollständiger Satz am Ende (" << bericht.restBytes
                        << " Bytes) wurde entfernt; die beschädigte Datei liegt in "
                        << bericht.sicherung << Qt::endl;
        }
        aufruf_.aus << was << ": " << bericht.entfernt << " gelöscht" << Qt::endl;
        if (bericht.ausgebessert > 0)
            aufruf_.aus << was << ": " << bericht.ausgebessert << " ausgebessert" << Qt::endl;
        for (const QString& h : bericht.hinweise)
            aufruf_.aus << was << ": " << h << Qt::endl;
        if (bericht.texteGekuerzt > 0) {
            aufruf_.aus << was << ": " << bericht.texteGekuerzt
                        << " Texte reichten über das Ende der Textdatei und wurden gekürzt"
                        << Qt::endl;
        }
        return 0;
    }

    QStringList args_;
    TAdminAufruf& aufruf_;
    QString verzeichnis_;
    std::shared_ptr<TStoreUmgebung> umgebung_;
    Meldungen meldungen_;
};

} // namespace

int AdminAusfuehren(const QStringList& argumente, TAdminAufruf& aufruf) {
    try {
        // The object is temporary: when a command throws, it and the registrations held in its
        // methods are gone before the message is printed.
        return Befehl(argumente, aufruf).ausfuehren();
    } catch (const Fehlaufruf& f) {
        // A wrong number of arguments throws without a text, and then the help stands alone.
        if (!f.text.isEmpty())
            aufruf.fehler << f.text << Qt::endl;
        aufruf.fehler << hilfe();
        // The help does not end in Qt::endl, which flushes the other messages, so it needs a flush
        // of its own.
        aufruf.fehler.flush();
        return 2;
    } catch (const StoreFehler& f) {
        aufruf.fehler << f.text() << Qt::endl;
        return 1;
    }
}
