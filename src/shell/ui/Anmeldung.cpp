/*
 * Signs the user in at start-up and opens the windows for users and settings. `Anmelden` builds
 * the user store, makes sure at least one user exists, lets one be picked, checks the password and
 * only then marks that user as signed in; every early exit returns nullptr and releases the store
 * with it. The other functions each run one dialog on data owned by the caller and reduce its
 * outcome to a plain result, so callers need not know the dialog classes.
 */
#include "Anmeldung.h"

#include "AnwenderFormular.h"
#include "AnwenderWaehlenFormular.h"
#include "EinstellungenFormular.h"
#include "Meldungen.h"
#include "PasswortFormular.h"
#include "TexteingabeFormular.h"
#include "access/Sound.h"
#include "shell/Anwender.h"
#include "shell/Arbeitsplatz.h"
#include "shell/Passwort.h"

#include <QLabel>

std::unique_ptr<TAnwender> Anmelden(std::shared_ptr<const TStoreUmgebung> umgebung,
                                    const QString& programmtitel, QWidget* eltern,
                                    std::function<bool()> kennwortregel) {
    std::unique_ptr<TAnwender> anwender;
    try {
        anwender = std::make_unique<TAnwender>(std::move(umgebung));
        anwender->KennwortregelSetzen(std::move(kennwortregel));
        anwender->Laden();
    } catch (const StoreFehler& f) {
        // The store's own text says which file and what is wrong with it; without it
        // an administrator has nothing to go on.
        Fehler(QStringLiteral("Fehler beim Erstellen der Anwenderklasse!\r\n") + f.text());
        return nullptr;
    }
    // The number of users decides, not the dialog's result: the administration can be closed
    // without creating anybody, and then there is nobody to pick.
    if (anwender->Anzahl() == 0) {
        TAnwenderFormular verwaltung(eltern, *anwender, true);
        verwaltung.Ausfuehren();
        if (anwender->Anzahl() == 0)
            return nullptr;
    }

    TAnwenderWaehlenFormular wahl(eltern, *anwender, TAnwenderWaehlenFormular::Modus::Anmeldung,
                                  false, programmtitel, Arbeitsplatz::LetzterAnwender());
    if (wahl.Ausfuehren() != QDialog::Accepted)
        return nullptr;
    const int nummer = wahl.Ergebnis();
    TAnwenderI& a = anwender->AnwenderMitNummer(nummer);
    // A user without a password is signed in without being asked. For the others, cancelling and a
    // wrong entry both end the sign-in, but only the wrong entry shows a message.
    if (a.HatPasswort()) {
        TPasswortFormular passwort(eltern);
        if (passwort.Ausfuehren() != QDialog::Accepted)
            return nullptr;
        if (!Passwort::Pruefen(a.Passwort, passwort.Eingabe())) {
            Fehler(QStringLiteral("Hihihi! Falsch!"));
            return nullptr;
        }
    }
    // Noted before `AnmeldenAls`, so the decision below rests on the record as it was when the
    // password was checked.
    const bool klartext = Passwort::IstKlartext(a.Passwort);
    anwender->AnmeldenAls(nummer);
    // An old plain password leaves the file with this first write.
    if (klartext && anwender->KennwoerterVerschluesselt()) {
        // A failed write is shown but does not undo the sign-in: the password was right, and the
        // store is returned all the same.
        if (const TStatus st = anwender->AktuellenSpeichern(); !st.ok())
            Fehler(st.text());
    }
    return anwender;
}

int AnwenderWaehlen(QWidget* eltern, TAnwender& anwender, bool fuerAlle) {
    TAnwenderWaehlenFormular f(eltern, anwender, TAnwenderWaehlenFormular::Modus::Auswahl,
                               fuerAlle);
    return f.Ausfuehren() == QDialog::Accepted ? f.Ergebnis() : 0;
}

// The right is checked only when somebody is signed in, and `AktuellerAnwender` is asked only
// after `Angemeldet` has said so. A refusal returns the same false as a cancelled dialog, so the
// caller rebuilds nothing.
bool AnwenderverwaltungOeffnen(QWidget* eltern, TAnwender& anwender) {
    // The menu offers it to administrators only; whoever else gets here anyway must not
    // hand out rights.
    if (anwender.Angemeldet() && anwender.AktuellerAnwender().Admin == 0) {
        Fehlerton();
        return false;
    }
    TAnwenderFormular f(eltern, anwender);
    return f.Ausfuehren() == QDialog::Accepted;
}

bool EinstellungenOeffnen(QWidget* eltern, TAnwender& anwender) {
    TEinstellungenFormular f(eltern, anwender);
    return f.Ausfuehren() == QDialog::Accepted;
}

bool AllgemeineEinstellungenOeffnen(QWidget* eltern, const TArbeitsplatzwerte& werte) {
    TAllgemeineEinstellungenFormular f(eltern, werte);
    return f.Ausfuehren() == QDialog::Accepted;
}

bool MandantErfragen(QWidget* eltern, const QString& wurzel, QString* name) {
    TTexteingabeFormular f(eltern, QStringLiteral("Namen des neuen Mandanten eingeben"),
                           TTexteingabeFormular::Modus::Mandant, nullptr, wurzel);
    if (f.Ausfuehren() != QDialog::Accepted)
        return false;
    // `name` may be null if the caller needs only the yes or no; after a cancel it keeps its old
    // content.
    if (name)
        *name = f.Text();
    return true;
}

bool JahrErfragen(QWidget* eltern, TAnwender& anwender, bool arbeitszeit) {
    // The working-time window asks in its own words, the field named by the question.
    TTexteingabeFormular f(eltern,
                           arbeitszeit ? QStringLiteral("Jahr zur Anzeige auswählen...")
                                       : QStringLiteral("Jahr zur Anzeige auswählen"),
                           arbeitszeit ? TTexteingabeFormular::Modus::ArbeitszeitJahr
                                       : TTexteingabeFormular::Modus::BwaJahr,
                           &anwender);
    // The label is replaced after construction because it differs from the title: it carries the
    // shortcut letter and has no trailing dots.
    if (arbeitszeit)
        f.lbText->setText(QStringLiteral("&Jahr zur Anzeige auswählen"));
    return f.Ausfuehren() == QDialog::Accepted;
}
