#include "Louis.h"

#include <QStringList>
#include <liblouis.h>
#include <vector>

namespace {

// liblouis reports through one callback of the process. Its messages are kept for the
// error text instead of going to stderr in English between ours.
QStringList& meldungen() {
    static QStringList m;
    return m;
}

void protokoll(logLevels stufe, const char* text) {
    if (stufe >= LOU_LOG_WARN && text && meldungen().size() < 20)
        meldungen().append(QString::fromUtf8(text));
}

QString liblouisMeldung() {
    if (meldungen().isEmpty())
        return {};
    return QStringLiteral(" (liblouis: %1)").arg(meldungen().join(QStringLiteral("; ")));
}

} // namespace

TLouis::TLouis() {
    meldungen().clear();
    lou_registerLogCallback(protokoll);
}

TLouis::~TLouis() {
    // Tables and their caches live until the process ends otherwise, and the leak check
    // of the tests counts them.
    lou_free();
    lou_registerLogCallback(nullptr);
}

QByteArray TLouis::Tabellenliste(const QString& tabelle, TBrlKonfiguration::Ausgabe ausgabe) {
    QStringList namen;
    for (const QString& n : tabelle.split(QLatin1Char(',')))
        namen.append(n.trimmed());
    if (ausgabe == TBrlKonfiguration::Ausgabe::Ascii)
        namen.prepend(QStringLiteral("en-us-brf.dis"));
    return namen.join(QLatin1Char(',')).toUtf8();
}

int TLouis::Modus(TBrlKonfiguration::Ausgabe ausgabe) {
    // A character the table does not know would come out as a liblouis escape ("\x2603/")
    // in dots that no embosser prints, and with dots 7 and 8 that Braille ASCII cannot
    // show at all, which fails the whole line: such a character is left out.
    int modus = noUndefined;
    if (ausgabe == TBrlKonfiguration::Ausgabe::Unicode)
        modus |= dotsIO | ucBrl;
    return modus;
}

TStatus TLouis::Laden(const QString& tabelle, TBrlKonfiguration::Ausgabe ausgabe) {
    tabelle_ = tabelle;
    liste_ = Tabellenliste(tabelle, ausgabe);
    modus_ = Modus(ausgabe);
    meldungen().clear();
    if (!TBrlKonfiguration::TabellennameGueltig(tabelle) || !lou_getTable(liste_.constData())) {
        return {FehlerArt::NichtGefunden,
                QStringLiteral("Die Braille-Tabelle \"%1\" ist unbekannt oder fehlerhaft.%2")
                    .arg(tabelle, liblouisMeldung())};
    }
    return {};
}

TStatus TLouis::Uebersetzen(const QString& text, QString* braille) const {
    if (text.isEmpty()) {
        braille->clear();
        return {};
    }
    const QList<uint> ein = text.toUcs4();
    static_assert(sizeof(widechar) == sizeof(uint), "liblouis built with 32-bit characters");
    const int einLaenge = int(ein.size());
    // Contracted Braille is shorter, but numbers, capitals and signs grow: four cells per
    // character are plenty, and a cut-off result is caught below and tried again.
    for (qsizetype platz = 4 * qsizetype(einLaenge) + 64; platz <= 64 * qsizetype(einLaenge) + 64;
         platz *= 4) {
        std::vector<widechar> aus(std::size_t(platz), 0);
        int gelesen = einLaenge;
        int geschrieben = int(platz);
        meldungen().clear();
        if (!lou_translateString(liste_.constData(),
                                 reinterpret_cast<const widechar*>(ein.constData()), &gelesen,
                                 aus.data(), &geschrieben, nullptr, nullptr, modus_)) {
            return {FehlerArt::Ungueltig,
                    QStringLiteral("Der Text \"%1\" lässt sich mit der Braille-Tabelle \"%2\" "
                                   "nicht übersetzen.%3")
                        .arg(text.left(60), tabelle_, liblouisMeldung())};
        }
        if (gelesen >= einLaenge) {
            *braille =
                QString::fromUcs4(reinterpret_cast<const char32_t*>(aus.data()), geschrieben);
            return {};
        }
    }
    return {FehlerArt::Ungueltig,
            QStringLiteral("Der Text \"%1\" ergibt mit der Braille-Tabelle \"%2\" zu viel "
                           "Braille.")
                .arg(text.left(60), tabelle_)};
}
