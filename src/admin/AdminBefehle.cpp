#include "AdminBefehle.h"

#include "notes/Notizen.h"
#include "shell/Anwender.h"
#include "shell/Meldungen.h"
#include "shell/Passwort.h"
#include "shell/Vorlagen.h"
#include "store/Anwesenheit.h"
#include "store/Datum.h"
#include "store/Pruefung.h"
#include "store/Reorganisation.h"
#include "store/Windows1252.h"
#include "store/Zaehler.h"

#include <QDir>
#include <QFileInfo>
#include <optional>
#include <vector>

namespace {

const char* const Hilfe = "Aufruf:\n"
                          "  tavrion-admin pruefen DATENVERZEICHNIS\n"
                          "  tavrion-admin ausgeben DATENVERZEICHNIS notizen|anwender|vorlagen\n"
                          "  tavrion-admin notiz DATENVERZEICHNIS --von N --an M --text TEXT\n"
                          "  tavrion-admin nachricht DATENVERZEICHNIS --von N --an M --text TEXT\n"
                          "  tavrion-admin reorganisieren DATENVERZEICHNIS notizen\n";

struct Fehlaufruf {
    QString text;
};

class Befehl {
public:
    Befehl(const QStringList& a, TAdminAufruf& aufruf) : args_(a), aufruf_(aufruf) {}

    int ausfuehren() {
        if (args_.size() < 2)
            throw Fehlaufruf{};
        const QString befehl = args_[0];
        verzeichnis_ = args_[1];
        if (!QFileInfo(verzeichnis_).isDir())
            return scheitern(
                QStringLiteral("Das Datenverzeichnis \"%1\" gibt es nicht.").arg(verzeichnis_));
        umgebung_ = TStoreUmgebung::fuer(verzeichnis_);
        umgebung_->ersetzungsschritt = aufruf_.ersetzungsschritt;
        meldungen_.fehler = &aufruf_.fehler;
        umgebung_->meldungen = &meldungen_;

        if (befehl == QLatin1String("pruefen") && args_.size() == 2)
            return pruefen();
        if (befehl == QLatin1String("ausgeben") && args_.size() == 3)
            return ausgeben(args_[2]);
        if (befehl == QLatin1String("notiz"))
            return notiz();
        if (befehl == QLatin1String("nachricht"))
            return nachricht();
        if (befehl == QLatin1String("reorganisieren") && args_.size() == 3)
            return reorganisieren(args_[2]);
        throw Fehlaufruf{};
    }

private:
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

    void registerPruefen(const QString& name, bool anwenderErlaubt = false) const {
        if (name != QLatin1String("notizen") &&
            !(anwenderErlaubt &&
              (name == QLatin1String("anwender") || name == QLatin1String("vorlagen"))))
            throw Fehlaufruf{QStringLiteral("Dieses Register kenne ich nicht: %1").arg(name)};
    }

    static Ersetzung::TPaar notizenPaar() {
        return {TNotizen::Beschreibung().dateiBasisname, sizeof(NotizSatz), true};
    }

    // A replacement that a reorganisation left unfinished: finished when it is one of
    // the notes and sound, else reported with every file left as it is.
    bool ersetzungPruefen() {
        try {
            const QString ausstehend = Ersetzung::Ausstehend(*umgebung_);
            if (ausstehend.isEmpty())
                return true;
            if (ausstehend.compare(notizenPaar().dateiBasisname, Qt::CaseInsensitive) != 0) {
                aufruf_.aus << "Reorganisation: FEHLER: \"" << Ersetzung::markerPfad(*umgebung_)
                            << "\" nennt \"" << ausstehend
                            << "\", ein Register, das nie reorganisiert wird; es wurde nichts "
                               "verändert"
                            << Qt::endl;
                return false;
            }
            Ersetzung::Vollenden(*umgebung_, notizenPaar());
            aufruf_.aus << "Reorganisation: eine unterbrochene Ersetzung wurde abgeschlossen"
                        << Qt::endl;
            return true;
        } catch (const StoreFehler& f) {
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
            TPruefergebnis e;
            e.name = name;
            e.ok = false;
            e.zusammenfassung = QStringLiteral("FEHLER: ") + f.text();
            return e;
        }
    }

    int pruefen() {
        auto anwesend = TAnwesenheit::lesendAnmelden(verzeichnis_);
        bool allesGut = ersetzungPruefen();

        const TPruefergebnis zaehler =
            abgesichert(Zaehler::dateiname(), [&] { return zaehlerPruefen(); });
        aufruf_.aus << zaehler.name << ": " << zaehler.zusammenfassung << Qt::endl;
        allesGut = allesGut && zaehler.ok;

        std::vector<TPruefergebnis> ergebnisse{
            abgesichert(QStringLiteral("anwender_020"), [&] { return anwenderPruefen(); })};
        if (Dateisystem::existiert(datei(AltAnwender)))
            ergebnisse.push_back(
                abgesichert(QStringLiteral("Anwender_019"), [&] { return altAnwenderPruefen(); }));
        ergebnisse.push_back(abgesichert(TNotizen::Beschreibung().dateiBasisname, [&] {
            return RegisterPruefen<TNotiz>(*umgebung_, TNotizen::Beschreibung());
        }));
        ergebnisse.push_back(
            abgesichert(TVorlagen::Basisname(), [&] { return vorlagenPruefen(); }));
        for (const TPruefergebnis& e : ergebnisse) {
            aufruf_.aus << e.name << ": " << e.zusammenfassung << Qt::endl;
            allesGut = allesGut && e.ok;
        }
        return allesGut ? 0 : 1;
    }

    TPruefergebnis zaehlerPruefen() const {
        TPruefergebnis e;
        e.name = Zaehler::dateiname();
        const QString zaehler = Zaehler::pfad(*umgebung_);
        if (!Dateisystem::existiert(zaehler)) {
            e.zusammenfassung =
                QStringLiteral("nicht vorhanden (wird beim ersten Öffnen angelegt)");
            return e;
        }
        TDatei d = TDatei::oeffnen(zaehler, TDatei::Modus::Lesen, umgebung_->wartezeit);
        const auto g = d.groesse();
        if (g == Zaehler::DateiGroesse) {
            e.zusammenfassung = QStringLiteral("in Ordnung (%1 Bytes)").arg(g);
        } else {
            e.ok = false;
            e.zusammenfassung =
                QStringLiteral("FEHLER: %1 statt %2 Bytes").arg(g).arg(Zaehler::DateiGroesse);
        }
        return e;
    }

    static inline const QString AltAnwender = QStringLiteral("Anwender_019.dat");

    // The user file of the previous format: the next start migrates it, unless a
    // current user file is there, which it would overwrite; then it is only a leftover.
    TPruefergebnis altAnwenderPruefen() const {
        TPruefergebnis e;
        e.name = QStringLiteral("Anwender_019");
        TDatei d = TDatei::oeffnen(datei(AltAnwender), TDatei::Modus::Lesen, umgebung_->wartezeit);
        const std::int64_t g = d.groesse();
        constexpr std::int64_t groesse = sizeof(AnwenderSatz019);
        QStringList befund;
        if (g % groesse != 0) {
            befund << QStringLiteral(
                          "FEHLER: %1 Bytes sind keine ganze Zahl von Sätzen zu %2 Bytes")
                          .arg(g)
                          .arg(groesse);
        }
        if (Dateisystem::existiert(datei(TAnwender::Dateiname()))) {
            befund << QStringLiteral("WARNUNG: liegt neben %1 und wird nicht übernommen; bitte "
                                     "prüfen und entfernen")
                          .arg(TAnwender::Dateiname());
        }
        if (befund.isEmpty()) {
            e.zusammenfassung =
                QStringLiteral(
                    "alte Anwenderdatei, wird beim nächsten Start übernommen (%1 Anwender)")
                    .arg(g / groesse);
        } else {
            e.ok = false;
            e.zusammenfassung = befund.join(QStringLiteral("; "));
        }
        return e;
    }

    // The user register has no flags and a one-byte number, so it gets a check of its
    // own: whole records, every number its position, short names present and unique.
    TPruefergebnis anwenderPruefen() const {
        TPruefergebnis e;
        e.name = QStringLiteral("anwender_020");
        const QString dat = datei(TAnwender::Dateiname());
        if (!Dateisystem::existiert(dat)) {
            e.zusammenfassung =
                QStringLiteral("nicht vorhanden (wird beim ersten Öffnen angelegt)");
            return e;
        }
        TDatei d = TDatei::oeffnen(dat, TDatei::Modus::Lesen, umgebung_->wartezeit);
        d.sperren(TSperrbereich::Alle(), false, umgebung_->wartezeit);
        const QByteArray alle = d.lesen(0, d.groesse());
        constexpr qsizetype groesse = sizeof(AnwenderSatz);
        QStringList fehler;
        if (alle.size() % groesse != 0)
            fehler
                << QStringLiteral(
                       "%1 Bytes sind keine ganze Zahl von Sätzen zu %2 Bytes (%3 Bytes zu viel)")
                       .arg(alle.size())
                       .arg(groesse)
                       .arg(alle.size() % groesse);
        const qsizetype n = alle.size() / groesse;
        if (n > TAnwender::Groesste)
            fehler << QStringLiteral("%1 Anwender, höchstens %2 sind möglich")
                          .arg(n)
                          .arg(TAnwender::Groesste);
        QStringList kuerzel;
        for (qsizetype i = 0; i < n; ++i) {
            AnwenderSatz s;
            std::memcpy(&s, alle.constData() + i * groesse, sizeof s);
            if (s.Nummer != i + 1)
                fehler << QStringLiteral("Satz %1 hat die Nummer %2").arg(i + 1).arg(s.Nummer);
            const auto laengePruefen = [&](const char* feld, const auto& kurz) {
                if (kurz.laenge > kurz.Kapazitaet)
                    fehler << QStringLiteral(
                                  "Satz %1: %2 hat das Längenbyte %3, höchstens %4 sind möglich")
                                  .arg(i + 1)
                                  .arg(QLatin1String(feld))
                                  .arg(kurz.laenge)
                                  .arg(kurz.Kapazitaet);
            };
            laengePruefen("Name", s.Name);
            laengePruefen("Spitzname", s.Spitzname);
            laengePruefen("Passwort", s.Passwort);
            laengePruefen("Drucker", s.Drucker);
            laengePruefen("Port", s.Port);
            for (const auto& l : s.LetzteDateien)
                laengePruefen("LetzteDateien", l);
            const QString k = s.Kuerzel.text().toUpper();
            if (s.Kuerzel.laenge > 3 || k.trimmed().isEmpty())
                fehler << QStringLiteral("Satz %1 hat kein gültiges Kürzel").arg(i + 1);
            else if (kuerzel.contains(k))
                fehler << QStringLiteral("das Kürzel %1 gibt es mehrmals").arg(k);
            kuerzel << k;
        }
        if (fehler.isEmpty()) {
            e.zusammenfassung = QStringLiteral("in Ordnung (%1 Anwender)").arg(n);
        } else {
            e.ok = false;
            e.zusammenfassung = QStringLiteral("FEHLER: ") + fehler.join(QStringLiteral("; "));
        }
        return e;
    }

    // One JSON object per user. The password field never leaves the file: only
    // whether there is one, and whether it is still in the old plain form.
    int anwenderAusgeben() {
        const QString dat = datei(TAnwender::Dateiname());
        if (!Dateisystem::existiert(dat))
            return scheitern(
                QStringLiteral("Im Datenverzeichnis gibt es keine Anwender (%1 fehlt).")
                    .arg(TAnwender::Dateiname()));
        TDatei d = TDatei::oeffnen(dat, TDatei::Modus::Lesen, umgebung_->wartezeit);
        d.sperren(TSperrbereich::Alle(), false, umgebung_->wartezeit);
        const QByteArray alle = d.lesen(0, d.groesse());
        constexpr qsizetype groesse = sizeof(AnwenderSatz);
        const auto ja = [](bool b) { return b ? "true" : "false"; };
        for (qsizetype i = 0; i < alle.size() / groesse; ++i) {
            AnwenderSatz s;
            std::memcpy(&s, alle.constData() + i * groesse, sizeof s);
            QStringList module;
            for (std::uint8_t m : s.Module) {
                if (m == 255)
                    break;
                module << QString::number(m);
            }
            QStringList letzte;
            for (std::int32_t l : s.LetzteNummern)
                letzte << QString::number(l);
            aufruf_.aus << "{\"Nummer\":" << s.Nummer << ",\"Aktiv\":" << ja(s.Aktiv != 0)
                        << ",\"Kuerzel\":" << json(s.Kuerzel.text())
                        << ",\"Name\":" << json(s.Name.text())
                        << ",\"Spitzname\":" << json(s.Spitzname.text())
                        << ",\"Admin\":" << ja(s.Admin != 0)
                        << ",\"PasswortGesetzt\":" << ja(s.Passwort.laenge > 0)
                        << ",\"PasswortAltesFormat\":" << ja(Passwort::IstKlartext(s.Passwort))
                        << ",\"Module\":[" << module.join(QLatin1Char(',')) << "]"
                        << ",\"LetztesModul\":" << s.LetztesModul
                        << ",\"Tonsignale\":" << ja(s.Tonsignale != 0)
                        << ",\"Drucker\":" << json(s.Drucker.text())
                        << ",\"Port\":" << json(s.Port.text())
                        << ",\"Terminkonflikte\":" << ja(s.TerminkonfliktWarnen != 0)
                        << ",\"Erinnerungszeit\":" << s.Erinnerungszeit
                        << ",\"FreigabeNoetig\":" << ja(s.FreigabeNoetig != 0)
                        << ",\"Benachrichtigung\":" << ja(s.Benachrichtigung != 0)
                        << ",\"LetzteNummern\":[" << letzte.join(QLatin1Char(',')) << "]}\n";
        }
        aufruf_.aus.flush();
        if (alle.size() % groesse != 0)
            return scheitern(
                QStringLiteral("Die Datei %1 endet mit einem unvollständigen Satz (%2 Bytes).")
                    .arg(TAnwender::Dateiname())
                    .arg(alle.size() % groesse));
        return 0;
    }

    // The templates have no flags and keep their numbers with gaps: whole records, memo
    // references inside the memo file, names present and unique without regard to case.
    struct TVorlagenDateien {
        QByteArray saetze, texte;
        bool da = false;
    };
    TVorlagenDateien vorlagenLesen() const {
        TVorlagenDateien v;
        const QString dat = datei(TVorlagen::Basisname() + QStringLiteral(".dat"));
        const QString txm = datei(TVorlagen::Basisname() + QStringLiteral(".txm"));
        if (!Dateisystem::existiert(dat))
            return v;
        v.da = true;
        TDatei d = TDatei::oeffnen(dat, TDatei::Modus::Lesen, umgebung_->wartezeit);
        v.saetze = d.lesen(0, d.groesse());
        if (Dateisystem::existiert(txm)) {
            TDatei t = TDatei::oeffnen(txm, TDatei::Modus::Lesen, umgebung_->wartezeit);
            v.texte = t.lesen(0, t.groesse());
        }
        return v;
    }

    TPruefergebnis vorlagenPruefen() const {
        TPruefergebnis e;
        e.name = TVorlagen::Basisname();
        const TVorlagenDateien v = vorlagenLesen();
        if (!v.da) {
            e.zusammenfassung =
                QStringLiteral("nicht vorhanden (wird beim ersten Öffnen angelegt)");
            return e;
        }
        constexpr qsizetype groesse = sizeof(VorlageSatz);
        QStringList fehler;
        if (v.saetze.size() % groesse != 0)
            fehler << QStringLiteral("%1 Bytes sind keine ganze Zahl von Sätzen zu %2 Bytes")
                          .arg(v.saetze.size())
                          .arg(groesse);
        QStringList namen;
        const qsizetype n = v.saetze.size() / groesse;
        for (qsizetype i = 0; i < n; ++i) {
            VorlageSatz s;
            std::memcpy(&s, v.saetze.constData() + i * groesse, sizeof s);
            const std::int64_t pos = s.Textposition, len = s.Textlaenge;
            if (!((pos == -1 && len >= 0) || (pos >= 0 && len >= 0 && pos + len <= v.texte.size())))
                fehler << QStringLiteral("Vorlage %1 verweist auf Position %2, Länge %3")
                              .arg(s.Nummer)
                              .arg(pos)
                              .arg(len);
            const QString name = s.Name.text().toUpper();
            if (s.Name.laenge > 30 || name.isEmpty())
                fehler << QStringLiteral("Vorlage %1 hat keinen gültigen Namen").arg(s.Nummer);
            else if (namen.contains(name))
                fehler << QStringLiteral("den Namen %1 gibt es mehrmals").arg(name);
            namen << name;
        }
        if (fehler.isEmpty()) {
            e.zusammenfassung = QStringLiteral("in Ordnung (%1 Vorlagen)").arg(n);
        } else {
            e.ok = false;
            e.zusammenfassung = QStringLiteral("FEHLER: ") + fehler.join(QStringLiteral("; "));
        }
        return e;
    }

    int vorlagenAusgeben() {
        const TVorlagenDateien v = vorlagenLesen();
        if (!v.da)
            return scheitern(
                QStringLiteral("Im Datenverzeichnis gibt es keine Vorlagen (%1.dat fehlt).")
                    .arg(TVorlagen::Basisname()));
        constexpr qsizetype groesse = sizeof(VorlageSatz);
        for (qsizetype i = 0; i < v.saetze.size() / groesse; ++i) {
            VorlageSatz s;
            std::memcpy(&s, v.saetze.constData() + i * groesse, sizeof s);
            QString text;
            if (s.Textposition >= 0 && s.Textlaenge > 0 && s.Textposition < v.texte.size())
                text = Win1252::dekodieren(v.texte.mid(s.Textposition, s.Textlaenge));
            aufruf_.aus << "{\"Nummer\":" << s.Nummer << ",\"Name\":" << json(s.Name.text())
                        << ",\"Vordefiniert\":" << (s.Vordefiniert != 0 ? "true" : "false")
                        << ",\"Textposition\":" << s.Textposition
                        << ",\"Textlaenge\":" << s.Textlaenge << ",\"Text\":" << json(text)
                        << "}\n";
        }
        aufruf_.aus.flush();
        if (v.saetze.size() % groesse != 0)
            return scheitern(
                QStringLiteral("Die Datei %1.dat endet mit einem unvollständigen Satz.")
                    .arg(TVorlagen::Basisname()));
        return 0;
    }

    // Exactly the line a workstation appends, under the same lock.
    int nachricht() {
        if (args_.size() != 8)
            throw Fehlaufruf{};
        const auto von = zahl(QStringLiteral("--von"));
        const auto an = zahl(QStringLiteral("--an"));
        const int ti = static_cast<int>(args_.indexOf(QStringLiteral("--text")));
        if (!von || !an || ti < 0 || ti + 1 >= args_.size())
            throw Fehlaufruf{};
        if (*von < 1 || *von > TAnwender::Groesste)
            return scheitern(QStringLiteral("--von muss eine Anwendernummer von 1 bis 254 sein."));
        if (*an < 1 || *an > TAnwender::Groesste)
            return scheitern(QStringLiteral("--an muss eine Anwendernummer von 1 bis 254 sein."));
        const QString text = args_[ti + 1];
        const QChar falsch = Win1252::ersterNichtDarstellbarer(text);
        if (!falsch.isNull())
            return scheitern(
                QStringLiteral("Das Zeichen \"%1\" lässt sich in einer Nachricht nicht speichern.")
                    .arg(falsch));
        Nachrichten::Anhaengen(*umgebung_, *an, *von, text);
        aufruf_.aus << "Nachricht für Anwender " << *an << " geschrieben." << Qt::endl;
        return 0;
    }

    static QString json(const QString& s) {
        QString r = QStringLiteral("\"");
        for (QChar c : s) {
            switch (c.unicode()) {
            case '"':
                r += QStringLiteral("\\\"");
                break;
            case '\\':
                r += QStringLiteral("\\\\");
                break;
            case '\n':
                r += QStringLiteral("\\n");
                break;
            case '\r':
                r += QStringLiteral("\\r");
                break;
            case '\t':
                r += QStringLiteral("\\t");
                break;
            default:
                if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0))
                    r += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
                else
                    r += c;
            }
        }
        return r + QLatin1Char('"');
    }

    static QString zeitpunkt(double tage) {
        const QDateTime t = Datum::zuZeitpunkt(tage);
        if (!t.isValid())
            return QStringLiteral("null");
        QString s = t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        if (t.time().msec() != 0)
            s += t.toString(QStringLiteral(".zzz"));
        return json(s);
    }

    int ausgeben(const QString& name) {
        registerPruefen(name, true);
        auto anwesend = TAnwesenheit::lesendAnmelden(verzeichnis_);
        if (name == QLatin1String("anwender"))
            return anwenderAusgeben();
        if (name == QLatin1String("vorlagen"))
            return vorlagenAusgeben();
        Ersetzung::Vollenden(*umgebung_, notizenPaar());
        const TRegisterArt art = TNotizen::Beschreibung();
        const QString dat = datei(art.dateiBasisname + QStringLiteral(".dat"));
        const QString txm = datei(art.dateiBasisname + QStringLiteral(".txm"));
        if (!Dateisystem::existiert(dat))
            return scheitern(
                QStringLiteral("Im Datenverzeichnis gibt es keine Notizen (%1.dat fehlt).")
                    .arg(art.dateiBasisname));
        TDatei d = TDatei::oeffnen(dat, TDatei::Modus::Lesen, umgebung_->wartezeit);
        d.sperren(TSperrbereich::Alle(), false, umgebung_->wartezeit);
        const QByteArray alle = d.lesen(0, d.groesse());
        QByteArray texte;
        if (Dateisystem::existiert(txm)) {
            TDatei t = TDatei::oeffnen(txm, TDatei::Modus::Lesen, umgebung_->wartezeit);
            texte = t.lesen(0, t.groesse());
        }
        const qsizetype n = alle.size() / static_cast<qsizetype>(sizeof(NotizSatz));
        for (qsizetype i = 0; i < n; ++i) {
            NotizSatz s;
            std::memcpy(&s, alle.constData() + i * static_cast<qsizetype>(sizeof s), sizeof s);
            QString text;
            if (s.Textposition >= 0 && s.Textlaenge > 0 && s.Textposition < texte.size())
                text = Win1252::dekodieren(texte.mid(s.Textposition, s.Textlaenge));
            aufruf_.aus << "{\"Nummer\":" << s.Nummer
                        << ",\"Geloescht\":" << (s.Geloescht != 0 ? "true" : "false")
                        << ",\"Gesperrt\":" << (s.Gesperrt != 0 ? "true" : "false")
                        << ",\"Wichtig\":" << (s.Wichtig != 0 ? "true" : "false")
                        << ",\"Textposition\":" << s.Textposition
                        << ",\"Textlaenge\":" << s.Textlaenge
                        << ",\"Zeitstempel\":" << zeitpunkt(s.Zeitstempel)
                        << ",\"Ersteller\":" << s.Ersteller << ",\"HV\":" << s.HV
                        << ",\"Kategorie\":" << s.Kategorie << ",\"Text\":" << json(text) << "}\n";
        }
        aufruf_.aus.flush();
        if (alle.size() % static_cast<qsizetype>(sizeof(NotizSatz)) != 0)
            return scheitern(
                QStringLiteral("Die Datei %1.dat endet mit einem unvollständigen Satz (%2 Bytes).")
                    .arg(art.dateiBasisname)
                    .arg(alle.size() % static_cast<qsizetype>(sizeof(NotizSatz))));
        return 0;
    }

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
        if (*von < 0 || *von > 254)
            return scheitern(QStringLiteral("--von muss eine Anwendernummer von 0 bis 254 sein."));
        if (*an < 0 || *an > 254)
            return scheitern(QStringLiteral("--an muss eine Anwendernummer von 0 bis 254 sein "
                                            "(Notizen für alle legt das Programm an)."));
        QString text = args_[ti + 1];
        // Notes keep Windows line ends; scripts usually hand over bare line feeds.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        if (text.trimmed().isEmpty())
            return scheitern(QStringLiteral("Ohne Text lege ich keine Notiz an."));
        const QChar falsch = Win1252::ersterNichtDarstellbarer(text);
        if (!falsch.isNull())
            return scheitern(
                QStringLiteral("Das Zeichen \"%1\" lässt sich in einer Notiz nicht speichern.")
                    .arg(falsch));

        auto anwesend = TAnwesenheit::anmelden(verzeichnis_);
        TNotizen notizen(umgebung_, {});
        TNotiz& n = notizen.Neu();
        n.Wichtig = 1;
        n.Zeitstempel = Datum::ausZeitpunkt(umgebung_->jetzt());
        n.Ersteller = static_cast<std::uint8_t>(*von);
        n.HV = static_cast<std::uint8_t>(*an);
        const int index = notizen.LetzterIndex();
        notizen.TextSetzen(index, text);
        const TStatus st = notizen.Speichern(index);
        if (!st)
            return scheitern(st.text());
        aufruf_.aus << "Notiz Nr. " << notizen.Eintrag(index).Nummer << " für Anwender " << *an
                    << " angelegt." << Qt::endl;
        return 0;
    }

    int reorganisieren(const QString& name) {
        registerPruefen(name);
        auto allein = TAnwesenheit::alleinAnmelden(verzeichnis_);
        if (!allein) {
            return scheitern(
                QStringLiteral("Das Datenverzeichnis \"%1\" wird gerade von einem anderen "
                               "Programm benutzt. Reorganisieren geht nur, wenn alle "
                               "Arbeitsplätze Tavrion beendet haben.")
                    .arg(verzeichnis_));
        }
        TNotizen notizen(umgebung_, {});
        const auto bericht = notizen.ReorganisierenMitBericht();
        if (bericht.restBytes > 0) {
            aufruf_.aus << "Notizen: ein unvollständiger Satz am Ende (" << bericht.restBytes
                        << " Bytes) wurde entfernt; die beschädigte Datei liegt in "
                        << bericht.sicherung << Qt::endl;
        }
        aufruf_.aus << "Notizen: " << bericht.entfernt << " gelöscht" << Qt::endl;
        if (bericht.texteGekuerzt > 0) {
            aufruf_.aus << "Notizen: " << bericht.texteGekuerzt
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
        return Befehl(argumente, aufruf).ausfuehren();
    } catch (const Fehlaufruf& f) {
        if (!f.text.isEmpty())
            aufruf.fehler << f.text << Qt::endl;
        aufruf.fehler << Hilfe;
        aufruf.fehler.flush();
        return 2;
    } catch (const StoreFehler& f) {
        aufruf.fehler << f.text() << Qt::endl;
        return 1;
    }
}
