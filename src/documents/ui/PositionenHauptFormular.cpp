/*
 * Lists the line items of one document, lets the user add, copy, edit and hide them, and keeps the
 * document's totals in step. ListeFuellen loads the items and, when their figures changed,
 * SummenBerechnen puts new totals into the document in the shared list vorgaenge_. They stay in
 * memory until DarfSchliessen saves the document and logs a changed gross amount. The document is
 * remembered by number and looked up again at each use, because its index may shift.
 */
#include "PositionenHauptFormular.h"

#include "ArtikelHauptFormular.h"
#include "access/ui/MSMemo.h"
#include "documents/Geld.h"
#include "documents/Summenregel.h"
#include "documents/Textpaar.h"
#include "documents/Vorgangsprotokoll.h"
#include "shell/Anwender.h"
#include "shell/ui/Meldungen.h"
#include "store/Datum.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTreeView>
#include <cstring>

using Seite = TwwPositionseigenschaftenFormular::Seite;

TwwPositionsHauptFormular::TwwPositionsHauptFormular(TFensterliste& fensterliste,
                                                     TwwVorgaenge& vorgaenge, int vorgang,
                                                     TArtikels& artikel, TAnwender& anwender,
                                                     std::shared_ptr<const TStoreUmgebung> umgebung,
                                                     TPositionenDienste dienste)
    : TbListenFormular(fensterliste), vorgaenge_(vorgaenge),
      // A document that is not in the list is refused (the store's message), before a
      // load of document 0 could show every line item there is.
      vorgangsnummer_(vorgaenge.Eintrag(vorgang).Nummer), artikel_(artikel), anwender_(anwender),
      positionen_(std::make_unique<TwwPositionen>(umgebung, this)), umgebung_(umgebung),
      dienste_(std::move(dienste)) {
    setObjectName(QStringLiteral("PositionsHauptFormular"));
    setWindowTitle(QStringLiteral("Positionen"));
    Benutzer = &anwender_;
    const TwwVorgang& v = std::as_const(vorgaenge).Eintrag(vorgang);
    // Copies taken at opening. They, not the list entry, decide for the life of the window whether
    // items may change and how totals and prices are worked out.
    art_ = v.Art;
    status_ = v.Status;
    keineMwSt_ = v.KeineMwSt != 0;

    Hauptmenue_Eintraege->setTitle(QStringLiteral("&Position"));
    akAendern->setText(QStringLiteral("Stammdaten"));
    Position_Textfelder =
        NeueAktion("Position_Textfelder", QStringLiteral("Textfelder"),
                   QKeySequence(Qt::CTRL | Qt::Key_T), [this] { Aendern(Seite::Textfelder); });
    Hauptmenue_Eintraege->insertAction(akKopieren, Position_Textfelder);
    // Line items are few and in the order of the document: no search.
    Hauptmenue_Bearbeiten->menuAction()->setVisible(false);
    // Disabled as well as hidden, so that their shortcuts do nothing either.
    for (QAction* a : {akSuchen, akWeitersuchen}) {
        a->setEnabled(false);
        a->setVisible(false);
    }

    SpaltenSetzen({QStringLiteral("Suchbegriff"), QStringLiteral("Menge"), QStringLiteral("VK")});
}

TwwPositionsHauptFormular::~TwwPositionsHauptFormular() = default;

QString TwwPositionsHauptFormular::Spitzname(int nummer) {
    return anwender_.AnwenderMitNummer(nummer).Spitzname.text();
}

// Null when the document has left the list. The pointer leads into the list, so it is fetched anew
// for each use and not kept.
TwwVorgang* TwwPositionsHauptFormular::Vorgang() {
    const int i = vorgaenge_.IndexVon(vorgangsnummer_);
    return i < 0 ? nullptr : &vorgaenge_.Eintrag(i);
}

QString TwwPositionsHauptFormular::Preisspalte(const TwwPosition& p) {
    // Widened before multiplying: a quantity of 30,000 at a price of 100,000 makes 3,000,000,000,
    // more than 32 bits with a sign can hold.
    const std::int64_t netto = std::int64_t{p.Menge} * p.Preis;
    return QStringLiteral("%1 (%2)").arg(Geld::Waehrungstext(Geld::BruttoZeile(netto, p.UstSatz)),
                                         Geld::Waehrungstext(netto));
}

void TwwPositionsHauptFormular::ListeFuellen() {
    positionen_->Laden(vorgangsnummer_);
    artikel_.Laden();
    for (int i = 0; i < positionen_->Anzahl(); ++i) {
        const TwwPosition& p = positionen_->Eintrag(i);
        // An article that is not loaded (hidden, say) leaves the search term empty.
        const TArtikel& a = artikel_.ArtikelMit(p.Artikel);
        // ArtikelMit hands back an article even when it finds none with this number, so the number
        // is compared before the search term is used.
        ZeileHinzufuegen(p.Nummer,
                         {QString(), a.Nummer == p.Artikel ? a.Suchbegriff.text() : QString(),
                          QString::number(p.Menge), Preisspalte(p)});
    }
    SummenBerechnen();
}

void TwwPositionsHauptFormular::SummenBerechnen() {
    // Only a change of the items recomputes: opening the window, reading and closing it
    // leave a document's stored totals (and its file) as they are, also the totals an
    // older copy of the program computed for a quote still in preparation. A printed
    // document's items cannot change here.
    std::vector<TPositionswert> werte = positionen_->Werte();
    // The first fill has nothing to compare with, so it counts as unchanged and just sets the
    // yardstick. If a later fill brings a fourth item or another price, the values differ and the
    // totals are computed.
    const bool geaendert = werte_ && *werte_ != werte;
    werte_ = werte;
    TwwVorgang* v = Vorgang();
    if (!v || !geaendert || Summenregel::PositionenFest(status_))
        return;
    const TSummenergebnis e =
        Summen::Berechnen(werte, keineMwSt_, art_ == TVorgangsart::Stornierung);
    if (!e.ok()) {
        // The document keeps its previous totals when the new ones cannot be computed.
        Fehler(e.fehler);
        return;
    }
    v->SummenSetzen(e.summen);
}

void TwwPositionsHauptFormular::EintragAnzeigen() {
    // Cleared first, so that without a selection no text of the previous item remains.
    MeEintrag->clear();
    lbKopf->clear();
    if (const int i = GewaehlterIndex(*positionen_); i >= 0) {
        const TwwPosition& p = positionen_->Eintrag(i);
        // All three values go into one arg call. Chained calls would also replace a "%2" that
        // happened to stand in an inserted text.
        lbKopf->setText(
            QStringLiteral("%1.  %2  %3")
                .arg(QString::number(p.Nummer),
                     Datum::zuZeitpunkt(p.Zeitstempel).toString(QStringLiteral("dd.MM.yy hh:mm")),
                     Spitzname(p.Bearbeiter)));
        MeEintrag->setText(TTextpaar::Lesetext(positionen_->Text(i)));
        MeEintrag->moveCursor(QTextCursor::Start);
    }
    TbListenFormular::EintragAnzeigen();
}

// Tells whether items may still change and, if not, shows the caller's message. That text has to
// contain %1, directly followed by "en" as the ending for the status word inserted there.
bool TwwPositionsHauptFormular::Aenderbar(const char* meldung) {
    if (!Summenregel::PositionenFest(status_))
        return true;
    Fehler(QString::fromUtf8(meldung).arg(Vorgangstexte::StatusText(status_, true)));
    return false;
}

void TwwPositionsHauptFormular::FormularOeffnen(std::int32_t nummer, bool neu, Seite seite) {
    // The form is made in a callback that receives the working copy. neu and seite are captured by
    // value, so it does not depend on this call's variables still existing.
    Bearbeiten(
        *positionen_, nummer, neu, [this, neu, seite](std::shared_ptr<TPositionBearbeitung> b) {
            const TArtikel& a = artikel_.ArtikelMit(b->satz.Artikel);
            // For an article that is not loaded the form gets an empty search term and no serial
            // number, rather than the data of whatever ArtikelMit returned.
            const bool geladen = a.Nummer == b->satz.Artikel;
            TPositionsrahmen rahmen;
            rahmen.status = status_;
            rahmen.art = art_;
            rahmen.suchbegriff = geladen ? a.Suchbegriff.text() : QString();
            rahmen.hatSeriennummer = geladen && a.HatSeriennummer != 0;
            return new TwwPositionseigenschaftenFormular(Fensterliste(), b, rahmen, seite, neu,
                                                         Spitzname(b->satz.Bearbeiter),
                                                         anwender_.AktuellerAnwender().Nummer);
        });
}

// Does not ask Aenderbar: items of a fixed document can be opened as well, and the form learns the
// status through TPositionsrahmen.
void TwwPositionsHauptFormular::Aendern(Seite seite) {
    if (GewaehlterIndex(*positionen_) < 0) {
        Fehlerton();
        return;
    }
    FormularOeffnen(GewaehlteNummer(), false, seite);
}

void TwwPositionsHauptFormular::Neuanlage(TwwPosition& p) {
    p.Zeitstempel = Datum::ausZeitpunkt(dienste_.jetzt());
    p.Bearbeiter = static_cast<std::uint8_t>(anwender_.AktuellerAnwender().Nummer);
}

void TwwPositionsHauptFormular::EintragNeu() {
    if (!Aenderbar("Neue Positionen kannst du, bei einem %1en Auftrag, keine mehr anlegen!"))
        return;
    // Carries the chosen article from the selection window to the later step that fills the item.
    // The nummer callback passes on the number alone, so rate, prices and text need this shared
    // place.
    auto gewaehlt = std::make_shared<TarAustausch>();
    NeuMitAdresse(
        *positionen_,
        [this, gewaehlt](std::function<void(std::int32_t)> nummer) {
            TArtikelDienste d;
            d.jetzt = dienste_.jetzt;
            // The article is stored before nummer is called, because that call may go straight on
            // to the step that reads it.
            d.gewaehlt = [gewaehlt, nummer = std::move(nummer)](const TarAustausch& a) {
                *gewaehlt = a;
                nummer(a.Nummer);
            };
            return new TArtikelHauptFormular(Fensterliste(), artikel_, anwender_, std::move(d),
                                             true);
        },
        [this](TwwPosition& p) {
            Neuanlage(p);
            p.Vorgang = vorgangsnummer_;
        },
        [this, gewaehlt](TwwPosition& p, std::int32_t) {
            p.Artikel = gewaehlt->Nummer;
            p.UstSatz = static_cast<std::uint8_t>(gewaehlt->UstSatz);
            // A purchase takes over the article's EK, other kinds of document its VK.
            p.Preis = TVorgangsart::IstEinkauf(art_) ? gewaehlt->EK : gewaehlt->VK;
            // TextSetzen works by index, so the item's number is translated first. An article
            // without text leaves the item's text alone.
            if (!gewaehlt->Text.isEmpty())
                positionen_->TextSetzen(positionen_->IndexVon(p.Nummer), gewaehlt->Text);
            return true;
        },
        [this](std::int32_t nummer) { FormularOeffnen(nummer, true, Seite::Vorgangsdaten); });
}

void TwwPositionsHauptFormular::EintragKopieren() {
    const int i = GewaehlterIndex(*positionen_);
    if (i < 0) {
        Fehlerton();
        return;
    }
    if (!Aenderbar("Bei einem %1en Auftrag kannst du keine Positionen kopieren!"))
        return;
    // Copied by value before Neu() is called: adding a record may move the list's storage, and a
    // reference to the source would then point nowhere.
    const TwwPosition quelle = positionen_->Eintrag(i);
    const QString text = positionen_->Text(i);
    TwwPosition& p = positionen_->Neu();
    p.Kopieren(quelle);
    // New until its form saves it, like every new record.
    p.Geloescht = 0;
    p.Gesperrt = 1;
    // Comes after Kopieren, so that the copy bears the present time and user instead of those of
    // its source.
    Neuanlage(p);
    const std::int32_t nummer = p.Nummer;
    if (!text.isEmpty())
        positionen_->TextSetzen(positionen_->LetzterIndex(), text);
    FormularOeffnen(nummer, true, Seite::Vorgangsdaten);
}

void TwwPositionsHauptFormular::akLoeschenExecute() {
    const int i = GewaehlterIndex(*positionen_);
    if (i < 0) {
        Fehlerton();
        return;
    }
    if (!Aenderbar("Bei einem %1en Auftrag kannst du keine Positionen löschen!"))
        return;
    // The record stays in the store and is merely marked. If locking or saving fails,
    // Schnellaenderung returns false and the base class's part is skipped.
    const TStatus st = positionen_->SperrenUndSpeichern(i, [](TwwPosition& p) { p.Geloescht = 1; });
    if (!Schnellaenderung(st))
        return;
    TbListenFormular::akLoeschenExecute();
}

bool TwwPositionsHauptFormular::DarfSchliessen() {
    // The totals of the last fill reach the file now. A document whose figures did not
    // change is not written: a payment booked meanwhile at another workstation would
    // refuse the save for nothing.
    if (const int i = vorgaenge_.IndexVon(vorgangsnummer_); i >= 0) {
        const TwwVorgang& v = vorgaenge_.Eintrag(i);
        if (std::memcmp(&v.satz(), &v.Geladen(), sizeof(VorgangSatz)) != 0) {
            // Read before saving, since Speichern may renew the loaded state and the old gross
            // amount would be lost for the log.
            const std::int32_t alt = v.Geladen().Brutto;
            if (const TStatus st = vorgaenge_.Speichern(i); !st)
                Fehler(st.text());
            else if (alt != v.Brutto)
                TVorgangsprotokoll(umgebung_).Schreiben(
                    v.Nummer, v.Vorgangsnummer.text(), TProtokollEreignis::Positionen,
                    anwender_.AktuellerAnwender().Nummer, Geld::Waehrungstext(alt),
                    Geld::Waehrungstext(v.Brutto), dienste_.jetzt());
        }
    } else {
        Fehler(QStringLiteral("Der Vorgang ist nicht mehr in der Vorgangsliste; seine Summen "
                              "wurden nicht gespeichert."));
    }
    // The base class decides about closing; a failed save has been reported but does not hold the
    // window open.
    return TbListenFormular::DarfSchliessen();
}
