#pragma once

#include "store/Umgebung.h"

#include <QString>
#include <QTimeZone>
#include <functional>
#include <memory>

class QWidget;

// What the working-time windows need from the rest of the program. Each window makes
// its own two stores in `umgebung` when it opens and frees them when it closes.
struct TZeitDienste {
    std::shared_ptr<const TStoreUmgebung> umgebung;
    // The user selection without "für alle!": the user number, 0 when cancelled.
    std::function<int(QWidget* eltern)> anwenderWaehlen;
    // The year dialog in its working-time mode; true when a year was chosen.
    std::function<bool(QWidget* eltern)> jahrWaehlen;
    // The program's information window ("Info...").
    std::function<void(const QString& text)> infoZeigen;
    // Where the working days are counted (the summer-time nights).
    QTimeZone zone = QTimeZone::systemTimeZone();
};
