#pragma once

#include <QDateTime>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>

// Receives a store's status sounds ("s_StNotizen" while loading, then the end of
// the load). The list window that owns a store implements it; stores created before
// any window have no receiver and stay silent.
class IStatusEmpfaenger {
public:
    virtual ~IStatusEmpfaenger() = default;
    virtual void status(const QString& klangname) = 0;
    virtual void statusWeg() = 0;
};

// Receives what a store has to tell the user outside of an error, such as a text
// reference that points past the end of the memo file, or a finished migration.
class IStoreMeldungen {
public:
    virtual ~IStoreMeldungen() = default;
    virtual void Information(const QString& text) = 0;
};

// What every store of one data directory shares: where the files are, how long a
// busy file is waited for, the clock and where information for the user goes.
struct TStoreUmgebung {
    // Always ends with '/'.
    QString datenverzeichnis;
    // How long a failed open or a busy lock is retried before the operation fails.
    std::chrono::milliseconds wartezeit{5000};
    std::function<QDateTime()> uhr = [] { return QDateTime::currentDateTime(); };
    // The steady clock for the store's own intervals, cheap enough for every load (the
    // wall clock above costs a time-zone conversion); tests move it on.
    std::function<std::chrono::steady_clock::time_point()> taktgeber = [] {
        return std::chrono::steady_clock::now();
    };
    IStoreMeldungen* meldungen = nullptr;
    // Called at each step of a whole-file replacement ("temp", "bereit", "dat", "txm")
    // and of making a document ("beleg-angelegt", "beleg-position", "beleg-gespeichert").
    // Crash tests stop the program there; otherwise unset.
    std::function<void(const char*)> ersetzungsschritt;

    QDateTime jetzt() const { return uhr(); }
    // The folder beside the data directory where migrations keep the old file.
    QString sicherungsverzeichnis() const;
    void informieren(const QString& text) const {
        if (meldungen)
            meldungen->Information(text);
    }

    void schritt(const char* name) const {
        if (ersetzungsschritt)
            ersetzungsschritt(name);
    }

    static std::shared_ptr<TStoreUmgebung> fuer(const QString& datenverzeichnis);
};
