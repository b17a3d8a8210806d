#pragma once

// tavrion-admin run in the test's own process, its output caught.

#include "admin/AdminBefehle.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

struct Ergebnis {
    int code;
    QString aus;
    QString fehler;
};

inline Ergebnis admin(const QStringList& args) {
    QString aus, fehler;
    QTextStream a(&aus), f(&fehler);
    TAdminAufruf aufruf{a, f, {}};
    const int code = AdminAusfuehren(args, aufruf);
    a.flush();
    f.flush();
    return {code, aus, fehler};
}
