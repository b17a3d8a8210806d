/*
 * Builds the two descriptions through which the administrator's tool handles address files. The
 * current one starts from the general description with flags and adds a table that ties each
 * output name to a member of AdresseSatz; the old one has no field table, only its record size and
 * a check of its own. Both draw on TAdressen::Beschreibung, so their error text matches the
 * register's.
 */
#include "AdressenRegister.h"

#include "Adressen.h"
#include "store/Pruefung.h"

TRegisterBeschreibung AdressenRegister() {
    TRegisterBeschreibung b = BeschreibungMitKennzeichen<TAdresse>(
        QStringLiteral("adressen"), QStringLiteral("Adressen"), TAdressen::Beschreibung());
    using S = AdresseSatz;
    // The quoted names are independent of the member pointers: renaming a member leaves the output
    // name as it is, and a new field of the record shows up only when it is added here.
    // Textposition and Textlaenge come twice, as plain numbers and again under Memotext, which
    // needs them to find the remark.
    b.felder = TFelder<S>()
                   .Zahl("Nummer", &S::Nummer)
                   .Wahr("Geloescht", &S::Geloescht)
                   .Wahr("Gesperrt", &S::Gesperrt)
                   .Zahl("Textposition", &S::Textposition)
                   .Zahl("Textlaenge", &S::Textlaenge)
                   .Zeitpunkt("Zeitstempel", &S::Zeitstempel)
                   .Zahl("Bearbeiter", &S::Bearbeiter)
                   .Zahl("Merkmale", &S::Merkmale)
                   .Text("Suchbegriff", &S::Suchbegriff)
                   .Text("Anrede", &S::Anrede)
                   .Text("Titel", &S::Titel)
                   .Text("Nachname", &S::Nachname)
                   .Text("Vorname", &S::Vorname)
                   .Text("Zusatz", &S::Zusatz)
                   .Text("Kontaktperson", &S::Kontaktperson)
                   .Text("Briefanrede", &S::Briefanrede)
                   .Text("Strasse", &S::Strasse)
                   .Text("Land", &S::Land)
                   .Text("Plz", &S::Plz)
                   .Text("Ort", &S::Ort)
                   .Text("Postfach", &S::Postfach)
                   .Text("PfPlz", &S::PfPlz)
                   .Text("TelefonD", &S::TelefonD)
                   .Text("TelefonP", &S::TelefonP)
                   .Text("Mobil", &S::Mobil)
                   .Text("EmailD", &S::EmailD)
                   .Text("EmailP", &S::EmailP)
                   .Text("ErhaeltNewsletter", &S::ErhaeltNewsletter)
                   .Text("Fax", &S::Fax)
                   .Zeitpunkt("Geburtsdatum", &S::Geburtsdatum)
                   .Wahr("Punktschriftleser", &S::Punktschriftleser)
                   .Zahl("Behinderung", &S::Behinderung)
                   .Text("Kasse", &S::Kasse)
                   .Text("Kundennummer", &S::Kundennummer)
                   .Text("FremdeKundennummer", &S::FremdeKundennummer)
                   .Memotext("Bemerkung", &S::Textposition, &S::Textlaenge)
                   .fertig();
    return b;
}

TRegisterBeschreibung AltAdressenRegister() {
    TRegisterBeschreibung b;
    b.name = QStringLiteral("adressen_004");
    b.mehrzahl = QStringLiteral("Adressen");
    b.art = {QStringLiteral("Adressen_004"), -1, TAdressen::Beschreibung().fehlertext, QString(),
             false};
    // 800 bytes, against 832 in the current layout; the same size goes to AltdateiPruefen below.
    b.satzgroesse = sizeof(AdresseSatz004);
    b.altformat = true;
    // Captures nothing and gets the environment when called, so building the description opens no
    // file.
    b.pruefen = [](const TStoreUmgebung& u) {
        return AltdateiPruefen(u, QStringLiteral("Adressen_004"), sizeof(AdresseSatz004),
                               QStringLiteral("Adressen_005.dat"),
                               QStringLiteral("alte Adressdatei"), QStringLiteral("Adressen"));
    };
    return b;
}
