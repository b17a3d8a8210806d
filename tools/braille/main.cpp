// tavrion-brl: the Braille converter the program runs for lists and texts.
//   tavrion-brl @KONFIGURATION -oERGEBNIS EINGABE
// Exit code 0 when the result is written; 1 on any fault and 2 for a wrong call, each
// with one German message on stderr that the program shows the user as it stands.

#include "braille/Umsetzer.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

int melden(const QString& text, int code) {
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fputc('\n', stderr);
    return code;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList argumente = QCoreApplication::arguments();
    argumente.removeFirst();
    BrlUmsetzer::TAufruf aufruf;
    if (TStatus s = BrlUmsetzer::Befehlszeile(argumente, &aufruf); !s)
        return melden(s.text(), 2);
    if (TStatus s = BrlUmsetzer::Umsetzen(aufruf); !s)
        return melden(s.text(), 1);
    return 0;
}
