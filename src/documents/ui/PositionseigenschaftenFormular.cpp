/*
 * Edits one line item through a form with a data page and a text page. The constructor fills the
 * fields from the working copy shared through `bearbeitung_`, and typing changes nothing but the
 * widgets. EingabenPruefen parses the fields without touching the copy, and Uebernehmen parses
 * them again and writes them into it. Uebernehmen keeps the old number where a text does not
 * parse, so a wrong entry is reported only if the check has run first. `Geaendert` is raised where
 * a value differs from the copy.
 */
#include "PositionseigenschaftenFormular.h"

#include "access/ui/MSMemo.h"
#include "documents/Geld.h"
#include "documents/Summenregel.h"
#include "documents/Vorgaenge.h"
#include "shell/ui/Meldungen.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

TwwPositionseigenschaftenFormular::TwwPositionseigenschaftenFormular(
    TFensterliste& fensterliste, std::shared_ptr<TPositionBearbeitung> bearbeitung,
    const TPositionsrahmen& rahmen, Seite seite, bool neu, const QString& bearbeiterName, int ich)
    : TbEigenschaftenFormular(fensterliste), bearbeitung_(std::move(bearbeitung)), ich_(ich) {
    setObjectName(QStringLiteral("PositionseigenschaftenFormular"));
    setWindowTitle((neu ? QStringLiteral("Neue Position") : QStringLiteral("Position ändern")) +
                   QStringLiteral(" - ") + rahmen.suchbegriff);
    Eintragsname = QStringLiteral("Die Position");
    QWidget* mitte = centralWidget();
    pcSeiten = new QTabWidget(mitte);
    pcSeiten->setObjectName(QStringLiteral("pcSeiten"));
    Felder()->addRow(pcSeiten);
    auto* daten = new QWidget(pcSeiten);
    auto* f = new QFormLayout(daten);
    auto* textseite = new QWidget(pcSeiten);
    pcSeiten->addTab(daten, QStringLiteral("Vorgangsdaten"));
    pcSeiten->addTab(textseite, QStringLiteral("Textfelder"));
    Ausblenden({meBemerkung});
    static_cast<QVBoxLayout*>(mitte->layout())->setStretch(1, 1);

    // Each field is built as a child of the data page. A length of 0 leaves the field without a
    // limit, and the label is handed out only where the caller passes a place for it, as the price
    // and serial number rows do.
    const auto zeile = [&](const QString& text, const char* name, int laenge, QLabel** label) {
        auto* ed = new QLineEdit(daten);
        ed->setObjectName(QString::fromLatin1(name));
        if (laenge > 0)
            ed->setMaxLength(laenge);
        auto* l = new QLabel(text, daten);
        l->setBuddy(ed);
        f->addRow(l, ed);
        if (label)
            *label = l;
        return ed;
    };
    edMenge = zeile(QStringLiteral("&Menge:"), "edMenge", 0, nullptr);
    // Purchase documents are priced with the purchase price.
    edVk = zeile(TVorgangsart::IstEinkauf(rahmen.art) ? QStringLiteral("&EK:")
                                                      : QStringLiteral("&VK:"),
                 "edVk", 0, &lbVk);
    edSnr = zeile(QStringLiteral("Sn&r:"), "edSnr", 30, &lbSnr);
    // An empty text list yields an empty string here, so an item without a stored text starts with
    // two empty memos.
    texte.emplace(this, textseite, bearbeitung_->texte.value(0));

    const PositionSatz& p = bearbeitung_->satz.satz();
    // A quantity of 0 is offered as "1", but the copy still holds 0 until Uebernehmen takes over
    // the field.
    edMenge->setText(p.Menge == 0 ? QStringLiteral("1") : QString::number(p.Menge));
    edVk->setText(Geld::Betragstext(p.Preis));
    edSnr->setText(p.Seriennummer.text());
    KopfzeileSetzen(p.Zeitstempel, bearbeiterName);

    // Quotes, order confirmations and purchase orders name no particular device.
    const bool ohneSeriennummer = rahmen.art == TVorgangsart::Angebot ||
                                  rahmen.art == TVorgangsart::Auftragsbestaetigung ||
                                  rahmen.art == TVorgangsart::Bestellung;
    if (!rahmen.hatSeriennummer || ohneSeriennummer)
        Ausblenden({edSnr});
    if (Summenregel::PositionenFest(rahmen.status))
        NurLesen();

    // The enum value serves as the tab index, so Vorgangsdaten = 0 and Textfelder = 1 must match
    // the order of the two addTab calls.
    pcSeiten->setCurrentIndex(seite);
    if (seite == Vorgangsdaten)
        edMenge->setFocus();
    else if (rahmen.art == TVorgangsart::Angebot) // quotes print the long text
        texte->meTextfeld2->setFocus();
    else
        texte->meTextfeld1->setFocus();
}

// Returns false in each case, so that EingabenPruefen can report the field and refuse the input in
// one statement. The data page is brought to the front before the field gets the focus, because
// the user may be on the text page.
bool TwwPositionseigenschaftenFormular::ungueltig(QLineEdit* feld, const QString& name) {
    Fehlermeldung(name, feld->text(), QStringLiteral("gültige Zahlenwerte"));
    pcSeiten->setCurrentIndex(Vorgangsdaten);
    feld->setFocus(Qt::OtherFocusReason);
    return false;
}

bool TwwPositionseigenschaftenFormular::EingabenPruefen() {
    // An empty quantity gets its own message before parsing; otherwise it would be reported as an
    // invalid number.
    if (edMenge->text().trimmed().isEmpty()) {
        Fehler(QStringLiteral("Hä? Keine Mengenangabe?"));
        pcSeiten->setCurrentIndex(Vorgangsdaten);
        edMenge->setFocus(Qt::OtherFocusReason);
        return false;
    }
    const auto menge = Geld::GanzzahlAusText(edMenge->text());
    if (!menge)
        return ungueltig(edMenge, QStringLiteral("Menge"));
    const auto preis = Geld::AusText(edVk->text());
    if (!preis)
        return ungueltig(edVk, QStringLiteral("Vk"));
    // The line's net amount is stored in the document's 32-bit totals: a line that
    // cannot be summed is refused here instead of stopping every later fill.
    if (std::int64_t netto = 0; !Summen::NettoZeile(*menge, *preis, netto)) {
        Fehler(QStringLiteral("Menge × Preis (%1) ist zu groß: Beträge bis %2 kann der Vorgang "
                              "speichern.")
                   .arg(Geld::Waehrungstext(netto), Geld::Waehrungstext(Geld::Hoechstbetrag)));
        pcSeiten->setCurrentIndex(Vorgangsdaten);
        edMenge->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // The text page has to be in front before the lines are checked, because ZeilenPruefen puts
    // the focus into the memo with the long line. When every line fits, the form stays on this
    // page.
    pcSeiten->setCurrentIndex(Textfelder);
    return texte->ZeilenPruefen();
}

void TwwPositionseigenschaftenFormular::Uebernehmen() {
    PositionSatz& p = bearbeitung_->satz.satz();
    p.Menge = WertUebernehmen(p.Menge, Geld::GanzzahlAusText(edMenge->text()).value_or(p.Menge));
    // A retyped "5" for "5,00" counts as a change, as in every other form.
    if (edVk->text() != Geld::Betragstext(p.Preis)) {
        Geaendert = true;
        p.Preis = Geld::AusText(edVk->text()).value_or(p.Preis);
    }
    // The old value is kept and compared after setting, so that two stored values are compared and
    // not the typed text with a stored one.
    const auto alt = p.Seriennummer;
    p.Seriennummer.setzen(edSnr->text());
    if (!(alt == p.Seriennummer))
        Geaendert = true;
    // The text list is replaced as a whole by one entry holding both texts, and is left alone when
    // neither memo changed.
    if (texte->Geaendert()) {
        Geaendert = true;
        bearbeitung_->texte = QStringList{texte->Text()};
    }
    // The editor is stamped without raising `Geaendert`: a different user alone does not make the
    // item a changed one.
    p.Bearbeiter = static_cast<std::uint8_t>(ich_);
}
