/*
 * Edits one entry of the template list in a dialog: the constructor builds the fields and fills
 * them from the entry at index_, and OkPruefen checks them and writes them back. The stored text
 * has CRLF line ends while the editor works with LF, so the text is converted on the way in and
 * again on the way out. Nothing reaches the entry until every check has passed.
 */
#include "VorlageneigenschaftenFormular.h"

#include "Meldungen.h"
#include "shell/Vorlagen.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

TVorlageneigenschaftenFormular::TVorlageneigenschaftenFormular(QWidget* eltern, TVorlagen& vorlagen,
                                                               int index, const QString& titel)
    : TbDialog(eltern, titel), vorlagen_(vorlagen), index_(index) {
    setObjectName(QStringLiteral("VorlageneigenschaftenFormular"));
    auto* felder = new QFormLayout();
    edName = new QLineEdit(this);
    edName->setObjectName(QStringLiteral("edName"));
    edName->setMaxLength(30);
    felder->addRow(QStringLiteral("&Name:"), edName);
    Inhalt()->addLayout(felder);
    auto* lbText = new QLabel(QStringLiteral("&Text:"), this);
    meText = new QPlainTextEdit(this);
    meText->setObjectName(QStringLiteral("meText"));
    meText->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab leaves the text for the buttons, as everywhere else in the program.
    meText->setTabChangesFocus(true);
    // A label with an & shortcut needs a buddy to hand the focus to. The form layout sets one for
    // the name row, but this label is added on its own.
    lbText->setBuddy(meText);
    meText->setAccessibleName(QStringLiteral("Text"));
    Inhalt()->addWidget(lbText);
    Inhalt()->addWidget(meText, 1);

    const TVorlage& v = vorlagen_.Eintrag(index_);
    edName->setText(v.NameText());
    // The predefined ones are looked up by their names.
    edName->setReadOnly(v.Vordefiniert != 0);
    QString text = vorlagen_.Text(index_);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    meText->setPlainText(text);
    edName->setFocus();
}

bool TVorlageneigenschaftenFormular::OkPruefen() {
    const auto fehler = [](const QString& text, QWidget* feld) {
        Fehler(text);
        feld->setFocus();
        return false;
    };
    const QString name = edName->text();
    QString text = meText->toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    if (name.isEmpty())
        return fehler(QStringLiteral("Ein Vorlagenname muß eingegeben werden."), edName);
    if (text.isEmpty())
        return fehler(QStringLiteral("Ein Text muß eingegeben werden."), meText);
    // Upper case on both sides makes "Brief" and "BRIEF" the same name. The entry itself is
    // skipped, or an unchanged name would count as its own duplicate.
    for (int i = 0; i < vorlagen_.Anzahl(); ++i) {
        if (i != index_ && vorlagen_.Eintrag(i).NameText().toUpper() == name.toUpper())
            return fehler(QStringLiteral("Dieser Vorlagenname existiert bereits."), edName);
    }
    if (const QString f = ZeichenFehler(name, QStringLiteral("Name")); !f.isEmpty())
        return fehler(f, edName);
    if (const QString f = ZeichenFehler(text, QStringLiteral("Text")); !f.isEmpty())
        return fehler(f, meText);

    // From here on the entry changes, so a new check belongs above this line: a failed one must
    // leave name and text as they were.
    TVorlage& v = vorlagen_.Eintrag(index_);
    v.Name.setzen(name.toUpper());
    // An unchanged text is not appended once more to the memo file.
    if (text != vorlagen_.Text(index_))
        vorlagen_.TextSetzen(index_, text);
    return true;
}
