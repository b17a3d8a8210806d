/*
 * Edits the text of one note in a copy shared with the caller, and can swap the word at the caret
 * for a stored text template. The constructor fills the form from that copy; the caller's copy
 * gets the text back only in Uebernehmen, and only if it was changed. The template action runs
 * VorlageEinfuegen, which asks WortAmCursor for the word's range and the template function for its
 * replacement.
 */
#include "NotizeigenschaftenFormular.h"

#include "access/Sound.h"
#include "access/ui/MSMemo.h"
#include "shell/ui/Meldungen.h"

#include <QLabel>
#include <QMenu>
#include <QTextCursor>

namespace {
// Only blanks and line ends part words; a tab or punctuation mark belongs to the word next to it.
bool trenner(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
}
} // namespace

TNotizeigenschaftenFormular::TNotizeigenschaftenFormular(
    TFensterliste& fensterliste, std::shared_ptr<TNotizBearbeitung> bearbeitung, Modus modus,
    const QString& hvName, const QString& erstellerName,
    std::function<std::optional<QString>(const QString&)> vorlagentext)
    : TbEigenschaftenFormular(fensterliste), bearbeitung_(std::move(bearbeitung)),
      vorlagentext_(std::move(vorlagentext)) {
    setObjectName(QStringLiteral("NotizeigenschaftenFormular"));
    const TNotiz& n = bearbeitung_->satz;
    if (modus == Modus::Neu && n.HV == TNotiz::FuerAlle)
        setWindowTitle(QStringLiteral("Notiz für alle..."));
    else if (modus == Modus::Neu)
        setWindowTitle(QStringLiteral("neue Notiz für %1...").arg(hvName));
    else
        setWindowTitle(QStringLiteral("Notiz für %1 ändern").arg(hvName));
    lbBemerkung->setText(QStringLiteral("&Notiz:"));
    BemerkungSetzen(bearbeitung_->texte.value(0));
    KopfzeileSetzen(n.Zeitstempel, erstellerName);

    bearbeiten_vorlageEinfuegen = new QAction(QStringLiteral("Vorlage Einfügen"), this);
    bearbeiten_vorlageEinfuegen->setObjectName(QStringLiteral("bearbeiten_vorlageEinfuegen"));
    Hauptmenue_Bearbeiten->insertAction(Bearbeiten_Kopfzeile, bearbeiten_vorlageEinfuegen);
    Verbinden(bearbeiten_vorlageEinfuegen, [this] { VorlageEinfuegen(); });

    // A reply starts with its own empty line above the answered text.
    QTextCursor c = meBemerkung->textCursor();
    c.movePosition(QTextCursor::Start);
    meBemerkung->setTextCursor(c);
    meBemerkung->setFocus();
}

void TNotizeigenschaftenFormular::Uebernehmen() {
    if (BemerkungGeaendert()) {
        Geaendert = true;
        bearbeitung_->texte = QStringList{meBemerkung->Text()};
    }
}

// Returns a half-open range. For "Hallo mfg" with the caret at 9, p steps back to 8 and on to the
// blank at 5, which gives {6, 9}. Between two blanks, as in "a  b" at 2, the result is the empty
// range {2, 2}.
std::pair<int, int> TNotizeigenschaftenFormular::WortAmCursor(const QString& s, int cursor) {
    const int laenge = static_cast<int>(s.size());
    if (laenge == 0)
        return {0, 0};
    int p = std::clamp(cursor, 0, laenge); // 0-based: the character after the caret
    if (p == laenge)
        --p; // at the end: the last character
    if (trenner(s[p]))
        --p; // the caret stands right behind the word
    if (p < 0)
        return {0, 0}; // never before the text
    while (p >= 0 && !trenner(s[p]))
        --p;
    const int anfang = p + 1;
    int ende = anfang;
    while (ende < laenge && !trenner(s[ende]))
        ++ende;
    return {anfang, ende};
}

void TNotizeigenschaftenFormular::VorlageEinfuegen() {
    const QString text = meBemerkung->toPlainText();
    const auto [anfang, ende] = WortAmCursor(text, meBemerkung->textCursor().position());
    const QString wort = text.mid(anfang, ende - anfang);
    if (wort.isEmpty()) {
        Fehlerton();
        return;
    }
    // Without a template function the user gets the same message as for an unknown name.
    const std::optional<QString> vorlage = vorlagentext_ ? vorlagentext_(wort) : std::nullopt;
    if (!vorlage) {
        Fehler(QStringLiteral("Vorlage %1 nicht gefunden!").arg(wort));
        return;
    }
    QString einfuegen = *vorlage;
    einfuegen.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QTextCursor c = meBemerkung->textCursor();
    // Selecting from start to end of the word makes insertText replace it; afterwards the caret
    // goes back to the start of the inserted text.
    c.setPosition(anfang);
    c.setPosition(ende, QTextCursor::KeepAnchor);
    c.insertText(einfuegen);
    c.setPosition(anfang);
    meBemerkung->setTextCursor(c);
}
