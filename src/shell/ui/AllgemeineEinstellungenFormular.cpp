/*
 * Shows the workstation and tenant settings and writes them in a fixed order when the user
 * confirms. The constructor fills the controls from `werte_` and leaves out what the given values
 * do not support: no seller fields without a tenant file, no password switch without root folder
 * and user store. `OkPruefen` then runs the password switch, the seller data, the autostart entry
 * and the converter path one after the other. The first failure ends the run with false, and the
 * steps before it stay saved.
 */
#include "AllgemeineEinstellungenFormular.h"

#include "Meldungen.h"
#include "access/Braille.h"
#include "shell/Anwender.h"
#include "shell/Arbeitsplatz.h"
#include "shell/Festeinstellungen.h"
#include "store/Windows1252.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

TAllgemeineEinstellungenFormular::TAllgemeineEinstellungenFormular(QWidget* eltern,
                                                                   const TArbeitsplatzwerte& werte)
    : TbDialog(eltern, QStringLiteral("Allgemeine Einstellungen")), werte_(werte) {
    setObjectName(QStringLiteral("AllgemeineEinstellungenFormular"));
    chAutostart = new QCheckBox(QStringLiteral("Tavrion mit &Windows starten?"), this);
    chAutostart->setObjectName(QStringLiteral("chAutostart"));
    chKennwoerter = new QCheckBox(QStringLiteral("&Kennwörter verschlüsselt speichern"), this);
    chKennwoerter->setObjectName(QStringLiteral("chKennwoerter"));
    auto* lbRtfc = new QLabel(QStringLiteral("&Pfad zu RTFC:"), this);
    edRtfc = new QLineEdit(this);
    edRtfc->setObjectName(QStringLiteral("edRtfc"));
    lbRtfc->setBuddy(edRtfc);
    scDurchsuchen = new QPushButton(QStringLiteral("&Durchsuchen..."), this);
    scDurchsuchen->setObjectName(QStringLiteral("scDurchsuchen"));
    lbStatus = new QLabel(this);
    lbStatus->setObjectName(QStringLiteral("lbStatus"));
    lbStatus->setWordWrap(true);
    // Read with the window, so the screen reader says it when the window opens.
    lbStatus->setFocusPolicy(Qt::NoFocus);
    Inhalt()->addWidget(chAutostart);
    Inhalt()->addWidget(chKennwoerter);
    Inhalt()->addWidget(lbRtfc);
    auto* zeile = new QHBoxLayout();
    zeile->addWidget(edRtfc, 1);
    zeile->addWidget(scDurchsuchen);
    Inhalt()->addLayout(zeile);
    Inhalt()->addWidget(lbStatus);

    // Without a tenant file the pointers in `edFirma` stay null, which `firmaSpeichern` takes as
    // the sign that there is nothing to save.
    if (!werte_.mandantpfad.isEmpty()) {
        // Shortcuts chosen around the ones above and the buttons (&Ok, &Abbrechen).
        static const std::array<const char*, 10> beschriftung{
            "Firmen&name:",      "&Straße:",    "P&LZ:",          "O&rt:",
            "Land (&ISO-Code):", "&USt-IdNr.:", "S&teuernummer:", "Ansprec&hpartner:",
            "Tele&fon:",         "E-&Mail:"};
        auto* titel =
            new QLabel(QStringLiteral("Firmendaten für Rechnungen und E-Rechnungen (Datei %1):")
                           .arg(werte_.mandantpfad),
                       this);
        titel->setWordWrap(true);
        Inhalt()->addWidget(titel);
        auto* form = new QFormLayout();
        const TFirma firma = FirmaLesen(werte_.mandantpfad);
        // One index serves the label, the field description and the edit box, so `beschriftung`,
        // `TFirma::Felder` and `edFirma` must keep the same order and length. `firmaSpeichern`
        // also relies on it when it addresses the country as number 4.
        for (std::size_t i = 0; i < edFirma.size(); ++i) {
            const TFirma::Feld& feld = TFirma::Felder[i];
            auto* ed = new QLineEdit(firma.*feld.wert, this);
            ed->setObjectName(
                QStringLiteral("edFirma%1").arg(QString::fromLatin1(feld.schluessel)));
            auto* lb = new QLabel(QString::fromUtf8(beschriftung[i]), this);
            // The buddy makes the label's shortcut letter move the focus into the edit box.
            lb->setBuddy(ed);
            form->addRow(lb, ed);
            edFirma[i] = ed;
        }
        Inhalt()->addLayout(form);
    }
    Inhalt()->addStretch(1);

    const TAutostart autostart(werte_.autostartordner, werte_.programmtitel, werte_.programmpfad);
    chAutostart->setChecked(autostart.Vorhanden());
    // The hidden box is also the marker by which `kennwoerterPruefen` knows that the switch is not
    // on offer.
    if (werte_.wurzel.isEmpty() || !werte_.anwender) {
        chKennwoerter->hide();
    } else if (KennwoerterVerschluesselt(werte_.wurzel)) {
        chKennwoerter->setChecked(true);
        chKennwoerter->setAccessibleDescription(
            QStringLiteral("Eingeschaltet für alle Arbeitsplätze; lässt sich nicht ausschalten."));
    }
    // Without a setting of its own the workstation uses the program's converter.
    const QString pfad =
        Braille::Konverter(werte_.konverterpfad ? *werte_.konverterpfad : QString());
    // A path counts only if a file is really there; otherwise the field shows the placeholder,
    // which `OkPruefen` has to tell apart from a path.
    edRtfc->setText(!pfad.isEmpty() && QFileInfo(pfad).isFile() ? pfad : NichtGefunden());
    // From here on the modified flag means that the user chose the content; `OkPruefen` uses it to
    // leave an untouched default unsaved.
    edRtfc->setModified(false);
    if (!werte_.mandantpfad.isEmpty() && FuerAlleLesbar(werte_.mandantpfad)) {
        lbStatus->setText(
            QStringLiteral("Achtung: Die Datei %1 darf jeder lesen, der an diesen Rechner kommt. "
                           "Sie enthält die Mail-Passwörter; bitte nur dem Besitzer und der "
                           "Gruppe der Mitarbeiter das Lesen erlauben.")
                .arg(werte_.mandantpfad));
        setAccessibleDescription(lbStatus->text());
    }

    DateiWaehlen = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Pfad zu RTFC.exe"), QString(),
                                            QStringLiteral("Braille-Umsetzer (tavrion-brl rtfc.exe "
                                                           "RTFC.exe);;Alle Dateien (*)"));
    };
    connect(scDurchsuchen, &QPushButton::clicked, this, [this] {
        // Looked up at the click, not when connecting, so a function put into `DateiWaehlen` later
        // is the one that runs. An empty function acts like a cancelled dialog.
        const QString datei = DateiWaehlen ? DateiWaehlen() : QString();
        if (datei.isEmpty())
            return;
        edRtfc->setText(datei);
        // setText clears the modified flag. Without setting it again, picking the program's own
        // converter by hand would look like the untouched default and would not be stored.
        edRtfc->setModified(true);
        edRtfc->setFocus();
    });
    chAutostart->setFocus();
}

// The tenant's password switch, first: it is the one step that may be refused.
bool TAllgemeineEinstellungenFormular::kennwoerterPruefen() {
    if (chKennwoerter->isHidden())
        return true;
    // Puts the box back to the state that really holds, moves the focus there and answers false,
    // so a caller can return its result directly.
    const auto zurueck = [this](bool an) {
        chKennwoerter->setChecked(an);
        chKennwoerter->setFocus();
        return false;
    };
    // Asked anew: another workstation may have switched it on since the window opened.
    const bool schonAn = KennwoerterVerschluesselt(werte_.wurzel);
    if (schonAn && !chKennwoerter->isChecked()) {
        Information(QStringLiteral(
            "Die Kennwörter werden schon verschlüsselt gespeichert, und das bleibt so: Aus "
            "einem verschlüsselten Kennwort wird kein lesbares mehr, ältere Tavrion-Versionen "
            "könnten diese Anwender also ohnehin nicht mehr anmelden."));
        return zurueck(true);
    }
    // Two cases end here without a question: already on and still checked, or off and left off.
    // The first also covers a second attempt after a later step failed, when the switch has been
    // on since the first one.
    if (schonAn || !chKennwoerter->isChecked())
        return true;
    if (Frage(QStringLiteral(
            "Sollen alle Kennwörter ab jetzt verschlüsselt gespeichert werden?\r\n\r\n"
            "Danach kann sich kein Anwender mit Kennwort mehr an einer älteren Tavrion-Version "
            "anmelden, die noch mit diesen Daten arbeitet. Das gilt für alle Arbeitsplätze und "
            "lässt sich nicht rückgängig machen.")) != mrJa)
        return zurueck(false);
    // The switch has to be stored before the users are saved, because the save hashes passwords
    // only under the new rule. If storing fails, no user record has been touched and the box goes
    // back to off.
    if (const TStatus st = KennwoerterVerschluesseltEinschalten(werte_.wurzel); !st.ok()) {
        Fehler(st.text());
        return zurueck(false);
    }
    // The whole-file save merges with what other workstations wrote and, under the rule
    // now on, hashes every password in the file.
    if (const TStatus st = werte_.anwender->AlleSpeichern(); !st.ok())
        Fehler(QStringLiteral("Die Kennwörter werden ab jetzt verschlüsselt gespeichert, "
                              "aber die vorhandenen ließen sich gerade nicht alle umstellen: "
                              "%1\r\nDas geschieht beim nächsten \"Fertig\" der "
                              "Anwenderverwaltung und bei jeder Anmeldung.")
                   .arg(st.text()));
    // True even if the save above failed: the rule is already in force and cannot be taken back,
    // so the remaining settings should still be written.
    return true;
}

// The seller data: checked field by field, then only the changed keys written.
bool TAllgemeineEinstellungenFormular::firmaSpeichern() {
    // The ten boxes are created together, so the first one stands for all of them.
    if (!edFirma[0])
        return true;
    TFirma firma;
    for (std::size_t i = 0; i < edFirma.size(); ++i) {
        QLineEdit* ed = edFirma[i];
        const QString text = ed->text().trimmed();
        bool ok = true;
        // Only `ok` matters here; the encoded bytes are dropped. A name such as "Łódź" is refused,
        // as Windows-1252 has no "Ł", while "€" passes. Nothing is written before all ten fields
        // have passed, so a bad one leaves the file as it was.
        Win1252::kodieren(text, &ok);
        if (!ok) {
            Fehler(QStringLiteral("\"%1\" enthält Zeichen, die sich nicht speichern lassen.")
                       .arg(text));
            ed->setFocus();
            return false;
        }
        firma.*TFirma::Felder[i].wert = text;
    }
    // " de " arrives trimmed and becomes "DE", and an empty field becomes "DE" too; "D" and "DEU"
    // fail the pattern below.
    firma.Land = firma.Land.toUpper();
    if (firma.Land.isEmpty())
        firma.Land = QStringLiteral("DE");
    static const QRegularExpression zweiBuchstaben(QStringLiteral("^[A-Z]{2}$"));
    if (!zweiBuchstaben.match(firma.Land).hasMatch()) {
        Fehler(QStringLiteral("Das Land bitte als Code aus zwei Buchstaben angeben, z. B. DE."));
        // Number 4 is the country in the order of the labels and of `TFirma::Felder`.
        edFirma[4]->setFocus();
        return false;
    }
    if (const TStatus st = FirmaSpeichern(werte_.mandantpfad, firma); !st.ok()) {
        Fehler(st.text());
        edFirma[0]->setFocus();
        return false;
    }
    return true;
}

// The order matters: a refused password switch must stop the run before anything else is written.
bool TAllgemeineEinstellungenFormular::OkPruefen() {
    if (!kennwoerterPruefen())
        return false;
    if (!firmaSpeichern())
        return false;
    const TAutostart autostart(werte_.autostartordner, werte_.programmtitel, werte_.programmpfad);
    TStatus st;
    // A checked box writes the entry even if one exists; an unchecked box removes it only if there
    // is one. With neither, `st` keeps its initial value and nothing is written.
    if (chAutostart->isChecked())
        st = autostart.Setzen();
    else if (autostart.Vorhanden())
        st = autostart.Entfernen();
    if (!st.ok()) {
        Fehler(st.text());
        chAutostart->setFocus();
        return false;
    }
    // The placeholder stands for "nothing found", not for a path.
    // Nor does the program's own converter when no other was set: it keeps following
    // the program wherever it is installed.
    const bool platzhalter =
        !edRtfc->isModified() &&
        (edRtfc->text() == NichtGefunden() ||
         (Arbeitsplatz::Konverterpfad().isEmpty() && edRtfc->text() == Braille::Konverter({})));
    // An untouched field showing the placeholder or the program's own converter is left out; any
    // other text is stored if it differs from the stored path. Clearing the field counts as a
    // change as well: the empty path then stored is what the test above reads as no converter of
    // its own.
    if (!platzhalter && edRtfc->text() != Arbeitsplatz::Konverterpfad()) {
        // Kept per desktop user, so the next start finds it again.
        if (!Arbeitsplatz::KonverterpfadSetzen(edRtfc->text())) {
            Fehler(QStringLiteral("Der Pfad des Konverters lässt sich nicht speichern."));
            edRtfc->setFocus();
            return false;
        }
    }
    // Set only after storing succeeded, so the running program does not use a path that the next
    // start would not find. It is also set when the stored path was already the same, since the
    // program-wide value may differ from it.
    if (werte_.konverterpfad && !platzhalter)
        *werte_.konverterpfad = edRtfc->text();
    return true;
}
