#pragma once

#include "store/Satzbeschreibung.h"

// The registers of the business documents as the administrator's tool sees them: the
// documents, their line items, the articles (each checked as every register with flags
// is, one JSON line per record with its texts), and the last-number file, one line per
// (year, kind) pair.
TRegisterBeschreibung VorgaengeRegister();
TRegisterBeschreibung PositionenRegister();
TRegisterBeschreibung ArtikelRegister();
TRegisterBeschreibung LetzteNummernRegister();
// The documents' audit trail, one line per step.
TRegisterBeschreibung VorgangsprotokollRegister();
