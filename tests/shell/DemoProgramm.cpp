// The demonstration register in a real window, for trying the list window and its form
// by hand, and for the pictures in the README:
//   tavrion-demoliste                 opens the list on a temporary data directory
//   tavrion-demoliste --bilder ORDNER writes liste.png and formular.png there and ends
#include "Demoregister.h"
#include "access/Sound.h"
#include "shell/ui/Fensterliste.h"
#include "shell/ui/Meldungen.h"
#include "store/Datum.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

namespace {

// Fills the register with ten records, one per name, saving each before the next is made. Every
// entry is reached through LetzterIndex right after Neu, so the calls must stay in this order.
void anlegen(TDemos& d) {
    const char* const namen[] = {"Braillezeile 40 Module", "Bildschirmlesesoftware",
                                 "Elektronische Lupe",     "Sprechende Waage",
                                 "Notizgerät mit Braille", "Vorlesegerät",
                                 "Farberkennungsgerät",    "Sprechender Wecker",
                                 "Blindenstock, faltbar",  "Braille-Drucker"};
    int menge = 1;
    for (const char* n : namen) {
        TDemo& e = d.Neu();
        e.Name.setzen(QString::fromUtf8(n));
        // The quantities run 2, 3, 4, 1 and then repeat.
        e.Menge = menge++ % 4 + 1;
        // The line above has already raised menge, so the first record is stamped 2 * 420 seconds
        // after 09:30, at 09:44, and each later one seven minutes after the one before.
        e.Zeitstempel =
            Datum::ausZeitpunkt(QDateTime(QDate(2026, 12, 15), QTime(9, 30).addSecs(menge * 420)));
        e.Bearbeiter = 1;
        d.TextSetzen(d.LetzterIndex(),
                     QStringLiteral("Lieferung an Frau Ahrens,\r\nbitte vorher anrufen."));
        (void)d.Speichern(d.LetzterIndex());
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Deletes the folder when main returns, so it has to outlive everything that works on the
    // register.
    QTemporaryDir wurzel;
    QDir(wurzel.path()).mkpath(QStringLiteral("daten"));
    auto umgebung = TStoreUmgebung::fuer(wurzel.path() + QStringLiteral("/daten"));
    SoundFehlermeldungSetzen([](const QString& t) { Fehler(t); });
    if (!SoundInitialisieren())
        SoundFehlermeldungSetzen({});
    {
        // A store of its own writes the records and is gone before the window opens the same
        // register through another one.
        TDemos d(umgebung);
        anlegen(d);
    }
    TFensterliste fenster;
    auto* liste = new TDemoHauptFormular(fenster, umgebung);
    // main deletes the list itself after the event loop; deletion on closing as well would free it
    // twice.
    liste->setAttribute(Qt::WA_DeleteOnClose, false);
    liste->Auswahl = 2;
    liste->FensterOeffnen(false);

    const QStringList args = app.arguments();
    const int i = static_cast<int>(args.indexOf(QStringLiteral("--bilder")));
    // The switch counts only with a folder behind it; at the end of the command line it is ignored
    // and the window stays open for use by hand.
    if (i > 0 && i + 1 < args.size()) {
        const QString ziel = args[i + 1];
        QDir().mkpath(ziel);
        QTimer::singleShot(800, [&] {
            liste->grab().save(ziel + QStringLiteral("/liste.png"));
            liste->EintragAendern();
            QTimer::singleShot(800, [&] {
                if (QWidget* f = fenster.Aktives())
                    f->grab().save(ziel + QStringLiteral("/formular.png"));
                app.quit();
            });
        });
    } else {
        QObject::connect(&app, &QApplication::lastWindowClosed, &app, &QApplication::quit);
    }
    const int rc = app.exec();
    // Deleted by hand so that it goes before fenster, to which it was given a reference, and
    // before the application object.
    delete liste;
    return rc;
}
