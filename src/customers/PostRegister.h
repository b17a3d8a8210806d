#pragma once

#include "store/Satzbeschreibung.h"

// The outgoing post as the administrator's tool sees it: "post_004", checked as every
// register with flags is, one JSON line per item with its remark.
TRegisterBeschreibung PostRegister();
