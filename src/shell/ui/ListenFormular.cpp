/*
 * Builds a register's list window and keeps its rows, its selection and the user's remembered
 * record in step. Each showing starts a short timer; when it runs out, either the continuation
 * left by a child window runs or the list is refreshed, and a key press or closing can bring that
 * work forward. A refresh first tries to follow single changed rows and otherwise fills the model
 * whole, then works out the row to select. The row index Auswahl is the shared state: refresh,
 * search and selection by number set it and then let AuswahlZeigen carry it into the view. Modules
 * supply the rows and the record actions through virtual slots.
 */
#include "ListenFormular.h"

#include "Absicherung.h"
#include "Fensterliste.h"
#include "Meldungen.h"
#include "Zeilenansage.h"
#include "access/Sound.h"
#include "access/ui/MSMemo.h"
#include "shell/Anwender.h"
#include "shell/Programmwerte.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

// Only builds and connects the widgets; no rows are loaded here, the first fill comes after the
// window is shown. The model must be set before the selection model is used further down, because
// setModel gives the view a new selection model and a connection to the earlier one would no
// longer report row changes.
TbListenFormular::TbListenFormular(TFensterliste& fensterliste) : TGrundformular(fensterliste) {
    auto* mitte = new QWidget(this);
    auto* spalte = new QVBoxLayout(mitte);
    lbKopf = new QLabel(mitte);
    lbKopf->setObjectName(QStringLiteral("lbKopf"));
    liEintraege = new QTreeView(mitte);
    liEintraege->setObjectName(QStringLiteral("liEintraege"));
    liEintraege->setAccessibleName(QStringLiteral("Einträge"));
    liEintraege->setModel(&modell_);
    zeilenansage_ = TZeilenansage::Einrichten(liEintraege);
    liEintraege->setRootIsDecorated(false);
    liEintraege->setItemsExpandable(false);
    // Lets the view measure one row and use that height for the rest, so rows must not differ in
    // height.
    liEintraege->setUniformRowHeights(true);
    liEintraege->setSelectionMode(QAbstractItemView::SingleSelection);
    liEintraege->setSelectionBehavior(QAbstractItemView::SelectRows);
    liEintraege->setEditTriggers(QAbstractItemView::NoEditTriggers);
    liEintraege->setAllColumnsShowFocus(true);
    liEintraege->setContextMenuPolicy(Qt::CustomContextMenu);
    QFont schrift(QStringLiteral("Times New Roman"));
    schrift.setStyleHint(QFont::Serif);
    liEintraege->setFont(schrift);
    MeEintrag = new TMSMemo(mitte);
    MeEintrag->setObjectName(QStringLiteral("MeEintrag"));
    MeEintrag->setAccessibleName(QStringLiteral("Text des Eintrags"));
    MeEintrag->setReadOnly(true);
    MeEintrag->setMaximumHeight(160);
    LbStatus1 = new QLabel(mitte);
    LbStatus1->setObjectName(QStringLiteral("LbStatus1"));
    spalte->addWidget(lbKopf);
    spalte->addWidget(liEintraege, 1);
    spalte->addWidget(MeEintrag);
    spalte->addWidget(LbStatus1);
    setCentralWidget(mitte);

    akNeu = NeueAktion("akNeu", QStringLiteral("Neu"), QKeySequence(Qt::CTRL | Qt::Key_N));
    akAendern = NeueAktion("akAendern", QStringLiteral("Ändern"), QKeySequence(Qt::Key_Return));
    // Return and the Enter key of the number pad are different keys in Qt. setShortcuts replaces
    // the whole list, so Return has to be named again.
    akAendern->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    akKopieren = NeueAktion("akKopieren", QStringLiteral("Kopieren"),
                            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    akLoeschen = NeueAktion("akLoeschen", QStringLiteral("Löschen"), QKeySequence(Qt::Key_Delete));
    akSuchen = NeueAktion("akSuchen", QStringLiteral("Suchen"), QKeySequence(Qt::CTRL | Qt::Key_F));
    akWeitersuchen =
        NeueAktion("akWeitersuchen", QStringLiteral("Weitersuchen"), QKeySequence(Qt::Key_F3));
    akAktualisieren =
        NeueAktion("akAktualisieren", QStringLiteral("Aktualisieren"), QKeySequence(Qt::Key_F5));
    // Not wrapped in mitEintrag: a new record can be made on an empty list too.
    Verbinden(akNeu, [this] { EintragNeu(); });
    // Change, copy and delete need a record: on an empty list only the error sound.
    Verbinden(akAendern, [this] { mitEintrag([this] { EintragAendern(); }); });
    Verbinden(akKopieren, [this] { mitEintrag([this] { EintragKopieren(); }); });
    Verbinden(akLoeschen, [this] { mitEintrag([this] { akLoeschenExecute(); }); });
    Verbinden(akSuchen, [this] {
        QString text = Programmwerte().suchtext;
        if (!Texteingabe(QStringLiteral("Suchen nach..."), QStringLiteral("Suchtext:"), text, 30))
            return;
        // Stored only after the dialog was confirmed, so cancelling keeps the earlier text for F3,
        // which searches on without asking.
        Programmwerte().suchtext = text;
        suchenAusfuehren(true);
    });
    Verbinden(akWeitersuchen, [this] { suchenAusfuehren(false); });
    // F5 is the user asking: the list is filled whole, so that the screen reader says the
    // current row again as the answer (a row that did not change raises no event that it
    // would read). The program's own refreshes follow only what changed.
    Verbinden(akAktualisieren, [this] {
        ganzFuellen_ = true;
        ListeAktualisieren();
    });

    // Menus between "Datei" and "Fenster".
    QAction* vorFenster = Hauptmenue_Fenster->menuAction();
    Hauptmenue_Bearbeiten = new QMenu(QStringLiteral("&Bearbeiten"), this);
    Hauptmenue_Bearbeiten->setObjectName(QStringLiteral("Hauptmenue_Bearbeiten"));
    Hauptmenue_Bearbeiten->addActions({akSuchen, akWeitersuchen});
    Hauptmenue_Eintraege = new QMenu(QStringLiteral("&Einträge"), this);
    Hauptmenue_Eintraege->setObjectName(QStringLiteral("Hauptmenue_Eintraege"));
    Hauptmenue_Eintraege->addActions({akNeu, akAendern, akKopieren, akLoeschen});
    Hauptmenue_Ansicht = new QMenu(QStringLiteral("&Ansicht"), this);
    Hauptmenue_Ansicht->setObjectName(QStringLiteral("Hauptmenue_Ansicht"));
    Ansicht_Kalenderwoche =
        Hauptmenue_Ansicht->addAction(QStringLiteral("Kalender&woche anzeigen"));
    Ansicht_Kalenderwoche->setObjectName(QStringLiteral("Ansicht_Kalenderwoche"));
    Ansicht_Kalenderwoche->setCheckable(true);
    Ansicht_Kalenderwoche->setVisible(false);
    Ansicht_Kalenderwoche->setEnabled(false);
    Hauptmenue_Ansicht->addAction(akAktualisieren);
    // Each menu goes directly before "Fenster", so the order of these calls is the order in the
    // menu bar.
    menuBar()->insertMenu(vorFenster, Hauptmenue_Bearbeiten);
    menuBar()->insertMenu(vorFenster, Hauptmenue_Eintraege);
    menuBar()->insertMenu(vorFenster, Hauptmenue_Ansicht);

    pmEintraege = new QMenu(this);
    pmEintraege->setObjectName(QStringLiteral("pmEintraege"));
    pmEintraege->addActions(
        {akNeu, akAendern, akLoeschen, akKopieren, akSuchen, akWeitersuchen, akAktualisieren});
    // For a scrolling view the position is given in the coordinates of its viewport, not of the
    // widget; mapping it from the list itself would shift the menu by the header's height.
    connect(liEintraege, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        pmEintraege->popup(liEintraege->viewport()->mapToGlobal(p));
    });

    tb = addToolBar(QStringLiteral("Werkzeugleiste"));
    tb->setObjectName(QStringLiteral("tb"));
    tb->addActions({akNeu, akAendern, akLoeschen, akSuchen, akWeitersuchen});
    tb->setFocusPolicy(Qt::NoFocus);

    // Started by each showEvent and fires once. While it is active, the work of the last showing
    // is still pending; eventFilter, DarfSchliessen and startNachholen rely on isActive() for
    // exactly that.
    tiStart = new QTimer(this);
    tiStart->setObjectName(QStringLiteral("tiStart"));
    tiStart->setSingleShot(true);
    tiStart->setInterval(50);
    connect(tiStart, &QTimer::timeout, this, Gesichert([this] { starten(); }));

    // akDoppelklick is looked up at the moment of the click, so a window may set it after
    // construction.
    connect(liEintraege, &QAbstractItemView::doubleClicked, this, Gesichert([this] {
                if (akDoppelklick)
                    akDoppelklick->trigger();
                else
                    mitEintrag([this] { EintragAendern(); });
            }));
    // Follows moves made by the user; AuswahlZeigen blocks this signal and calls EintragAnzeigen
    // itself. An invalid row leaves Auswahl as it was, so that the old position is still known
    // when the rows return.
    connect(liEintraege->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            Gesichert([this](const QModelIndex& jetzt) {
                if (!jetzt.isValid())
                    return;
                Auswahl = jetzt.row();
                EintragAnzeigen();
            }));
    liEintraege->installEventFilter(this);
    MeEintrag->installEventFilter(this);
    setFocusProxy(liEintraege);
}

// Catches keys of the list and the text field before they handle them. ShortcutOverride is watched
// as well as KeyPress, because a key that triggers a shortcut such as Delete or F3 may never
// arrive as a KeyPress. The first of the two events stops the timer, so the second does not start
// the work again.
bool TbListenFormular::eventFilter(QObject* o, QEvent* e) {
    // A user who types the moment the window is shown must not meet an empty list, nor a
    // list whose continuation has not run yet: what the start timer would do comes first.
    if ((o == liEintraege || o == MeEintrag) && tiStart->isActive() &&
        (e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride)) {
        Abgesichert([this] { startNachholen(); });
        // A continuation that opened another window (which hides this one) took the
        // key's place.
        if (!isVisible())
            return true;
    }
    if ((o == liEintraege || o == MeEintrag) && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return TGrundformular::eventFilter(o, e);
}

// Runs the action only when Auswahl names an existing row. A totals row passes this test as well;
// its number is negative, for which GewaehlterIndex answers -1, and the slots must be ready for
// that.
void TbListenFormular::mitEintrag(const std::function<void()>& tun) {
    if (Zeilenzahl() == 0 || Auswahl < 0 || Auswahl >= Zeilenzahl()) {
        Fehlerton();
        return;
    }
    tun();
}

// Stores the selected record for the next opening and saves the user record. It answers true in
// every case: a failed save is reported but does not keep the window open. A pending continuation
// is not run here, only a pending fill.
bool TbListenFormular::DarfSchliessen() {
    // Closed before the first fill: the list is filled first, so that the record kept as
    // the user's last one is the one the list stood on, not none.
    if (tiStart->isActive() && !Fortsetzung)
        Abgesichert([this] { startNachholen(); });
    if (Benutzer && LetzterEintrag) {
        // With no row selected the number is -1, neither branch applies, and the remembered value
        // stays untouched.
        if (const std::int32_t nummer = GewaehlteNummer(); nummer >= 0)
            Benutzer->AktuellerAnwender().LetzteNummer(*LetzterEintrag) = nummer;
        else if (nummer == Gesamtzeile)
            Benutzer->AktuellerAnwender().LetzteNummer(*LetzterEintrag) = 0;
    }
    if (Benutzer) {
        const TStatus st = Benutzer->AktuellenSpeichern();
        if (!st)
            Fehler(st.text());
    }
    return true;
}

// The order matters: the settings are changed first, then AnsichtZeigen adapts the window to them,
// then the rows are made, and the save comes last. The whole fill is forced because a changed
// filter alters the rows without any record in the store having changed. A failed save is
// reported, while the new view stays on screen.
void TbListenFormular::AnsichtAendern(const std::function<void(TAnwenderI&)>& aendern) {
    if (!Benutzer)
        return;
    ganzFuellen_ = true;
    aendern(Benutzer->AktuellerAnwender());
    AnsichtZeigen();
    ListeAktualisieren();
    if (const TStatus st = Benutzer->AktuellenSpeichern(); !st)
        Fehler(st.text());
}

// Puts a blank column before the module's titles, so value 0 of a row belongs to that column: for
// two titles a row carries three values. Setting the columns also empties the model. The widths
// fit only the titles for now; breitenAusInhalt_ lets the next fill that yields rows measure them
// again.
void TbListenFormular::SpaltenSetzen(const QStringList& titel) {
    modell_.SpaltenSetzen(QStringList{QStringLiteral("  ")} + titel);
    for (int s = 0; s < modell_.columnCount(); ++s)
        liEintraege->resizeColumnToContents(s);
    breitenAusInhalt_ = true;
    ganzFuellen_ = true;
}

void TbListenFormular::ZeileHinzufuegen(std::int32_t nummer, QStringList werte) {
    modell_.ZeileHinzufuegen(nummer, std::move(werte));
}

// An unknown number leaves selection and view as they were.
bool TbListenFormular::NummerWaehlen(std::int32_t nummer) {
    const int zeile = modell_.ZeileVon(nummer);
    if (zeile < 0)
        return false;
    Auswahl = zeile;
    AuswahlZeigen();
    return true;
}

// Refreshes the rows and finds the selection again by record number, since row positions may
// shift. Widths, scroll position and selected number are read first, before the rows change. If
// filling throws, the list is left in a consistent state and the exception goes on to the caller.
void TbListenFormular::ListeAktualisieren() {
    QHeaderView* kopf = liEintraege->header();
    QList<int> breiten;
    for (int s = 0; s < modell_.columnCount(); ++s)
        breiten << kopf->sectionSize(s);
    const int gerollt = liEintraege->verticalScrollBar()->value();
    const std::int32_t vorher = GewaehlteNummer();

    if (Benutzer && LetzterEintrag) {
        // A reference into the user record: setting it to -1 marks the value as used, so later
        // refreshes follow the current selection. A stored 17 becomes Wiederfinden = 17 once;
        // DarfSchliessen writes a number back.
        std::int32_t& letzte = Benutzer->AktuellerAnwender().LetzteNummer(*LetzterEintrag);
        if (letzte != -1) {
            Wiederfinden = letzte;
            letzte = -1;
        }
    }
    // Only the rows of what changed, when the module can say which and nothing else
    // about the rows changed.
    bool nachgefuehrt = false;
    if (!ganzFuellen_ && modell_.rowCount() > 0) {
        // The rows move under the selection; where it ends up is decided below.
        QSignalBlocker still(liEintraege->selectionModel());
        try {
            nachgefuehrt = ListeNachfuehren();
        } catch (...) {
            // The rows may be half changed at this point, so the next refresh must not build on
            // them. Auswahl is cut to the rows left, which gives -1 when there are none.
            ganzFuellen_ = true;
            Auswahl = std::min(Auswahl, modell_.rowCount() - 1);
            AuswahlZeigen();
            throw;
        }
    }
    ganzFuellen_ = false;
    if (!nachgefuehrt) {
        // Opens a model reset that has to be closed on both ways out, normal and by exception;
        // otherwise the view would stay in the middle of a reset.
        modell_.FuellenBeginnen();
        try {
            ListeFuellen();
        } catch (...) {
            // A store error half-way still ends the fill: the list shows what the store
            // holds now and stays usable; the guard shows the message.
            modell_.FuellenBeenden();
            ganzFuellen_ = true;
            Auswahl = std::min(Auswahl, modell_.rowCount() - 1);
            AuswahlZeigen();
            throw;
        }
        modell_.FuellenBeenden();
    }

    if (nachgefuehrt) {
        // The widths were never touched.
    } else if (breitenAusInhalt_ && modell_.rowCount() > 0) {
        // The first rows decide the widths; from then on they stay as the user left them.
        for (int s = 0; s < modell_.columnCount(); ++s)
            liEintraege->resizeColumnToContents(s);
        breitenAusInhalt_ = false;
    } else {
        // Also taken when the list is still empty; breitenAusInhalt_ then stays set for the first
        // fill with rows. Both limits are checked because the number of columns may have changed
        // since the widths were read.
        for (int s = 0; s < breiten.size() && s < modell_.columnCount(); ++s)
            kopf->resizeSection(s, breiten[s]);
    }

    // Example with records 5, 8, 9 and 8 selected in row 1: if 8 is gone, no row is found, Auswahl
    // stays 1 and now means 9. Had 9 in row 2 been selected and dropped, the limit below turns 2
    // into 1, record 8. A totals row is not looked up by its negative number; it too keeps its
    // position.
    const std::int32_t gesucht = Wiederfinden != -1 ? Wiederfinden : vorher;
    Wiederfinden = -1;
    if (gesucht == AmAnfang)
        Auswahl = 0;
    else if (const int zeile = modell_.ZeileVon(gesucht); gesucht >= 0 && zeile >= 0)
        Auswahl = zeile;
    if (Auswahl > modell_.rowCount() - 1)
        Auswahl = modell_.rowCount() - 1;
    // A list that was empty and now has rows starts at the first one.
    if (Auswahl < 0 && modell_.rowCount() > 0)
        Auswahl = 0;
    // Before AuswahlZeigen, whose EnsureVisible then scrolls only if the selected row lies outside
    // the restored view.
    liEintraege->verticalScrollBar()->setValue(gerollt);
    AuswahlZeigen();
}

// Carries Auswahl into the view without setting off currentRowChanged, then calls EintragAnzeigen
// directly. That call also comes when no row is selected, so an override must cope with Auswahl
// being -1 or beyond the rows.
void TbListenFormular::AuswahlZeigen() {
    if (Auswahl >= 0 && Auswahl < modell_.rowCount()) {
        const QModelIndex i = modell_.index(Auswahl, 0);
        QSignalBlocker sperre(liEintraege->selectionModel());
        liEintraege->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect |
                                                              QItemSelectionModel::Rows);
        liEintraege->scrollTo(i, QAbstractItemView::EnsureVisible);
        // The blocked signals kept the list from telling a screen reader the new row.
        zeilenansage_->Vormerken();
    }
    // A hidden window leaves the focus alone.
    if (isVisible())
        liEintraege->setFocus();
    EintragAnzeigen();
}

// Shows position and count without the totals row, which is recognised only as the last row. With
// three records and a totals row, row 1 gives "2/3", the totals row "/3", and an empty list "/0".
void TbListenFormular::EintragAnzeigen() {
    int zeilen = Zeilenzahl();
    if (zeilen > 0 && modell_.Nummer(zeilen - 1) == Gesamtzeile)
        --zeilen;
    LbStatus1->setText(
        QStringLiteral("%1/%2")
            .arg(Auswahl >= 0 && Auswahl < zeilen ? QString::number(Auswahl + 1) : QString())
            .arg(zeilen));
}

// Shows whatever row the module's Suchen left in Auswahl; if it left the row unchanged, that row
// is shown and announced again.
void TbListenFormular::suchenAusfuehren(bool vonAnfang) {
    Suchen(vonAnfang);
    AuswahlZeigen();
}

// On success nothing is refreshed here; that is left to the caller.
bool TbListenFormular::Schnellaenderung(const TStatus& st) {
    if (st)
        return true;
    Fehler(st.art() == FehlerArt::Belegt ? QStringLiteral("Eintrag kann nicht gesperrt werden!")
                                         : st.text());
    ListeAktualisieren();
    return false;
}

// Removes no record itself. The upper bound of bounded is exclusive, so the names run from
// s_Loesch1 to s_Loesch5.
void TbListenFormular::akLoeschenExecute() {
    SoundAbspielen(QStringLiteral("s_Loesch%1").arg(QRandomGenerator::global()->bounded(1, 6)));
    ListeAktualisieren();
}

// The continuation is stored before the child opens, so it is in place however soon this window is
// shown again. If the child does not open, it is dropped; otherwise the next showing would run it
// without a child having been there.
bool TbListenFormular::KindOeffnen(TGrundformular* kind, std::function<void()> fortsetzung) {
    Fortsetzung = std::move(fortsetzung);
    if (!kind->FensterOeffnen(true)) {
        Fortsetzung = nullptr;
        return false;
    }
    return true;
}

// Ergebnis is fetched before the timer starts, because the continuation reads it: Bearbeiten takes
// 1 as saved. A window not found in the list keeps its earlier value.
void TbListenFormular::showEvent(QShowEvent* e) {
    TGrundformular::showEvent(e);
    const int i = Fensterliste().IndexVon(this);
    if (i >= 0)
        Ergebnis = Fensterliste().Eintraege()[i].Ergebnis;
    tiStart->start();
}

// The continuation is queued, so it runs from the event loop after the timer's handler has
// returned. No refresh is added to it; a continuation that changes records has to refresh the list
// itself.
void TbListenFormular::starten() {
    if (Fortsetzung)
        QMetaObject::invokeMethod(this, Gesichert([this] { fortsetzen(); }), Qt::QueuedConnection);
    else
        ListeAktualisieren();
}

void TbListenFormular::startNachholen() {
    if (!tiStart->isActive())
        return;
    // Stopped first, so that the timer cannot do the same work a second time. Unlike in starten,
    // the continuation runs directly, because the caller needs its effect before going on.
    tiStart->stop();
    if (Fortsetzung)
        fortsetzen();
    else
        ListeAktualisieren();
}

// Moves the continuation out before running it, since it may call KindOeffnen and store the next
// one, as happens when a picked address leads on to the record's form. Clearing Fortsetzung after
// the call would lose that one. Fortsetzung2 is set to null explicitly because a moved-from
// std::function has no guaranteed content.
void TbListenFormular::fortsetzen() {
    std::function<void()> f = std::move(Fortsetzung);
    Fortsetzung = std::move(Fortsetzung2);
    Fortsetzung2 = nullptr;
    if (f)
        f();
}
