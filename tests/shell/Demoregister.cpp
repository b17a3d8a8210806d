/*
 * Keeps a small register of records, each with one text, and shows it in a list window with a form
 * for a single record. The list window owns the store and builds its rows from it. Changing,
 * adding and copying all end in FormularOeffnen, which gives the form a copy of the record and its
 * text; the form checks its fields and writes them into that copy, not into the store. Rows may
 * stand in another order than the store's entries, so a row is traced back to its record by number
 * before the store is used.
 */
#include "Demoregister.h"

#include "access/Sound.h"
#include "access/ui/MSMemo.h"
#include "shell/Programmwerte.h"
#include "shell/ui/Meldungen.h"
#include "store/Datum.h"

#include <QFormLayout>
#include <QLabel>
#include <QTreeView>

TDemos::TDemos(std::shared_ptr<const TStoreUmgebung> u, IStatusEmpfaenger* besitzer)
    : TRegister<TDemo>(std::move(u),
                       {QStringLiteral("demo_001"), -1,
                        QStringLiteral("Demodatei nicht gefunden oder gesperrt!"),
                        QStringLiteral("s_StDemo"), true},
                       besitzer) {
    // Called from this constructor's body, where virtual calls already reach TDemos::Vergleichen;
    // during the base constructor they would not.
    Einrichten();
}

// Names that differ only in case compare as equal, so "Lupe" and "lupe" give 0.
int TDemos::Vergleichen(const TDemo& a, const TDemo& b) const {
    return QString::compare(a.Name.text(), b.Name.text(), Qt::CaseInsensitive);
}

TDemoeigenschaftenFormular::TDemoeigenschaftenFormular(
    TDemoHauptFormular& liste, std::shared_ptr<TDemoBearbeitung> bearbeitung, const QString& titel)
    : TbEigenschaftenFormular(liste.Fensterliste()), Bearbeitung(std::move(bearbeitung)) {
    const TDemo& eintrag = Bearbeitung->satz;
    setObjectName(QStringLiteral("DemoeigenschaftenFormular"));
    setWindowTitle(titel);
    edName = new QLineEdit(this);
    edName->setObjectName(QStringLiteral("edName"));
    // The same limit as ShortString<30> in DemoSatz.
    edName->setMaxLength(30);
    edName->setText(eintrag.Name.text());
    edMenge = new QLineEdit(this);
    edMenge->setObjectName(QStringLiteral("edMenge"));
    edMenge->setText(QString::number(eintrag.Menge));
    auto* lbName = new QLabel(QStringLiteral("&Name:"), this);
    lbName->setBuddy(edName);
    auto* lbMenge = new QLabel(QStringLiteral("&Menge:"), this);
    lbMenge->setBuddy(edMenge);
    Felder()->addRow(lbName, edName);
    Felder()->addRow(lbMenge, edMenge);
    KopfzeileSetzen(eintrag.Zeitstempel, QStringLiteral("Anwender %1").arg(eintrag.Bearbeiter));
    // value(0) yields an empty string when the record came without a text.
    BemerkungSetzen(Bearbeitung->texte.value(0));
    setTabOrder(edName, edMenge);
    setTabOrder(edMenge, meBemerkung);
    edName->setFocus();
}

// Only the quantity is checked. Blanks around it are allowed, so " 12 " passes, while an empty
// field, "1,5" or a number too large for an int is refused and the cursor goes back to the field.
bool TDemoeigenschaftenFormular::EingabenPruefen() {
    bool ok = false;
    edMenge->text().trimmed().toInt(&ok);
    if (!ok) {
        Fehlermeldung(QStringLiteral("Menge"), edMenge->text(), QStringLiteral("ganze Zahlen"));
        edMenge->setFocus();
        return false;
    }
    return true;
}

void TDemoeigenschaftenFormular::Uebernehmen() {
    TDemo& k = Bearbeitung->satz;
    k.Name.setzen(TextUebernehmen(k.Name.text(), edName));
    k.Menge = ZahlUebernehmen(k.Menge, edMenge);
    // The list is replaced as a whole by one entry because TDemo has exactly one text field. An
    // unchanged remark leaves the texts of the copy as they were.
    if (BemerkungGeaendert()) {
        Geaendert = true;
        Bearbeitung->texte = QStringList{meBemerkung->Text()};
    }
}

// The store is given this window as its besitzer; since the window also owns the store, the store
// cannot outlive it.
TDemoHauptFormular::TDemoHauptFormular(TFensterliste& fensterliste,
                                       std::shared_ptr<const TStoreUmgebung> umgebung, int anwender)
    : TbListenFormular(fensterliste), store_(std::make_unique<TDemos>(std::move(umgebung), this)),
      anwender_(anwender) {
    setObjectName(QStringLiteral("DemoHauptFormular"));
    setWindowTitle(QStringLiteral("Demoliste"));
    SpaltenSetzen({QStringLiteral("Name"), QStringLiteral("Menge")});
}

namespace {
QStringList demoZeile(const TDemo& d) {
    return {QString(), d.Name.text(), QString::number(d.Menge)};
}
} // namespace

void TDemoHauptFormular::ListeFuellen() {
    // Remembers the order the rows are built in, so that ListeNachfuehren can tell whether it was
    // switched since. With ten records, newest first reads the indices 9 down to 0.
    gefuelltNeuesteZuerst_ = NeuesteZuerst;
    store_->Laden();
    for (int k = 0; k < store_->Anzahl(); ++k) {
        const TDemo& d = store_->Eintrag(NeuesteZuerst ? store_->LetzterIndex() - k : k);
        ZeileHinzufuegen(d.Nummer, demoZeile(d));
    }
}

bool TDemoHauptFormular::ListeNachfuehren() {
    // Rows built in the other order cannot be brought up to date one by one, so the answer is
    // false before anything is loaded.
    if (gefuelltNeuesteZuerst_ != NeuesteZuerst)
        return false;
    store_->Laden();
    return ZeilenNachziehen(
        *store_, [this](int i) { return demoZeile(store_->Eintrag(i)); }, NeuesteZuerst);
}

// Searches from the first row or from the row after the selection, without starting over at the
// top: with row 2 selected and ten rows it looks at 3 to 9. An empty search text matches nothing,
// and without a match the selection stays and the error tone sounds.
void TDemoHauptFormular::Suchen(bool vonAnfang) {
    const QString gesucht = Programmwerte().suchtext.toUpper();
    for (int z = vonAnfang ? 0 : Auswahl + 1; z < Zeilenzahl(); ++z) {
        const int i = store_->IndexVon(Modell().Nummer(z));
        if (i >= 0 && !gesucht.isEmpty() &&
            store_->Eintrag(i).Name.text().toUpper().contains(gesucht)) {
            Auswahl = z;
            return;
        }
    }
    Fehlerton();
}

void TDemoHauptFormular::EintragAnzeigen() {
    TbListenFormular::EintragAnzeigen();
    const int i = GewaehlterIndex(*store_);
    if (i < 0) {
        lbKopf->clear();
        MeEintrag->clear();
        return;
    }
    const TDemo& d = store_->Eintrag(i);
    lbKopf->setText(
        QStringLiteral("%1.  %2  %3")
            .arg(QString::number(d.Nummer),
                 Datum::zuZeitpunkt(d.Zeitstempel).toString(QStringLiteral("dd.MM.yyyy hh:mm")),
                 QStringLiteral("Anwender %1").arg(d.Bearbeiter)));
    MeEintrag->setText(store_->Text(i));
}

void TDemoHauptFormular::FormularOeffnen(std::int32_t nummer, const QString& titel, bool neu) {
    TBearbeitungsschritte<TDemo> schritte;
    // Time and user are set in a step handed to Bearbeiten, so opening the form does not by itself
    // restamp an existing record.
    schritte.vorSpeichern = [this](TDemo& d) {
        d.Zeitstempel = Datum::ausZeitpunkt(QDateTime::currentDateTime());
        d.Bearbeiter = static_cast<std::uint8_t>(anwender_);
    };
    Bearbeiten(
        *store_, nummer, neu,
        [this, titel](std::shared_ptr<TDemoBearbeitung> b) {
            return new TDemoeigenschaftenFormular(*this, b, titel);
        },
        schritte);
}

void TDemoHauptFormular::EintragAendern() {
    FormularOeffnen(GewaehlteNummer(), QStringLiteral("Eintrag ändern..."), false);
}

void TDemoHauptFormular::EintragNeu() {
    TDemo& d = store_->Neu();
    // Stamped already here because the form shows time and user in its head line as soon as it
    // opens.
    d.Zeitstempel = Datum::ausZeitpunkt(QDateTime::currentDateTime());
    d.Bearbeiter = static_cast<std::uint8_t>(anwender_);
    FormularOeffnen(d.Nummer, QStringLiteral("neuen Eintrag erstellen..."), true);
}

void TDemoHauptFormular::EintragKopieren() {
    const int i = GewaehlterIndex(*store_);
    if (i < 0) {
        Fehlerton();
        return;
    }
    // Record and text are copied by value before Neu, so nothing below relies on a reference to an
    // old entry while the store grows.
    const TDemo quelle = store_->Eintrag(i);
    const QString text = store_->Text(i);
    TDemo& d = store_->Neu();
    // Only the contents are carried over. Number and text position stay those of the new record,
    // and the text goes through TextSetzen, so the two records do not share one stored text.
    d.Name = quelle.Name;
    d.Menge = quelle.Menge;
    d.Zeitstempel = Datum::ausZeitpunkt(QDateTime::currentDateTime());
    d.Bearbeiter = static_cast<std::uint8_t>(anwender_);
    store_->TextSetzen(store_->LetzterIndex(), text);
    FormularOeffnen(d.Nummer, QStringLiteral("Eintrag kopieren..."), true);
}

void TDemoHauptFormular::akLoeschenExecute() {
    const int i = GewaehlterIndex(*store_);
    if (i < 0) {
        Fehlerton();
        return;
    }
    // Deleting sets a mark in the record and saves it. If that fails, the message is shown and the
    // list refreshed, and the base class is not told of a deletion.
    const TStatus st = store_->SperrenUndSpeichern(i, [](TDemo& d) { d.Geloescht = 1; });
    if (!st) {
        Fehler(st.text());
        ListeAktualisieren();
        return;
    }
    TbListenFormular::akLoeschenExecute();
}
