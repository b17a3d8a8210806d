/*
 * Splits a typed address field into checked mail addresses and builds the "Name <address>" form
 * for a header. AdressenZerlegen cuts the text into pieces, reads each into name and address and
 * passes the address to AdressePruefen, which tests the part before the @ and the domain
 * separately. An invalid part is reported as an empty string or false, and one bad piece rejects
 * the whole field. Names go through KopfzeilenText, which keeps line breaks out of the header.
 */
#include "Mailadressen.h"

#include <QStringList>
#include <QUrl>

namespace {

// Covers both control ranges, DEL and the two Unicode separators. A tab counts as well, so it is
// not accepted inside a piece.
bool steuerzeichen(QChar c) {
    return c.unicode() < 0x20 || c.unicode() == 0x7f ||
           (c.unicode() >= 0x80 && c.unicode() < 0xa0) || c == QChar::LineSeparator ||
           c == QChar::ParagraphSeparator;
}

// The characters of a dot-atom besides letters and digits (RFC 5322, atext).
bool atext(QChar c) {
    // Has to come before the letter test, which accepts letters of any script. An umlaut before
    // the @ is therefore invalid, while one in the domain is converted.
    if (c.unicode() >= 0x80)
        return false;
    if (c.isLetterOrNumber())
        return true;
    return QStringView(u"!#$%&'*+-/=?^_`{|}~").contains(c);
}

// Dots may only stand between other characters: "a.b" passes; ".a", "a." and "a..b" do not. The
// quoted form is not accepted, as the quote is not among the permitted characters.
bool lokalerTeilGueltig(const QString& teil) {
    if (teil.isEmpty() || teil.size() > 64 || teil.startsWith(QLatin1Char('.')) ||
        teil.endsWith(QLatin1Char('.')) || teil.contains(QLatin1String("..")))
        return false;
    for (QChar c : teil) {
        if (c != QLatin1Char('.') && !atext(c))
            return false;
    }
    return true;
}

// The domain in ASCII form, or empty.
QString domainPruefen(const QString& domain) {
    if (domain.isEmpty())
        return {};
    for (QChar c : domain) {
        if (steuerzeichen(c) || c.isSpace())
            return {};
    }
    // Umlaut domains become their ASCII form here, "bücher.example" turning into
    // "xn--bcher-kva.example". The length limits below apply to this longer form. An unusable
    // domain comes back empty.
    const QString ace = QString::fromLatin1(QUrl::toAce(domain));
    if (ace.isEmpty() || ace.size() > 253)
        return {};
    const QStringList labels = ace.split(QLatin1Char('.'));
    // A bare host name such as "localhost" is refused.
    if (labels.size() < 2)
        return {};
    for (const QString& l : labels) {
        // An empty label also catches doubled dots and a dot at the end.
        if (l.isEmpty() || l.size() > 63 || l.startsWith(QLatin1Char('-')) ||
            l.endsWith(QLatin1Char('-')))
            return {};
        for (QChar c : l) {
            if (c.unicode() >= 0x80 || !(c.isLetterOrNumber() || c == QLatin1Char('-')))
                return {};
        }
    }
    bool zahl = false;
    labels.last().toInt(&zahl);
    if (zahl) // a top-level domain is never a number: "a@1.2" is a typo
        return {};
    // Only the domain is lowered; the part before the @ keeps its case, which may matter to the
    // receiving server.
    return ace.toLower();
}

// The pieces of a field, split at commas and semicolons outside quotes and brackets.
QStringList stuecke(const QString& text) {
    QStringList ergebnis;
    QString aktuell;
    bool inAnfuehrung = false;
    bool maskiert = false;
    int klammern = 0;
    for (QChar c : text) {
        // A character after a backslash is taken literally, so an escaped quote does not end the
        // quotation. The backslash itself stays in the piece; nameAusText removes it later.
        if (maskiert) {
            maskiert = false;
        } else if (inAnfuehrung && c == QLatin1Char('\\')) {
            maskiert = true;
        } else if (c == QLatin1Char('"')) {
            inAnfuehrung = !inAnfuehrung;
        } else if (!inAnfuehrung && c == QLatin1Char('<')) {
            ++klammern;
        } else if (!inAnfuehrung && c == QLatin1Char('>')) {
            --klammern;
        } else if (!inAnfuehrung && klammern <= 0 &&
                   (c == QLatin1Char(',') || c == QLatin1Char(';'))) {
            ergebnis << aktuell;
            aktuell.clear();
            continue;
        }
        aktuell += c;
    }
    // The last piece has no separator behind it. Empty text thus yields one empty piece, which
    // AdressenZerlegen skips.
    ergebnis << aktuell;
    return ergebnis;
}

// A display name as typed: enclosing quotes removed and their escapes resolved.
QString nameAusText(QString name) {
    name = name.trimmed();
    // The length test keeps a single quote character from serving as both opening and closing
    // quote.
    if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"'))) {
        QString ohne;
        bool maskiert = false;
        for (QChar c : QStringView(name).mid(1, name.size() - 2)) {
            if (!maskiert && c == QLatin1Char('\\')) {
                maskiert = true;
                continue;
            }
            maskiert = false;
            ohne += c;
        }
        name = ohne;
    }
    return KopfzeilenText(name).trimmed();
}

// One piece: bare, "<adresse>" or "Name <adresse>", the name perhaps in quotes.
bool stueckLesen(const QString& stueck, TMailAdresse& a) {
    // On false the contents of a are unusable, as the name may already be set; the caller drops
    // it.
    const QString s = stueck.trimmed();
    // The angle brackets outside quotes: at most one pair, and nothing after it.
    qsizetype auf = -1, zu = -1;
    bool inAnfuehrung = false, maskiert = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (steuerzeichen(c))
            return false;
        if (maskiert) {
            maskiert = false;
        } else if (inAnfuehrung && c == QLatin1Char('\\')) {
            maskiert = true;
        } else if (c == QLatin1Char('"')) {
            inAnfuehrung = !inAnfuehrung;
        } else if (!inAnfuehrung && c == QLatin1Char('<')) {
            if (auf >= 0)
                return false;
            auf = i;
        } else if (!inAnfuehrung && c == QLatin1Char('>')) {
            if (auf < 0 || zu >= 0)
                return false;
            zu = i;
        }
    }
    // An unclosed quote makes stuecke swallow the separators after it, so the piece may hold
    // several addresses and is refused.
    if (inAnfuehrung)
        return false;
    QString adresse = s;
    if (auf >= 0) {
        // This also catches a missing ">": for "<x" zu is still -1, while the last index is 1.
        if (zu != s.size() - 1)
            return false;
        // In "A <x>" the brackets are at 2 and 4, so one character from index 3 is the address and
        // the two before the bracket are the name.
        adresse = s.mid(auf + 1, zu - auf - 1).trimmed();
        a.name = nameAusText(s.left(auf));
    }
    a.adresse = AdressePruefen(adresse);
    return !a.adresse.isEmpty();
}

} // namespace

QString KopfzeilenText(const QString& text) {
    // A run of control characters becomes one space, so CR LF between two words leaves a single
    // gap. Ordinary spaces are kept and not merged with it.
    QString s;
    s.reserve(text.size());
    bool warLuecke = false;
    for (QChar c : text) {
        if (steuerzeichen(c)) {
            if (!warLuecke)
                s += QLatin1Char(' ');
            warLuecke = true;
            continue;
        }
        warLuecke = false;
        s += c;
    }
    return s;
}

QString AdressePruefen(const QString& adresse) {
    if (adresse.size() > 254 || adresse.count(QLatin1Char('@')) != 1)
        return {};
    const qsizetype at = adresse.indexOf(QLatin1Char('@'));
    const QString lokal = adresse.left(at);
    if (!lokalerTeilGueltig(lokal))
        return {};
    const QString domain = domainPruefen(adresse.mid(at + 1));
    if (domain.isEmpty())
        return {};
    const QString ergebnis = lokal + QLatin1Char('@') + domain;
    // Measured again because the ASCII form can be longer than the typed domain, and two parts
    // within their own limits, 64 and 253, can still exceed 254 together.
    return ergebnis.size() <= 254 ? ergebnis : QString();
}

TAdresszerlegung AdressenZerlegen(const QString& text) {
    TAdresszerlegung z;
    for (const QString& stueck : stuecke(text)) {
        // Skips the gaps left by a trailing or doubled separator, so "x;" is one address and not
        // an error.
        if (stueck.trimmed().isEmpty())
            continue;
        TMailAdresse a;
        if (!stueckLesen(stueck, a)) {
            // Addresses already read are dropped, so a caller never gets part of the list.
            z.adressen.clear();
            z.gueltig = false;
            z.ungueltig = KopfzeilenText(stueck).trimmed();
            return z;
        }
        z.adressen << a;
    }
    return z;
}

// The address is inserted as it stands, so it should have been through AdressePruefen before.
QString AdresseMitName(const QString& adresse, const QString& name) {
    const QString n = KopfzeilenText(name).trimmed();
    if (n.isEmpty())
        return adresse;
    bool anfuehren = false;
    for (QChar c : n) {
        if (QStringView(u",;<>\"\\@()[]:").contains(c))
            anfuehren = true;
    }
    // Passing both values to one arg() call keeps a "%2" inside the name from being replaced by
    // the address.
    if (!anfuehren)
        return QStringLiteral("%1 <%2>").arg(n, adresse);
    QString maskiert = n;
    // Backslashes have to be doubled first; the other way round, the ones added in front of quotes
    // would be doubled too and the quotes would end the name early.
    maskiert.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    maskiert.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QStringLiteral("\"%1\" <%2>").arg(maskiert, adresse);
}
