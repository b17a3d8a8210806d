#pragma once

#include "store/Satzbeschreibung.h"

// The addresses as the administrator's tool sees them: "Adressen_005", checked as every
// register with flags is, one JSON line per address with its remark; and the older
// "Adressen_004", which the next start converts.
TRegisterBeschreibung AdressenRegister();
TRegisterBeschreibung AltAdressenRegister();
