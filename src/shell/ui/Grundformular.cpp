/*
 * Carries a window from its creation to its removal from the window list. The constructor sets up
 * the common menus, `FensterOeffnen` enters the window in the list, and the list calls `Zeigen` to
 * bring it up. An accepted `closeEvent`, or else the destructor, takes it out again and passes on
 * `modalResult_`; `geschlossen_` makes sure this happens once. Events and connected actions run
 * through `Abgesichert`.
 */
#include "Grundformular.h"

#include "Absicherung.h"
#include "Fensterliste.h"
#include "access/Sound.h"
#include "access/ui/Zugaenglichkeit.h"
#include "shell/Programmwerte.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenuBar>
#include <QScreen>

TGrundformular::TGrundformular(TFensterliste& fensterliste) : fensterliste_(fensterliste) {
    ZugaenglichkeitEinrichten();
    // An accepted close deletes the window, so it must be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    Hauptmenue_Datei = menuBar()->addMenu(QStringLiteral("&Datei"));
    Hauptmenue_Datei->setObjectName(QStringLiteral("Hauptmenue_Datei"));
    Datei_Beenden = Hauptmenue_Datei->addAction(QStringLiteral("&Beenden"));
    Datei_Beenden->setObjectName(QStringLiteral("Datei_Beenden"));
    Datei_Beenden->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    // Leaving by the menu goes through `closeEvent`, so `DarfSchliessen` can still refuse it.
    connect(Datei_Beenden, &QAction::triggered, this, &QWidget::close);
    Hauptmenue_Fenster = menuBar()->addMenu(QStringLiteral("&Fenster"));
    Hauptmenue_Fenster->setObjectName(QStringLiteral("Hauptmenue_Fenster"));
}

TGrundformular::~TGrundformular() {
    // A window that goes without a close event still leaves the list.
    if (!geschlossen_)
        fensterliste_.FensterSchliessen(this, modalResult_);
}

// After false the window is already marked for deletion, and the caller must not go on using it.
bool TGrundformular::FensterOeffnen(bool alsKind) {
    return fensterliste_.FensterOeffnen(this, alsKind);
}

void TGrundformular::Zeigen() {
    // Without a window manager "maximised" means nothing; the screen's size still does.
    if (QScreen* s = screen())
        setGeometry(s->availableGeometry());
    showMaximized();
    raise();
    activateWindow();
}

void TGrundformular::status(const QString& klangname, bool an) {
    ::status(klangname, an);
}

void TGrundformular::statusWeg(bool an) {
    ::statusWeg(an);
}

void TGrundformular::status(const QString& klangname) {
    status(klangname, Programmwerte().debugSound2);
}

void TGrundformular::statusWeg() {
    statusWeg(Programmwerte().debugSound2);
}

void TGrundformular::Verbinden(QAction* aktion, std::function<void()> tun) {
    connect(aktion, &QAction::triggered, this, [tun = std::move(tun)] { Abgesichert(tun); });
}

QAction* TGrundformular::NeueAktion(const char* name, const QString& text,
                                    const QKeySequence& taste, std::function<void()> tun) {
    auto* a = new QAction(text, this);
    a->setObjectName(QString::fromLatin1(name));
    if (!taste.isEmpty())
        a->setShortcut(taste);
    // Adding the action to the window makes its key work even when it is in no menu.
    addAction(a);
    if (tun)
        Verbinden(a, std::move(tun));
    return a;
}

bool TGrundformular::event(QEvent* e) {
    bool behandelt = false;
    // When the guard answers false, the event counts as handled.
    if (!Abgesichert([&] { behandelt = QMainWindow::event(e); }))
        return true;
    return behandelt;
}

void TGrundformular::closeEvent(QCloseEvent* e) {
    if (geschlossen_) {
        e->accept();
        return;
    }
    if (!DarfSchliessen()) {
        e->ignore();
        return;
    }
    // Set before the list is told, so that neither a second close event nor the destructor reports
    // the window again.
    geschlossen_ = true;
    e->accept();
    fensterliste_.FensterSchliessen(this, modalResult_);
    Geschlossen();
}
