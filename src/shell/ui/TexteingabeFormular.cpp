/*
 * Runs one input line for several purposes, chosen by the mode given at construction. The
 * constructor presets the field from the user's record or the search text, and OkPruefen later
 * checks the input and stores it in the place that belongs to the mode. The user and the root
 * folder are borrowed or copied at construction; the user object must outlive the form.
 */
#include "TexteingabeFormular.h"

#include "Meldungen.h"
#include "shell/Anwender.h"
#include "shell/Festeinstellungen.h"
#include "shell/Programmwerte.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TTexteingabeFormular::TTexteingabeFormular(QWidget* eltern, const QString& titel, Modus modus,
                                           TAnwender* anwender, QString wurzel)
    : TbDialog(eltern, titel), modus_(modus), anwender_(anwender), wurzel_(std::move(wurzel)) {
    setObjectName(QStringLiteral("TexteingabeFormular"));
    lbText = new QLabel(QStringLiteral("&Text:"), this);
    lbText->setObjectName(QStringLiteral("lbText"));
    edText = new QLineEdit(this);
    edText->setObjectName(QStringLiteral("edText"));
    // Set before the mode fills the field, so a longer preset is cut to 20 characters.
    edText->setMaxLength(20);
    lbText->setBuddy(edText);
    Inhalt()->addWidget(lbText);
    Inhalt()->addWidget(edText);
    Inhalt()->addStretch(1);

    switch (modus_) {
    case Modus::BwaJahr:
        if (anwender_)
            edText->setText(QString::number(anwender_->AktuellerAnwender().BwaJahr));
        break;
    case Modus::ArbeitszeitJahr:
        if (anwender_)
            edText->setText(QString::number(anwender_->AktuellerAnwender().ArbeitszeitJahr));
        break;
    case Modus::Mandant:
        break;
    case Modus::Suchen:
        edText->setText(Programmwerte().suchtext);
        break;
    }
    edText->selectAll();
    edText->setFocus();
}

QString TTexteingabeFormular::Text() const {
    return edText->text();
}

bool TTexteingabeFormular::OkPruefen() {
    const QString text = edText->text();
    switch (modus_) {
    case Modus::BwaJahr:
    case Modus::ArbeitszeitJahr: {
        bool ok = false;
        // Surrounding blanks are allowed: " 2024 " gives 2024. Empty input, "20a" and numbers
        // beyond int are refused; the range of the year is not checked.
        const int jahr = text.trimmed().toInt(&ok);
        if (!ok) {
            Fehler(QStringLiteral("%1 ist kein gültiger Wert!").arg(text));
            edText->setFocus();
            return false;
        }
        // Without a user the number is merely checked, and the caller can read it through Text().
        if (!anwender_)
            return true;
        // A reference, so the year lands in the record itself before AktuellenSpeichern is called.
        TAnwenderI& a = anwender_->AktuellerAnwender();
        (modus_ == Modus::BwaJahr ? a.BwaJahr : a.ArbeitszeitJahr) = jahr;
        const TStatus st = anwender_->AktuellenSpeichern();
        if (!st.ok())
            Fehler(st.text());
        return true;
    }
    case Modus::Mandant: {
        // An empty result means that there is no objection to the characters.
        if (const QString f = ZeichenFehler(text, QStringLiteral("Text")); !f.isEmpty()) {
            Fehler(f);
            edText->setFocus();
            return false;
        }
        const TStatus st = MandantAnlegen(wurzel_, text);
        if (!st.ok()) {
            Fehler(st.text());
            edText->setFocus();
            return false;
        }
        Information(QStringLiteral("Bitte die Datei %1 anpassen!").arg(Mandantpfad(wurzel_)));
        return true;
    }
    case Modus::Suchen:
        Programmwerte().suchtext = text.left(30);
        return true;
    }
    return true;
}
