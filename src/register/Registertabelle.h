#pragma once

#include "store/Satzbeschreibung.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TAdressen;
class TArtikels;
class TAuftraege;
class TAnwender;
class TNotizen;
class TRechnungen;
class TSendungen;
class TTermine;
class TVorlagen;
class TwwVorgaenge;

// The stores a running program holds: one per register that it opens.
struct TProgrammStores {
    std::unique_ptr<TAnwender> anwender;
    std::unique_ptr<TVorlagen> vorlagen;
    std::unique_ptr<TAdressen> adressen;
    std::unique_ptr<TNotizen> notizen;
    std::unique_ptr<TTermine> termine;
    std::unique_ptr<TAuftraege> auftraege;
    std::unique_ptr<TRechnungen> rechnungen;
    std::unique_ptr<TSendungen> post;
    std::unique_ptr<TArtikels> artikel;
    std::unique_ptr<TwwVorgaenge> vorgaenge;

    TProgrammStores();
    ~TProgrammStores();
};

// What a reorganisation did, as tavrion-admin reports it.
struct TReorganisationsergebnis {
    int entfernt = 0;
    int texteGekuerzt = 0;
    int restBytes = 0;
    QString sicherung;
    int ausgebessert = 0; // records mended in place by a repair that keeps the numbers
    QStringList hinweise;
};

// One register of the program: how it is stored and checked (its description), which
// program store holds it and when the start-up makes it, and which module opens it.
struct TRegistereintrag {
    TRegisterBeschreibung beschreibung;

    // Runs under the start-up sound `erstellklang`; empty for a register whose store is
    // made elsewhere (the users, by the sign-in) or not by this program at all. A store
    // error is shown after `erstellfehler` and ends the start-up.
    QString erstellklang;
    std::function<void(TProgrammStores&, std::shared_ptr<TStoreUmgebung>)> erstellen;
    QString erstellfehler;
    // Runs under the start-up sound `ladeklang`, when the store loads at the start.
    QString ladeklang;
    std::function<void(TProgrammStores&)> laden;

    // The module whose window opens the register; -1 for none.
    int modul = -1;

    // Set for registers that tavrion-admin may reorganise.
    std::function<TReorganisationsergebnis(std::shared_ptr<TStoreUmgebung>)> reorganisieren;
};

// Every register, in the order tavrion-admin checks them.
const std::vector<TRegistereintrag>& Registertabelle();
// The entry tavrion-admin knows by `name` ("notizen"); nullptr for none.
const TRegistereintrag* RegisterNamens(const QString& name);
// The modules that have a register in the table, in the table's order.
std::vector<int> ModuleMitRegister();
