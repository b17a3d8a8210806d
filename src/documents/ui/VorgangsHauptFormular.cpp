/*
 * Shows the current user's filtered view of the business documents and turns menu commands into
 * workflow steps, forms and child windows. A command usually gets the selected document from
 * Vorgang(), lets Ablauf() carry out the step, hands the result to Antwort() and refreshes the
 * list. Indexes into `vorgaenge_` hold only until the list is loaded again, so code that runs
 * after a form or child window has closed keeps the document's number and looks the index up anew.
 * The filters live in the user's record, and `dienste_` supplies windows and output that may be
 * absent.
 */
#include "VorgangsHauptFormular.h"

#include "BelegMailformular.h"
#include "access/Sound.h"
#include "access/ui/MSMemo.h"
#include "customers/Adressen.h"
#include "documents/Geld.h"
#include "documents/Positionen.h"
#include "documents/Summenregel.h"
#include "shell/Anwender.h"
#include "shell/Programmwerte.h"
#include "shell/Texte.h"
#include "shell/ui/Meldungen.h"
#include "store/Datum.h"
#include "store/Windows1252.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTreeView>
#include <cmath>
#include <deque>

namespace {

// The short name of a kind forms the object names of the actions ("Neu_", "fo_", "Art_", "gh_").
// Geheim() finds the kind again by building the same name, so both places must go through this
// function.
QString code(int art) {
    return Vorgangstexte::ArtText(art, false);
}

} // namespace

// Builds the actions and menus first and applies the user's view last, because AnsichtZeigen()
// sets ticks on actions that must exist by then. The window also registers itself as owner of the
// document list, which the destructor takes back.
TwwVorgangsHauptFormular::TwwVorgangsHauptFormular(TFensterliste& fensterliste,
                                                   TwwVorgaenge& vorgaenge, TAdressen& adressen,
                                                   TAnwender& anwender, TVorgangsDienste dienste)
    : TbListenFormular(fensterliste), vorgaenge_(vorgaenge), adressen_(adressen),
      anwender_(anwender), dienste_(std::move(dienste)) {
    setObjectName(QStringLiteral("VorgangsHauptFormular"));
    setWindowTitle(QStringLiteral("Vorgänge"));
    vorgaenge_.setBesitzer(this);
    Benutzer = &anwender_;
    LetzterEintrag = TLetzteNummer::WwVorgaenge;
    const TAnwenderI& ich = anwender_.AktuellerAnwender();

    // "&Vorgänge": new by kind, change, continue, the workflow.
    Hauptmenue_Eintraege->setTitle(QStringLiteral("&Vorgänge"));
    Hauptmenue_Eintraege->clear();
    akAendern->setText(QStringLiteral("Stammdaten"));
    Vorgaenge_Neu = new QMenu(QStringLiteral("Neu"), this);
    Vorgaenge_Neu->setObjectName(QStringLiteral("Vorgaenge_Neu"));
    pmNeu = new QMenu(this);
    pmNeu->setObjectName(QStringLiteral("pmNeu"));
    Vorgaenge_Fortfuehren = new QMenu(QStringLiteral("Fortführen zu..."), this);
    Vorgaenge_Fortfuehren->setObjectName(QStringLiteral("Vorgaenge_Fortfuehren"));
    // The entries must be added in the order of the kinds and without gaps: EintragAnzeigen()
    // reads the entry at position k of the continue menu as kind k + 1.
    for (int art = TVorgangsart::Angebot; art <= TVorgangsart::Hoechste; ++art) {
        const QString name = Vorgangstexte::ArtText(art, true);
        const auto a = static_cast<std::uint8_t>(art);
        QAction* neu = NeueAktion(qPrintable(QStringLiteral("Neu_") + code(art)), name, {},
                                  [this, a] { Neu(a); });
        Vorgaenge_Neu->addAction(neu);
        // The pop-up offers the same entries as the menu.
        pmNeu->addAction(neu);
        QAction* fo = NeueAktion(qPrintable(QStringLiteral("fo_") + code(art)), name, {},
                                 [this, a] { Fortfuehren(a); });
        Vorgaenge_Fortfuehren->addAction(fo);
    }
    Vorgaenge_Textfelder = NeueAktion(
        "Vorgaenge_Textfelder", QStringLiteral("Textfelder"), QKeySequence(Qt::CTRL | Qt::Key_T),
        [this] { Aendern(TwwVorgangseigenschaftenFormular::Kopftext); });
    Vorgaenge_Ausliefern = NeueAktion("Vorgaenge_Ausliefern", QStringLiteral("A&usliefern"),
                                      QKeySequence(Qt::CTRL | Qt::Key_A), [this] { Ausliefern(); });
    Vorgaenge_Zahlung = NeueAktion("Vorgaenge_Zahlung", QStringLiteral("Eingegangene &Zahlung"),
                                   QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { Zahlung(); });
    Vorgaenge_Meiner =
        NeueAktion("Vorgaenge_Meiner", QStringLiteral("Meiner!"), {}, [this] { Meiner(); });
    Vorgaenge_Freigeben = NeueAktion("Vorgaenge_Freigeben",
                                     ich.FreigabeNoetig ? QStringLiteral("Fertigstellen")
                                                        : QStringLiteral("&Freigeben"),
                                     QKeySequence(Qt::CTRL | Qt::Key_R), [this] { Freigeben(); });
    akLoeschen->setText(QStringLiteral("Ausblenden"));
    Hauptmenue_Eintraege->addMenu(Vorgaenge_Neu);
    Hauptmenue_Eintraege->addActions({akAendern, Vorgaenge_Textfelder, akKopieren});
    Hauptmenue_Eintraege->addMenu(Vorgaenge_Fortfuehren);
    Hauptmenue_Eintraege->addActions({akLoeschen, Vorgaenge_Ausliefern, Vorgaenge_Zahlung,
                                      Vorgaenge_Meiner, Vorgaenge_Freigeben});

    Bearbeiten_Kundenauswahl =
        NeueAktion("Bearbeiten_Kundenauswahl", QStringLiteral("K&undenauswahl..."),
                   QKeySequence(Qt::CTRL | Qt::Key_U), [this] { Kundenauswahl(); });
    Bearbeiten_Artikelliste =
        NeueAktion("Bearbeiten_Artikelliste", QStringLiteral("&Artikelliste"),
                   QKeySequence(Qt::CTRL | Qt::Key_L), [this] { Artikelliste(); });
    Hauptmenue_Bearbeiten->addActions({Bearbeiten_Kundenauswahl, Bearbeiten_Artikelliste});

    // "Datei": print, the Braille overview.
    auto* drucken = new QMenu(QStringLiteral("&Drucken..."), this);
    drucken->setObjectName(QStringLiteral("Datei_Drucken"));
    Drucken_Schwarzschrift =
        NeueAktion("akDruckSchwarz", QStringLiteral("Schwarzschrift"), {}, [this] { Drucken(0); });
    Drucken_NurText =
        NeueAktion("akDruckNurText", QStringLiteral("nur Text"), {}, [this] { Drucken(1); });
    Drucken_Stapel =
        NeueAktion("Drucken_Stapeldruck", QStringLiteral("Stapeldruck für Buchhaltung"), {},
                   [this] { Stapeldruck(); });
    drucken->addActions({Drucken_Schwarzschrift, Drucken_NurText, Drucken_Stapel});
    Datei_BrailleUebersicht =
        NeueAktion("Datei_BrailleUebersicht", QStringLiteral("Braille-Übersicht"),
                   QKeySequence(Qt::CTRL | Qt::Key_B), [this] { BrailleUebersicht(); });
    // The position is read again after each insertion. The print menu goes to the front, the
    // Braille overview behind it at position 1, and the mail menu is later put before the
    // overview. The result is print, mail, Braille overview.
    Hauptmenue_Datei->insertMenu(Hauptmenue_Datei->actions().value(0), drucken);
    Hauptmenue_Datei->insertAction(Hauptmenue_Datei->actions().value(1), Datei_BrailleUebersicht);
    Datei_Mailversand = new QMenu(QStringLiteral("Mailversand"), this);
    Datei_Mailversand->setObjectName(QStringLiteral("Datei_Mailversand"));
    Mail_Angebotsnachfrage = NeueAktion(
        "Mail_Angebotsnachfrage", QStringLiteral("Angebotsnachfrage"), {}, [this] { Mail(false); });
    Mail_NurText = NeueAktion("Mail_NurText", QStringLiteral("Vorgang als nur-Text"),
                              QKeySequence(Qt::CTRL | Qt::Key_M), [this] { Mail(true); });
    Datei_Mailversand->addActions({Mail_Angebotsnachfrage, Mail_NurText});
    Hauptmenue_Datei->insertMenu(Datei_BrailleUebersicht, Datei_Mailversand);
    auto* pmDrucken = new QMenu(this);
    pmDrucken->setObjectName(QStringLiteral("pmDrucken"));
    pmDrucken->addActions({Drucken_Schwarzschrift, Drucken_NurText});

    // "&Ansicht": kind, status, the switches, the presets.
    Ansicht_Art = new QMenu(QStringLiteral("Art"), this);
    Ansicht_Art->setObjectName(QStringLiteral("Ansicht_Art"));
    Ansicht_Status = new QMenu(QStringLiteral("&Status"), this);
    Ansicht_Status->setObjectName(QStringLiteral("Ansicht_Status"));
    auto* arten = new QActionGroup(this);
    auto* stati = new QActionGroup(this);
    auto* pmArt = new QMenu(this);
    pmArt->setObjectName(QStringLiteral("pmArt"));
    auto* pmStatus = new QMenu(this);
    pmStatus->setObjectName(QStringLiteral("pmStatus"));
    // This loop starts at 0, the value for "Alle", so that an entry's position in the menu equals
    // its filter value. AnsichtZeigen() ticks by position and depends on that. The action group
    // lets one kind at a time carry the tick.
    for (int art = 0; art <= TVorgangsart::Hoechste; ++art) {
        const auto wert = static_cast<std::uint8_t>(art);
        const auto setzen = [this, wert] {
            AnsichtAendern([wert](TAnwenderI& a) { a.ArtFilter = wert; });
        };
        QAction* a = NeueAktion(
            qPrintable(QStringLiteral("Art_") + code(art)),
            art == 0 ? QStringLiteral("Alle") : Vorgangstexte::ArtText(art, true), {}, setzen);
        a->setCheckable(true);
        arten->addAction(a);
        Ansicht_Art->addAction(a);
        pmArt->addAction(a);
    }
    // As with the kinds, position equals filter value, with 0 for no restriction. The value is
    // captured as a copy, because the loop variable is gone when the action is triggered.
    for (int s = 0; s <= TVorgangsstatus::Weggeworfen; ++s) {
        const auto wert = static_cast<std::uint8_t>(s);
        const auto setzen = [this, wert] {
            AnsichtAendern([wert](TAnwenderI& a) { a.StatusFilter = wert; });
        };
        const QString kurz = s == 0 ? QStringLiteral("Alle") : Vorgangstexte::StatusText(s, false);
        QAction* a = NeueAktion(qPrintable(QStringLiteral("Status_") + kurz),
                                Vorgangstexte::StatusText(s, true), {}, setzen);
        a->setCheckable(true);
        stati->addAction(a);
        Ansicht_Status->addAction(a);
        pmStatus->addAction(a);
    }
    // The columns follow through AnsichtZeigen when the open-items view changes.
    const auto schalter = [this](const char* name, const QString& text,
                                 std::uint8_t AnwenderSatz::*wert) {
        // The pointer to member tells the shared handler which field of the user's record to flip,
        // so a further switch needs a field and one call here. The tick itself is set from that
        // field in AnsichtZeigen().
        QAction* a = NeueAktion(name, text, {}, [this, wert] { Ansichtsschalter(wert); });
        a->setCheckable(true);
        return a;
    };
    Ansicht_Freizugebende =
        schalter("Ansicht_Freizugebende", QStringLiteral("freizugebende Vorgänge"),
                 &AnwenderSatz::NurFreizugebende);
    Ansicht_LaufendeAngebote =
        NeueAktion("Ansicht_LaufendeAngebote", QStringLiteral("Laufende Angebote"), {},
                   [this] { Voreinstellung(TVorgangsart::Angebot); });
    Ansicht_AktuelleAuftraege =
        NeueAktion("Ansicht_AktuelleAuftraege", QStringLiteral("aktuelle Aufträge"), {},
                   [this] { Voreinstellung(TVorgangsart::Auftragsbestaetigung); });
    Ansicht_ErwarteteLieferscheine =
        NeueAktion("Ansicht_ErwarteteLieferscheine", QStringLiteral("Erwartete Lieferscheine"), {},
                   [this] { Voreinstellung(TVorgangsart::Lieferschein); });
    // These three stand for a combination of filters and not for one field of the user's record.
    // Voreinstellung() sets their ticks; AnsichtZeigen() does not touch them.
    for (QAction* a :
         {Ansicht_LaufendeAngebote, Ansicht_AktuelleAuftraege, Ansicht_ErwarteteLieferscheine})
        a->setCheckable(true);
    Ansicht_OffenePosten = schalter("Ansicht_OffenePosten", QStringLiteral("&Offene Posten"),
                                    &AnwenderSatz::OffenePosten);
    Ansicht_EinzelnerKunde = schalter("Ansicht_EinzelnerKunde", QStringLiteral("Einzelner &Kunde"),
                                      &AnwenderSatz::NurKunde);
    Ansicht_Zugehoerig = schalter("Ansicht_Zugehoerig", QStringLiteral("Zugehörige &Vorgänge"),
                                  &AnwenderSatz::NurKette);
    Ansicht_ErledigteAus =
        schalter("Ansicht_ErledigteAusblenden", QStringLiteral("Erledigte Vorgänge ausblenden"),
                 &AnwenderSatz::ErledigteAus);
    Ansicht_MuellAus =
        schalter("Ansicht_Muellvorgaenge", QStringLiteral("Weggeworfene Vorgänge ausblenden"),
                 &AnwenderSatz::MuellAus);
    Ansicht_Zuruecksetzen =
        NeueAktion("Ansicht_AllesZuruecksetzen", QStringLiteral("Alles zurücksetzen"),
                   QKeySequence(Qt::Key_Backspace), [this] { Voreinstellung(0); });
    QAction* vorAktualisieren = akAktualisieren;
    Hauptmenue_Ansicht->insertMenu(vorAktualisieren, Ansicht_Art);
    Hauptmenue_Ansicht->insertMenu(vorAktualisieren, Ansicht_Status);
    Hauptmenue_Ansicht->insertActions(
        vorAktualisieren,
        {Ansicht_Freizugebende, Ansicht_LaufendeAngebote, Ansicht_AktuelleAuftraege,
         Ansicht_ErwarteteLieferscheine, Ansicht_OffenePosten, Ansicht_EinzelnerKunde,
         Ansicht_Zugehoerig, Ansicht_ErledigteAus, Ansicht_MuellAus, Ansicht_Zuruecksetzen});

    // The administrator's hidden menu.
    pmGeheim = new QMenu(this);
    pmGeheim->setObjectName(QStringLiteral("pmGeheim"));
    // Reached only through Ctrl+Shift+F7; each entry by its letter there.
    pmGeheim->addAction(NeueAktion("pmGeheim_VgNummer", QStringLiteral("&Vorgangsnummer")));
    auto* nummerndatei = pmGeheim->addMenu(QStringLiteral("&Nummerndatei"));
    for (int art = TVorgangsart::Angebot; art <= TVorgangsart::Hoechste; ++art)
        nummerndatei->addAction(NeueAktion(qPrintable(QStringLiteral("gh_") + code(art)),
                                           QString::number(art % 10) + QStringLiteral(" &") +
                                               Vorgangstexte::ArtText(art, true)));
    pmGeheim->addAction(NeueAktion("pmGeheim_Status", QStringLiteral("&Status zurücksetzen")));
    pmGeheim->addAction(NeueAktion("pmGeheim_AufOk", QStringLiteral("auf &Ok setzen")));
    for (QAction* a : pmGeheim->actions())
        Verbinden(a, [this, a] { Geheim(a); });
    // The entries of the submenu are not among the actions of the menu above it, so they need a
    // loop of their own to be connected.
    for (QAction* a : nummerndatei->actions())
        Verbinden(a, [this, a] { Geheim(a); });

    // The pop-ups of the list.
    const auto popup = [this](const char* name, QKeySequence taste, QMenu* menue) {
        // The menu opens below the current row of the list. The shortcut is bound to the list
        // widget, so the key works while the list has the focus and stays free for other widgets
        // of the window.
        QAction* a = NeueAktion(name, menue->objectName(), taste, [this, menue] {
            menue->popup(liEintraege->viewport()->mapToGlobal(
                liEintraege->visualRect(liEintraege->currentIndex()).bottomLeft()));
        });
        a->setShortcutContext(Qt::WidgetShortcut);
        liEintraege->addAction(a);
    };
    popup("liPmDrucken", QKeySequence(Qt::CTRL | Qt::Key_P), pmDrucken);
    popup("liPmArt", QKeySequence(Qt::CTRL | Qt::Key_1), pmArt);
    popup("liPmStatus", QKeySequence(Qt::CTRL | Qt::Key_2), pmStatus);
    popup("liPmGeheim", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F7), pmGeheim);

    // AnsichtZeigen() builds the columns only when the open-items setting differs from the one
    // last shown. The call after it makes sure that the columns exist even when there was no
    // difference.
    AnsichtZeigen();
    SpaltenEinrichten();
}

TwwVorgangsHauptFormular::~TwwVorgangsHauptFormular() {
    // Another window may have taken over the document list in the meantime; its ownership must not
    // be cleared here.
    if (vorgaenge_.Besitzer() == this)
        vorgaenge_.setBesitzer(nullptr);
}

// Returns the workflow object that the commands run through. The reference holds until the next
// call of Ablauf(), which replaces the object, so callers use it at once and do not keep it. The
// audit trail is opened at the first call and then kept for the life of the window.
TVorgangsablauf& TwwVorgangsHauptFormular::Ablauf() {
    const TAnwenderI& ich = anwender_.AktuellerAnwender();
    if (!protokoll_)
        protokoll_ = std::make_unique<TVorgangsprotokoll>(dienste_.umgebung);
    // Made anew each time: the user's release right or nickname may have changed.
    ablauf_ = std::make_unique<TVorgangsablauf>(
        vorgaenge_, *protokoll_,
        TAblaufKontext{ich.Nummer, ich.SpitznameText(), ich.FreigabeNoetig != 0, dienste_.jetzt});
    return *ablauf_;
}

QString TwwVorgangsHauptFormular::Spitzname(int nummer) const {
    return anwender_.AnwenderMitNummer(nummer).SpitznameText();
}

QString TwwVorgangsHauptFormular::Kunde(std::int32_t nummer) const {
    return adressen_.AdresseMitNummer(nummer).Suchbegriff.text();
}

// Reports the outcome of a workflow step and returns true only for Erledigt, so callers can stop
// on false without a message of their own. A Frage that arrives here is shown as an error; callers
// that can ask the user, such as Zahlung(), handle it before. On any other result than Erledigt
// the list is refreshed, so an index taken before the call must not be used afterwards.
bool TwwVorgangsHauptFormular::Antwort(const TAblaufAntwort& a) {
    switch (a.art) {
    case TAblaufAntwort::Erledigt:
        return true;
    case TAblaufAntwort::Hinweis:
        Information(a.text);
        break;
    case TAblaufAntwort::Fehler:
    case TAblaufAntwort::Frage:
        Fehler(a.text);
        break;
    }
    // Whatever another workstation did shows at once.
    ListeAktualisieren();
    return false;
}

// Brings ticks and columns in line with the filters in the current user's record. It reads the
// record and does not change it.
void TwwVorgangsHauptFormular::AnsichtZeigen() {
    const TAnwenderI& ich = anwender_.AktuellerAnwender();
    const auto haken = [](QMenu* m, int nummer) {
        // A filter value outside the menu sets no tick instead of reaching past the end of the
        // list.
        const QList<QAction*> l = m->actions();
        if (nummer >= 0 && nummer < l.size())
            l[nummer]->setChecked(true);
    };
    haken(Ansicht_Art, ich.ArtFilter);
    haken(Ansicht_Status, ich.StatusFilter);
    Ansicht_Freizugebende->setChecked(ich.NurFreizugebende != 0);
    Ansicht_OffenePosten->setChecked(ich.OffenePosten != 0);
    Ansicht_EinzelnerKunde->setChecked(ich.NurKunde != 0);
    Ansicht_Zugehoerig->setChecked(ich.NurKette != 0);
    Ansicht_ErledigteAus->setChecked(ich.ErledigteAus != 0);
    Ansicht_MuellAus->setChecked(ich.MuellAus != 0);
    // Comparing with the layout last built keeps the column widths as they are when other filters
    // change.
    if (offenePostenSpalten_ != (ich.OffenePosten != 0))
        SpaltenEinrichten();
}

// Remembers which layout is shown, so that AnsichtZeigen() can tell when the other one is due.
// Both layouts have six columns in the same order of meaning, and ListeFuellen() must deliver six
// cells per row for either.
void TwwVorgangsHauptFormular::SpaltenEinrichten() {
    offenePostenSpalten_ = anwender_.AktuellerAnwender().OffenePosten != 0;
    const QStringList titel =
        offenePostenSpalten_ ? QStringList{QStringLiteral("Tage"),   QStringLiteral(" "),
                                           QStringLiteral("Nummer"), QStringLiteral("Suchbegriff"),
                                           QStringLiteral("Fällig"), QStringLiteral("Offen")}
                             : QStringList{QStringLiteral("  "),     QStringLiteral(" "),
                                           QStringLiteral("Nummer"), QStringLiteral("Suchbegriff"),
                                           QStringLiteral("Datum"),  QStringLiteral("Betrag")};
    Modell().SpaltenSetzen(titel);
    for (int s = 0; s < Modell().columnCount(); ++s)
        liEintraege->resizeColumnToContents(s);
    // Set after the loop, which would otherwise overwrite the fixed width of the narrow release
    // mark column.
    liEintraege->setColumnWidth(1, 15);
}

// Builds the window title from the filters; Uebersicht() uses it again as its heading. In the
// open-items view the kind and status filters are left out of the title, while the customer and
// the chain are named in both views.
QString TwwVorgangsHauptFormular::Titel() const {
    const TAnwenderI& ich = anwender_.AktuellerAnwender();
    QString t;
    if (ich.OffenePosten) {
        t = QStringLiteral("Offene Posten");
    } else {
        t = Vorgangstexte::StatusText(ich.StatusFilter, true);
        // A status filter gets an "e" so that it reads as an adjective before the kind. With both
        // filters at 0 the title is the text for status 0 followed by " Aufträge".
        if (ich.StatusFilter != 0)
            t += QLatin1Char('e');
        t += QLatin1Char(' ') + (ich.ArtFilter != 0
                                     ? Vorgangstexte::ArtText(ich.ArtFilter, true, true)
                                     : QStringLiteral("Aufträge"));
    }
    if (ich.NurKunde) {
        const TAdresse& a = adressen_.AdresseMitNummer(ich.KundeFilter);
        t += QStringLiteral(" für %1 %2").arg(a.Vorname.text(), a.Nachname.text());
    }
    if (ich.NurKette)
        t += QStringLiteral(" zugehörig zu einem Vorgang");
    if (!ich.OffenePosten && ich.ErledigteAus)
        t += QStringLiteral(", unerledigt");
    return t;
}

// Reloads the addresses and the documents and builds the rows from them. The addresses come first,
// since the title and each row look up customer names in them.
void TwwVorgangsHauptFormular::ListeFuellen() {
    // The sound is cleared after playing, so it belongs to one fill and is not repeated by the
    // next refresh.
    if (!klang_.isEmpty()) {
        SoundAbspielen(klang_);
        klang_.clear();
    }
    const TAnwenderI& ich = anwender_.AktuellerAnwender();
    adressen_.Laden(true);
    setWindowTitle(Titel());
    vorgaenge_.Laden(ich.KetteFilter, ich.KundeFilter, false);
    if (fanfare_ != 0) {
        // A new order confirmation, its total computed by its line items: the bigger the
        // order, the louder.
        const std::optional<VorgangSatz> ab = vorgaenge_.AusDatei(fanfare_);
        // Cleared before the result is looked at, so the fanfare is tried once, even if the
        // document is not found. The larger limit is tested first: a gross of 1000000 plays
        // s_TuschG, 999999 plays s_TuschK and 399999 plays nothing.
        fanfare_ = 0;
        if (ab && ab->Brutto >= 1000000)
            SoundAbspielen(QStringLiteral("s_TuschG"));
        else if (ab && ab->Brutto >= 400000)
            SoundAbspielen(QStringLiteral("s_TuschK"));
    }
    const bool offen = ich.OffenePosten != 0;
    const QDate heute = dienste_.jetzt().date();
    std::int64_t summe = 0;
    for (int i = 0; i < vorgaenge_.Anzahl(); ++i) {
        TwwVorgang& v = vorgaenge_.Eintrag(i);
        const QString kunde = Kunde(v.Kunde);
        // The name is used for printing and mailing, where a slash would be read as a folder:
        // number "12/3" for customer "Meier" becomes "12_3 - Meier". It is built on each fill, so
        // Drucken() and Mail() find it only after the list was filled.
        v.Dateiname = QStringLiteral("%1 - %2").arg(v.Vorgangsnummer.text(), kunde);
        v.Dateiname.replace(QLatin1Char('\\'), QLatin1Char('_'))
            .replace(QLatin1Char('/'), QLatin1Char('_'));
        const QDate datum = Datum::zuDatum(v.Datum);
        summe += v.Brutto;
        // In the open-items view the first column counts the days past the due date. A document of
        // 1 March with 14 days net shows 15 March as due; on 20 March that gives 19 - 14 = 5, and
        // on 10 March 9 - 14 = -5, not yet due. In the normal view the same columns hold status,
        // date and gross.
        ZeileHinzufuegen(v.Nummer,
                         {offen ? QString::number(datum.daysTo(heute) - v.TageNetto)
                                : Vorgangstexte::StatusText(v.Status, false),
                          Vorgangstexte::FreigabeMarke(v.Freigabe), v.Vorgangsnummer.text(), kunde,
                          Datum::Tagesdatum(offen ? datum.addDays(v.TageNetto) : datum),
                          Geld::Waehrungstext(offen ? v.Offen : v.Brutto)});
    }
    // The total row is added even when no document was found. Its number is the marker Gesamtzeile
    // and belongs to no document, and Vorgang() turns commands on it away.
    ZeileHinzufuegen(Gesamtzeile,
                     {QStringLiteral("  "), QStringLiteral(" "), QStringLiteral("Gesamt:"),
                      QString(), QString(), Geld::Waehrungstext(summe)});
}

// Shows the details of the selected row and adapts the menus to it. On a row without a document
// `v` is null: the fields stay empty and the continue and mail entries are switched off.
void TwwVorgangsHauptFormular::EintragAnzeigen() {
    MeEintrag->clear();
    lbKopf->clear();
    const int i = GewaehlterIndex(vorgaenge_);
    const TwwVorgang* v = i >= 0 ? &vorgaenge_.Eintrag(i) : nullptr;
    if (v) {
        lbKopf->setText(
            QStringLiteral("%1.  %2  %3")
                .arg(QString::number(v->Nummer),
                     Datum::zuZeitpunkt(v->Zeitstempel).toString(QStringLiteral("dd.MM.yy hh:mm")),
                     Spitzname(v->Bearbeiter)));
        MeEintrag->setText(ZweiterTeil(vorgaenge_.Text(i)));
        MeEintrag->moveCursor(QTextCursor::Start);
        if (v->Freigabe == TFreigabe::Wartend)
            SoundAbspielen(QStringLiteral("s_nichtFreigegeben"));
    }
    // "Fortführen zu..." offers exactly the kinds this document may become.
    const std::vector<std::uint8_t> ziele =
        v ? TVorgangsablauf::FortfuehrenZiele(*v) : std::vector<std::uint8_t>{};
    const QList<QAction*> fo = Vorgaenge_Fortfuehren->actions();
    // Position k stands for kind k + 1, so the first entry is kind 1. Each entry is both hidden
    // and disabled, because hiding is for the menu and disabling keeps the action from being
    // triggered.
    for (int k = 0; k < fo.size(); ++k) {
        const bool erlaubt =
            std::find(ziele.begin(), ziele.end(), static_cast<std::uint8_t>(k + 1)) != ziele.end();
        fo[k]->setVisible(erlaubt);
        fo[k]->setEnabled(erlaubt);
    }
    // Only a released document goes out by mail.
    const bool freigegeben = v && v->Freigabe == TFreigabe::Freigegeben;
    // The two actions are disabled along with their menu, so that Ctrl+M has no effect either
    // while the document is not released.
    Datei_Mailversand->setEnabled(freigegeben);
    Mail_Angebotsnachfrage->setEnabled(freigegeben);
    Mail_NurText->setEnabled(freigegeben);
    Vorgaenge_Fortfuehren->menuAction()->setVisible(!ziele.empty());
    Vorgaenge_Fortfuehren->setEnabled(!ziele.empty());
    TbListenFormular::EintragAnzeigen();
}

// Searches text, document number and customer name without regard to case and selects the first
// hit. The search begins at the top or on the row after the selection and does not wrap around. An
// empty search text skips the loop and ends in the error tone, just as a search without a hit
// does.
void TwwVorgangsHauptFormular::Suchen(bool vonAnfang) {
    const QString gesucht = Programmwerte().suchtext.toUpper();
    for (int z = vonAnfang ? 0 : Auswahl + 1; z < Zeilenzahl() && !gesucht.isEmpty(); ++z) {
        const int i = vorgaenge_.IndexVon(Modell().Nummer(z));
        if (i < 0)
            continue;
        const TwwVorgang& v = vorgaenge_.Eintrag(i);
        for (const QString& feld : {vorgaenge_.Text(i), v.Vorgangsnummer.text(), Kunde(v.Kunde)}) {
            if (feld.toUpper().contains(gesucht)) {
                Auswahl = z;
                return;
            }
        }
    }
    Fehlerton();
}

// Returns the index of the selected document, or -1 after the user has already been told by tone
// or message. Callers therefore simply return on a negative value. The index must be used before
// the list is loaded again.
int TwwVorgangsHauptFormular::Vorgang() {
    if (vorgaenge_.Anzahl() == 0) {
        Fehlerton();
        return -1;
    }
    if (GewaehlteNummer() == Gesamtzeile) {
        Fehler(QStringLiteral("Das geht doch beim Gesamteintrag gar nicht!"));
        return -1;
    }
    const int i = GewaehlterIndex(vorgaenge_);
    if (i < 0)
        Fehlerton();
    return i;
}

// Opens the document form and decides how its working copy gets back into the list. A new document
// is saved through the workflow, an existing one directly with an entry in the audit trail.
// `danach` receives the number and whether the form was saved.
void TwwVorgangsHauptFormular::FormularOeffnen(std::int32_t nummer, bool neu,
                                               TwwVorgangseigenschaftenFormular::Seite seite,
                                               std::function<void(std::int32_t, bool)> danach) {
    TBearbeitungsschritte<TwwVorgang> schritte;
    if (neu) {
        // The first save draws the number; a refused draw leaves the document invisible.
        schritte.zurueckschreiben = [this](TKopie<TwwVorgang>& k, TSpeicherart) -> TStatus {
            const int i = vorgaenge_.IndexVon(k.satz.Nummer);
            if (i < 0)
                return {FehlerArt::Ungueltig,
                        QStringLiteral("Den neuen Vorgang gibt es nicht mehr.")};
            vorgaenge_.Eintrag(i).satz() = k.satz.satz();
            // Set after the whole record has been copied, because the copy from the form would
            // overwrite the mark.
            vorgaenge_.Eintrag(i).Gesperrt = 1;
            // An empty text from the form does not replace the stored one, and an unchanged text
            // is not set again.
            if (!k.texte.value(0).isEmpty() && k.texte.value(0) != vorgaenge_.Text(i))
                vorgaenge_.TextSetzen(i, k.texte.value(0));
            const TAblaufAntwort a = Ablauf().ErstmalsSpeichern(i);
            if (!a.ok())
                return {FehlerArt::Ungueltig, a.text};
            // The saved record goes back into the form's copy, so that the form works on with what
            // the save filled in, such as the drawn number.
            k.satz = vorgaenge_.Eintrag(i);
            return {};
        };
    } else {
        schritte.zurueckschreiben = [this](TKopie<TwwVorgang>& k, TSpeicherart art) -> TStatus {
            const TStatus st = vorgaenge_.KopieSpeichern(k.satz.satz(), k.texte, art);
            // The audit trail is written only after a successful save and only while the document
            // is still in the list. A failed save leaves no entry and its status goes back to the
            // form.
            if (st)
                if (const int i = vorgaenge_.IndexVon(k.satz.Nummer); i >= 0)
                    Ablauf().Protokollieren(i, TProtokollEreignis::Geaendert, {},
                                            Vorgangstexte::StatusText(k.satz.Status, true));
            return st;
        };
    }
    schritte.danach = std::move(danach);
    Bearbeiten(
        vorgaenge_, nummer, neu,
        [this, neu, seite](std::shared_ptr<TVorgangBearbeitung> b) {
            return new TwwVorgangseigenschaftenFormular(
                Fensterliste(), b, seite, neu, Spitzname(b->satz.Bearbeiter),
                anwender_.AktuellerAnwender().Nummer, dienste_.jetzt().date(), dienste_.banken);
        },
        std::move(schritte));
}

// Opens the line items and returns to the same document afterwards. The row is selected by number
// after the refresh, because the refilled list may have the document at another position. Without
// a line-item window the refresh and the selection happen at once.
void TwwVorgangsHauptFormular::PositionenOeffnen(std::int32_t nummer) {
    if (!dienste_.positionen) {
        ListeAktualisieren();
        NummerWaehlen(nummer);
        return;
    }
    KindOeffnen(dienste_.positionen(nummer), [this, nummer] {
        ListeAktualisieren();
        NummerWaehlen(nummer);
    });
}

// Only opens the menu of kinds; the chosen entry calls Neu() with its kind.
void TwwVorgangsHauptFormular::EintragNeu() {
    pmNeu->popup(liEintraege->viewport()->mapToGlobal(QPoint(0, 0)));
}

void TwwVorgangsHauptFormular::Neu(std::uint8_t art) {
    const TAnwenderI& ich = anwender_.AktuellerAnwender();
    const QDateTime jetzt = dienste_.jetzt();
    const bool freigabeNoetig = ich.FreigabeNoetig != 0;
    const int nummer = ich.Nummer;
    // The first callback captures the locals of this method by reference, so it must run before
    // Neu() returns. The last one captures only `this` and gets the document by number, which lets
    // it run after the address was chosen.
    NeuMitAdresse(
        vorgaenge_, dienste_.adressauswahl,
        [&](TwwVorgang& v) {
            v.Zeitstempel = Datum::ausZeitpunkt(jetzt);
            v.Bearbeiter = static_cast<std::uint8_t>(nummer);
            v.Art = art;
            // A new document begins a chain of its own, named by its own number; the view of
            // related documents filters by this value.
            v.Kette = v.Nummer;
            v.Freigabe = freigabeNoetig ? TFreigabe::InArbeit : TFreigabe::Freigegeben;
            v.TageNetto = art == TVorgangsart::Proforma ? 7 : 14;
        },
        [](TwwVorgang& v, std::int32_t adresse) {
            v.Kunde = adresse;
            return true;
        },
        [this](std::int32_t n) {
            // The items follow only once the document is saved, because they are attached to its
            // number. If the form is cancelled, the refresh removes the unsaved entry from view.
            FormularOeffnen(n, true, TwwVorgangseigenschaftenFormular::Vorgangsdaten,
                            [this](std::int32_t nr, bool gespeichert) {
                                if (gespeichert)
                                    PositionenOeffnen(nr);
                                else
                                    ListeAktualisieren();
                            });
        });
}

void TwwVorgangsHauptFormular::EintragAendern() {
    Aendern(TwwVorgangseigenschaftenFormular::Vorgangsdaten);
}

void TwwVorgangsHauptFormular::Aendern(TwwVorgangseigenschaftenFormular::Seite seite) {
    if (Vorgang() >= 0)
        FormularOeffnen(GewaehlteNummer(), false, seite);
}

void TwwVorgangsHauptFormular::EintragKopieren() {
    const int i = Vorgang();
    if (i < 0)
        return;
    const TAnwenderI& ich = anwender_.AktuellerAnwender();
    const QDateTime jetzt = dienste_.jetzt();
    const std::int32_t quelle = vorgaenge_.Eintrag(i).Nummer;
    // Record and text are taken as copies before Neu() adds an entry, since a reference into the
    // list need not survive its growth.
    const TwwVorgang q = vorgaenge_.Eintrag(i);
    const QString text = vorgaenge_.Text(i);
    TwwVorgang& v = vorgaenge_.Neu();
    // Copies everything first and then replaces what must not be inherited: editor, time, chain,
    // dates and release. These assignments have to stay below the copy. The chain is the new
    // document's own number, so the copy does not count as related to its source.
    v.Kopieren(q);
    v.Gesperrt = 1;
    v.Zeitstempel = Datum::ausZeitpunkt(jetzt);
    v.Bearbeiter = static_cast<std::uint8_t>(ich.Nummer);
    v.Kette = v.Nummer;
    v.Datum = v.Liefertermin = Datum::ausDatum(jetzt.date());
    v.Freigabe = ich.FreigabeNoetig ? TFreigabe::InArbeit : TFreigabe::Freigegeben;
    // Only a quote gets a new binding period, counted from today: copied on 1 March, it binds
    // until 30 May.
    if (v.Art == TVorgangsart::Angebot)
        v.Bindefrist = Datum::ausDatum(jetzt.date().addDays(90));
    if (!text.isEmpty())
        vorgaenge_.TextSetzen(vorgaenge_.LetzterIndex(), text);
    const std::int32_t nummer = v.Nummer;
    FormularOeffnen(nummer, true, TwwVorgangseigenschaftenFormular::Vorgangsdaten,
                    [this, quelle](std::int32_t nr, bool gespeichert) {
                        if (!gespeichert) {
                            ListeAktualisieren();
                            return;
                        }
                        // The source's items, without their serial numbers.
                        TwwPositionen p(dienste_.umgebung);
                        // The items are copied after the form was saved, so a cancelled copy
                        // leaves none behind. An error is shown, but the line-item window still
                        // opens so that the user sees what the document holds. The totals are set
                        // only when the copy succeeded.
                        if (const TStatus st = p.Kopieren(
                                quelle, nr, Datum::ausZeitpunkt(dienste_.jetzt()),
                                static_cast<std::uint8_t>(anwender_.AktuellerAnwender().Nummer),
                                false);
                            !st)
                            Fehler(st.text());
                        else
                            KopieSummenSetzen(nr, p);
                        PositionenOeffnen(nr);
                    });
}

void TwwVorgangsHauptFormular::KopieSummenSetzen(std::int32_t nummer, TwwPositionen& positionen) {
    // A new document follows its lines from the start: its totals are stored with the
    // copied items, not left to the line-item window, which recomputes only on a change.
    const int i = vorgaenge_.IndexVon(nummer);
    if (i < 0)
        return;
    // The items are loaded again under the new number, so the totals come from what was stored for
    // the copy and not from the source.
    positionen.Laden(nummer);
    const TwwVorgang& v = vorgaenge_.Eintrag(i);
    const TSummenergebnis e = Summenregel::AusPositionen(v.satz(), positionen.Werte());
    // If the totals cannot be computed, nothing is saved and the document keeps the totals it had.
    if (!e.ok()) {
        Fehler(e.fehler);
        return;
    }
    // The totals are computed beforehand and the callback merely puts them into the entry it is
    // given, so the other fields of that entry stay as they are.
    if (const TStatus st =
            vorgaenge_.SperrenUndSpeichern(i, [&e](TwwVorgang& k) { k.SummenSetzen(e.summen); });
        !st)
        Fehler(st.text());
}

// Continues a document as another kind in three steps: create the new entry, let the user edit it,
// then complete source and new document together. Source and new document are remembered by
// number, because the list may change while the form is open.
void TwwVorgangsHauptFormular::Fortfuehren(std::uint8_t ziel) {
    const int i = Vorgang();
    if (i < 0)
        return;
    const std::int32_t quelle = vorgaenge_.Eintrag(i).Nummer;
    const int neu = Ablauf().FortfuehrenAnlegen(i, ziel);
    const std::int32_t nummer = vorgaenge_.Eintrag(neu).Nummer;
    // The form saves nothing itself: the continuation is written as a whole once the
    // source is closed, so that a refused continuation leaves nothing behind.
    Bearbeiten(
        vorgaenge_, nummer, true,
        [this](std::shared_ptr<TVorgangBearbeitung> b) {
            auto* f = new TwwVorgangseigenschaftenFormular(
                Fensterliste(), b, TwwVorgangseigenschaftenFormular::Vorgangsdaten, true,
                Spitzname(b->satz.Bearbeiter), anwender_.AktuellerAnwender().Nummer,
                dienste_.jetzt().date(), dienste_.banken);
            return f;
        },
        TBearbeitungsschritte<TwwVorgang>{
            {},
            [this](TKopie<TwwVorgang>& k, TSpeicherart) -> TStatus {
                const int j = vorgaenge_.IndexVon(k.satz.Nummer);
                if (j < 0)
                    return {FehlerArt::Ungueltig,
                            QStringLiteral("Den neuen Vorgang gibt es nicht mehr.")};
                // This step moves the form's content only into the entry in memory. The entry is
                // what FortfuehrenAbschliessen() works on afterwards, so it must be up to date
                // before the form closes.
                vorgaenge_.Eintrag(j).satz() = k.satz.satz();
                vorgaenge_.Eintrag(j).Gesperrt = 1;
                if (!k.texte.value(0).isEmpty())
                    vorgaenge_.TextSetzen(j, k.texte.value(0));
                return {};
            },
            [this, quelle, ziel](std::int32_t nr, bool gespeichert) {
                // Looked up after the form has closed. A cancelled form or a vanished entry ends
                // here, before the source is touched.
                const int j = vorgaenge_.IndexVon(nr);
                if (!gespeichert || j < 0) {
                    ListeAktualisieren();
                    return;
                }
                TwwPositionen p(dienste_.umgebung);
                const TAblaufAntwort a = Ablauf().FortfuehrenAbschliessen(quelle, j, p);
                // On a refusal Antwort() has already shown the reason and refreshed the list, so
                // nothing more is to be done.
                if (!Antwort(a))
                    return;
                // An order confirmation gets its fanfare by its total, after its items.
                if (ziel == TVorgangsart::Auftragsbestaetigung)
                    fanfare_ = nr;
                // The fanfare number is set before this call: the next fill plays it, and that
                // fill comes when the line-item window is closed, or at once if there is none.
                PositionenOeffnen(nr);
            }});
}

void TwwVorgangsHauptFormular::Kundenauswahl() {
    const int i = Vorgang();
    if (i < 0)
        return;
    // Checked before the address window opens, so that the user does not choose a customer in
    // vain.
    if (!Antwort(TVorgangsablauf::KundeAendernPruefen(vorgaenge_.Eintrag(i))))
        return;
    if (!dienste_.adressauswahl) {
        Fehlerton();
        return;
    }
    const std::int32_t nummer = vorgaenge_.Eintrag(i).Nummer;
    // The choice is shared between two callbacks that both run after this method has returned: the
    // address window writes it, the closing step reads it. The value -1 stays when the window is
    // closed without a choice.
    auto gewaehlt = std::make_shared<std::int32_t>(-1);
    KindOeffnen(dienste_.adressauswahl([gewaehlt](std::int32_t n) { *gewaehlt = n; }),
                [this, nummer, gewaehlt] {
                    const int j = vorgaenge_.IndexVon(nummer);
                    if (*gewaehlt < 0 || j < 0)
                        return;
                    if (Antwort(Ablauf().KundeAendern(j, *gewaehlt)))
                        ListeAktualisieren();
                });
}

void TwwVorgangsHauptFormular::Artikelliste() {
    if (Vorgang() >= 0)
        PositionenOeffnen(GewaehlteNummer());
}

void TwwVorgangsHauptFormular::Ausliefern() {
    const int i = Vorgang();
    if (i < 0 || !Antwort(Ablauf().Ausliefern(i)))
        return;
    // Read before the refresh, which loads the list anew and would leave the reference dangling.
    // The sound is for invoices with a gross of 10000 or more; 9999 stays silent.
    const TwwVorgang& v = vorgaenge_.Eintrag(i);
    if (v.Art == TVorgangsart::Rechnung && v.Brutto >= 10000)
        SoundAbspielen(QStringLiteral("s_RechnungVerbucht"));
    ListeAktualisieren();
}

void TwwVorgangsHauptFormular::Zahlung() {
    const int i = Vorgang();
    // The static check needs no workflow object and comes before the dialog, so that an unsuitable
    // document is refused without asking for an amount.
    if (i < 0 || !Antwort(TVorgangsablauf::ZahlungPruefen(vorgaenge_.Eintrag(i))))
        return;
    // A copy, since the dialog runs in between and must not depend on the list entry.
    const TwwVorgang v = vorgaenge_.Eintrag(i);
    const QString kunde = Kunde(v.Kunde);
    std::optional<TZahlungseingabe> e;
    // A supplied function replaces the built-in dialog. Either way an empty result means that the
    // user cancelled, and nothing is booked.
    if (dienste_.zahlungErfragen) {
        e = dienste_.zahlungErfragen(v, kunde);
    } else {
        QStringList zahlarten;
        // Missing bank names arrive as empty strings, because value() accepts a position past the
        // end of the list.
        for (int k = 1; k <= 3; ++k)
            zahlarten << Vorgangstexte::ZahlartText(k, dienste_.banken.value(0),
                                                    dienste_.banken.value(1));
        TwwZahlungsformular f(this, v, kunde, zahlarten, dienste_.jetzt().date());
        if (f.Ausfuehren() == QDialog::Accepted)
            e = f.Eingabe();
    }
    if (!e)
        return;
    // The first attempt passes false and may come back with a question instead of booking. Only
    // after a yes is the same payment sent again with true, and the answer to that goes through
    // Antwort() like any other. A no ends the command without a message.
    TAblaufAntwort a = Ablauf().Zahlen(i, e->betrag, e->datum, e->zahlkonto, e->kontoname, false);
    if (a.art == TAblaufAntwort::Frage) {
        if (Frage(a.text) != mrJa)
            return;
        a = Ablauf().Zahlen(i, e->betrag, e->datum, e->zahlkonto, e->kontoname, true);
    }
    if (!Antwort(a))
        return;
    SoundAbspielen(QStringLiteral("s_RechnungBezahlt"));
    ListeAktualisieren();
}

void TwwVorgangsHauptFormular::Freigeben() {
    const int i = Vorgang();
    if (i >= 0 && Antwort(Ablauf().Freigeben(i)))
        ListeAktualisieren();
}

void TwwVorgangsHauptFormular::Meiner() {
    const int i = Vorgang();
    if (i < 0)
        return;
    const TAblaufAntwort a = Ablauf().Uebernehmen(i);
    if (!Antwort(a))
        return;
    // Antwort() shows no text on success, so the confirmation of the takeover is shown here.
    Information(a.text);
    ListeAktualisieren();
}

// Hides a document in three steps: the check returns a question when hiding is possible, the user
// confirms, and the form opens on the internal remarks for the reason. Any other result of the
// check goes to Antwort() and ends the command.
void TwwVorgangsHauptFormular::akLoeschenExecute() {
    const int i = Vorgang();
    if (i < 0)
        return;
    const TAblaufAntwort p = TVorgangsablauf::MuellPruefen(vorgaenge_.Eintrag(i));
    if (p.art != TAblaufAntwort::Frage) {
        Antwort(p);
        return;
    }
    if (Frage(p.text) != mrJa)
        return;
    Information(QStringLiteral(
        "Schade! Bitte unbedingt den Grund für das Löschen im Bemerkungsfeld eintragen!"));
    FormularOeffnen(GewaehlteNummer(), false, TwwVorgangseigenschaftenFormular::InterneBemerkungen,
                    [this](std::int32_t nr, bool gespeichert) {
                        // The document is put away only after the form was saved, so cancelling
                        // the form also cancels the hiding. The random number is 0 or 1 and picks
                        // one of two sounds. The refresh follows in either case.
                        const int j = vorgaenge_.IndexVon(nr);
                        if (gespeichert && j >= 0 && Antwort(Ablauf().InDenMuell(j)))
                            SoundAbspielen(QRandomGenerator::global()->bounded(2) == 0
                                               ? QStringLiteral("s_muell1")
                                               : QStringLiteral("s_muell2"));
                        ListeAktualisieren();
                    });
}

void TwwVorgangsHauptFormular::Drucken(int modus) {
    const int i = Vorgang();
    if (i < 0)
        return;
    // Number and file name are copied before the workflow step, so the print window does not
    // depend on the list entry after it.
    const std::int32_t nummer = vorgaenge_.Eintrag(i).Nummer;
    const QString dateiname = vorgaenge_.Eintrag(i).Dateiname;
    if (!Antwort(Ablauf().Drucken(i)))
        return;
    // Without a print function, or when it returns no window, the list is refreshed at once;
    // otherwise the refresh waits until the window is closed.
    TGrundformular* fenster =
        dienste_.drucken ? dienste_.drucken(nummer, modus, dateiname) : nullptr;
    if (!fenster) {
        ListeAktualisieren();
        return;
    }
    KindOeffnen(fenster, [this] { ListeAktualisieren(); });
}

// Prints the invoices and cancellations of one month, namely the month of the selected invoice. It
// collects number and name of each document first and then hands the queue to StapelWeiter().
void TwwVorgangsHauptFormular::Stapeldruck() {
    const int i = Vorgang();
    if (i < 0)
        return;
    const TwwVorgang& r = vorgaenge_.Eintrag(i);
    if (r.Art != TVorgangsart::Rechnung) {
        Fehler(QStringLiteral("Zum Stapeldruck bitte auf eine Rechnung des Monats, der "
                              "ausgedruckt werden soll, gehen."));
        return;
    }
    // The month is copied here because `r` refers into the list, which is loaded anew below.
    const QDate monat = Datum::zuDatum(r.Datum);
    // The locale is fixed, so the month appears in German whatever the system language, for
    // example "März 2024".
    if (Frage(QStringLiteral("Aufträge für %1 ausdrucken?")
                  .arg(QLocale(QLocale::German, QLocale::Germany)
                           .toString(monat, QStringLiteral("MMMM yyyy")))) != mrJa)
        return;
    // Every document, whatever the view shows; one print window after the other.
    vorgaenge_.Laden(0, 0, true);
    std::vector<std::pair<std::int32_t, QString>> stapel;
    for (int k = 0; k < vorgaenge_.Anzahl(); ++k) {
        const TwwVorgang& v = vorgaenge_.Eintrag(k);
        const QDate d = Datum::zuDatum(v.Datum);
        // The status must lie beyond Gedruckt; a document that is merely printed is left out. Year
        // and month are both compared, so March 2023 does not slip into March 2024. The name is
        // built here because this load did not go through ListeFuellen(), which sets Dateiname.
        if ((v.Art == TVorgangsart::Rechnung || v.Art == TVorgangsart::Stornierung) &&
            v.Status > TVorgangsstatus::Gedruckt && d.year() == monat.year() &&
            d.month() == monat.month())
            stapel.emplace_back(v.Nummer, QStringLiteral("%1 - %2")
                                              .arg(v.Vorgangsnummer.text(), Kunde(v.Kunde))
                                              .replace(QLatin1Char('\\'), QLatin1Char('_'))
                                              .replace(QLatin1Char('/'), QLatin1Char('_')));
    }
    gedruckt_.clear();
    // The queue is shared, because it must outlive this method and is passed on from one print
    // window to the next.
    StapelWeiter(std::make_shared<std::deque<std::pair<std::int32_t, QString>>>(stapel.begin(),
                                                                                stapel.end()));
}

void TwwVorgangsHauptFormular::StapelWeiter(
    std::shared_ptr<std::deque<std::pair<std::int32_t, QString>>> rest) {
    // One print window after the other: each prints, closes itself, and the next follows
    // when this window is shown again.
    while (!rest->empty()) {
        const auto [nummer, name] = rest->front();
        rest->pop_front();
        // A document for which there is no window is skipped and the loop goes on with the next.
        // Otherwise the method returns after opening one window, and closing it calls the method
        // again with the rest of the queue.
        TGrundformular* f = dienste_.drucken ? dienste_.drucken(nummer, 4, name) : nullptr;
        if (!f)
            continue;
        gedruckt_ << name;
        KindOeffnen(f, [this, rest] { StapelWeiter(rest); });
        return;
    }
    // Reached when the queue is empty, also when it was empty from the start. The refresh brings
    // back the user's filtered view, which the full load for the batch had replaced.
    ListeAktualisieren();
}

// Sets all filters to a fixed combination, so nothing from the earlier view remains. Kind 0 clears
// everything; another kind selects its delivered documents.
void TwwVorgangsHauptFormular::Voreinstellung(std::uint8_t art) {
    AnsichtAendern([art](TAnwenderI& a) {
        a.ArtFilter = art;
        a.StatusFilter = art == 0 ? 0 : TVorgangsstatus::Ausgeliefert;
        a.NurKunde = a.NurKette = 0;
        a.KundeFilter = a.KetteFilter = 0;
        a.OffenePosten = a.ErledigteAus = a.MuellAus = a.NurFreizugebende = 0;
    });
    // Set after the view has changed. At most one of the three kinds matches, and kind 0 removes
    // all three ticks.
    Ansicht_LaufendeAngebote->setChecked(art == TVorgangsart::Angebot);
    Ansicht_AktuelleAuftraege->setChecked(art == TVorgangsart::Auftragsbestaetigung);
    Ansicht_ErwarteteLieferscheine->setChecked(art == TVorgangsart::Lieferschein);
}

void TwwVorgangsHauptFormular::Ansichtsschalter(std::uint8_t AnwenderSatz::*wert) {
    const int i = GewaehlterIndex(vorgaenge_);
    // The selected record is copied before the view changes, because the filters take customer and
    // chain from it. Without a selected document an empty record stands in for it.
    const VorgangSatz gewaehlt = i >= 0 ? vorgaenge_.Eintrag(i).satz() : VorgangSatz{};
    AnsichtAendern([&](TAnwenderI& a) {
        // Flips the field between 0 and 1. Customer and chain are taken over only when their
        // switch goes on, so switching off does not pick up the row that happens to be selected.
        a.*wert = a.*wert ? 0 : 1;
        if (wert == &AnwenderSatz::NurKunde && a.NurKunde)
            a.KundeFilter = gewaehlt.Kunde;
        if (wert == &AnwenderSatz::NurKette && a.NurKette)
            a.KetteFilter = gewaehlt.Kette;
    });
}

// Tells the hidden commands apart by the object names given in the constructor; renaming an action
// there cuts it off here. The commands for the number file come first, because they need no
// selected document.
void TwwVorgangsHauptFormular::Geheim(QAction* aktion) {
    const QString name = aktion->objectName();
    if (name.startsWith(QLatin1String("gh_"))) {
        int art = 0;
        for (int k = TVorgangsart::Angebot; k <= TVorgangsart::Hoechste; ++k)
            if (name == QStringLiteral("gh_") + code(k))
                art = k;
        const int jahr = dienste_.jetzt().date().year();
        // With -1 the last number is read, with a value from 0 on it is set, as in the call at the
        // end of this block. That is why negative input must be refused: a typed -1 would not
        // store anything.
        QString text = QString::number(vorgaenge_.LetzteNummer(jahr, art, -1, false));
        if (!Texteingabe(QStringLiteral("Vorgangsnummer ändern"), Vorgangstexte::ArtText(art, true),
                         text, 10))
            return;
        bool ok = false;
        // The field takes ten characters, more than an int can hold: "9999999999" fails the
        // conversion and is refused like text or an empty entry, while "0" is accepted.
        const int wert = text.trimmed().toInt(&ok);
        if (!ok || wert < 0) {
            Fehler(QStringLiteral("%1 ist kein gültiger Wert!").arg(text));
            return;
        }
        vorgaenge_.LetzteNummer(jahr, art, wert, false);
        return;
    }
    const int i = Vorgang();
    if (i < 0)
        return;
    if (name == QLatin1String("pmGeheim_VgNummer")) {
        QString text = vorgaenge_.Eintrag(i).Vorgangsnummer.text();
        if (!Texteingabe(QStringLiteral("Vorgangsnummer ändern"), QStringLiteral("Vorgangsnummer:"),
                         text, 30))
            return;
        // The list is refreshed here on success only, since Antwort() refreshes it itself after a
        // refusal. The two status commands below follow the same pattern.
        if (Antwort(Ablauf().NummerSetzen(i, text)))
            ListeAktualisieren();
    } else if (name == QLatin1String("pmGeheim_Status")) {
        if (Antwort(Ablauf().StatusSetzen(i, TVorgangsstatus::Vorbereitet)))
            ListeAktualisieren();
    } else if (name == QLatin1String("pmGeheim_AufOk")) {
        if (Antwort(Ablauf().StatusSetzen(i, TVorgangsstatus::Abgeschlossen)))
            ListeAktualisieren();
    }
}

// Builds the list as an HTML page from the rows in the order shown on screen. A row whose number
// is not in the document list is left out, and the total is added up from the documents actually
// listed. Names and numbers are escaped, so that a "&" or "<" in them does not break the page.
QString TwwVorgangsHauptFormular::Uebersicht() {
    QStringList z{QStringLiteral("<html>"),
                  QStringLiteral("<head>"),
                  QStringLiteral("</head>"),
                  QStringLiteral("<body>"),
                  QStringLiteral("<h1>%1</h1>").arg(windowTitle().toHtmlEscaped()),
                  QStringLiteral("<ul>")};
    std::int64_t summe = 0;
    for (int r = 0; r < Zeilenzahl(); ++r) {
        const int i = vorgaenge_.IndexVon(Modell().Nummer(r));
        if (i < 0)
            continue;
        const TwwVorgang& v = vorgaenge_.Eintrag(i);
        summe += v.Brutto;
        z << QStringLiteral("<li>")
          << QStringLiteral("%1 vom %2<br>")
                 .arg(v.Vorgangsnummer.text().toHtmlEscaped(),
                      Datum::zuDatum(v.Datum).toString(QStringLiteral("dd.MM.yyyy")))
          << Kunde(v.Kunde).toHtmlEscaped() + QStringLiteral("<br>")
          << Geld::Waehrungstext(v.Brutto) + QStringLiteral("<br>")
          << v.Braille.text().toHtmlEscaped() << QStringLiteral("</li>");
    }
    z << QStringLiteral("</ul>") << QStringLiteral("<br>")
      << QStringLiteral("Gesamt: %1").arg(Geld::Waehrungstext(summe)) << QStringLiteral("</body>")
      << QStringLiteral("</html>");
    return z.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

void TwwVorgangsHauptFormular::BrailleUebersicht() {
    // A folder of this user's own: two workstations printing at once never meet.
    const QTemporaryDir ordner;
    // The folder and its content are deleted when this method returns, so brailleDrucken must be
    // finished with both files by then.
    if (!ordner.isValid()) {
        Fehler(QStringLiteral("Kein Ordner für die Vorgangsliste: %1").arg(ordner.errorString()));
        return;
    }
    const QString eingabe = ordner.filePath(QStringLiteral("Vorgangsliste.htm"));
    const QString ergebnis = ordner.filePath(QStringLiteral("Vorgangsliste.brl"));
    QSaveFile datei(eingabe);
    // The three steps run in this order and stop at the first failure. QSaveFile puts the file
    // under its final name only on commit, so a failed write leaves no half-written page. The text
    // is encoded as Windows-1252.
    if (!datei.open(QIODevice::WriteOnly) || datei.write(Win1252::kodieren(Uebersicht())) < 0 ||
        !datei.commit()) {
        Fehler(QStringLiteral("Die Vorgangsliste konnte nicht geschrieben werden: %1")
                   .arg(datei.errorString()));
        return;
    }
    if (!dienste_.brailleDrucken) {
        Fehler(QStringLiteral("RTFC nicht gefunden."));
        return;
    }
    if (const TStatus st = dienste_.brailleDrucken(eingabe, ergebnis); !st)
        Fehler(st.text());
}

void TwwVorgangsHauptFormular::Mail(bool dokument) {
    const int i = Vorgang();
    if (i < 0)
        return;
    // Checked here as well as in the menu, so the rule does not depend on the menu state having
    // been updated for this row.
    if (vorgaenge_.Eintrag(i).Freigabe != TFreigabe::Freigegeben) {
        Fehlerton();
        return;
    }
    if (!dokument && vorgaenge_.Eintrag(i).Art != TVorgangsart::Angebot) {
        Information(QStringLiteral("Das geht nur für Angebote!"));
        return;
    }
    if (!dienste_.mailkonto) {
        Fehler(QStringLiteral("Für den Mailversand ist kein Postausgangsserver eingerichtet."));
        return;
    }
    const std::int32_t nummer = vorgaenge_.Eintrag(i).Nummer;
    const QString dateiname = vorgaenge_.Eintrag(i).Dateiname;
    // Sending the document counts as printing it, so the same workflow step must succeed first. A
    // follow-up on a quote sends no document and skips it.
    if (dokument && !Antwort(Ablauf().Drucken(i)))
        return;
    // The PDF lies in a folder of this window's own until the mail went out.
    mailordner_ = std::make_unique<QTemporaryDir>();
    TVorgangsDienste::TAusgabe ausgabe;
    // Without an output function or a usable folder `ausgabe` stays empty, and the mail window
    // opens without attachments from it.
    if (dienste_.mailausgabe && mailordner_->isValid())
        ausgabe = dienste_.mailausgabe(nummer, dateiname, mailordner_->path());
    if (!ausgabe.fehler.isEmpty())
        Fehler(ausgabe.fehler);
    else if (!ausgabe.hinweis.isEmpty())
        Information(ausgabe.hinweis);
    // Any answer other than yes leads to the informal wording.
    const bool informell = Frage(QStringLiteral("Soll die Mail förmlich sein?")) != mrJa;
    // The index is looked up again by number, since workflow step, output and question lie
    // between. Record and customer are then copied, so the mail text does not depend on the list.
    const int j = vorgaenge_.IndexVon(nummer);
    if (j < 0)
        return;
    const VorgangSatz v = vorgaenge_.Eintrag(j).satz();
    const AdresseSatz kunde = adressen_.AdresseMitNummer(v.Kunde).satz();
    const TBelegmail mail =
        dokument ? Belegmail::Vorgangsmail(v, kunde, informell, ausgabe.text)
                 : Belegmail::Angebotsnachfrage(
                       v, kunde, informell,
                       dienste_.vorlagentext ? dienste_.vorlagentext(QStringLiteral("Mailsignatur"))
                                             : QString());
    auto* formular = new TwwMailformular(
        Fensterliste(), *dienste_.mailkonto, mail, ausgabe.pdf,
        ausgabe.xml.isEmpty() ? QStringList{} : QStringList{ausgabe.xml},
        [this, nummer, dokument](const QString& an) {
            // Runs with the recipient's address, at a time when the list may have been loaded
            // again; a document no longer in it is not noted. The audit line is composed from the
            // user and time of that moment, not of the opening of the window.
            const int k = vorgaenge_.IndexVon(nummer);
            if (k < 0)
                return;
            const TAnwenderI& ich = anwender_.AktuellerAnwender();
            Antwort(Ablauf().MailVermerken(k,
                                           Belegmail::Protokollzeile(vorgaenge_.Eintrag(k),
                                                                     dokument, ich.SpitznameText(),
                                                                     dienste_.jetzt(), an),
                                           an));
        });
    KindOeffnen(formular, [this] {
        // The folder may go only now, because the attachments of the open mail window lie in it.
        mailordner_.reset();
        ListeAktualisieren();
    });
}

bool TwwVorgangsHauptFormular::DarfSchliessen() {
    // A result of 1 is kept and anything else becomes 2 before the base class decides whether the
    // window may close.
    if (ModalResult() != 1)
        setModalResult(2);
    return TbListenFormular::DarfSchliessen();
}
