/*
 * Shows the repair orders of a store as a list and lets the user filter, search, create, copy,
 * edit and delete them. The view actions write to the signed-in user's settings, from which
 * AnsichtZeigen sets the check marks and the columns, and ListeFuellen loads the store again and
 * builds the rows. Rows carry the order number; methods that act on the selection ask
 * GewaehlterIndex for the store index and treat a negative result as "nothing selected". New,
 * copied and existing orders open in the same form through FormularOeffnen.
 */
#include "AuftraegeHauptFormular.h"

#include "access/Sound.h"
#include "access/ui/MSMemo.h"
#include "shell/Anwender.h"
#include "shell/Programmwerte.h"
#include "shell/ui/Meldungen.h"
#include "store/Datum.h"

#include <QActionGroup>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QTreeView>
#include <cstdlib>

// Extends menus that the base class has already built, so Hauptmenue_Ansicht,
// Ansicht_Kalenderwoche and akKopieren must exist by now. AnsichtZeigen has to come last because
// it sets check marks on the actions created here.
TAuftraegeHauptFormular::TAuftraegeHauptFormular(TFensterliste& fensterliste, TAuftraege& auftraege,
                                                 TAnwender& anwender, TAuftraegeDienste dienste)
    : TbListenFormular(fensterliste), auftraege_(auftraege), anwender_(anwender),
      dienste_(std::move(dienste)) {
    setObjectName(QStringLiteral("AuftraegeHauptFormular"));
    setWindowTitle(QStringLiteral("Reparaturaufträge"));
    Benutzer = &anwender_;
    LetzterEintrag = TLetzteNummer::Auftraege;
    akKopieren->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));

    Eintraege_Positionstext =
        NeueAktion("Eintraege_Positionstext", QStringLiteral("Positions&text erstellen"),
                   QKeySequence(Qt::CTRL | Qt::Key_T), [this] { Positionstext(); });
    Hauptmenue_Eintraege->addAction(Eintraege_Positionstext);

    QMenu* status = new QMenu(QStringLiteral("&Status..."), this);
    status->setObjectName(QStringLiteral("Ansicht_Status"));
    // Inserted before the week entry, as are the two switches further down, so the menu reads:
    // status submenu, warranty, finished orders, week.
    Hauptmenue_Ansicht->insertMenu(Ansicht_Kalenderwoche, status);
    // A QActionGroup is exclusive by default, so ticking one status clears the one ticked before.
    auto* gruppe = new QActionGroup(this);
    for (int s = 0; s < TAuftrag::Statusanzahl; ++s) {
        const QByteArray name = "Ansicht_Status_" + QByteArray::number(s);
        // The status number is captured by value, since the loop variable is long gone when the
        // user picks the action. The same number is the index into Ansicht_Status and the value
        // stored as filter.
        Ansicht_Status[s] = NeueAktion(name.constData(), TAuftrag::StatusText(s), {}, [this, s] {
            AnsichtAendern(
                [s](TAnwenderI& u) { u.AuftraegeStatusFilter = static_cast<std::uint8_t>(s); });
        });
        Ansicht_Status[s]->setCheckable(true);
        gruppe->addAction(Ansicht_Status[s]);
        status->addAction(Ansicht_Status[s]);
    }
    // This switch and the next flip a stored 0/1 setting instead of reading the action's own check
    // mark. The setting stays the master, and AnsichtZeigen derives the mark from it.
    Ansicht_NurGarantie =
        NeueAktion("Ansicht_NurGarantie", QStringLiteral("nur &Garantieaufträge"), {}, [this] {
            AnsichtAendern(
                [](TAnwenderI& u) { u.AuftraegeNurGarantie = u.AuftraegeNurGarantie ? 0 : 1; });
        });
    Ansicht_FertigeAusblenden = NeueAktion(
        "Ansicht_FertigeAusblenden", QStringLiteral("Fertige Aufträge ausblenden"), {}, [this] {
            AnsichtAendern(
                [](TAnwenderI& u) { u.AuftraegeErledigteAus = u.AuftraegeErledigteAus ? 0 : 1; });
        });
    for (QAction* a : {Ansicht_NurGarantie, Ansicht_FertigeAusblenden}) {
        a->setCheckable(true);
        Hauptmenue_Ansicht->insertAction(Ansicht_Kalenderwoche, a);
    }
    Ansicht_Kalenderwoche->setVisible(true);
    Ansicht_Kalenderwoche->setEnabled(true);
    Verbinden(Ansicht_Kalenderwoche, [this] {
        AnsichtAendern(
            [](TAnwenderI& u) { u.AuftraegeKalenderwoche = u.AuftraegeKalenderwoche ? 0 : 1; });
    });
    AnsichtZeigen();
}

QString TAuftraegeHauptFormular::Spitzname(int nummer) {
    return anwender_.AnwenderMitNummer(nummer).Spitzname.text();
}

// Takes its state from the user's settings, not from the actions. The columns are rebuilt as well,
// because the week setting decides how many there are.
void TAuftraegeHauptFormular::AnsichtZeigen() {
    const TAnwenderI& ich = anwender_.AktuellerAnwender();
    for (int s = 0; s < TAuftrag::Statusanzahl; ++s)
        Ansicht_Status[s]->setChecked(ich.AuftraegeStatusFilter == s);
    Ansicht_NurGarantie->setChecked(ich.AuftraegeNurGarantie != 0);
    Ansicht_FertigeAusblenden->setChecked(ich.AuftraegeErledigteAus != 0);
    Ansicht_Kalenderwoche->setChecked(ich.AuftraegeKalenderwoche != 0);
    SpaltenEinrichten();
}

// The titles must match, in number and order, the cells that ListeFuellen puts into a row: six
// columns, or seven with the week in second place. A change here needs the same change there.
void TAuftraegeHauptFormular::SpaltenEinrichten() {
    QStringList titel{QStringLiteral("  ")};
    if (anwender_.AktuellerAnwender().AuftraegeKalenderwoche)
        titel << QStringLiteral(" KW ");
    titel << QStringLiteral("Kunde") << QStringLiteral("Gerät")
          << QStringLiteral("Kurzbeschreibung") << QStringLiteral("Status")
          << QStringLiteral("Eingangsdatum");
    Modell().SpaltenSetzen(titel);
    for (int s = 0; s < Modell().columnCount(); ++s)
        liEintraege->resizeColumnToContents(s);
}

// Laden has to run first, since the loop relies on the count and the entries it leaves in the
// store.
void TAuftraegeHauptFormular::ListeFuellen() {
    const TAnwenderI& ich = anwender_.AktuellerAnwender();
    auftraege_.Laden();
    const bool woche = ich.AuftraegeKalenderwoche != 0;
    // Made once per fill: a list of 100,000 orders has only ten status texts.
    QString stati[TAuftrag::Statusanzahl];
    for (int s = 0; s < TAuftrag::Statusanzahl; ++s)
        stati[s] = TAuftrag::StatusText(s);
    for (int i = 0; i < auftraege_.Anzahl(); ++i) {
        const TAuftrag& a = auftraege_.Eintrag(i);
        const QDate eingang = Datum::zuDatum(a.Eingangsdatum);
        // The "$" marks an order that has a text. The stored length is enough to tell, so the text
        // itself is not fetched for the list.
        QStringList zeile{a.Textlaenge > 0 ? QStringLiteral("$") : QStringLiteral(" ")};
        zeile.reserve(woche ? 7 : 6);
        if (woche)
            zeile << Datum::Listenwoche(eingang);
        // A stored status beyond the known ones gives an empty cell; without the comparison it
        // would read past the end of stati.
        zeile << a.Kunde.text() << a.Geraet.text() << a.Kurzbeschreibung.text()
              << (a.Status < TAuftrag::Statusanzahl ? stati[a.Status] : QString())
              << Datum::Listendatum(eingang);
        // The row gets the order number, not the index i. Suchen turns it back into an index with
        // IndexVon.
        ZeileHinzufuegen(a.Nummer, zeile);
    }
}

// Text and header are cleared first, so they stay empty when nothing is selected. The status line
// is written in both cases.
void TAuftraegeHauptFormular::EintragAnzeigen() {
    MeEintrag->clear();
    lbKopf->clear();
    if (const int i = GewaehlterIndex(auftraege_); i >= 0) {
        const TAuftrag& a = auftraege_.Eintrag(i);
        // The three values go into a single arg call, which replaces all markers in one pass: a
        // percent sign inside a Spitzname is not mistaken for a marker.
        lbKopf->setText(
            QStringLiteral("%1.  %2  %3")
                .arg(QString::number(a.Nummer),
                     Datum::zuZeitpunkt(a.Zeitstempel).toString(QStringLiteral("dd.MM.yy hh:mm")),
                     Spitzname(a.Bearbeiter)));
        MeEintrag->setText(auftraege_.Text(i));
        MeEintrag->moveCursor(QTextCursor::Start);
    }
    // The filter text describes what the store last loaded, which is what the rows show, rather
    // than the settings as they stand now.
    const TAuftragAnsicht& v = auftraege_.GeladeneAnsicht();
    // With the third of 12 rows selected this starts "3/12 ("; without a valid selection it starts
    // "/12 (". The bracket stays open until the end so that the filter notes land inside it.
    QString s =
        QStringLiteral("%1/%2 (%3")
            .arg(Auswahl >= 0 && Auswahl < Zeilenzahl() ? QString::number(Auswahl + 1) : QString())
            .arg(Zeilenzahl())
            .arg(TAuftrag::StatusText(v.status));
    if (v.nurGarantie)
        s += QStringLiteral(", nur Garantie");
    if (v.keineFertigen)
        s += QStringLiteral(", keine fertigen Aufträge");
    LbStatus1->setText(s + QLatin1Char(')'));
}

// Searches downwards from the top or from the row after the selection, ignoring case by comparing
// upper-case texts. With Auswahl at 4 the search goes on at row 5, and it does not wrap round at
// the end. A hit sets Auswahl and returns; no hit and an empty search text both end in the error
// tone.
void TAuftraegeHauptFormular::Suchen(bool vonAnfang) {
    const QString gesucht = Programmwerte().suchtext.toUpper();
    for (int z = vonAnfang ? 0 : Auswahl + 1; z < Zeilenzahl() && !gesucht.isEmpty(); ++z) {
        const int i = auftraege_.IndexVon(Modell().Nummer(z));
        // A row whose number the store does not know is passed over, as a negative index must not
        // reach Eintrag.
        if (i < 0)
            continue;
        const TAuftrag& a = auftraege_.Eintrag(i);
        for (const QString& feld :
             {auftraege_.Text(i), a.Kunde.text(), a.EingesandtDurch.text(), a.Geraet.text(),
              a.Kurzbeschreibung.text(), a.Snr.text(), a.RMA.text()}) {
            if (feld.toUpper().contains(gesucht)) {
                Auswahl = z;
                return;
            }
        }
    }
    Fehlerton();
}

void TAuftraegeHauptFormular::FormularOeffnen(std::int32_t nummer, bool neu) {
    QStringList geraete;
    for (int v = 0; v < auftraege_.VorschlagAnzahl(); ++v)
        geraete << auftraege_.Vorschlag(v).geraet;
    const QDate heute = dienste_.jetzt().date();
    // The factory borrows geraete and heute by reference, so it may be called only while this
    // method is still running.
    Bearbeiten(auftraege_, nummer, neu, [&](std::shared_ptr<TAuftragBearbeitung> b) {
        return new TAuftragseigenschaftenFormular(Fensterliste(), b, geraete,
                                                  Spitzname(b->satz.Bearbeiter),
                                                  anwender_.AktuellerAnwender().Nummer, heute);
    });
}

void TAuftraegeHauptFormular::EintragAendern() {
    if (GewaehlterIndex(auftraege_) < 0) {
        Fehlerton();
        return;
    }
    FormularOeffnen(GewaehlteNummer(), false);
}

// Shared by EintragNeu and EintragKopieren: a copy thus gets its own time and editor instead of
// keeping those of its source.
void TAuftraegeHauptFormular::Neuanlage(TAuftrag& a) {
    a.Zeitstempel = Datum::ausZeitpunkt(dienste_.jetzt());
    a.Bearbeiter = static_cast<std::uint8_t>(anwender_.AktuellerAnwender().Nummer);
}

void TAuftraegeHauptFormular::EintragNeu() {
    if (!dienste_.adressauswahl || !dienste_.adresse) {
        Fehler(QStringLiteral("Die Adressverwaltung ist an diesem Arbeitsplatz nicht verfügbar."));
        return;
    }
    // Hands over the separate steps: pick an address, stamp the order, fill in the address, open
    // the form. A false from the address step reports that the picked address could not be read.
    NeuMitAdresse(
        auftraege_, dienste_.adressauswahl, [this](TAuftrag& a) { Neuanlage(a); },
        [this](TAuftrag& a, std::int32_t adresse) {
            const auto gefunden = dienste_.adresse(adresse);
            if (!gefunden)
                return false;
            // Cut to the 50 characters the field holds; a search term of 60 characters keeps its
            // first 50.
            a.Kunde.setzen(gefunden->first.left(50));
            a.Ort.setzen(gefunden->second.left(50));
            return true;
        },
        [this](std::int32_t nummer) { FormularOeffnen(nummer, true); });
}

void TAuftraegeHauptFormular::EintragKopieren() {
    const int i = GewaehlterIndex(auftraege_);
    if (i < 0) {
        Fehlerton();
        return;
    }
    // KopieAnlegen yields the number of the copy, which then opens with neu set, just like a fresh
    // order.
    FormularOeffnen(KopieAnlegen(auftraege_, i, [this](TAuftrag& a) { Neuanlage(a); }), true);
}

void TAuftraegeHauptFormular::akLoeschenExecute() {
    const int i = GewaehlterIndex(auftraege_);
    if (i < 0) {
        Fehlerton();
        return;
    }
    if (Frage(QStringLiteral("Auftrag für %1 wirklich unwiederruflich löschen?")
                  .arg(auftraege_.Eintrag(i).Kunde.text())) != mrJa)
        return;
    // Deleting means setting a mark in the record and saving it. The base class carries on only
    // after Schnellaenderung has accepted the result, so a failed save does not go through as a
    // deletion.
    const TStatus st = auftraege_.SperrenUndSpeichern(i, [](TAuftrag& a) { a.Geloescht = 1; });
    if (!Schnellaenderung(st))
        return;
    TbListenFormular::akLoeschenExecute();
}

void TAuftraegeHauptFormular::Positionstext() {
    const int i = GewaehlterIndex(auftraege_);
    if (i < 0) {
        Fehlerton();
        return;
    }
    QGuiApplication::clipboard()->setText(TAuftraege::Positionstext(auftraege_.Eintrag(i)));
    Information(QStringLiteral("Positionstext wurde in die Zwischenablage kopiert."));
}
