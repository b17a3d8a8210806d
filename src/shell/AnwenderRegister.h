#pragma once

#include "store/Satzbeschreibung.h"

// The user register as the administrator's tool sees it: "anwender_020" with its own
// check (no flags, a one-byte number equal to the position, unique short names) and
// the JSON lines, which never carry a password, only whether there is one.
TRegisterBeschreibung AnwenderRegister();
// The previous format "Anwender_019", which the next start migrates.
TRegisterBeschreibung AltAnwenderRegister();
