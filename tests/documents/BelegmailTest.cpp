// The document mail's wording: greetings, the sentences by kind and form of address,
// subjects, recipients and the log line.

#include "documents/Belegmail.h"
#include "store/Datum.h"

#include <gtest/gtest.h>

namespace {

// Every customer built here carries the same Briefanrede, whatever Anrede and Vorname say. An
// expected "Sehr geehrter Herr Maier," therefore shows that the greeting was taken from the stored
// field and not put together from the other two. The addresses default to empty, which is the case
// without a recipient.
AdresseSatz kunde(const char* anrede, const char* vorname, const char* emailD = "",
                  const char* emailP = "") {
    AdresseSatz a{};
    a.Anrede.setzen(QString::fromUtf8(anrede));
    a.Vorname.setzen(QString::fromUtf8(vorname));
    a.Briefanrede.setzen(QStringLiteral("Sehr geehrter Herr Maier,"));
    a.EmailD.setzen(QString::fromUtf8(emailD));
    a.EmailP.setzen(QString::fromUtf8(emailP));
    return a;
}

// The fixed date 3 December 2026 reappears as 03.12.2026 in the expected texts below, so changing
// it breaks them. A single-digit day that differs from the month shows both the zero padding and
// the order of day and month. Fields not set here stay zeroed.
VorgangSatz beleg(std::uint8_t art, const char* nummer) {
    VorgangSatz v{};
    v.Art = art;
    v.Vorgangsnummer.setzen(QString::fromUtf8(nummer));
    v.Datum = Datum::ausDatum(QDate(2026, 12, 3));
    return v;
}

} // namespace

TEST(Belegmail, AnredeUndEmpfaenger) {
    // With true the greeting is built from the Vorname, and Anrede picks the ending: "Herr" gives
    // "lieber", "Frau" gives "liebe". Both calls use "Klaus", so the first name cannot be what
    // decides.
    EXPECT_EQ(Belegmail::Anrede(kunde("Herr", "Klaus"), true),
              QStringLiteral("Hallo lieber Klaus,"));
    EXPECT_EQ(Belegmail::Anrede(kunde("Frau", "Klaus"), true),
              QStringLiteral("Hallo liebe Klaus,"));
    EXPECT_EQ(Belegmail::Anrede(kunde("Herr", "Klaus"), false),
              QStringLiteral("Sehr geehrter Herr Maier,"));
    // EmailD comes before EmailP, joined by a semicolon without a space; a single address stands
    // without a separator.
    EXPECT_EQ(Belegmail::Empfaenger(kunde("", "", "d@x.de", "p@x.de")),
              QStringLiteral("d@x.de;p@x.de"));
    EXPECT_EQ(Belegmail::Empfaenger(kunde("", "", "", "p@x.de")), QStringLiteral("p@x.de"));
    // Without an address Empfaenger returns a readable sentence, not an empty string. Testing its
    // result for emptiness would miss this case, which is why HatEmpfaenger answers the question
    // separately.
    EXPECT_EQ(Belegmail::Empfaenger(kunde("", "")),
              QStringLiteral("keine Email-Adresse hinterlegt."));
    EXPECT_FALSE(Belegmail::HatEmpfaenger(kunde("", "")));
}

TEST(Belegmail, VorgangsmailNachArtUndAnrede) {
    const TBelegmail l =
        Belegmail::Vorgangsmail(beleg(TVorgangsart::Lieferschein, "LI-2026-004"),
                                kunde("Herr", "Klaus", "k@x.de"), false, QStringLiteral("TEXT"));
    EXPECT_EQ(l.betreff, QStringLiteral("Ihr Lieferschein Nr. LI-2026-004 - als nur-Text"));
    // The whole text is compared here, including the CRLF line ends and the place of the passed
    // text: after the sentence about the attachment, closed by one more CRLF.
    EXPECT_EQ(l.text,
              QStringLiteral("Sehr geehrter Herr Maier,\r\n\r\n"
                             "herzlichen Dank für Ihre Bestellung.\r\n"
                             "untenstehend finden Sie unseren Lieferschein Nr. LI-2026-004 "
                             "vom 03.12.2026 in barrierefreier Form.\r\n"
                             "Die PDF-Datei mit dem druckbaren Lieferschein ist dieser Mail "
                             "als Anlage beigefügt.\r\nTEXT\r\n"));
    // This customer has no mail address, yet the mail is still composed; the wording does not
    // depend on a recipient.
    const TBelegmail a = Belegmail::Vorgangsmail(beleg(TVorgangsart::Angebot, "AN-2026-001"),
                                                 kunde("Frau", "Eva"), true, QString());
    EXPECT_EQ(a.betreff, QStringLiteral("Dein Angebot Nr. AN-2026-001 - als nur-Text"));
    EXPECT_TRUE(a.text.contains(
        QStringLiteral("vielen Dank für deine Anfrage und dein Interesse an unseren Produkten")));
    EXPECT_TRUE(a.text.contains(QStringLiteral("untenstehend findest du unser Angebot Nr.")));
    // The kind also governs the German grammar: "Ihre", "unsere" and "der druckbaren Rechnung"
    // here, against "Ihr", "unseren" and "dem druckbaren Lieferschein" above.
    const TBelegmail r = Belegmail::Vorgangsmail(beleg(TVorgangsart::Rechnung, "RE-2026-002"),
                                                 kunde("Frau", "Eva"), false, QString());
    EXPECT_EQ(r.betreff, QStringLiteral("Ihre Rechnung Nr. RE-2026-002 - als nur-Text"));
    EXPECT_TRUE(r.text.contains(QStringLiteral("finden Sie unsere Rechnung Nr.")));
    EXPECT_TRUE(r.text.contains(QStringLiteral("mit der druckbaren Rechnung")));
}

TEST(Belegmail, AngebotsnachfrageUndProtokoll) {
    const TBelegmail n =
        Belegmail::Angebotsnachfrage(beleg(TVorgangsart::Angebot, "AN-2026-001"),
                                     kunde("Herr", "Klaus"), true, QStringLiteral("Gruß"));
    EXPECT_EQ(n.betreff, QStringLiteral("Nachfrage zu unserem Angebot AN-2026-001 vom 03.12.2026"));
    // This document sets only kind, number and date, so nothing follows "über " and the line keeps
    // its trailing space.
    EXPECT_TRUE(n.text.startsWith(QStringLiteral(
        "Hallo lieber Klaus,\r\n\r\nam 03.12.2026 haben wir dir unser Angebot Nr. AN-2026-001\r\n"
        "über \r\nzugesandt.\r\nWir würden gern wissen, wie der Stand")));
    // The closing text comes last, after an empty line and with no line end behind it, unlike in
    // Vorgangsmail.
    EXPECT_TRUE(n.text.endsWith(QStringLiteral("\r\n\r\nGruß")));
    // The date in the log line is the passed time of sending, 16.12.2026, not the document's own
    // 03.12.2026. Hour and minute are padded to two digits, and the document number does not
    // appear.
    EXPECT_EQ(Belegmail::Protokollzeile(
                  beleg(TVorgangsart::Rechnung, "RE-1"), true, QStringLiteral("Anna"),
                  QDateTime(QDate(2026, 12, 16), QTime(9, 5)), QStringLiteral("k@x.de")),
              QStringLiteral("Rechnung per Mail von Anna am 16.12.2026 um 09:05 Uhr versand.\r\n"
                             "An: k@x.de"));
}
