/*
 * Runs the address list window: it fills the rows from adressen_, shows the selected entry and
 * carries out the menu commands. Rows carry the address number, and commands on one entry first
 * turn the selection into an index of adressen_; a negative index ends them with Fehlerton.
 * Editing, creating and copying lead to FormularOeffnen, whereas hiding, showing again and marking
 * a customer change one flag through SperrenUndSpeichern. Mail window, file choice and clock come
 * in through dienste_, and auswahl_ turns the window into a picker that reports one number and
 * closes.
 */
#include "AdressenHauptFormular.h"

#include "access/Sound.h"
#include "access/ui/MSMemo.h"
#include "customers/Adressimport.h"
#include "shell/Anwender.h"
#include "shell/Programmwerte.h"
#include "shell/ui/Meldungen.h"
#include "store/Datum.h"

#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTreeView>

using Blatt = TAdresseneigenschaftenFormular::Blatt;

TAdressenHauptFormular::TAdressenHauptFormular(TFensterliste& fensterliste, TAdressen& adressen,
                                               TAnwender& anwender, TAdressenDienste dienste,
                                               bool auswahl)
    : TbListenFormular(fensterliste), adressen_(adressen), anwender_(anwender),
      dienste_(std::move(dienste)), auswahl_(auswahl) {
    setObjectName(QStringLiteral("AdressenHauptFormular"));
    setWindowTitle(QStringLiteral("Adressverwaltung"));
    adressen_.setBesitzer(this);
    Benutzer = &anwender_;
    LetzterEintrag = TLetzteNummer::Adressen;
    Hauptmenue_Eintraege->setTitle(QStringLiteral("&Adressen"));

    // "Ändern" opens one of the form's four sheets.
    QMenu* aendern = new QMenu(QStringLiteral("Ändern"), this);
    aendern->setObjectName(QStringLiteral("Eintraege_Aendern"));
    akAendern->setText(QStringLiteral("Postanschrift"));
    Aendern_Kommunikation =
        NeueAktion("Aendern_Kommunikation", QStringLiteral("Kommunikation"),
                   QKeySequence(Qt::CTRL | Qt::Key_K), [this] { Aendern(Blatt::Kommunikation); });
    Aendern_Zusaetzliches =
        NeueAktion("Aendern_Zusaetzliches", QStringLiteral("Zusätzliches"),
                   QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { Aendern(Blatt::Zusaetzliches); });
    Aendern_Bemerkung =
        NeueAktion("Aendern_Bemerkung", QStringLiteral("Bemerkung"),
                   QKeySequence(Qt::CTRL | Qt::Key_T), [this] { Aendern(Blatt::Bemerkung); });
    // The submenu takes the place of akAendern, so it has to be inserted while akAendern is still
    // in the menu to mark the position. The action is removed afterwards and comes back as the
    // first item of the submenu.
    Hauptmenue_Eintraege->insertMenu(akAendern, aendern);
    Hauptmenue_Eintraege->removeAction(akAendern);
    aendern->addActions(
        {akAendern, Aendern_Kommunikation, Aendern_Zusaetzliches, Aendern_Bemerkung});

    akLoeschen->setText(QStringLiteral("Ausblenden"));
    Eintraege_Einblenden = NeueAktion("Eintraege_Einblenden", QStringLiteral("Wieder einblenden"),
                                      {}, [this] { Einblenden(); });
    Eintraege_Mailversand =
        NeueAktion("Eintraege_Mailversand", QStringLiteral("Mailversand"),
                   QKeySequence(Qt::CTRL | Qt::Key_M), [this] { Mailversand(); });
    Eintraege_Auswaehlen = NeueAktion("Eintraege_Auswaehlen", QStringLiteral("Auswählen"), {},
                                      [this] { Auswaehlen(); });
    Hauptmenue_Eintraege->addActions(
        {Eintraege_Einblenden, Eintraege_Mailversand, Eintraege_Auswaehlen});
    // Qt treats a key shared by two active actions as ambiguous and triggers neither, so akAendern
    // gives up its keys before the pick action takes Return and Enter. Qt::Key_Return is the main
    // key, Qt::Key_Enter the one on the number pad.
    if (auswahl_) {
        // Enter picks; the form is still reached by Ctrl+K, Ctrl+Z and Ctrl+T.
        akAendern->setShortcuts({});
        Eintraege_Auswaehlen->setShortcuts(
            {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
        akDoppelklick = Eintraege_Auswaehlen;
    }
    // Outside pick mode the action is disabled as well as hidden; Auswaehlen checks auswahl_ once
    // more for direct calls.
    Eintraege_Auswaehlen->setVisible(auswahl_);
    Eintraege_Auswaehlen->setEnabled(auswahl_);

    Datei_Importieren = NeueAktion("Datei_Importieren", QStringLiteral("Importieren"), {},
                                   [this] { Importieren(); });
    Hauptmenue_Datei->insertAction(Datei_Beenden, Datei_Importieren);

    Ansicht_Ausgeblendete =
        NeueAktion("Ansicht_Ausgeblendete", QStringLiteral("ausgeblendete Adressen zeigen"), {},
                   [this] { AusgeblendeteUmschalten(); });
    Ansicht_Ausgeblendete->setCheckable(true);
    // The setting is a number in the user's record; any value other than 0 counts as on.
    Ansicht_Ausgeblendete->setChecked(anwender_.AktuellerAnwender().AusgeblendeteAdressen != 0);
    Hauptmenue_Ansicht->insertAction(akAktualisieren, Ansicht_Ausgeblendete);

    // Each heading names its column for the screen reader.
    Modell().SpaltenSetzen({QStringLiteral("Merkmale"), QStringLiteral("Suchbegriff"),
                            QStringLiteral("Wohnort"), QStringLiteral("TelefonP")});
}

// Gives the address store back only while this window is still its owner. Another window on the
// same store registers itself in its constructor, and clearing without the test would remove that
// newer owner.
TAdressenHauptFormular::~TAdressenHauptFormular() {
    if (adressen_.Besitzer() == this)
        adressen_.setBesitzer(nullptr);
}

QString TAdressenHauptFormular::Spitzname(int nummer) {
    return anwender_.AnwenderMitNummer(nummer).Spitzname.text();
}

// Reloads the store, then adds one row per address. The number passed with the row is what Suchen
// later uses to find the record again, so row position and store index need not agree.
void TAdressenHauptFormular::ListeFuellen() {
    adressen_.Laden();
    for (int i = 0; i < adressen_.Anzahl(); ++i) {
        const TAdresse& a = adressen_.Eintrag(i);
        // The cells follow the order of the headings set in the constructor. The first one joins
        // the flags with a "$" when the address has a remark text, or a blank when Textlaenge is
        // 0.
        ZeileHinzufuegen(a.Nummer,
                         {TAdresse::MerkmalText(a.Merkmale) +
                              (a.Textlaenge > 0 ? QStringLiteral("$") : QStringLiteral(" ")),
                          a.Suchbegriff.text(), a.Ort.text(), a.TelefonP.text()});
    }
}

// Clears header and remark first, so that without a selection both stay empty instead of showing
// the previous address.
void TAdressenHauptFormular::EintragAnzeigen() {
    MeEintrag->clear();
    lbKopf->clear();
    if (const int i = GewaehlterIndex(adressen_); i >= 0) {
        const TAdresse& a = adressen_.Eintrag(i);
        // The three values go into one arg call, which replaces the markers in a single pass; a
        // nickname that happens to contain "%1" is therefore left as it is.
        lbKopf->setText(
            QStringLiteral("%1.  %2  %3")
                .arg(QString::number(a.Nummer),
                     Datum::zuZeitpunkt(a.Zeitstempel).toString(QStringLiteral("dd.MM.yy hh:mm")),
                     Spitzname(a.Bearbeiter)));
        MeEintrag->setText(adressen_.Text(i));
        MeEintrag->moveCursor(QTextCursor::Start);
    }
    // Auswahl counts from 0, the display from 1: Auswahl 2 in a list of 120 rows gives "3/120".
    // With no valid selection the part before the slash is empty, giving "/120".
    LbStatus1->setText(
        QStringLiteral("%1/%2")
            .arg(Auswahl >= 0 && Auswahl < Zeilenzahl() ? QString::number(Auswahl + 1) : QString())
            .arg(Zeilenzahl()));
}

// Looks for the search text from the row after the selection, or from the first row if vonAnfang
// is set, and does not wrap around at the end. With Auswahl 4 it starts at row 5; with Auswahl -1
// it starts at row 0. On a hit it moves Auswahl and returns, otherwise the selection stays and
// Fehlerton sounds.
void TAdressenHauptFormular::Suchen(bool vonAnfang) {
    const QString gesucht = Programmwerte().suchtext.toUpper();
    // An empty search text would be contained in any field, so it keeps the loop from running and
    // ends in Fehlerton.
    for (int z = vonAnfang ? 0 : Auswahl + 1; z < Zeilenzahl() && !gesucht.isEmpty(); ++z) {
        const int i = adressen_.IndexVon(Modell().Nummer(z));
        // A row whose number is no longer in the store is passed over.
        if (i < 0)
            continue;
        const TAdresse& a = adressen_.Eintrag(i);
        // The list is built before the first comparison, so the remark text is fetched for a row
        // even when its search term already matches. Both sides are in upper case, which makes the
        // search ignore case.
        for (const QString& feld : {a.Suchbegriff.text(), a.Ort.text(), a.Kontaktperson.text(),
                                    a.Zusatz.text(), adressen_.Text(i)}) {
            if (feld.toUpper().contains(gesucht)) {
                Auswahl = z;
                return;
            }
        }
    }
    Fehlerton();
}

// Passes Bearbeiten a factory that builds the form around the working copy it is given. neu and
// blatt are captured by value, so the factory does not depend on this call's variables still
// existing.
void TAdressenHauptFormular::FormularOeffnen(std::int32_t nummer, bool neu, Blatt blatt) {
    Bearbeiten(adressen_, nummer, neu, [this, neu, blatt](std::shared_ptr<TAdresseBearbeitung> b) {
        return new TAdresseneigenschaftenFormular(Fensterliste(), b, neu, blatt,
                                                  Spitzname(b->satz.Bearbeiter),
                                                  anwender_.AktuellerAnwender().Nummer);
    });
}

void TAdressenHauptFormular::Aendern(Blatt blatt) {
    if (GewaehlterIndex(adressen_) < 0) {
        Fehlerton();
        return;
    }
    FormularOeffnen(GewaehlteNummer(), false, blatt);
}

// The record is created and stamped first, because the form is opened by its number.
void TAdressenHauptFormular::EintragNeu() {
    TAdresse& a = adressen_.Neu();
    a.Zeitstempel = Datum::ausZeitpunkt(dienste_.jetzt());
    // The user number is reduced to one byte, so it has to lie between 0 and 255.
    a.Bearbeiter = static_cast<std::uint8_t>(anwender_.AktuellerAnwender().Nummer);
    FormularOeffnen(a.Nummer, true, Blatt::Postanschrift);
}

// The copy gets the current time and the signed-in user in place of the source's stamp, and then
// opens as a new entry on the first sheet.
void TAdressenHauptFormular::EintragKopieren() {
    const int i = GewaehlterIndex(adressen_);
    if (i < 0) {
        Fehlerton();
        return;
    }
    const std::int32_t nummer = KopieAnlegen(adressen_, i, [this](TAdresse& a) {
        a.Zeitstempel = Datum::ausZeitpunkt(dienste_.jetzt());
        a.Bearbeiter = static_cast<std::uint8_t>(anwender_.AktuellerAnwender().Nummer);
    });
    FormularOeffnen(nummer, true, Blatt::Postanschrift);
}

// Sets the hidden flag and saves it. The sound and the base class's own step follow only when
// Schnellaenderung accepts the result, so a failed save leaves before both.
void TAdressenHauptFormular::akLoeschenExecute() {
    const int i = GewaehlterIndex(adressen_);
    if (i < 0) {
        Fehlerton();
        return;
    }
    if (adressen_.Eintrag(i).Merkmale & TAdresseMerkmal::Ausgeblendet) {
        Fehler(QStringLiteral("Mehr als ausblenden geht nicht!"));
        return;
    }
    const TStatus st = adressen_.SperrenUndSpeichern(
        i, [](TAdresse& a) { a.Merkmale |= TAdresseMerkmal::Ausgeblendet; });
    if (!Schnellaenderung(st))
        return;
    SoundAbspielen(QStringLiteral("s_Ausblenden"));
    TbListenFormular::akLoeschenExecute();
}

// Counterpart of akLoeschenExecute: refuses an address that is not hidden and reloads the list
// only after a successful save.
void TAdressenHauptFormular::Einblenden() {
    const int i = GewaehlterIndex(adressen_);
    if (i < 0) {
        Fehlerton();
        return;
    }
    if (!(adressen_.Eintrag(i).Merkmale & TAdresseMerkmal::Ausgeblendet)) {
        Fehler(QStringLiteral("Adresse ist doch gar nicht ausgeblendet!"));
        return;
    }
    const TStatus st = adressen_.SperrenUndSpeichern(i, [](TAdresse& a) {
        // The complement mask clears this one flag and keeps the others; ~ widens the value to
        // int, hence the cast back to one byte.
        a.Merkmale = static_cast<std::uint8_t>(a.Merkmale & ~TAdresseMerkmal::Ausgeblendet);
    });
    if (Schnellaenderung(st))
        ListeAktualisieren();
}

// Needs at least one stored mail address, business or private, before it asks for a mail window.
void TAdressenHauptFormular::Mailversand() {
    const int i = GewaehlterIndex(adressen_);
    if (i < 0) {
        Fehlerton();
        return;
    }
    const TAdresse& a = adressen_.Eintrag(i);
    if (a.EmailD.laenge == 0 && a.EmailP.laenge == 0) {
        Fehler(QStringLiteral("Leider keine Email-Adresse hinterlegt, sorry!"));
        return;
    }
    // Calling an empty std::function throws, so the service is tested first; a missing service and
    // a null window end in the same message.
    TGrundformular* mail = dienste_.mailformular ? dienste_.mailformular(a) : nullptr;
    if (!mail) {
        Fehler(QStringLiteral("Der Mailversand ist an diesem Arbeitsplatz nicht eingerichtet."));
        return;
    }
    KindOeffnen(mail, [] {});
}

void TAdressenHauptFormular::Auswaehlen() {
    if (!auswahl_)
        return;
    const int i = GewaehlterIndex(adressen_);
    if (i < 0) {
        Fehlerton();
        return;
    }
    // The number is taken before the save and handed on afterwards, so the pick does not rely on
    // the index still fitting by then.
    const std::int32_t nummer = adressen_.Eintrag(i).Nummer;
    // An address that is picked becomes a customer; one that already has the flag is not saved
    // again. A record that is locked (Belegt) is passed over silently, other errors are reported,
    // and the pick goes on in both cases.
    if (!(adressen_.Eintrag(i).Merkmale & TAdresseMerkmal::Kunde)) {
        const TStatus st = adressen_.SperrenUndSpeichern(
            i, [](TAdresse& a) { a.Merkmale |= TAdresseMerkmal::Kunde; });
        // The mark is a convenience; the pick itself does not depend on it.
        if (!st && st.art() != FehlerArt::Belegt)
            Fehler(st.text());
    }
    if (dienste_.gewaehlt)
        dienste_.gewaehlt(nummer);
    // The result has to be 1 before closing, because DarfSchliessen turns any other value into 2.
    setModalResult(1);
    close();
}

void TAdressenHauptFormular::AusgeblendeteUmschalten() {
    // Flips the stored setting: 0 becomes 1, any other value becomes 0.
    AnsichtAendern(
        [](TAnwenderI& ich) { ich.AusgeblendeteAdressen = ich.AusgeblendeteAdressen ? 0 : 1; });
}

// Takes the tick from the stored setting, not from the state the checkable action gave itself when
// clicked.
void TAdressenHauptFormular::AnsichtZeigen() {
    Ansicht_Ausgeblendete->setChecked(anwender_.AktuellerAnwender().AusgeblendeteAdressen != 0);
}

// Reads the file twice: a preview that supplies the counts for the question, then the import
// itself. An empty path covers both a cancelled choice and a missing file service.
void TAdressenHauptFormular::Importieren() {
    const QString pfad = dienste_.importdatei ? dienste_.importdatei(this) : QString();
    if (pfad.isEmpty())
        return;
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly)) {
        Fehler(
            QStringLiteral("Die Datei %1 lässt sich nicht lesen: %2").arg(pfad, f.errorString()));
        return;
    }
    const Adressimport::TErgebnis vorschau = Adressimport::Vorschau(adressen_, f);
    if (!vorschau.ok()) {
        Fehler(Adressimport::Meldung(vorschau));
        return;
    }
    if (Frage(QStringLiteral("Die Datei enthält %1 Zeilen; %2 davon werden als Adressen "
                             "übernommen.\r\nJetzt importieren?")
                  .arg(vorschau.zeilen)
                  .arg(vorschau.importiert)) != mrJa)
        return;
    // The preview has read from the same open file, so it must be rewound or the import would
    // start where the preview stopped.
    f.seek(0);
    const Adressimport::TErgebnis e =
        Adressimport::Importieren(adressen_, f, anwender_.AktuellerAnwender().Nummer);
    // The list is reloaded whether or not the import succeeded, before the message appears.
    ListeAktualisieren();
    if (e.ok())
        Information(Adressimport::Meldung(e));
    else
        Fehler(Adressimport::Meldung(e));
}

// Any way of closing other than a pick yields result 2. It is set before the base class decides,
// so it stands even if closing is then refused; a later pick sets it to 1 again.
bool TAdressenHauptFormular::DarfSchliessen() {
    if (ModalResult() != 1)
        setModalResult(2);
    return TbListenFormular::DarfSchliessen();
}
