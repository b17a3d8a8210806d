/*
 * Reads typed numbers and formats amounts. ZahlLesen strips blanks and the sign, splits the rest
 * into whole and fractional digits by its separators, and only then converts it in the C locale.
 * BetragLesen builds on that and rounds to cents. Unusable input is reported through the result's
 * kind or an empty optional.
 */
#include "Zahleingabe.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

bool Ziffern(QStringView t) {
    return !t.isEmpty() &&
           std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// "1.234.567": groups of three after a first group of one to three digits, no leading 0.
bool Gruppiert(QStringView t) {
    const auto teile = t.split(u'.');
    if (teile.size() < 2 || teile[0].size() > 3 || !Ziffern(teile[0]) || teile[0][0] == u'0')
        return false;
    return std::all_of(teile.begin() + 1, teile.end(),
                       [](QStringView g) { return g.size() == 3 && Ziffern(g); });
}

} // namespace

TZahlEingabe ZahlLesen(const QString& text) {
    QStringView t = QStringView(text).trimmed();
    bool minus = false;
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        minus = t.startsWith(u'-');
        t = t.mid(1);
    }
    QString ganz, bruch;
    // A comma settles the notation: points before it can only be thousands separators, so
    // "1.234,50" gives the digits 1234 and 50.
    if (const qsizetype komma = t.indexOf(u','); komma >= 0) {
        const QStringView vorn = t.left(komma);
        const QStringView hinten = t.mid(komma + 1);
        if (!Ziffern(hinten) || !(Ziffern(vorn) || Gruppiert(vorn)))
            return {};
        ganz = vorn.toString().remove(u'.');
        bruch = hinten.toString();
    } else if (Ziffern(t)) {
        ganz = t.toString();
    } else if (Gruppiert(t)) {
        // A second point removes the doubt: "1.234.567" can only be grouped, so its points are
        // dropped.
        if (t.count(u'.') == 1)
            return {TZahlEingabe::Mehrdeutig, 0};
        ganz = t.toString().remove(u'.');
    } else {
        // What remains may be a decimal point, as in "2.5", or in "0.125", which Gruppiert rejects
        // for its leading 0.
        const qsizetype punkt = t.indexOf(u'.');
        if (punkt < 0 || !Ziffern(t.left(punkt)) || !Ziffern(t.mid(punkt + 1)))
            return {};
        ganz = t.left(punkt).toString();
        bruch = t.mid(punkt + 1).toString();
    }
    bool ok = false;
    double wert = QLocale::c().toDouble(bruch.isEmpty() ? ganz : ganz + u'.' + bruch, &ok);
    if (!ok || !std::isfinite(wert) || std::fabs(wert) > std::numeric_limits<float>::max())
        return {};
    if (minus && wert != 0)
        wert = -wert;
    return {TZahlEingabe::Zahl, wert};
}

std::optional<double> BetragLesen(const QString& text) {
    const TZahlEingabe z = ZahlLesen(text);
    if (z.art != TZahlEingabe::Zahl)
        return std::nullopt;
    // An input of -0.001 rounds to -0 cents here; the comparison with 0 in the return turns that
    // into a plain 0.
    const double cent = std::round(z.wert * 100.0);
    if (std::fabs(cent) > 2147483647.0)
        return std::nullopt;
    return cent == 0 ? 0.0 : cent / 100.0;
}

QString BetragText(double betrag) {
    QLocale deutsch(QLocale::German, QLocale::Germany);
    deutsch.setNumberOptions(QLocale::OmitGroupSeparator);
    return deutsch.toString(betrag, 'f', 2);
}
