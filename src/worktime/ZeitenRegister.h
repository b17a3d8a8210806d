#pragma once

#include "store/Satzbeschreibung.h"

// The working-time registers as the administrator's tool sees them: "Arbeitszeiten_001"
// ("zeiten", one JSON line per entry with its remark) and "Arbeitszeiten_g_001"
// ("jahresdaten", the base data per employee and year).
TRegisterBeschreibung ZeitenRegister();
TRegisterBeschreibung JahresdatenRegister();
