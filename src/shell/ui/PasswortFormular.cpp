/*
 * Builds a dialog with one masked input line and hands over its text exactly as typed, without
 * checking it.
 */
#include "PasswortFormular.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TPasswortFormular::TPasswortFormular(QWidget* eltern)
    : TbDialog(eltern, QStringLiteral("Paßwort erforderlich:")) {
    setObjectName(QStringLiteral("PasswortFormular"));
    lbPasswort = new QLabel(QStringLiteral("&Paßwort eingeben:"), this);
    edPasswort = new QLineEdit(this);
    edPasswort->setObjectName(QStringLiteral("edPasswort"));
    edPasswort->setEchoMode(QLineEdit::Password);
    // The buddy makes the label's Alt shortcut move the focus into the input line.
    lbPasswort->setBuddy(edPasswort);
    Inhalt()->addWidget(lbPasswort);
    Inhalt()->addWidget(edPasswort);
    Inhalt()->addStretch(1);
    edPasswort->setFocus();
}

QString TPasswortFormular::Eingabe() const {
    return edPasswort->text();
}
