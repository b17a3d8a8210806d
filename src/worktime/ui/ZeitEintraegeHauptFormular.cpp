/*
 * Runs the list window for time entries: it fills the rows from one store, shows the selected
 * entry, opens the forms for editing, and combines entries with yearly base data into an overview
 * text. The current user's ArbeitszeitJahr steers both the store's view and the overview. Rows
 * carry record numbers rather than store indexes, so each action looks its record up in zeiten_
 * again. Actions that need base data load grunddaten_ first, because its search sees loaded
 * records only.
 */
#include "ZeitEintraegeHauptFormular.h"

#include "ZeitNeuesJahrFormular.h"
#include "access/ui/MSMemo.h"
#include "shell/Anwender.h"
#include "shell/ui/Meldungen.h"
#include "store/Datum.h"
#include "worktime/Bilanz.h"

#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The remainder keeps a count of 1440 minutes valid: it shows as 00:00, since QTime has no hour
// 24. 1080 minutes give 18:00.
QString Uhrzeit(double tagesbruchteil) {
    const auto m = MinutenDesTages(tagesbruchteil) % 1440;
    return QTime(static_cast<int>(m / 60), static_cast<int>(m % 60))
        .toString(QStringLiteral("hh:mm"));
}

// Any time-of-day part is cut off before the conversion, and a number that yields no valid date
// leaves the cell empty.
QString Tag(double datum) {
    const QDate d = Datum::zuDatum(std::floor(datum));
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// The program's information window: the text to read line by line, and "Ok".
void InfoFenster(QWidget* eltern, const QString& text) {
    // The dialog lives on the stack and exec() blocks until it is closed; the widgets made with
    // new are its children and are destroyed with it.
    QDialog d(eltern);
    d.setWindowTitle(QStringLiteral("Info..."));
    auto* spalte = new QVBoxLayout(&d);
    auto* memo = new TMSMemo(&d);
    memo->setReadOnly(true);
    memo->setAccessibleName(QStringLiteral("Info"));
    memo->setText(text);
    auto* ok = new QPushButton(QStringLiteral("Ok"), &d);
    QObject::connect(ok, &QPushButton::clicked, &d, &QDialog::accept);
    spalte->addWidget(memo);
    spalte->addWidget(ok);
    memo->setFocus();
    d.exec();
}

} // namespace

TZeitEintraegeHauptFormular::TZeitEintraegeHauptFormular(TFensterliste& fensterliste,
                                                         TAnwender& anwender, TZeitDienste dienste)
    : TbListenFormular(fensterliste), anwender_(anwender), dienste_(std::move(dienste)) {
    setObjectName(QStringLiteral("ZeitEintraegeHauptFormular"));
    setWindowTitle(QStringLiteral("Arbeitszeit-Verwaltung"));
    Benutzer = &anwender_;
    LetzterEintrag = TLetzteNummer::Zeiteintraege;
    // The store asks for the year through this callback instead of keeping a copy, so after a
    // change of year a reload is enough. The callback holds `this`, which works because the store
    // is a member of the window.
    zeiten_ = std::make_unique<TZeitEintraege>(
        dienste_.umgebung,
        [this] { return TZeitAnsicht{anwender_.AktuellerAnwender().ArbeitszeitJahr}; }, this);
    // Set before the first load, because the store sorts entries of the same day by the first
    // letter of this name.
    zeiten_->NamenSetzen([this](int n) { return Name(n); });
    grunddaten_ = std::make_unique<TZeitGrunddaten>(dienste_.umgebung, this);

    for (QAction* a : {akSuchen, akWeitersuchen}) {
        a->setVisible(false);
        a->setEnabled(false);
    }
    Hauptmenue_Bearbeiten->menuAction()->setVisible(false);

    // An unset jahrWaehlen makes the action do nothing, as calling an empty std::function would
    // throw. The list is refreshed only when a year was really chosen.
    Ansicht_Jahr = NeueAktion("Ansicht_Jahr", QStringLiteral("&Jahr..."), {}, [this] {
        if (dienste_.jahrWaehlen && dienste_.jahrWaehlen(this))
            ListeAktualisieren();
    });
    Hauptmenue_Ansicht->insertAction(Ansicht_Kalenderwoche, Ansicht_Jahr);

    Hauptmenue_Extras = new QMenu(QStringLiteral("E&xtras"), this);
    Hauptmenue_Extras->setObjectName(QStringLiteral("Hauptmenue_Extras"));
    extras_uebersicht =
        NeueAktion("extras_uebersicht", QStringLiteral("&Übersicht"), {}, [this] { Uebersicht(); });
    Hauptmenue_Extras->addAction(extras_uebersicht);
    Extras_jd = Hauptmenue_Extras->addMenu(QStringLiteral("Jahresdaten für..."));
    Extras_jd->setObjectName(QStringLiteral("Extras_jd"));
    // The submenu is built once, so it shows the users who are active when the window is created.
    for (int i = 0; i < anwender_.Anzahl(); ++i) {
        const TAnwenderI& a = anwender_.Eintrag(i);
        if (!a.Aktiv)
            continue;
        // The object name uses the position in the user list, while the action's data and its
        // handler use the user number; the two can differ once users are skipped or numbered with
        // gaps.
        const QByteArray name = "extras_jd_" + QByteArray::number(i);
        // Copied into the handler by value, since the handler runs long after this loop and its
        // reference `a` are gone.
        const int nummer = a.Nummer;
        QAction* punkt =
            NeueAktion(name.constData(), a.NameText(), {}, [this, nummer] { Jahresdaten(nummer); });
        punkt->setData(nummer);
        Extras_jd->addAction(punkt);
    }
    menuBar()->insertMenu(Hauptmenue_Fenster->menuAction(), Hauptmenue_Extras);

    Modell().SpaltenSetzen({QStringLiteral("  "), QStringLiteral("Name"), QStringLiteral("Art"),
                            QStringLiteral("Datum"), QStringLiteral("Zeit")});
}

TZeitEintraegeHauptFormular::~TZeitEintraegeHauptFormular() = default;

QString TZeitEintraegeHauptFormular::Name(int nummer) {
    return anwender_.AnwenderMitNummer(nummer).NameText();
}

void TZeitEintraegeHauptFormular::ListeFuellen() {
    const TAnwenderI& ich = anwender_.AktuellerAnwender();
    setWindowTitle(QStringLiteral("Arbeitszeit-Verwaltung - %1").arg(ich.ArbeitszeitJahr));
    // Loaded afresh on every fill, so the rows and the store agree and later lookups by record
    // number find what is displayed.
    zeiten_->Laden();
    for (int i = 0; i < zeiten_->Anzahl(); ++i) {
        const TZeitEintrag& e = zeiten_->Eintrag(i);
        QString zeit;
        switch (e.Art) {
        case TZeitArt::Arbeitszeit:
            // An end of 0 means still clocked in and must not be shown as midnight: a start at
            // 08:00 then reads "08:00 - " with nothing after the dash.
            zeit = Uhrzeit(e.Anfangszeit) + QStringLiteral(" - ") +
                   (e.Endezeit != 0 ? Uhrzeit(e.Endezeit) : QString());
            break;
        case TZeitArt::Urlaub:
        case TZeitArt::Krank:
            // For leave and sickness the last column holds the last day instead of a time; the
            // first day is in the date column.
            zeit = Tag(e.Endedatum);
            break;
        case TZeitArt::Sonderzeit:
            zeit = Uhrzeit(e.Anfangszeit);
            break;
        default:
            break;
        }
        // The record number goes in as the row's key. "$" in the first column marks an entry with
        // a remark, and ordinary work entries leave the kind blank so that the other kinds stand
        // out.
        ZeileHinzufuegen(e.Nummer, {e.Textlaenge > 0 ? QStringLiteral("$") : QStringLiteral(" "),
                                    Name(e.Mitarbeiter),
                                    e.Art == TZeitArt::Arbeitszeit ? QStringLiteral("   ")
                                                                   : TZeitEintraege::Artname(e.Art),
                                    Tag(e.Anfangsdatum), zeit});
    }
}

// Clears both fields first, so that without a valid selection nothing of the previous entry
// remains visible.
void TZeitEintraegeHauptFormular::EintragAnzeigen() {
    MeEintrag->clear();
    lbKopf->clear();
    if (const int i = GewaehlterIndex(*zeiten_); i >= 0) {
        const TZeitEintrag& e = zeiten_->Eintrag(i);
        lbKopf->setText(
            QStringLiteral("%1.  %2  %3")
                .arg(QString::number(e.Nummer),
                     Datum::zuZeitpunkt(e.Zeitstempel).toString(QStringLiteral("dd.MM.yy hh:mm")),
                     Name(e.Bearbeiter)));
        MeEintrag->setText(zeiten_->Text(i));
        MeEintrag->moveCursor(QTextCursor::Start);
    }
    // Auswahl counts from 0 and the display from 1: index 2 of 12 rows shows "3/12", and no
    // selection shows "/12".
    LbStatus1->setText(
        QStringLiteral("%1/%2")
            .arg(Auswahl >= 0 && Auswahl < Zeilenzahl() ? QString::number(Auswahl + 1) : QString())
            .arg(Zeilenzahl()));
}

// Shared by change, new and copy. The number must belong to a record in the loaded store;
// otherwise there is only the error tone and no form.
void TZeitEintraegeHauptFormular::FormularOeffnen(std::int32_t nummer, bool neu) {
    const int i = zeiten_->IndexVon(nummer);
    if (i < 0) {
        Fehlerton();
        return;
    }
    const TZeitEintrag& e = zeiten_->Eintrag(i);
    const QString mitarbeiter = Name(e.Mitarbeiter);
    const QString bearbeiter = Name(e.Bearbeiter);
    // Taken out of the record as a plain number, so the year check handed to the form doesn't
    // depend on the reference `e`.
    const int fuer = e.Mitarbeiter;
    const QDate heute = dienste_.umgebung->jetzt().date();
    grunddaten_->Laden();
    Bearbeiten(*zeiten_, nummer, neu, [&](std::shared_ptr<TZeitBearbeitung> b) {
        return new TZeitEintragEigenschaftenFormular(
            Fensterliste(), b, neu, mitarbeiter, bearbeiter, anwender_.AktuellerAnwender().Nummer,
            heute, [this, fuer](int jahr) {
                // Reads the base data again at each question, so a year that was set up while the
                // form is open is recognised. The answer is whether this employee has a record for
                // that year.
                grunddaten_->Laden();
                return grunddaten_->GrunddatenSuchen(jahr, fuer) >= 0;
            });
    });
}

void TZeitEintraegeHauptFormular::EintragAendern() {
    if (GewaehlterIndex(*zeiten_) < 0) {
        Fehlerton();
        return;
    }
    FormularOeffnen(GewaehlteNummer(), false);
}

// Common to new and copied entries: a copy thus gets its own creation time and the current user as
// editor instead of keeping those of its source. The time comes from the store environment's
// clock.
void TZeitEintraegeHauptFormular::Neuanlage(TZeitEintrag& e) {
    e.Zeitstempel = Datum::ausZeitpunkt(dienste_.umgebung->jetzt());
    e.Bearbeiter = static_cast<std::uint8_t>(anwender_.AktuellerAnwender().Nummer);
}

void TZeitEintraegeHauptFormular::EintragNeu() {
    // Asked first: a cancelled choice leaves no locked record behind.
    const int fuer = dienste_.anwenderWaehlen ? dienste_.anwenderWaehlen(this) : 0;
    // Covers a cancelled choice (0) and also numbers beyond the user range, before the value is
    // narrowed to one byte below.
    if (fuer <= 0 || fuer > TAnwender::Groesste)
        return;
    // The record is filled in before the form is opened, because FormularOeffnen reads the names
    // of employee and editor from it.
    TZeitEintrag& e = zeiten_->Neu();
    Neuanlage(e);
    e.Mitarbeiter = static_cast<std::uint8_t>(fuer);
    FormularOeffnen(e.Nummer, true);
}

void TZeitEintraegeHauptFormular::EintragKopieren() {
    const int i = GewaehlterIndex(*zeiten_);
    if (i < 0) {
        Fehlerton();
        return;
    }
    // The result of KopieAnlegen is used as the copy's record number; one that the store can't
    // find ends in FormularOeffnen's error tone.
    FormularOeffnen(KopieAnlegen(*zeiten_, i, [this](TZeitEintrag& e) { Neuanlage(e); }), true);
}

void TZeitEintraegeHauptFormular::akLoeschenExecute() {
    const int i = GewaehlterIndex(*zeiten_);
    if (i < 0) {
        Fehlerton();
        return;
    }
    if (Frage(QStringLiteral("Zeiteintrag von %1 wirklich unwiederruflich löschen?")
                  .arg(Name(zeiten_->Eintrag(i).Mitarbeiter))) != mrJa)
        return;
    // Deleting sets a flag in the record and saves it. The base class's part of the deletion
    // follows only if Schnellaenderung accepts the status, so after a failed save it isn't carried
    // out.
    const TStatus st = zeiten_->SperrenUndSpeichern(i, [](TZeitEintrag& e) { e.Geloescht = 1; });
    if (!Schnellaenderung(st))
        return;
    TbListenFormular::akLoeschenExecute();
}

void TZeitEintraegeHauptFormular::Uebersicht() {
    // A balance needs the base data of one particular year, so the setting 0 for all years is
    // turned away before anything is loaded.
    const int jahr = anwender_.AktuellerAnwender().ArbeitszeitJahr;
    if (jahr == 0) {
        Information(
            QStringLiteral("Übersicht geht nur, wenn unter Ansicht|Jahr ein Jahr ausgewählt ist."));
        return;
    }
    grunddaten_->Laden();
    zeiten_->Laden();
    QString text;
    for (int i = 0; i < anwender_.Anzahl(); ++i) {
        const TAnwenderI& a = anwender_.Eintrag(i);
        if (!a.Aktiv)
            continue;
        // Active employees without base data for the year are left out of the text, since Bilanz
        // takes that record as its starting point.
        const int g = grunddaten_->GrunddatenSuchen(jahr, a.Nummer);
        if (g < 0)
            continue;
        text +=
            BilanzTextFuer(a.NameText(), Bilanz(*zeiten_, grunddaten_->Eintrag(g), dienste_.zone)) +
            QStringLiteral("\r\n\r\n");
    }
    if (dienste_.infoZeigen)
        dienste_.infoZeigen(text);
    else
        InfoFenster(this, text);
    // zeiten_ was loaded anew for the balance, so the rows are brought back in line with it.
    ListeAktualisieren();
}

void TZeitEintraegeHauptFormular::Jahresdaten(int mitarbeiter) {
    grunddaten_->Laden();
    // The form starts with the current calendar year by the store environment's clock, whatever
    // year the list is showing.
    const int jahr = dienste_.umgebung->jetzt().date().year();
    auto* form = new TzeitNeuesJahrFormular(Fensterliste(), *grunddaten_, mitarbeiter,
                                            Name(mitarbeiter), jahr);
    KindOeffnen(form, [this] { ListeAktualisieren(); });
}
