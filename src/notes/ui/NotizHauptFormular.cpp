/*
 * Drives the note list window: it fills the list from the note store, shows the selected note with
 * its head line, and turns the menu actions into changes of that store. A new note, a reply and an
 * edit share one path: FormularOeffnen opens the form, Zurueckschreiben takes the form's values
 * back, and for the first two Abschliessen then informs the addressee and refreshes the list. A
 * note for everybody is held back in that path until Verteilen gives each active user a record.
 * List rows and store indexes are different things, so code that outlives a refresh keeps the
 * note's number and looks the index up again. The view settings live in the signed-in user's
 * record, which decides the columns as well as the title.
 */
#include "NotizHauptFormular.h"

#include "NotizeigenschaftenFormular.h"
#include "access/Sound.h"
#include "access/ui/MSMemo.h"
#include "notes/Notizen.h"
#include "shell/Anwender.h"
#include "shell/Programmwerte.h"
#include "shell/ui/Fensterliste.h"
#include "shell/ui/Meldungen.h"
#include "store/Datum.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTreeView>

namespace {

// The part before the first line break of either kind, so "Hallo\r\nWelt" gives "Hallo". A text
// that begins with a break gives an empty string, which is what a reply shows in the list when
// nothing was typed above the quoted note.
QString ersteZeile(const QString& text) {
    const qsizetype ende = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    return ende < 0 ? text : text.left(ende);
}

} // namespace

// The checkable view actions start from the user's stored settings, and the columns come last
// because they depend on the same record.
TNotizHauptFormular::TNotizHauptFormular(TFensterliste& fensterliste, TNotizen& notizen,
                                         TAnwender& anwender, TNotizDienste dienste)
    : TbListenFormular(fensterliste), notizen_(notizen), anwender_(anwender),
      dienste_(std::move(dienste)) {
    setObjectName(QStringLiteral("NotizHauptFormular"));
    setWindowTitle(QStringLiteral("Notiz-Zettel"));
    // The store outlives this window, so this registration has its counterpart in the destructor.
    notizen_.setBesitzer(this);
    Benutzer = &anwender_;

    // Read once, when the window is built; TextdateiErstellen asks again for itself when the
    // export for all notes is started.
    const bool admin = anwender_.AktuellerAnwender().Admin != 0;
    Datei_Textdatei = NeueAktion("Datei_Textdatei", QStringLiteral("Textdatei erstellen"), {},
                                 [this] { TextdateiErstellen(false); });
    Datei_TextdateiFuerAlle =
        NeueAktion("Datei_TextdateiFuerAlle", QStringLiteral("Textdatei für alle Notizen"), {},
                   [this] { TextdateiErstellen(true); });
    Datei_TextdateiFuerAlle->setVisible(admin);
    Datei_TextdateiFuerAlle->setEnabled(admin);
    Hauptmenue_Datei->insertActions(Datei_Beenden, {Datei_Textdatei, Datei_TextdateiFuerAlle});

    Eintraege_beantworten =
        NeueAktion("Eintraege_beantworten", QStringLiteral("Beantworten"),
                   QKeySequence(Qt::CTRL | Qt::Key_R), [this] { Beantworten(); });
    eintraege_wichtig =
        NeueAktion("eintraege_wichtig", QStringLiteral("als (un)wichtig kennzeichnen"),
                   QKeySequence(Qt::CTRL | Qt::Key_W), [this] { WichtigUmschalten(); });
    Hauptmenue_Eintraege->addActions({Eintraege_beantworten, eintraege_wichtig});
    akKopieren->setVisible(false);
    akKopieren->setEnabled(false);

    const TAnwenderI& ich = anwender_.AktuellerAnwender();
    ansicht_wichtige = NeueAktion("ansicht_wichtige", QStringLiteral("Nur wichtige"), {},
                                  [this] { FilterUmschalten(false); });
    ansicht_wichtige->setCheckable(true);
    ansicht_wichtige->setChecked(ich.NurWichtigeNotizen);
    Ansicht_NotizenAllerBenutzer =
        NeueAktion("Ansicht_NotizenAllerBenutzer", QStringLiteral("Notizen aller Benutzer"), {},
                   [this] { FilterUmschalten(true); });
    Ansicht_NotizenAllerBenutzer->setCheckable(true);
    Ansicht_NotizenAllerBenutzer->setChecked(ich.NotizenAlle);
    Hauptmenue_Ansicht->insertActions(akAktualisieren,
                                      {ansicht_wichtige, Ansicht_NotizenAllerBenutzer});

    SpaltenEinrichten();
}

TNotizHauptFormular::~TNotizHauptFormular() {
    // The store lives on; its status sounds must not reach a window that is gone.
    if (notizen_.Besitzer() == this)
        notizen_.setBesitzer(nullptr);
}

// The headings have to match the cells Zeile builds: four with NotizenAlle, three without, in the
// same order. Whoever adds a column must change both. FilterUmschalten calls this again when the
// setting flips.
void TNotizHauptFormular::SpaltenEinrichten() {
    // No leading unnamed column here: each heading stands over what it names.
    if (anwender_.AktuellerAnwender().NotizenAlle)
        Modell().SpaltenSetzen({QStringLiteral("ER"), QStringLiteral("Hv"), QStringLiteral("Wi"),
                                QStringLiteral("Text")});
    else
        Modell().SpaltenSetzen(
            {QStringLiteral("ER"), QStringLiteral("Wi"), QStringLiteral("Text")});
    for (int s = 0; s < Modell().columnCount(); ++s)
        liEintraege->resizeColumnToContents(s);
}

QString TNotizHauptFormular::Kuerzel(int nummer) {
    return anwender_.AnwenderMitNummer(nummer).KuerzelText();
}

QString TNotizHauptFormular::Name(int nummer) {
    return anwender_.AnwenderMitNummer(nummer).NameText();
}

// Fills the list from scratch, one row per store entry, each tied to the note's number so that it
// can be traced back to its entry.
void TNotizHauptFormular::ListeFuellen() {
    TAnwenderI& ich = anwender_.AktuellerAnwender();
    // The note selected when the window was last closed, once.
    std::int32_t& letzte = ich.LetzteNummer(TLetzteNummer::Notizen);
    // -1 stands for no remembered note. `letzte` refers into the user's record, so setting it back
    // there makes the selection happen once, and it also lets ListeNachfuehren stop refusing the
    // shorter update.
    if (letzte != -1) {
        Wiederfinden = letzte;
        letzte = -1;
    }
    notizen_.Laden();
    for (int i = 0; i < notizen_.Anzahl(); ++i)
        ZeileHinzufuegen(notizen_.Eintrag(i).Nummer, Zeile(i));
}

// Updates the existing rows instead of refilling them; false means that this was not done. The
// remembered number is checked before anything is loaded, because ListeFuellen is the one that
// uses it up.
bool TNotizHauptFormular::ListeNachfuehren() {
    // A note to select again from the last session needs the whole fill.
    if (anwender_.AktuellerAnwender().LetzteNummer(TLetzteNummer::Notizen) != -1)
        return false;
    notizen_.Laden();
    return ZeilenNachziehen(notizen_, [this](int i) { return Zeile(i); });
}

// `i` is an index into the store, not a list row. The cells follow the order set in
// SpaltenEinrichten.
QStringList TNotizHauptFormular::Zeile(int i) {
    const TNotiz& n = notizen_.Eintrag(i);
    QStringList zeile{Kuerzel(n.Ersteller)};
    if (anwender_.AktuellerAnwender().NotizenAlle)
        zeile << Kuerzel(n.HV);
    zeile << (n.Wichtig != 0 ? QStringLiteral("x") : QStringLiteral(" "))
          << ersteZeile(notizen_.Text(i));
    return zeile;
}

// Both fields are emptied first, so that without a selection nothing of the previous note stays on
// screen. The status line and the title are renewed in either case.
void TNotizHauptFormular::EintragAnzeigen() {
    MeEintrag->clear();
    lbKopf->clear();
    if (const int i = GewaehlterIndex(notizen_); i >= 0) {
        const TNotiz& n = notizen_.Eintrag(i);
        // The three values go in with a single arg call, so a user name that happens to contain
        // "%1" is not taken for a placeholder.
        lbKopf->setText(
            QStringLiteral("%1.  %2  %3")
                .arg(QString::number(n.Nummer),
                     Datum::zuZeitpunkt(n.Zeitstempel).toString(QStringLiteral("dd.MM.yy hh:mm")),
                     Name(n.Ersteller)));
        MeEintrag->setText(notizen_.Text(i));
        MeEintrag->moveCursor(QTextCursor::Start);
    }
    const TAnwenderI& ich = anwender_.AktuellerAnwender();
    // Auswahl counts from 0, the display from 1: row 2 of 12 reads "3/12". Without a valid
    // selection the first part stays empty and it reads "/12".
    QString position =
        QStringLiteral("%1/%2")
            .arg(Auswahl >= 0 && Auswahl < Zeilenzahl() ? QString::number(Auswahl + 1) : QString())
            .arg(Zeilenzahl());
    if (ich.NotizenAlle)
        position += QStringLiteral(" [ALLE]");
    LbStatus1->setText(position);
    setWindowTitle((ich.NurWichtigeNotizen ? QStringLiteral("Wichtige ") : QString()) +
                   QStringLiteral("Notizen für ") + ich.NameText());
}

// Searches downwards without wrapping round: from the top, or from the row after the selection
// (with Auswahl 4, from row 5). Both sides are put into capitals, so case does not matter. An
// empty search text matches nothing and ends in the error tone, as does a search without a hit.
void TNotizHauptFormular::Suchen(bool vonAnfang) {
    const QString gesucht = Programmwerte().suchtext.toUpper();
    for (int z = vonAnfang ? 0 : Auswahl + 1; z < Zeilenzahl(); ++z) {
        // The row gives the number and the number gives the store index; a row whose note the
        // store no longer has is passed over.
        const int i = notizen_.IndexVon(Modell().Nummer(z));
        if (i >= 0 && !gesucht.isEmpty() && notizen_.Text(i).toUpper().contains(gesucht)) {
            Auswahl = z;
            return;
        }
    }
    Fehlerton();
}

// Sends only when the recipient has notifications switched on and the window was given a service
// for sending; otherwise it silently does nothing.
void TNotizHauptFormular::Benachrichtigen(int an, const QString& text) {
    if (anwender_.AnwenderMitNummer(an).Benachrichtigung != 0 && dienste_.nachrichtSenden)
        dienste_.nachrichtSenden(an, text);
}

// Opens the form for new and existing notes alike. `danach` gets the note's number and whether it
// was saved; an edit passes none, so nobody is notified after it.
void TNotizHauptFormular::FormularOeffnen(std::int32_t nummer, bool neu,
                                          std::function<void(std::int32_t, bool)> danach) {
    TBearbeitungsschritte<TNotiz> schritte;
    schritte.zurueckschreiben = [this](TNotizBearbeitung& b, TSpeicherart art) {
        return Zurueckschreiben(b, art);
    };
    schritte.danach = std::move(danach);
    Bearbeiten(
        notizen_, nummer, neu,
        [this, neu](std::shared_ptr<TNotizBearbeitung> b) {
            const TNotiz& n = b->satz;
            auto* form = new TNotizeigenschaftenFormular(
                Fensterliste(), b,
                neu ? TNotizeigenschaftenFormular::Modus::Neu
                    : TNotizeigenschaftenFormular::Modus::Aendern,
                Name(n.HV), Name(n.Ersteller), dienste_.vorlagentext);
            form->Eintragsname = QStringLiteral("Die Notiz");
            return form;
        },
        std::move(schritte));
}

// Takes the form's working copy back. An ordinary save goes on to KopieSpeichern, while a note
// still addressed to everybody only updates the store's entry, since saving it here would write a
// record that belongs to no single user. Verteilen reads the text and values from that entry
// afterwards.
TStatus TNotizHauptFormular::Zurueckschreiben(TNotizBearbeitung& b, TSpeicherart art) {
    const int i = notizen_.IndexVon(b.satz.Nummer);
    // The addressee is not the form's to change.
    if (i >= 0)
        b.satz.HV = notizen_.Eintrag(i).HV;
    // A new note for everybody is handed out once the form has closed.
    if (b.satz.HV == TNotiz::FuerAlle && i >= 0 && art == TSpeicherart::Normal) {
        // The cast limits the assignment to the NotizSatz part; whatever else the entry holds in
        // TNotiz stays as it is.
        static_cast<NotizSatz&>(notizen_.Eintrag(i)) = b.satz;
        if (b.texte.value(0) != notizen_.Text(i))
            notizen_.TextSetzen(i, b.texte.value(0));
        return {};
    }
    return notizen_.KopieSpeichern(b.satz, b.texte, art);
}

void TNotizHauptFormular::EintragAendern() {
    FormularOeffnen(GewaehlteNummer(), false);
}

// The entry is created before the form opens, with the chosen addressee already in it, because
// Zurueckschreiben takes the HV from the store and not from the form.
void TNotizHauptFormular::EintragNeu() {
    const TAnwenderI& ich = anwender_.AktuellerAnwender();
    // Without a service for choosing a user the result is 0, which ends the action just like a
    // cancelled choice.
    const int hv = dienste_.anwenderWaehlen ? dienste_.anwenderWaehlen(this, true) : 0;
    // Closing the choice without choosing cancels the note instead of saving it to nobody.
    if (hv <= 0)
        return;
    TNotiz& n = notizen_.Neu();
    n.Zeitstempel = Datum::ausZeitpunkt(QDateTime::currentDateTime());
    n.Ersteller = ich.Nummer;
    n.Wichtig = 1;
    n.HV = static_cast<std::uint8_t>(hv);
    // Tells Abschliessen that this is a new note and not a reply, which decides the message to the
    // addressee and whether the note gets selected.
    neuModus_ = true;
    // `n` refers into the store, so the callback is given the number, which still holds after the
    // list has been loaded again.
    const std::int32_t nummer = n.Nummer;
    FormularOeffnen(nummer, true,
                    [this](std::int32_t nr, bool gespeichert) { Abschliessen(nr, gespeichert); });
}

// A reply is a new note to the creator of the selected one, with the old text quoted. It is
// refused for one's own note and when the creator no longer exists.
void TNotizHauptFormular::Beantworten() {
    const int gewaehlt = GewaehlterIndex(notizen_);
    if (gewaehlt < 0) {
        Fehlerton();
        return;
    }
    const TAnwenderI& ich = anwender_.AktuellerAnwender();
    // A copy, because its fields are still needed after Neu has added an entry to the store.
    const TNotiz beantwortet = notizen_.Eintrag(gewaehlt);
    if (beantwortet.Ersteller == ich.Nummer) {
        Fehler(QStringLiteral("Du kannst nicht auf deine eigene Notiz antworten."));
        return;
    }
    // A Nummer of 0 in the answer means that no user has this number.
    if (anwender_.AnwenderMitNummer(beantwortet.Ersteller).Nummer == 0) {
        Fehler(QStringLiteral("Der Empfänger der Antwort wurde gelöscht."));
        return;
    }
    // The leading line break leaves an empty first line above the quoted text for the reply.
    const QString text = QStringLiteral("\r\n") + notizen_.Text(gewaehlt);
    // Asked now, done only once the reply is saved: a cancelled reply loses nothing.
    const bool behalten = Frage(QStringLiteral("Kopie behalten?")) == mrJa;
    TNotiz& n = notizen_.Neu();
    n.Wichtig = 1;
    n.Zeitstempel = Datum::ausZeitpunkt(QDateTime::currentDateTime());
    n.Ersteller = ich.Nummer;
    n.HV = beantwortet.Ersteller;
    notizen_.TextSetzen(notizen_.LetzterIndex(), text);
    neuModus_ = false;
    const std::int32_t nummer = n.Nummer;
    const std::int32_t alte = beantwortet.Nummer;
    // Abschliessen comes first and refreshes the list, which may shift the indexes; the answered
    // note is therefore looked up again by its number.
    FormularOeffnen(nummer, true, [this, alte, behalten](std::int32_t nr, bool gespeichert) {
        Abschliessen(nr, gespeichert);
        if (!gespeichert || behalten)
            return;
        // The answered note goes only where its deleting is allowed: by its addressee.
        const int i = notizen_.IndexVon(alte);
        if (i < 0)
            return;
        // With the notes of all users in view, the answered note may be addressed to somebody
        // else. The reply stays saved in that case, and only the deletion is refused.
        if (notizen_.Eintrag(i).HV != anwender_.AktuellerAnwender().Nummer) {
            Fehler(QStringLiteral("Die Notiz kann nur vom ihrem HV gelöscht werden!"));
            return;
        }
        Melden(notizen_.SperrenUndSpeichern(i, [](TNotiz& a) { a.Geloescht = 1; }));
        ListeAktualisieren();
    });
}

// What happens once the form has closed. For an unsaved note `i` stays -1, so nobody is notified
// and only the list is refreshed. The mode is read and reset at once so that it cannot carry over
// to the next note.
void TNotizHauptFormular::Abschliessen(std::int32_t nummer, bool gespeichert) {
    const bool neu = neuModus_;
    neuModus_ = false;
    const int i = gespeichert ? notizen_.IndexVon(nummer) : -1;
    if (i >= 0 && notizen_.Eintrag(i).HV == TNotiz::FuerAlle) {
        // Refreshing has to come between handing out and selecting, since the user's own copy
        // needs a row before it can be chosen.
        const std::int32_t eigene = Verteilen(i);
        ListeAktualisieren();
        NummerWaehlen(eigene);
        return;
    }
    // The form has saved it already.
    const int hv = i >= 0 ? notizen_.Eintrag(i).HV : 0;
    // The addressee was read before the refresh, while the index still held. Notes to oneself
    // cause no message.
    if (hv != 0 && hv != anwender_.AktuellerAnwender().Nummer)
        Benachrichtigen(hv, neu ? QStringLiteral("Du hast eine neue Notiz von mir!")
                                : QStringLiteral("Ich habe eine Notiz von dir beantwortet!"));
    ListeAktualisieren();
    if (i >= 0 && neu)
        NummerWaehlen(nummer);
}

// Gives each active user a record of the note: the first takes over the existing one, the later
// ones get copies. With active users 2, 5 and 7, user 2 gets the original and 5 and 7 a copy each.
// Returns the number of the signed-in user's record, or -1 when that user got none.
std::int32_t TNotizHauptFormular::Verteilen(int index) {
    const int ich = anwender_.AktuellerAnwender().Nummer;
    std::int32_t eigene = -1;
    const QString text = notizen_.Text(index);
    const std::int32_t ersteNummer = notizen_.Eintrag(index).Nummer;
    bool erste = true;
    // Text, number and template are held as copies, because the loop adds entries to the store
    // while it still needs them.
    TNotiz vorlage = notizen_.Eintrag(index);
    for (int u = 0; u < anwender_.Anzahl(); ++u) {
        const TAnwenderI& a = anwender_.Eintrag(u);
        if (!a.Aktiv)
            continue;
        int i = -1;
        if (erste) {
            i = notizen_.IndexVon(ersteNummer);
            notizen_.Eintrag(i).HV = a.Nummer;
            erste = false;
        } else {
            TNotiz& kopie = notizen_.Neu();
            kopie.Assign(vorlage);
            // Set after Assign, so that the template's lock mark and addressee do not end up in
            // the copy.
            kopie.Gesperrt = 0;
            kopie.HV = a.Nummer;
            i = notizen_.LetzterIndex();
            notizen_.TextSetzen(i, text);
        }
        const TStatus st = notizen_.Speichern(i);
        // One failed save does not stop the others: it is reported, that user gets no message, and
        // the template remains the last record that was saved.
        if (!st) {
            Fehler(st.text());
            continue;
        }
        vorlage = notizen_.Eintrag(i);
        Benachrichtigen(a.Nummer, QStringLiteral("Du hast eine neue Notiz von mir."));
        if (a.Nummer == ich)
            eigene = notizen_.Eintrag(i).Nummer;
    }
    return eigene;
}

void TNotizHauptFormular::WichtigUmschalten() {
    const int i = GewaehlterIndex(notizen_);
    if (i < 0) {
        Fehlerton();
        return;
    }
    // The new value is worked out inside the callback from the entry handed to it, not from one
    // read beforehand. Any value other than 0 becomes 0, and 0 becomes 1.
    Melden(notizen_.SperrenUndSpeichern(i, [](TNotiz& n) { n.Wichtig = n.Wichtig != 0 ? 0 : 1; }));
    ListeAktualisieren();
}

// Shows a failed status to the user and returns whether it was a success, so callers can stop on
// false. A record locked elsewhere gets its own wording instead of the status text.
bool TNotizHauptFormular::Melden(const TStatus& st) {
    if (st.art() == FehlerArt::Belegt)
        Fehler(QStringLiteral("Notiz kann nicht gesperrt werden!"));
    else if (!st)
        Fehler(st.text());
    return st.ok();
}

// Deleting marks the record through Geloescht and is reserved for the addressee. If somebody else
// wrote the note, that person then receives a new note saying it is done.
void TNotizHauptFormular::akLoeschenExecute() {
    const TAnwenderI& ich = anwender_.AktuellerAnwender();
    const int gewaehlt = GewaehlterIndex(notizen_);
    if (gewaehlt < 0) {
        Fehlerton();
        return;
    }
    if (notizen_.Eintrag(gewaehlt).HV != ich.Nummer) {
        Fehler(QStringLiteral("Die Notiz kann nur vom ihrem HV gelöscht werden!"));
        return;
    }
    // On failure the list is refreshed, so that it shows the note's present state, and no receipt
    // is written.
    if (!Melden(notizen_.SperrenUndSpeichern(gewaehlt, [](TNotiz& n) { n.Geloescht = 1; }))) {
        ListeAktualisieren();
        return;
    }
    // Copied before the receipt is added to the store, as the creator's number is needed beyond
    // that point.
    const TNotiz geloescht = notizen_.Eintrag(gewaehlt);
    if (geloescht.HV != geloescht.Ersteller) {
        if (anwender_.AnwenderMitNummer(geloescht.Ersteller).Nummer == 0) {
            Fehler(QStringLiteral("Der Ersteller dieser Notiz wurde gelöscht!"));
        } else {
            const QString text = notizen_.Text(gewaehlt);
            const QDateTime jetzt = QDateTime::currentDateTime();
            // The receipt names the original creator as both Ersteller and HV. This ends the
            // chain: if user 3 wrote to user 5 and 5 deletes, 3 gets a receipt marked 3/3, and
            // deleting that one fails the comparison above and produces no further receipt.
            notizen_.NeuMitTexten(
                [&](TNotiz& erledigt) {
                    erledigt.Wichtig = 1;
                    erledigt.Zeitstempel = Datum::ausZeitpunkt(jetzt);
                    erledigt.Ersteller = geloescht.Ersteller;
                    erledigt.HV = geloescht.Ersteller;
                },
                {QStringLiteral("Erledigt von %1 am %2 um %3\r\n%4")
                     .arg(ich.KuerzelText(), jetzt.toString(QStringLiteral("dd.MM.yyyy")),
                          jetzt.toString(QStringLiteral("hh:mm")), text)},
                true);
            Benachrichtigen(geloescht.Ersteller, QStringLiteral("Ich hab eine Notiz erledigt."));
        }
    }
    TbListenFormular::akLoeschenExecute();
}

// Flips one of the two view settings, true for all users' notes and false for important ones only.
// Only the first changes the columns, which must happen before the refresh because the rows then
// have a different number of cells.
void TNotizHauptFormular::FilterUmschalten(bool alleBenutzer) {
    TAnwenderI& ich = anwender_.AktuellerAnwender();
    if (alleBenutzer) {
        ich.NotizenAlle = !ich.NotizenAlle;
        Ansicht_NotizenAllerBenutzer->setChecked(ich.NotizenAlle);
        SpaltenEinrichten();
    } else {
        ich.NurWichtigeNotizen = !ich.NurWichtigeNotizen;
        ansicht_wichtige->setChecked(ich.NurWichtigeNotizen);
    }
    // The other filter gives another set of rows, so the old position means nothing and the
    // selection returns to the top.
    Auswahl = 0;
    Wiederfinden = AmAnfang;
    // The setting is already changed in memory; if saving fails, the error is shown and the list
    // still follows the new setting.
    const TStatus st = anwender_.AktuellenSpeichern();
    if (!st)
        Fehler(st.text());
    ListeAktualisieren();
}

void TNotizHauptFormular::TextdateiErstellen(bool alle) {
    if (alle && anwender_.AktuellerAnwender().Admin == 0) {
        Fehlerton();
        return;
    }
    const std::optional<QString> ordner =
        ExportordnerWaehlen(QStringLiteral("Ordner für die Textdatei"));
    if (!ordner)
        return;
    // Turns the user record with Nummer 0 into "no such user", the form a TAnwenderNamen lookup
    // has to give; the exports can then tell unknown creators and addressees apart.
    const auto namen = [this](int nr) -> std::optional<QString> {
        const TAnwenderI& a = anwender_.AnwenderMitNummer(nr);
        if (a.Nummer == 0)
            return std::nullopt;
        return a.KuerzelText();
    };
    const QString pfad =
        alle ? notizen_.TextdateiAlle(*ordner, namen) : notizen_.Textdatei(*ordner, namen);
    Information((alle ? QStringLiteral("Textdatei für alle Notizen erstellt!")
                      : QStringLiteral("Textdatei erstellt!")) +
                QStringLiteral("\r\n") + pfad);
}

// Remembers the selected note for ListeFuellen to find when the window is next opened. Without a
// selection the earlier value stays. This happens before the base class is asked, so the number is
// noted even if closing is then refused.
bool TNotizHauptFormular::DarfSchliessen() {
    TAnwenderI& ich = anwender_.AktuellerAnwender();
    if (const std::int32_t nummer = GewaehlteNummer(); nummer >= 0)
        ich.LetzteNummer(TLetzteNummer::Notizen) = nummer;
    return TbListenFormular::DarfSchliessen();
}
