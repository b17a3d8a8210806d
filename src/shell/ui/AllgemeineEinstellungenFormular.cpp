#include "AllgemeineEinstellungenFormular.h"

#include "Meldungen.h"
#include "shell/Arbeitsplatz.h"
#include "shell/Festeinstellungen.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TAllgemeineEinstellungenFormular::TAllgemeineEinstellungenFormular(QWidget* eltern,
                                                                   const TArbeitsplatzwerte& werte)
    : TbDialog(eltern, QStringLiteral("Allgemeine Einstellungen")), werte_(werte) {
    setObjectName(QStringLiteral("AllgemeineEinstellungenFormular"));
    chAutostart = new QCheckBox(QStringLiteral("Tavrion mit &Windows starten?"), this);
    chAutostart->setObjectName(QStringLiteral("chAutostart"));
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
    Inhalt()->addWidget(lbRtfc);
    auto* zeile = new QHBoxLayout();
    zeile->addWidget(edRtfc, 1);
    zeile->addWidget(scDurchsuchen);
    Inhalt()->addLayout(zeile);
    Inhalt()->addWidget(lbStatus);
    Inhalt()->addStretch(1);

    const TAutostart autostart(werte_.autostartordner, werte_.programmtitel, werte_.programmpfad);
    chAutostart->setChecked(autostart.Vorhanden());
    const QString pfad = werte_.konverterpfad ? *werte_.konverterpfad : QString();
    edRtfc->setText(!pfad.isEmpty() && QFileInfo(pfad).isFile() ? pfad : NichtGefunden());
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
                                            QStringLiteral("nur RTFC (rtfc.exe RTFC.exe)"));
    };
    connect(scDurchsuchen, &QPushButton::clicked, this, [this] {
        const QString datei = DateiWaehlen ? DateiWaehlen() : QString();
        if (datei.isEmpty())
            return;
        edRtfc->setText(datei);
        edRtfc->setModified(true);
        edRtfc->setFocus();
    });
    chAutostart->setFocus();
}

bool TAllgemeineEinstellungenFormular::OkPruefen() {
    const TAutostart autostart(werte_.autostartordner, werte_.programmtitel, werte_.programmpfad);
    TStatus st;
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
    const bool platzhalter = !edRtfc->isModified() && edRtfc->text() == NichtGefunden();
    if (werte_.konverterpfad && !platzhalter)
        *werte_.konverterpfad = edRtfc->text();
    return true;
}
