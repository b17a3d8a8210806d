#pragma once

#include "Vorgaenge.h"
#include "Vorgangsprotokoll.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <vector>

class TwwPositionen;

// Who works the documents, and the clock.
struct TAblaufKontext {
    int ich = 0; // the signed-in user's number
    QString spitzname;
    bool freigabeNoetig = false; // his documents need somebody else's release
    std::function<QDateTime()> jetzt = [] { return QDateTime::currentDateTime(); };
};

// What a command on a document answers: done, or refused with the message to show as an
// error or an information, or a question the user must answer before it is done.
struct TAblaufAntwort {
    enum Art { Erledigt, Fehler, Hinweis, Frage };
    Art art = Erledigt;
    QString text;
    bool ok() const { return art == Erledigt; }
    static TAblaufAntwort fehler(QString t) { return {Fehler, std::move(t)}; }
    static TAblaufAntwort hinweis(QString t) { return {Hinweis, std::move(t)}; }
};

// The workflow of the documents: status, release, payments, continuation, trash. Every
// command checks its rule on the document as the list shows it, then once more on the
// record as the file holds it under the record's lock, so that two workstations never
// both act on the same old state: the second one is told why not. Every change is
// written to the audit trail.
class TVorgangsablauf {
public:
    TVorgangsablauf(TwwVorgaenge& vorgaenge, TVorgangsprotokoll& protokoll, TAblaufKontext kontext);

    // A released and delivered invoice, reminder, dunning letter or cancellation: its
    // amounts, items, dates, number and customer stay as they went out; corrections go
    // through a cancellation and a new document.
    static bool Festgeschrieben(const VorgangSatz& v);
    static QString FestgeschriebenText(const VorgangSatz& v);

    // The kinds a document may be continued to; empty unless it is delivered (status 3)
    // and neither a cancellation nor a goods receipt.
    static std::vector<std::uint8_t> FortfuehrenZiele(const VorgangSatz& v);

    // Printing or a text mail: a prepared document counts as printed.
    TAblaufAntwort Drucken(int index);
    TAblaufAntwort Ausliefern(int index);
    // Before the payment dialog opens.
    static TAblaufAntwort ZahlungPruefen(const VorgangSatz& v);
    // Books a payment of `betrag` cents on `datum` to the payment kind `zahlkonto` (named
    // `kontoname`). A payment larger than the open amount is a question first; with
    // `ueberzahlungBestaetigt` it is booked and the open amount becomes negative.
    TAblaufAntwort Zahlen(int index, std::int32_t betrag, const QDate& datum,
                          std::uint8_t zahlkonto, const QString& kontoname,
                          bool ueberzahlungBestaetigt);
    TAblaufAntwort Freigeben(int index);
    TAblaufAntwort Uebernehmen(int index); // "Meiner!"
    // The trash: `MuellPruefen` before the question ("Soll das Angebot ... wirklich in den
    // Müll?", in `text` of a Frage), `InDenMuell` once the reason was written.
    static TAblaufAntwort MuellPruefen(const VorgangSatz& v);
    TAblaufAntwort InDenMuell(int index);
    static TAblaufAntwort KundeAendernPruefen(const VorgangSatz& v);
    TAblaufAntwort KundeAendern(int index, std::int32_t kunde);
    // The administrator's hidden commands.
    TAblaufAntwort StatusSetzen(int index, std::uint8_t status);
    TAblaufAntwort NummerSetzen(int index, const QString& nummer);

    // Continuation. `FortfuehrenAnlegen` makes the new document in the list (not yet in
    // the file as a visible record) from the source: its data, kind `ziel`, the source's
    // chain, the source as predecessor, today's date. The caller lets the user edit it
    // (the form), then `FortfuehrenAbschliessen` closes the source (status 4, checked
    // again under its lock: another workstation may have continued or thrown it away
    // meanwhile), copies the source's line items with their serial numbers and its text,
    // and draws the new document's number. Refused: nothing of it becomes visible.
    int FortfuehrenAnlegen(int quelle, std::uint8_t ziel);
    TAblaufAntwort FortfuehrenAbschliessen(std::int32_t quelle, int neu, TwwPositionen& positionen);

    // A mail about the document went out: its line in front of the internal remarks, a
    // prepared document counts as printed, and the trail notes the recipients.
    TAblaufAntwort MailVermerken(int index, const QString& zeile, const QString& an);

    // The first save of a new or copied document with its number; written to the trail.
    TAblaufAntwort ErstmalsSpeichern(int index);
    // A change of the head data in the form, or of the items' totals.
    void Protokollieren(int index, TProtokollEreignis was, const QString& alt, const QString& neu);

private:
    // Checks `regel` on the item, takes the record's lock, checks again on the fresh
    // record, runs `aendern` and saves.
    TAblaufAntwort AmSatz(int index, const std::function<TAblaufAntwort(const TwwVorgang&)>& regel,
                          const std::function<void(TwwVorgang&)>& aendern);
    void InterneZeileVoranstellen(int index, const QString& zeile);
    void StatusProtokollieren(const TwwVorgang& v, std::uint8_t alt);

    TwwVorgaenge& vorgaenge_;
    TVorgangsprotokoll& protokoll_;
    TAblaufKontext kontext_;
};
