#pragma once

#include "store/Satzbeschreibung.h"

// The text templates as the administrator's tool sees them: "Vorlagen_003" with its own
// check (no flags, numbers with gaps, memo references inside the memo file, names
// unique without regard to case) and one JSON line per template with its text.
TRegisterBeschreibung VorlagenRegister();
