/*
 * Moves a business document through its life: printing, release, delivery, payment, trash and
 * continuation as a document of another kind. Changes to an existing document go through AmSatz,
 * which tests a rule, takes the lock, tests the rule again on the fresh record, applies the change
 * and saves. The calling method then logs the old and the new value, but only after success. A
 * continuation needs two calls: FortfuehrenAnlegen prepares the new document, and
 * FortfuehrenAbschliessen closes the source, fills in items, totals and text and has the number
 * drawn. Refusals, hints and questions come back as a TAblaufAntwort for the user.
 */
#include "Vorgangsablauf.h"

#include "Geld.h"
#include "Positionen.h"
#include "Summenregel.h"
#include "shell/Texte.h"
#include "store/Datum.h"
#include <algorithm>

namespace {

QString statusName(std::uint8_t s) {
    return Vorgangstexte::StatusText(s, true);
}

QString artName(std::uint8_t a, bool plural = false) {
    return Vorgangstexte::ArtText(a, true, plural);
}

// A proforma is left out on purpose of both uses: it never becomes fixed, and ZahlungPruefen has a
// separate answer for it.
bool istRechnungsart(std::uint8_t art) {
    return art == TVorgangsart::Rechnung || art == TVorgangsart::Zahlungserinnerung ||
           art == TVorgangsart::Mahnung;
}

} // namespace

TVorgangsablauf::TVorgangsablauf(TwwVorgaenge& vorgaenge, TVorgangsprotokoll& protokoll,
                                 TAblaufKontext kontext)
    : vorgaenge_(vorgaenge), protokoll_(protokoll), kontext_(std::move(kontext)) {}

// All three conditions must hold. A released invoice that is only printed can still be changed;
// once delivered it is fixed, and it stays so in the later states, which rank higher.
bool TVorgangsablauf::Festgeschrieben(const VorgangSatz& v) {
    return v.Freigabe == TFreigabe::Freigegeben && v.Status >= TVorgangsstatus::Ausgeliefert &&
           (istRechnungsart(v.Art) || v.Art == TVorgangsart::Stornierung);
}

// The wording "sie" fits because the kinds that Festgeschrieben accepts are all feminine in
// German.
QString TVorgangsablauf::FestgeschriebenText(const VorgangSatz& v) {
    return QStringLiteral("%1 %2 ist freigegeben und ausgeliefert und bleibt, wie sie "
                          "hinausging. Korrekturen bitte mit einer Stornierung und einem neuen "
                          "Vorgang.")
        .arg(artName(v.Art), v.Vorgangsnummer.text());
}

// The targets are values of TVorgangsart, so an offer may become 2, 3, 4 or 5, which ends with the
// invoice. FortfuehrenAbschliessen applies this list again under the lock.
std::vector<std::uint8_t> TVorgangsablauf::FortfuehrenZiele(const VorgangSatz& v) {
    // A closed source has no targets either, which is what keeps a document from being continued
    // twice.
    if (v.Status != TVorgangsstatus::Ausgeliefert)
        return {};
    switch (v.Art) {
    case TVorgangsart::Angebot:
        return {2, 3, 4, 5};
    case TVorgangsart::Auftragsbestaetigung:
        return {3, 4, 5};
    case TVorgangsart::Proforma:
        return {4, 5};
    case TVorgangsart::Lieferschein:
        return {5};
    // From here on the chain only leads to a reminder, a dunning letter or a cancellation, each
    // step leaving fewer choices.
    case TVorgangsart::Rechnung:
        return {6, 7, 8};
    case TVorgangsart::Zahlungserinnerung:
        return {7, 8};
    case TVorgangsart::Mahnung:
        return {8};
    case TVorgangsart::Bestellung:
        return {10};
    // Cancellations and goods receipts end a chain.
    default:
        return {};
    }
}

// `regel` may run twice and so must not change anything; `aendern` runs at most once, under the
// lock and directly before the save. Values that a caller captures in `aendern` therefore come
// from the fresh record and not from an outdated list.
TAblaufAntwort
TVorgangsablauf::AmSatz(int index, const std::function<TAblaufAntwort(const TwwVorgang&)>& regel,
                        const std::function<void(TwwVorgang&)>& aendern) {
    // Refuses on the loaded state without touching the lock. A hint or a question is not ok either
    // and ends the operation here.
    if (TAblaufAntwort a = regel(vorgaenge_.Eintrag(index)); !a.ok())
        return a;
    if (!vorgaenge_.Sperren(index))
        return TAblaufAntwort::fehler(
            QStringLiteral("Der Vorgang ist gerade an einem anderen Arbeitsplatz in Arbeit. "
                           "Bitte versuch es gleich noch einmal."));
    // Fetched only after Sperren, because locking brings the entry up to date.
    TwwVorgang& v = vorgaenge_.Eintrag(index);
    // Cleared in memory only; the save that follows writes it and so releases the lock, on the
    // refusal path as well.
    v.Gesperrt = 0;
    // The record as the file holds it now: another workstation may have acted meanwhile.
    if (TAblaufAntwort a = regel(v); !a.ok()) {
        (void)vorgaenge_.Speichern(index);
        // The save before this only gave the lock back. Its result is dropped because the user
        // should hear the refusal.
        return a;
    }
    aendern(v);
    const TStatus st = vorgaenge_.Speichern(index);
    if (!st)
        return TAblaufAntwort::fehler(st.text());
    return {};
}

// Puts a line at the top of the internal remarks and leaves the head text alone: "Kopf$&$alt" with
// the line "neu" becomes "Kopf$&$neu", a line break and "alt". Its callers run it inside the
// change step of AmSatz, so the save there covers the text too.
void TVorgangsablauf::InterneZeileVoranstellen(int index, const QString& zeile) {
    // The text as the memo file holds it now, with whatever others wrote meanwhile.
    vorgaenge_.TexteLaden();
    const QString text = vorgaenge_.Text(index);
    vorgaenge_.TextSetzen(index, TexteVerbinden(ErsterTeil(text), zeile + QStringLiteral("\r\n") +
                                                                      ZweiterTeil(text)));
}

// Reads the entry after the change, so a document whose number was just replaced is logged under
// the new one.
void TVorgangsablauf::Protokollieren(int index, TProtokollEreignis was, const QString& alt,
                                     const QString& neu) {
    const TwwVorgang& v = vorgaenge_.Eintrag(index);
    protokoll_.Schreiben(v.Nummer, v.Vorgangsnummer.text(), was, kontext_.ich, alt, neu,
                         kontext_.jetzt());
}

// Compares with the status before the change, so an action that leaves it alone, such as a second
// printing, adds no status entry.
void TVorgangsablauf::StatusProtokollieren(const TwwVorgang& v, std::uint8_t alt) {
    if (v.Status == alt)
        return;
    protokoll_.Schreiben(v.Nummer, v.Vorgangsnummer.text(), TProtokollEreignis::Status,
                         kontext_.ich, statusName(alt), statusName(v.Status), kontext_.jetzt());
}

// Printing is allowed in every state, hence the empty rule.
TAblaufAntwort TVorgangsablauf::Drucken(int index) {
    std::uint8_t alt = 0;
    const TAblaufAntwort a = AmSatz(
        index, [](const TwwVorgang&) { return TAblaufAntwort{}; },
        [&](TwwVorgang& v) {
            alt = v.Status;
            // The status is only ever raised here: a delivered document that is printed again
            // stays delivered.
            if (v.Status < TVorgangsstatus::Gedruckt)
                v.Status = TVorgangsstatus::Gedruckt;
        });
    if (a.ok())
        StatusProtokollieren(vorgaenge_.Eintrag(index), alt);
    return a;
}

// Only status Gedruckt gets through: lower states are told to print first, higher ones are already
// out. The release is asked last, so an unprinted and unreleased document hears about printing.
TAblaufAntwort TVorgangsablauf::Ausliefern(int index) {
    const auto regel = [](const TwwVorgang& v) {
        if (v.Status <= TVorgangsstatus::Vorbereitet)
            return TAblaufAntwort::fehler(
                QStringLiteral("Erst ausdrucken! Da bin ich ganz pingelig!"));
        if (v.Status >= TVorgangsstatus::Ausgeliefert)
            return TAblaufAntwort::hinweis(QStringLiteral("Lach! Ist doch schon ausgeliefert!"));
        if (v.Freigabe < TFreigabe::Freigegeben)
            return TAblaufAntwort::fehler(
                QStringLiteral("Einen nicht-freigegebenen vorgang kannst du nicht auf "
                               "\"ausgeliefert\" setzen."));
        return TAblaufAntwort{};
    };
    std::uint8_t alt = 0;
    const TAblaufAntwort a = AmSatz(index, regel, [&](TwwVorgang& v) {
        alt = v.Status;
        // Nothing follows the delivery of a cancellation or a goods receipt: neither can be paid
        // or continued, so they close at once.
        v.Status = v.Art == TVorgangsart::Stornierung || v.Art == TVorgangsart::Wareneingang
                       ? TVorgangsstatus::Abgeschlossen
                       : TVorgangsstatus::Ausgeliefert;
    });
    if (a.ok())
        StatusProtokollieren(vorgaenge_.Eintrag(index), alt);
    return a;
}

// Answers ok only for a delivered invoice, reminder or dunning letter.
TAblaufAntwort TVorgangsablauf::ZahlungPruefen(const VorgangSatz& v) {
    // Must stand before the general test, which would also refuse a proforma but without telling
    // the user what to do.
    if (v.Art == TVorgangsart::Proforma && v.Status == TVorgangsstatus::Ausgeliefert)
        return TAblaufAntwort::fehler(QStringLiteral("Bitte erst als Rechnung aufnehmen."));
    if (!istRechnungsart(v.Art))
        return TAblaufAntwort::fehler(
            QStringLiteral("Ein %1 kann keiner bezahlt haben!").arg(artName(v.Art)));
    // Abgeschlossen is refused as well, so a document that was paid in full takes no further
    // payment.
    if (v.Status != TVorgangsstatus::Ausgeliefert)
        return TAblaufAntwort::fehler(
            QStringLiteral("Für %1e Aufträge können wir keine Zahlungen empfangen!")
                .arg(statusName(v.Status)));
    return {};
}

// Amounts are cents. The rule runs again on the fresh record, so if another workstation has booked
// a payment meanwhile, the question about overpaying can still come up after the lock was taken.
TAblaufAntwort TVorgangsablauf::Zahlen(int index, std::int32_t betrag, const QDate& datum,
                                       std::uint8_t zahlkonto, const QString& kontoname,
                                       bool ueberzahlungBestaetigt) {
    const auto regel = [&](const TwwVorgang& v) {
        if (TAblaufAntwort a = ZahlungPruefen(v); !a.ok())
            return a;
        // The question ends this call without booking; the caller repeats it with
        // `ueberzahlungBestaetigt` once the user agrees. Paying 12000 on an open 10000 leads here.
        if (betrag > v.Offen && !ueberzahlungBestaetigt)
            return TAblaufAntwort{
                TAblaufAntwort::Frage,
                QStringLiteral("Der Betrag %1 ist höher als der offene Betrag %2.\r\nTrotzdem "
                               "als Zahlung buchen?")
                    .arg(Geld::Waehrungstext(betrag), Geld::Waehrungstext(v.Offen))};
        // Calculated in 64 bits, because the 32-bit subtraction in the change step would overflow
        // with an extreme amount, a negative one included.
        if (!Geld::PasstInSatz(std::int64_t{v.Offen} - betrag))
            return TAblaufAntwort::fehler(
                QStringLiteral("Der Betrag %1 ist zu groß.").arg(Geld::Waehrungstext(betrag)));
        return TAblaufAntwort{};
    };
    std::int32_t offenVorher = 0;
    std::uint8_t statusVorher = 0;
    const TAblaufAntwort a = AmSatz(index, regel, [&](TwwVorgang& v) {
        offenVorher = v.Offen;
        statusVorher = v.Status;
        const QString tag = datum.toString(QStringLiteral("dd.MM.yyyy"));
        // Worded before Offen is reduced. With 10000 open, a payment of 4000 leaves 6000 and is a
        // part payment; one of 12000 leaves -2000 and counts as paid in full.
        const QString zeile =
            std::int64_t{v.Offen} - betrag <= 0
                ? QStringLiteral("Vollständig bezahlt, nach %1, am %2").arg(kontoname, tag)
                : QStringLiteral("Teilzahlung %1 €, nach %2, am %3")
                      .arg(Geld::Betragstext(betrag), kontoname, tag);
        InterneZeileVoranstellen(index, zeile);
        v.Bearbeiter = static_cast<std::uint8_t>(kontext_.ich);
        v.Zahldatum = Datum::ausDatum(datum);
        v.Zahlkonto = zahlkonto;
        v.Offen -= betrag;
        // Only an exact zero closes the document. After a confirmed overpayment Offen is negative
        // and the status stays Ausgeliefert.
        if (v.Offen == 0)
            v.Status = TVorgangsstatus::Abgeschlossen;
    });
    if (a.ok()) {
        const TwwVorgang& v = vorgaenge_.Eintrag(index);
        // The payment is logged with the open amount before and after; the status gets its own
        // entry only if this payment closed the document.
        Protokollieren(index, TProtokollEreignis::Zahlung, Geld::Waehrungstext(offenVorher),
                       Geld::Waehrungstext(v.Offen));
        StatusProtokollieren(v, statusVorher);
    }
    return a;
}

// One button with two meanings. A user who needs approval moves a document from InArbeit to
// Wartend; a user who does not moves it from Wartend to Freigegeben.
TAblaufAntwort TVorgangsablauf::Freigeben(int index) {
    // Read once, so that rule and change act on the same answer.
    const bool noetig = kontext_.freigabeNoetig;
    const auto regel = [noetig](const TwwVorgang& v) {
        if (v.Freigabe == TFreigabe::Freigegeben)
            return TAblaufAntwort::fehler(QStringLiteral("Lach! Ist doch schon freigegeben!"));
        // The request has already been made, and this user cannot take the second step.
        if (noetig && v.Freigabe == TFreigabe::Wartend)
            return TAblaufAntwort::fehler(QStringLiteral("Du darfst keine Vorgänge freigeben!"));
        // A document still in work has to be handed in by its author before anyone releases it.
        if (!noetig && v.Freigabe == TFreigabe::InArbeit)
            return TAblaufAntwort::fehler(
                QStringLiteral("Ich denke, der Ersteller ist noch nicht fertig damit."));
        return TAblaufAntwort{};
    };
    std::uint8_t alt = 0;
    const TAblaufAntwort a = AmSatz(index, regel, [&](TwwVorgang& v) {
        alt = v.Freigabe;
        // Handing in leaves no line in the remarks; only the release itself does.
        if (noetig) {
            v.Freigabe = TFreigabe::Wartend;
            return;
        }
        v.Freigabe = TFreigabe::Freigegeben;
        // Taken once so that the date and the time in the line belong to the same moment.
        const QDateTime jetzt = kontext_.jetzt();
        InterneZeileVoranstellen(
            index, QStringLiteral("Freigegeben von %1 am %2 um %3 Uhr.")
                       .arg(kontext_.spitzname, jetzt.date().toString(QStringLiteral("dd.MM.yyyy")),
                            jetzt.time().toString(QStringLiteral("hh:mm"))));
    });
    if (a.ok())
        Protokollieren(index, TProtokollEreignis::Freigabe, Vorgangstexte::FreigabeMarke(alt),
                       Vorgangstexte::FreigabeMarke(vorgaenge_.Eintrag(index).Freigabe));
    return a;
}

TAblaufAntwort TVorgangsablauf::Uebernehmen(int index) {
    const int ich = kontext_.ich;
    std::uint8_t alt = 0;
    // Not const, because a success also gets a text further down.
    TAblaufAntwort a = AmSatz(
        index,
        [ich](const TwwVorgang& v) {
            // Taking over is tied to no status; the only refusal is for a document that is already
            // the user's own.
            return v.Bearbeiter == ich
                       ? TAblaufAntwort::fehler(QStringLiteral("Lach! Ist doch schon deiner!"))
                       : TAblaufAntwort{};
        },
        [&](TwwVorgang& v) {
            alt = v.Bearbeiter;
            v.Bearbeiter = static_cast<std::uint8_t>(ich);
        });
    if (a.ok()) {
        Protokollieren(index, TProtokollEreignis::Bearbeiter, QString::number(alt),
                       QString::number(ich));
        // The answer remains ok and merely carries a message.
        a.text = QStringLiteral("Bitteschön. Jetzt ist's deiner!");
    }
    return a;
}

// Never answers ok: even a document that may be thrown away yields a question. The kind is tested
// first, then the status, and only Gedruckt and Ausgeliefert reach the question.
TAblaufAntwort TVorgangsablauf::MuellPruefen(const VorgangSatz& v) {
    const bool wegwerfbar = v.Art == TVorgangsart::Angebot ||
                            v.Art == TVorgangsart::Auftragsbestaetigung ||
                            v.Art == TVorgangsart::Proforma || v.Art == TVorgangsart::Bestellung;
    if (!wegwerfbar)
        return TAblaufAntwort::fehler(
            QStringLiteral("%1 kann man nicht löschen - bitte stornieren!")
                .arg(artName(v.Art, true)));
    if (v.Status == TVorgangsstatus::Weggeworfen)
        return TAblaufAntwort::fehler(QStringLiteral("Lach! Ist doch schon im Müll!"));
    // FortfuehrenAbschliessen sets this status on its source, so an offer that led to an order is
    // kept.
    if (v.Status == TVorgangsstatus::Abgeschlossen)
        return TAblaufAntwort::fehler(
            QStringLiteral("%1, aus denen ein Auftrag geworden ist, kann man nicht löschen!")
                .arg(artName(v.Art, true)));
    if (v.Status <= TVorgangsstatus::Vorbereitet)
        return TAblaufAntwort::hinweis(
            QStringLiteral("Neee, löschen ist doof, du kannst doch noch alles ändern!"));
    // Of the four kinds left here only "Angebot" is neuter, the others take "die".
    return {TAblaufAntwort::Frage,
            QStringLiteral("Soll %1 %2 %3 wirklich in den Müll?")
                .arg(v.Art == TVorgangsart::Angebot ? QStringLiteral("das") : QStringLiteral("die"),
                     artName(v.Art), v.Vorgangsnummer.text())};
}

// Expects that the user has already answered the question from MuellPruefen.
TAblaufAntwort TVorgangsablauf::InDenMuell(int index) {
    std::uint8_t alt = 0;
    const TAblaufAntwort a = AmSatz(
        index,
        [](const TwwVorgang& v) {
            // Writing the reason in the form put a printed document back to "Vorbereitet";
            // that is no reason to keep it out of the trash.
            TAblaufAntwort p = MuellPruefen(v);
            // Question and hint count as consent. Errors still stop the change, for instance when
            // another workstation has closed or discarded the document since the user was asked.
            return p.art == TAblaufAntwort::Frage || p.art == TAblaufAntwort::Hinweis
                       ? TAblaufAntwort{}
                       : p;
        },
        [&](TwwVorgang& v) {
            alt = v.Status;
            v.Status = TVorgangsstatus::Weggeworfen;
        });
    if (a.ok())
        StatusProtokollieren(vorgaenge_.Eintrag(index), alt);
    return a;
}

// The status alone decides, whether or not the document is released.
TAblaufAntwort TVorgangsablauf::KundeAendernPruefen(const VorgangSatz& v) {
    if (v.Status >= TVorgangsstatus::Ausgeliefert)
        return TAblaufAntwort::fehler(
            QStringLiteral("Bei %1en Aufträgen kann der Kunde nicht mehr geändert werden!")
                .arg(statusName(v.Status)));
    return {};
}

// The rule also runs under the lock, so a document delivered elsewhere in the meantime keeps its
// customer. The log holds both customer numbers.
TAblaufAntwort TVorgangsablauf::KundeAendern(int index, std::int32_t kunde) {
    std::int32_t alt = 0;
    const TAblaufAntwort a = AmSatz(
        index, [](const TwwVorgang& v) { return KundeAendernPruefen(v); },
        [&](TwwVorgang& v) {
            alt = v.Kunde;
            v.Kunde = kunde;
        });
    if (a.ok())
        Protokollieren(index, TProtokollEreignis::Kunde, QString::number(alt),
                       QString::number(kunde));
    return a;
}

// For a fixed document only a step back is refused: a released invoice can go from Ausgeliefert to
// Abgeschlossen but not to Gedruckt.
TAblaufAntwort TVorgangsablauf::StatusSetzen(int index, std::uint8_t status) {
    std::uint8_t alt = 0;
    const TAblaufAntwort a = AmSatz(
        index,
        [status](const TwwVorgang& v) {
            // Reopening a document that went out would let its amounts change again.
            if (status < v.Status && Festgeschrieben(v))
                return TAblaufAntwort::fehler(FestgeschriebenText(v));
            return TAblaufAntwort{};
        },
        [&](TwwVorgang& v) {
            alt = v.Status;
            // A document in preparation keeps its status, so it leaves that state through Drucken.
            // The answer is ok all the same, and nothing is logged because nothing changed.
            if (v.Status > TVorgangsstatus::Vorbereitet)
                v.Status = status;
        });
    if (a.ok())
        StatusProtokollieren(vorgaenge_.Eintrag(index), alt);
    return a;
}

// A number in the usual form counts for later draws: with "RE-2026-050" set by hand, the next
// invoice of 2026 gets at least 051. One in another form is passed over by Zaehler.
TAblaufAntwort TVorgangsablauf::NummerSetzen(int index, const QString& nummer) {
    QString alt;
    const TAblaufAntwort a = AmSatz(
        index,
        [](const TwwVorgang& v) {
            return Festgeschrieben(v) ? TAblaufAntwort::fehler(FestgeschriebenText(v))
                                      : TAblaufAntwort{};
        },
        [&](TwwVorgang& v) {
            alt = v.Vorgangsnummer.text();
            // Cut to the 30 characters of the field; the log entry below uses the same cut so that
            // it shows what was stored.
            v.Vorgangsnummer.setzen(nummer.left(30));
        });
    if (a.ok())
        Protokollieren(index, TProtokollEreignis::Nummer, alt, nummer.left(30));
    return a;
}

// Prepares the new document and leaves the source untouched, so a continuation the user abandons
// does not close it. Whether `ziel` is allowed is decided in FortfuehrenAbschliessen.
int TVorgangsablauf::FortfuehrenAnlegen(int quelle, std::uint8_t ziel) {
    // A copy and not a reference: Neu adds an entry to the list, which may move the existing ones.
    const TwwVorgang q = vorgaenge_.Eintrag(quelle);
    TwwVorgang& v = vorgaenge_.Neu();
    // Must come before the assignments below, since it overwrites every field except Nummer.
    v.Kopieren(q);
    const QDateTime jetzt = kontext_.jetzt();
    v.Zeitstempel = Datum::ausZeitpunkt(jetzt);
    v.Bearbeiter = static_cast<std::uint8_t>(kontext_.ich);
    v.Art = ziel;
    // The first document of a chain has 0 here and lends its own number. Offer 12 continued gives
    // Kette 12 and Vorgaenger 12; if that result is number 15, its continuation gets Kette 12 and
    // Vorgaenger 15.
    v.Kette = q.Kette != 0 ? q.Kette : q.Nummer;
    v.Vorgaenger = q.Nummer;
    v.Datum = Datum::ausDatum(jetzt.date());
    // The source's release does not carry over. A user who needs approval starts again at
    // InArbeit.
    v.Freigabe = kontext_.freigabeNoetig ? TFreigabe::InArbeit : TFreigabe::Freigegeben;
    v.Gesperrt = 1; // as Neu left it: invisible until its first save
    return vorgaenge_.LetzterIndex();
}

// `quelle` is a record number while `neu` is an index, because the source's place in the list may
// have changed since FortfuehrenAnlegen.
TAblaufAntwort TVorgangsablauf::FortfuehrenAbschliessen(std::int32_t quelle, int neu,
                                                        TwwPositionen& positionen) {
    const int qi = vorgaenge_.IndexVon(quelle);
    const std::uint8_t ziel = vorgaenge_.Eintrag(neu).Art;
    if (qi < 0)
        return TAblaufAntwort::fehler(
            QStringLiteral("Den Vorgang, der fortgeführt werden sollte, gibt es in der Liste "
                           "nicht mehr."));
    // The source closes first, under its lock: of two workstations continuing or
    // throwing away the same document, one is told and makes nothing.
    const TAblaufAntwort a = AmSatz(
        qi,
        [ziel](const TwwVorgang& v) {
            // Worked out from the record being tested, so on the second run a source that was
            // closed elsewhere has no targets left and is refused.
            const auto ziele = FortfuehrenZiele(v);
            if (std::find(ziele.begin(), ziele.end(), ziel) == ziele.end())
                return TAblaufAntwort::fehler(
                    QStringLiteral("%1 %2 ist %3 und kann nicht mehr zu einer %4 fortgeführt "
                                   "werden.")
                        .arg(artName(v.Art), v.Vorgangsnummer.text(),
                             statusName(v.Status).toLower(), artName(ziel)));
            return TAblaufAntwort{};
        },
        [](TwwVorgang& v) { v.Status = TVorgangsstatus::Abgeschlossen; });
    if (!a.ok())
        return a;
    // The old status needs no capturing: FortfuehrenZiele offers targets for Ausgeliefert alone.
    StatusProtokollieren(vorgaenge_.Eintrag(qi), TVorgangsstatus::Ausgeliefert);

    const TwwVorgang& q = vorgaenge_.Eintrag(qi);
    // The record number ties the items to their document; the printed number does not exist yet at
    // this point.
    const std::int32_t neueNummer = vorgaenge_.Eintrag(neu).Nummer;
    if (const TStatus st =
            positionen.Kopieren(q.Nummer, neueNummer, Datum::ausZeitpunkt(kontext_.jetzt()),
                                static_cast<std::uint8_t>(kontext_.ich), true);
        !st)
        return TAblaufAntwort::fehler(st.text());
    // The new document's totals from the copied items, a cancellation's negated.
    std::vector<TPositionswert> werte, quellwerte;
    // One pass separates the copied items, which give the new totals, from the source's items,
    // which are needed to test whether its stored figures differ from a fresh computation.
    for (int i = 0; i < positionen.Anzahl(); ++i) {
        if (positionen.Eintrag(i).Vorgang == neueNummer)
            werte.push_back(positionen.Eintrag(i).Wert());
        else if (positionen.Eintrag(i).Vorgang == q.Nummer)
            quellwerte.push_back(positionen.Eintrag(i).Wert());
    }
    TwwVorgang& v = vorgaenge_.Eintrag(neu);
    // Computed with the new record, so its own kind and terms apply.
    TSummenergebnis s = Summenregel::AusPositionen(v.satz(), werte);
    // A source that keeps figures of an older computation hands them on: a reminder
    // asks for, and a cancellation takes back, exactly what went out. The new document
    // keeps them until its items change.
    if (s.ok() && Summenregel::Geltend(q.satz(), quellwerte).weichtAb) {
        // An invoice with 10000 net, 1900 tax and 11900 gross gives a cancellation of -10000,
        // -1900 and -11900; a reminder takes the figures unchanged.
        const std::int64_t vorzeichen = v.Art == TVorgangsart::Stornierung ? -1 : 1;
        // The breakdown by tax belongs to the computed totals and would not add up to the figures
        // handed on.
        s.summen.steuern.clear();
        s.summen.netto = vorzeichen * q.Netto;
        s.summen.mwst = vorzeichen * q.MwSt;
        s.summen.brutto = vorzeichen * q.Brutto;
    }
    // The new document is still in preparation, so SummenSetzen also makes the whole gross its
    // open amount, or 0 for a cancellation.
    if (s.ok())
        v.SummenSetzen(s.summen);
    const QString text = vorgaenge_.Text(qi);
    // Text already entered in the new document wins over the source's.
    if (!text.isEmpty() && vorgaenge_.Text(neu).isEmpty())
        vorgaenge_.TextSetzen(neu, text);
    // The number is drawn last, so a refusal in the steps above uses none up.
    const TAblaufAntwort gespeichert = ErstmalsSpeichern(neu);
    // Logged under the source and naming the new number; the entry for the new document itself
    // comes from ErstmalsSpeichern.
    if (gespeichert.ok())
        protokoll_.Schreiben(q.Nummer, q.Vorgangsnummer.text(), TProtokollEreignis::Fortgefuehrt,
                             kontext_.ich, {}, vorgaenge_.Eintrag(neu).Vorgangsnummer.text(),
                             kontext_.jetzt());
    return gespeichert;
}

// The year of today's date decides in which series the number is drawn, not the date written in
// the document.
TAblaufAntwort TVorgangsablauf::ErstmalsSpeichern(int index) {
    const TStatus st = vorgaenge_.ErstmalsSpeichern(index, kontext_.jetzt().date());
    if (!st)
        return TAblaufAntwort::fehler(st.text());
    // Logged after the save, because only then does the document have the number that the entry
    // carries.
    Protokollieren(index, TProtokollEreignis::Angelegt, {},
                   Geld::Waehrungstext(vorgaenge_.Eintrag(index).Brutto));
    return {};
}

// Accepts every document, fixed ones too, since only the internal remarks grow and neither amounts
// nor status change.
TAblaufAntwort TVorgangsablauf::MailVermerken(int index, const QString& zeile, const QString& an) {
    const TAblaufAntwort a = AmSatz(
        index, [](const TwwVorgang&) { return TAblaufAntwort{}; },
        [&](TwwVorgang&) { InterneZeileVoranstellen(index, zeile); });
    // The sending is logged only if the remark was saved; the log takes at most 60 characters of
    // the recipient.
    if (a.ok())
        Protokollieren(index, TProtokollEreignis::Mail, {}, an.left(60));
    return a;
}
