#pragma once

#include "store/Satzbeschreibung.h"

// The appointments as the administrator's tool sees them: "Termine_004", checked as
// every register with flags is, one JSON line per record with its remark.
TRegisterBeschreibung TermineRegister();
