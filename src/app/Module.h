#pragma once

class TProgramm;

// Tells the main window which module windows this build has and how to make them.
void ModuleAnmelden(TProgramm& programm);
