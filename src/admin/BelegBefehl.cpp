// tavrion-admin beleg-neu: a document through the real stores, exactly as a workstation
// makes one, with its number drawn; for scripts (orders from a web shop) and tests.

#include "AdminBefehle.h"

#include "customers/Adressen.h"
#include "documents/Artikel.h"
#include "documents/Belegerstellung.h"
#include "documents/Positionen.h"
#include "documents/Vorgaenge.h"
#include "store/Anwesenheit.h"

// Fills one TBelegauftrag from the arguments, checks that the address exists and passes the order
// with the stores to the overload that makes the document. Parsing is finished before the sign-on,
// so a wrong call throws TFehlaufruf before any store is built. What that overload returns decides
// between the printed number and exit code 1.
int BelegAnlegen(const QStringList& argumente, const std::shared_ptr<TStoreUmgebung>& umgebung,
                 const QString& verzeichnis, TAdminAufruf& aufruf) {
    TBelegauftrag auftrag;
    bool artDa = false, adresseDa = false;
    for (qsizetype i = 0; i < argumente.size(); ++i) {
        const QString& a = argumente[i];
        // Each option here takes a value, so a name at the end of the list is a wrong call. The
        // test must come before ++i, which would otherwise read past the end.
        if (i + 1 >= argumente.size())
            throw TFehlaufruf{};
        const QString wert = argumente[++i];
        if (a == QLatin1String("--art") && !artDa) {
            artDa = true;
            // Case is ignored, so "re" selects the same kind as "RE". If no kind matches, art is
            // still 0 after the loop, and the call is refused.
            for (int art = TVorgangsart::Angebot; art <= TVorgangsart::Hoechste; ++art)
                if (wert.compare(Vorgangstexte::ArtText(art, false), Qt::CaseInsensitive) == 0)
                    auftrag.art = static_cast<std::uint8_t>(art);
            if (auftrag.art == 0)
                throw TFehlaufruf{QStringLiteral("Die Vorgangsart \"%1\" kenne ich nicht "
                                                 "(AN, AU, PR, LI, RE, ZA, MA, ST, BE, WE).")
                                      .arg(wert)};
        } else if (a == QLatin1String("--adresse") && !adresseDa) {
            adresseDa = true;
            bool ok = false;
            auftrag.kunde = wert.toInt(&ok);
            if (!ok || auftrag.kunde < 1)
                throw TFehlaufruf{QStringLiteral("--adresse braucht eine Adressnummer.")};
        } else if (a == QLatin1String("--position")) {
            // "2041:3" gives article 2041 and quantity 3. With "2041" or "2041:3:1" the number of
            // parts is wrong, both flags stay false and the call is refused.
            const QStringList teile = wert.split(QLatin1Char(':'));
            bool ok1 = false, ok2 = false;
            TBelegauftrag::TPosten p;
            if (teile.size() == 2) {
                p.artikel = teile[0].toInt(&ok1);
                p.menge = teile[1].toInt(&ok2);
            }
            if (!ok1 || !ok2)
                throw TFehlaufruf{
                    QStringLiteral("--position erwartet ARTIKEL:MENGE, nicht \"%1\".").arg(wert)};
            auftrag.posten.push_back(p);
        } else {
            // A second --art or --adresse also lands here, because its flag is already set; only
            // --position may repeat.
            throw TFehlaufruf{};
        }
    }
    if (!artDa || !adresseDa)
        throw TFehlaufruf{};

    auto anwesend = TAnwesenheit::anmelden(verzeichnis);
    {
        TAdressen adressen(umgebung, [] { return true; });
        adressen.Laden(true);
        // An unknown address shows by a returned Nummer that differs from the one asked for. The
        // block ends the life of the address store before the other stores are made.
        if (adressen.AdresseMitNummer(auftrag.kunde).Nummer != auftrag.kunde) {
            aufruf.fehler << "Eine Adresse mit der Nummer " << auftrag.kunde << " gibt es nicht."
                          << Qt::endl;
            return 1;
        }
    }
    TArtikels artikel(umgebung, [] { return true; });
    artikel.Laden();
    TwwVorgaenge vorgaenge(umgebung, {});
    TwwPositionen positionen(umgebung);
    auftrag.jetzt = umgebung->jetzt();
    // The argument types select another overload of this name, so this is no recursion.
    const TBelegergebnis e = ::BelegAnlegen(vorgaenge, artikel, positionen, auftrag);
    if (!e.status) {
        aufruf.fehler << e.status.text() << Qt::endl;
        return 1;
    }
    aufruf.aus << e.vorgangsnummer << Qt::endl;
    return 0;
}
