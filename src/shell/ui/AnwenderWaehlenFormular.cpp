/*
 * Shows the active users as rows and hands back the number of the one picked. Each row carries its
 * user's number as item data, and OkPruefen copies that number into the result, so the row
 * position has no meaning outside the list. Double click and letter keys only choose a row and
 * then click the Ok button, which keeps OkPruefen as the one place where the result is set. After
 * a cancel the result keeps its starting value 0.
 */
#include "AnwenderWaehlenFormular.h"

#include "Zeilenansage.h"
#include "shell/Anwender.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The item data slot that holds the user's number, kept apart from the visible texts.
constexpr int NummerRolle = Qt::UserRole;

} // namespace

TAnwenderWaehlenFormular::TAnwenderWaehlenFormular(QWidget* eltern, TAnwender& anwender,
                                                   Modus modus, bool fuerAlle,
                                                   const QString& programmtitel, int vorauswahl)
    : TbDialog(eltern, modus == Modus::Anmeldung ? programmtitel + QStringLiteral(" - Anmeldung")
                                                 : QStringLiteral("Anwender Wählen...")) {
    setObjectName(QStringLiteral("AnwenderWaehlenFormular"));
    const bool anmelden = modus == Modus::Anmeldung;
    lbAnwender = new QLabel(anmelden ? QStringLiteral("Bitte Anwender auswählen:")
                                     : QStringLiteral("Bitte Anwender auswählen..."),
                            this);
    liAnwender = new QTreeWidget(this);
    liAnwender->setObjectName(QStringLiteral("liAnwender"));
    liAnwender->setHeaderLabels({QStringLiteral("Kürzel"), QStringLiteral("Name")});
    liAnwender->setRootIsDecorated(false);
    liAnwender->setSelectionBehavior(QAbstractItemView::SelectRows);
    liAnwender->setAllColumnsShowFocus(true);
    lbAnwender->setBuddy(liAnwender);
    liAnwender->setAccessibleName(lbAnwender->text());
    TZeilenansage::Einrichten(liAnwender);
    Inhalt()->addWidget(lbAnwender);
    Inhalt()->addWidget(liAnwender, 1);
    KnoepfeSetzen(anmelden ? QStringLiteral("Anmelden") : QStringLiteral("Ok"),
                  QStringLiteral("Abbrechen"));

    QTreeWidgetItem* vor = nullptr;
    for (int i = 0; i < anwender.Anzahl(); ++i) {
        const TAnwenderI& a = anwender.Eintrag(i);
        // Inactive users get no row, so row numbers and store indices drift apart. If entry 0 is
        // inactive, entry 1 stands in row 0.
        if (a.Aktiv == 0)
            continue;
        auto* z = new QTreeWidgetItem(liAnwender, {a.KuerzelText(), a.SpitznameText()});
        z->setData(0, NummerRolle, static_cast<int>(a.Nummer));
        ZelltexteSetzen(z);
        // Preselection applies to sign-in only, and the first match wins. A number that is unknown
        // or belongs to an inactive user leaves `vor` null, and the first row is used further
        // down.
        if (anmelden && vorauswahl > 0 && a.Nummer == vorauswahl && !vor)
            vor = z;
    }
    if (!anmelden && fuerAlle) {
        auto* z =
            new QTreeWidgetItem(liAnwender, {QStringLiteral("X"), QStringLiteral("für alle!")});
        // This row stands for no single entry of the store; its data is the constant
        // TAnwender::FuerAlle, which callers have to tell apart from a user's number.
        z->setData(0, NummerRolle, static_cast<int>(TAnwender::FuerAlle));
        ZelltexteSetzen(z);
    }
    liAnwender->resizeColumnToContents(0);
    liAnwender->resizeColumnToContents(1);
    if (!vor)
        vor = liAnwender->topLevelItem(0);
    // With no rows at all there is nothing to make current, and OkPruefen then refuses to close
    // the window.
    if (vor)
        liAnwender->setCurrentItem(vor);
    liAnwender->installEventFilter(this);
    connect(liAnwender, &QTreeWidget::itemDoubleClicked, this, [this] { scOk->click(); });
    liAnwender->setFocus();
}

bool TAnwenderWaehlenFormular::OkPruefen() {
    const QTreeWidgetItem* z = liAnwender->currentItem();
    // Without a selected row the window stays open and the result stays untouched.
    if (!z || !z->isSelected())
        return false;
    ergebnis_ = z->data(0, NummerRolle).toInt();
    return true;
}

bool TAnwenderWaehlenFormular::eventFilter(QObject* o, QEvent* e) {
    if (o == liAnwender && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Only plain or shifted letters are taken. With Ctrl, Alt or another modifier the key goes
        // on, so that shortcuts and mnemonics keep working.
        if (k->key() >= Qt::Key_A && k->key() <= Qt::Key_Z &&
            (k->modifiers() & ~Qt::ShiftModifier) == 0) {
            // Qt's codes for the letter keys equal the capital letters' character codes, so Key_M
            // gives "M" whether or not Shift is held.
            const QString buchstabe = QString(QChar(k->key()));
            for (int i = 0; i < liAnwender->topLevelItemCount(); ++i) {
                QTreeWidgetItem* z = liAnwender->topLevelItem(i);
                if (z->text(0).compare(buchstabe, Qt::CaseInsensitive) == 0) {
                    // The row must be current before the click, because OkPruefen reads the
                    // current row. "M" picks a user "m" but passes over "MB", and the search ends
                    // at the first hit.
                    liAnwender->setCurrentItem(z);
                    scOk->click();
                    break;
                }
            }
            // Other letters do nothing, not even the list's own search.
            return true;
        }
        // Umlauts and the like neither pick nor search.
        if (!k->text().isEmpty() && k->text().front().isLetter() &&
            (k->modifiers() & ~Qt::ShiftModifier) == 0)
            return true;
    }
    return TbDialog::eventFilter(o, e);
}
