/*
 * Turns module numbers into functions that open module windows. Modulfenster pairs the numbers it
 * gets from the register table with the builder functions in the unnamed namespace; calling an
 * entry runs the builder, which creates the window on the stores of the program object. What a
 * window needs from elsewhere, such as a message to a colleague, a choice of address or a print,
 * goes in as callbacks in a service struct. These callbacks hold the program, and some the main
 * window, by reference, so both must outlive the module windows. The stores are dereferenced while
 * a builder runs and must exist by then.
 */
#include "Module.h"

#include "Programm.h"
#include "access/Braille.h"
#include "customers/ui/AdressenHauptFormular.h"
#include "customers/ui/AdressenMailformular.h"
#include "customers/ui/AuftraegeHauptFormular.h"
#include "customers/ui/PostHauptformular.h"
#include "customers/ui/RechnungenHauptFormular.h"
#include "documents/Mailanlagen.h"
#include "documents/ui/ArtikelHauptFormular.h"
#include "documents/ui/DruckFormular.h"
#include "documents/ui/PositionenHauptFormular.h"
#include "documents/ui/VorgangsHauptFormular.h"
#include "notes/ui/NotizHauptFormular.h"
#include "notes/ui/TerminHauptFormular.h"
#include "register/Registertabelle.h"
#include "shell/Anwender.h"
#include "shell/Arbeitsplatz.h"
#include "shell/Festeinstellungen.h"
#include "shell/ui/Anmeldung.h"
#include "shell/ui/Meldungen.h"
#include "store/Datei.h"
#include "worktime/ui/ZeitEintraegeHauptFormular.h"
#include "worktime/ui/ZeiterfassungFormular.h"

namespace {

TGrundformular* notizfenster(TProgramm& programm, THauptFormular& haupt) {
    TNotizDienste dienste;
    // Asked when used: the services may be set up after the window list is made.
    dienste.nachrichtSenden = [&programm](int an, const QString& text) {
        // Calling an empty std::function would throw, so without the service the message is
        // dropped without a word.
        if (programm.nachrichtSenden)
            programm.nachrichtSenden(an, text);
    };
    dienste.vorlagentext = [&programm](const QString& name) -> std::optional<QString> {
        // A missing service and an unknown template name look the same to the window: both give
        // nullopt.
        return programm.vorlagentext ? programm.vorlagentext(name) : std::nullopt;
    };
    dienste.anwenderWaehlen = [&programm](QWidget* eltern, bool fuerAlle) {
        return AnwenderWaehlen(eltern, *programm.anwender, fuerAlle);
    };
    return new TNotizHauptFormular(haupt.Fensterliste(), *programm.notizen, *programm.anwender,
                                   std::move(dienste));
}

// Takes the note store as well as the appointment store, so both must have been created before
// this window is opened.
TGrundformular* terminfenster(TProgramm& programm, THauptFormular& haupt) {
    TTerminDienste dienste;
    dienste.nachrichtSenden = [&programm](int an, const QString& text) {
        if (programm.nachrichtSenden)
            programm.nachrichtSenden(an, text);
    };
    dienste.anwenderWaehlen = [&programm](QWidget* eltern, bool fuerAlle) {
        return AnwenderWaehlen(eltern, *programm.anwender, fuerAlle);
    };
    // Reminders that fall due meanwhile ring once the window has closed.
    dienste.weckerSchalten = [&haupt](bool an) {
        // start() without an argument keeps the timer's interval and counts it from zero, so the
        // first look for due reminders comes one full interval after the window switches them on
        // again.
        if (an)
            haupt.tiWecker->start();
        else
            haupt.tiWecker->stop();
    };
    // Root folder, converter path and the user's port are read at each print, not when the window
    // opens. A converter path changed in the general settings therefore counts for the next print
    // without reopening the window.
    dienste.brailleDrucken = [&programm](const QString& eingabe, const QString& ergebnis) {
        const QString konfiguration =
            Dateisystem::finden(programm.ablauf.wurzel, Braille::ListenKonfiguration());
        return Braille::ListeDrucken(eingabe, ergebnis, konfiguration,
                                     Braille::Konverter(programm.konverterpfad),
                                     programm.anwender->AktuellerAnwender().Port.text());
    };
    return new TTerminHauptFormular(haupt.Fensterliste(), *programm.termine, *programm.notizen,
                                    *programm.anwender, std::move(dienste));
}

TGrundformular* adressfenster(TProgramm& programm, THauptFormular& haupt) {
    TAdressenDienste dienste;
    // The dialog starts from the file remembered last time. Cancelling returns an empty string,
    // which the window has to take as "no import".
    dienste.importdatei = [](QWidget*) {
        QString datei = Arbeitsplatz::Adressimportdatei();
        if (!DateiWaehlen(QStringLiteral("Adressen importieren"), datei,
                          QStringLiteral("Adresslisten (*.asc *.txt);;Alle Dateien (*)")))
            return QString();
        // Stored only after the dialog was confirmed; a cancelled import leaves the remembered
        // file as it was.
        Arbeitsplatz::AdressimportdateiSetzen(datei);
        return datei;
    };
    // Builds the mail window for one address, with the sending account taken from the settings.
    // Without settings there is no account to send from and the result is null, so the caller must
    // be ready to get no window.
    dienste.mailformular = [&programm, &haupt](const TAdresse& a) -> TGrundformular* {
        if (!programm.einstellungen)
            return nullptr;
        return new TAdressenMailformular(
            haupt.Fensterliste(), programm.einstellungen->MailSenden, a,
            [](QWidget*) -> std::optional<QString> {
                // Starts empty, with no remembered file. Cancelling gives nullopt here, not an
                // empty string as in importdatei.
                QString datei;
                if (!DateiWaehlen(QStringLiteral("Datei anfügen..."), datei))
                    return std::nullopt;
                return datei;
            });
    };
    return new TAdressenHauptFormular(haupt.Fensterliste(), *programm.adressen, *programm.anwender,
                                      std::move(dienste));
}

TGrundformular* auftragsfenster(TProgramm& programm, THauptFormular& haupt) {
    TAuftraegeDienste dienste;
    // Opens the address window for picking: it gets the gewaehlt callback, through which the
    // chosen number comes back, and true as its last argument. The import and mail services are
    // not filled in for this use.
    dienste.adressauswahl = [&programm, &haupt](std::function<void(std::int32_t)> gewaehlt) {
        TAdressenDienste ad;
        ad.gewaehlt = std::move(gewaehlt);
        return new TAdressenHauptFormular(haupt.Fensterliste(), *programm.adressen,
                                          *programm.anwender, std::move(ad), true);
    };
    dienste.adresse =
        [&programm](std::int32_t nummer) -> std::optional<std::pair<QString, QString>> {
        programm.adressen->Laden(true);
        const TAdresse& a = programm.adressen->AdresseMitNummer(nummer);
        // The lookup returns a record in any case, so a miss shows only in the number. If 57 is
        // asked for and the record carries another number, the answer is nullopt and not a
        // stranger's name and town.
        if (a.Nummer != nummer)
            return std::nullopt;
        return std::pair{a.Suchbegriff.text(), a.Ort.text()};
    };
    return new TAuftraegeHauptFormular(haupt.Fensterliste(), *programm.auftraege,
                                       *programm.anwender, std::move(dienste));
}

TGrundformular* postfenster(TProgramm& programm, THauptFormular& haupt) {
    TPostDienste dienste;
    dienste.adressauswahl = [&programm, &haupt](std::function<void(std::int32_t)> gewaehlt) {
        TAdressenDienste ad;
        ad.gewaehlt = std::move(gewaehlt);
        return new TAdressenHauptFormular(haupt.Fensterliste(), *programm.adressen,
                                          *programm.anwender, std::move(ad), true);
    };
    // Like the lookup for orders, but the whole record is handed over. It is returned as a copy,
    // so the post window does not hold a reference into the address store.
    dienste.adresse = [&programm](std::int32_t nummer) -> std::optional<TAdresse> {
        programm.adressen->Laden(true);
        const TAdresse& a = programm.adressen->AdresseMitNummer(nummer);
        if (a.Nummer != nummer)
            return std::nullopt;
        return a;
    };
    // Mail account and tracking pages are taken over while the window is being built. Without
    // settings both keep the defaults of the service struct.
    if (programm.einstellungen) {
        dienste.mailkonto = programm.einstellungen->MailSenden;
        const auto& v = programm.einstellungen->Sendungsverfolgung;
        dienste.verfolgung = TSendungsverfolgung::AusEinstellungen(
            v.PaketVerfolgung, v.PaketStartseite, v.BriefVerfolgung, v.BriefStatusseite);
    }
    // Here the window gets plain text: a missing service and an unknown template both become an
    // empty string, so the two cannot be told apart from a template without text.
    dienste.vorlagentext = [&programm](const QString& name) {
        return programm.vorlagentext ? programm.vorlagentext(name).value_or(QString()) : QString();
    };
    dienste.pdfOrdner = [](QWidget*) {
        return ExportordnerWaehlen(QStringLiteral("Postzettel als PDF speichern"));
    };
    return new TPostHauptformular(haupt.Fensterliste(), *programm.post, *programm.anwender,
                                  std::move(dienste));
}

// Needs no callbacks; the invoice window works directly on the invoice store, the note store and
// the user list.
TGrundformular* rechnungsfenster(TProgramm& programm, THauptFormular& haupt) {
    return new TRechnungenHauptFormular(haupt.Fensterliste(), *programm.rechnungen,
                                        *programm.notizen, *programm.anwender);
}

// Has the most services of the builders here, because from a Vorgang the user can reach addresses,
// positions, printing and mail. Those that open a further window return null when the Vorgang
// cannot be found.
TGrundformular* vorgangsfenster(TProgramm& programm, THauptFormular& haupt) {
    TVorgangsDienste dienste;
    dienste.umgebung = programm.umgebung;
    dienste.adressauswahl = [&programm, &haupt](std::function<void(std::int32_t)> gewaehlt) {
        TAdressenDienste ad;
        ad.gewaehlt = std::move(gewaehlt);
        return new TAdressenHauptFormular(haupt.Fensterliste(), *programm.adressen,
                                          *programm.anwender, std::move(ad), true);
    };
    if (programm.einstellungen) {
        // The internal names of the two bank accounts, in the order 0 and 1; the position in this
        // list is what tells them apart.
        dienste.banken = {programm.einstellungen->Bankverbindung(0).Intern,
                          programm.einstellungen->Bankverbindung(1).Intern};
        dienste.mailkonto = programm.einstellungen->MailSenden;
    }
    dienste.vorlagentext = [&programm](const QString& name) {
        return programm.vorlagentext ? programm.vorlagentext(name).value_or(QString()) : QString();
    };
    dienste.brailleDrucken = [&programm](const QString& eingabe, const QString& ergebnis) {
        const QString konfiguration =
            Dateisystem::finden(programm.ablauf.wurzel, Braille::ListenKonfiguration());
        return Braille::ListeDrucken(eingabe, ergebnis, konfiguration,
                                     Braille::Konverter(programm.konverterpfad),
                                     programm.anwender->AktuellerAnwender().Port.text());
    };
    dienste.positionen = [&programm, &haupt](std::int32_t vorgang) -> TGrundformular* {
        // The positions window wants the place in the list, not the number, so the number is
        // translated at the moment of opening. A negative index means that the number is no longer
        // in the list, and no window is made.
        const int index = programm.vorgaenge->IndexVon(vorgang);
        if (index < 0)
            return nullptr;
        return new TwwPositionsHauptFormular(haupt.Fensterliste(), *programm.vorgaenge, index,
                                             *programm.artikel, *programm.anwender,
                                             programm.umgebung);
    };
    // Shared by printing and mailing, so both use the same letterhead. It is loaded anew at each
    // call; without settings an empty TBriefbogen is used. The lambda holds nothing but a
    // reference to the program, so the two callbacks below can each keep a copy of it.
    const auto bogen = [&programm] {
        return programm.einstellungen
                   ? BriefbogenLaden(*programm.einstellungen, programm.ablauf.wurzel)
                   : TBriefbogen{};
    };
    dienste.drucken = [&programm, &haupt, bogen](std::int32_t vorgang, int modus,
                                                 const QString& dateiname) -> TGrundformular* {
        // The document is read from the stores at the time of printing. If it cannot be loaded
        // there is nothing to show, and the caller gets null.
        std::optional<TBelegdaten> d = BelegdatenLaden(programm.umgebung, vorgang);
        if (!d)
            return nullptr;
        // The cast does not check modus: callers must pass the number of an existing TModus value.
        // The document data are moved in, so d is spent afterwards.
        return new TwwDruckformular(haupt.Fensterliste(), std::move(*d), bogen(),
                                    static_cast<TwwDruckformular::TModus>(modus), dateiname, {});
    };
    // Writes the attachments for a mail into the given folder. Problems are not shown here but
    // returned in the result, so the window decides how to tell the user.
    dienste.mailausgabe = [&programm, bogen](std::int32_t vorgang, const QString& dateiname,
                                             const QString& ordner) {
        TVorgangsDienste::TAusgabe a;
        const std::optional<TBelegdaten> d = BelegdatenLaden(programm.umgebung, vorgang);
        if (!d) {
            a.fehler = QStringLiteral("Den Vorgang gibt es nicht mehr.");
            return a;
        }
        // The last argument asks for the electronic invoice. The test for settings comes first,
        // since without them there is no switch to read; the answer is then false.
        const TMailanlagen m = MailanlagenSchreiben(
            *d, bogen(), ordner, dateiname,
            programm.einstellungen && programm.einstellungen->MailSenden.ERechnungAnhaengen);
        // Filled by position, not by name: the order text, pdf, fehler, xml, hinweis must match
        // the order of the fields in TAusgabe. A field inserted there shifts the values here.
        a = {m.text, m.pdf, m.fehler, m.xml, m.hinweis};
        return a;
    };
    return new TwwVorgangsHauptFormular(haupt.Fensterliste(), *programm.vorgaenge,
                                        *programm.adressen, *programm.anwender, std::move(dienste));
}

TGrundformular* artikelfenster(TProgramm& programm, THauptFormular& haupt) {
    return new TArtikelHauptFormular(haupt.Fensterliste(), *programm.artikel, *programm.anwender);
}

// Administrators keep everybody's working time; everybody else only clocks his own.
TGrundformular* zeitfenster(TProgramm& programm, THauptFormular& haupt) {
    TZeitDienste dienste;
    dienste.umgebung = programm.umgebung;
    dienste.anwenderWaehlen = [&programm](QWidget* eltern) {
        return AnwenderWaehlen(eltern, *programm.anwender, false);
    };
    dienste.jahrWaehlen = [&programm](QWidget* eltern) {
        return JahrErfragen(eltern, *programm.anwender, true);
    };
    // Decided each time the window is opened, from the user signed in at that moment. Both windows
    // take the same services, and only one branch runs, so moving them in either is fine.
    if (programm.anwender->AktuellerAnwender().Admin != 0)
        return new TZeitEintraegeHauptFormular(haupt.Fensterliste(), *programm.anwender,
                                               std::move(dienste));
    return new TZeiterfassungFormular(haupt.Fensterliste(), *programm.anwender, std::move(dienste));
}

} // namespace

// Walks the module numbers of the register table and makes an entry for those that have a builder.
// For number 6 the switch picks postfenster, and calling entry 6 with the main window runs
// postfenster(programm, h). To add a module, write a builder and give it a case here.
std::map<int, THauptFormular::TModulFabrik> Modulfenster(TProgramm& programm) {
    std::map<int, THauptFormular::TModulFabrik> fenster;
    for (int modul : ModuleMitRegister()) {
        // Set back to null on each pass. A number without a case, such as 3, leaves it null and
        // gets no entry, so it never carries over the builder of the number before.
        TGrundformular* (*oeffnen)(TProgramm&, THauptFormular&) = nullptr;
        switch (modul) {
        case 0:
            oeffnen = notizfenster;
            break;
        case 1:
            oeffnen = terminfenster;
            break;
        case 2:
            oeffnen = adressfenster;
            break;
        case 6:
            oeffnen = postfenster;
            break;
        case 7:
            oeffnen = auftragsfenster;
            break;
        case 10:
            oeffnen = zeitfenster;
            break;
        case 11:
            oeffnen = rechnungsfenster;
            break;
        case 12:
            oeffnen = vorgangsfenster;
            break;
        case 13:
            oeffnen = artikelfenster;
            break;
        default:
            break;
        }
        // The builder's address is captured by value because the variable ends with this pass of
        // the loop; the program is captured by reference and must outlive the map.
        if (oeffnen)
            fenster[modul] = [&programm, oeffnen](THauptFormular& h) {
                return oeffnen(programm, h);
            };
    }
    return fenster;
}
