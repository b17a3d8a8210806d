#pragma once

#include "Startablauf.h"

#include <QString>
#include <QStringList>
#include <memory>

class QWidget;
class TAnwender;
class TFensterliste;
class TFesteinstellungen;
class THauptFormular;
class TNotizen;
class IDesktop;
struct TStoreUmgebung;

// Everything that lives from the start-up to "Beenden": the stores, the settings, the
// desktop and the main window. `Starten` runs the start-up; false when it did not
// complete (the program then ends).
class TProgramm {
public:
    explicit TProgramm(TStartumgebung umgebung);
    ~TProgramm();

    bool Starten();

    TStartablauf ablauf;
    std::shared_ptr<TStoreUmgebung> umgebung;
    std::unique_ptr<TFesteinstellungen> einstellungen;
    std::unique_ptr<TAnwender> anwender;
    std::unique_ptr<TNotizen> notizen;
    std::unique_ptr<TFensterliste> fenster;
    std::unique_ptr<THauptFormular> haupt;
    std::unique_ptr<IDesktop> desktop;
    QString konverterpfad;

private:
    void verbinden();
    std::unique_ptr<QWidget> splash_;
};
