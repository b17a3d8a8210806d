#include "Registertabelle.h"

#include "customers/Adressen.h"
#include "customers/AdressenRegister.h"
#include "customers/Auftraege.h"
#include "customers/AuftraegeRegister.h"
#include "customers/PostRegister.h"
#include "customers/Rechnungen.h"
#include "customers/RechnungenRegister.h"
#include "customers/Sendungen.h"
#include "documents/Artikel.h"
#include "documents/BelegeRegister.h"
#include "documents/Positionen.h"
#include "documents/Vorgaenge.h"
#include "notes/Notizen.h"
#include "notes/NotizenRegister.h"
#include "notes/Termine.h"
#include "notes/TermineRegister.h"
#include "shell/Anwender.h"
#include "shell/AnwenderRegister.h"
#include "shell/Vorlagen.h"
#include "shell/VorlagenRegister.h"
#include "worktime/Zeiten.h"
#include "worktime/ZeitenRegister.h"

#include <algorithm>

TProgrammStores::TProgrammStores() = default;
TProgrammStores::~TProgrammStores() = default;

namespace {

// How a program store is made: with a function asked of the signed-in user at every
// load (his view settings, his name), kept in its place among the program's stores.
template <class Store, class Vonmir>
auto fuerDenAngemeldeten(std::unique_ptr<Store> TProgrammStores::*platz, Vonmir vonMir) {
    return [platz, vonMir](TProgrammStores& s, std::shared_ptr<TStoreUmgebung> u) {
        TAnwender* benutzer = s.anwender.get();
        s.*platz = std::make_unique<Store>(
            std::move(u), [benutzer, vonMir] { return vonMir(benutzer->AktuellerAnwender()); });
    };
}

template <class Bericht> TReorganisationsergebnis ergebnis(const Bericht& b) {
    return {b.entfernt, b.texteGekuerzt, b.restBytes, b.sicherung, b.ausgebessert, b.hinweise};
}

template <class Store> TReorganisationsergebnis reorganisiert(std::shared_ptr<TStoreUmgebung> u) {
    Store store(std::move(u), {});
    return ergebnis(store.ReorganisierenMitBericht());
}

// The repair of a register whose numbers other records keep or paper shows: nothing is
// renumbered or dropped but a torn last record (and what the register mends itself).
template <class Store> TReorganisationsergebnis repariert(std::shared_ptr<TStoreUmgebung> u) {
    Store store(std::move(u), {});
    return ergebnis(store.ReorganisierenMitBericht(TNummerung::Behalten));
}

std::vector<TRegistereintrag> tabelle() {
    std::vector<TRegistereintrag> t;

    // The users: made and loaded by the sign-in, before any other store.
    t.push_back({AnwenderRegister(), {}, {}, {}, {}, {}, -1, {}});
    t.push_back({AltAnwenderRegister(), {}, {}, {}, {}, {}, -1, {}});

    TRegistereintrag adressen;
    adressen.beschreibung = AdressenRegister();
    adressen.erstellklang = QStringLiteral("s_StErstelleAdressen");
    adressen.erstellen = fuerDenAngemeldeten(&TProgrammStores::adressen, [](const TAnwenderI& ich) {
        return ich.AusgeblendeteAdressen != 0;
    });
    adressen.modul = 2;
    adressen.reorganisieren = repariert<TAdressen>;
    t.push_back(std::move(adressen));
    t.push_back({AltAdressenRegister(), {}, {}, {}, {}, {}, -1, {}});

    TRegistereintrag notizen;
    notizen.beschreibung = NotizenRegister();
    notizen.erstellklang = QStringLiteral("s_StErstelleNotizen");
    notizen.erstellen = fuerDenAngemeldeten(&TProgrammStores::notizen, [](const TAnwenderI& ich) {
        return TNotizAnsicht{ich.Nummer, ich.NotizenAlle, ich.NurWichtigeNotizen};
    });
    notizen.modul = 0;
    notizen.reorganisieren = reorganisiert<TNotizen>;
    t.push_back(std::move(notizen));

    TRegistereintrag termine;
    termine.beschreibung = TermineRegister();
    termine.erstellklang = QStringLiteral("s_StErstelleTermine");
    termine.erstellen = fuerDenAngemeldeten(&TProgrammStores::termine, [](const TAnwenderI& ich) {
        TTerminAnsicht a;
        a.anwender = ich.Nummer;
        a.alleBenutzer = ich.TermineAlle;
        a.nurAktive = ich.NurAktiveTermine;
        a.art = ich.TermineBereich;
        a.von = ich.TermineVon;
        a.bis = ich.TermineBis;
        a.sortierung = ich.TermineSortierung;
        return a;
    });
    termine.modul = 1;
    termine.reorganisieren = reorganisiert<TTermine>;
    t.push_back(std::move(termine));

    TRegistereintrag auftraege;
    auftraege.beschreibung = AuftraegeRegister();
    auftraege.erstellklang = QStringLiteral("s_StErstelleReparaturauftraege");
    auftraege.erstellen =
        fuerDenAngemeldeten(&TProgrammStores::auftraege, [](const TAnwenderI& ich) {
            return TAuftragAnsicht{ich.AuftraegeStatusFilter, ich.AuftraegeNurGarantie != 0,
                                   ich.AuftraegeErledigteAus != 0};
        });
    auftraege.modul = 7;
    auftraege.reorganisieren = reorganisiert<TAuftraege>;
    t.push_back(std::move(auftraege));
    TRegistereintrag post;
    post.beschreibung = PostRegister();
    post.erstellklang = QStringLiteral("s_StErstellePost");
    post.erstellen = fuerDenAngemeldeten(&TProgrammStores::post, [](const TAnwenderI& ich) {
        return static_cast<int>(ich.PostStatusFilter);
    });
    post.modul = 6;
    post.reorganisieren = reorganisiert<TSendungen>;
    t.push_back(std::move(post));

    TRegistereintrag rechnungen;
    rechnungen.beschreibung = RechnungenRegister();
    rechnungen.erstellklang = QStringLiteral("s_StErstelleRechnungen");
    rechnungen.erstellen =
        fuerDenAngemeldeten(&TProgrammStores::rechnungen,
                            [](const TAnwenderI& ich) { return ich.RechnungenNurFaellige != 0; });
    rechnungen.modul = 11;
    rechnungen.reorganisieren = reorganisiert<TRechnungen>;
    t.push_back(std::move(rechnungen));

    // The business documents: the articles and the documents are made at the start;
    // the line items belong to the windows that show them. Their reorganisation is a
    // repair that keeps every number: documents stay for the tax office, and line items
    // name documents and articles by number.
    TRegistereintrag artikel;
    artikel.beschreibung = ArtikelRegister();
    artikel.erstellklang = QStringLiteral("s_StErstelleArtikel");
    artikel.erstellen = fuerDenAngemeldeten(&TProgrammStores::artikel, [](const TAnwenderI& ich) {
        return ich.AusgeblendeteArtikel != 0;
    });
    artikel.modul = 13;
    artikel.reorganisieren = repariert<TArtikels>;
    t.push_back(std::move(artikel));
    TRegistereintrag vorgaenge;
    vorgaenge.beschreibung = VorgaengeRegister();
    vorgaenge.erstellklang = QStringLiteral("s_StErstelleVorgangsliste");
    vorgaenge.erstellen =
        fuerDenAngemeldeten(&TProgrammStores::vorgaenge, [](const TAnwenderI& ich) {
            TVorgangsAnsicht a;
            a.art = ich.ArtFilter;
            a.status = ich.StatusFilter;
            a.nurKunde = ich.NurKunde != 0;
            a.nurKette = ich.NurKette != 0;
            a.offenePosten = ich.OffenePosten != 0;
            a.erledigteAus = ich.ErledigteAus != 0;
            a.muellAus = ich.MuellAus != 0;
            a.nurFreizugebende = ich.NurFreizugebende != 0;
            return a;
        });
    vorgaenge.modul = 12;
    vorgaenge.reorganisieren = repariert<TwwVorgaenge>;
    t.push_back(std::move(vorgaenge));
    TRegistereintrag positionen;
    positionen.beschreibung = PositionenRegister();
    positionen.modul = 12;
    positionen.reorganisieren = [](std::shared_ptr<TStoreUmgebung> u) {
        TwwPositionen p(std::move(u));
        return ergebnis(p.Reparieren());
    };
    t.push_back(std::move(positionen));
    TRegistereintrag protokoll;
    protokoll.beschreibung = VorgangsprotokollRegister();
    protokoll.modul = 12;
    t.push_back(std::move(protokoll));
    TRegistereintrag letzteNummern;
    letzteNummern.beschreibung = LetzteNummernRegister();
    t.push_back(std::move(letzteNummern));

    // The working time: each of its windows makes its own stores when it opens, so
    // neither is made at the start.
    TRegistereintrag zeiten;
    zeiten.beschreibung = ZeitenRegister();
    zeiten.modul = 10;
    zeiten.reorganisieren = reorganisiert<TZeitEintraege>;
    t.push_back(std::move(zeiten));
    TRegistereintrag jahresdaten;
    jahresdaten.beschreibung = JahresdatenRegister();
    jahresdaten.modul = 10;
    jahresdaten.reorganisieren = reorganisiert<TZeitGrunddaten>;
    t.push_back(std::move(jahresdaten));

    TRegistereintrag vorlagen;
    vorlagen.beschreibung = VorlagenRegister();
    vorlagen.erstellklang = QStringLiteral("s_StVorlagenVorgaenge");
    vorlagen.erstellen = fuerDenAngemeldeten(&TProgrammStores::vorlagen,
                                             [](const TAnwenderI& ich) { return ich.NameText(); });
    vorlagen.erstellfehler = QStringLiteral("Fehler beim Erstellen von Vorlagen/Vorgänge\r\n");
    vorlagen.ladeklang = QStringLiteral("s_StVorlagen");
    vorlagen.laden = [](TProgrammStores& s) { s.vorlagen->Laden(); };
    t.push_back(std::move(vorlagen));
    return t;
}

} // namespace

const std::vector<TRegistereintrag>& Registertabelle() {
    static const std::vector<TRegistereintrag> t = tabelle();
    return t;
}

const TRegistereintrag* RegisterNamens(const QString& name) {
    for (const TRegistereintrag& e : Registertabelle()) {
        if (!e.beschreibung.altformat && e.beschreibung.name == name)
            return &e;
    }
    return nullptr;
}

std::vector<int> ModuleMitRegister() {
    std::vector<int> module;
    for (const TRegistereintrag& e : Registertabelle()) {
        if (e.modul >= 0 && std::find(module.begin(), module.end(), e.modul) == module.end())
            module.push_back(e.modul);
    }
    return module;
}
