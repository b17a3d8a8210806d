// Braille lines on the embosser's paper: breaking at blank cells, pages by form feed.

#include "braille/Seitenformat.h"
#include "hilfe/TestHilfe.h"

#include <gtest/gtest.h>

TEST(BrailleSeiten, UmbrechenAnBlanks) {
    struct Fall {
        QString braille;
        int laenge;
        QStringList zeilen;
    };
    const Fall faelle[] = {
        {"", 10, {""}},
        {"ABC DEF", 10, {"ABC DEF"}},
        {"ABCDE FGHIJ KL", 11, {"ABCDE FGHIJ", "KL"}},          // the line is exactly full
        {"ABCDE FGHIJ KL", 10, {"ABCDE", "FGHIJ KL"}},          // blank right after a full line
        {"AB   CD   EF  ", 5, {"AB", "CD", "EF"}},              // blanks at a break vanish
        {"ABCDEFGHIJKLMNO PQ", 10, {"ABCDEFGHIJ", "KLMNO PQ"}}, // a long word is cut
        {"   EINRUECKEN", 8, {"   EINRU", "ECKEN"}},            // the indent stays
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(Seitenformat::Umbrechen(f.braille, f.laenge, u' '), f.zeilen)
            << f.braille.toStdString();
    // Unicode Braille breaks at the blank pattern, not at a space.
    const QChar b(0x2800);
    EXPECT_EQ(Seitenformat::Umbrechen(QStringLiteral("\u2801\u2803\u2800\u2809 \u2819"), 3, b),
              QStringList({QStringLiteral("\u2801\u2803"), QStringLiteral("\u2809 \u2819")}));
}

TEST(BrailleSeiten, SeitenMitSeitenvorschub) {
    // Page length 2: a form feed before lines 3 and 5; the empty line that would open
    // page 3 only parted paragraphs and is dropped, and no form feed trails at the end.
    EXPECT_EQ(Seitenformat::Setzen({"A", "B", "C", "D", "", "E"}, 2),
              "A\r\nB\r\n\fC\r\nD\r\n\fE\r\n");
    EXPECT_EQ(Seitenformat::Setzen({"A", "", "B"}, 0), "A\r\n\r\nB\r\n");
    EXPECT_EQ(Seitenformat::Setzen({}, 25), "");
}
