/*
 * Shows the articles as a list with the text of the selected one, and either maintains them or, in
 * selection mode, hands one over to the opener of the window. Rows carry the article's number, and
 * commands on a selected article turn it back into an index of the shared register, beeping when
 * nothing is selected. New, copied and existing articles are edited through the same form, which
 * FormularOeffnen() creates. Hiding takes the place of deleting, and whether hidden articles are
 * listed is a setting of the signed-in user. In selection mode the modal result tells the opener
 * whether an article was chosen.
 */
#include "ArtikelHauptFormular.h"

#include "access/Sound.h"
#include "access/ui/MSMemo.h"
#include "documents/Geld.h"
#include "documents/Textpaar.h"
#include "shell/Anwender.h"
#include "shell/Programmwerte.h"
#include "shell/ui/Meldungen.h"
#include "store/Datum.h"

#include <QLabel>
#include <QMenu>
#include <QTreeView>

using Seite = TArtikeleigenschaftenFormular::Seite;

TArtikelHauptFormular::TArtikelHauptFormular(TFensterliste& fensterliste, TArtikels& artikel,
                                             TAnwender& anwender, TArtikelDienste dienste,
                                             bool auswahl)
    : TbListenFormular(fensterliste), artikel_(artikel), anwender_(anwender),
      dienste_(std::move(dienste)), auswahl_(auswahl) {
    setObjectName(QStringLiteral("ArtikelHauptFormular"));
    setWindowTitle(QStringLiteral("Artikelstamm"));
    artikel_.setBesitzer(this);
    Benutzer = &anwender_;
    LetzterEintrag = TLetzteNummer::Artikel;
    Hauptmenue_Eintraege->setTitle(QStringLiteral("A&rtikel"));

    Artikel_Auswaehlen =
        NeueAktion("Artikel_Auswaehlen", QStringLiteral("Auswählen"), {}, [this] { Auswaehlen(); });
    akAendern->setText(QStringLiteral("Stammdaten"));
    Artikel_Textfelder =
        NeueAktion("Artikel_Textfelder", QStringLiteral("Textfelder"),
                   QKeySequence(Qt::CTRL | Qt::Key_T), [this] { Aendern(Seite::Textfelder); });
    // The inherited delete command only hides here; Artikel_Einblenden is the way back.
    akLoeschen->setText(QStringLiteral("Ausblenden"));
    Artikel_Einblenden = NeueAktion("Artikel_Einblenden", QStringLiteral("Wieder einblenden"), {},
                                    [this] { Einblenden(); });
    Hauptmenue_Eintraege->insertAction(akNeu, Artikel_Auswaehlen);
    Hauptmenue_Eintraege->insertAction(akKopieren, Artikel_Textfelder);
    Hauptmenue_Eintraege->addAction(Artikel_Einblenden);
    // Qt triggers neither of two enabled actions that share a shortcut in the same window, so
    // akAendern must give up its keys before Artikel_Auswaehlen takes Return and the keypad's
    // Enter.
    if (auswahl_) {
        // Enter chooses; the form is still reached by the menu and Ctrl+T.
        akAendern->setShortcuts({});
        Artikel_Auswaehlen->setShortcuts(
            {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
        akDoppelklick = Artikel_Auswaehlen;
    }
    Artikel_Auswaehlen->setVisible(auswahl_);
    Artikel_Auswaehlen->setEnabled(auswahl_);

    Ansicht_Ausgeblendete =
        NeueAktion("Ansicht_Ausgeblendete", QStringLiteral("ausgeblendete Artikel zeigen"), {},
                   [this] { AusgeblendeteUmschalten(); });
    Ansicht_Ausgeblendete->setCheckable(true);
    Hauptmenue_Ansicht->insertAction(akAktualisieren, Ansicht_Ausgeblendete);
    // Must follow the creation of Ansicht_Ausgeblendete, whose check mark it sets from the user's
    // setting.
    AnsichtZeigen();

    SpaltenSetzen({QStringLiteral("Suchbegriff"), QStringLiteral("VK"), QStringLiteral("Bestand")});
}

TArtikelHauptFormular::~TArtikelHauptFormular() {
    // The register may have been given another owner since the constructor ran; only our own entry
    // is withdrawn, so that no pointer to this destroyed window stays behind.
    if (artikel_.Besitzer() == this)
        artikel_.setBesitzer(nullptr);
}

QString TArtikelHauptFormular::Spitzname(int nummer) {
    return anwender_.AnwenderMitNummer(nummer).Spitzname.text();
}

// `netto` is the stored price; the gross amount is derived from it with the tax rate and stands
// first, the net amount in brackets.
QString TArtikelHauptFormular::Preisspalte(std::int32_t netto, int ustSatz) {
    return QStringLiteral("%1 (%2)").arg(Geld::Waehrungstext(Geld::BruttoZeile(netto, ustSatz)),
                                         Geld::Waehrungstext(netto));
}

void TArtikelHauptFormular::ListeFuellen() {
    artikel_.Laden();
    for (int i = 0; i < artikel_.Anzahl(); ++i) {
        const TArtikel& a = artikel_.Eintrag(i);
        ZeileHinzufuegen(a.Nummer, {AusgeblendetText(a.Ausgeblendet), a.Suchbegriff.text(),
                                    Preisspalte(a.VK, a.UstSatz), QString::number(a.Bestand)});
    }
}

void TArtikelHauptFormular::EintragAnzeigen() {
    // Emptied first, so that without a selection nothing of the previous article stays on display.
    MeEintrag->clear();
    lbKopf->clear();
    if (const int i = GewaehlterIndex(artikel_); i >= 0) {
        const TArtikel& a = artikel_.Eintrag(i);
        lbKopf->setText(
            QStringLiteral("%1.  %2  %3")
                .arg(QString::number(a.Nummer),
                     Datum::zuZeitpunkt(a.Zeitstempel).toString(QStringLiteral("dd.MM.yy hh:mm")),
                     Spitzname(a.Bearbeiter)));
        MeEintrag->setText(TTextpaar::Lesetext(artikel_.Text(i)));
        MeEintrag->moveCursor(QTextCursor::Start);
    }
    TbListenFormular::EintragAnzeigen();
}

void TArtikelHauptFormular::Suchen(bool vonAnfang) {
    const QString gesucht = Programmwerte().suchtext.toUpper();
    // Continuing starts below the selected row: with row 4 selected the first one examined is 5.
    // There is no wrap to the top, and an empty search text ends the loop before its first pass.
    for (int z = vonAnfang ? 0 : Auswahl + 1; z < Zeilenzahl() && !gesucht.isEmpty(); ++z) {
        const int i = artikel_.IndexVon(Modell().Nummer(z));
        if (i < 0)
            continue;
        const TArtikel& a = artikel_.Eintrag(i);
        // Both sides are in upper case, so case does not matter. A hit in any of the three texts
        // selects the row.
        for (const QString& feld :
             {a.Suchbegriff.text(), a.Artikelnummer.text(), artikel_.Text(i)}) {
            if (feld.toUpper().contains(gesucht)) {
                Auswahl = z;
                return;
            }
        }
    }
    // Reached only without a hit; the selection is still where it was.
    Fehlerton();
}

void TArtikelHauptFormular::FormularOeffnen(std::int32_t nummer, bool neu, Seite seite) {
    // Two different users go to the form: the nickname of the one noted in the record and the
    // number of the one signed in now.
    Bearbeiten(artikel_, nummer, neu, [this, neu, seite](std::shared_ptr<TArtikelBearbeitung> b) {
        return new TArtikeleigenschaftenFormular(Fensterliste(), b, neu, seite,
                                                 Spitzname(b->satz.Bearbeiter),
                                                 anwender_.AktuellerAnwender().Nummer);
    });
}

void TArtikelHauptFormular::Aendern(Seite seite) {
    if (GewaehlterIndex(artikel_) < 0) {
        Fehlerton();
        return;
    }
    FormularOeffnen(GewaehlteNummer(), false, seite);
}

void TArtikelHauptFormular::Neuanlage(TArtikel& a) {
    a.Zeitstempel = Datum::ausZeitpunkt(dienste_.jetzt());
    a.Bearbeiter = static_cast<std::uint8_t>(anwender_.AktuellerAnwender().Nummer);
}

void TArtikelHauptFormular::EintragNeu() {
    TArtikel& a = artikel_.Neu();
    Neuanlage(a);
    FormularOeffnen(a.Nummer, true, Seite::Stammdaten);
}

void TArtikelHauptFormular::EintragKopieren() {
    const int i = GewaehlterIndex(artikel_);
    if (i < 0) {
        Fehlerton();
        return;
    }
    // A copy, not a reference: Neu() adds a record to the same register, and a reference into it
    // need not survive that.
    const TArtikel quelle = artikel_.Eintrag(i);
    const QString text = artikel_.Text(i);
    TArtikel& a = artikel_.Neu();
    a.Kopieren(quelle);
    // New until its form saves it, like every new record.
    a.Geloescht = 0;
    a.Gesperrt = 1;
    // Has to come after Kopieren(), so that the copy bears the present time and the signed-in user
    // whatever was taken over from the source.
    Neuanlage(a);
    const std::int32_t nummer = a.Nummer;
    // Neu() puts its record at the end, so the last index is the copy's.
    if (!text.isEmpty())
        artikel_.TextSetzen(artikel_.LetzterIndex(), text);
    FormularOeffnen(nummer, true, Seite::Stammdaten);
}

void TArtikelHauptFormular::akLoeschenExecute() {
    const int i = GewaehlterIndex(artikel_);
    if (i < 0) {
        Fehlerton();
        return;
    }
    switch (artikel_.Ausblenden(i)) {
    case TAusblendung::Erledigt:
        SoundAbspielen(QStringLiteral("s_ausblenden"));
        TbListenFormular::akLoeschenExecute();
        return;
    case TAusblendung::SchonAusgeblendet:
        Fehler(QStringLiteral("Mehr als ausblenden geht nicht!"));
        return;
    // Any other answer is reported as a record in use.
    default:
        Schnellaenderung({FehlerArt::Belegt, QString()});
        return;
    }
}

void TArtikelHauptFormular::Einblenden() {
    const int i = GewaehlterIndex(artikel_);
    if (i < 0) {
        Fehlerton();
        return;
    }
    switch (artikel_.Einblenden(i)) {
    case TAusblendung::Erledigt:
        ListeAktualisieren();
        return;
    case TAusblendung::NichtAusgeblendet:
        Fehler(QStringLiteral("Artikel ist doch gar nicht ausgeblendet!"));
        return;
    default:
        Schnellaenderung({FehlerArt::Belegt, QString()});
        return;
    }
}

void TArtikelHauptFormular::Auswaehlen() {
    if (!auswahl_)
        return;
    const int i = GewaehlterIndex(artikel_);
    if (i < 0) {
        Fehlerton();
        return;
    }
    const TArtikel& a = artikel_.Eintrag(i);
    // The values are copied out and delivered before close(), so the receiver does not depend on
    // this window or its list.
    TarAustausch gewaehlt;
    gewaehlt.Nummer = a.Nummer;
    gewaehlt.UstSatz = a.UstSatz;
    gewaehlt.EK = a.EK;
    gewaehlt.VK = a.VK;
    gewaehlt.Text = artikel_.Text(i);
    if (dienste_.gewaehlt)
        dienste_.gewaehlt(gewaehlt);
    // Set before closing, because DarfSchliessen() turns every result other than 1 into 2.
    setModalResult(1);
    close();
}

void TArtikelHauptFormular::AusgeblendeteUmschalten() {
    // Any value but 0 counts as on and becomes 0; 0 becomes 1.
    AnsichtAendern(
        [](TAnwenderI& ich) { ich.AusgeblendeteArtikel = ich.AusgeblendeteArtikel ? 0 : 1; });
}

void TArtikelHauptFormular::AnsichtZeigen() {
    Ansicht_Ausgeblendete->setChecked(anwender_.AktuellerAnwender().AusgeblendeteArtikel != 0);
}

bool TArtikelHauptFormular::DarfSchliessen() {
    // In selection mode the line item learns whether an article was chosen.
    if (ModalResult() != 1)
        setModalResult(2);
    return TbListenFormular::DarfSchliessen();
}
