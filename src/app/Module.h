#pragma once

#include "HauptFormular.h"

#include <map>

class TProgramm;

// The module windows of this build: for every module that the register table names,
// the window that opens it. A module without a window here is not offered.
std::map<int, THauptFormular::TModulFabrik> Modulfenster(TProgramm& programm);
