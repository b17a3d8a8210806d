/*
 * Reads typed German amounts and whole numbers, writes cents back as text, and computes gross and
 * tax. Both readers give nothing for bad or oversized input instead of a clipped number: they work
 * in 64 bits and ask PasstInSatz before narrowing to 32. The writers and the two tax functions do
 * no range check on what they take or return, so a caller that stores their result has to check
 * it.
 */
#include "Geld.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace Geld {

namespace {

const QLocale Deutsch(QLocale::German, QLocale::Germany);

// The digits of the whole part, with the dots between groups checked and dropped.
std::optional<QString> ganzerTeil(const QString& text) {
    if (text.isEmpty())
        return std::nullopt;
    const QStringList gruppen = text.split(QLatin1Char('.'));
    for (int i = 0; i < gruppen.size(); ++i) {
        const QString& g = gruppen[i];
        // An empty group ("1..234", ".5") is refused. Length counts only once there is a dot:
        // "1234" passes and "1.234" passes, but "12.34" fails because a later group must have
        // exactly three digits.
        if (g.isEmpty() ||
            (gruppen.size() > 1 && ((i == 0 && g.size() > 3) || (i > 0 && g.size() != 3))))
            return std::nullopt;
        for (const QChar c : g)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
    }
    return gruppen.join(QString());
}

} // namespace

std::optional<std::int32_t> AusText(const QString& eingabe) {
    QString text = eingabe.trimmed();
    bool negativ = false;
    if (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'))) {
        negativ = text.front() == QLatin1Char('-');
        text.remove(0, 1);
    }
    const QStringList teile = text.split(QLatin1Char(','));
    if (teile.size() > 2)
        return std::nullopt;
    // An empty whole part is refused too, so ",50" and a lone "-" give nothing; the user has to
    // type "0,50".
    const auto ganz = ganzerTeil(teile[0]);
    if (!ganz)
        return std::nullopt;
    QString nachkomma = teile.size() == 2 ? teile[1] : QString();
    if (teile.size() == 2 && nachkomma.isEmpty())
        return std::nullopt;
    for (const QChar c : nachkomma)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    // Far beyond the range anyway; keeps the 64-bit sum below from overflowing.
    const QString ganzOhneNullen = QString(*ganz).remove(QRegularExpression(QStringLiteral("^0+")));
    // Leading zeros are already gone, so padding does not count against the limit; twelve digits
    // make at most about 10^14 cents.
    if (ganzOhneNullen.size() > 12)
        return std::nullopt;
    std::int64_t cent = ganzOhneNullen.isEmpty() ? 0 : ganzOhneNullen.toLongLong() * 100;
    // Padding makes "5" into "50" and no decimals into "00". The digits from the third on decide
    // the rounding: "2,345" stays at 234 cents, "2,355" goes to 236, and "2,3451" goes to 235.
    const QString zwei = (nachkomma + QStringLiteral("00")).left(2);
    cent += zwei.toInt();
    const QString rest = nachkomma.mid(2);
    if (!rest.isEmpty()) {
        // Half to even on the exact decimal: above half up, below down, exactly half to
        // the even cent.
        const QChar erste = rest.front();
        const bool mehrAlsHalb =
            erste > QLatin1Char('5') ||
            (erste == QLatin1Char('5') &&
             rest.mid(1).contains(QRegularExpression(QStringLiteral("[1-9]"))));
        const bool genauHalb = erste == QLatin1Char('5') && !mehrAlsHalb;
        if (mehrAlsHalb || (genauHalb && cent % 2 != 0))
            ++cent;
    }
    // The sign comes after the rounding, so a negative amount rounds as the mirror of the positive
    // one.
    if (negativ)
        cent = -cent;
    if (!PasstInSatz(cent))
        return std::nullopt;
    return static_cast<std::int32_t>(cent);
}

std::optional<std::int32_t> GanzzahlAusText(const QString& eingabe) {
    bool ok = false;
    // No thousands separators here: "1.000" is refused, unlike in AusText.
    const qlonglong wert = eingabe.trimmed().toLongLong(&ok, 10);
    if (!ok || !PasstInSatz(wert))
        return std::nullopt;
    return static_cast<std::int32_t>(wert);
}

QString Betragstext(std::int64_t cent) {
    // Negating the lowest 64-bit value directly would overflow, so one is added before the
    // negation and again after it: -5 becomes 4, then 5.
    const std::uint64_t betrag =
        cent < 0 ? static_cast<std::uint64_t>(-(cent + 1)) + 1 : static_cast<std::uint64_t>(cent);
    return (cent < 0 ? QStringLiteral("-") : QString()) + QString::number(betrag / 100) +
           Deutsch.decimalPoint() + QStringLiteral("%1").arg(betrag % 100, 2, 10, QLatin1Char('0'));
}

QString Waehrungstext(std::int64_t cent) {
    // Written digit by digit: a list of 100,000 documents shows 100,000 amounts.
    const std::uint64_t betrag =
        cent < 0 ? static_cast<std::uint64_t>(-(cent + 1)) + 1 : static_cast<std::uint64_t>(cent);
    // Filled from the end backwards. The longest 64-bit amount needs 26 characters with dots,
    // comma and sign, so 40 are enough.
    char text[40];
    int n = sizeof text;
    const auto setzen = [&](char c) { text[--n] = c; };
    setzen(static_cast<char>('0' + betrag % 10));
    setzen(static_cast<char>('0' + betrag / 10 % 10));
    setzen(',');
    std::uint64_t euro = betrag / 100;
    int stellen = 0;
    // Runs at least once, so 5 cents still get their zero: "0,05 €". A dot is set before every
    // fourth digit counted from the right.
    do {
        if (stellen > 0 && stellen % 3 == 0)
            setzen('.');
        setzen(static_cast<char>('0' + euro % 10));
        euro /= 10;
        ++stellen;
    } while (euro > 0);
    if (cent < 0)
        setzen('-');
    return QString::fromLatin1(text + n, static_cast<qsizetype>(sizeof text) - n) +
           QStringLiteral(" €");
}

// Keep the order of the steps. Multiplying first and dividing last would give exactly 160.5 for
// net 150 at 7 %, and the tie would then go to 160 instead of the stored 161.
std::int64_t BruttoZeile(std::int64_t netto, int satz) {
    // Each step in extended precision, as the old program's arithmetic did; the
    // default rounding mode of nearbyintl is to nearest with ties to even.
    const long double faktor = static_cast<long double>(satz) / 100.0L + 1.0L;
    const long double brutto = faktor * static_cast<long double>(netto);
    return static_cast<std::int64_t>(std::nearbyintl(brutto));
}

std::int64_t SteuerAufSumme(std::int64_t netto, int satz) {
    // Rounds the magnitude and puts the sign back, since integer division cuts towards zero. 150
    // at 7 % is 1050, plus 50, divided by 100: 11. For -150 the result is -11; adding 50 to -1050
    // itself would give -10.
    const std::int64_t hundertfach = netto * satz;
    const std::int64_t betrag = hundertfach < 0 ? -hundertfach : hundertfach;
    const std::int64_t gerundet = (betrag + 50) / 100;
    return hundertfach < 0 ? -gerundet : gerundet;
}

} // namespace Geld
