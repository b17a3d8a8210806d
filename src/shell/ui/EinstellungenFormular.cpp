/*
 * Lets the current user change the settings kept in a user record, and saves them. The constructor
 * builds the fields and fills them from the record that `anwender_` hands out. `OkPruefen` reads
 * the fields back and writes to that record only after every check has passed, so a refused entry
 * leaves it as it was.
 */
#include "EinstellungenFormular.h"

#include "Meldungen.h"
#include "shell/Anwender.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

TEinstellungenFormular::TEinstellungenFormular(QWidget* eltern, TAnwender& anwender)
    : TbDialog(eltern, QStringLiteral("Einstellungen")), anwender_(anwender) {
    setObjectName(QStringLiteral("EinstellungenFormular"));
    KnoepfeSetzen(QStringLiteral("Ok"), QStringLiteral("Abbrechen"));
    auto* f = new QFormLayout();
    chTonsignale = new QCheckBox(QStringLiteral("&Tonsignale"), this);
    chTonsignale->setObjectName(QStringLiteral("chTonsignale"));
    edDrucker = new QLineEdit(this);
    edDrucker->setObjectName(QStringLiteral("edDrucker"));
    edDrucker->setMaxLength(50);
    edPort = new QLineEdit(this);
    edPort->setObjectName(QStringLiteral("edPort"));
    edPort->setMaxLength(50);
    chTerminkonflikte = new QCheckBox(QStringLiteral("Bei Terminkonflikten &warnen?"), this);
    chTerminkonflikte->setObjectName(QStringLiteral("chTerminkonflikte"));
    edErinnerungszeit = new QLineEdit(this);
    edErinnerungszeit->setObjectName(QStringLiteral("edErinnerungszeit"));
    f->addRow(chTonsignale);
    f->addRow(QStringLiteral("&Drucker:"), edDrucker);
    f->addRow(QStringLiteral("&Port:"), edPort);
    f->addRow(chTerminkonflikte);
    f->addRow(QStringLiteral("&Erinnerungszeit:"), edErinnerungszeit);
    Inhalt()->addLayout(f);
    Inhalt()->addStretch(1);

    const TAnwenderI& a = anwender_.AktuellerAnwender();
    // The switches are stored as numbers: anything but 0 shows a tick, and `OkPruefen` writes back
    // 1 or 0.
    chTonsignale->setChecked(a.Tonsignale != 0);
    edDrucker->setText(a.Drucker.text());
    edPort->setText(a.Port.text());
    chTerminkonflikte->setChecked(a.TerminkonfliktWarnen != 0);
    edErinnerungszeit->setText(QString::number(a.Erinnerungszeit));
    chTonsignale->setFocus();
}

bool TEinstellungenFormular::OkPruefen() {
    // Answers false itself, so that a single return shows the message, moves the focus to the
    // field concerned and refuses the Ok.
    const auto fehler = [](const QString& text, QWidget* feld) {
        Fehler(text);
        feld->setFocus();
        return false;
    };
    if (edDrucker->text().isEmpty())
        return fehler(QStringLiteral("Irgendeinen Drucker mußt du bitte wählen..."), edDrucker);
    if (edPort->text().isEmpty())
        return fehler(
            QStringLiteral("an irgendeinem Port wird der Drucker doch angeschlossen sein..."),
            edPort);
    bool zahl = false;
    // `zahl` becomes false for empty or non-numeric text, while blanks around the number are
    // dropped: " 15 " gives 15, but "15 min" is refused, as are 0 and 100.
    const int minuten = edErinnerungszeit->text().trimmed().toInt(&zahl);
    if (!zahl || minuten < 1 || minuten > 99)
        return fehler(
            QStringLiteral("Der Wert für \"Erinnerungszeit\" muß zwischen 1 und 99 liegen."),
            edErinnerungszeit);
    for (const auto& [ed, feld] : {std::pair{edDrucker, "Drucker"}, std::pair{edPort, "Port"}}) {
        // An empty answer lets the field pass; any other text is itself the message to show.
        if (const QString f = ZeichenFehler(ed->text(), QString::fromLatin1(feld)); !f.isEmpty())
            return fehler(f, ed);
    }
    TAnwenderI& a = anwender_.AktuellerAnwender();
    a.Tonsignale = chTonsignale->isChecked() ? 1 : 0;
    a.TerminkonfliktWarnen = chTerminkonflikte->isChecked() ? 1 : 0;
    a.Drucker.setzen(edDrucker->text().left(50));
    a.Port.setzen(edPort->text().left(50));
    // The check above admits only 1 to 99, so narrowing to eight bits loses nothing.
    a.Erinnerungszeit = static_cast<std::uint8_t>(minuten);
    if (const TStatus st = anwender_.AktuellenSpeichern(); !st.ok())
        Fehler(st.text());
    return true;
}
