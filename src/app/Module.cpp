#include "Module.h"

#include "HauptFormular.h"
#include "Programm.h"

void ModuleAnmelden(TProgramm& programm) {
    THauptFormular::ModuleVergessen();
    (void)programm;
}
