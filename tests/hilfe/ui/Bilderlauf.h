#pragma once

// What the README's picture programs share: the folder from the command line, a
// temporary data directory with its users, and pictures taken one after another while
// the windows run.
#include "shell/Anwender.h"
#include "store/Umgebung.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

class TBilderlauf {
public:
    // `programm` names the program in the usage line.
    TBilderlauf(int argc, char** argv, const char* programm) {
        if (argc < 2) {
            std::fprintf(stderr, "Aufruf: %s ORDNER\n", programm);
            return;
        }
        ziel_ = QString::fromLocal8Bit(argv[1]);
        QDir().mkpath(ziel_);
        umgebung_ = TStoreUmgebung::fuer(wurzel_.path());
    }
    // False when the folder is missing from the command line (the usage was printed).
    bool ok() const { return !ziel_.isEmpty(); }
    const std::shared_ptr<TStoreUmgebung>& umgebung() const { return umgebung_; }

    // Active users with these shortcuts and names, each also given `einrichten`, signed in
    // as the first. False when they cannot be saved.
    bool anwenderAnlegen(TAnwender& anwender,
                         std::initializer_list<std::pair<const char*, const char*>> namen,
                         const std::function<void(TAnwenderI&)>& einrichten = {}) {
        anwender.Laden();
        for (const auto& [kuerzel, name] : namen) {
            TAnwenderI* a = anwender.Neu();
            a->Kuerzel.setzen(QString::fromUtf8(kuerzel));
            a->Name.setzen(QString::fromUtf8(name));
            a->Aktiv = 1;
            if (einrichten)
                einrichten(*a);
        }
        if (!anwender.AlleSpeichern())
            return false;
        anwender.AnmeldenAls(1);
        return true;
    }

    // The window as it is on screen, as `name` in the folder; nothing for no window.
    void bild(QWidget* w, const QString& name) const {
        if (w)
            w->grab().save(ziel_ + QLatin1Char('/') + name);
    }

    // Runs the steps one after another, each after its pause in milliseconds (the windows
    // settle meanwhile), ends the event loop after the last and answers what it answered.
    struct Schritt {
        int pauseMs;
        std::function<void()> tun;
    };
    int ablauf(QApplication& app, std::vector<Schritt> schritte) {
        schritte_ = std::move(schritte);
        naechster(app, 0);
        return app.exec();
    }

private:
    void naechster(QApplication& app, std::size_t i) {
        if (i == schritte_.size()) {
            app.quit();
            return;
        }
        QTimer::singleShot(schritte_[i].pauseMs, &app, [this, &app, i] {
            schritte_[i].tun();
            naechster(app, i + 1);
        });
    }

    QString ziel_;
    QTemporaryDir wurzel_;
    std::shared_ptr<TStoreUmgebung> umgebung_;
    std::vector<Schritt> schritte_;
};
