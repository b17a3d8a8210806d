/*
 * Shows the signed-in user's time clock: a list with begin of work, end of work and overview,
 * whose selected row is carried out by the button or the Enter key. Clocking in or out goes
 * through the time entries, which check against the base data, and the list is then filled again
 * from freshly loaded entries. The overview computes the balance of the year set at construction.
 * That year is also put into the user's settings, which are saved when the window closes.
 */
#include "ZeiterfassungFormular.h"

#include "shell/Anwender.h"
#include "shell/Meldungen.h"
#include "shell/ui/Absicherung.h"
#include "shell/ui/Meldungen.h"
#include "shell/ui/Zeilenansage.h"
#include "store/Datum.h"
#include "worktime/Bilanz.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The values are row positions in liAuswahl. They must stay in the order in which the constructor
// adds the rows, because scWeiterClick compares them with the index of the selected row.
enum Zeile { Arbeitsbeginn, Feierabend, Ueberblick };

// Minutes are counted from midnight and wrapped at 1440, as QTime accepts hours up to 23 only:
// 0.75 gives 1080 minutes and "18:00".
QString Uhrzeit(double tagesbruchteil) {
    const auto m = MinutenDesTages(tagesbruchteil) % 1440;
    return QTime(static_cast<int>(m / 60), static_cast<int>(m % 60))
        .toString(QStringLiteral("hh:mm"));
}

} // namespace

TZeiterfassungFormular::TZeiterfassungFormular(TFensterliste& fensterliste, TAnwender& anwender,
                                               TZeitDienste dienste)
    : TGrundformular(fensterliste), anwender_(anwender), dienste_(std::move(dienste)) {
    setObjectName(QStringLiteral("ZeiterfassungFormular"));
    setWindowTitle(QStringLiteral("Zeiterfassung"));
    // Has to be set before the time entries are created, whose view function reads jahr_ each time
    // it is called.
    jahr_ = dienste_.umgebung->jetzt().date().year();
    anwender_.AktuellerAnwender().ArbeitszeitJahr = jahr_;
    zeiten_ = std::make_unique<TZeitEintraege>(
        dienste_.umgebung, [this] { return TZeitAnsicht{jahr_}; }, this);
    grunddaten_ = std::make_unique<TZeitGrunddaten>(dienste_.umgebung, this);

    auto* mitte = new QWidget(this);
    auto* spalte = new QVBoxLayout(mitte);
    liAuswahl = new QTreeWidget(mitte);
    liAuswahl->setObjectName(QStringLiteral("liAuswahl"));
    liAuswahl->setAccessibleName(QStringLiteral("Zeiterfassung"));
    liAuswahl->setRootIsDecorated(false);
    liAuswahl->setColumnCount(2);
    liAuswahl->setHeaderLabels({QStringLiteral(" "), QStringLiteral(" ")});
    // The second column starts blank and is filled by ZeitenZeigen.
    for (const QString& text : {QStringLiteral("Arbeitsbeginn"), QStringLiteral("Feierabend!"),
                                QStringLiteral("Übersicht")})
        new QTreeWidgetItem(liAuswahl, QStringList{text, QString()});
    // The row is read on entering and whenever a message box over it closes.
    TZeilenansage::Einrichten(liAuswahl);
    liAuswahl->installEventFilter(this);
    spalte->addWidget(liAuswahl, 1);
    auto* knoepfe = new QHBoxLayout;
    scWeiter = new QPushButton(QStringLiteral("&Weiter"), mitte);
    scWeiter->setObjectName(QStringLiteral("scWeiter"));
    scWeiter->setDefault(true);
    scAbbrechen = new QPushButton(QStringLiteral("&Abbrechen"), mitte);
    scAbbrechen->setObjectName(QStringLiteral("scAbbrechen"));
    knoepfe->addStretch(1);
    knoepfe->addWidget(scWeiter);
    knoepfe->addWidget(scAbbrechen);
    spalte->addLayout(knoepfe);
    setCentralWidget(mitte);
    connect(scWeiter, &QPushButton::clicked, this, Gesichert([this] { scWeiterClick(); }));
    connect(scAbbrechen, &QPushButton::clicked, this, [this] { close(); });

    grunddaten_->Laden();
    ZeitenZeigen();
    liAuswahl->setCurrentItem(liAuswahl->topLevelItem(Arbeitsbeginn));
    liAuswahl->setFocus();
}

TZeiterfassungFormular::~TZeiterfassungFormular() = default;

// Loads the entries again and shows today's times of the user. Without an entry for today both
// cells are cleared, so nothing is left over from an earlier display.
void TZeiterfassungFormular::ZeitenZeigen() {
    zeiten_->Laden();
    const int ich = anwender_.AktuellerAnwender().Nummer;
    const int i = zeiten_->ArbeitstagSuchen(ich, dienste_.umgebung->jetzt().date());
    QString beginn, ende;
    if (i >= 0) {
        const TZeitEintrag& e = zeiten_->Eintrag(i);
        beginn = Uhrzeit(e.Anfangszeit);
        // An end of 0 means the user is still clocked in. The cell then stays blank instead of
        // showing 00:00.
        if (e.Endezeit != 0)
            ende = Uhrzeit(e.Endezeit);
    }
    liAuswahl->topLevelItem(Arbeitsbeginn)->setText(1, beginn);
    liAuswahl->topLevelItem(Feierabend)->setText(1, ende);
}

void TZeiterfassungFormular::scWeiterClick() {
    QTreeWidgetItem* zeile = liAuswahl->currentItem();
    // A tree can have a current row that is not selected, so both are asked for before anything is
    // booked.
    if (!zeile || !zeile->isSelected()) {
        Fehler(QStringLiteral("Was soll ich denn nun...?"));
        return;
    }
    const int ich = anwender_.AktuellerAnwender().Nummer;
    // Base data entered at another workstation meanwhile counts at once.
    grunddaten_->Laden();
    switch (liAuswahl->indexOfTopLevelItem(zeile)) {
    case Arbeitsbeginn:
    case Feierabend: {
        const bool beginn = liAuswahl->indexOfTopLevelItem(zeile) == Arbeitsbeginn;
        const TStempelergebnis r = beginn ? zeiten_->Einstempeln(*grunddaten_, ich)
                                          : zeiten_->Ausstempeln(*grunddaten_, ich);
        if (r.ok)
            Information(r.meldung);
        else
            Fehler(r.meldung);
        // Done after a refusal too: the entries are read again, and the list shows what is really
        // stored.
        ZeitenZeigen();
        // Last: the clock-in is saved and shown; a note that cannot be written is the
        // guard's message, and undoes nothing.
        if (r.ok && r.uebergangen)
            VergessenenTagMelden(r);
        break;
    }
    default:
        Uebersicht();
        break;
    }
}

// To be called only when r.uebergangen holds a value, since it is dereferenced without a test. The
// user reads the hint first; then the active administrators are sent a note with the user's name
// and the skipped day.
void TZeiterfassungFormular::VergessenenTagMelden(const TStempelergebnis& r) {
    const TAnwenderI& ich = anwender_.AktuellerAnwender();
    Information(r.hinweis);
    Nachrichten::AnAktiveAdminsSenden(*dienste_.umgebung, anwender_, ich.Nummer,
                                      NachtragNotiz(ich.NameText(), *r.uebergangen));
}

void TZeiterfassungFormular::Uebersicht() {
    // Uses the base data that scWeiterClick has just loaded. The balance needs the record of this
    // user and year, so without one there is only the message.
    const int g = grunddaten_->GrunddatenSuchen(jahr_, anwender_.AktuellerAnwender().Nummer);
    if (g < 0) {
        Fehler(QStringLiteral("Für dich sind noch keine Jahresdaten eingetragen."));
        return;
    }
    // The entries are loaded anew, so that the balance includes what was booked since the list was
    // last filled.
    zeiten_->Laden();
    Information(EigeneBilanzText(Bilanz(*zeiten_, grunddaten_->Eintrag(g), dienste_.zone)));
}

// Enter and Escape are handled for the list itself. Returning true ends the event here, so the
// tree does not react to the same key as well.
bool TZeiterfassungFormular::eventFilter(QObject* o, QEvent* e) {
    if (o == liAuswahl && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            Abgesichert([this] { scWeiterClick(); });
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return TGrundformular::eventFilter(o, e);
}

// Never prevents closing: if the user's settings cannot be saved, the reason is shown and the
// window closes all the same.
bool TZeiterfassungFormular::DarfSchliessen() {
    // The working-time year that the clock set stays the user's.
    if (const TStatus st = anwender_.AktuellenSpeichern(); !st)
        Fehler(st.text());
    return true;
}
