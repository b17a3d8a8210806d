#pragma once

#include <QStringList>
#include <QTextStream>

#include <functional>

// The commands of tavrion-admin. `argumente` are the arguments after the program
// name. Exit codes: 0 all well, 1 the command failed or found damage, 2 wrong call.
struct TAdminAufruf {
    QTextStream& aus;
    QTextStream& fehler;
    // Called at each step of a whole-file replacement; crash tests stop the program there.
    std::function<void(const char*)> ersetzungsschritt;
};

int AdminAusfuehren(const QStringList& argumente, TAdminAufruf& aufruf);
