#include "Registertabelle.h"

#include "notes/Notizen.h"
#include "notes/NotizenRegister.h"
#include "notes/Termine.h"
#include "notes/TermineRegister.h"
#include "shell/Anwender.h"
#include "shell/AnwenderRegister.h"
#include "shell/Vorlagen.h"
#include "shell/VorlagenRegister.h"

#include <algorithm>

TProgrammStores::TProgrammStores() = default;
TProgrammStores::~TProgrammStores() = default;

namespace {

template <class Store> TReorganisationsergebnis reorganisiert(Store& store) {
    const auto b = store.ReorganisierenMitBericht();
    return {b.entfernt, b.texteGekuerzt, b.restBytes, b.sicherung};
}

std::vector<TRegistereintrag> tabelle() {
    std::vector<TRegistereintrag> t;

    // The users: made and loaded by the sign-in, before any other store.
    t.push_back({AnwenderRegister(), {}, {}, {}, {}, {}, -1, {}});
    t.push_back({AltAnwenderRegister(), {}, {}, {}, {}, {}, -1, {}});

    TRegistereintrag notizen;
    notizen.beschreibung = NotizenRegister();
    notizen.erstellklang = QStringLiteral("s_StErstelleNotizen");
    notizen.erstellen = [](TProgrammStores& s, std::shared_ptr<TStoreUmgebung> u) {
        TAnwender* benutzer = s.anwender.get();
        s.notizen = std::make_unique<TNotizen>(std::move(u), [benutzer] {
            const TAnwenderI& ich = benutzer->AktuellerAnwender();
            return TNotizAnsicht{ich.Nummer, ich.NotizenAlle, ich.NurWichtigeNotizen};
        });
    };
    notizen.modul = 0;
    notizen.reorganisieren = [](std::shared_ptr<TStoreUmgebung> u) {
        TNotizen store(std::move(u), {});
        return reorganisiert(store);
    };
    t.push_back(std::move(notizen));

    TRegistereintrag termine;
    termine.beschreibung = TermineRegister();
    termine.erstellklang = QStringLiteral("s_StErstelleTermine");
    termine.erstellen = [](TProgrammStores& s, std::shared_ptr<TStoreUmgebung> u) {
        TAnwender* benutzer = s.anwender.get();
        s.termine = std::make_unique<TTermine>(std::move(u), [benutzer] {
            const TAnwenderI& ich = benutzer->AktuellerAnwender();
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
    };
    // The calendar's window is not built yet; until it is, no module opens the register.
    termine.modul = -1;
    termine.reorganisieren = [](std::shared_ptr<TStoreUmgebung> u) {
        TTermine store(std::move(u), {});
        return reorganisiert(store);
    };
    t.push_back(std::move(termine));

    TRegistereintrag vorlagen;
    vorlagen.beschreibung = VorlagenRegister();
    vorlagen.erstellklang = QStringLiteral("s_StVorlagenVorgaenge");
    vorlagen.erstellen = [](TProgrammStores& s, std::shared_ptr<TStoreUmgebung> u) {
        TAnwender* benutzer = s.anwender.get();
        s.vorlagen = std::make_unique<TVorlagen>(
            std::move(u), [benutzer] { return benutzer->AktuellerAnwender().NameText(); });
    };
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
