/*
 * Shows the program's questions, notes and input dialogs, or answers them from a prepared supply.
 * Each function first looks for an active TAntwortVorrat: if there is one, the call is recorded
 * there and no window opens. Otherwise a modal Qt window is run and its result translated into the
 * same return values, so callers cannot tell the two ways apart. The active supply is one
 * file-wide pointer, which the constructor and destructor of TAntwortVorrat move.
 */
#include "Meldungen.h"

#include "TexteingabeFormular.h"
#include "shell/Systemhilfen.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStringList>

namespace {

// The innermost living supply, or null when real windows are to be shown. It is not locked, so it
// belongs to a single thread.
TAntwortVorrat* vorrat = nullptr;

// May be null, when no window of the program is active; the dialog then has no parent.
QWidget* elternfenster() {
    return QApplication::activeWindow();
}

// A closed box hands the keyboard back to the window it stood over, also where no window
// manager does it: the next key (Ctrl+N in a list) must reach that window, not nothing.
void zurueckZu(QWidget* fenster) {
    if (fenster && fenster->isVisible())
        fenster->activateWindow();
}

} // namespace

// vorher_ picks up the outer supply before the body replaces it, so supplies nest. They must be
// destroyed in reverse order of creation, or the pointer would return to a dead one.
TAntwortVorrat::TAntwortVorrat(std::initializer_list<int> antworten)
    : antworten_(antworten), vorher_(vorrat) {
    vorrat = this;
}

TAntwortVorrat::~TAntwortVorrat() {
    vorrat = vorher_;
}

TAntwortVorrat* TAntwortVorrat::aktiv() {
    return vorrat;
}

QStringList TAntwortVorrat::texte() const {
    QStringList l;
    for (const Box& b : gezeigt_)
        l << b.text;
    return l;
}

// One line per finding: with one answer left over and one unprepared question, the result has two
// lines, the question first.
QString TAntwortVorrat::offen() const {
    QStringList l;
    for (const Box& b : gezeigt_) {
        if (b.unerwartet)
            l << QStringLiteral("unerwartete Frage: ") + b.text;
    }
    if (!antworten_.empty())
        l << QStringLiteral("%1 vorbereitete Antworten nicht gebraucht").arg(antworten_.size());
    if (!eingaben_.empty())
        l << QStringLiteral("%1 vorbereitete Eingaben nicht gebraucht").arg(eingaben_.size());
    return l.join(QLatin1Char('\n'));
}

// Records the box in both cases, but only a question uses up an answer; a note returns 0. With
// answers 6 and 7 prepared, a question, a note and a question return 6, 0 and 7.
int TAntwortVorrat::nehmen(const QString& titel, const QString& text, bool frage) {
    Box b{titel, text, 0, false};
    if (frage) {
        if (antworten_.empty()) {
            b.antwort = mrAbbrechen;
            b.unerwartet = true;
        } else {
            b.antwort = antworten_.front();
            antworten_.pop_front();
        }
    }
    gezeigt_ << b;
    return b.antwort;
}

// A prepared std::nullopt and an empty queue both read as cancelled to the caller; just the empty
// queue is marked unexpected.
std::optional<QString> TAntwortVorrat::eingabeNehmen(const QString& titel) {
    Box b{titel, QString(), 0, false};
    std::optional<QString> e;
    if (eingaben_.empty()) {
        b.unerwartet = true;
    } else {
        e = eingaben_.front();
        eingaben_.pop_front();
    }
    gezeigt_ << b;
    return e;
}

bool Texteingabe(const QString& titel, const QString& beschriftung, QString& text, int maxLaenge) {
    if (auto* v = TAntwortVorrat::aktiv()) {
        const auto e = v->eingabeNehmen(titel);
        if (!e)
            return false;
        text = e->left(maxLaenge);
        return true;
    }
    // Mode Suchen fills the field with the stored search text, which setText below replaces. Its
    // Ok also stores the input as the new search text; the prepared way above does not.
    TTexteingabeFormular d(elternfenster(), titel, TTexteingabeFormular::Modus::Suchen);
    if (!beschriftung.isEmpty())
        d.lbText->setText(beschriftung);
    d.edText->setText(text);
    // The smaller limit wins: the form allows 20, so a maxLaenge of 30 still gives 20, and 10
    // gives 10.
    d.edText->setMaxLength(std::min(maxLaenge, d.edText->maxLength()));
    // Repeated here because setText dropped the selection made in the form's constructor.
    d.edText->selectAll();
    if (d.Ausfuehren() != QDialog::Accepted)
        return false;
    text = d.Text().left(maxLaenge);
    return true;
}

bool OrdnerWaehlen(const QString& titel, QString& ordner) {
    if (auto* v = TAntwortVorrat::aktiv()) {
        const auto e = v->eingabeNehmen(titel);
        if (!e)
            return false;
        // `ordner` is written on success alone; after a cancel the caller still has its old value.
        ordner = *e;
        return true;
    }
    // Qt's own dialog: its path field takes a typed path of any length, and every part
    // of it is reached by Tab, unlike some desktops' dialogs.
    QFileDialog d(elternfenster(), titel, ordner);
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setOption(QFileDialog::ShowDirsOnly);
    d.setFileMode(QFileDialog::Directory);
    d.setAcceptMode(QFileDialog::AcceptOpen);
    d.setLabelText(QFileDialog::Accept, QStringLiteral("&Auswählen"));
    d.setLabelText(QFileDialog::Reject, QStringLiteral("Abbrechen"));
    d.setLabelText(QFileDialog::FileName, QStringLiteral("&Ordner:"));
    d.setLabelText(QFileDialog::LookIn, QStringLiteral("Suchen &in:"));
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return false;
    ordner = d.selectedFiles().constFirst();
    return true;
}

std::optional<QString> ExportordnerWaehlen(const QString& titel) {
    const QString schluessel = QStringLiteral("Exportordner");
    QString ordner =
        QSettings().value(schluessel, Sonderordner(TSonderordner::Dokumente)).toString();
    if (!OrdnerWaehlen(titel, ordner))
        return std::nullopt;
    // Trimming comes first, so that a blank at the end does not become part of the last folder
    // name. "\daten\alt\..\neu\" becomes "/daten/neu".
    ordner = QDir::cleanPath(ordner.trimmed().replace(QLatin1Char('\\'), QLatin1Char('/')));
    QSettings().setValue(schluessel, ordner);
    return ordner;
}

bool DateiWaehlen(const QString& titel, QString& datei, const QString& filter) {
    if (auto* v = TAntwortVorrat::aktiv()) {
        const auto e = v->eingabeNehmen(titel);
        if (!e)
            return false;
        datei = *e;
        return true;
    }
    QFileDialog d(elternfenster(), titel, datei, filter);
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setFileMode(QFileDialog::ExistingFile);
    d.setAcceptMode(QFileDialog::AcceptOpen);
    d.setLabelText(QFileDialog::Accept, QStringLiteral("Ö&ffnen"));
    d.setLabelText(QFileDialog::Reject, QStringLiteral("Abbrechen"));
    d.setLabelText(QFileDialog::FileName, QStringLiteral("&Datei:"));
    d.setLabelText(QFileDialog::LookIn, QStringLiteral("Suchen &in:"));
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return false;
    datei = d.selectedFiles().constFirst();
    return true;
}

int Frage(const QString& text) {
    const QString titel = QStringLiteral("Frage:");
    if (auto* v = TAntwortVorrat::aktiv())
        return v->nehmen(titel, text, true);
    QMessageBox box(QMessageBox::Question, titel, text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, elternfenster());
    // Escape and closing the window then count as Cancel and end in the default branch below.
    box.setEscapeButton(QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Yes);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Ja"));
    box.button(QMessageBox::No)->setText(QStringLiteral("&Nein"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    const int antwort = box.exec();
    // Must run before the switch returns. The parent may be null, which zurueckZu accepts.
    zurueckZu(box.parentWidget());
    switch (antwort) {
    case QMessageBox::Yes:
        return mrJa;
    case QMessageBox::No:
        return mrNein;
    default:
        return mrAbbrechen;
    }
}

namespace {
// Shared by Fehler and Information, which differ in the title alone; a prepared supply records the
// box without using up an answer.
void hinweis(const QString& titel, const QString& text) {
    if (auto* v = TAntwortVorrat::aktiv()) {
        v->nehmen(titel, text, false);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, titel, text, QMessageBox::Ok, elternfenster());
    box.exec();
    zurueckZu(box.parentWidget());
}
} // namespace

void Fehler(const QString& text) {
    hinweis(QStringLiteral("Fehler!"), text);
}

void Information(const QString& text) {
    hinweis(QStringLiteral("Information:"), text);
}
