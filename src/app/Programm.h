#pragma once

#include "Startablauf.h"
#include "register/Registertabelle.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QWidget;
class TAnwender;
class TFensterliste;
class TFesteinstellungen;
class THauptFormular;
class TNotizen;
class TMeldungen;
class TPostabrufMelder;
class TPostabrufHintergrund;
class TVorlagen;
class TAutotext;
class TWeckerDienst;
class IDesktop;
struct TStoreUmgebung;

// Everything that lives from the start-up to "Beenden": the stores (one per register of
// the register table, made by the start-up as the table says), the settings, the
// desktop and the main window. `Starten` runs the start-up; false when it did not
// complete (the program then ends).
class TProgramm : public TProgrammStores {
public:
    explicit TProgramm(TStartumgebung umgebung);
    ~TProgramm();

    bool Starten();

    TStartablauf ablauf;
    std::shared_ptr<TStoreUmgebung> umgebung;
    std::unique_ptr<TFesteinstellungen> einstellungen;
    std::unique_ptr<TMeldungen> meldungen;
    std::unique_ptr<TFensterliste> fenster;
    std::unique_ptr<THauptFormular> haupt;
    std::unique_ptr<IDesktop> desktop;
    std::unique_ptr<TAutotext> autotext;
    std::unique_ptr<TWeckerDienst> wecker;
    // Set only when the tenant has a note mailbox ("Posteingangsserver").
    std::unique_ptr<TPostabrufMelder> postabruf;
    std::unique_ptr<TPostabrufHintergrund> postabrufHintergrund;
    QString konverterpfad;

    // Services the modules use, set up by the start-up: a message line to a colleague
    // (without echo), and a text template by its name with placeholders replaced
    // (nothing when there is no such template).
    std::function<void(int an, const QString& text)> nachrichtSenden;
    std::function<std::optional<QString>(const QString& name)> vorlagentext;

private:
    void verbinden();
    std::unique_ptr<QWidget> splash_;
};
