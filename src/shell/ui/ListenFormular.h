#pragma once

#include "Bearbeitung.h"
#include "EigenschaftenFormular.h"
#include "Grundformular.h"
#include "ListenModell.h"
#include "access/Sound.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class TAnwender;
class TAnwenderI;
enum class TLetzteNummer;
class QTimer;
class QToolBar;
class QTreeView;
class TMSMemo;
class TZeilenansage;

// The base of every register's list window: the list, the text of the selected record,
// a position line, the toolbar and the actions new, change, copy, delete, search,
// search again and refresh. A module fills six slots; the base does the rest.
class TbListenFormular : public TGrundformular {
public:
    explicit TbListenFormular(TFensterliste& fensterliste);

    QLabel* lbKopf = nullptr;
    QTreeView* liEintraege = nullptr;
    TMSMemo* MeEintrag = nullptr;
    QLabel* LbStatus1 = nullptr;
    QToolBar* tb = nullptr;
    QTimer* tiStart = nullptr;
    QMenu* pmEintraege = nullptr;
    QMenu* Hauptmenue_Bearbeiten = nullptr;
    QMenu* Hauptmenue_Eintraege = nullptr;
    QMenu* Hauptmenue_Ansicht = nullptr;
    QAction *akNeu, *akAendern, *akKopieren, *akLoeschen, *akSuchen, *akWeitersuchen,
        *akAktualisieren;
    QAction* Ansicht_Kalenderwoche = nullptr; // hidden unless the module offers it

    int Auswahl = 0; // current row
    // The record to select after the next fill, by its number; -1: the one selected
    // before the fill (or, when it is gone, the row where it stood); AmAnfang: the first.
    static constexpr std::int32_t AmAnfang = -2;
    std::int32_t Wiederfinden = -1;
    std::function<void()> Fortsetzung;  // runs once when the window is shown again
    std::function<void()> Fortsetzung2; // moves into Fortsetzung after that
    int Ergebnis = 0;                   // what the last child handed back
    // The signed-in user's store: his own settings (views, last records) are saved when
    // the window closes. Nothing is saved without one.
    TAnwender* Benutzer = nullptr;
    // Where the user record keeps this register's record that was selected when he last
    // closed the window: the next fill selects it again (once), closing stores it.
    std::optional<TLetzteNummer> LetzterEintrag;

    // A change of the user's view settings of this window (filters, the calendar-week
    // column): made, shown at once through `AnsichtZeigen`, the list filled anew, and the
    // user record saved, so that his other workstations open the window the same way.
    void AnsichtAendern(const std::function<void(TAnwenderI&)>& aendern);

    void ListeAktualisieren();
    // The end of a quick change under the record's lock (hide, delete, mark): when it
    // failed, the user is told ("Eintrag kann nicht gesperrt werden!" when another
    // workstation holds the record) and the list shows the file as it is now. True when
    // it was saved.
    bool Schnellaenderung(const TStatus& st);
    void SpaltenSetzen(const QStringList& titel);
    // A row of the list: the record with this number. Rows are addressed by number, so
    // their order need not be the store's.
    void ZeileHinzufuegen(std::int32_t nummer, QStringList werte);
    int Zeilenzahl() const { return modell_.rowCount(); }
    // The number of a totals row below the records (documents, payables): no record of
    // its own; the position line does not count it, and a window closed on it keeps 0 as
    // the user's last record, which selects none when it opens again.
    static constexpr std::int32_t Gesamtzeile = -100;
    // The number of the selected row's record; -1 when no row is selected.
    std::int32_t GewaehlteNummer() const { return modell_.Nummer(Auswahl); }
    // Where the selected row's record is in `store`; -1 when no row is selected or the
    // store no longer holds it.
    template <class Store> int GewaehlterIndex(const Store& store) const {
        const std::int32_t nummer = GewaehlteNummer();
        return nummer < 0 ? -1 : store.IndexVon(nummer);
    }
    // Selects the row of the record with this number; false when the list has none.
    bool NummerWaehlen(std::int32_t nummer);
    TListenModell& Modell() { return modell_; }
    // Opens `kind` as a child; `fortsetzung` runs once when this window is shown again.
    bool KindOeffnen(TGrundformular* kind, std::function<void()> fortsetzung);

    // The edit cycle of every register: opens the module's form on a copy of the record
    // with this number (texts included); the form writes the copy back by its number
    // while it is open, so a refused save keeps what was typed. A cancelled new record
    // leaves the list (its locked record stays in the file until the next
    // reorganisation); then the list is refreshed and the saved record selected.
    // `formular` makes the module's form for the copy.
    template <class Store, class Formularmacher>
    void Bearbeiten(Store& store, std::int32_t nummer, bool neu, Formularmacher formular,
                    TBearbeitungsschritte<typename Store::Element> schritte = {});

    // The first step of a new record that belongs to an address: `Neu` in `store`,
    // `vorbelegen` on the new item, then the address list that `auswahl` opens as a
    // child. Once an address is picked, `uebernehmen` fills the item from it (false: the
    // address is gone) and `formular` opens the form for the item's number. Picking
    // nothing takes the item out of the list again; its locked record stays in the file
    // until the next reorganisation.
    using TAdressauswahl =
        std::function<TGrundformular*(std::function<void(std::int32_t adresse)> gewaehlt)>;
    template <class Store>
    void
    NeuMitAdresse(Store& store, const TAdressauswahl& auswahl,
                  const std::function<void(typename Store::Element&)>& vorbelegen,
                  std::function<bool(typename Store::Element&, std::int32_t adresse)> uebernehmen,
                  std::function<void(std::int32_t nummer)> formular);

    // "Kopieren": a new record with everything of the item at `index` but its number
    // (`Assign`) and with its texts, locked like every new record until its form saves
    // it; `vorbelegen` sets what any new record gets (time stamp, editor). Returns the
    // new record's number, for the form.
    template <class Store>
    std::int32_t KopieAnlegen(Store& store, int index,
                              const std::function<void(typename Store::Element&)>& vorbelegen);

    // Slot of a module whose rows are one store's items, one row each, in the store's
    // order (or its reverse): load the store and answer `ZeilenNachziehen` for it. Asked
    // by `ListeAktualisieren` before it fills the list whole; false: fill it whole.
    virtual bool ListeNachfuehren() { return false; }
    // The rows of the records that the store's last load added, changed or dropped
    // (`TLadeaenderung`) are taken out and made anew with `zeile(index)`; every other row,
    // the selection, the scroll position and the column widths stay. False, with nothing
    // done, when the load read the whole register or the rows do not match the store.
    template <class Store, class Zeilenmacher>
    bool ZeilenNachziehen(const Store& store, Zeilenmacher zeile, bool rueckwaerts = false);

    // Slots of the modules. Change, copy and delete are not called on an empty list
    // (the base plays the error sound instead).
    virtual void ListeFuellen() {}
    virtual void Suchen(bool vonAnfang) { (void)vonAnfang; }
    // Base: the position line "n/m".
    virtual void EintragAnzeigen();
    virtual void EintragAendern() {}
    virtual void EintragNeu() {}
    virtual void EintragKopieren() {}
    // Base part of deleting: one of the five delete sounds, then a refresh.
    virtual void akLoeschenExecute();

    // What a double click on a row runs: "Ändern", unless a window in pick mode sets its
    // pick action here (the mouse then does what Enter does).
    QAction* akDoppelklick = nullptr;

protected:
    // After a change of the view settings: the view menu's check marks and the columns.
    virtual void AnsichtZeigen() {}
    bool DarfSchliessen() override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    // The selection moved to `zeile` (also by a fill).
    void AuswahlZeigen();

private:
    void mitEintrag(const std::function<void()>& tun);
    void starten();
    void fortsetzen();
    // Runs the start still pending from the last showing, at once.
    void startNachholen();
    void suchenAusfuehren(bool vonAnfang);

    TListenModell modell_;
    TZeilenansage* zeilenansage_ = nullptr;
    bool breitenAusInhalt_ = true;
    // The rows may show what no store change names (new columns, another view): the
    // next refresh fills the list whole.
    bool ganzFuellen_ = true;
};

template <class Store, class Zeilenmacher>
bool TbListenFormular::ZeilenNachziehen(const Store& store, Zeilenmacher zeile, bool rueckwaerts) {
    const auto& a = store.LetzteAenderung();
    if (a.ganz)
        return false;
    int weg = 0;
    std::vector<int> neu;
    for (const std::int32_t nummer : a.nummern) {
        if (modell_.ZeileVon(nummer) >= 0)
            ++weg;
        if (const int i = store.IndexVon(nummer); i >= 0)
            neu.push_back(i);
    }
    // Every other row must be an item of the store already.
    if (modell_.rowCount() - weg + static_cast<int>(neu.size()) != store.Anzahl())
        return false;
    for (const std::int32_t nummer : a.nummern)
        modell_.ZeileEntfernen(modell_.ZeileVon(nummer));
    const auto reihe = [&](int i) { return rueckwaerts ? store.LetzterIndex() - i : i; };
    std::sort(neu.begin(), neu.end(), [&](int x, int y) { return reihe(x) < reihe(y); });
    // In ascending order each row lands where it belongs among the rows already there.
    for (const int i : neu)
        modell_.ZeileEinfuegen(reihe(i), store.Eintrag(i).Nummer, zeile(i));
    return true;
}

template <class Store, class Formularmacher>
void TbListenFormular::Bearbeiten(Store& store, std::int32_t nummer, bool neu,
                                  Formularmacher formular,
                                  TBearbeitungsschritte<typename Store::Element> schritte) {
    using Item = typename Store::Element;
    const int i = store.IndexVon(nummer);
    if (i < 0) {
        Fehlerton();
        return;
    }
    auto kopie = std::make_shared<TKopie<Item>>();
    kopie->satz = store.Eintrag(i);
    for (std::size_t k = 0; k < Item::Texte.size(); ++k)
        kopie->texte << store.Text(i, static_cast<int>(k));
    TbEigenschaftenFormular* form = formular(kopie);
    form->Zurueckschreiben = [&store, kopie, vor = schritte.vorSpeichern,
                              eigen = schritte.zurueckschreiben](TSpeicherart art) {
        if (vor)
            vor(kopie->satz);
        if (eigen)
            return eigen(*kopie, art);
        return store.KopieSpeichern(kopie->satz, kopie->texte, art);
    };
    KindOeffnen(form, [this, &store, nummer, neu, kopie, danach = schritte.danach] {
        const bool gespeichert = Ergebnis == 1;
        if (!gespeichert && neu) {
            const int j = store.IndexVon(nummer);
            if (j >= 0 && j == store.LetzterIndex())
                store.LetztenEntfernen();
        }
        if (danach) {
            danach(kopie->satz.Nummer, gespeichert);
            return;
        }
        ListeAktualisieren();
        if (gespeichert)
            NummerWaehlen(kopie->satz.Nummer);
    });
}

template <class Store>
void TbListenFormular::NeuMitAdresse(
    Store& store, const TAdressauswahl& auswahl,
    const std::function<void(typename Store::Element&)>& vorbelegen,
    std::function<bool(typename Store::Element&, std::int32_t adresse)> uebernehmen,
    std::function<void(std::int32_t nummer)> formular) {
    auto& neu = store.Neu();
    if (vorbelegen)
        vorbelegen(neu);
    const std::int32_t nummer = neu.Nummer;
    auto gewaehlt = std::make_shared<std::int32_t>(-1);
    const auto verwerfen = [&store, nummer] {
        if (const int j = store.IndexVon(nummer); j >= 0 && j == store.LetzterIndex())
            store.LetztenEntfernen();
    };
    TGrundformular* liste =
        auswahl ? auswahl([gewaehlt](std::int32_t n) { *gewaehlt = n; }) : nullptr;
    if (!liste ||
        !KindOeffnen(liste, [this, &store, nummer, gewaehlt, verwerfen,
                             uebernehmen = std::move(uebernehmen), formular = std::move(formular)] {
            const int j = store.IndexVon(nummer);
            if (*gewaehlt < 0 || j < 0 || !uebernehmen(store.Eintrag(j), *gewaehlt)) {
                verwerfen();
                ListeAktualisieren();
                return;
            }
            formular(nummer);
        }))
        verwerfen();
}

template <class Store>
std::int32_t
TbListenFormular::KopieAnlegen(Store& store, int index,
                               const std::function<void(typename Store::Element&)>& vorbelegen) {
    using Item = typename Store::Element;
    const Item quelle = store.Eintrag(index);
    QStringList texte;
    for (std::size_t k = 0; k < Item::Texte.size(); ++k)
        texte << store.Text(index, static_cast<int>(k));
    Item& neu = store.Neu();
    neu.Assign(quelle);
    neu.Geloescht = 0;
    neu.Gesperrt = 1;
    if (vorbelegen)
        vorbelegen(neu);
    const std::int32_t nummer = neu.Nummer;
    for (qsizetype k = 0; k < texte.size(); ++k) {
        if (!texte[k].isEmpty())
            store.TextSetzen(store.LetzterIndex(), texte[k], static_cast<int>(k));
    }
    return nummer;
}
