/*
 * Builds the four-sheet address form, fills it from a shared working copy and writes the entries
 * back into that copy. The constructor creates the widgets, loads the record and puts the focus on
 * the requested sheet; EingabenPruefen checks the input and Uebernehmen transfers it, raising
 * Geaendert where a text differs. While the user types, eventFilter suggests names and a letter
 * salutation through two static helpers. The Blatt values serve as tab indexes throughout, so the
 * order of the sheets and the enum must stay in step.
 */
#include "AdresseneigenschaftenFormular.h"

#include "access/ui/MSDatumCombo.h"
#include "access/ui/MSMemo.h"
#include "shell/ui/Meldungen.h"
#include "store/Datum.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The cast is unchecked, so the page must have a QFormLayout. The first three sheets do; the
// remark sheet has a QVBoxLayout and must not be passed here.
QFormLayout* formular(QWidget* seite) {
    return static_cast<QFormLayout*>(seite->layout());
}

void fuellen(QLineEdit* ed, const QString& text) {
    ed->setText(text);
}

} // namespace

// Adds one labelled line edit at the bottom of the sheet, so the order of the calls is the order
// on screen, and by Qt's default also the tab order. The label's buddy link lets a shortcut such
// as Alt+V for "&Vorname:" jump to the field. laenge limits the input in characters.
QLineEdit* TAdresseneigenschaftenFormular::zeile(QWidget* seite, const QString& beschriftung,
                                                 const char* name, int laenge) {
    auto* ed = new QLineEdit(seite);
    ed->setObjectName(QString::fromLatin1(name));
    ed->setMaxLength(laenge);
    auto* l = new QLabel(beschriftung, seite);
    l->setBuddy(ed);
    formular(seite)->addRow(l, ed);
    return ed;
}

// The form shares ownership of bearbeitung with whoever else holds it, so changes made in
// Uebernehmen are visible there. The widgets have to exist before the record is loaded, and the
// event filters come last so that they act on user input to a filled form.
TAdresseneigenschaftenFormular::TAdresseneigenschaftenFormular(
    TFensterliste& fensterliste, std::shared_ptr<TAdresseBearbeitung> bearbeitung, bool neu,
    Blatt blatt, const QString& bearbeiterName, int ich)
    : TbEigenschaftenFormular(fensterliste), bearbeitung_(std::move(bearbeitung)), ich_(ich) {
    setObjectName(QStringLiteral("AdresseneigenschaftenFormular"));
    setWindowTitle(neu ? QStringLiteral("neue Adresse erstellen...")
                       : QStringLiteral("Adresse ändern..."));
    Eintragsname = QStringLiteral("Die Adresse");
    QWidget* mitte = centralWidget();
    pcSeiten = new QTabWidget(mitte);
    pcSeiten->setObjectName(QStringLiteral("pcSeiten"));
    Felder()->addRow(pcSeiten);
    QWidget* seiten[4];
    // Titles in the order of Blatt. They are plain char literals decoded as UTF-8, which matters
    // for the umlaut in the third one.
    const char* titel[] = {"Postanschrift", "Kommunikation", "Zusätzliches", "Bemerkung:"};
    for (int i = 0; i < 4; ++i) {
        seiten[i] = new QWidget(pcSeiten);
        // The field sheets need a form layout because zeile and formular cast to it; the remark
        // sheet just stacks its label and memo.
        if (i < 3)
            new QFormLayout(seiten[i]);
        else
            new QVBoxLayout(seiten[i]);
        pcSeiten->addTab(seiten[i], QString::fromUtf8(titel[i]));
    }

    QWidget* p = seiten[0];
    edSuchbegriff = zeile(p, QStringLiteral("S&uchbegriff:"), "edSuchbegriff", 50);
    cbAnrede = new QComboBox(p);
    cbAnrede->setObjectName(QStringLiteral("cbAnrede"));
    cbAnrede->setEditable(true);
    cbAnrede->addItems({QStringLiteral("Frau"), QStringLiteral("Herr"), QStringLiteral("Firma")});
    // Five characters are exactly enough for "Firma", the longest of the suggestions; the box also
    // takes free text.
    cbAnrede->lineEdit()->setMaxLength(5);
    auto* lbAnrede = new QLabel(QStringLiteral("A&nrede:"), p);
    lbAnrede->setBuddy(cbAnrede);
    formular(p)->addRow(lbAnrede, cbAnrede);
    edTitel = zeile(p, QStringLiteral("&Titel:"), "edTitel", 30);
    edNachname = zeile(p, QStringLiteral("Nachname:"), "edNachname", 50);
    edVorname = zeile(p, QStringLiteral("&Vorname:"), "edVorname", 50);
    edZusatz = zeile(p, QStringLiteral("Zusatz:"), "edZusatz", 50);
    edKontaktperson = zeile(p, QStringLiteral("&Kontaktperson:"), "edKontaktperson", 50);
    edBriefanrede = zeile(p, QStringLiteral("Briefan&rede:"), "edBriefanrede", 50);
    edStrasse = zeile(p, QStringLiteral("Stra&ße:"), "edStrasse", 50);
    edLand = zeile(p, QStringLiteral("&Land:"), "edLand", 3);
    edPlz = zeile(p, QStringLiteral("&PLZ:"), "edPlz", 5);
    edOrt = zeile(p, QStringLiteral("&Ort:"), "edOrt", 50);
    edPostfach = zeile(p, QStringLiteral("Postfach:"), "edPostfach", 8);
    edPfPlz = zeile(p, QStringLiteral("PLZ des Postfachs:"), "edPfPlz", 5);

    QWidget* k = seiten[1];
    edTelefonD = zeile(k, QStringLiteral("Telefon dienstlich:"), "edTelefonD", 30);
    edTelefonP = zeile(k, QStringLiteral("Telefon privat:"), "edTelefonP", 30);
    edMobil = zeile(k, QStringLiteral("Mobil:"), "edMobil", 30);
    edFax = zeile(k, QStringLiteral("Fax:"), "edFax", 30);
    edEmailD = zeile(k, QStringLiteral("E-Mail dienstlich:"), "edEmailD", 50);
    edEmailP = zeile(k, QStringLiteral("E-Mail privat:"), "edEmailP", 50);
    edNewsletter = zeile(k, QStringLiteral("Erhält Newsletter:"), "edNewsletter", 3);

    QWidget* z = seiten[2];
    // Date and weekday share one form row, so they sit in a container of their own; its margins
    // are 0 to keep it flush with the other fields.
    auto* datum = new QWidget(z);
    auto* dl = new QHBoxLayout(datum);
    dl->setContentsMargins(0, 0, 0, 0);
    dcGeburtsdatum = new TMSDatumCombo(datum);
    dcGeburtsdatum->setObjectName(QStringLiteral("dcGeburtsdatum"));
    dcGeburtsdatum->setAccessibleName(QStringLiteral("Geburtsdatum"));
    lbWochentag = new QLabel(datum);
    lbWochentag->setObjectName(QStringLiteral("lbWochentag"));
    dl->addWidget(dcGeburtsdatum, 1);
    dl->addWidget(lbWochentag);
    auto* lbGeburtsdatum = new QLabel(QStringLiteral("&Geburtsdatum:"), z);
    lbGeburtsdatum->setBuddy(dcGeburtsdatum);
    formular(z)->addRow(lbGeburtsdatum, datum);
    chPunktschriftleser = new QCheckBox(QStringLiteral("Punktschriftleser"), z);
    chPunktschriftleser->setObjectName(QStringLiteral("chPunktschriftleser"));
    formular(z)->addRow(chPunktschriftleser);
    cbBehinderung = new QComboBox(z);
    cbBehinderung->setObjectName(QStringLiteral("cbBehinderung"));
    // The entries are added in the order of their codes 0 to 3, so the list index is the stored
    // value and needs no translation in either direction.
    for (std::uint8_t b = 0; b < 4; ++b)
        cbBehinderung->addItem(TAdresse::BehinderungText(b));
    auto* lbBehinderung = new QLabel(QStringLiteral("Be&hinderung:"), z);
    lbBehinderung->setBuddy(cbBehinderung);
    formular(z)->addRow(lbBehinderung, cbBehinderung);
    cbKasse = new QComboBox(z);
    cbKasse->setObjectName(QStringLiteral("cbKasse"));
    cbKasse->setEditable(true);
    cbKasse->addItems({QStringLiteral("AOK"), QStringLiteral("AOK Plus"), QStringLiteral("Barmer"),
                       QStringLiteral("DAK"), QStringLiteral("BKK"), QStringLiteral("Novitas Bkk"),
                       QStringLiteral("Siemens BKK")});
    cbKasse->lineEdit()->setMaxLength(30);
    auto* lbKasse = new QLabel(QStringLiteral("Krankenkasse:"), z);
    lbKasse->setBuddy(cbKasse);
    formular(z)->addRow(lbKasse, cbKasse);
    edKundennummer = zeile(z, QStringLiteral("Kundennummer:"), "edKundennummer", 30);
    edFremdeKundennummer =
        zeile(z, QStringLiteral("Unsere Kundennummer dort:"), "edFremdeKundennummer", 30);

    // The remark has a sheet of its own.
    lbBemerkung->setText(QStringLiteral("Bemer&kung:"));
    // Label and memo belong to the base form; they are moved to the fourth sheet instead of being
    // created anew, so the base class's pointers keep working.
    lbBemerkung->setParent(seiten[3]);
    meBemerkung->setParent(seiten[3]);
    seiten[3]->layout()->addWidget(lbBemerkung);
    seiten[3]->layout()->addWidget(meBemerkung);
    // The cast relies on the central widget having a QVBoxLayout; its item at index 1 gets stretch
    // factor 1.
    static_cast<QVBoxLayout*>(centralWidget()->layout())->setStretch(1, 1);

    const AdresseSatz& a = bearbeitung_->satz.satz();
    fuellen(edSuchbegriff, a.Suchbegriff.text());
    cbAnrede->setEditText(a.Anrede.text());
    fuellen(edTitel, a.Titel.text());
    fuellen(edNachname, a.Nachname.text());
    fuellen(edVorname, a.Vorname.text());
    fuellen(edZusatz, a.Zusatz.text());
    fuellen(edKontaktperson, a.Kontaktperson.text());
    fuellen(edBriefanrede, a.Briefanrede.text());
    fuellen(edStrasse, a.Strasse.text());
    // An empty country is shown as "DE". Uebernehmen reads the field like any other, so the
    // default is then stored and counts as a change.
    fuellen(edLand, a.Land.laenge == 0 ? QStringLiteral("DE") : a.Land.text());
    fuellen(edPlz, a.Plz.text());
    fuellen(edOrt, a.Ort.text());
    fuellen(edPostfach, a.Postfach.text());
    fuellen(edPfPlz, a.PfPlz.text());
    fuellen(edTelefonD, a.TelefonD.text());
    fuellen(edTelefonP, a.TelefonP.text());
    fuellen(edMobil, a.Mobil.text());
    fuellen(edFax, a.Fax.text());
    fuellen(edEmailD, a.EmailD.text());
    fuellen(edEmailP, a.EmailP.text());
    fuellen(edNewsletter, a.ErhaeltNewsletter.text());
    // 0 stands for no date of birth and leaves the date field untouched.
    if (a.Geburtsdatum != 0)
        dcGeburtsdatum->setDatum(Datum::zuDatum(a.Geburtsdatum));
    chPunktschriftleser->setChecked(a.Punktschriftleser != 0);
    // A code outside 0 to 3 has no list entry and is shown as no selection. A stored 255 gives
    // index -1 here, and Uebernehmen turns -1 back into 255.
    cbBehinderung->setCurrentIndex(a.Behinderung < 4 ? a.Behinderung : -1);
    cbKasse->setEditText(a.Kasse.text());
    fuellen(edKundennummer, a.Kundennummer.text());
    fuellen(edFremdeKundennummer, a.FremdeKundennummer.text());
    // value(0) yields an empty string when the list has no text, where indexing would need an
    // entry to exist.
    BemerkungSetzen(bearbeitung_->texte.value(0));
    KopfzeileSetzen(a.Zeitstempel, bearbeiterName);
    dcGeburtsdatum->Einrichten(lbWochentag);

    // Only these two fields trigger suggestions when they lose the focus; see eventFilter.
    for (QWidget* w : {
             static_cast<QWidget*>(edSuchbegriff),
             static_cast<QWidget*>(edKontaktperson),
         })
        w->installEventFilter(this);

    pcSeiten->setCurrentIndex(blatt);
    // First field of each sheet, indexed by Blatt: blatt 2 leads to dcGeburtsdatum. A new sheet
    // needs an entry here too. The tab is switched first so that the field lies on the visible
    // page.
    QWidget* fokus[] = {edSuchbegriff, edTelefonD, dcGeburtsdatum, meBemerkung};
    fokus[blatt]->setFocus();
}

// Splits at the first comma. In "Meier, Hans" it is at position 5, so left(5) gives "Meier" and
// mid(7) gives "Hans". Later commas stay in the first name: "Meier, Hans, jun." gives "Hans,
// jun.". When nothing follows the comma, the first name is empty.
std::pair<QString, QString> TAdresseneigenschaftenFormular::NameAusSuchbegriff(const QString& s) {
    const qsizetype komma = s.indexOf(QLatin1Char(','));
    if (komma < 0)
        return {s, QString()};
    // The one character after the comma is the blank of "Meier, Hans".
    return {s.left(komma), s.mid(komma + 2)};
}

// A person is addressed with salutation, title and surname: "Frau", "Dr.", "Schmidt" give "Sehr
// geehrte Frau Dr. Schmidt,". For "Firma" the contact person is used instead, and without one the
// general formula is returned.
QString TAdresseneigenschaftenFormular::Briefanrede(const QString& anrede, const QString& titel,
                                                    const QString& nachname,
                                                    const QString& kontaktperson) {
    QString wort;
    QString name;
    if (anrede != QLatin1String("Firma")) {
        wort = anrede;
        name = (titel.isEmpty() ? QString() : titel + QLatin1Char(' ')) + nachname;
    } else if (!kontaktperson.isEmpty()) {
        // The first word serves as salutation and the last as surname, so what lies between is
        // dropped: "Herr Hans Meier" gives "Sehr geehrter Herr Meier,".
        wort = kontaktperson.section(QLatin1Char(' '), 0, 0);
        name = kontaktperson.section(QLatin1Char(' '), -1);
    } else {
        return QStringLiteral("Sehr geehrte Damen und Herren,");
    }
    // The ending "r" is added for exactly "Herr"; other words keep "Sehr geehrte".
    return QStringLiteral("Sehr geehrte") +
           (wort == QLatin1String("Herr") ? QStringLiteral("r") : QString()) + QLatin1Char(' ') +
           wort + QLatin1Char(' ') + name + QLatin1Char(',');
}

// Makes the suggestions at the moment a watched field loses the focus. The surname or the
// salutation has to be empty for that, so an existing salutation is not replaced. The event is
// then passed on to the base class, so the field still handles its loss of focus normally.
bool TAdresseneigenschaftenFormular::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusOut) {
        if (o == edSuchbegriff && edNachname->text().isEmpty()) {
            const auto [nachname, vorname] = NameAusSuchbegriff(edSuchbegriff->text());
            // The helpers may return more than the fields hold, so the results are cut to the 50
            // characters set in the constructor.
            edNachname->setText(nachname.left(50));
            edVorname->setText(vorname.left(50));
        } else if (o == edKontaktperson && edBriefanrede->text().isEmpty()) {
            edBriefanrede->setText(Briefanrede(cbAnrede->currentText(), edTitel->text(),
                                               edNachname->text(), edKontaktperson->text())
                                       .left(50));
        }
        // Tab from the last field of the postal address (edPfPlz) leads on to the telephone
        // numbers: the form walks its pages page by page.
    }
    return TbEigenschaftenFormular::eventFilter(o, e);
}

// Returns false at the first problem, after a message, and brings the sheet with the faulty field
// to the front before giving that field the focus. A search term made up of blanks counts as
// missing.
bool TAdresseneigenschaftenFormular::EingabenPruefen() {
    if (edSuchbegriff->text().trimmed().isEmpty()) {
        Fehler(QStringLiteral("Hä? Kein Name??"));
        pcSeiten->setCurrentIndex(Postanschrift);
        edSuchbegriff->setFocus(Qt::OtherFocusReason);
        return false;
    }
    const QString geburt = dcGeburtsdatum->currentText().trimmed();
    // An empty date is allowed. Datum() is also invalid for unreadable input, so the typed text
    // decides whether there is anything to complain about.
    if (!geburt.isEmpty() && !dcGeburtsdatum->Datum().isValid()) {
        Fehlermeldung(QStringLiteral("Geburtsdatum"), geburt,
                      QStringLiteral("gültige Datumswerte"));
        pcSeiten->setCurrentIndex(Zusaetzliches);
        dcGeburtsdatum->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

// Writes the fields into the working copy and does not save it itself. Geaendert is raised here
// but not reset.
void TAdresseneigenschaftenFormular::Uebernehmen() {
    AdresseSatz& a = bearbeitung_->satz.satz();
    // Assigned directly, so a different editor alone does not count as a change.
    a.Bearbeiter = static_cast<std::uint8_t>(ich_);
    // Compared as texts: the unused bytes behind a string's length do not count.
    const auto text = [this](auto& feld, const QString& wert) {
        // The old value is copied before setzen overwrites it, and the comparison uses the field
        // after setting. What counts is thus the stored form of the text, not the raw input. The
        // parameter is generic because the fields may differ in type.
        const auto alt = feld;
        feld.setzen(wert);
        if (!(alt == feld))
            Geaendert = true;
    };
    text(a.Suchbegriff, edSuchbegriff->text());
    text(a.Anrede, cbAnrede->currentText());
    text(a.Titel, edTitel->text());
    text(a.Nachname, edNachname->text());
    text(a.Vorname, edVorname->text());
    text(a.Zusatz, edZusatz->text());
    text(a.Kontaktperson, edKontaktperson->text());
    text(a.Briefanrede, edBriefanrede->text());
    text(a.Strasse, edStrasse->text());
    text(a.Land, edLand->text());
    text(a.Plz, edPlz->text());
    text(a.Ort, edOrt->text());
    text(a.Postfach, edPostfach->text());
    text(a.PfPlz, edPfPlz->text());
    text(a.TelefonD, edTelefonD->text());
    text(a.TelefonP, edTelefonP->text());
    text(a.Mobil, edMobil->text());
    text(a.Fax, edFax->text());
    text(a.EmailD, edEmailD->text());
    text(a.EmailP, edEmailP->text());
    text(a.ErhaeltNewsletter, edNewsletter->text());
    text(a.Kasse, cbKasse->currentText());
    text(a.Kundennummer, edKundennummer->text());
    text(a.FremdeKundennummer, edFremdeKundennummer->text());
    const QDate geburt = dcGeburtsdatum->Datum();
    // A missing date is written as 0, the same value the constructor reads as none.
    a.Geburtsdatum =
        DatumWertUebernehmen(geburt.isValid() ? Datum::ausDatum(geburt) : 0, a.Geburtsdatum);
    a.Punktschriftleser =
        static_cast<std::uint8_t>(HakenUebernehmen(a.Punktschriftleser != 0, chPunktschriftleser));
    const int behinderung = cbBehinderung->currentIndex();
    // No selection becomes 255, which the constructor shows as no selection again because it is
    // not below 4. A stored 7 would therefore come back as 255.
    a.Behinderung = static_cast<std::uint8_t>(
        WertUebernehmen(a.Behinderung, behinderung < 0 ? 255 : behinderung));
    // The remark lives in texte, outside the fixed record, as a list with one entry; the
    // constructor reads entry 0. Without a change the list is left alone.
    if (BemerkungGeaendert()) {
        Geaendert = true;
        bearbeitung_->texte = QStringList{meBemerkung->Text()};
    }
}
