#pragma once

#include "store/Satzbeschreibung.h"

// The notes as the administrator's tool sees them: "notizen_004", checked as every
// register with flags is, one JSON line per record with its text.
TRegisterBeschreibung NotizenRegister();
