#pragma once

#include "notes/Termine.h"
#include "store/Umgebung.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <memory>

// A calendar for the benchmarks: appointments of ten users over two years around
// Heute, one in ten with a reminder, written straight in the record layout.
struct TTerminOrdner {
    QTemporaryDir ordner;
    std::shared_ptr<TStoreUmgebung> umgebung;
    int anzahl = 0;
};

inline const QDateTime Heute(QDate(2026, 12, 15), QTime(10, 0));

// The same calendar for the same count, made once per process.
const TTerminOrdner& Termine(int anzahl);
