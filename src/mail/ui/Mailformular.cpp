#include "Mailformular.h"

#include "access/Sound.h"
#include "access/ui/MSMemo.h"
#include "mail/Mailadressen.h"
#include "shell/ui/Absicherung.h"
#include "shell/ui/Meldungen.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTimer>

namespace {

// The wait cursor while the window waits for the server; gone before any message.
struct Wartezeiger {
    Wartezeiger() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Wartezeiger() { QApplication::restoreOverrideCursor(); }
    Wartezeiger(const Wartezeiger&) = delete;
    Wartezeiger& operator=(const Wartezeiger&) = delete;
};

} // namespace

TMailformular::TMailformular(TFensterliste& fensterliste, TMailKonto konto, TDateiWahl dateiWaehlen)
    : TbEigenschaftenFormular(fensterliste), konto_(std::move(konto)),
      dateiWaehlen_(std::move(dateiWaehlen)) {
    setObjectName(QStringLiteral("Mailformular"));
    setWindowTitle(QStringLiteral("Mailversand..."));
    // A mail is no record: there is no head line to read.
    Ausblenden({edKopfzeile});
    Bearbeiten_Kopfzeile->setVisible(false);
    Bearbeiten_Kopfzeile->setEnabled(false);

    QWidget* mitte = centralWidget();
    const auto zeile = [this, mitte](const char* name, const QString& beschriftung) {
        auto* ed = new QLineEdit(mitte);
        ed->setObjectName(QString::fromLatin1(name));
        auto* lb = new QLabel(beschriftung, mitte);
        lb->setBuddy(ed);
        return std::pair{ed, lb};
    };
    auto [an, lbAn] = zeile("edAn", QStringLiteral("A&n:"));
    auto [cc, lbCC] = zeile("edCC", QStringLiteral("&CC:"));
    auto [bcc, lbBCC] = zeile("edBCC", QStringLiteral("BCC:"));
    auto [betreff, lbBetreff] = zeile("edBetreff", QStringLiteral("Be&treff:"));
    auto [anlage, lbAnlage] = zeile("edAnlage", QStringLiteral("An&lage:"));
    edAn = an;
    edCC = cc;
    edBCC = bcc;
    edBetreff = betreff;
    edAnlage = anlage;
    edAnlage->setReadOnly(true);
    Felder()->addRow(lbAn, edAn);
    Felder()->addRow(lbCC, edCC);
    Felder()->addRow(lbBCC, edBCC);
    Felder()->addRow(lbBetreff, edBetreff);
    auto* anlagezeile = new QHBoxLayout();
    anlagezeile->addWidget(edAnlage, 1);
    // Alt+D belongs to the hidden "&Datei" menu, whose key Qt keeps all the same.
    scDurchsuchen = new QPushButton(QStringLiteral("Durch&suchen..."), mitte);
    scDurchsuchen->setObjectName(QStringLiteral("scDurchsuchen"));
    anlagezeile->addWidget(scDurchsuchen);
    Felder()->addRow(lbAnlage, anlagezeile);
    auto [weitere, lbWeitere] = zeile("edWeitereAnlagen", QStringLiteral("Weitere Anlagen:"));
    edWeitereAnlagen = weitere;
    edWeitereAnlagen->setReadOnly(true);
    Felder()->addRow(lbWeitere, edWeitereAnlagen);
    Felder()->setRowVisible(edWeitereAnlagen, false);
    if (dateiWaehlen_)
        connect(scDurchsuchen, &QPushButton::clicked, this, Gesichert([this] { AnlageWaehlen(); }));
    else
        Ausblenden({scDurchsuchen});

    lbBemerkung->setText(QStringLiteral("Nach&richt:"));
    meBemerkung->installEventFilter(this);

    // "&Versenden" takes the place of the base's saving, which would close the window
    // whether or not the mail went out.
    scOk->setText(QStringLiteral("&Versenden"));
    disconnect(scOk, &QPushButton::clicked, this, nullptr);
    connect(scOk, &QPushButton::clicked, this, Gesichert([this] { scVersendenClick(); }));

    QWidget::setTabOrder(edAn, edCC);
    QWidget::setTabOrder(edCC, edBCC);
    QWidget::setTabOrder(edBCC, edBetreff);
    QWidget::setTabOrder(edBetreff, edAnlage);
    QWidget::setTabOrder(edAnlage, scDurchsuchen);
    QWidget::setTabOrder(scDurchsuchen, edWeitereAnlagen);
    QWidget::setTabOrder(edWeitereAnlagen, meBemerkung);
    QWidget::setTabOrder(meBemerkung, scOk);
    QWidget::setTabOrder(scOk, scAbbrechen);

    tiStart = new QTimer(this);
    tiStart->setObjectName(QStringLiteral("tiStart"));
    tiStart->setSingleShot(true);
    tiStart->setInterval(100);
    connect(tiStart, &QTimer::timeout, this, Gesichert([this] { tiStartTimer(); }));

    // The tenant's own address gets a blind copy of every mail unless the user empties it.
    edBCC->setText(konto_.AbsenderEmail.trimmed());
    edAn->setFocus();
}

void TMailformular::EmpfaengerSetzen(const QString& adresse, const QString& name) {
    edAn->setText(AdresseMitName(adresse.trimmed(), name));
    // With a recipient the user goes on with the subject.
    if (!edAn->text().isEmpty())
        edBetreff->setFocus();
}

void TMailformular::BetreffSetzen(const QString& betreff) {
    edBetreff->setText(betreff);
}

void TMailformular::AnlageSetzen(const QString& pfad) {
    edAnlage->setText(pfad);
}

void TMailformular::WeitereAnlagenSetzen(const QStringList& pfade) {
    weitereAnlagen_ = pfade;
    edWeitereAnlagen->setText(pfade.join(QStringLiteral("; ")));
    Felder()->setRowVisible(edWeitereAnlagen, !pfade.isEmpty());
}

void TMailformular::AnlageWaehlen() {
    const std::optional<QString> pfad = dateiWaehlen_(this);
    if (!pfad)
        return;
    AnlageSetzen(*pfad);
    edAnlage->setFocus(Qt::OtherFocusReason);
}

bool TMailformular::Versenden() {
    VorDemVersenden();
    TMailnachricht nachricht(konto_);
    nachricht.An = edAn->text();
    if (!edCC->text().trimmed().isEmpty())
        nachricht.CC = edCC->text();
    if (!edBCC->text().trimmed().isEmpty())
        nachricht.BCC = edBCC->text();
    nachricht.Betreff = edBetreff->text();
    if (!edAnlage->text().isEmpty())
        nachricht.Anlage = edAnlage->text();
    nachricht.WeitereAnlagen = weitereAnlagen_;
    nachricht.Nachrichtentext = meBemerkung->Text();

    TVersandergebnis ergebnis;
    {
        Wartezeiger warten;
        ergebnis = nachricht.Senden();
    }
    if (!ergebnis.gesendet()) {
        Fehler(ergebnis.text);
        QWidget* feld = nullptr;
        switch (ergebnis.feld) {
        case TVersandergebnis::Feld::An:
            feld = edAn;
            break;
        case TVersandergebnis::Feld::CC:
            feld = edCC;
            break;
        case TVersandergebnis::Feld::BCC:
            feld = edBCC;
            break;
        case TVersandergebnis::Feld::Anlage:
            feld = edAnlage;
            break;
        case TVersandergebnis::Feld::Keines:
            break;
        }
        if (feld)
            feld->setFocus(Qt::OtherFocusReason);
        return false;
    }
    SoundAbspielen(QStringLiteral("s_MailWeg"));
    return true;
}

void TMailformular::scVersendenClick() {
    if (!Versenden())
        return;
    Versendet();
    setModalResult(1);
    close();
}

void TMailformular::keyPressEvent(QKeyEvent* e) {
    // Enter sends from every single-line field and presses a focused button, as the
    // save of the other forms does; in the memo it stays a line break.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (auto* knopf = qobject_cast<QPushButton*>(QApplication::focusWidget()))
            knopf->click();
        else
            scVersendenClick();
        e->accept();
        return;
    }
    TbEigenschaftenFormular::keyPressEvent(e);
}

bool TMailformular::eventFilter(QObject* o, QEvent* e) {
    if (o == meBemerkung && e->type() == QEvent::FocusIn)
        meBemerkungEnter();
    return TbEigenschaftenFormular::eventFilter(o, e);
}

// Entering the text, the caret steps one character and back after 50 ms, so that the
// screen reader, which says nothing on the focus alone, reads where the caret stands.
// It steps back wherever the text allows; a selection or a key typed meanwhile stays.
void TMailformular::meBemerkungEnter() {
    const QTextCursor c = meBemerkung->textCursor();
    const int laenge = meBemerkung->document()->characterCount() - 1;
    if (c.hasSelection() || laenge <= 0)
        return;
    const int vorher = c.position();
    const int schritt = vorher < laenge ? vorher + 1 : vorher - 1;
    QTextCursor neu = c;
    neu.setPosition(schritt);
    meBemerkung->setTextCursor(neu);
    QTimer::singleShot(50, meBemerkung, [this, vorher, schritt] {
        QTextCursor jetzt = meBemerkung->textCursor();
        if (jetzt.hasSelection() || jetzt.position() != schritt)
            return;
        jetzt.setPosition(vorher);
        meBemerkung->setTextCursor(jetzt);
    });
}
