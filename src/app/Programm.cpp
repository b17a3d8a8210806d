/*
 * Starts the program, ties its parts together and takes them down again. Starten fills the hooks
 * of the start-up sequence, which calls them to read the settings, sign the user in and create the
 * stores. Only when that has succeeded are the main window, the reminder, the mail pass and the
 * desktop built, each on top of the ones before. They reach each other through callbacks that hold
 * the program object, so the order of building and the order in the destructor must be kept.
 */
#include "Programm.h"

#include "Autotext.h"
#include "HauptFormular.h"
#include "Module.h"
#include "mail/Postabruf.h"
#include "notes/Notizen.h"
#include "notes/ui/WeckerFormular.h"
#include "platform/Desktop.h"
#include "shell/Anwender.h"
#include "shell/Arbeitsplatz.h"
#include "shell/Festeinstellungen.h"
#include "shell/Meldungen.h"
#include "shell/Systemhilfen.h"
#include "shell/Vorlagen.h"
#include "shell/ui/Absicherung.h"
#include "shell/ui/Anmeldung.h"
#include "shell/ui/ChatFormular.h"
#include "shell/ui/Fensterliste.h"
#include "shell/ui/Meldungen.h"
#include "shell/ui/VorlagenFormular.h"
#include "store/Umgebung.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Store messages (a text past the end of its file, a finished migration) as boxes.
struct TBoxMeldungen : IStoreMeldungen {
    // The leading :: is needed: without it the method would find its own name and call itself
    // without end.
    void Information(const QString& text) override { ::Information(text); }
};
// The store environment keeps a plain pointer to this object, so it is a global that outlasts any
// TProgramm living in main.
TBoxMeldungen boxMeldungen;

} // namespace

TProgramm::TProgramm(TStartumgebung u) : ablauf(std::move(u)) {}

// Left alone, the members would go in reverse order of declaration, and meldungen, declared before
// haupt, would outlive the window it writes to. The stores are in the base class and go after all
// members.
TProgramm::~TProgramm() {
    // The main window and the desktop go before the stores they use; the services that
    // write into the main window go before it; a mail pass still running ends at once.
    postabrufHintergrund.reset();
    autotext.reset();
    wecker.reset();
    meldungen.reset();
    desktop.reset();
    haupt.reset();
    fenster.reset();
}

bool TProgramm::Starten() {
    splash_ = std::make_unique<QWidget>();
    splash_->setWindowTitle(QStringLiteral("Tavrion wird gestartet"));
    auto* spalte = new QVBoxLayout(splash_.get());
    auto* text = new QLabel(QStringLiteral("Tavrion wird gestartet"), splash_.get());
    text->setAlignment(Qt::AlignCenter);
    spalte->addWidget(text);
    if (QScreen* bildschirm = QGuiApplication::primaryScreen())
        splash_->setGeometry(bildschirm->availableGeometry());
    splash_->showMaximized();
    // The start-up below runs in one go on this thread, so the splash window gets its chance to be
    // painted here.
    QApplication::processEvents();

    // Called only when the root has no mandant.ini. The name entered is not kept here; the tenant
    // is read from the settings in the next hook.
    ablauf.mandantAnlegen = [this](TStartablauf& a) {
        QString name;
        return MandantErfragen(splash_.get(), a.wurzel, &name);
    };
    ablauf.einstellungenLesen = [this](TStartablauf& a) {
        einstellungen = std::make_unique<TFesteinstellungen>(
            DateiImOrdner(a.persoenlicherOrdner, QStringLiteral("Tavrion.stf")), a.wurzel);
        a.mandant = einstellungen->Mandant;
        if (const QString hinweis = einstellungen->MandantHinweis(); !hinweis.isEmpty())
            Information(hinweis);
        QString logo = einstellungen->Logoname;
        logo.replace(QLatin1Char('\\'), QLatin1Char('/')); // written on Windows, as like as not
        // Only the local copy has its slashes turned: "bilder\logo.bmp" is looked for as
        // "bilder/logo.bmp" under the root, while the message shows the name as it was entered. No
        // logo name means no check.
        if (!logo.isEmpty() && !QFile::exists(DateiImOrdner(a.wurzel, logo))) {
            Fehler(QStringLiteral("Datei %1 nicht gefunden!").arg(einstellungen->Logoname));
            return false;
        }
        konverterpfad = Arbeitsplatz::Konverterpfad();
        return true;
    };
    ablauf.anmelden = [this](TStartablauf& a) {
        umgebung = TStoreUmgebung::fuer(a.datenverzeichnis);
        // Set before the sign-in, so that store messages raised from then on have somewhere to go.
        umgebung->meldungen = &boxMeldungen;
        const QString wurzel = a.wurzel;
        anwender = Anmelden(umgebung, a.programmtitel, splash_.get(),
                            [wurzel] { return KennwoerterVerschluesselt(wurzel); });
        return anwender != nullptr;
    };
    ablauf.storesErstellen = [this](TStartablauf& a) {
        if (a.aktuellerStore == QLatin1String("s_StErstelleMeldungen")) {
            // The status memo exists once the main window does; messages are shown only
            // after the service is started, which is then.
            meldungen = std::make_unique<TMeldungen>(umgebung, *anwender, [this](const QString& z) {
                if (haupt)
                    haupt->StatusZeile(z);
            });
            return true;
        }
        // One call serves one sound, but goes through the whole table: a register is created under
        // its erstellklang and loaded under its ladeklang, which may come in different calls.
        for (const TRegistereintrag& r : Registertabelle()) {
            QString vorspann = r.erstellfehler;
            try {
                if (r.erstellen && r.erstellklang == a.aktuellerStore)
                    r.erstellen(*this, umgebung);
                // The prefix belongs to creating only. A failure there reads as erstellfehler plus
                // the store's text; once creating is done, a failure in loading shows the store's
                // text alone.
                vorspann.clear();
                if (r.laden && r.ladeklang == a.aktuellerStore)
                    r.laden(*this);
            } catch (const StoreFehler& f) {
                Fehler(vorspann + f.text());
                return false;
            }
        }
        return true;
    };

    const bool ok = ablauf.Ausfuehren();
    splash_->close();
    splash_.reset();
    if (!ok)
        return false;

    // Store errors end here as a message box, so the module windows that send a line need not
    // catch them.
    nachrichtSenden = [this](int an, const QString& nachricht) {
        try {
            meldungen->NachrichtSenden(an, nachricht, false);
        } catch (const StoreFehler& f) {
            Fehler(f.text());
        }
    };
    vorlagentext = [this](const QString& name) -> std::optional<QString> {
        // Checked first so that an unknown name gives nullopt and stays distinct from a template
        // whose text is empty.
        if (vorlagen->IndexVonName(name) < 0)
            return std::nullopt;
        return vorlagen->Vorlagentext(name);
    };
    fenster = std::make_unique<TFensterliste>();
    haupt = std::make_unique<THauptFormular>(*fenster, *anwender);
    haupt->ModuleSetzen(Modulfenster(*this));
    verbinden();
    haupt->FensterOeffnen(false);
    // Without an appointment store there is no reminder service, and onWecker stays unset.
    if (termine) {
        TWeckerDienst::TDienste d;
        TAnwender* benutzer = anwender.get();
        d.anwender = [benutzer] { return int(benutzer->AktuellerAnwender().Nummer); };
        d.erinnerungszeit = [benutzer] {
            // 1 to 99 is taken as it stands, anything else becomes 1: 15 stays 15, while 0 and 100
            // both give 1.
            const int m = benutzer->AktuellerAnwender().Erinnerungszeit;
            return m >= 1 && m <= 99 ? m : 1;
        };
        const Terminregeln::TWeckerStand stand(umgebung->datenverzeichnis);
        d.letzterBlick = [stand](int nummer) { return stand.Lesen(nummer); };
        d.blickSetzen = [stand](int nummer, const QDateTime& bis) {
            return stand.Setzen(nummer, bis);
        };
        wecker = std::make_unique<TWeckerDienst>(*termine, haupt.get(), std::move(d));
        haupt->onWecker = [this] { wecker->Pruefen(); };
    }
    // A server name of nothing but spaces counts as no mailbox.
    if (notizen && !einstellungen->MailEmpfangen.Posteingangsserver.trimmed().isEmpty()) {
        postabruf = std::make_unique<TPostabrufMelder>();
        postabrufHintergrund = std::make_unique<TPostabrufHintergrund>();
        haupt->onMailempfang = [this] {
            // A pass still waiting for a slow server is not joined by a second one.
            if (postabrufHintergrund->Laeuft() || !postabruf->Faellig())
                return;
            postabrufHintergrund->Starten(
                einstellungen->MailEmpfangen, *umgebung, anwender->AktuellerAnwender().Nummer,
                [this](const TAbrufbericht& bericht) {
                    for (const QString& zeile : postabruf->Melden(bericht))
                        haupt->StatusZeile(zeile);
                });
        };
    }
    // Comes after onWecker and onMailempfang are set, because this call deals with the timers that
    // lead to them.
    haupt->StartAbschliessen(ablauf.programmtitel, ablauf.mandant);
    meldungen->Starten();

    desktop = DesktopErzeugen();
    haupt->setDesktop(desktop.get());
    desktop->HotkeysAnmelden(Gesichert([this](IDesktop::THotkey h) {
        if (h == IDesktop::THotkey::Hauptfenster)
            haupt->HotkeyHauptfenster();
        else
            haupt->HotkeyChat();
    }));
    // Must exist before the keyboard hook starts: a typed character goes to the main window, which
    // collects it and calls onAutotext, and that uses this object.
    autotext = std::make_unique<TAutotext>(*desktop, vorlagentext);
    haupt->onAutotext = [this](const QString& kurzname) { autotext->Ausloesen(kurzname); };
    desktop->TastaturhakenStarten(Gesichert([this](QChar c) { haupt->ZeichenGetippt(c); }));
    if (!desktop->Hinweis().isEmpty())
        haupt->StatusZeile(desktop->Hinweis());
    // Hints gathered during the start-up, such as the one about missing sound, had to wait until
    // there was a status memo.
    for (const QString& zeile : std::as_const(ablauf.StatusHinweise))
        haupt->StatusZeile(zeile);
    return true;
}

// Ties menu items and the chat to their dialogs. The dialogs made here are locals, so they are
// gone when Ausfuehren returns.
void TProgramm::verbinden() {
    THauptFormular* h = haupt.get();
    h->Verbinden(h->Einstellungen_Vorlagen, [this, h] {
        TVorlagenFormular f(h, *vorlagen);
        f.Ausfuehren();
    });
    h->onChat = [this, h] {
        TChatFormular f(h, *anwender, *meldungen);
        f.Ausfuehren();
    };
    h->Verbinden(h->Einstellungen_Anwender, [this, h] {
        // The module list is filled again only when the dialog reports true.
        if (AnwenderverwaltungOeffnen(h, *anwender))
            h->ModullisteFuellen();
    });
    h->Verbinden(h->Einstellungen_Eigene, [this, h] { EinstellungenOeffnen(h, *anwender); });
    h->Verbinden(h->Einstellungen_Allgemein, [this, h] {
        TArbeitsplatzwerte w;
        w.programmtitel = ablauf.programmtitel;
        w.programmpfad = QCoreApplication::applicationFilePath();
        w.autostartordner = Sonderordner(TSonderordner::Autostart);
        w.mandantpfad = Mandantpfad(ablauf.wurzel);
        // Passed as a pointer to the program's own member, so a new path set through it reaches
        // the printing callbacks, which read it at each use.
        w.konverterpfad = &konverterpfad;
        w.wurzel = ablauf.wurzel;
        w.anwender = anwender.get();
        AllgemeineEinstellungenOeffnen(h, w);
    });
}
