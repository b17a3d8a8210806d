// The document window's pictures for the README: a small shop's quotes, orders, delivery
// notes and invoices, the form of one invoice and its line items, on a temporary data
// directory.
//   tavrion-belegbilder ORDNER   writes vorgaenge.png, vorgang.png and positionen.png
//                                there and ends
#include "customers/Adressen.h"
#include "documents/Artikel.h"
#include "documents/Belegerstellung.h"
#include "documents/Positionen.h"
#include "documents/Textpaar.h"
#include "documents/Vorgaenge.h"
#include "documents/ui/PositionenHauptFormular.h"
#include "documents/ui/VorgangsHauptFormular.h"
#include "shell/Anwender.h"
#include "shell/ui/Fensterliste.h"

#include "hilfe/ui/Bilderlauf.h"

#include <QApplication>

namespace {

// The texts are UTF-8 literals and pass through fromUtf8 later, which keeps the umlauts in "Kühn"
// or "Lübeck" whole. A row's place counts from 1: the documents below name Kühn as customer 1 and
// the Blindenverein as 3.
struct TKunde {
    const char *suchbegriff, *vorname, *nachname, *strasse, *plz, *ort;
};

struct TWare {
    const char *nummer, *suchbegriff, *kurz, *lang;
    std::int32_t vk;
    std::uint8_t ust;
};

// The document refers to its customer and articles by number, not by index. In {{1, 1}, {4, 2}}
// the first figure of each pair is the article, so 1 is the Braillezeile and 4 the Service.
// Reordering the customer or article table therefore changes what each document contains. The
// field tag is a day in December 2026.
struct TBeleg {
    std::uint8_t art;
    int kunde;
    std::vector<TBelegauftrag::TPosten> posten;
    std::uint8_t status;
    int tag;
};

} // namespace

// Everything is saved through the stores first, and only then does a window open on them. The exit
// code is 2 when the run cannot be set up, 1 when a record cannot be saved, and otherwise what
// lauf.ablauf returns.
int main(int argc, char** argv) {
    // Qt needs the application object before any widget exists. It also takes its own options out
    // of argc and argv, so lauf sees only what is left.
    QApplication app(argc, argv);
    TBilderlauf lauf(argc, argv, "tavrion-belegbilder");
    if (!lauf.ok())
        return 2;
    const auto& umgebung = lauf.umgebung();
    TAnwender anwender(umgebung);
    if (!lauf.anwenderAnlegen(anwender, {{"A", "Anna Ahrens"}},
                              [](TAnwenderI& a) { a.Spitzname.setzen(QStringLiteral("Anna")); }))
        return 1;

    TAdressen adressen(umgebung, [] { return false; });
    const TKunde kunden[] = {
        {"Kühn", "Marta", "Kühn", "Lindenallee 4", "24103", "Kiel"},
        {"Yilmaz", "Deniz", "Yilmaz", "Hafenstraße 17", "23552", "Lübeck"},
        {"Blindenverein Nord", "", "Blindenverein Nord e.V.", "Am Markt 1", "25746", "Heide"},
    };
    for (const TKunde& k : kunden) {
        TAdresse& ad = adressen.Neu();
        ad.Suchbegriff.setzen(QString::fromUtf8(k.suchbegriff));
        ad.Vorname.setzen(QString::fromUtf8(k.vorname));
        ad.Nachname.setzen(QString::fromUtf8(k.nachname));
        ad.Strasse.setzen(QString::fromUtf8(k.strasse));
        ad.Plz.setzen(QString::fromUtf8(k.plz));
        ad.Ort.setzen(QString::fromUtf8(k.ort));
        // Neu has just appended the record, so LetzterIndex points to it. Saving inside the loop
        // keeps that true for each customer.
        if (!adressen.Speichern(adressen.LetzterIndex()))
            return 1;
    }

    // The callback says whether hidden articles show; with true none is left out.
    TArtikels artikel(umgebung, [] { return true; });
    artikel.Laden();
    const TWare waren[] = {
        {"BZ40", "Braillezeile 40", "Braillezeile 40 Module",
         "Braillezeile mit 40 Modulen, Akku und Tasche", 389000, 7},
        {"VL2", "Vorlesegerät", "Vorlesegerät mit Sprachausgabe",
         "liest Post und Bücher vor, Bedienung über drei Tasten", 249000, 7},
        {"WG1", "Sprechende Waage", "Sprechende Küchenwaage", "bis 5 kg, Ansage in Gramm", 5990,
         19},
        {"SV", "Service", "Einweisung vor Ort", "je angefangene Stunde", 8500, 19},
    };
    for (const TWare& w : waren) {
        TArtikel& e = artikel.Neu();
        e.Artikelnummer.setzen(QString::fromUtf8(w.nummer));
        e.Suchbegriff.setzen(QString::fromUtf8(w.suchbegriff));
        e.VK = w.vk;
        e.UstSatz = w.ust;
        // The text is set through the store by index, not on the record. Short and long text go in
        // as one joined string.
        artikel.TextSetzen(
            artikel.LetzterIndex(),
            TTextpaar{QString::fromUtf8(w.kurz), QString::fromUtf8(w.lang)}.Zusammen());
        if (!artikel.Speichern(artikel.LetzterIndex()))
            return 1;
    }
    artikel.Laden();

    // The first four rows follow one sale to customer 1, from the quote on day 1 to the invoice on
    // day 7. The delivery note leaves out article 4, the service.
    const std::vector<TBeleg> belege = {
        {TVorgangsart::Angebot, 1, {{1, 1}, {4, 2}}, 4, 1},
        {TVorgangsart::Auftragsbestaetigung, 1, {{1, 1}, {4, 2}}, 4, 2},
        {TVorgangsart::Lieferschein, 1, {{1, 1}}, 4, 7},
        {TVorgangsart::Rechnung, 1, {{1, 1}, {4, 2}}, 2, 7},
        {TVorgangsart::Angebot, 2, {{2, 1}, {4, 1}}, 1, 9},
        {TVorgangsart::Rechnung, 3, {{3, 4}}, 4, 3},
        {TVorgangsart::Proforma, 2, {{2, 1}}, 2, 10},
        {TVorgangsart::Angebot, 3, {{1, 2}, {3, 2}, {4, 3}}, 1, 14},
    };
    TwwVorgaenge vorgaenge(umgebung, [] { return TVorgangsAnsicht{}; });
    std::int32_t gezeigt = 0;
    for (const TBeleg& b : belege) {
        TwwPositionen positionen(umgebung);
        TBelegauftrag auftrag;
        auftrag.art = b.art;
        auftrag.kunde = b.kunde;
        auftrag.posten = b.posten;
        auftrag.bearbeiter = 1;
        // With 2 the document counts as released; DruckFensterTest.cpp uses 1 for an unreleased
        // one.
        auftrag.freigabe = 2;
        // A day of 7 gives 7 December 2026, 10:00. The days must exist in December, and the
        // latest, 14, still lies before the clock the window gets below.
        auftrag.jetzt = QDateTime(QDate(2026, 12, b.tag), QTime(10, 0));
        const TBelegergebnis e = BelegAnlegen(vorgaenge, artikel, positionen, auftrag);
        if (!e.status)
            return 1;
        // The list is loaded again after each new document, and the entry is then found by its
        // number, since an index holds only for the list as it stands. Status and delivery time
        // are not part of the order above, so they are set here and need a second save.
        vorgaenge.Laden(0, 0, true);
        TwwVorgang& v = vorgaenge.Eintrag(vorgaenge.IndexVon(e.nummer));
        v.Status = b.status;
        v.Lieferzeit.setzen(QStringLiteral("sofort"));
        if (!vorgaenge.Speichern(vorgaenge.IndexVon(e.nummer)))
            return 1;
        // Zero means that no invoice has been seen yet. The fourth row sets the number; the later
        // invoice for customer 3 finds it set and leaves it alone.
        if (b.art == TVorgangsart::Rechnung && gezeigt == 0)
            gezeigt = e.nummer;
    }

    TFensterliste fenster;
    TVorgangsDienste dienste;
    dienste.umgebung = umgebung;
    dienste.banken = {QStringLiteral("Förde Sparkasse"), QStringLiteral("Kieler Volksbank")};
    // A fixed clock gives the window the same day and time whenever the program runs.
    dienste.jetzt = [] { return QDateTime(QDate(2026, 12, 16), QTime(9, 30)); };
    // The lambda holds the stores by reference, so they must outlive the window that calls it. An
    // unknown number gives a negative index and no form.
    dienste.positionen = [&](std::int32_t vorgang) -> TGrundformular* {
        const int index = vorgaenge.IndexVon(vorgang);
        return index < 0 ? nullptr
                         : new TwwPositionsHauptFormular(fenster, vorgaenge, index, artikel,
                                                         anwender, umgebung);
    };
    auto* liste = new TwwVorgangsHauptFormular(fenster, vorgaenge, adressen, anwender, dienste);
    // The steps below use the pointer to the end and it is deleted by hand, so closing must not
    // delete the window.
    liste->setAttribute(Qt::WA_DeleteOnClose, false);
    liste->resize(1000, 600);
    liste->FensterOeffnen(false);
    // The steps depend on their order: choose the invoice, picture the list, open the form,
    // picture and close it, open the line items, resize, picture. Opening and picturing are
    // separate steps so that the event loop can show the window in between.
    const int rc = lauf.ablauf(
        app, {{800, [&] { liste->NummerWaehlen(gezeigt); }},
              {300,
               [&] {
                   lauf.bild(liste, QStringLiteral("vorgaenge.png"));
                   liste->EintragAendern();
               }},
              {800,
               [&] {
                   lauf.bild(fenster.Aktives(), QStringLiteral("vorgang.png"));
                   if (QWidget* f = fenster.Aktives())
                       f->close();
               }},
              {500, [&] { liste->Bearbeiten_Artikelliste->trigger(); }},
              {800,
               [&] {
                   if (QWidget* f = fenster.Aktives())
                       f->resize(1000, 600);
               }},
              {300, [&] { lauf.bild(fenster.Aktives(), QStringLiteral("positionen.png")); }}});
    // The newest window goes first until only the list is left. The loop ends because a deleted
    // window leaves fenster. All this happens before the return, while the stores the windows
    // refer to still exist.
    while (fenster.Anzahl() > 1)
        delete fenster.Eintraege().last().fenster.data();
    delete liste;
    return rc;
}
