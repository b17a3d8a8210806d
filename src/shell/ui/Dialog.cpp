/*
 * Gives the small modal windows a common frame: full-screen geometry, two buttons, Enter handling
 * and a guard around events. A derived window fills the layout from Inhalt() and overrides
 * OkPruefen, which decides whether Ok closes the window. Accept and reject both end in done(),
 * where the parent window is activated again. Geoeffnet runs once, from the event loop, after the
 * first show.
 */
#include "Dialog.h"

#include "Absicherung.h"
#include "access/ui/Zugaenglichkeit.h"
#include "store/Windows1252.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

TbDialog::TbDialog(QWidget* eltern, const QString& titel) : QDialog(eltern) {
    ZugaenglichkeitEinrichten();
    setWindowTitle(titel);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* spalte = new QVBoxLayout(this);
    inhalt_ = new QVBoxLayout();
    // The content takes all spare height, which keeps the button row at the bottom.
    spalte->addLayout(inhalt_, 1);
    auto* knoepfe = new QHBoxLayout();
    scOk = new QPushButton(QStringLiteral("&Ok"), this);
    scOk->setObjectName(QStringLiteral("scOk"));
    scOk->setDefault(true);
    scAbbrechen = new QPushButton(QStringLiteral("&Abbrechen"), this);
    scAbbrechen->setObjectName(QStringLiteral("scAbbrechen"));
    knoepfe->addStretch(1);
    knoepfe->addWidget(scOk);
    knoepfe->addWidget(scAbbrechen);
    spalte->addLayout(knoepfe);
    connect(scOk, &QPushButton::clicked, this, Gesichert([this] {
                if (OkPruefen())
                    accept();
            }));
    // reject() is virtual, so a derived window's override runs for this button as well as for
    // Escape.
    connect(scAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
}

bool TbDialog::event(QEvent* e) {
    bool behandelt = false;
    // When the guarded call reports failure, the event counts as handled; returning false could
    // pass it on to be processed again elsewhere.
    if (!Abgesichert([&] { behandelt = QDialog::event(e); }))
        return true;
    return behandelt;
}

void TbDialog::KnoepfeSetzen(const QString& ok, const QString& abbrechen) {
    scOk->setText(ok);
    scAbbrechen->setText(abbrechen);
}

void TbDialog::done(int ergebnis) {
    QDialog::done(ergebnis);
    // The parent may be a control inside a window, so its top-level window is the one activated.
    if (QWidget* eltern = parentWidget())
        eltern->window()->activateWindow();
}

int TbDialog::Ausfuehren() {
    setWindowState(windowState() | Qt::WindowMaximized);
    return exec();
}

void TbDialog::showEvent(QShowEvent* e) {
    // Without a window manager "maximised" means nothing; the screen's size still does.
    if (QScreen* s = screen())
        setGeometry(s->availableGeometry());
    QDialog::showEvent(e);
    // A window can be shown more than once, but Geoeffnet must run only the first time. The zero
    // timer delays it until control is back in the event loop, so a message box opened there does
    // not block the show event.
    if (!geoeffnet_) {
        geoeffnet_ = true;
        QTimer::singleShot(0, this, [this] { Geoeffnet(); });
    }
}

void TbDialog::keyPressEvent(QKeyEvent* e) {
    // Enter on a button presses that button; anywhere else it is "Ok".
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
        e->modifiers() == Qt::NoModifier) {
        // Without this test Enter on "Abbrechen" would confirm instead of cancel.
        if (auto* knopf = qobject_cast<QPushButton*>(focusWidget()))
            knopf->click();
        else
            scOk->click();
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

QString ZeichenFehler(const QString& text, const QString& feld) {
    // A null character means that the whole text can be stored; otherwise this is the first one
    // that cannot, and the message names only that one.
    const QChar falsch = Win1252::ersterNichtDarstellbarer(text);
    if (falsch.isNull())
        return {};
    return QStringLiteral("Das Zeichen \"%1\" im Feld %2 lässt sich nicht speichern.\r\n"
                          "Bitte ersetze es durch ein anderes.")
        .arg(falsch, feld);
}
