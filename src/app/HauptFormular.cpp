/*
 * Runs the start window: it lists the modules of the current user, opens them, and handles the
 * menus, the tray icon and the way out of the program. The constructor only builds;
 * StartAbschliessen switches on what depends on the user and sets startKomplett_, which the show,
 * minimise and close paths check. The rows are rebuilt from the user's record, and module_
 * supplies the function that opens each one. Closing runs through DarfSchliessen to Beenden, which
 * saves the user and quits. Chat, alarm, mail and autotext are callbacks, each tested before it is
 * called.
 */
#include "HauptFormular.h"

#include "Autotext.h"
#include "Startwerte.h"
#include "access/Sound.h"
#include "access/ui/MSMemo.h"
#include "platform/Desktop.h"
#include "shell/Anwender.h"
#include "shell/Module.h"
#include "shell/ui/Absicherung.h"
#include "shell/ui/Fensterliste.h"
#include "shell/ui/Meldungen.h"
#include "shell/ui/Zeilenansage.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QAction* neueAktion(QMenu* menue, const char* name, const QString& text) {
    QAction* a = menue->addAction(text);
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

} // namespace

// Leaves the chat, the administrators' entries and the timers off; StartAbschliessen turns them on
// once the start is complete.
THauptFormular::THauptFormular(TFensterliste& fensterliste, TAnwender& anwender)
    : TGrundformular(fensterliste), anwender_(anwender) {
    setObjectName(QStringLiteral("HauptFormular"));
    setWindowTitle(QStringLiteral("Tavrion - Start"));
    // A close must not delete the window, as it is hidden and shown again while the program runs.
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* mitte = new QWidget(this);
    auto* spalte = new QVBoxLayout(mitte);
    liAuswahl = new QTreeWidget(mitte);
    liAuswahl->setObjectName(QStringLiteral("liAuswahl"));
    liAuswahl->setAccessibleName(QStringLiteral("Module"));
    liAuswahl->setColumnCount(3);
    liAuswahl->setHeaderLabels(
        {QStringLiteral("Menüpunkt"), QStringLiteral("Taste"), QStringLiteral("Zahlenanzeige")});
    liAuswahl->setHeaderHidden(true);
    liAuswahl->setRootIsDecorated(false);
    liAuswahl->setSelectionBehavior(QAbstractItemView::SelectRows);
    liAuswahl->setAllColumnsShowFocus(true);
    liAuswahl->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TZeilenansage::Einrichten(liAuswahl);
    meStatus = new TMSMemo(mitte);
    meStatus->setObjectName(QStringLiteral("meStatus"));
    meStatus->setAccessibleName(QStringLiteral("Status"));
    meStatus->setReadOnly(true);
    spalte->addWidget(liAuswahl, 2);
    spalte->addWidget(meStatus, 1);
    setCentralWidget(mitte);
    // Keys for the list and the status box reach eventFilter first. Without that the tree would
    // use letters for its own search and Escape would not minimise.
    liAuswahl->installEventFilter(this);
    meStatus->installEventFilter(this);
    connect(liAuswahl, &QTreeWidget::itemActivated, this, Gesichert([this](QTreeWidgetItem* i) {
                ModulOeffnen(liAuswahl->indexOfTopLevelItem(i));
            }));

    // "Datei": its own items before the base's "Beenden".
    QAction* beenden = Datei_Beenden;
    Datei_Reorganisation = NeueAktion("Datei_Reorganisation", QStringLiteral("Reorganisation"));
    Datei_UpdateDatei = NeueAktion("Datei_UpdateDatei", QStringLiteral("Update-Datei erstellen"));
    Datei_Info = NeueAktion("Datei_Info", QStringLiteral("Info..."), {}, [this] { InfoZeigen(); });
    Datei_Minimieren = NeueAktion("Datei_Minimieren", QStringLiteral("Minimieren (ESC)"), {},
                                  [this] { Minimieren(); });
    Hauptmenue_Datei->insertActions(
        beenden, {Datei_Reorganisation, Datei_UpdateDatei, Datei_Info, Datei_Minimieren});

    QAction* vorFenster = Hauptmenue_Fenster->menuAction();
    Hauptmenue_Extras = new QMenu(QStringLiteral("E&xtras"), this);
    Hauptmenue_Extras->setObjectName(QStringLiteral("Hauptmenue_Extras"));
    Extras_Uhr = neueAktion(Hauptmenue_Extras, "Extras_Uhr", QStringLiteral("Sprechende Uhr"));
    Extras_Chat =
        neueAktion(Hauptmenue_Extras, "Extras_Chat", QStringLiteral("Chatnachricht (AltGR+C)"));
    for (QAction* a : NochNichtGebaut()) {
        a->setVisible(false);
        a->setEnabled(false);
    }
    Extras_Chat->setEnabled(false);
    // onChat is looked up when the action fires, so it may be set after the constructor has run.
    Verbinden(Extras_Chat, [this] {
        if (onChat)
            onChat();
    });
    Hauptmenue_Einstellungen = new QMenu(QStringLiteral("Einstellungen"), this);
    Hauptmenue_Einstellungen->setObjectName(QStringLiteral("Hauptmenue_Einstellungen"));
    Einstellungen_Vorlagen = neueAktion(Hauptmenue_Einstellungen, "Einstellungen_Vorlagen",
                                        QStringLiteral("&Vorlagen..."));
    Einstellungen_Anwender = neueAktion(Hauptmenue_Einstellungen, "Einstellungen_Anwender",
                                        QStringLiteral("Anwenderverwaltung"));
    Einstellungen_Allgemein = neueAktion(Hauptmenue_Einstellungen, "Einstellungen_Allgemein",
                                         QStringLiteral("Allgemeine Einstellungen"));
    Einstellungen_Eigene = neueAktion(Hauptmenue_Einstellungen, "Einstellungen_Eigene",
                                      QStringLiteral("Einstellungen"));
    for (QAction* a : {Einstellungen_Anwender, Einstellungen_Allgemein}) {
        a->setVisible(false);
        a->setEnabled(false);
    }
    // Both menus go in front of the same action, so the order of these calls is the order on the
    // bar: Extras, Einstellungen, then the window menu.
    menuBar()->insertMenu(vorFenster, Hauptmenue_Extras);
    menuBar()->insertMenu(vorFenster, Hauptmenue_Einstellungen);

    tiUhrzeit = new QTimer(this);
    tiUhrzeit->setInterval(5000);
    // The alarm ticks every second, the mail check every 30 seconds; here they only get their
    // intervals and handlers.
    tiWecker = new QTimer(this);
    tiWecker->setInterval(1000);
    connect(tiWecker, &QTimer::timeout, this, Gesichert([this] {
                if (onWecker)
                    onWecker();
            }));
    tiMailempfang = new QTimer(this);
    tiMailempfang->setInterval(30000);
    connect(tiMailempfang, &QTimer::timeout, this, Gesichert([this] { Mailempfang(); }));
    tiUhrzeit->setObjectName(QStringLiteral("tiUhrzeit"));
    tiWecker->setObjectName(QStringLiteral("tiWecker"));
    tiMailempfang->setObjectName(QStringLiteral("tiMailempfang"));
    // Focus given to the window itself lands on the module list.
    setFocusProxy(liAuswahl);
}

THauptFormular::~THauptFormular() = default;

// Needs the current user to be known, because the Admin flag decides which settings are offered.
// The client's name is appended to the title as it stands, so this is meant to run once.
void THauptFormular::StartAbschliessen(const QString& programmtitel, const QString& mandant) {
    programmtitel_ = programmtitel;
    QApplication::setApplicationDisplayName(programmtitel);
    if (!mandant.isEmpty())
        setWindowTitle(windowTitle() + QStringLiteral(" - ") + mandant);
    const bool admin = anwender_.AktuellerAnwender().Admin != 0;
    for (QAction* a : {Einstellungen_Anwender, Einstellungen_Allgemein}) {
        a->setVisible(admin);
        a->setEnabled(admin);
    }
    // Reorganisation, the update file and the speaking clock are not built yet: like a
    // module that is not there, they are not offered at all rather than doing nothing.
    for (QAction* a : NochNichtGebaut()) {
        a->setVisible(false);
        a->setEnabled(false);
    }
    Extras_Chat->setEnabled(true);
    tiWecker->start();
    tiMailempfang->start();
    startKomplett_ = true;
    ModullisteFuellen();
}

// A tick that comes while a module is open is dropped, not queued; the next one tries again 30
// seconds later.
void THauptFormular::Mailempfang() {
    if (ModulOffen() || !onMailempfang)
        return;
    onMailempfang();
}

bool THauptFormular::ModulOffen() const {
    // One entry is taken to be this window itself, so only a second one means that a module is
    // open.
    return Fensterliste().Anzahl() > 1;
}

// Builds the rows anew from the user's list. An index outside Modultabelle or without an opener in
// module_ is skipped, so a row number is not a module index; the index travels in Qt::UserRole.
void THauptFormular::ModullisteFuellen() {
    liAuswahl->clear();
    for (int index : anwender_.AktuellerAnwender().Modulliste()) {
        if (index < 0 || index >= static_cast<int>(Modultabelle.size()) || !module_.count(index))
            continue;
        const TModul& m = Modultabelle[static_cast<std::size_t>(index)];
        auto* zeile = new QTreeWidgetItem({m.Titel(), m.Taste(), QString()});
        zeile->setData(0, Qt::UserRole, index);
        // Orca reads the cells of a row together: "Notiz-Zettel, Taste N", once.
        zeile->setData(1, Qt::AccessibleTextRole, QStringLiteral("Taste ") + m.Taste());
        zeile->setData(2, Qt::AccessibleTextRole, QStringLiteral(" "));
        liAuswahl->addTopLevelItem(zeile);
    }
    for (int s = 0; s < 3; ++s)
        liAuswahl->resizeColumnToContents(s);
    // The last module is kept as its place in the user's whole module list, the row an
    // older copy that offers every module shows; here rows of modules not built are
    // missing, so the row is found by the module it stands for.
    const TAnwenderI& ich = anwender_.AktuellerAnwender();
    // With the list 4, 7, 2 and LetztesModul 2 this gives module 2, which sits in row 1 if module
    // 7 is not offered. A place beyond the list gives -1, which matches no row.
    const int modul = ich.Modulliste().value(ich.LetztesModul, -1);
    // The first row is the fallback; with an empty list this is null and nothing gets selected.
    QTreeWidgetItem* gewaehlt = liAuswahl->topLevelItem(0);
    for (int z = 0; z < liAuswahl->topLevelItemCount(); ++z) {
        if (liAuswahl->topLevelItem(z)->data(0, Qt::UserRole).toInt() == modul)
            gewaehlt = liAuswahl->topLevelItem(z);
    }
    if (gewaehlt)
        liAuswahl->setCurrentItem(gewaehlt);
}

// Changes the record in memory only; it reaches the store when Verschieben or Beenden saves the
// user. A module that is not in the list leaves the old place standing.
void THauptFormular::LetztesModulMerken(int modul) {
    TAnwenderI& ich = anwender_.AktuellerAnwender();
    const int platz = static_cast<int>(ich.Modulliste().indexOf(modul));
    if (platz >= 0)
        ich.LetztesModul = static_cast<std::uint8_t>(platz);
}

// A row of -1, as when nothing is selected, finds no item and ends here. The choice is remembered
// before the opener runs, and an opener may answer null, in which case no window is opened.
void THauptFormular::ModulOeffnen(int zeile) {
    QTreeWidgetItem* i = liAuswahl->topLevelItem(zeile);
    if (!i)
        return;
    const int index = i->data(0, Qt::UserRole).toInt();
    LetztesModulMerken(index);
    const auto f = module_.find(index);
    if (f == module_.end())
        return;
    if (TGrundformular* w = f->second(*this))
        w->FensterOeffnen(false);
}

// Moves the selected row by one place, -1 for up and 1 for down, and saves the new order at once.
// At either end, or without a selection, only the error tone sounds.
void THauptFormular::Verschieben(int richtung) {
    const int von = liAuswahl->indexOfTopLevelItem(liAuswahl->currentItem());
    const int nach = von + richtung;
    if (von < 0 || nach < 0 || nach >= liAuswahl->topLevelItemCount()) {
        Fehlerton();
        return;
    }
    // The rows shown are the user's list without the modules not built here; swap the
    // two entries of the user's list that these rows stand for.
    TAnwenderI& a = anwender_.AktuellerAnwender();
    const int modA = liAuswahl->topLevelItem(von)->data(0, Qt::UserRole).toInt();
    const int modB = liAuswahl->topLevelItem(nach)->data(0, Qt::UserRole).toInt();
    int platzA = -1, platzB = -1;
    // Both places are searched for because hidden modules may lie between two neighbouring rows.
    // With 4, 7, 2 and module 7 hidden, moving 2 up gives 2, 7, 4, and the hidden one keeps its
    // place.
    for (int p = 0; p < 30; ++p) {
        if (a.Module[p] == modA)
            platzA = p;
        if (a.Module[p] == modB)
            platzB = p;
    }
    if (platzA < 0 || platzB < 0)
        return;
    std::swap(a.Module[platzA], a.Module[platzB]);
    // The same item is taken out and put back, so its index and its accessible texts stay with it.
    // Taking it out moves the selection elsewhere, which is why it is set again.
    QTreeWidgetItem* zeile = liAuswahl->takeTopLevelItem(von);
    liAuswahl->insertTopLevelItem(nach, zeile);
    liAuswahl->setCurrentItem(zeile);
    // Has to follow the swap, since the module's place has just changed, and to precede the save,
    // so that order and place are written together.
    LetztesModulMerken(modA);
    const TStatus st = anwender_.AktuellenSpeichern();
    if (!st)
        Fehler(st.text());
}

void THauptFormular::StatusZeile(const QString& text) {
    meStatus->appendPlainText(text);
}

void THauptFormular::Minimieren() {
    hide();
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        // The icon and its menu are made on the first use and kept; later calls only show it
        // again.
        if (!symbol_) {
            symbol_ = std::make_unique<QSystemTrayIcon>(QApplication::windowIcon(), this);
            symbol_->setToolTip(programmtitel_);
            auto* menue = new QMenu(this);
            menue->addAction(QStringLiteral("Anzeigen..."), this, [this] { Wiederherstellen(); });
            menue->addAction(QStringLiteral("Info..."), this, [this] {
                Wiederherstellen();
                InfoZeigen();
            });
            // setContextMenu does not take ownership, so the menu has this window as its parent.
            symbol_->setContextMenu(menue);
            connect(symbol_.get(), &QSystemTrayIcon::activated, this,
                    [this] { Wiederherstellen(); });
        }
        symbol_->show();
    }
}

// The icon goes in any case, but the window shows itself only if it is the active one in the
// window list or no module is open. Before the start is complete the module list stays unfilled.
void THauptFormular::Wiederherstellen() {
    if (symbol_)
        symbol_->hide();
    if (Fensterliste().Aktives() == this || !ModulOffen())
        Zeigen();
    if (startKomplett_)
        ModullisteFuellen();
}

// While a module is open the hotkey is refused with the error tone instead of bringing this window
// in front of it.
void THauptFormular::HotkeyHauptfenster() {
    if (ModulOffen()) {
        Fehlerton();
        return;
    }
    Wiederherstellen();
}

// Same rule as for HotkeyHauptfenster; the window is brought back first, and the chat then opens
// from it.
void THauptFormular::HotkeyChat() {
    if (ModulOffen()) {
        Fehlerton();
        return;
    }
    Wiederherstellen();
    if (onChat)
        onChat();
}

void THauptFormular::ZeichenGetippt(QChar c) {
    // Each character goes into the buffer even when onAutotext is not set, so the buffer always
    // reflects what was typed.
    if (const auto kurzname = autotext_.Zeichen(c); kurzname && onAutotext)
        onAutotext(*kurzname);
}

// Answers 1 for quit, 2 for minimise and 3 for cancel, the values DarfSchliessen switches on.
int THauptFormular::BeendenFragen() {
    // With an active stock of answers, the reply is taken from there and no dialog appears.
    if (auto* v = TAntwortVorrat::aktiv())
        return v->nehmen(QStringLiteral("Beenden"), QStringLiteral("Was soll geschehen?"), true);
    QDialog d(QApplication::activeWindow());
    d.setWindowTitle(QStringLiteral("Beenden"));
    auto* spalte = new QVBoxLayout(&d);
    auto* text = new QLabel(QStringLiteral("Was soll geschehen?"), &d);
    spalte->addWidget(text);
    auto* knoepfe = new QHBoxLayout();
    auto* scBeenden = new QPushButton(QStringLiteral("Beenden"), &d);
    auto* scMinimieren = new QPushButton(QStringLiteral("Minimieren"), &d);
    auto* scAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), &d);
    scBeenden->setDefault(true);
    for (QPushButton* k : {scBeenden, scMinimieren, scAbbrechen})
        knoepfe->addWidget(k);
    spalte->addLayout(knoepfe);
    int antwort = 3;
    QObject::connect(scBeenden, &QPushButton::clicked, &d, [&] {
        antwort = 1;
        d.accept();
    });
    QObject::connect(scMinimieren, &QPushButton::clicked, &d, [&] {
        antwort = 2;
        d.accept();
    });
    // Cancel also ends with accept(): reject() would emit rejected, and the handler below would
    // turn the answer into 2.
    QObject::connect(scAbbrechen, &QPushButton::clicked, &d, [&] {
        antwort = 3;
        d.accept();
    });
    // Escape minimises, as the dialog always did.
    QObject::connect(&d, &QDialog::rejected, &d, [&] { antwort = 2; });
    d.exec();
    return antwort;
}

// Before the start is complete, and once Beenden has run, a close passes without a question.
// Otherwise only the answer 1 with no module open lets the window close; minimising answers false
// because the program goes on.
bool THauptFormular::DarfSchliessen() {
    if (!startKomplett_ || beendet_)
        return true;
    switch (BeendenFragen()) {
    case 1:
        if (ModulOffen()) {
            SoundAbspielen(QStringLiteral("s_nichtAlleZu"));
            return false;
        }
        Beenden();
        return true;
    case 2:
        Minimieren();
        return false;
    default:
        return false;
    }
}

// Failures to save are shown but do not stop the program from ending. beendet_ is set first, so a
// close request that arrives during the steps below is not asked about again.
void THauptFormular::Beenden() {
    beendet_ = true;
    QSettings einstellungen;
    einstellungen.setValue(QStringLiteral("LetzterAnwender"),
                           static_cast<int>(anwender_.AktuellerAnwender().Nummer));
    // sync() writes now, so that status() can report a write error while there is still a window
    // to show it.
    einstellungen.sync();
    if (einstellungen.status() != QSettings::NoError)
        Fehler(QStringLiteral("Registry-Fehler!"));
    const TStatus st = anwender_.AktuellenSpeichern();
    if (!st)
        Fehler(st.text());
    // There may be no desktop object; if there is one, its global hotkeys and keyboard hook are
    // released before the program goes.
    if (desktop_) {
        desktop_->HotkeysAbmelden();
        desktop_->TastaturhakenStoppen();
    }
    tiUhrzeit->stop();
    tiWecker->stop();
    tiMailempfang->stop();
    if (symbol_)
        symbol_->hide();
    // Quitting waits for the next turn of the event loop, so the close that led here can finish
    // first.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

// Returning true swallows a key, so the widget never sees it; whatever is not handled here goes on
// to the base class. The order matters: Ctrl with an arrow must be caught before the tree moves
// its selection.
bool THauptFormular::eventFilter(QObject* o, QEvent* e) {
    if (e->type() != QEvent::KeyPress)
        return TGrundformular::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    // Escape in the status box asks to close, which leads to the question about quitting; in the
    // list it minimises straight away.
    if (o == meStatus && k->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    if (o != liAuswahl)
        return TGrundformular::eventFilter(o, e);
    if (k->key() == Qt::Key_Escape) {
        Minimieren();
        return true;
    }
    if (k->modifiers() & Qt::ControlModifier &&
        (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down)) {
        Verschieben(k->key() == Qt::Key_Up ? -1 : 1);
        return true;
    }
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        ModulOeffnen(liAuswahl->indexOfTopLevelItem(liAuswahl->currentItem()));
        return true;
    }
    const QString t = k->text().toUpper();
    // Upper and lower case count alike. Ctrl and Alt are left out so that shortcuts and menu keys
    // still get through.
    if (t.size() == 1 && t[0] >= QLatin1Char('A') && t[0] <= QLatin1Char('Z') &&
        !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        for (int z = 0; z < liAuswahl->topLevelItemCount(); ++z) {
            // Column 1 holds the module's key. The first row that matches is selected and opened.
            if (liAuswahl->topLevelItem(z)->text(1) == t) {
                liAuswahl->setCurrentItem(liAuswahl->topLevelItem(z));
                ModulOeffnen(z);
                break;
            }
        }
        return true; // other letters are swallowed
    }
    return TGrundformular::eventFilter(o, e);
}

// The list is refilled each time the window appears, so changes made to the user's modules
// meanwhile become visible.
void THauptFormular::showEvent(QShowEvent* e) {
    TGrundformular::showEvent(e);
    if (startKomplett_)
        ModullisteFuellen();
}

void THauptFormular::changeEvent(QEvent* e) {
    TGrundformular::changeEvent(e);
    // Minimising through the window's own button is treated like Escape in the list. The hiding is
    // put off until this state change has been dealt with.
    if (e->type() == QEvent::WindowStateChange && isMinimized() && startKomplett_)
        QTimer::singleShot(0, this, [this] { Minimieren(); });
}

// The dialog lives on the stack and exec() blocks until it is closed, so its children are
// destroyed with it on return. Focus starts in the text, not on the button.
void THauptFormular::InfoZeigen() {
    QDialog d(this);
    d.setWindowTitle(QStringLiteral("Info..."));
    auto* spalte = new QVBoxLayout(&d);
    auto* text = new TMSMemo(&d);
    text->setReadOnly(true);
    text->setAccessibleName(QStringLiteral("Info"));
    text->setText(QStringLiteral("Tavrion V%1\r\nBüro-, Kunden- und Rechnungsprogramm\r\nfür "
                                 "Hilfsmittel blinder Menschen")
                      .arg(Programmversion().Lang()));
    auto* ok = new QPushButton(QStringLiteral("Ok"), &d);
    connect(ok, &QPushButton::clicked, &d, &QDialog::accept);
    spalte->addWidget(text);
    spalte->addWidget(ok);
    text->setFocus();
    d.exec();
}
