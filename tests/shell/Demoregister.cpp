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
    Einrichten();
}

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
    BemerkungSetzen(Bearbeitung->texte.value(0));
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
    TDemo& k = Bearbeitung->satz;
    k.Name.setzen(TextUebernehmen(k.Name.text(), edName));
    k.Menge = ZahlUebernehmen(k.Menge, edMenge);
    if (BemerkungGeaendert()) {
        Geaendert = true;
        Bearbeitung->texte = QStringList{meBemerkung->Text()};
    }
}

TDemoHauptFormular::TDemoHauptFormular(TFensterliste& fensterliste,
                                       std::shared_ptr<const TStoreUmgebung> umgebung, int anwender)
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
    lbKopf->setText(
        QStringLiteral("%1.  %2  %3")
            .arg(QString::number(d.Nummer),
                 Datum::zuZeitpunkt(d.Zeitstempel).toString(QStringLiteral("dd.MM.yyyy hh:mm")),
                 QStringLiteral("Anwender %1").arg(d.Bearbeiter)));
    MeEintrag->setText(store_->Text(Auswahl));
}

void TDemoHauptFormular::FormularOeffnen(int index, const QString& titel, bool neu) {
    TBearbeitungsschritte<TDemo> schritte;
    schritte.vorSpeichern = [this](TDemo& d) {
        d.Zeitstempel = Datum::ausZeitpunkt(QDateTime::currentDateTime());
        d.Bearbeiter = static_cast<std::uint8_t>(anwender_);
    };
    Bearbeiten(
        *store_, store_->Eintrag(index).Nummer, neu,
        [this, titel](std::shared_ptr<TDemoBearbeitung> b) {
            return new TDemoeigenschaftenFormular(*this, b, titel);
        },
        schritte);
}

void TDemoHauptFormular::EintragAendern() {
    FormularOeffnen(Auswahl, QStringLiteral("Eintrag ändern..."), false);
}

void TDemoHauptFormular::EintragNeu() {
    TDemo& d = store_->Neu();
    d.Zeitstempel = Datum::ausZeitpunkt(QDateTime::currentDateTime());
    d.Bearbeiter = static_cast<std::uint8_t>(anwender_);
    FormularOeffnen(store_->LetzterIndex(), QStringLiteral("neuen Eintrag erstellen..."), true);
}

void TDemoHauptFormular::EintragKopieren() {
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
    const TStatus st = store_->SperrenUndSpeichern(Auswahl, [](TDemo& d) { d.Geloescht = 1; });
    if (!st) {
        Fehler(st.text());
        ListeAktualisieren();
        return;
    }
    TbListenFormular::akLoeschenExecute();
}
