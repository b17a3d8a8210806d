/*
 * Adds up a document's lines into one row per VAT rate and then into net, VAT and gross. Both
 * public calculations run through the same function and differ only in where the tax is rounded:
 * once on each rate's sum, or line by line. The signs for a cancellation are turned last, after
 * the range checks. A refusal returns early, with the figures only partly worked out.
 */
#include "Summen.h"

#include "Geld.h"

#include <algorithm>

namespace Summen {

namespace {

QString zuGross(const QString& was, std::int64_t cent) {
    return QStringLiteral("%1 (%2) ist zu groß: Beträge bis %3 kann der Vorgang speichern.")
        .arg(was, Geld::Waehrungstext(cent), Geld::Waehrungstext(Geld::Hoechstbetrag));
}

} // namespace

bool NettoZeile(std::int32_t menge, std::int32_t preis, std::int64_t& netto) {
    // Widened before multiplying, so the product of two 32-bit values cannot overflow. It is set
    // even when refused, because the error message shows it.
    netto = std::int64_t{menge} * preis;
    return Geld::PasstInSatz(netto);
}

namespace {

TSummenergebnis rechnen(std::span<const TPositionswert> positionen, bool keineMwSt, bool storno,
                        bool zeilenweise) {
    TSummenergebnis e;
    TBelegsummen& s = e.summen;
    s.keineMwSt = keineMwSt;
    s.storno = storno;
    for (std::size_t i = 0; i < positionen.size(); ++i) {
        const TPositionswert& p = positionen[i];
        std::int64_t netto = 0;
        if (!NettoZeile(p.menge, p.preis, netto)) {
            e.fehler = zuGross(QStringLiteral("Position %1: %2 × %3")
                                   .arg(i + 1)
                                   .arg(p.menge)
                                   .arg(Geld::Betragstext(p.preis)),
                               netto);
            return e;
        }
        // Without VAT all lines get rate 0 and so meet in a single row.
        const std::uint8_t satz = keineMwSt ? 0 : p.ustSatz;
        auto it = std::find_if(s.steuern.begin(), s.steuern.end(),
                               [&](const TSteuerzeile& z) { return z.satz == satz; });
        if (it == s.steuern.end())
            it = s.steuern.insert(s.steuern.end(), TSteuerzeile{satz, 0, 0});
        it->netto += netto;
        if (zeilenweise)
            it->steuer += Geld::BruttoZeile(netto, satz) - netto;
    }
    std::sort(s.steuern.begin(), s.steuern.end(),
              [](const TSteuerzeile& a, const TSteuerzeile& b) { return a.satz > b.satz; });
    for (TSteuerzeile& z : s.steuern) {
        // Where the two ways part: two lines of 7 cents at 19 % give 1 cent of tax each, 2 in all,
        // when rounded per line, but 14 cents give 2.66 and so 3 when rounded once.
        if (!zeilenweise)
            z.steuer = Geld::SteuerAufSumme(z.netto, z.satz);
        s.netto += z.netto;
        s.mwst += z.steuer;
    }
    s.brutto = s.netto + s.mwst;
    // Lines that fit one by one can still add up to more than the record holds, so the sums are
    // checked again.
    for (const auto& [was, wert] : {std::pair{QStringLiteral("Der Nettobetrag"), s.netto},
                                    std::pair{QStringLiteral("Der Bruttobetrag"), s.brutto}})
        if (!Geld::PasstInSatz(wert)) {
            e.fehler = zuGross(was, wert);
            return e;
        }
    if (storno) {
        // The rows are turned along with the totals so that they still add up. Turning figures
        // already rounded gives a cancellation exactly the invoice's amounts with the opposite
        // sign.
        for (TSteuerzeile& z : s.steuern) {
            z.netto = -z.netto;
            z.steuer = -z.steuer;
        }
        s.netto = -s.netto;
        s.mwst = -s.mwst;
        s.brutto = -s.brutto;
    }
    return e;
}

} // namespace

TSummenergebnis Berechnen(std::span<const TPositionswert> positionen, bool keineMwSt, bool storno) {
    return rechnen(positionen, keineMwSt, storno, false);
}

TSummenergebnis ZeilenweiseBerechnen(std::span<const TPositionswert> positionen, bool keineMwSt,
                                     bool storno) {
    return rechnen(positionen, keineMwSt, storno, true);
}

} // namespace Summen
