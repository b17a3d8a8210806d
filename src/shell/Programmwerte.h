#pragma once

#include <QString>

// Values the whole program shares, set at start-up: the diagnostic sound switches and
// the current search text of the list windows.
struct TProgrammwerte {
    bool debugSound1 = false; // "/DebugSound1": the start-up steps speak
    bool debugSound2 = false; // "/DebugSound2": every store load speaks
    QString suchtext;         // at most 30 characters
};

TProgrammwerte& Programmwerte();
