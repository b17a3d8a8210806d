#pragma once

#include "store/Satzbeschreibung.h"

// The repair orders as the administrator's tool sees them: "Auftraege_008", checked as
// every register with flags is, one JSON line per order with its remark.
TRegisterBeschreibung AuftraegeRegister();
