/*
 * Provides the frame for windows that edit one record: header line, form fields, remark memo, edit
 * menu and the save cycle. On save the inputs are checked, then Uebernehmen takes them over; the
 * *Uebernehmen helpers return the value to keep and set Geaendert when it differs. If something
 * changed, the Zurueckschreiben callback stores it, with questions to the user on conflicts. The
 * modal result is 1 after a change and 2 otherwise. The remaining code steers the keyboard, above
 * all Tab across the pages of tab widgets.
 */
#include "EigenschaftenFormular.h"

#include "Absicherung.h"
#include "Meldungen.h"
#include "access/Sound.h"
#include "access/ui/MSDatumCombo.h"
#include "access/ui/MSMemo.h"
#include "shell/Texte.h"
#include "store/Datum.h"
#include "store/Windows1252.h"
#include "store/Zahleingabe.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>
#include <functional>

namespace {

const QLocale Deutsch(QLocale::German, QLocale::Germany);

// Finds the name used for a field in messages: the accessible name first, then the text of the
// label whose buddy it is, and the object name as a last resort. A label "&Bemerkung:" gives
// "Bemerkung".
QString feldname(QWidget* w) {
    if (!w->accessibleName().isEmpty())
        return w->accessibleName();
    // The label that names the field, without its mnemonic and colon.
    for (QLabel* l : w->window()->findChildren<QLabel*>()) {
        if (l->buddy() == w) {
            QString t = l->text();
            t.remove(QLatin1Char('&'));
            if (t.endsWith(QLatin1Char(':')))
                t.chop(1);
            return t.trimmed();
        }
    }
    return w->objectName();
}

// The controls of a page that Tab stops at, in the window's focus order; the page need not
// be the one shown.
QList<QWidget*> tabstopps(QWidget* fenster, QWidget* seite) {
    QList<QWidget*> liste;
    QWidget* w = fenster;
    // The focus chain is a ring, so the walk starts at the window and ends when it comes back to
    // it.
    do {
        w = w->nextInFocusChain();
        // isVisibleTo asks whether the control would show if its page did, so a page in the
        // background is judged like the current one. Controls with a focus proxy are skipped
        // because the focus would land on the proxy.
        if (w != seite && seite->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) &&
            w->isEnabled() && w->isVisibleTo(seite) && !w->focusProxy())
            liste << w;
    } while (w != fenster);
    return liste;
}

// The page of a tab widget that holds `w`, as its index; -1 when `w` is on none.
int seiteVon(QTabWidget* tw, QWidget* w) {
    for (int i = 0; i < tw->count(); ++i) {
        // isAncestorOf is true only for widgets inside the page, so the tab bar itself yields -1.
        if (tw->widget(i)->isAncestorOf(w))
            return i;
    }
    return -1;
}

} // namespace

// Both memos are filled from the same full text; where it is cut is decided by ErsterTeil and
// ZweiterTeil alone.
void TexteVerteilen(const QString& s, TMSMemo* erstes, TMSMemo* zweites) {
    erstes->setText(ErsterTeil(s));
    zweites->setText(ZweiterTeil(s));
}

TbEigenschaftenFormular::TbEigenschaftenFormular(TFensterliste& fensterliste)
    : TGrundformular(fensterliste) {
    QFont f = font();
    f.setPixelSize(13);
    setFont(f);
    // A menu appears in the menu bar through its action, so it is the action that has to be
    // hidden.
    Hauptmenue_Datei->menuAction()->setVisible(false);

    auto* mitte = new QWidget(this);
    auto* spalte = new QVBoxLayout(mitte);
    edKopfzeile = new QLineEdit(mitte);
    edKopfzeile->setObjectName(QStringLiteral("edKopfzeile"));
    edKopfzeile->setAccessibleName(QStringLiteral("Kopfzeile"));
    edKopfzeile->setReadOnly(true);
    // Reached through "Kopfzeile anzeigen", not with Tab.
    edKopfzeile->setFocusPolicy(Qt::ClickFocus);
    edKopfzeile->setProperty("perMenue", true);
    spalte->addWidget(edKopfzeile);

    // Stays empty here; its place between header line and remark is reserved for the fields of the
    // particular form.
    felder_ = new QFormLayout();
    spalte->addLayout(felder_);

    lbBemerkung = new QLabel(QStringLiteral("&Bemerkung:"), mitte);
    lbBemerkung->setObjectName(QStringLiteral("lbBemerkung"));
    meBemerkung = new TMSMemo(mitte);
    meBemerkung->setObjectName(QStringLiteral("meBemerkung"));
    lbBemerkung->setBuddy(meBemerkung);
    meBemerkung->onStartSound = [](TMSMemo*, const QString& klang) { SoundAbspielen(klang); };
    meBemerkung->onTaste = [this](QKeyEvent* e) {
        // Enter stays a line break in the memo; Escape cancels.
        if (e->key() == Qt::Key_Escape)
            return EnterEscape(e);
        return false;
    };
    spalte->addWidget(lbBemerkung);
    spalte->addWidget(meBemerkung, 1);

    auto* knoepfe = new QHBoxLayout();
    scOk = new QPushButton(QStringLiteral("&Speichern"), mitte);
    scOk->setObjectName(QStringLiteral("scOk"));
    scOk->setDefault(true);
    scOk->setAutoDefault(true);
    scAbbrechen = new QPushButton(QStringLiteral("&Abbrechen"), mitte);
    scAbbrechen->setObjectName(QStringLiteral("scAbbrechen"));
    knoepfe->addStretch(1);
    knoepfe->addWidget(scOk);
    knoepfe->addWidget(scAbbrechen);
    spalte->addLayout(knoepfe);
    setCentralWidget(mitte);
    connect(scOk, &QPushButton::clicked, this, Gesichert([this] { scOkClick(); }));
    connect(scAbbrechen, &QPushButton::clicked, this, Gesichert([this] { scAbbrechenClick(); }));

    // Escape cancels from every field; Enter saves from every single-line field.
    auto* abbrechen = new QAction(this);
    abbrechen->setShortcut(QKeySequence(Qt::Key_Escape));
    Verbinden(abbrechen, [this] { scAbbrechenClick(); });
    addAction(abbrechen);

    Hauptmenue_Bearbeiten = new QMenu(QStringLiteral("&Bearbeiten"), this);
    Hauptmenue_Bearbeiten->setObjectName(QStringLiteral("Hauptmenue_Bearbeiten"));
    // Inserted before the window menu, which has to exist already at this point.
    menuBar()->insertMenu(Hauptmenue_Fenster->menuAction(), Hauptmenue_Bearbeiten);
    struct Befehl {
        const char* name;
        const char* text;
        QKeySequence taste;
        // Each command has one function for single-line fields and one for memos, since the two Qt
        // classes share no base class with these methods. An empty `zeile` marks "select all",
        // which is treated separately below.
        std::function<void(QLineEdit*)> zeile;
        std::function<void(QPlainTextEdit*)> memo;
    };
    const Befehl befehle[] = {
        {"Bearbeiten_Rueckgaengig", "&Rückgängig", QKeySequence(Qt::CTRL | Qt::Key_Z),
         [](QLineEdit* e) { e->undo(); }, [](QPlainTextEdit* e) { e->undo(); }},
        {"Bearbeiten_Ausschneiden", "Ausschneiden", QKeySequence(Qt::CTRL | Qt::Key_X),
         [](QLineEdit* e) { e->cut(); }, [](QPlainTextEdit* e) { e->cut(); }},
        {"Bearbeiten_Kopieren", "Kopieren", QKeySequence(Qt::CTRL | Qt::Key_C),
         [](QLineEdit* e) { e->copy(); }, [](QPlainTextEdit* e) { e->copy(); }},
        {"Bearbeiten_Einfuegen", "Einfügen", QKeySequence(Qt::CTRL | Qt::Key_V),
         [](QLineEdit* e) { e->paste(); }, [](QPlainTextEdit* e) { e->paste(); }},
        {"Bearbeiten_AllesMarkieren", "Alles markieren", QKeySequence(Qt::CTRL | Qt::Key_A),
         nullptr, [](QPlainTextEdit* e) { e->selectAll(); }},
    };
    for (const Befehl& b : befehle) {
        QAction* a = Hauptmenue_Bearbeiten->addAction(QString::fromUtf8(b.text));
        a->setObjectName(QString::fromLatin1(b.name));
        a->setShortcut(b.taste);
        // The fields handle these keys themselves; the menu item is for reaching them by name.
        a->setShortcutContext(Qt::WidgetShortcut);
        // The functions are copied into the handler, because the table is local to the constructor
        // and gone by the time an item is triggered.
        connect(a, &QAction::triggered, this, [zeile = b.zeile, memo = b.memo] {
            QWidget* w = QApplication::focusWidget();
            // An editable combo box is itself the focus widget, as its line edit hands the focus
            // to it. It therefore has to be recognised first and its inner field addressed
            // directly.
            if (auto* cb = qobject_cast<QComboBox*>(w); cb && cb->lineEdit()) {
                if (zeile) // select all does nothing in a combo box
                    zeile(cb->lineEdit());
            } else if (auto* le = qobject_cast<QLineEdit*>(w)) {
                if (zeile)
                    zeile(le);
                else
                    le->selectAll();
            } else if (auto* me = qobject_cast<QPlainTextEdit*>(w)) {
                memo(me);
            }
        });
    }
    Bearbeiten_Kopfzeile = Hauptmenue_Bearbeiten->addAction(QStringLiteral("&Kopfzeile anzeigen"));
    Bearbeiten_Kopfzeile->setObjectName(QStringLiteral("Bearbeiten_Kopfzeile"));
    connect(Bearbeiten_Kopfzeile, &QAction::triggered, this,
            [this] { edKopfzeile->setFocus(Qt::OtherFocusReason); });

    // The starting value is "nothing changed", so closing the window by a way other than the
    // buttons does not report a change.
    setModalResult(2);
}

void TbEigenschaftenFormular::KopfzeileSetzen(double zeitstempel, const QString& name) {
    const QDateTime t = Datum::zuZeitpunkt(zeitstempel);
    // A time stamp that gives no valid date leaves the header line empty rather than showing a
    // meaningless date.
    if (!t.isValid()) {
        edKopfzeile->clear();
        return;
    }
    edKopfzeile->setText(QStringLiteral("geändert am %1, um %2 Uhr, erstellt von %3")
                             .arg(t.date().toString(QStringLiteral("dd.MM.yyyy")),
                                  t.time().toString(QStringLiteral("hh:mm")), name));
}

void TbEigenschaftenFormular::BemerkungSetzen(const QString& text) {
    // Text and comparison value are set together; BemerkungGeaendert would report a change the
    // user never made if only one of them were set.
    BemerkungAlt = text;
    meBemerkung->setText(text);
}

bool TbEigenschaftenFormular::ZeichenPruefen() {
    // Reports the first character that cannot be stored and moves to its field. True means that
    // the text passed.
    const auto pruefe = [this](QWidget* w, const QString& text) {
        const QChar falsch = Win1252::ersterNichtDarstellbarer(text);
        if (falsch.isNull())
            return true;
        Fehler(QStringLiteral("Das Zeichen \"%1\" im Feld %2 lässt sich nicht speichern.\r\n"
                              "Bitte ersetze es durch ein anderes.")
                   .arg(falsch, feldname(w)));
        w->setFocus(Qt::OtherFocusReason);
        return false;
    };
    for (QLineEdit* le : findChildren<QLineEdit*>()) {
        // The header line is only a display, and fields that are read-only or disabled take no
        // input, so they are left out. For a field inside a combo box the combo box is passed on,
        // since that is what the label names and what takes the focus.
        if (le != edKopfzeile && !le->isReadOnly() && le->isEnabled() &&
            !pruefe(qobject_cast<QComboBox*>(le->parentWidget()) ? le->parentWidget() : le,
                    le->text()))
            return false;
    }
    for (QPlainTextEdit* me : findChildren<QPlainTextEdit*>()) {
        if (!me->isReadOnly() && me->isEnabled() && !pruefe(me, me->toPlainText()))
            return false;
    }
    return true;
}

void TbEigenschaftenFormular::scOkClick() {
    // keyPressEvent calls this directly, without the button, so the state of the button has to be
    // tested here. This is also what stops Enter from saving after NurLesen.
    if (!scOk->isEnabled() || !scOk->isVisible())
        return;
    // After a refused save the copy holds the user's input already; it still counts.
    Geaendert = ungespeichert_;
    // Both checks come before the take-over, so a refused input has not reached the record yet.
    // ZeichenPruefen goes first, and EingabenPruefen is not called if it fails.
    if (!ZeichenPruefen() || !EingabenPruefen())
        return;
    // The helpers only ever set Geaendert, which is why it gets its starting value above. Say 10
    // becomes 12 and the save is refused: on the next press 12 is compared with 12, and only
    // `ungespeichert_` still tells that there is something to write.
    Uebernehmen();
    if (Geaendert && Zurueckschreiben) {
        // Set before the save: a store error thrown through it (a full disk, a lost
        // share) leaves the form open like a refusal, and the next press saves again.
        ungespeichert_ = true;
        if (!SpeichernMitRueckfrage())
            return;
    }
    // Reached when nothing changed, when there is no callback, or after a successful save. The
    // result has to be set before close().
    setModalResult(Geaendert ? 1 : 2);
    close();
}

// Tries the normal save first and repeats it in a stronger mode only after the user has agreed.
// True means stored; false leaves the form open with its inputs. The loop is needed because a
// retry can meet a new conflict: a record that was changed at first may have been deleted by the
// time it is to be overwritten, and then the second question follows.
bool TbEigenschaftenFormular::SpeichernMitRueckfrage() {
    TSpeicherart art = TSpeicherart::Normal;
    for (;;) {
        const TStatus st = Zurueckschreiben(art);
        if (st)
            return true;
        // Errors other than conflicts cannot be settled by a question, so their text is shown and
        // the attempt ends.
        if (st.art() != FehlerArt::Konflikt) {
            Fehler(st.text());
            return false;
        }
        switch (st.grund()) {
        case Konfliktgrund::Geaendert:
            if (Frage(
                    QStringLiteral("%1 wurde inzwischen an einem anderen Arbeitsplatz geändert.\r\n"
                                   "Trotzdem speichern?")
                        .arg(Eintragsname)) != mrJa)
                return false;
            // The consent applies to this one save; the next press of the button starts with the
            // normal mode again.
            art = TSpeicherart::Ueberschreiben;
            break;
        case Konfliktgrund::Geloescht:
            if (Frage(
                    QStringLiteral("%1 wurde inzwischen an einem anderen Arbeitsplatz gelöscht.\r\n"
                                   "Als neuen Eintrag speichern?")
                        .arg(Eintragsname)) != mrJa)
                return false;
            // The record is gone, so it can only be written as a new one. The callback has to
            // handle the new number.
            art = TSpeicherart::AlsNeu;
            break;
        // Every remaining conflict reason is reported as a lock. There is no question here,
        // because no stronger mode is offered for it.
        default:
            Fehler(QStringLiteral(
                       "%1 wurde inzwischen an einem anderen Arbeitsplatz gesperrt.\r\n"
                       "Deine Eingaben bleiben stehen; bitte versuch es später noch einmal.")
                       .arg(Eintragsname));
            return false;
        }
    }
}

void TbEigenschaftenFormular::scAbbrechenClick() {
    // Gives the same result as a save without changes, so a caller seeing 2 cannot tell the two
    // apart.
    setModalResult(2);
    close();
}

bool TbEigenschaftenFormular::DarfSchliessen() {
    return true;
}

void TbEigenschaftenFormular::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // The focused button goes first, so Enter on "Abbrechen" cancels. A key that the focused
        // control has used up itself, such as Enter in the memo, does not arrive here.
        if (auto* knopf = qobject_cast<QPushButton*>(QApplication::focusWidget()))
            knopf->click();
        else
            scOkClick();
        e->accept();
        return;
    }
    TGrundformular::keyPressEvent(e);
}

// Makes Tab run through all pages of a tab widget as if they were one long form, where Qt alone
// would stay on the page shown. Three cases are told apart: the focus is on a page, on the page
// tabs, or outside and about to enter. Whatever none of them settles goes to the base class.
bool TbEigenschaftenFormular::focusNextPrevChild(bool next) {
    QWidget* jetzt = QApplication::focusWidget();
    if (!jetzt || jetzt->window() != this)
        return TGrundformular::focusNextPrevChild(next);
    for (QTabWidget* tw : findChildren<QTabWidget*>()) {
        if (!tw->isVisible())
            continue;
        // Shows a page and focuses its first or last stop. A page without any stop is not shown
        // and gives false, so that the caller can try the next. The page is switched before the
        // focus is set, because a control on a hidden page cannot receive it.
        const auto zeigen = [&](int seite, bool ersterStopp) {
            const QList<QWidget*> stopps = tabstopps(this, tw->widget(seite));
            if (stopps.isEmpty())
                return false;
            tw->setCurrentIndex(seite);
            (ersterStopp ? stopps.first() : stopps.last())
                ->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        };
        const int seite = seiteVon(tw, jetzt);
        if (seite >= 0) {
            const QList<QWidget*> stopps = tabstopps(this, tw->widget(seite));
            // At the end of a page: on to the next page that has a field (backwards: to
            // the end of the page before).
            if (!stopps.isEmpty() && jetzt == (next ? stopps.last() : stopps.first())) {
                // With three pages and the focus at the end of page 0, pages 1 and 2 are tried in
                // turn; if page 1 has no stop, page 2 opens. Past the last page, or backwards
                // before the first, the loop finds nothing and the usual order applies.
                for (int i = seite + (next ? 1 : -1); i >= 0 && i < tw->count();
                     i += next ? 1 : -1) {
                    if (zeigen(i, next))
                        return true;
                }
            }
            continue;
        }
        if (tw->isAncestorOf(jetzt)) // the page tabs: on into the page they show
            continue;
        // Coming into the pages from outside (the buttons, the fields above): forwards at
        // the first page, backwards at the last, never on whatever page was shown last.
        QWidget* ziel = jetzt;
        do
            ziel = next ? ziel->nextInFocusChain() : ziel->previousInFocusChain();
        while (ziel != jetzt && !(ziel->isVisible() && ziel->isEnabled() && !ziel->focusProxy() &&
                                  (ziel->focusPolicy() & Qt::TabFocus)));
        if (ziel == tw->tabBar() || tw->isAncestorOf(ziel)) {
            // Going forwards, the page tabs are a stop of their own. The first page is selected
            // there, so the next Tab enters it.
            if (next && ziel == tw->tabBar()) {
                tw->setCurrentIndex(0);
                ziel->setFocus(Qt::TabFocusReason);
                return true;
            }
            // Backwards with three pages the order is 2, 1, 0, and the focus goes to the last stop
            // of the first page that has one.
            for (int i = next ? 0 : tw->count() - 1; i >= 0 && i < tw->count();
                 i += next ? 1 : -1) {
                if (zeigen(i, next))
                    return true;
            }
        }
    }
    return TGrundformular::focusNextPrevChild(next);
}

void TbEigenschaftenFormular::Fehlermeldung(const QString& feld, const QString& eingabe,
                                            const QString& erwartet) {
    // The three texts are inserted in a single pass, so an input such as "5%2" appears as typed
    // and its "%2" is not replaced by the field name.
    Fehler(
        QStringLiteral(
            "Die Eingabe %1 im Feld %2 ist kein gültiger Wert.\r\nEs müssen %3 eingegeben werden")
            .arg(eingabe, feld, erwartet));
}

// Only Escape acts here. For Enter the result is true without a save, which is why the memo's key
// hook asks this method about Escape only.
bool TbEigenschaftenFormular::EnterEscape(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        scAbbrechenClick();
        return true;
    }
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

// Turns the form into a display. Hiding and disabling the button also blocks scOkClick, so a tick
// or list choice that can still be changed does not reach the record. It covers only fields that
// exist at the time of the call, so it belongs after the form has been built.
void TbEigenschaftenFormular::NurLesen() {
    scOk->hide();
    scOk->setEnabled(false);
    for (QLineEdit* le : findChildren<QLineEdit*>())
        le->setReadOnly(true);
    for (QPlainTextEdit* me : findChildren<QPlainTextEdit*>())
        me->setReadOnly(true);
    for (QComboBox* cb : findChildren<QComboBox*>()) {
        if (cb->lineEdit())
            cb->lineEdit()->setReadOnly(true);
    }
}

void TbEigenschaftenFormular::Ausblenden(std::initializer_list<QWidget*> steuerelemente) {
    for (QWidget* w : steuerelemente) {
        w->hide();
        // Disabling matters beyond hiding: ZeichenPruefen passes over disabled text fields, so a
        // text the user cannot see does not block the save.
        w->setEnabled(false);
        for (QLabel* l : findChildren<QLabel*>()) {
            // The label goes with its field; otherwise a name and a mnemonic would remain for
            // something that is not there.
            if (l->buddy() == w)
                l->hide();
        }
    }
}

// Returns the value the record should hold and notes a difference in Geaendert. The flag is not
// cleared here, so one changed field among many is enough.
int TbEigenschaftenFormular::WertUebernehmen(int alt, int neu) {
    if (alt == neu)
        return alt;
    Geaendert = true;
    return neu;
}

int TbEigenschaftenFormular::ZahlUebernehmen(int alt, const QLineEdit* ed) {
    bool ok = false;
    const int neu = ed->text().trimmed().toInt(&ok);
    // Input that is not a whole number keeps the old value without a message: " 7 " gives 7, while
    // "7a" or an empty field gives `alt`. Wrong input therefore has to be reported earlier, in
    // EingabenPruefen.
    return ok ? WertUebernehmen(alt, neu) : alt;
}

int TbEigenschaftenFormular::ComboZahlUebernehmen(int alt, const QComboBox* cb) {
    bool ok = false;
    // Reads the text shown, not the index of the entry, so a number typed into an editable combo
    // box counts too.
    const int neu = cb->currentText().trimmed().toInt(&ok);
    return ok ? WertUebernehmen(alt, neu) : alt;
}

QString TbEigenschaftenFormular::KommazahlText(double wert) {
    return BetragText(wert);
}

double TbEigenschaftenFormular::KommazahlUebernehmen(const QLineEdit* ed, double alt) {
    // Compares the texts, not the numbers. If the display shows fewer digits than the stored value
    // has, reading back an untouched field would otherwise change the value and mark the record as
    // changed.
    if (KommazahlText(alt) == ed->text())
        return alt;
    const std::optional<double> neu = BetragLesen(ed->text());
    // An unreadable amount keeps the old value and does not count as a change.
    if (!neu)
        return alt;
    Geaendert = true;
    return *neu;
}

QString TbEigenschaftenFormular::TextUebernehmen(const QString& alt, const QLineEdit* ed) {
    // The text is compared and returned exactly as typed, so an added blank at the end is a
    // change.
    if (alt == ed->text())
        return alt;
    Geaendert = true;
    return ed->text();
}

QString TbEigenschaftenFormular::ComboTextUebernehmen(const QString& alt, const QComboBox* cb) {
    if (alt == cb->currentText())
        return alt;
    Geaendert = true;
    return cb->currentText();
}

bool TbEigenschaftenFormular::HakenUebernehmen(bool alt, const QCheckBox* ch) {
    if (alt == ch->isChecked())
        return alt;
    Geaendert = true;
    return ch->isChecked();
}

double TbEigenschaftenFormular::DatumWertUebernehmen(double neu, double alt) {
    // An exact comparison of doubles is enough when both sides come from the same conversion, as
    // an unchanged date then gives the same number.
    if (neu == alt)
        return alt;
    Geaendert = true;
    return neu;
}

double TbEigenschaftenFormular::DatumUebernehmen(const TMSDatumCombo* dc, double alt) {
    const QDate d = dc->Datum();
    // An empty or invalid date keeps the old value, so clearing the field does not delete a date.
    if (!d.isValid())
        return alt;
    return DatumWertUebernehmen(Datum::ausDatum(d), alt);
}

double TbEigenschaftenFormular::ZeitUebernehmen(const QLineEdit* ed, double alt) {
    const QTime t = Datum::ZeitAusText(ed->text());
    if (!t.isValid())
        return alt;
    // A time is stored as a fraction of a day, which has 86400000 milliseconds: 06:00 is 21600000
    // of them and gives 0.25.
    const double neu = t.msecsSinceStartOfDay() / 86400000.0;
    // Compare to the millisecond: the old value went through a double.
    if (std::llround(neu * 86400000.0) == std::llround((alt - std::trunc(alt)) * 86400000.0))
        return alt;
    Geaendert = true;
    return neu;
}

bool TbEigenschaftenFormular::BemerkungGeaendert() const {
    // Only answers the question and leaves Geaendert alone, so the caller has to set the flag when
    // it takes the remark over.
    return meBemerkung->Text() != BemerkungAlt;
}
