/*
 * Holds the one shared instance, created on the first call.
 */
#include "Programmwerte.h"

TProgrammwerte& Programmwerte() {
    static TProgrammwerte werte;
    return werte;
}
