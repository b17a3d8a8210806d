/*
 * Lets an administrator add and edit users directly in the shared store, with a way back. The
 * constructor copies each record before it shows it, and Hinzufuegen and Aendern then open the
 * properties window on the store's own item. OkPruefen moves the ticks into the items, checks the
 * set as a whole and saves it; reject rolls the items back from the copies. Throughout, row i of
 * the list stands for entry i of the store, which holds because new entries join at the end and
 * only the last one is taken away.
 */
#include "AnwenderFormular.h"

#include "Absicherung.h"
#include "AnwendereigenschaftenFormular.h"
#include "Meldungen.h"
#include "Zeilenansage.h"
#include "access/Sound.h"
#include "shell/Anwender.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TAnwenderFormular::TAnwenderFormular(QWidget* eltern, TAnwender& anwender, bool erzwungen)
    : TbDialog(eltern, QStringLiteral("Anwenderverwaltung")), anwender_(anwender),
      erzwungen_(erzwungen) {
    setObjectName(QStringLiteral("AnwenderFormular"));
    auto* lb = new QLabel(QStringLiteral("&Anwender:"), this);
    liAnwender = new QTreeWidget(this);
    liAnwender->setObjectName(QStringLiteral("liAnwender"));
    liAnwender->setHeaderLabels(
        {QStringLiteral("Nummer"), QStringLiteral("Kürzel"), QStringLiteral("Name")});
    liAnwender->setRootIsDecorated(false);
    liAnwender->setAllColumnsShowFocus(true);
    lb->setBuddy(liAnwender);
    liAnwender->setAccessibleName(QStringLiteral("Anwender"));
    TZeilenansage::Einrichten(liAnwender);
    Inhalt()->addWidget(lb);
    Inhalt()->addWidget(liAnwender, 1);
    auto* knoepfe = new QHBoxLayout();
    scHinzufuegen = new QPushButton(QStringLiteral("&Hinzufügen"), this);
    scHinzufuegen->setObjectName(QStringLiteral("scHinzufuegen"));
    scAendern = new QPushButton(QStringLiteral("Ä&ndern"), this);
    scAendern->setObjectName(QStringLiteral("scAendern"));
    knoepfe->addWidget(scHinzufuegen);
    knoepfe->addWidget(scAendern);
    knoepfe->addStretch(1);
    Inhalt()->addLayout(knoepfe);
    KnoepfeSetzen(QStringLiteral("&Fertig"), QStringLiteral("Abbrechen"));
    // In forced mode the button is gone, but Escape still ends up in reject(), which refuses there
    // as well.
    scAbbrechen->setVisible(!erzwungen_);
    connect(scHinzufuegen, &QPushButton::clicked, this, Gesichert([this] { Hinzufuegen(); }));
    connect(scAendern, &QPushButton::clicked, this, Gesichert([this] { Aendern(); }));
    liAnwender->installEventFilter(this);

    for (int i = 0; i < anwender_.Anzahl(); ++i) {
        // The copy has to be taken before any edit, because the properties window writes into the
        // same item that reject() later restores.
        vorher_.push_back(anwender_.Eintrag(i).satz());
        ZeileSetzen(i);
    }
    if (liAnwender->topLevelItemCount() > 0)
        liAnwender->setCurrentItem(liAnwender->topLevelItem(0));
    liAnwender->setFocus();
}

// Defined here because the header only forward-declares AnwenderSatz, and destroying the vector of
// copies needs the complete type.
TAnwenderFormular::~TAnwenderFormular() = default;

void TAnwenderFormular::ZeileSetzen(int index) {
    const TAnwenderI& a = anwender_.Eintrag(index);
    // An index without a row yields null, and the new row goes to the end. With three rows, index
    // 3 creates the fourth row, while index 1 only refreshes the second.
    QTreeWidgetItem* z = liAnwender->topLevelItem(index);
    if (!z) {
        z = new QTreeWidgetItem(liAnwender);
        z->setFlags(z->flags() | Qt::ItemIsUserCheckable);
        // The tick is set only when the row is created. A tick changed by the user lives in the
        // list alone until OkPruefen, so setting it again after an edit would undo that change.
        z->setCheckState(0, a.Aktiv != 0 ? Qt::Checked : Qt::Unchecked);
    }
    z->setText(0, QString::number(a.Nummer));
    z->setText(1, a.KuerzelText());
    z->setText(2, a.SpitznameText());
    ZelltexteSetzen(z);
    for (int s = 0; s < 3; ++s)
        liAnwender->resizeColumnToContents(s);
}

void TAnwenderFormular::Geoeffnet() {
    if (anwender_.Anzahl() == 0)
        Information(QStringLiteral("Zunächst müssen Sie mindestens einen Anwender festlegen."));
}

void TAnwenderFormular::Hinzufuegen() {
    if (!anwender_.Neu()) {
        Fehler(QStringLiteral("Es gibt schon %1 Anwender; mehr kann Tavrion nicht verwalten.")
                   .arg(TAnwender::Groesste));
        return;
    }
    const int index = anwender_.LetzterIndex();
    // Neu() has already put the entry into the store, and the window edits it in place. After a
    // cancel it must go again, or the store would hold an entry without a row.
    TAnwendereigenschaftenFormular f(this, anwender_, index, QStringLiteral("neuer Anwender"));
    if (f.Ausfuehren() != QDialog::Accepted) {
        anwender_.LetztenEntfernen();
        return;
    }
    ZeileSetzen(index);
    liAnwender->setCurrentItem(liAnwender->topLevelItem(index));
}

void TAnwenderFormular::Aendern() {
    QTreeWidgetItem* z = liAnwender->currentItem();
    // A current row need not be a selected one, for instance after Ctrl+click has deselected it.
    // Such a row is not edited.
    if (!z || !z->isSelected()) {
        Fehlerton();
        return;
    }
    const int index = liAnwender->indexOfTopLevelItem(z);
    TAnwendereigenschaftenFormular f(this, anwender_, index, QStringLiteral("Eintrag ändern"));
    if (f.Ausfuehren() == QDialog::Accepted)
        ZeileSetzen(index);
}

bool TAnwenderFormular::OkPruefen() {
    bool admin = false, aktiv = false;
    for (int i = 0; i < anwender_.Anzahl(); ++i) {
        // The ticks reach the items even when a check below fails. That does no harm to a later
        // cancel, since reject() restores the whole record.
        TAnwenderI& a = anwender_.Eintrag(i);
        if (const QTreeWidgetItem* z = liAnwender->topLevelItem(i))
            a.Aktiv = z->checkState(0) == Qt::Checked ? 1 : 0;
        admin = admin || a.Admin != 0;
        aktiv = aktiv || a.Aktiv != 0;
    }
    QString fehler;
    // The chain stops at the first failure, so AlleSpeichern runs only once the set of users has
    // passed the checks before it. Its own error text is shown in the same way, and the window
    // stays open.
    if (anwender_.Anzahl() == 0)
        fehler = QStringLiteral("Es muß mindestens ein Anwender angelegt werden.");
    else if (!admin)
        fehler = QStringLiteral("Mindestens ein Anwender muß Admin sein!");
    else if (!aktiv)
        fehler = QStringLiteral("Mindestens ein Anwender muß aktiv sein!");
    else if (const TStatus st = anwender_.AlleSpeichern(); !st.ok())
        fehler = st.text();
    if (fehler.isEmpty())
        return true;
    Fehler(fehler);
    liAnwender->setFocus();
    return false;
}

void TAnwenderFormular::reject() {
    if (erzwungen_) {
        // Without a user nobody could ever sign in.
        Fehlerton();
        return;
    }
    // Added entries are dropped from the end first, so that the rest match the copies by index.
    // With two users at the start and four now, two are removed and entries 0 and 1 are
    // overwritten with their copies.
    while (anwender_.Anzahl() > static_cast<int>(vorher_.size()))
        anwender_.LetztenEntfernen();
    for (std::size_t i = 0; i < vorher_.size(); ++i)
        anwender_.Eintrag(static_cast<int>(i)).satz() = vorher_[i];
    TbDialog::reject();
}

bool TAnwenderFormular::eventFilter(QObject* o, QEvent* e) {
    if (o == liAnwender && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        // Enter is taken here, before the list sees it. Otherwise it could travel up to
        // TbDialog::keyPressEvent, which would press "Fertig" instead of opening the current user.
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            Aendern();
            return true;
        }
    }
    return TbDialog::eventFilter(o, e);
}
