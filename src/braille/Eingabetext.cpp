/*
 * Splits HTML or plain text into lines for the translation; IstHtml tells which of the two a text
 * is. AusHtml walks once through the source and passes characters, decoded entities and the effect
 * of tags to a Zeilenbau, which decides when a blank or a line break really appears. AusText does
 * without it, because in plain text the line breaks and inner blanks count as written.
 */
#include "Eingabetext.h"

#include <QHash>
#include <algorithm>

namespace {

// The no-break space counts as a blank, so "&nbsp;" merges with its neighbours and a paragraph
// holding nothing else yields no line.
bool leerzeichen(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
           c == QLatin1Char('\r') || c == QLatin1Char('\f') || c == QChar(0xA0);
}

// The named entities of German letters and office text; everything else in the old
// lists is plain Windows-1252 text.
const QHash<QString, char16_t>& benannte() {
    // The lookup respects case, since "Auml" and "auml" are different letters.
    static const QHash<QString, char16_t> t = {
        {QStringLiteral("amp"), u'&'},    {QStringLiteral("lt"), u'<'},
        {QStringLiteral("gt"), u'>'},     {QStringLiteral("quot"), u'"'},
        {QStringLiteral("apos"), u'\''},  {QStringLiteral("nbsp"), u'\u00A0'},
        {QStringLiteral("auml"), u'ä'},   {QStringLiteral("ouml"), u'ö'},
        {QStringLiteral("uuml"), u'ü'},   {QStringLiteral("Auml"), u'Ä'},
        {QStringLiteral("Ouml"), u'Ö'},   {QStringLiteral("Uuml"), u'Ü'},
        {QStringLiteral("szlig"), u'ß'},  {QStringLiteral("euro"), u'€'},
        {QStringLiteral("sect"), u'§'},   {QStringLiteral("deg"), u'°'},
        {QStringLiteral("ndash"), u'–'},  {QStringLiteral("mdash"), u'—'},
        {QStringLiteral("bdquo"), u'„'},  {QStringLiteral("ldquo"), u'“'},
        {QStringLiteral("rdquo"), u'”'},  {QStringLiteral("sbquo"), u'‚'},
        {QStringLiteral("lsquo"), u'‘'},  {QStringLiteral("rsquo"), u'’'},
        {QStringLiteral("laquo"), u'«'},  {QStringLiteral("raquo"), u'»'},
        {QStringLiteral("hellip"), u'…'}, {QStringLiteral("middot"), u'·'},
        {QStringLiteral("eacute"), u'é'}, {QStringLiteral("egrave"), u'è'},
        {QStringLiteral("agrave"), u'à'}, {QStringLiteral("ccedil"), u'ç'},
        {QStringLiteral("copy"), u'©'},   {QStringLiteral("reg"), u'®'},
    };
    return t;
}

// The entity at `text[i]` == '&': its characters and its length, or nothing when it is
// none (a lone "&" in a text stays as it is).
bool entitaet(QStringView text, qsizetype i, QString* zeichen, qsizetype* laenge) {
    const qsizetype ende = text.indexOf(QLatin1Char(';'), i + 1);
    // Allows at most 11 characters between '&' and ';', so a lone "&" does not pair up with a
    // semicolon far behind it.
    if (ende < 0 || ende - i > 12)
        return false;
    const QStringView name = text.sliced(i + 1, ende - i - 1);
    if (name.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        const bool hex =
            name.size() > 1 && (name[1] == QLatin1Char('x') || name[1] == QLatin1Char('X'));
        // "&#x20AC;" skips "#x" and reads 20AC in base 16, "&#8364;" skips "#" and reads base 10;
        // both give the euro sign. With no digits left, toUInt fails.
        const uint wert = name.sliced(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
        // Zero, values beyond the Unicode range and single surrogates are no characters; such an
        // entity stays in the text as written.
        if (!ok || wert == 0 || wert > 0x10FFFF || (wert >= 0xD800 && wert <= 0xDFFF))
            return false;
        // A value above 0xFFFF becomes two QChars, which is why the result is a string.
        const char32_t c = wert;
        *zeichen = QString::fromUcs4(&c, 1);
    } else {
        const auto it = benannte().constFind(name.toString());
        if (it == benannte().constEnd())
            return false;
        *zeichen = QChar(*it);
    }
    *laenge = ende - i + 1;
    return true;
}

// Collects the lines; breaks are held back until the next text, so that a run of block
// tags gives one empty line and nothing is left at the start or the end.
class Zeilenbau {
public:
    // Blanks and breaks are only noted and take effect with the next visible character. For
    // "<p>a</p> <p>b</p>", the 'b' finds two breaks pending, stores "a" and an empty line, and
    // starts a new line.
    void Text(QChar c) {
        if (leerzeichen(c)) {
            blank_ = true;
            return;
        }
        // Before the first visible character there is nothing to separate, so pending breaks and
        // blanks are dropped.
        if (!zeilen_.isEmpty() || !zeile_.isEmpty()) {
            // A break outranks a blank, so no line starts or ends with one.
            if (umbrueche_ > 0) {
                zeilen_.append(zeile_);
                zeile_.clear();
                if (umbrueche_ > 1)
                    zeilen_.append(QString());
            } else if (blank_ && !zeile_.isEmpty()) {
                zeile_.append(QLatin1Char(' '));
            }
        }
        umbrueche_ = 0;
        blank_ = false;
        zeile_.append(c);
    }
    // <br>: every one ends a line, so two of them give an empty one.
    void Zeilenende() { umbrueche_ = std::min(umbrueche_ + 1, 2); }
    // Does not add up: "</tr><tr>" gives one line end, and a paragraph break already pending
    // stays.
    void Zeile() { umbrueche_ = std::max(umbrueche_, 1); }
    void Absatz() { umbrueche_ = 2; }
    void Blank() { blank_ = true; }
    // Breaks still pending are dropped. The last line is not cleared, so this is to be called
    // once, at the end.
    QStringList Ende() {
        if (!zeile_.isEmpty())
            zeilen_.append(zeile_);
        return zeilen_;
    }

private:
    QStringList zeilen_;
    QString zeile_;
    // 0: none pending, 1: a new line, 2: a new line after an empty one.
    int umbrueche_ = 0;
    bool blank_ = false;
};

bool buchstabe(QChar c) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

} // namespace

QStringList Eingabetext::AusHtml(QStringView html) {
    // Opening and closing tags of these names act alike; Zeilenbau merges the two breaks.
    static const QStringList absatz = {
        QStringLiteral("p"),     QStringLiteral("div"),        QStringLiteral("h1"),
        QStringLiteral("h2"),    QStringLiteral("h3"),         QStringLiteral("h4"),
        QStringLiteral("h5"),    QStringLiteral("h6"),         QStringLiteral("ul"),
        QStringLiteral("ol"),    QStringLiteral("dl"),         QStringLiteral("li"),
        QStringLiteral("table"), QStringLiteral("blockquote"), QStringLiteral("hr"),
        QStringLiteral("pre"),   QStringLiteral("body")};
    static const QStringList zeile = {QStringLiteral("tr"), QStringLiteral("dt"),
                                      QStringLiteral("dd"), QStringLiteral("caption")};
    static const QStringList ohneInhalt = {QStringLiteral("title"), QStringLiteral("script"),
                                           QStringLiteral("style")};
    Zeilenbau bau;
    qsizetype i = 0;
    const qsizetype n = html.size();
    while (i < n) {
        const QChar c = html[i];
        if (c == QLatin1Char('&')) {
            QString zeichen;
            qsizetype laenge = 0;
            if (entitaet(html, i, &zeichen, &laenge)) {
                // Decoded characters go straight to the text, so "&lt;b>" shows as "<b>" and is
                // not read as a tag.
                for (QChar z : std::as_const(zeichen))
                    bau.Text(z);
                i += laenge;
            } else {
                bau.Text(c);
                ++i;
            }
            continue;
        }
        // '<' opens a tag only before a letter, '/', '!' or '?'; in "3 < 4" it stays text.
        const bool tag = c == QLatin1Char('<') && i + 1 < n &&
                         (buchstabe(html[i + 1]) || html[i + 1] == QLatin1Char('/') ||
                          html[i + 1] == QLatin1Char('!') || html[i + 1] == QLatin1Char('?'));
        if (!tag) {
            bau.Text(c);
            ++i;
            continue;
        }
        if (html.sliced(i).startsWith(QLatin1String("<!--"))) {
            // A comment may contain '>' and quotes, so it is skipped before the tag scan. Without
            // an end it takes the rest of the text.
            const qsizetype ende = html.indexOf(QLatin1String("-->"), i + 4);
            i = ende < 0 ? n : ende + 3;
            continue;
        }
        // The tag up to its '>', quoted attribute values passed over.
        qsizetype j = i + 1;
        // Null means that no quote is open. In <a title="x > y"> the first '>' is passed over, and
        // only the same kind of quote closes the value.
        QChar anfuehrung;
        for (; j < n; ++j) {
            if (!anfuehrung.isNull()) {
                if (html[j] == anfuehrung)
                    anfuehrung = QChar();
            } else if (html[j] == QLatin1Char('"') || html[j] == QLatin1Char('\'')) {
                anfuehrung = html[j];
            } else if (html[j] == QLatin1Char('>')) {
                break;
            }
        }
        qsizetype k = i + 1;
        if (k < n && html[k] == QLatin1Char('/'))
            ++k;
        qsizetype nameEnde = k;
        // Digits belong to the name because of "h1" to "h6". "<br/>" gives "br", while "<!DOCTYPE
        // html>" gives an empty name, matches no list and vanishes.
        while (nameEnde < j && (buchstabe(html[nameEnde]) || html[nameEnde].isDigit()))
            ++nameEnde;
        const QString name = html.sliced(k, nameEnde - k).toString().toLower();
        const bool schliessend = html[i + 1] == QLatin1Char('/');
        // Must come before the branches below, as the skipping of script and style searches on
        // from here. A tag without '>' swallows the rest.
        i = j < n ? j + 1 : n;

        if (name == QLatin1String("br")) {
            bau.Zeilenende();
        } else if (absatz.contains(name)) {
            bau.Absatz();
        } else if (zeile.contains(name)) {
            bau.Zeile();
        } else if (name == QLatin1String("td") || name == QLatin1String("th")) {
            bau.Blank();
        } else if (!schliessend && ohneInhalt.contains(name)) {
            // Jumps to the closing tag without reading tags between, so a '<' in a script does no
            // harm. The pattern leaves out '>' so that "</script >" is found too.
            const qsizetype ende =
                html.indexOf(QStringLiteral("</%1").arg(name), i, Qt::CaseInsensitive);
            if (ende >= 0) {
                const qsizetype schluss = html.indexOf(QLatin1Char('>'), ende);
                i = schluss < 0 ? n : schluss + 1;
            } else {
                // Without a closing tag the rest counts as content to be left out.
                i = n;
            }
        }
    }
    return bau.Ende();
}

QStringList Eingabetext::AusText(QStringView text) {
    QString t = text.toString();
    // The pair goes first; if single CRs were replaced before it, each CR LF would give two line
    // ends.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (QChar& c : t) {
        if (c != QLatin1Char('\n') && (c.category() == QChar::Other_Control || c == QChar(0xA0)))
            c = QLatin1Char(' ');
    }
    // "a\n\nb\n" splits into "a", "", "b" and ""; the last one is removed below, the empty line in
    // the middle stays. An empty text gives no lines.
    QStringList zeilen = t.split(QLatin1Char('\n'));
    // The line end of the last line ends no further line.
    if (!zeilen.isEmpty() && zeilen.last().isEmpty())
        zeilen.removeLast();
    for (QString& z : zeilen) {
        // Blanks at the start stay, as they may be indentation; a line of blanks becomes an empty
        // line.
        while (z.endsWith(QLatin1Char(' ')))
            z.chop(1);
    }
    return zeilen;
}

bool Eingabetext::IstHtml(const QString& pfad, QStringView text) {
    // The name is enough: such a file counts as HTML even when it starts with plain text.
    if (pfad.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive) ||
        pfad.endsWith(QLatin1String(".html"), Qt::CaseInsensitive))
        return true;
    for (QChar c : text) {
        // A byte order mark is passed over like a blank, since it would hide the '<' behind it.
        if (!leerzeichen(c) && c != QChar(0xFEFF))
            return c == QLatin1Char('<');
    }
    // Empty or blank text is treated as plain text.
    return false;
}
