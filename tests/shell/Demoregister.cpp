#include "Demoregister.h"

#include "access/Sound.h"
#include "access/ui/MSMemo.h"
#include "shell/ui/Meldungen.h"
#include "shell/Programmwerte.h"
#include "store/Datum.h"

#include <QFormLayout>
#include <QLabel>
#include <QTreeView>

TDemos::TDemos(std::shared_ptr<const TStoreUmgebung> u, IStatusEmpfaenger* besitzer)
    : TRegister<TDemo>(std::move(u),
                       {QStringLiteral("demo_001"), -1, QStringLiteral("Demodatei nicht gefunden oder gesperrt!"),
                        QStringLiteral("s_StDemo"), true},
                       besitzer) {
    Einrichten();
}

int TDemos::Vergleichen(const TDemo& a, const TDemo& b) const {
    return QString::compare(a.Name.text(), b.Name.text(), Qt::CaseInsensitive);
}

TDemoeigenschaftenFormular::TDemoeigenschaftenFormular(TDemoHauptFormular& liste,
                                                       std::shared_ptr<TDemoBearbeitung> bearbeitung,
                                                       const QString& titel)
    : TbEigenschaftenFormular(liste.Fensterliste()), Bearbeitung(std::move(bearbeitung)) {
    const TDemo& eintrag = Bearbeitung->kopie;
    setObjectName(QStringLiteral("DemoeigenschaftenFormular"));
    setWindowTitle(titel);
    edName = new QLineEdit(this);
    edName->setObjectName(QStringLiteral("edName"));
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
    BemerkungSetzen(Bearbeitung->bemerkung);
    setTabOrder(edName, edMenge);
    setTabOrder(edMenge, meBemerkung);
    edName->setFocus();
}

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
    TDemo& k = Bearbeitung->kopie;
    k.Name.setzen(TextUebernehmen(k.Name.text(), edName));
    k.Menge = ZahlUebernehmen(k.Menge, edMenge);
    if (BemerkungGeaendert()) {
        Geaendert = true;
        Bearbeitung->bemerkung = meBemerkung->Text();
    }
}

TDemoHauptFormular::TDemoHauptFormular(TFensterliste& fensterliste, std::shared_ptr<const TStoreUmgebung> umgebung,
                                       int anwender)
    : TbListenFormular(fensterliste), store_(std::make_unique<TDemos>(std::move(umgebung), this)),
      anwender_(anwender) {
    setObjectName(QStringLiteral("DemoHauptFormular"));
    setWindowTitle(QStringLiteral("Demoliste"));
    SpaltenSetzen({QStringLiteral("Name"), QStringLiteral("Menge")});
}

void TDemoHauptFormular::ListeFuellen() {
    const int merken = store_->Eintrag(Auswahl).Nummer;
    store_->Laden();
    for (int i = 0; i < store_->Anzahl(); ++i) {
        const TDemo& d = store_->Eintrag(i);
        ZeileHinzufuegen({QString(), d.Name.text(), QString::number(d.Menge)});
    }
    Wiederfinden = merken > 0 ? store_->IndexVon(merken) : -1;
}

void TDemoHauptFormular::Suchen(bool vonAnfang) {
    const QString gesucht = Programmwerte().suchtext.toUpper();
    for (int i = vonAnfang ? 0 : Auswahl + 1; i < store_->Anzahl(); ++i) {
        if (!gesucht.isEmpty() && store_->Eintrag(i).Name.text().toUpper().contains(gesucht)) {
            Auswahl = i;
            return;
        }
    }
    Fehlerton();
}

void TDemoHauptFormular::EintragAnzeigen() {
    TbListenFormular::EintragAnzeigen();
    if (Auswahl < 0 || Auswahl >= store_->Anzahl()) {
        lbKopf->clear();
        MeEintrag->clear();
        return;
    }
    const TDemo& d = store_->Eintrag(Auswahl);
    lbKopf->setText(QStringLiteral("%1.  %2  %3")
                        .arg(QString::number(d.Nummer),
                             Datum::zuZeitpunkt(d.Zeitstempel).toString(QStringLiteral("dd.MM.yyyy hh:mm")),
                             QStringLiteral("Anwender %1").arg(d.Bearbeiter)));
    MeEintrag->setText(store_->Text(Auswahl));
}

void TDemoHauptFormular::FormularOeffnen(int index, const QString& titel, bool neu) {
    const std::int32_t nummer = store_->Eintrag(index).Nummer;
    auto bearbeitung = std::make_shared<TDemoBearbeitung>(TDemoBearbeitung{store_->Eintrag(index), store_->Text(index)});
    auto* form = new TDemoeigenschaftenFormular(*this, bearbeitung, titel);
    form->Index = index;
    // Written back by its number while the form is open: an item that arrived meanwhile
    // cannot take its place, and a refused save keeps the form with what was typed.
    form->Zurueckschreiben = [this, bearbeitung](TSpeicherart art) {
        bearbeitung->kopie.Zeitstempel = Datum::ausZeitpunkt(QDateTime::currentDateTime());
        bearbeitung->kopie.Bearbeiter = static_cast<std::uint8_t>(anwender_);
        return store_->KopieSpeichern(bearbeitung->kopie, {bearbeitung->bemerkung}, art);
    };
    KindOeffnen(form, [this, nummer, neu, bearbeitung] {
        if (Ergebnis != 1) {
            const int i = store_->IndexVon(nummer);
            if (neu && i >= 0 && i == store_->LetzterIndex())
                store_->LetztenEntfernen();
            ListeAktualisieren();
            return;
        }
        if (const int i = store_->IndexVon(bearbeitung->kopie.Nummer); i >= 0)
            Auswahl = i;
        ListeAktualisieren();
    });
}

void TDemoHauptFormular::EintragAendern() {
    if (Zeilenzahl() == 0) {
        Fehlerton();
        return;
    }
    FormularOeffnen(Auswahl, QStringLiteral("Eintrag ändern..."), false);
}

void TDemoHauptFormular::EintragNeu() {
    TDemo& d = store_->Neu();
    d.Zeitstempel = Datum::ausZeitpunkt(QDateTime::currentDateTime());
    d.Bearbeiter = static_cast<std::uint8_t>(anwender_);
    FormularOeffnen(store_->LetzterIndex(), QStringLiteral("neuen Eintrag erstellen..."), true);
}

void TDemoHauptFormular::EintragKopieren() {
    if (Zeilenzahl() == 0) {
        Fehlerton();
        return;
    }
    const TDemo quelle = store_->Eintrag(Auswahl);
    const QString text = store_->Text(Auswahl);
    TDemo& d = store_->Neu();
    d.Name = quelle.Name;
    d.Menge = quelle.Menge;
    d.Zeitstempel = Datum::ausZeitpunkt(QDateTime::currentDateTime());
    d.Bearbeiter = static_cast<std::uint8_t>(anwender_);
    store_->TextSetzen(store_->LetzterIndex(), text);
    FormularOeffnen(store_->LetzterIndex(), QStringLiteral("Eintrag kopieren..."), true);
}

void TDemoHauptFormular::akLoeschenExecute() {
    if (Zeilenzahl() == 0) {
        Fehlerton();
        return;
    }
    const TStatus st = store_->SperrenUndSpeichern(Auswahl, [](TDemo& d) { d.Geloescht = 1; });
    if (!st) {
        Fehler(st.text());
        ListeAktualisieren();
        return;
    }
    TbListenFormular::akLoeschenExecute();
}
