/*
 * Lets the user edit one article on two tab pages. The constructor builds the fields and fills
 * them from the working copy that the caller shares with the form; EingabenPruefen tests what was
 * typed, and Uebernehmen writes it back into that same copy. Uebernehmen expects the check to have
 * passed, since it narrows the rate to a byte and reports no unreadable amount itself. Differences
 * from the stored values set Geaendert, which is how a mere look at an article stays distinct from
 * an edit.
 */
#include "ArtikeleigenschaftenFormular.h"

#include "access/ui/MSCombobox.h"
#include "access/ui/MSMemo.h"
#include "documents/Geld.h"
#include "shell/ui/Meldungen.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Taken over only when the text is not what the stored amount shows as; a retyped
// "5" for "5,00" counts as a change, as in every other form.
std::int32_t BetragUebernehmen(std::int32_t alt, const QLineEdit* ed, bool& geaendert) {
    if (ed->text() == Geld::Betragstext(alt))
        return alt;
    geaendert = true;
    // Text that cannot be read as an amount leaves the old one standing. EingabenPruefen refuses
    // such text beforehand, so this is a fallback.
    return Geld::AusText(ed->text()).value_or(alt);
}

} // namespace

TArtikeleigenschaftenFormular::TArtikeleigenschaftenFormular(
    TFensterliste& fensterliste, std::shared_ptr<TArtikelBearbeitung> bearbeitung, bool neu,
    Seite seite, const QString& bearbeiterName, int ich)
    : TbEigenschaftenFormular(fensterliste), bearbeitung_(std::move(bearbeitung)), ich_(ich) {
    setObjectName(QStringLiteral("ArtikeleigenschaftenFormular"));
    setWindowTitle(neu ? QStringLiteral("neuen Artikel erstellen...")
                       : QStringLiteral("Artikel ändern..."));
    Eintragsname = QStringLiteral("Der Artikel");
    QWidget* mitte = centralWidget();
    pcSeiten = new QTabWidget(mitte);
    pcSeiten->setObjectName(QStringLiteral("pcSeiten"));
    Felder()->addRow(pcSeiten);
    auto* stamm = new QWidget(pcSeiten);
    auto* f = new QFormLayout(stamm);
    auto* textseite = new QWidget(pcSeiten);
    // The order of the two addTab calls has to match the enum Seite (Stammdaten 0, Textfelder 1),
    // because its values are used directly as tab indexes.
    pcSeiten->addTab(stamm, QStringLiteral("Stammdaten"));
    pcSeiten->addTab(textseite, QStringLiteral("Textfelder"));
    // An article has no remark; its texts are the two printed ones.
    Ausblenden({meBemerkung});
    // Gives the spare height to the second item of the central layout. The cast is unchecked, so
    // that layout has to remain a QVBoxLayout.
    static_cast<QVBoxLayout*>(mitte->layout())->setStretch(1, 1);

    const auto zeile = [&](const QString& text, const char* name, int laenge) {
        auto* ed = new QLineEdit(stamm);
        ed->setObjectName(QString::fromLatin1(name));
        // Zero stands for "no limit", as for the two prices. Passed on to setMaxLength it would
        // let nothing be typed at all.
        if (laenge > 0)
            ed->setMaxLength(laenge);
        auto* l = new QLabel(text, stamm);
        l->setBuddy(ed);
        f->addRow(l, ed);
        return ed;
    };
    const auto liste = [&](const QString& text, const char* name, const QStringList& eintraege,
                           int laenge) {
        auto* cb = new TMSCombobox(stamm);
        cb->setObjectName(QString::fromLatin1(name));
        // Has to come before lineEdit() is used below: a combo box that is not editable has none
        // and returns null.
        cb->setEditable(true);
        cb->setInsertPolicy(QComboBox::NoInsert);
        cb->addItems(eintraege);
        cb->lineEdit()->setMaxLength(laenge);
        // A screen reader names a combo box only through the label's buddy.
        auto* l = new QLabel(text, stamm);
        l->setBuddy(cb);
        f->addRow(l, cb);
        return cb;
    };
    const auto haken = [&](const QString& text, const char* name) {
        auto* ch = new QCheckBox(text, stamm);
        ch->setObjectName(QString::fromLatin1(name));
        f->addRow(ch);
        return ch;
    };

    edArtNr = zeile(QStringLiteral("Artikel&nr.:"), "edArtNr", 30);
    edSuchbegriff = zeile(QStringLiteral("Suchbegr&iff:"), "edSuchbegriff", 50);
    cbUstSatz = liste(QStringLiteral("&UstSatz:"), "cbUstSatz",
                      {QStringLiteral("19"), QStringLiteral("7"), QStringLiteral("0")}, 5);
    edEk = zeile(QStringLiteral("&Ek:"), "edEk", 0);
    edVk = zeile(QStringLiteral("&VK:"), "edVk", 0);
    cbLieferant = liste(QStringLiteral("&Hersteller:"), "cbLieferant",
                        {QStringLiteral("Bones"), QStringLiteral("Brailletec"),
                         QStringLiteral("Braillo"), QStringLiteral("Enabling"),
                         QStringLiteral("Humanware"), QStringLiteral("LogicKeyboard"),
                         QStringLiteral("Optelec"), QStringLiteral("Pabs"), QStringLiteral("VFO")},
                        30);
    edFremdeNr = zeile(QStringLiteral("Fremde N&r.:"), "edFremdeNr", 30);
    chLagerartikel = haken(QStringLiteral("La&gerartikel?"), "chLagerartikel");
    chHatSn = haken(QStringLiteral("hat Seriennu&mmer?"), "chHatSn");
    // Built here because it needs its page first, hence the optional. value(0) gives an empty text
    // when the article has no text entry yet.
    texte.emplace(this, textseite, bearbeitung_->texte.value(0));

    const ArtikelSatz& a = bearbeitung_->satz.satz();
    edArtNr->setText(a.Artikelnummer.text());
    edSuchbegriff->setText(a.Suchbegriff.text());
    // addItems has already selected the first entry. Clearing the selection also empties the edit
    // field, so the stored value is set afterwards; a rate of 16, which is not in the list, then
    // shows as "16".
    cbUstSatz->setCurrentIndex(-1);
    cbUstSatz->setEditText(QString::number(a.UstSatz));
    cbLieferant->setCurrentIndex(-1);
    cbLieferant->setEditText(a.Hersteller.text());
    edEk->setText(Geld::Betragstext(a.EK));
    edVk->setText(Geld::Betragstext(a.VK));
    edFremdeNr->setText(a.FremdeNr.text());
    chLagerartikel->setChecked(a.Lagerartikel != 0);
    chHatSn->setChecked(a.HatSeriennummer != 0);
    KopfzeileSetzen(a.Zeitstempel, bearbeiterName);

    pcSeiten->setCurrentIndex(seite);
    if (seite == Textfelder)
        texte->meTextfeld1->setFocus();
    else
        edArtNr->setFocus();
}

// Returns false in every case, so that EingabenPruefen can report, jump to the field and refuse in
// one return statement. The page is switched first because a field on a hidden page cannot show
// the focus.
bool TArtikeleigenschaftenFormular::ungueltig(QLineEdit* feld, const QString& name) {
    Fehlermeldung(name, feld->text(), QStringLiteral("gültige Zahlenwerte"));
    pcSeiten->setCurrentIndex(Stammdaten);
    feld->setFocus(Qt::OtherFocusReason);
    return false;
}

// Stops at the first fault and puts the focus on its field, so the user meets one message at a
// time.
bool TArtikeleigenschaftenFormular::EingabenPruefen() {
    if (edSuchbegriff->text().trimmed().isEmpty()) {
        Fehler(QStringLiteral("Hä? Keine Beschreibung??"));
        pcSeiten->setCurrentIndex(Stammdaten);
        edSuchbegriff->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // The rate is one byte in the record: a number it cannot hold is no rate.
    const auto satz = Geld::GanzzahlAusText(cbUstSatz->currentText());
    // Without the upper bound the cast in Uebernehmen would wrap: 300 would be stored as 44.
    if (!satz || *satz < 0 || *satz > 255) {
        Fehlermeldung(QStringLiteral("UstSatz"), cbUstSatz->currentText(),
                      QStringLiteral("gültige Zahlenwerte"));
        pcSeiten->setCurrentIndex(Stammdaten);
        cbUstSatz->setFocus(Qt::OtherFocusReason);
        return false;
    }
    if (!Geld::AusText(edEk->text()))
        return ungueltig(edEk, QStringLiteral("Ek"));
    if (!Geld::AusText(edVk->text()))
        return ungueltig(edVk, QStringLiteral("Vk"));
    // The text page is in front while its lines are checked, and it stays there when the check
    // succeeds.
    pcSeiten->setCurrentIndex(Textfelder);
    return texte->ZeilenPruefen();
}

void TArtikeleigenschaftenFormular::Uebernehmen() {
    ArtikelSatz& a = bearbeitung_->satz.satz();
    // The cast loses nothing as long as EingabenPruefen has limited the number to 0 to 255.
    a.UstSatz = static_cast<std::uint8_t>(ComboZahlUebernehmen(a.UstSatz, cbUstSatz));
    a.EK = BetragUebernehmen(a.EK, edEk, Geaendert);
    a.VK = BetragUebernehmen(a.VK, edVk, Geaendert);
    // Compared as texts: the unused bytes behind a string's length do not count.
    const auto text = [this](auto& feld, const QString& wert) {
        // The old value is copied, the new one set, and the two stored forms are compared. The
        // verdict therefore rests on what the field really holds after setzen, not on the raw
        // input.
        const auto alt = feld;
        feld.setzen(wert);
        if (!(alt == feld))
            Geaendert = true;
    };
    text(a.Artikelnummer, edArtNr->text());
    text(a.Suchbegriff, edSuchbegriff->text());
    text(a.Hersteller, cbLieferant->currentText());
    text(a.FremdeNr, edFremdeNr->text());
    a.Lagerartikel =
        static_cast<std::uint8_t>(HakenUebernehmen(a.Lagerartikel != 0, chLagerartikel));
    a.HatSeriennummer =
        static_cast<std::uint8_t>(HakenUebernehmen(a.HatSeriennummer != 0, chHatSn));
    // Replaces the whole list by a single entry, the same index 0 that the constructor reads.
    if (texte->Geaendert()) {
        Geaendert = true;
        bearbeitung_->texte = QStringList{texte->Text()};
    }
    // Sets the editor without touching Geaendert: a different user alone does not count as a
    // change to the article.
    a.Bearbeiter = static_cast<std::uint8_t>(ich_);
}
