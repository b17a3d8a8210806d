/*
 * Shows the invoices as a list with a closing total row and handles searching, editing, copying,
 * deleting and paying them. ListeFuellen loads rechnungen_ and adds each row under the invoice's
 * Nummer; the selected row leads back to an index through that number. Actions on a single invoice
 * first pass through Rechnung(), which turns away the total row and a missing selection. The view
 * settings are kept in the signed-in user's record: Umschalten flips them, and AnsichtZeigen
 * brings menu and columns in line. The headings and the rows both depend on the week setting and
 * must agree on it.
 */
#include "RechnungenHauptFormular.h"

#include "access/Sound.h"
#include "access/ui/MSMemo.h"
#include "notes/Notizen.h"
#include "shell/Anwender.h"
#include "shell/Programmwerte.h"
#include "shell/ui/Meldungen.h"
#include "store/Datum.h"

#include <QLabel>
#include <QMenu>
#include <QTreeView>

TRechnungenHauptFormular::TRechnungenHauptFormular(TFensterliste& fensterliste,
                                                   TRechnungen& rechnungen, TNotizen& notizen,
                                                   TAnwender& anwender, TRechnungenDienste dienste)
    : TbListenFormular(fensterliste), rechnungen_(rechnungen), notizen_(notizen),
      anwender_(anwender), dienste_(std::move(dienste)) {
    setObjectName(QStringLiteral("RechnungenHauptFormular"));
    setWindowTitle(QStringLiteral("Rechnungsjournal"));
    rechnungen_.setBesitzer(this);
    Benutzer = &anwender_;
    LetzterEintrag = TLetzteNummer::Rechnungen;
    Hauptmenue_Eintraege->setTitle(QStringLiteral("&Rechnungen"));

    Eintraege_Bezahlen = NeueAktion("Eintraege_Bezahlen", QStringLiteral("&Bezahlen..."),
                                    QKeySequence(Qt::CTRL | Qt::Key_B), [this] { Bezahlen(); });
    Hauptmenue_Eintraege->addAction(Eintraege_Bezahlen);
    pmEintraege->addAction(Eintraege_Bezahlen);

    const TAnwenderI& ich = anwender_.AktuellerAnwender();
    Ansicht_NurFaellige =
        NeueAktion("Ansicht_NurFaellige", QStringLiteral("Nur Fällige zeigen"), {},
                   [this] { Umschalten(&AnwenderSatz::RechnungenNurFaellige); });
    Ansicht_NurFaellige->setCheckable(true);
    Ansicht_NurFaellige->setChecked(ich.RechnungenNurFaellige != 0);
    Hauptmenue_Ansicht->insertAction(Ansicht_Kalenderwoche, Ansicht_NurFaellige);
    // This action is not created here; the form only shows it, sets its mark and ties it to its
    // own setting.
    Ansicht_Kalenderwoche->setVisible(true);
    Ansicht_Kalenderwoche->setEnabled(true);
    Ansicht_Kalenderwoche->setChecked(ich.RechnungenKalenderwoche != 0);
    Verbinden(Ansicht_Kalenderwoche,
              [this] { Umschalten(&AnwenderSatz::RechnungenKalenderwoche); });
    SpaltenEinrichten();
}

TRechnungenHauptFormular::~TRechnungenHauptFormular() {
    // Another window may have registered as owner in the meantime, and its registration must
    // survive the closing of this one.
    if (rechnungen_.Besitzer() == this)
        rechnungen_.setBesitzer(nullptr);
}

QString TRechnungenHauptFormular::Spitzname(int nummer) {
    return anwender_.AnwenderMitNummer(nummer).Spitzname.text();
}

// The member pointer says which flag of the user's record to flip, so both view actions share this
// method. Any value but 0 counts as on: 0 becomes 1, everything else becomes 0.
void TRechnungenHauptFormular::Umschalten(std::uint8_t AnwenderSatz::*wert) {
    AnsichtAendern([wert](TAnwenderI& ich) { ich.*wert = ich.*wert ? 0 : 1; });
}

void TRechnungenHauptFormular::AnsichtZeigen() {
    const TAnwenderI& ich = anwender_.AktuellerAnwender();
    // A checkable action toggles itself when triggered, so the marks are set from the record,
    // which has the last word.
    Ansicht_NurFaellige->setChecked(ich.RechnungenNurFaellige != 0);
    Ansicht_Kalenderwoche->setChecked(ich.RechnungenKalenderwoche != 0);
    // The columns change only with the week column; the others keep their widths.
    if (spaltenMitWoche_ != (ich.RechnungenKalenderwoche != 0))
        SpaltenEinrichten();
}

// Makes five columns, or six with the week in second place, and notes in spaltenMitWoche_ which
// layout is in use, for AnsichtZeigen to compare. ListeFuellen has to supply its cells in the same
// order.
void TRechnungenHauptFormular::SpaltenEinrichten() {
    QStringList titel{QStringLiteral("  ")};
    spaltenMitWoche_ = anwender_.AktuellerAnwender().RechnungenKalenderwoche != 0;
    if (spaltenMitWoche_)
        titel << QStringLiteral(" KW ");
    titel << QStringLiteral("Empfänger") << QStringLiteral("Betrag") << QStringLiteral("fällig am")
          << QStringLiteral("Re-Nummer");
    Modell().SpaltenSetzen(titel);
    for (int s = 0; s < Modell().columnCount(); ++s)
        liEintraege->resizeColumnToContents(s);
}

void TRechnungenHauptFormular::ListeFuellen() {
    TAnwenderI& ich = anwender_.AktuellerAnwender();
    const bool woche = ich.RechnungenKalenderwoche != 0;

    rechnungen_.Laden();
    // Taken once before the loop, so that all rows are judged by the same day even around
    // midnight.
    const QDate heute = dienste_.jetzt().date();
    for (int i = 0; i < rechnungen_.Anzahl(); ++i) {
        const TRechnung& r = rechnungen_.Eintrag(i);
        QStringList zeile{Rechnungstexte::Kennung(r, r.Textlaenge > 0)};
        // Padded to two digits, so week 5 reads 05. QDate counts ISO weeks, so the first days of
        // January can still show 52 or 53.
        if (woche)
            zeile << QStringLiteral("%1").arg(Datum::zuDatum(r.Rechnungsdatum).weekNumber(), 2, 10,
                                              QLatin1Char('0'));
        zeile << r.Empfaenger.text() << Rechnungstexte::Betrag(static_cast<double>(r.Betrag))
              << Rechnungstexte::Faelligkeit(r, heute) << r.Rechnungsnummer.text();
        ZeileHinzufuegen(r.Nummer, zeile);
    }
    // The total row needs as many cells as an invoice row, hence the empty ones for week, due date
    // and number. It is added even when there are no invoices, and Gesamtzeile as its number sets
    // it apart.
    QStringList gesamt{QStringLiteral("  ")};
    if (woche)
        gesamt << QString();
    gesamt << QStringLiteral("Offene Verbindlichkeiten:")
           << Rechnungstexte::BetragAusCent(rechnungen_.OffeneSummeCent()) << QString()
           << QString();
    ZeileHinzufuegen(Gesamtzeile, gesamt);
}

void TRechnungenHauptFormular::EintragAnzeigen() {
    // Cleared first, so that header and text stay empty when the selection leads to no invoice.
    MeEintrag->clear();
    lbKopf->clear();
    if (const int i = GewaehlterIndex(rechnungen_); i >= 0) {
        const TRechnung& r = rechnungen_.Eintrag(i);
        // One arg call takes all three values, so a percent sign with a digit in a Spitzname is
        // not mistaken for a placeholder.
        lbKopf->setText(
            QStringLiteral("%1.  %2  %3")
                .arg(QString::number(r.Nummer),
                     Datum::zuZeitpunkt(r.Zeitstempel).toString(QStringLiteral("dd.MM.yy hh:mm")),
                     Spitzname(r.Bearbeiter)));
        MeEintrag->setText(rechnungen_.Text(i));
        MeEintrag->moveCursor(QTextCursor::Start);
    }
    TbListenFormular::EintragAnzeigen();
}

// Looks for the first row in which one of the fields contains the search text, ignoring case, and
// selects it. With row 3 selected, a continued search begins at row 4 and does not wrap round to
// the top. An empty search text skips the loop and, like a search without a hit, ends in the error
// tone.
void TRechnungenHauptFormular::Suchen(bool vonAnfang) {
    const QString gesucht = Programmwerte().suchtext.toUpper();
    for (int z = vonAnfang ? 0 : Auswahl + 1; z < Zeilenzahl() && !gesucht.isEmpty(); ++z) {
        // Rows whose number belongs to no loaded invoice are passed over.
        const int i = rechnungen_.IndexVon(Modell().Nummer(z));
        if (i < 0)
            continue;
        const TRechnung& r = rechnungen_.Eintrag(i);
        for (const QString& feld :
             {rechnungen_.Text(i), r.Empfaenger.text(), r.Iban.text(), r.Rechnungsnummer.text(),
              r.Zusatz.text(), Rechnungstexte::Suchbetrag(r.Betrag)}) {
            if (feld.toUpper().contains(gesucht)) {
                Auswahl = z;
                return;
            }
        }
    }
    Fehlerton();
}

// Gives the index of the selected invoice, or -1 after the user has been told by tone or message.
// Callers therefore just return on a negative value and add no message of their own.
int TRechnungenHauptFormular::Rechnung() {
    // Tested before the total row, which is there even in an empty list and would otherwise bring
    // up the message instead of the tone.
    if (rechnungen_.Anzahl() == 0) {
        Fehlerton();
        return -1;
    }
    if (GewaehlteNummer() == Gesamtzeile) {
        Fehler(QStringLiteral("Das geht doch beim Gesamteintrag gar nicht!"));
        return -1;
    }
    const int i = GewaehlterIndex(rechnungen_);
    if (i < 0)
        Fehlerton();
    return i;
}

void TRechnungenHauptFormular::FormularOeffnen(std::int32_t nummer, bool neu) {
    std::vector<TRechnungsvorschlag> vorschlaege;
    for (int v = 0; v < rechnungen_.VorschlagAnzahl(); ++v)
        vorschlaege.push_back(rechnungen_.Vorschlag(v));
    // The suggestions are captured by value, so the form can be built without reaching back into
    // this method's local variables.
    Bearbeiten(rechnungen_, nummer, neu,
               [this, neu, vorschlaege](std::shared_ptr<TRechnungBearbeitung> b) {
                   return new TRechnungseigenschaftenFormular(
                       Fensterliste(), b, neu, vorschlaege, Spitzname(b->satz.Bearbeiter),
                       anwender_.AktuellerAnwender().Nummer, dienste_.jetzt);
               });
}

void TRechnungenHauptFormular::EintragAendern() {
    if (Rechnung() >= 0)
        FormularOeffnen(GewaehlteNummer(), false);
}

void TRechnungenHauptFormular::EintragNeu() {
    TRechnung& r = rechnungen_.Neu();
    // Time and editor are set before the form opens, because FormularOeffnen looks up the
    // Spitzname from Bearbeiter.
    r.Zeitstempel = Datum::ausZeitpunkt(dienste_.jetzt());
    r.Bearbeiter = static_cast<std::uint8_t>(anwender_.AktuellerAnwender().Nummer);
    FormularOeffnen(r.Nummer, true);
}

void TRechnungenHauptFormular::EintragKopieren() {
    const int i = Rechnung();
    if (i < 0)
        return;
    // The copy gets the current time and the signed-in user instead of those of its source, and
    // then opens as a new entry.
    FormularOeffnen(KopieAnlegen(rechnungen_, i,
                                 [this](TRechnung& r) {
                                     r.Zeitstempel = Datum::ausZeitpunkt(dienste_.jetzt());
                                     r.Bearbeiter = static_cast<std::uint8_t>(
                                         anwender_.AktuellerAnwender().Nummer);
                                 }),
                    true);
}

void TRechnungenHauptFormular::akLoeschenExecute() {
    const int i = Rechnung();
    if (i < 0)
        return;
    if (Frage(QStringLiteral("Rechnung an %1 wirklich unwiederruflich löschen?")
                  .arg(rechnungen_.Eintrag(i).Empfaenger.text())) != mrJa)
        return;
    // Deleting only sets a mark in the record. If Schnellaenderung turns down the result, the
    // method ends before the base class does its part.
    const TStatus st = rechnungen_.SperrenUndSpeichern(i, [](TRechnung& r) { r.Geloescht = 1; });
    if (!Schnellaenderung(st))
        return;
    TbListenFormular::akLoeschenExecute();
}

// Writes an important note about the paid invoice to the user with this Kuerzel. A user number of
// 0 or less means there is no such user; then no note is made and the result is false.
bool TRechnungenHauptFormular::BezahltNotiz(const RechnungSatz& r, const QString& kuerzel) {
    const TAnwenderI& empfaenger = anwender_.AnwenderMitKuerzel(kuerzel);
    if (empfaenger.Nummer <= 0)
        return false;
    notizen_.NeuMitTexten(
        [&](TNotiz& n) {
            n.Wichtig = 1;
            n.Zeitstempel = Datum::ausZeitpunkt(dienste_.jetzt());
            n.Ersteller = 1;
            n.HV = static_cast<std::uint8_t>(empfaenger.Nummer);
        },
        {Rechnungstexte::BezahltNotiz(r)}, true);
    return true;
}

void TRechnungenHauptFormular::Bezahlen() {
    const int i = Rechnung();
    if (i < 0)
        return;
    // The decision is made in rechnungen_.Bezahlen; the switch only puts a refusal into words.
    const TZahlungsergebnis z = rechnungen_.Bezahlen(i, dienste_.jetzt().date());
    switch (z.art) {
    case TZahlung::SchonBezahlt:
        Fehler(QStringLiteral("*lach! ist doch schon bezahlt!"));
        break;
    case TZahlung::WirdAbgebucht:
        Fehler(QStringLiteral("*lach! Wird doch abgebucht!"));
        break;
    case TZahlung::Gesperrt:
        Fehler(QStringLiteral("Eintrag kann nicht gesperrt werden!"));
        break;
    case TZahlung::Bezahlt:
        break;
    }
    // art and status are separate answers, so a refusal and a failed access can both be reported,
    // one after the other. The list is reloaded afterwards, except when the invoice is debited
    // automatically and the status is good.
    if (z.art != TZahlung::Bezahlt || !z.status) {
        if (!z.status)
            Fehler(z.status.text());
        // What another workstation did shows at once.
        if (z.art != TZahlung::WirdAbgebucht || !z.status)
            ListeAktualisieren();
        return;
    }
    // A copy of the record as it stands after paying; both notes are written from it before the
    // list is reloaded.
    const RechnungSatz bezahlt = rechnungen_.Eintrag(i);
    const QString nichtErstellt =
        QStringLiteral("Back-Note wurde nicht erstellt - sag bitte Bendt bescheid!");
    if (!BezahltNotiz(bezahlt, QString::fromLatin1(Rechnungsmeldung::Buchhaltung)))
        Information(nichtErstellt);
    // The second note is tried only when the signed-in user is the Zahlender. A note that could
    // not be made is reported, but the payment stands.
    if (anwender_.AktuellerAnwender().KuerzelText() ==
            QString::fromLatin1(Rechnungsmeldung::Zahlender) &&
        !BezahltNotiz(bezahlt, QString::fromLatin1(Rechnungsmeldung::ZweiterEmpfaenger)))
        Information(nichtErstellt);
    SoundAbspielen(QStringLiteral("s_rechnungUeberwiesen"));
    ListeAktualisieren();
    // A single remaining row is the total row, so no invoice is listed any more.
    if (Zeilenzahl() == 1)
        SoundAbspielen(QStringLiteral("s_TuschK"));
}

bool TRechnungenHauptFormular::DarfSchliessen() {
    // A result of 1 is kept and anything else, 0 included, becomes 2 before the base class decides
    // about closing.
    if (ModalResult() != 1)
        setModalResult(2);
    return TbListenFormular::DarfSchliessen();
}
