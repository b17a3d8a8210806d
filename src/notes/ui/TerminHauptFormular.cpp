/*
 * Shows the appointments of the chosen period and lets the user create, copy, move, deactivate,
 * delete, export and print them. The period, filters and sorting live in the signed-in user's
 * record, not in the window: an action changes that record, then ticks and list are rebuilt from
 * it, and the record is saved last. Editing goes through a form whose write-back ends in
 * Zurueckschreiben, which hands an appointment out to everybody, changes all its copies or saves
 * just one. Rows carry the appointment's number, and Wiederfinden names the one to select after a
 * refresh.
 */
#include "TerminHauptFormular.h"

#include "TerminKonfliktFormular.h"
#include "access/Sound.h"
#include "access/ui/MSMemo.h"
#include "notes/Notizen.h"
#include "notes/Termine.h"
#include "notes/Terminregeln.h"
#include "shell/Anwender.h"
#include "shell/Programmwerte.h"
#include "shell/Texte.h"
#include "shell/ui/Meldungen.h"
#include "store/Datum.h"
#include "store/Windows1252.h"

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTreeView>

using Terminansicht::TBereich;
using Terminansicht::TVerschiebung;

TTerminHauptFormular::TTerminHauptFormular(TFensterliste& fensterliste, TTermine& termine,
                                           TNotizen& notizen, TAnwender& anwender,
                                           TTerminDienste dienste)
    : TbListenFormular(fensterliste), termine_(termine), notizen_(notizen), anwender_(anwender),
      dienste_(std::move(dienste)) {
    setObjectName(QStringLiteral("TerminHauptFormular"));
    setWindowTitle(QStringLiteral("Terminkalender"));
    // The store knows this window as its owner as long as it is open; the destructor takes that
    // back.
    termine_.setBesitzer(this);
    Benutzer = &anwender_;

    Datei_Terminliste = NeueAktion("Datei_Terminliste", QStringLiteral("Terminliste drucken"),
                                   QKeySequence(Qt::CTRL | Qt::Key_B), [this] { BrailleListe(); });
    Datei_Textdatei = NeueAktion("Datei_Textdatei", QStringLiteral("Termine als Textdatei"), {},
                                 [this] { TextdateiErstellen(false); });
    Datei_TextAlle = NeueAktion("Datei_TextAlle", QStringLiteral("Alle Termine als Textdatei"), {},
                                [this] { TextdateiErstellen(true); });
    Hauptmenue_Datei->insertActions(Datei_Beenden,
                                    {Datei_Terminliste, Datei_Textdatei, Datei_TextAlle});

    Bearbeiten_Kopieren =
        NeueAktion("Bearbeiten_Kopieren", QStringLiteral("In Zwischenablage kopieren"),
                   QKeySequence(Qt::CTRL | Qt::Key_C), [this] { Kopieren(); });
    Hauptmenue_Bearbeiten->addAction(Bearbeiten_Kopieren);

    // Delete is "Deaktivieren" here; deleting needs Ctrl as well.
    akLoeschen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    Eintraege_Deaktivieren = NeueAktion("Eintraege_Deaktivieren", QStringLiteral("Deaktivieren"),
                                        QKeySequence(Qt::Key_Delete), [this] { Deaktivieren(); });
    Hauptmenue_Eintraege->insertAction(akLoeschen, Eintraege_Deaktivieren);

    // One row per shift: the member that receives the action, its name, text, key and step. The
    // keys are used with Ctrl, 1 to 4 for the date and 5 to 8 for the time.
    struct Schieben {
        QAction** aktion;
        const char* name;
        const char* text;
        Qt::Key taste;
        TVerschiebung um;
    };
    const Schieben zeit[] = {
        {&ZeitVerschieben_5, "ZeitVerschieben_5", "um 5 Minuten", Qt::Key_5,
         TVerschiebung::Minuten5},
        {&ZeitVerschieben_10, "ZeitVerschieben_10", "um 10 Minuten", Qt::Key_6,
         TVerschiebung::Minuten10},
        {&ZeitVerschieben_30, "ZeitVerschieben_30", "um eine halbe Stunde", Qt::Key_7,
         TVerschiebung::Minuten30},
        {&ZeitVerschieben_60, "ZeitVerschieben_60", "um eine Stunde", Qt::Key_8,
         TVerschiebung::Stunde},
    };
    const Schieben datum[] = {
        {&DatumVerschieben_1Tag, "DatumVerschieben_1Tag", "um einen Tag", Qt::Key_1,
         TVerschiebung::Tag},
        {&DatumVerschieben_1Woche, "DatumVerschieben_1Woche", "um eine Woche", Qt::Key_2,
         TVerschiebung::Woche},
        {&DatumVerschieben_1Monat, "DatumVerschieben_1Monat", "um einen Monat", Qt::Key_3,
         TVerschiebung::Monat},
        {&DatumVerschieben_1Jahr, "DatumVerschieben_1Jahr", "um ein Jahr", Qt::Key_4,
         TVerschiebung::Jahr},
    };
    QMenu* zeitMenue = Hauptmenue_Eintraege->addMenu(QStringLiteral("&Zeit verschieben"));
    zeitMenue->setObjectName(QStringLiteral("Eintraege_ZeitVerschieben"));
    // The step is captured by value, because the table is gone once the constructor returns while
    // the action lives on.
    for (const Schieben& s : zeit) {
        *s.aktion = NeueAktion(s.name, QString::fromUtf8(s.text), QKeySequence(Qt::CTRL | s.taste),
                               [this, um = s.um] { Verschieben(um); });
        zeitMenue->addAction(*s.aktion);
    }
    QMenu* datumMenue = Hauptmenue_Eintraege->addMenu(QStringLiteral("&Datum verschieben"));
    datumMenue->setObjectName(QStringLiteral("Eintraege_DatumVerschieben"));
    for (const Schieben& s : datum) {
        *s.aktion = NeueAktion(s.name, QString::fromUtf8(s.text), QKeySequence(Qt::CTRL | s.taste),
                               [this, um = s.um] { Verschieben(um); });
        datumMenue->addAction(*s.aktion);
    }

    QMenu* anzeige = new QMenu(QStringLiteral("An&zeige"), this);
    anzeige->setObjectName(QStringLiteral("Ansicht_Anzeige"));
    Hauptmenue_Ansicht->insertMenu(Ansicht_Kalenderwoche, anzeige);
    auto* arten = new QActionGroup(this);
    struct Art {
        QAction** aktion;
        const char* name;
        const char* text;
        int art;
    };
    // The same row type serves the views here and the sort orders further down; only the meaning
    // of the number differs.
    const Art artenListe[] = {
        {&Anzeige_Tag, "Anzeige_Tag", "Tagesansicht", TTerminAnsicht::Tag},
        {&Anzeige_Woche, "Anzeige_Woche", "Wochenansicht", TTerminAnsicht::Woche},
        {&Anzeige_Monat, "Anzeige_Monat", "Monatsansicht", TTerminAnsicht::Monat},
        {&Anzeige_Jahr, "Anzeige_Jahr", "Jahresansicht", TTerminAnsicht::Jahr},
        {&Anzeige_alle, "Anzeige_alle", "alle Termine", TTerminAnsicht::Alle},
    };
    for (const Art& a : artenListe) {
        *a.aktion = NeueAktion(a.name, QString::fromUtf8(a.text), {},
                               [this, art = a.art] { AnsichtSetzen(art); });
        (*a.aktion)->setCheckable(true);
        arten->addAction(*a.aktion);
        anzeige->addAction(*a.aktion);
    }
    anzeige->addSeparator();
    // Arrows belong to the list: in the text below it they move the caret.
    const auto listentaste = [this](QAction* a) {
        // With this context a shortcut fires only while a widget holding the action has the focus,
        // so the action must be added to the list as well as to the menu.
        a->setShortcutContext(Qt::WidgetShortcut);
        liEintraege->addAction(a);
    };
    Anzeige_verkleinern =
        NeueAktion("Anzeige_verkleinern", QStringLiteral("Anzeige verkleinern"),
                   QKeySequence(Qt::CTRL | Qt::Key_Left), [this] { Zoomen(true); });
    anzeige_vergroessern =
        NeueAktion("anzeige_vergroessern", QStringLiteral("Anzeige vergrößern"),
                   QKeySequence(Qt::CTRL | Qt::Key_Right), [this] { Zoomen(false); });
    anzeige_vorwaerts = NeueAktion("anzeige_vorwaerts", QStringLiteral("Vorwärts"),
                                   QKeySequence(Qt::Key_Right), [this] { Bewegen(1); });
    anzeige_rueckwaerts = NeueAktion("anzeige_rueckwaerts", QStringLiteral("Rückwärts"),
                                     QKeySequence(Qt::Key_Left), [this] { Bewegen(-1); });
    for (QAction* a :
         {Anzeige_verkleinern, anzeige_vergroessern, anzeige_vorwaerts, anzeige_rueckwaerts}) {
        listentaste(a);
        anzeige->addAction(a);
    }

    // The toggles flip the value in the user's record and ignore the action's own tick.
    // HakenSetzen then sets the tick from the record, so both agree.
    Ansicht_NurAktive =
        NeueAktion("Ansicht_NurAktive", QStringLiteral("nur aktive Termine?"), {}, [this] {
            Umschalten([](TAnwenderI& u) { u.NurAktiveTermine = !u.NurAktiveTermine; }, true);
        });
    Ansicht_TermineAllerBenutzer = NeueAktion(
        "Ansicht_TermineAllerBenutzer", QStringLiteral("Termine aller Benutzer"), {},
        [this] { Umschalten([](TAnwenderI& u) { u.TermineAlle = !u.TermineAlle; }, true); });
    Ansicht_Kalenderwoche->setVisible(true);
    Ansicht_Kalenderwoche->setEnabled(true);
    // The week setting is a number, not a bool, so it is flipped between 0 and any-nonzero-to-0
    // explicitly. It adds or removes a column, hence the true.
    Verbinden(Ansicht_Kalenderwoche, [this] {
        Umschalten([](TAnwenderI& u) { u.TermineKalenderwoche = u.TermineKalenderwoche ? 0 : 1; },
                   true);
    });
    for (QAction* a : {Ansicht_NurAktive, Ansicht_TermineAllerBenutzer}) {
        a->setCheckable(true);
        Hauptmenue_Ansicht->insertAction(Ansicht_Kalenderwoche, a);
    }

    QMenu* sortierung = new QMenu(QStringLiteral("&Sortierung"), this);
    sortierung->setObjectName(QStringLiteral("Hauptmenue_Sortierung"));
    menuBar()->insertMenu(Hauptmenue_Fenster->menuAction(), sortierung);
    auto* sortierungen = new QActionGroup(this);
    const Art sortListe[] = {
        {&Sortierung_unsortiert, "Sortierung_unsortiert", "unsortiert", TTerminAnsicht::Unsortiert},
        {&sortierung_nachDatum, "sortierung_nachDatum", "nach Datum", TTerminAnsicht::NachBeginn},
        {&Sortierung_nachBetreff, "Sortierung_nachBetreff", "nach Betreff",
         TTerminAnsicht::NachBetreff},
    };
    for (const Art& a : sortListe) {
        *a.aktion = NeueAktion(a.name, QString::fromUtf8(a.text), {}, [this, art = a.art] {
            // Sorting changes the order of the rows but no column, so the headings stay as they
            // are.
            Umschalten(
                [art](TAnwenderI& u) { u.TermineSortierung = static_cast<std::uint8_t>(art); },
                false);
        });
        (*a.aktion)->setCheckable(true);
        sortierungen->addAction(*a.aktion);
        sortierung->addAction(*a.aktion);
    }

    // This has to follow the creation of all view and sort actions, since HakenSetzen uses every
    // one of their pointers.
    HakenSetzen();
    SpaltenEinrichten();
    // The alarm stays off while the window is open. weckerAus_ records that this window switched
    // it off, so that the destructor switches on only what was switched off here.
    if (dienste_.weckerSchalten) {
        dienste_.weckerSchalten(false);
        weckerAus_ = true;
    }
}

TTerminHauptFormular::~TTerminHauptFormular() {
    // If another window has become the owner in the meantime, its entry must stay.
    if (termine_.Besitzer() == this)
        termine_.setBesitzer(nullptr);
    if (weckerAus_ && dienste_.weckerSchalten)
        dienste_.weckerSchalten(true);
}

// Builds a fresh value from the user's record on each call. Changing the result changes nothing
// until it is passed to BereichSpeichern.
TBereich TTerminHauptFormular::Bereich() const {
    const TAnwenderI& ich = anwender_.AktuellerAnwender();
    return TBereich{ich.TermineBereich, ich.TermineVon, ich.TermineBis};
}

// Takes the state of all ticks from the user's record. It has to run after each change to that
// record, as BereichSpeichern and Umschalten do.
void TTerminHauptFormular::HakenSetzen() {
    const TAnwenderI& ich = anwender_.AktuellerAnwender();
    for (QAction* a : {Anzeige_Tag, Anzeige_Woche, Anzeige_Monat, Anzeige_Jahr, Anzeige_alle})
        a->setChecked(false);
    switch (ich.TermineBereich) {
    case TTerminAnsicht::Tag:
        Anzeige_Tag->setChecked(true);
        break;
    case TTerminAnsicht::Woche:
        Anzeige_Woche->setChecked(true);
        break;
    case TTerminAnsicht::Monat:
        Anzeige_Monat->setChecked(true);
        break;
    case TTerminAnsicht::Jahr:
        Anzeige_Jahr->setChecked(true);
        break;
    // A stored value that matches none of the four periods counts as "all appointments", so one
    // view is ticked in any case.
    default:
        Anzeige_alle->setChecked(true);
        break;
    }
    Ansicht_NurAktive->setChecked(ich.NurAktiveTermine);
    Ansicht_TermineAllerBenutzer->setChecked(ich.TermineAlle);
    Ansicht_Kalenderwoche->setChecked(ich.TermineKalenderwoche != 0);
    Sortierung_unsortiert->setChecked(ich.TermineSortierung == TTerminAnsicht::Unsortiert);
    sortierung_nachDatum->setChecked(ich.TermineSortierung == TTerminAnsicht::NachBeginn);
    Sortierung_nachBetreff->setChecked(ich.TermineSortierung == TTerminAnsicht::NachBetreff);
}

// The headings must match, in number and order, the cells that ListeFuellen puts into a row. There
// are five without options and seven when both the user column and the calendar week are on. A new
// column therefore needs a change in both methods.
void TTerminHauptFormular::SpaltenEinrichten() {
    const TAnwenderI& ich = anwender_.AktuellerAnwender();
    // Each heading names its column, so the screen reader has something to say.
    QStringList titel{QStringLiteral("ER")};
    if (ich.TermineAlle)
        titel << QStringLiteral("Hv");
    titel << QStringLiteral("Status");
    if (ich.TermineKalenderwoche)
        titel << QStringLiteral(" KW ");
    titel << QStringLiteral("Beginn") << QStringLiteral("Ende") << QStringLiteral("Betreff");
    Modell().SpaltenSetzen(titel);
    for (int s = 0; s < Modell().columnCount(); ++s)
        liEintraege->resizeColumnToContents(s);
}

QString TTerminHauptFormular::Kuerzel(int nummer) {
    return anwender_.AnwenderMitNummer(nummer).KuerzelText();
}

QString TTerminHauptFormular::Name(int nummer) {
    return anwender_.AnwenderMitNummer(nummer).NameText();
}

void TTerminHauptFormular::ListeFuellen() {
    TAnwenderI& ich = anwender_.AktuellerAnwender();
    // A reference into the user's record: setting it to -1 uses up the remembered number. The
    // first fill after opening returns to the appointment stored by DarfSchliessen, and later
    // refreshes don't jump back to it.
    std::int32_t& letzte = ich.LetzteNummer(TLetzteNummer::Termine);
    if (letzte != -1) {
        Wiederfinden = letzte;
        letzte = -1;
    }
    termine_.Laden();
    const bool alle = ich.TermineAlle;
    const bool nurAktive = ich.NurAktiveTermine;
    const bool woche = ich.TermineKalenderwoche != 0;
    for (int i = 0; i < termine_.Anzahl(); ++i) {
        const TTermin& t = termine_.Eintrag(i);
        QStringList zeile{Kuerzel(t.Ersteller)};
        if (alle)
            zeile << Kuerzel(t.HV);
        // The stored text length is enough to tell whether there is a text, so no text is fetched
        // for the rows.
        zeile << Terminansicht::Statustext(t, nurAktive, t.Textlaenge > 0);
        if (woche)
            zeile << QString::number(Kalenderwoche(t.Beginn));
        zeile << Terminansicht::BeginnText(t) << Terminansicht::EndeText(t) << t.Betreff.text();
        // The number travels with the row; search and print find the entry again through it
        // instead of relying on row and index being equal.
        ZeileHinzufuegen(t.Nummer, zeile);
    }
    setWindowTitle(Terminansicht::Titel(Bereich()));
}

// Without a selection the heading and text stay empty, but the status line is still written.
void TTerminHauptFormular::EintragAnzeigen() {
    MeEintrag->clear();
    lbKopf->clear();
    if (const int i = GewaehlterIndex(termine_); i >= 0) {
        const TTermin& t = termine_.Eintrag(i);
        const QDateTime z = Datum::zuZeitpunkt(t.Zeitstempel);
        lbKopf->setText(QStringLiteral("%1.  %2 %3  %4")
                            .arg(QString::number(t.Nummer),
                                 z.date().toString(QStringLiteral("dd.MM.yyyy")),
                                 z.time().toString(QStringLiteral("hh:mm")), Name(t.Ersteller)));
        MeEintrag->setText(termine_.Text(i));
        MeEintrag->moveCursor(QTextCursor::Start);
    }
    static const char* const sortierungen[] = {"unsortiert", "sortiert nach Datum",
                                               "sortiert nach Betreff"};
    // The clamp keeps an unexpected stored value inside the three texts below.
    const int s = std::clamp<int>(anwender_.AktuellerAnwender().TermineSortierung, 0, 2);
    // Auswahl counts from 0, the display from 1: row 2 of 12 with sort value 1 gives "3/12,
    // sortiert nach Datum". With nothing selected the part before the slash is empty.
    LbStatus1->setText(
        QStringLiteral("%1/%2, ")
            .arg(Auswahl >= 0 && Auswahl < Zeilenzahl() ? QString::number(Auswahl + 1) : QString())
            .arg(Zeilenzahl()) +
        QString::fromUtf8(sortierungen[s]));
}

// Searches text and subject without regard to case, from the top or from the row after the
// selected one. It doesn't wrap around: without a hit, or with an empty search text, the tone
// sounds and the selection stays.
void TTerminHauptFormular::Suchen(bool vonAnfang) {
    const QString gesucht = Programmwerte().suchtext.toUpper();
    for (int z = vonAnfang ? 0 : Auswahl + 1; z < Zeilenzahl() && !gesucht.isEmpty(); ++z) {
        const int i = termine_.IndexVon(Modell().Nummer(z));
        if (i < 0)
            continue;
        if (termine_.Text(i).toUpper().contains(gesucht) ||
            termine_.Eintrag(i).Betreff.text().toUpper().contains(gesucht)) {
            Auswahl = z;
            return;
        }
    }
    Fehlerton();
}

// Who hears of an appointment made or changed for him is his own choice (the user's
// notification switch, as for notes), not two abbreviations fixed in the program: a firm
// whose staff changes would otherwise have to rebuild the program to change who is told.
void TTerminHauptFormular::Benachrichtigen(int an, const QString& text) {
    // Nobody gets a message about his own action, and without a message service the call does
    // nothing.
    if (an != anwender_.AktuellerAnwender().Nummer &&
        anwender_.AnwenderMitNummer(an).Benachrichtigung != 0 && dienste_.nachrichtSenden)
        dienste_.nachrichtSenden(an, text);
}

// A record that is in use or was changed by somebody else gets one common message; other errors
// bring their own text. Callers use the result to decide whether to carry on.
bool TTerminHauptFormular::Melden(const TStatus& st) {
    if (st.art() == FehlerArt::Belegt || st.art() == FehlerArt::Konflikt)
        Fehler(QStringLiteral("Termin kann nicht gesperrt werden!"));
    else if (!st)
        Fehler(st.text());
    return st.ok();
}

// The common way into the form for changed, new and copied appointments. Only the write-back step
// is set here; it runs through Zurueckschreiben, so distribution, messages and conflict check
// apply to all three.
void TTerminHauptFormular::FormularOeffnen(std::int32_t nummer, bool neu) {
    TBearbeitungsschritte<TTermin> schritte;
    schritte.zurueckschreiben = [this](TTerminBearbeitung& b, TSpeicherart art) {
        return Zurueckschreiben(b, art);
    };
    Bearbeiten(
        termine_, nummer, neu,
        [this](std::shared_ptr<TTerminBearbeitung> b) {
            const TTermin& t = b->satz;
            return new TTermineigenschaftenFormular(Fensterliste(), b, Name(t.HV),
                                                    Name(t.Ersteller));
        },
        std::move(schritte));
}

// There are three ways to save: a new appointment for everybody is handed out, one that was handed
// out earlier can be changed for all after a question, and anything else is saved as a single
// record. The first two apply to a normal save only.
TStatus TTerminHauptFormular::Zurueckschreiben(TTerminBearbeitung& b, TSpeicherart art) {
    const int ich = anwender_.AktuellerAnwender().Nummer;
    const int i = termine_.IndexVon(b.satz.Nummer);
    // The addressee is not the form's to change.
    if (i >= 0)
        b.satz.HV = termine_.Eintrag(i).HV;
    const QString text = b.texte.value(0);
    const QString betreff = b.satz.Betreff.text();

    if (b.satz.HV == TTermin::FuerAlle && i >= 0 && art == TSpeicherart::Normal) {
        // FuerAlleAnlegen gets the index, not the form's copy, so the entry in the list must hold
        // the edited values before the call.
        termine_.Eintrag(i).satz() = b.satz.satz();
        std::vector<Terminregeln::TEmpfaenger> empfaenger;
        // All users are passed on together with their active flag; the choice among them is left
        // to the distribution.
        for (int u = 0; u < anwender_.Anzahl(); ++u)
            empfaenger.push_back({anwender_.Eintrag(u).Nummer, anwender_.Eintrag(u).Aktiv != 0});
        const Terminregeln::TVerteilung v =
            Terminregeln::FuerAlleAnlegen(termine_, i, text, empfaenger, ich);
        for (const int an : v.geschrieben)
            Benachrichtigen(an, QStringLiteral("Ich habe den Termin %1 angelegt.").arg(betreff));
        if (!v.fehler.isEmpty())
            Fehler(v.fehler.join(QStringLiteral("\r\n")));
        // From here on the form's copy stands for the signed-in user's own appointment. Its HV
        // must be changed before the conflict check, which compares with the day of the HV. With
        // no own copy there is nothing to check.
        if (v.eigene >= 0) {
            b.satz.Nummer = v.eigene;
            b.satz.HV = static_cast<std::uint8_t>(ich);
            KonfliktPruefen(b.satz);
        }
        // Problems with single recipients have been shown above and are not reported to the form
        // as well.
        return {};
    }

    // A yes has already written the copies, so the single save below is skipped. A no falls
    // through to it and changes this appointment alone.
    if (art == TSpeicherart::Normal && b.satz.Referenz != 0 &&
        FuerAlleUebernehmen(b.satz, text, QStringLiteral("Für alle ändern?"), true)) {
        KonfliktPruefen(b.satz);
        return {};
    }
    // After a failed save the status goes back at once: nobody is told of a change that wasn't
    // stored, and no conflict is looked for.
    const TStatus st = termine_.KopieSpeichern(b.satz, b.texte, art);
    if (!st)
        return st;
    if (b.satz.HV != ich)
        Benachrichtigen(b.satz.HV,
                        QStringLiteral("Ich habe den Termin %1 geändert/angelegt.").arg(betreff));
    KonfliktPruefen(b.satz);
    return st;
}

// True means that the user agreed and the change for all was carried out, even if single copies
// failed; those errors are shown here. False means no group or no consent, and the caller then has
// to change the single appointment itself.
bool TTerminHauptFormular::FuerAlleUebernehmen(const TerminSatz& vorlage, const QString& text,
                                               const QString& frage, bool aktivieren) {
    if (vorlage.Referenz == 0)
        return false;
    if (Frage(QStringLiteral("Termin wurde \"für alle\" angelegt. ") + frage) != mrJa)
        return false;
    const Terminregeln::TVerteilung v =
        Terminregeln::FuerAlleUebernehmen(termine_, vorlage, text, aktivieren);
    // Only the owners of copies that were really written get a message.
    for (const int an : v.geschrieben)
        Benachrichtigen(
            an, QStringLiteral("Ich habe den Termin %1 geändert.").arg(vorlage.Betreff.text()));
    if (!v.fehler.isEmpty())
        Fehler(v.fehler.join(QStringLiteral("\r\n")));
    return true;
}

void TTerminHauptFormular::KonfliktPruefen(const TerminSatz& a) {
    if (anwender_.AktuellerAnwender().TerminkonfliktWarnen == 0)
        return;
    // Compared with the appointments of the person who has to keep it (its HV): when
    // Anna makes an appointment for Ben, it is Ben's day that may clash, not hers. For an
    // appointment of one's own this is the same as the signed-in user's day.
    const QString text =
        Terminregeln::Konflikttext(a, Terminregeln::AmSelbenTag(termine_, a, a.HV));
    // An empty text stands for "no clash", and no window appears.
    if (text.isEmpty())
        return;
    // When this runs during a write-back, the form can be the active window. The warning then
    // belongs to the form and not to the list behind it.
    QWidget* eltern = QApplication::activeWindow() ? QApplication::activeWindow() : this;
    TTerminKonfliktFormular f(eltern, text);
    f.Ausfuehren();
}

void TTerminHauptFormular::EintragAendern() {
    FormularOeffnen(GewaehlteNummer(), false);
}

void TTerminHauptFormular::EintragNeu() {
    const TAnwenderI& ich = anwender_.AktuellerAnwender();
    // Without a way to choose a colleague, the appointment is for the signed-in user.
    const int hv = dienste_.anwenderWaehlen ? dienste_.anwenderWaehlen(this, true) : ich.Nummer;
    // Closing the choice without choosing makes no appointment.
    if (hv <= 0)
        return;
    // The entry is created before the form opens, and the form finds it by its number. The fields
    // must therefore be filled in before FormularOeffnen. The clock service has to be set, since
    // calling an empty std::function throws.
    TTermin& t = termine_.Neu();
    t.Aktiv = 1;
    t.Zeitstempel = Datum::ausZeitpunkt(dienste_.jetzt());
    t.Ersteller = static_cast<std::uint8_t>(ich.Nummer);
    t.HV = static_cast<std::uint8_t>(hv);
    FormularOeffnen(t.Nummer, true);
}

void TTerminHauptFormular::EintragKopieren() {
    const int i = GewaehlterIndex(termine_);
    if (i < 0) {
        Fehlerton();
        return;
    }
    // The lambda adjusts the copy, not the selected appointment. The copy is active even if its
    // source was deactivated, and the signed-in user counts as its creator; the addressee is not
    // touched here.
    const std::int32_t nummer = KopieAnlegen(termine_, i, [this](TTermin& t) {
        // The copy is an appointment of its own, not one more copy of one for everybody.
        t.Referenz = 0;
        t.Zeitstempel = Datum::ausZeitpunkt(dienste_.jetzt());
        t.Ersteller = static_cast<std::uint8_t>(anwender_.AktuellerAnwender().Nummer);
        t.Aktiv = 1;
    });
    FormularOeffnen(nummer, true);
}

void TTerminHauptFormular::Verschieben(TVerschiebung um) {
    const int i = GewaehlterIndex(termine_);
    if (i < 0) {
        Fehlerton();
        return;
    }
    // The shifted times are worked out on a separate record. The list entry stays unchanged until
    // it is clear whether one appointment or all copies are to move.
    const TerminSatz neu = Terminansicht::Verschoben(termine_.Eintrag(i), um);
    const std::int32_t nummer = neu.Nummer;
    if (!FuerAlleUebernehmen(neu, termine_.Text(i), QStringLiteral("Für alle ändern?"), true)) {
        // Only the three times and the active flag are carried over, so the other fields of the
        // entry are kept. Moving a deactivated appointment makes it active again.
        Melden(termine_.SperrenUndSpeichern(i, [&neu](TTermin& t) {
            t.Beginn = neu.Beginn;
            t.Ende = neu.Ende;
            t.Weckzeit = neu.Weckzeit;
            t.Aktiv = 1;
        }));
    }
    // The refresh may put the appointment in another row or drop it from the period, so it is
    // looked for by number and not by row.
    Wiederfinden = nummer;
    ListeAktualisieren();
}

// Leaves a note for the creator that his appointment is done. Someone who made the appointment for
// himself gets none.
void TTerminHauptFormular::ErledigtNotiz(const TerminSatz& t) {
    if (t.Ersteller == t.HV)
        return;
    // The time is read once, so the note's time stamp and the time in its text can't differ.
    const QDateTime jetzt = dienste_.jetzt();
    // The text is filled by one arg call with four values. Qt replaces these in a single pass, so
    // a "%1" in the subject is left as it is.
    notizen_.NeuMitTexten(
        [&](TNotiz& n) {
            n.Wichtig = 1;
            n.Zeitstempel = Datum::ausZeitpunkt(jetzt);
            n.Ersteller = t.Ersteller;
            n.HV = t.Ersteller;
        },
        {QStringLiteral("Erledigt von %1 am %2 um %3\r\nTermin: %4")
             .arg(Kuerzel(t.HV), jetzt.toString(QStringLiteral("dd.MM.yyyy")),
                  jetzt.toString(QStringLiteral("hh:mm")), t.Betreff.text())},
        true);
}

// Works in two stages: the first call makes an active appointment inactive, a further call on the
// inactive one deletes it. Only the HV may do either.
void TTerminHauptFormular::Deaktivieren() {
    const int i = GewaehlterIndex(termine_);
    if (i < 0) {
        Fehlerton();
        return;
    }
    const int ich = anwender_.AktuellerAnwender().Nummer;
    if (termine_.Eintrag(i).HV != ich) {
        Fehler(QStringLiteral("Der Termin kann nur von seinem HV deaktiviert werden!"));
        return;
    }
    if (termine_.Eintrag(i).Aktiv == 0) {
        akLoeschenExecute();
        return;
    }
    // The note and the sound come only after the save succeeded. After a failure the list is
    // refreshed to show the current state.
    if (!Melden(termine_.SperrenUndSpeichern(i, [](TTermin& t) { t.Aktiv = 0; }))) {
        ListeAktualisieren();
        return;
    }
    // Record and text are copied here, so the steps below don't depend on the list entry while
    // other copies are being changed.
    const TerminSatz t = termine_.Eintrag(i);
    const QString text = termine_.Text(i);
    ErledigtNotiz(t);
    SoundAbspielen(QStringLiteral("s_TerminInaktiv"));
    // Only the creator is asked about the other copies. The answer needs no handling, as the own
    // copy is already inactive; the false makes the rest inactive too.
    if (t.Referenz != 0 && t.Ersteller == ich)
        FuerAlleUebernehmen(t, text, QStringLiteral("Bei allen deaktivieren?"), false);
    ListeAktualisieren();
}

void TTerminHauptFormular::akLoeschenExecute() {
    const int i = GewaehlterIndex(termine_);
    if (i < 0) {
        Fehlerton();
        return;
    }
    if (termine_.Eintrag(i).HV != anwender_.AktuellerAnwender().Nummer) {
        Fehler(QStringLiteral("Der Termin kann nur von seinem HV gelöscht werden!"));
        return;
    }
    // The deletion mark is saved first, so a record that can't be locked leads neither to a note
    // nor to the base class's delete step.
    if (!Melden(termine_.SperrenUndSpeichern(i, [](TTermin& t) { t.Geloescht = 1; }))) {
        ListeAktualisieren();
        return;
    }
    ErledigtNotiz(termine_.Eintrag(i));
    TbListenFormular::akLoeschenExecute();
}

// The list is refreshed before the record is saved. If saving fails, the new period still applies
// in this window and the user sees the error.
void TTerminHauptFormular::BereichSpeichern(const TBereich& b) {
    TAnwenderI& ich = anwender_.AktuellerAnwender();
    ich.TermineBereich = static_cast<std::uint8_t>(b.art);
    ich.TermineVon = b.von;
    ich.TermineBis = b.bis;
    HakenSetzen();
    ListeAktualisieren();
    if (const TStatus st = anwender_.AktuellenSpeichern(); !st)
        Fehler(st.text());
}

// The new period is built around a reference day: the start of the selected appointment, else the
// start of the current period if it has one, else today. Going from a month to the day view with
// an appointment on the 12th selected passes the 12th.
void TTerminHauptFormular::AnsichtSetzen(int art) {
    QDate tag;
    if (const int i = GewaehlterIndex(termine_); i >= 0)
        tag = Datum::zuDatum(termine_.Eintrag(i).Beginn);
    else if (Bereich().von >= 1)
        tag = Datum::zuDatum(Bereich().von);
    else
        tag = dienste_.jetzt().date();
    BereichSpeichern(Terminansicht::Setzen(art, tag, Bereich()));
}

// Goes through AnsichtSetzen, so zooming keeps to the day of the selected appointment.
void TTerminHauptFormular::Zoomen(bool kleiner) {
    const int art = Bereich().art;
    AnsichtSetzen(kleiner ? Terminansicht::Verkleinern(art) : Terminansicht::Vergroessern(art));
}

void TTerminHauptFormular::Bewegen(int richtung) {
    // No result means that the current period can't be moved; the tone sounds and nothing is
    // changed.
    const std::optional<TBereich> b = Terminansicht::Bewegen(Bereich(), richtung);
    if (!b) {
        Fehlerton();
        return;
    }
    // Must be set before BereichSpeichern, which refreshes the list.
    Wiederfinden = AmAnfang;
    BereichSpeichern(*b);
}

// Columns come before rows, because the refresh builds its rows for the new headings. `spalten`
// must be true if the change affects which columns there are.
void TTerminHauptFormular::Umschalten(const std::function<void(TAnwenderI&)>& aendern,
                                      bool spalten) {
    aendern(anwender_.AktuellerAnwender());
    HakenSetzen();
    if (spalten)
        SpaltenEinrichten();
    ListeAktualisieren();
    if (const TStatus st = anwender_.AktuellenSpeichern(); !st)
        Fehler(st.text());
}

void TTerminHauptFormular::Kopieren() {
    // One shortcut serves two places: in the list it copies the appointment as a line, elsewhere
    // it copies the marked part of the text.
    if (QApplication::focusWidget() != liEintraege) {
        MeEintrag->copy();
        return;
    }
    const int i = GewaehlterIndex(termine_);
    if (i < 0) {
        Fehlerton();
        return;
    }
    QApplication::clipboard()->setText(TTermine::Terminzeile(termine_.Eintrag(i)));
}

void TTerminHauptFormular::TextdateiErstellen(bool alle) {
    const std::optional<QString> ordner =
        ExportordnerWaehlen(QStringLiteral("Ordner für die Textdatei"));
    if (!ordner)
        return;
    // A user number of 0 marks a user who wasn't found; the export then gets no abbreviation
    // instead of an empty one.
    const auto namen = [this](int nr) -> std::optional<QString> {
        const TAnwenderI& a = anwender_.AnwenderMitNummer(nr);
        if (a.Nummer == 0)
            return std::nullopt;
        return a.KuerzelText();
    };
    const QString pfad =
        alle ? termine_.TextdateiAlle(*ordner, namen) : termine_.Textdatei(*ordner, namen);
    Information(alle ? QStringLiteral("Textdatei für alle Termine (%1) erstellt!").arg(pfad)
                     : QStringLiteral("Textdatei (%1) erstellt!").arg(pfad));
}

void TTerminHauptFormular::BrailleListe() {
    std::vector<TerminSatz> saetze;
    std::vector<QString> bemerkungen;
    // Exactly the rows shown, in their order.
    for (int z = 0; z < Zeilenzahl(); ++z) {
        // A row without an entry is left out of both lists, so that record and text at the same
        // position belong together.
        const int i = termine_.IndexVon(Modell().Nummer(z));
        if (i < 0)
            continue;
        saetze.push_back(termine_.Eintrag(i).satz());
        bemerkungen.push_back(termine_.Text(i));
    }
    // A folder of this user's own: two workstations printing at once never meet.
    const QTemporaryDir ordner;
    if (!ordner.isValid()) {
        Fehler(QStringLiteral("Kein Ordner für die Terminliste: %1").arg(ordner.errorString()));
        return;
    }
    const QString eingabe = ordner.filePath(QStringLiteral("terminliste.htm"));
    const QString ergebnis = ordner.filePath(QStringLiteral("terminliste.brl"));
    // QSaveFile puts the file in place only on commit. The conditions run in order, so a failed
    // open or write never gets that far.
    QSaveFile datei(eingabe);
    if (!datei.open(QIODevice::WriteOnly) ||
        datei.write(
            Win1252::kodieren(Terminansicht::BrailleListe(Bereich(), saetze, bemerkungen))) < 0 ||
        !datei.commit()) {
        Fehler(QStringLiteral("Die Terminliste konnte nicht geschrieben werden: %1")
                   .arg(datei.errorString()));
        return;
    }
    if (!dienste_.brailleDrucken) {
        QFile::remove(eingabe);
        Fehler(QStringLiteral("RTFC nicht gefunden."));
        return;
    }
    const TStatus st = dienste_.brailleDrucken(eingabe, ergebnis);
    if (!st)
        Fehler(st.text());
}

bool TTerminHauptFormular::DarfSchliessen() {
    TAnwenderI& ich = anwender_.AktuellerAnwender();
    // ListeFuellen picks this number up the next time the window opens. With nothing selected the
    // stored value is left alone.
    if (const std::int32_t nummer = GewaehlteNummer(); nummer >= 0)
        ich.LetzteNummer(TLetzteNummer::Termine) = nummer;
    return TbListenFormular::DarfSchliessen();
}
