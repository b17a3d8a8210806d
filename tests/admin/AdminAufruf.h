#pragma once

// What the tavrion-admin tests share: the tool run in the test's own process with its
// output caught, and a note record changed by hand as a damaged file would have it.

#include "admin/AdminBefehle.h"
#include "hilfe/TestHilfe.h"
#include "notes/Notizen.h"

#include <cstring>
#include <functional>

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

// Changes note record `nummer` in notizen_004.dat directly, past the store.
inline void notizAendern(TTestMandant& m, int nummer, const std::function<void(NotizSatz&)>& f) {
    QByteArray dat = m.lesen("notizen_004.dat");
    NotizSatz s;
    std::memcpy(&s, dat.constData() + (nummer - 1) * sizeof s, sizeof s);
    f(s);
    std::memcpy(dat.data() + (nummer - 1) * sizeof s, &s, sizeof s);
    m.schreiben("notizen_004.dat", dat);
}
