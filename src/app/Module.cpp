#include "Module.h"

#include "HauptFormular.h"
#include "Programm.h"
#include "notes/ui/NotizHauptFormular.h"
#include "shell/ui/Anmeldung.h"

void ModuleAnmelden(TProgramm& programm) {
    THauptFormular::ModuleVergessen();
    THauptFormular::ModulAnmelden(0, [&programm](THauptFormular& haupt) -> TGrundformular* {
        TNotizDienste dienste;
        // Asked when used: the services may be set up after this registration.
        dienste.nachrichtSenden = [&programm](int an, const QString& text) {
            if (programm.nachrichtSenden)
                programm.nachrichtSenden(an, text);
        };
        dienste.vorlagentext = [&programm](const QString& name) -> std::optional<QString> {
            return programm.vorlagentext ? programm.vorlagentext(name) : std::nullopt;
        };
        dienste.anwenderWaehlen = [&programm](QWidget* eltern, bool fuerAlle) {
            return AnwenderWaehlen(eltern, *programm.anwender, fuerAlle);
        };
        return new TNotizHauptFormular(haupt.Fensterliste(), *programm.notizen, *programm.anwender,
                                       std::move(dienste));
    });
}
