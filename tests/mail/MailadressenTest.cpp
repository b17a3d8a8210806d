// The address fields: which texts are addresses, how a field splits into recipients, and
// that no name or subject can carry a line break into a mail header.

#include "mail/Mailadressen.h"
#include "hilfe/TestHilfe.h"

#include <gtest/gtest.h>

TEST(Mailadressen, PruefenNimmtNurAdressenOhneFallstricke) {
    const struct {
        const char* eingabe;
        const char* ergebnis; // "" = refused
    } faelle[] = {
        {"a@b.de", "a@b.de"},
        {"Vorname.Nach-name+rechnung@post.example.org",
         "Vorname.Nach-name+rechnung@post.example.org"},
        {"info@Beispiel.DE", "info@beispiel.de"},
        {"info@müller-hilfsmittel.de", "info@xn--mller-hilfsmittel-22b.de"},
        {"", ""},
        {"ab.de", ""},
        {"a@b", ""},     // no top-level domain: the usual typo
        {"a@b.123", ""}, // nor a number as one
        {"a@@b.de", ""},
        {"a@b@c.de", ""},
        {"a b@c.de", ""},
        {".a@b.de", ""},
        {"a.@b.de", ""},
        {"a..b@c.de", ""},
        {"a@-b.de", ""},
        {"a@b..de", ""},
        {"müller@b.de", ""},  // no SMTPUTF8: the local part stays ASCII
        {"\"a b\"@c.de", ""}, // quoted local parts are not sent to
        {"a@b.de\r\nRCPT TO:<x@y.de>", ""},
        {"a@b.de\n", ""},
        {"a@b.de>", ""},
        {"a<b@c.de", ""},
    };
    for (const auto& f : faelle) {
        EXPECT_EQ(AdressePruefen(QString::fromUtf8(f.eingabe)), QString::fromUtf8(f.ergebnis))
            << f.eingabe;
    }
    EXPECT_EQ(AdressePruefen(QString(65, QLatin1Char('a')) + QStringLiteral("@b.de")), QString());
}

TEST(Mailadressen, FelderZerfallenAnKommaUndSemikolon) {
    const struct {
        const char* feld;
        QStringList adressen; // "name|adresse"; empty with `ungueltig` set = refused
        const char* ungueltig;
    } faelle[] = {
        {"a@b.de; c@d.de", {"|a@b.de", "|c@d.de"}, nullptr},
        {"a@b.de,c@d.de;", {"|a@b.de", "|c@d.de"}, nullptr},
        {" ;; a@b.de ; ", {"|a@b.de"}, nullptr},
        {"", {}, nullptr},
        {"<a@b.de>", {"|a@b.de"}, nullptr},
        {"Hans Müller <hans@m.de>; \"Müller, Eva\" <eva@m.de>",
         {"Hans Müller|hans@m.de", "Müller, Eva|eva@m.de"},
         nullptr},
        {"\"Der \\\"Chef\\\"\" <c@m.de>", {"Der \"Chef\"|c@m.de"}, nullptr},
        {"a@b.de; kein-at.de; c@d.de", {}, "kein-at.de"},
        {"Hans <hans@m.de", {}, "Hans <hans@m.de"},
        {"Hans <hans@m.de> x", {}, "Hans <hans@m.de> x"},
        {"Hans\r\nBcc: x@y.de <hans@m.de>", {}, "Hans Bcc: x@y.de <hans@m.de>"},
        {"\x01", {}, ""},
    };
    for (const auto& f : faelle) {
        const TAdresszerlegung z = AdressenZerlegen(QString::fromUtf8(f.feld));
        QStringList gelesen;
        for (const TMailAdresse& a : z.adressen)
            gelesen << a.name + QLatin1Char('|') + a.adresse;
        EXPECT_EQ(gelesen, f.adressen) << f.feld;
        EXPECT_EQ(z.ok(), f.ungueltig == nullptr) << f.feld;
        if (f.ungueltig) {
            EXPECT_EQ(z.ungueltig, QString::fromUtf8(f.ungueltig)) << f.feld;
        }
    }
}

TEST(Mailadressen, NameUndAdresseKommenUnverfaelschtZurueck) {
    // What the window puts into "An:" must read back as the same recipient, whatever
    // the name of the customer holds.
    for (const char* name : {"", "Hans Müller", "Müller, Hans", "Der \"Chef\"", "a\\b <c>",
                             "Firma; Abt. 3", "Zeile\r\nBcc: x@y.de"}) {
        const QString feld = AdresseMitName(QStringLiteral("k@m.de"), QString::fromUtf8(name));
        const TAdresszerlegung z = AdressenZerlegen(feld);
        ASSERT_TRUE(z.ok()) << feld.toStdString();
        ASSERT_EQ(z.adressen.size(), 1) << feld.toStdString();
        EXPECT_EQ(z.adressen[0].adresse, QStringLiteral("k@m.de"));
        EXPECT_EQ(z.adressen[0].name, KopfzeilenText(QString::fromUtf8(name)).trimmed());
        EXPECT_FALSE(feld.contains(QLatin1Char('\n')) || feld.contains(QLatin1Char('\r')));
    }
}

TEST(Mailadressen, KopfzeilenTextKenntKeinenZeilenumbruch) {
    EXPECT_EQ(KopfzeilenText(QStringLiteral("Hallo\r\nBcc: x@y.de")),
              QStringLiteral("Hallo Bcc: x@y.de"));
    EXPECT_EQ(KopfzeilenText(QString::fromUtf8("a\u2028b\u0085c\td\x7f"
                                               "e")),
              QStringLiteral("a b c d e"));
    EXPECT_EQ(KopfzeilenText(QStringLiteral("Grüße – ✓")), QStringLiteral("Grüße – ✓"));
}
