#pragma once

#include "store/Satzbeschreibung.h"

// The payables journal as the administrator's tool sees them: "Rechnungen_007", checked
// as every register with flags is, one JSON line per bill with its remark.
TRegisterBeschreibung RechnungenRegister();
