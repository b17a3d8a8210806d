// Shows the sign-in and settings windows on a data directory of their own, for looking
// at them and listening to them from outside (AT-SPI walk, Orca):
//
//   tavrion-anmeldedemo anmelden|verwaltung|einstellungen|allgemein|mandant [WURZEL]
//
// WURZEL (a tenant root with a "daten" folder) is created when missing; without it a
// temporary one with three users (A admin, K with the password "geheim", M) is used.

#include "shell/Anwender.h"
#include "shell/Passwort.h"
#include "shell/ui/Anmeldung.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString was = args.value(1);
    QTemporaryDir temp;
    const QString wurzel = args.size() > 2 ? args[2] : temp.path();
    QDir().mkpath(wurzel + QStringLiteral("/daten"));
    auto u = TStoreUmgebung::fuer(wurzel + QStringLiteral("/daten"));
    if (args.size() <= 2) {
        TAnwender a(u);
        a.Laden();
        for (const char* k : {"A", "K", "M"}) {
            TAnwenderI* e = a.Neu();
            e->Kuerzel.setzen(QString::fromLatin1(k));
            e->Spitzname.setzen(QStringLiteral("Anwender ") + QString::fromLatin1(k));
        }
        Passwort::Setzen(a.AnwenderMitNummer(2).Passwort, QStringLiteral("geheim"));
        if (!a.AlleSpeichern().ok())
            return 2;
    }
    if (was == QLatin1String("anmelden")) {
        auto a = Anmelden(u, QStringLiteral("Tavrion V1.70"));
        std::printf("%s\n", a ? qPrintable(a->AktuellerAnwender().KuerzelText()) : "abgebrochen");
        return a ? 0 : 1;
    }
    TAnwender a(u);
    a.Laden();
    a.AnmeldenAls(1);
    if (was == QLatin1String("verwaltung"))
        return AnwenderverwaltungOeffnen(nullptr, a) ? 0 : 1;
    if (was == QLatin1String("einstellungen"))
        return EinstellungenOeffnen(nullptr, a) ? 0 : 1;
    if (was == QLatin1String("allgemein")) {
        QString konverter;
        return AllgemeineEinstellungenOeffnen(
                   nullptr, {QStringLiteral("Tavrion V1.70"), app.applicationFilePath(),
                             wurzel + QStringLiteral("/autostart"),
                             wurzel + QStringLiteral("/mandant.ini"), &konverter})
                   ? 0
                   : 1;
    }
    if (was == QLatin1String("mandant"))
        return MandantErfragen(nullptr, wurzel, nullptr) ? 0 : 1;
    std::fprintf(stderr, "Aufruf: tavrion-anmeldedemo "
                         "anmelden|verwaltung|einstellungen|allgemein|mandant [WURZEL]\n");
    return 2;
}
