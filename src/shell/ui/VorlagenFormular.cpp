/*
 * Lists the templates of a store, shows the full text of the selected one and lets the user add,
 * change and delete them. The store holds the data; the list is a copy that ListeFuellen rebuilds
 * after a change, with row numbers equal to store indexes. Ausgewaehlt turns the selection into
 * such an index for the other methods. Changes act on the store at once, and OkPruefen has them
 * all saved when the window is finished.
 */
#include "VorlagenFormular.h"

#include "Absicherung.h"
#include "Meldungen.h"
#include "VorlageneigenschaftenFormular.h"
#include "Zeilenansage.h"
#include "access/Sound.h"
#include "shell/Vorlagen.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

TVorlagenFormular::TVorlagenFormular(QWidget* eltern, TVorlagen& vorlagen)
    : TbDialog(eltern, QStringLiteral("Vorlagenverwaltung")), vorlagen_(vorlagen) {
    setObjectName(QStringLiteral("VorlagenFormular"));
    auto* lb = new QLabel(QStringLiteral("&Vorlagen:"), this);
    liVorlagen = new QTreeWidget(this);
    liVorlagen->setObjectName(QStringLiteral("liVorlagen"));
    liVorlagen->setHeaderLabels(
        {QStringLiteral("Nummer"), QStringLiteral("Kürzel"), QStringLiteral("Text")});
    liVorlagen->setRootIsDecorated(false);
    liVorlagen->setAllColumnsShowFocus(true);
    lb->setBuddy(liVorlagen);
    liVorlagen->setAccessibleName(QStringLiteral("Vorlagen"));
    TZeilenansage::Einrichten(liVorlagen);
    Inhalt()->addWidget(lb);
    Inhalt()->addWidget(liVorlagen, 2);
    auto* lbText = new QLabel(QStringLiteral("Te&xt:"), this);
    meText = new QPlainTextEdit(this);
    meText->setObjectName(QStringLiteral("meText"));
    meText->setReadOnly(true);
    // Tab leaves the text instead of being taken by it, so the keyboard user can reach the
    // buttons.
    meText->setTabChangesFocus(true);
    meText->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    lbText->setBuddy(meText);
    meText->setAccessibleName(QStringLiteral("Text"));
    Inhalt()->addWidget(lbText);
    Inhalt()->addWidget(meText, 1);

    auto* knoepfe = new QHBoxLayout();
    scHinzufuegen = new QPushButton(QStringLiteral("&Hinzufügen"), this);
    scHinzufuegen->setObjectName(QStringLiteral("scHinzufuegen"));
    scAendern = new QPushButton(QStringLiteral("Ä&ndern"), this);
    scAendern->setObjectName(QStringLiteral("scAendern"));
    scLoeschen = new QPushButton(QStringLiteral("&Löschen"), this);
    scLoeschen->setObjectName(QStringLiteral("scLoeschen"));
    for (QPushButton* k : {scHinzufuegen, scAendern, scLoeschen}) {
        // Push buttons in a dialog are auto-default otherwise and would take over the Return key
        // when focused.
        k->setAutoDefault(false);
        knoepfe->addWidget(k);
    }
    knoepfe->addStretch(1);
    Inhalt()->addLayout(knoepfe);
    KnoepfeSetzen(QStringLiteral("&Fertig"), QStringLiteral("Abbrechen"));
    // Nothing to cancel: every change is in the store at once, Escape is "Fertig".
    scAbbrechen->setVisible(false);
    connect(scHinzufuegen, &QPushButton::clicked, this, Gesichert([this] { Hinzufuegen(); }));
    connect(scAendern, &QPushButton::clicked, this, Gesichert([this] { Aendern(); }));
    connect(scLoeschen, &QPushButton::clicked, this, Gesichert([this] { Loeschen(); }));
    connect(liVorlagen, &QTreeWidget::currentItemChanged, this,
            Gesichert([this] { TextZeigen(); }));
    liVorlagen->installEventFilter(this);

    // Comes after the widgets and connections are ready, since filling the list also writes to
    // meText.
    ListeFuellen(0);
    liVorlagen->setFocus();
}

TVorlagenFormular::~TVorlagenFormular() = default;

// Keeps the store's order without sorting, because a row's position serves as its store index.
// Adding or removing an item therefore has to be followed by a refill.
void TVorlagenFormular::ListeFuellen(int auswahl) {
    liVorlagen->clear();
    for (int i = 0; i < vorlagen_.Anzahl(); ++i) {
        const TVorlage& v = vorlagen_.Eintrag(i);
        auto* z = new QTreeWidgetItem(liVorlagen);
        QString text = vorlagen_.Text(i).left(50);
        // One row stays one row: line breaks of the text show as blanks.
        text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        z->setText(0, QString::number(v.Nummer));
        z->setText(1, v.NameText());
        z->setText(2, text);
        ZelltexteSetzen(z);
    }
    for (int s = 0; s < 3; ++s)
        liVorlagen->resizeColumnToContents(s);
    // Limits the choice to the last row: after deleting index 4 of five, row 3 is selected. In an
    // empty list the index becomes -1, topLevelItem returns null and nothing is selected.
    if (QTreeWidgetItem* z =
            liVorlagen->topLevelItem(std::min(auswahl, liVorlagen->topLevelItemCount() - 1)))
        liVorlagen->setCurrentItem(z);
    // Called directly too, so that the text is emptied when no row could be selected.
    TextZeigen();
}

// A current row that is not selected counts as no choice, so -1 can come back even from a filled
// list.
int TVorlagenFormular::Ausgewaehlt() const {
    QTreeWidgetItem* z = liVorlagen->currentItem();
    if (!z || !z->isSelected())
        return -1;
    return liVorlagen->indexOfTopLevelItem(z);
}

void TVorlagenFormular::TextZeigen() {
    const int i = Ausgewaehlt();
    QString text = i >= 0 ? vorlagen_.Text(i) : QString();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    meText->setPlainText(text);
}

void TVorlagenFormular::Hinzufuegen() {
    // The item must be in the store before the form opens, because the form edits it by index. A
    // cancel removes it again.
    vorlagen_.Neu();
    const int index = vorlagen_.LetzterIndex();
    TVorlageneigenschaftenFormular f(this, vorlagen_, index, QStringLiteral("Neue Vorlage"));
    if (f.Ausfuehren() != QDialog::Accepted) {
        vorlagen_.Entfernen(index);
        // Ausgewaehlt is evaluated before the refill clears the list, so the former row stays
        // selected; without one, -1 becomes 0.
        ListeFuellen(std::max(Ausgewaehlt(), 0));
        return;
    }
    ListeFuellen(index);
}

void TVorlagenFormular::Aendern() {
    const int index = Ausgewaehlt();
    if (index < 0) {
        Fehlerton();
        return;
    }
    TVorlageneigenschaftenFormular f(this, vorlagen_, index, QStringLiteral("Vorlage ändern"));
    if (f.Ausfuehren() == QDialog::Accepted)
        ListeFuellen(index);
}

void TVorlagenFormular::Loeschen() {
    const int index = Ausgewaehlt();
    if (index < 0) {
        Fehlerton();
        return;
    }
    // Refers to the store's own item, so it must not be used after Entfernen below.
    const TVorlage& v = vorlagen_.Eintrag(index);
    if (v.Vordefiniert != 0) {
        Fehler(QStringLiteral("Vordefinierte Vorlagen können nicht! gelöscht werden!"));
        return;
    }
    if (Frage(QStringLiteral("Vorlage \"%1\" wirklich löschen?").arg(v.NameText())) != mrJa)
        return;
    vorlagen_.Entfernen(index);
    // The same index now means the following template, which moved up; after the last one was
    // deleted, the new last row is taken.
    ListeFuellen(index);
}

// Turns a storage exception into a message and false, so that a failed save does not pass as
// finished.
bool TVorlagenFormular::OkPruefen() {
    try {
        vorlagen_.AlleSpeichern();
    } catch (const StoreFehler& f) {
        Fehler(f.text());
        return false;
    }
    return true;
}

// Escape ends here: it saves like "Fertig" and accepts. If saving fails, the window stays open
// with the changes still in the store.
void TVorlagenFormular::reject() {
    if (OkPruefen())
        accept();
}

bool TVorlagenFormular::eventFilter(QObject* o, QEvent* e) {
    if (o == liVorlagen && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            Aendern();
            // Consumes the key, so that Return in the list opens the template and does not also
            // reach the dialog's default button.
            return true;
        }
    }
    return TbDialog::eventFilter(o, e);
}
