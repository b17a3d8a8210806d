// The text the converter translates: the HTML of the lists and plain texts as lines.

#include "braille/Eingabetext.h"
#include "hilfe/TestHilfe.h"

#include <gtest/gtest.h>

// Checks how HTML and plain text become the lines handed to the Braille translation, and how the
// two are told apart. AusHtml is held against whole lists of lines, so a missing or an extra empty
// line fails as well. AusText and IstHtml are checked with short inputs.
TEST(BrailleEingabe, HtmlDerListen) {
    struct Fall {
        const char* was;
        QString html;
        QStringList zeilen;
    };
    // Line ends in the source count as blanks and runs of blanks become one; the lines come from
    // the tags. A <br> right before </li> adds no empty line, while headings, lists, tables and
    // paragraphs are parted by exactly one.
    const Fall faelle[] = {
        {"Terminliste: Überschrift, Einträge mit Zeilen, leere Zeile zwischen den Einträgen",
         "<html>\r\n<head>\r\n<title>Liste</title>\r\n</head>\r\n<body>\r\n"
         "<h1>Termin&uuml;bersicht  alle Termine</h1>\r\n<ul>\r\n"
         "<li>\r\nMontag, 06.05.2024<br>\r\n14,30 bis 15,00 Uhr<br>\r\nM&uuml;ller &amp; "
         "S&ouml;hne<br>\r\nBitte Stra&szlig;e pr&uuml;fen</li>\r\n"
         "<li>Dienstag, 07.05.2024<br>Feier</li>\r\n</ul>\r\n</body>\r\n</html>\r\n",
         {"Terminübersicht alle Termine", "", "Montag, 06.05.2024", "14,30 bis 15,00 Uhr",
          "Müller & Söhne", "Bitte Straße prüfen", "", "Dienstag, 07.05.2024", "Feier"}},
        {"Vorgangsliste: Summe nach der Liste",
         "<h1>Vorg&auml;nge</h1><ul><li>4711 vom 01.02.2024<br>M&Uuml;LLER<br>12,50 "
         "&euro;<br></li></ul><br>Gesamt: 12,50 &euro;",
         {"Vorgänge", "", "4711 vom 01.02.2024", "MÜLLER", "12,50 €", "", "Gesamt: 12,50 €"}},
        {"Tabelle: eine Zeile je Reihe, Zellen durch ein Blank getrennt",
         "<table><tr><th>Name</th><th>Ort</th></tr>\n<tr><td>&Auml;rger</td><td>&Ouml;d</td>"
         "</tr></table>danach",
         {"Name Ort", "Ärger Öd", "", "danach"}},
        {"Absätze, zwei <br> geben eine leere Zeile, Blanks laufen zusammen",
         "<p>eins\r\n   zwei</p><p>drei<br><br>vier<br/>f&uuml;nf</p>",
         {"eins zwei", "", "drei", "", "vier", "fünf"}},
        {"Zeichenreferenzen; Unbekanntes bleibt stehen",
         "&#228;&#xDF;&#X41; &lt;a&gt; &quot;x&quot; &Uuml;ber&nbsp;alles &foo; A & B a < b "
         "&#0; &#xD800;",
         {"äßA <a> \"x\" Über alles &foo; A & B a < b &#0; &#xD800;"}},
        {"Kommentare, Skripte, Stil und Attribute mit '>' fallen weg",
         "<!DOCTYPE html><style>p{x:1}</style><SCRIPT>if (a<b) x();</SCRIPT><!-- <p>nicht "
         "</p> --><P CLASS=\"a>b\">Text</P>",
         {"Text"}},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(Eingabetext::AusHtml(f.html), f.zeilen) << f.was;
}

TEST(BrailleEingabe, TextUndErkennung) {
    // CR LF, LF and CR each end a line, a tab becomes a blank and blanks at the end of a line go.
    // The last line end opens no further line.
    EXPECT_EQ(Eingabetext::AusText(u"Grüße\r\n\r\nZeile\tmit Tab  \nLF\rCR\r\n"),
              QStringList({"Grüße", "", "Zeile mit Tab", "LF", "CR"}));
    EXPECT_EQ(Eingabetext::AusText(u"ohne Zeilenende"), QStringList({"ohne Zeilenende"}));

    // The extension alone is enough, in any case and whatever the content.
    EXPECT_TRUE(Eingabetext::IstHtml("/tmp/terminliste.htm", u"Text"));
    EXPECT_TRUE(Eingabetext::IstHtml("/tmp/LISTE.HTML", u""));
    // Otherwise the text has to begin with the tag, leading white space aside; a "<" further on,
    // as in "<Anrede>", does not count. A file named just "htm" has no extension.
    EXPECT_TRUE(Eingabetext::IstHtml("/tmp/brief.txt", u" \r\n<html>"));
    EXPECT_FALSE(Eingabetext::IstHtml("/tmp/brief.txt", u"Sehr geehrte <Anrede>"));
    EXPECT_FALSE(Eingabetext::IstHtml("/tmp/htm", u""));
}
