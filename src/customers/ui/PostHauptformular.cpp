/*
 * Lists outgoing mail items and takes them from prepared to sent, including entering the shipment
 * number, writing to the customer and printing the list of prepared items. View settings of the
 * signed-in user decide the filter and the columns; ListeFuellen loads the store and builds rows
 * that carry the item number. Changes to an existing item follow a fixed order: lock it, look at
 * it again or change it, then save, which also gives the lock back. Services such as the address
 * list, the mail account and the printer come in through dienste_ and may be absent, so they are
 * tested before use.
 */
#include "PostHauptformular.h"

#include "PostMailFormular.h"
#include "access/Sound.h"
#include "access/ui/MSMemo.h"
#include "shell/Anwender.h"
#include "shell/Programmwerte.h"
#include "shell/ui/Meldungen.h"
#include "store/Datum.h"

#include <QActionGroup>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QTreeView>

namespace {

// Shared texts: the first is for a lock that was refused, the second for actions that need an item
// already sent.
const QString NichtGesperrt = QStringLiteral("Eintrag kann nicht gesperrt werden!");
const QString NochNichtWeg = QStringLiteral("*lach! ist ja noch gar nicht weg!");

} // namespace

// Adds its own entries to the menus of the base class. AnsichtZeigen has to stay at the end,
// because it sets check marks on the status actions made above it.
TPostHauptformular::TPostHauptformular(TFensterliste& fensterliste, TSendungen& post,
                                       TAnwender& anwender, TPostDienste dienste)
    : TbListenFormular(fensterliste), post_(post), anwender_(anwender),
      dienste_(std::move(dienste)) {
    setObjectName(QStringLiteral("PostHauptformular"));
    setWindowTitle(QStringLiteral("Postausgang"));
    // The store lives for the whole run; while this window is open its loads are heard.
    post_.setBesitzer(this);
    Benutzer = &anwender_;
    LetzterEintrag = TLetzteNummer::Post;
    akKopieren->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));

    Eintraege_Wegschicken =
        NeueAktion("Eintraege_Wegschicken", QStringLiteral("&wegschicken"),
                   QKeySequence(Qt::CTRL | Qt::Key_W), [this] { Wegschicken(); });
    Eintraege_Sendungsnummer =
        NeueAktion("Eintraege_Sendungsnummer", QStringLiteral("&Sendungsnummer eintragen"),
                   QKeySequence(Qt::CTRL | Qt::Key_S), [this] { SendungsnummerEintragen(); });
    Eintraege_Mail = NeueAktion("Eintraege_Mail", QStringLiteral("&Mail an Kunden"),
                                QKeySequence(Qt::CTRL | Qt::Key_M), [this] { MailAnKunden(); });
    Eintraege_Zugestellt = NeueAktion("Eintraege_Zugestellt", QStringLiteral("&Zugestellt?"),
                                      QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { Zugestellt(); });
    Eintraege_Serienpruefung =
        NeueAktion("Eintraege_Serienpruefung", QStringLiteral("Serien-zustellungsprüfung"), {},
                   [this] { Serienpruefung(); });
    for (QAction* a : {Eintraege_Wegschicken, Eintraege_Sendungsnummer, Eintraege_Mail,
                       Eintraege_Zugestellt, Eintraege_Serienpruefung})
        Hauptmenue_Eintraege->addAction(a);

    Datei_Drucken = NeueAktion("Datei_Drucken", QStringLiteral("Postzettel &drucken..."),
                               QKeySequence(Qt::CTRL | Qt::Key_P), [this] { PostzettelDrucken(); });
    Datei_Pdf =
        NeueAktion("Datei_Pdf", QStringLiteral("Postzettel als &PDF speichern..."),
                   QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P), [this] { PostzettelAlsPdf(); });
    // All three go in front of the exit entry one after the other, which gives: print, PDF,
    // separator, exit.
    Hauptmenue_Datei->insertAction(Datei_Beenden, Datei_Drucken);
    Hauptmenue_Datei->insertAction(Datei_Beenden, Datei_Pdf);
    Hauptmenue_Datei->insertSeparator(Datei_Beenden);

    QMenu* status = new QMenu(QStringLiteral("&Status"), this);
    status->setObjectName(QStringLiteral("Ansicht_Status"));
    Hauptmenue_Ansicht->insertMenu(Ansicht_Kalenderwoche, status);
    // The group is exclusive, so one status is ticked at a time. Its number s serves as array
    // index, as filter value and as part of the object name.
    auto* gruppe = new QActionGroup(this);
    for (int s = 0; s < TSendung::Statusanzahl; ++s) {
        const QByteArray name = "Ansicht_Status_" + QByteArray::number(s);
        Ansicht_Status[s] = NeueAktion(name.constData(), TSendung::StatusText(s), {}, [this, s] {
            AnsichtAendern(
                [s](TAnwenderI& u) { u.PostStatusFilter = static_cast<std::uint8_t>(s); });
        });
        Ansicht_Status[s]->setCheckable(true);
        gruppe->addAction(Ansicht_Status[s]);
        status->addAction(Ansicht_Status[s]);
    }
    Ansicht_Kalenderwoche->setVisible(true);
    Ansicht_Kalenderwoche->setEnabled(true);
    Verbinden(Ansicht_Kalenderwoche, [this] {
        AnsichtAendern([](TAnwenderI& u) { u.PostKalenderwoche = u.PostKalenderwoche ? 0 : 1; });
    });
    AnsichtZeigen();
}

// The store outlives this window, so it must not keep a pointer to it. The comparison leaves
// another owner alone, should one have registered in the meantime.
TPostHauptformular::~TPostHauptformular() {
    if (post_.Besitzer() == this)
        post_.setBesitzer(nullptr);
}

QString TPostHauptformular::Spitzname(int nummer) {
    return anwender_.AnwenderMitNummer(nummer).Spitzname.text();
}

// Brings check marks and columns in line with the stored settings. It is the place to extend when
// a further view setting is added.
void TPostHauptformular::AnsichtZeigen() {
    const TAnwenderI& ich = anwender_.AktuellerAnwender();
    for (int s = 0; s < TSendung::Statusanzahl; ++s)
        Ansicht_Status[s]->setChecked(ich.PostStatusFilter == s);
    Ansicht_Kalenderwoche->setChecked(ich.PostKalenderwoche != 0);
    SpaltenEinrichten();
}

// The titles must agree with the cells of ListeFuellen: five columns, or six when the week is
// shown in second place.
void TPostHauptformular::SpaltenEinrichten() {
    QStringList titel{QStringLiteral("  ")};
    if (anwender_.AktuellerAnwender().PostKalenderwoche)
        titel << QStringLiteral(" KW ");
    titel << QStringLiteral("Datum") << QStringLiteral("Empfänger") << QStringLiteral("Inhalt")
          << QStringLiteral("Art");
    Modell().SpaltenSetzen(titel);
    for (int s = 0; s < Modell().columnCount(); ++s)
        liEintraege->resizeColumnToContents(s);
}

// Loads first, since the count and entries used below come from that load.
void TPostHauptformular::ListeFuellen() {
    const TAnwenderI& ich = anwender_.AktuellerAnwender();
    post_.Laden();
    const bool woche = ich.PostKalenderwoche != 0;
    // Made once per fill: a list of 100,000 items has only sixteen kinds.
    QString arten[TSendung::Artanzahl];
    for (int a = 0; a < TSendung::Artanzahl; ++a)
        arten[a] = TSendung::ArtText(a);
    for (int i = 0; i < post_.Anzahl(); ++i) {
        const TSendung& s = post_.Eintrag(i);
        const QDate versand = Datum::zuDatum(s.Versanddatum);
        QStringList zeile{s.Textlaenge > 0 ? QStringLiteral("$") : QStringLiteral(" ")};
        zeile.reserve(woche ? 6 : 5);
        if (woche)
            zeile << Datum::Listenwoche(versand);
        // A stored kind outside the known range gives an empty cell instead of reading beyond the
        // array.
        zeile << Datum::Listendatum(versand) << s.Empfaenger.text() << s.Inhalt.text()
              << (s.Postart < TSendung::Artanzahl ? arten[s.Postart] : QString());
        ZeileHinzufuegen(s.Nummer, zeile);
    }
}

void TPostHauptformular::EintragAnzeigen() {
    MeEintrag->clear();
    lbKopf->clear();
    if (const int i = GewaehlterIndex(post_); i >= 0) {
        const TSendung& s = post_.Eintrag(i);
        lbKopf->setText(
            QStringLiteral("%1.  %2  %3")
                .arg(QString::number(s.Nummer),
                     Datum::zuZeitpunkt(s.Zeitstempel).toString(QStringLiteral("dd.MM.yy hh:mm")),
                     Spitzname(s.Bearbeiter)));
        MeEintrag->setText(post_.Text(i));
        MeEintrag->moveCursor(QTextCursor::Start);
    }
    // Shows position, number of rows and the filter of the last load, for example "3/12" followed
    // by the status in brackets. The position is left out when no row is selected. GeladenerFilter
    // is used because the rows stem from that load, even if the setting has changed since.
    LbStatus1->setText(
        QStringLiteral("%1/%2 (%3)")
            .arg(Auswahl >= 0 && Auswahl < Zeilenzahl() ? QString::number(Auswahl + 1) : QString())
            .arg(Zeilenzahl())
            .arg(TSendung::StatusText(post_.GeladenerFilter())));
}

// Looks through the text and the main fields of the items without regard to case, starting at the
// top or below the selected row. The first hit becomes the selection. At the end of the list, or
// with an empty search text, the error tone sounds and the selection stays.
void TPostHauptformular::Suchen(bool vonAnfang) {
    const QString gesucht = Programmwerte().suchtext.toUpper();
    for (int z = vonAnfang ? 0 : Auswahl + 1; z < Zeilenzahl() && !gesucht.isEmpty(); ++z) {
        const int i = post_.IndexVon(Modell().Nummer(z));
        // A row can carry a number that the store does not find; it is skipped, since there is no
        // entry to read.
        if (i < 0)
            continue;
        const TSendung& s = post_.Eintrag(i);
        for (const QString& feld :
             {post_.Text(i), s.Empfaenger.text(), s.Kontakt.text(), s.Rechnungsnummer.text(),
              s.Inhalt.text(), s.Sendungsnummer.text()}) {
            if (feld.toUpper().contains(gesucht)) {
                Auswahl = z;
                return;
            }
        }
    }
    Fehlerton();
}

// Opens the form for an item. With nummernModus it also adds a step before saving and one after
// closing; the caller must then hold the lock on the item, as SendungsnummerEintragen does.
void TPostHauptformular::FormularOeffnen(std::int32_t nummer, bool neu, bool nummernModus) {
    std::vector<TSendungsvorschlag> vorschlaege;
    vorschlaege.reserve(static_cast<std::size_t>(post_.VorschlagAnzahl()));
    for (int v = 0; v < post_.VorschlagAnzahl(); ++v)
        vorschlaege.push_back(post_.Vorschlag(v));
    const QDate heute = dienste_.jetzt().date();
    const int i = post_.IndexVon(nummer);
    // An item that is not in the store has no kind to look up, so the prefix stays empty.
    const QString praefix = i >= 0 ? post_.Praefix(post_.Eintrag(i).Postart) : QString();
    TBearbeitungsschritte<TSendung> schritte;
    if (nummernModus) {
        // Entering a number means the item is on its way, whatever the form says; closed
        // without saving, the item is written all the same, which also gives its lock back.
        schritte.vorSpeichern = [](TSendung& s) { s.Versandstatus = TSendung::Versandt; };
        // Runs when the form has closed, long after this method has returned. It therefore
        // captures nothing but the window and receives the number as a parameter.
        schritte.danach = [this](std::int32_t n, bool gespeichert) {
            if (!gespeichert) {
                // The index is looked up afresh by number, because the one found before the form
                // opened may no longer fit. If the item is gone, there is nothing to write.
                if (const int j = post_.IndexVon(n); j >= 0) {
                    post_.Eintrag(j).Versandstatus = TSendung::Versandt;
                    if (const TStatus st = post_.Speichern(j); !st)
                        Fehler(st.text());
                }
            }
            // The refresh comes before the selection, so that the number is looked for among the
            // new rows. Both happen even if the save above failed.
            ListeAktualisieren();
            NummerWaehlen(n);
        };
    }
    // The factory uses locals by reference and gives the suggestions away with std::move, so it is
    // good for one call, made before this method returns. The steps are moved in as well and do
    // not depend on these locals.
    Bearbeiten(
        post_, nummer, neu,
        [&](std::shared_ptr<TSendungBearbeitung> b) {
            return new TPosteigenschaftenFormular(
                Fensterliste(), b, std::move(vorschlaege), Spitzname(b->satz.Bearbeiter),
                anwender_.AktuellerAnwender().Nummer, heute, nummernModus, praefix);
        },
        std::move(schritte));
}

void TPostHauptformular::EintragAendern() {
    if (GewaehlterIndex(post_) < 0) {
        Fehlerton();
        return;
    }
    FormularOeffnen(GewaehlteNummer(), false);
}

// Stamps time and editor on items from EintragNeu and EintragKopieren alike, so a copy does not
// pass for the work of whoever made the original.
void TPostHauptformular::Neuanlage(TSendung& s) {
    s.Zeitstempel = Datum::ausZeitpunkt(dienste_.jetzt());
    s.Bearbeiter = static_cast<std::uint8_t>(anwender_.AktuellerAnwender().Nummer);
}

void TPostHauptformular::EintragNeu() {
    // Both services are needed, one to pick an address and one to read it, so the method gives up
    // before creating an item if either is absent.
    if (!dienste_.adressauswahl || !dienste_.adresse) {
        Fehler(QStringLiteral("Die Adressverwaltung ist an diesem Arbeitsplatz nicht verfügbar."));
        return;
    }
    NeuMitAdresse(
        post_, dienste_.adressauswahl, [this](TSendung& s) { Neuanlage(s); },
        [this](TSendung& s, std::int32_t adresse) {
            const auto gefunden = dienste_.adresse(adresse);
            // The address may have vanished between picking and reading; false tells NeuMitAdresse
            // that the item could not be filled.
            if (!gefunden)
                return false;
            // Besides the texts, the item keeps the number of the address. MailAnKunden needs it
            // later to find the e-mail addresses.
            s.Adresse = gefunden->Nummer;
            s.Empfaenger = gefunden->Suchbegriff;
            s.Anrede = gefunden->Anrede;
            s.Ort = gefunden->Ort;
            return true;
        },
        [this](std::int32_t nummer) { FormularOeffnen(nummer, true); });
}

void TPostHauptformular::EintragKopieren() {
    const int i = GewaehlterIndex(post_);
    if (i < 0) {
        Fehlerton();
        return;
    }
    // The copy is made first and its number returned; the form then treats it as a new item.
    FormularOeffnen(KopieAnlegen(post_, i, [this](TSendung& s) { Neuanlage(s); }), true);
}

// Asks, then marks the item as deleted under a lock. An answer other than yes ends it without a
// change.
void TPostHauptformular::akLoeschenExecute() {
    const int i = GewaehlterIndex(post_);
    if (i < 0) {
        Fehlerton();
        return;
    }
    if (Frage(QStringLiteral("Posteintrag an %1 wirklich unwiederruflich löschen?")
                  .arg(post_.Eintrag(i).Empfaenger.text())) != mrJa)
        return;
    const TStatus st = post_.SperrenUndSpeichern(i, [](TSendung& s) { s.Geloescht = 1; });
    // If the marking was not accepted, the base class step is left out, since the item still
    // exists.
    if (!Schnellaenderung(st))
        return;
    TbListenFormular::akLoeschenExecute();
}

// Marks the selected item as sent and, for kinds that carry a shipment number, offers to enter it
// straight away. The status is tested twice: before the lock to spare needless locking, and after
// it on the data just read.
void TPostHauptformular::Wegschicken() {
    const int i = GewaehlterIndex(post_);
    if (i < 0) {
        Fehlerton();
        return;
    }
    // Relies on the order of the status values: everything from Versandt upwards counts as sent,
    // so a later stage must keep a higher number.
    if (post_.Eintrag(i).Versandstatus >= TSendung::Versandt) {
        Fehler(QStringLiteral("*lach! ist schon weg!"));
        return;
    }
    // A refused lock hints that the item is in use elsewhere, so the list is refreshed to show its
    // present state.
    if (!post_.Sperren(i)) {
        Fehler(NichtGesperrt);
        ListeAktualisieren();
        return;
    }
    // The lock brought the item as the file holds it now: another workstation may have
    // sent it meanwhile.
    TSendung& s = post_.Eintrag(i);
    const bool schonWeg = s.Versandstatus >= TSendung::Versandt;
    if (!schonWeg)
        s.Versandstatus = TSendung::Versandt;
    // Saved even if another workstation was faster and nothing changed here, because writing is
    // what gives the lock back. For the same reason the message about it comes afterwards: the
    // lock is not held while the user reads it.
    if (!Schnellaenderung(post_.Speichern(i)))
        return;
    if (schonWeg) {
        Fehler(QStringLiteral("*lach! ist schon weg!"));
        ListeAktualisieren();
        return;
    }
    SoundAbspielen(QStringLiteral("s_postVersand"));
    // The left side is tested first, so the question is not put for kinds without a shipment
    // number.
    if (TSendung::HatSendungsnummer(s.Postart) &&
        Frage(QStringLiteral("Hast du schon eine Nummer dafür?")) == mrJa) {
        // Finds the item sent, since that was saved just now, and takes a lock of its own. The
        // return skips the refresh below, because that path refreshes the list itself.
        SendungsnummerEintragen();
        return;
    }
    ListeAktualisieren();
}

// Used from the menu and at the end of Wegschicken. The lock taken here is given back by saving
// the form or, if it is closed without saving, by the closing step set up in FormularOeffnen.
void TPostHauptformular::SendungsnummerEintragen() {
    const int i = GewaehlterIndex(post_);
    if (i < 0) {
        Fehlerton();
        return;
    }
    if (post_.Eintrag(i).Versandstatus < TSendung::Versandt) {
        Fehler(NochNichtWeg);
        return;
    }
    if (!post_.Sperren(i)) {
        Fehler(NichtGesperrt);
        ListeAktualisieren();
        return;
    }
    // The lock stays while the form is open: nobody else enters a number meanwhile.
    FormularOeffnen(post_.Eintrag(i).Nummer, false, true);
}

void TPostHauptformular::MailAnKunden() {
    const int i = GewaehlterIndex(post_);
    if (i < 0) {
        Fehlerton();
        return;
    }
    // A copy and not a reference: a question to the user comes next, and the mail should describe
    // the item as it was when chosen.
    const TSendung s = post_.Eintrag(i);
    if (s.Versandstatus < TSendung::Versandt) {
        Fehler(NochNichtWeg);
        return;
    }
    if (!dienste_.mailkonto) {
        Fehler(QStringLiteral("Der Mailversand ist an diesem Arbeitsplatz nicht eingerichtet."));
        return;
    }
    // Only a clear no gives the informal mail; other answers lead to the formal one.
    const bool foermlich = Frage(QStringLiteral("Soll die Mail förmlich sein?")) != mrNein;
    QStringList an;
    // The address service is optional here. Without it, or without a matching address, the
    // recipient field starts empty and the mail form opens all the same.
    if (dienste_.adresse) {
        // The number is compared as well, so that an answer belonging to a different address does
        // not supply the recipient.
        if (const auto a = dienste_.adresse(s.Adresse); a && a->Nummer == s.Adresse) {
            // The business address first; an empty one is left out rather than leaving
            // a lone separator in the field.
            for (const QString& e : {a->EmailD.text().trimmed(), a->EmailP.text().trimmed()})
                if (!e.isEmpty())
                    an << e;
        }
    }
    const QString signatur =
        dienste_.vorlagentext ? dienste_.vorlagentext(QStringLiteral("Mailsignatur")) : QString();
    const TSendungsmail mail =
        Sendungsmail(s, foermlich, dienste_.jetzt().date(), dienste_.verfolgung, signatur);
    // With two addresses the recipient field reads "first; second"; with one there is no
    // separator.
    auto* form = new TPostMailFormular(Fensterliste(), *dienste_.mailkonto,
                                       an.join(QStringLiteral("; ")), mail);
    // Nothing is left to do when the mail form closes, as the item itself was not changed.
    KindOeffnen(form, [] {});
}

void TPostHauptformular::Zugestellt() {
    Information(QStringLiteral("Das geht im Moment nicht."));
}

void TPostHauptformular::Serienpruefung() {
    while (Auswahl > 0) {
        Information(QStringLiteral("Das geht im Moment nicht."));
        NummerWaehlen(Modell().Nummer(Auswahl - 1));
    }
    Information(QStringLiteral("Fertig!"));
}

// Turns the items currently in the store into a printable table. It does not load or filter, so
// PostzettelMoeglich has to run first. Marker and week column of the screen list are left out, and
// the town is added.
TDruckliste TPostHauptformular::Postzettel() {
    TDruckliste l;
    l.titel = QStringLiteral("Postausgangsprotokoll vom %1")
                  .arg(dienste_.jetzt().date().toString(QStringLiteral("dd.MM.yyyy")));
    l.spalten = QStringList{QStringLiteral("Datum"), QStringLiteral("Empfänger"),
                            QStringLiteral("Ort"), QStringLiteral("Art")};
    for (int i = 0; i < post_.Anzahl(); ++i) {
        const TSendung& s = post_.Eintrag(i);
        l.zeilen << QStringList{Datum::zuDatum(s.Versanddatum).toString(QStringLiteral("dd.MM.yy")),
                                s.Empfaenger.text(), s.Ort.text(), TSendung::ArtText(s.Postart)};
    }
    // The widths are worked out last because they are computed from the list, which must be
    // complete by then.
    l.breiten = Spaltenbreiten(l);
    return l;
}

// Gate for both ways of output. It insists on the filter for prepared items and then loads again,
// so that Postzettel finds fresh data that fits the filter. It reports the reason itself; callers
// just return on false.
bool TPostHauptformular::PostzettelMoeglich() {
    if (anwender_.AktuellerAnwender().PostStatusFilter != TSendung::Vorbereitet) {
        Fehler(QStringLiteral("oops! Du willst doch bestimmt nur die vorbereiteten "
                              "ausdrucken... dann stell mal um!"));
        return false;
    }
    post_.Laden();
    if (post_.Anzahl() == 0) {
        // An empty sheet helps nobody, least of all someone who cannot see that it is.
        Information(QStringLiteral("Es ist keine Post vorbereitet: Es gibt nichts zu drucken."));
        return false;
    }
    return true;
}

void TPostHauptformular::PostzettelDrucken() {
    if (!PostzettelMoeglich())
        return;
    const TDruckliste liste = Postzettel();
    // Without a printer service, or when it returns null, the method ends quietly: there is no
    // printer to report about.
    std::unique_ptr<QPrinter> drucker = dienste_.drucker ? dienste_.drucker(this) : nullptr;
    if (!drucker)
        return;
    drucker->setDocName(QStringLiteral("Listview Print"));
    // A result of 0 is taken as a failure. The list is not empty at this point, since
    // PostzettelMoeglich has ruled that out.
    if (ListeDrucken(*drucker, liste, dienste_.jetzt().date()) == 0)
        Fehler(QStringLiteral("Der Postzettel konnte nicht gedruckt werden."));
    // PostzettelMoeglich has loaded the store again, so the rows on the screen are brought back
    // into step with it.
    ListeAktualisieren();
}

void TPostHauptformular::PostzettelAlsPdf() {
    if (!PostzettelMoeglich())
        return;
    // No folder service and no chosen folder come to the same thing: an empty optional, and the
    // method ends without a message.
    const std::optional<QString> ordner =
        dienste_.pdfOrdner ? dienste_.pdfOrdner(this) : std::nullopt;
    if (!ordner)
        return;
    const QDate heute = dienste_.jetzt().date();
    // The name holds year, month and day in that order, so files sort by day. Exporting again on
    // the same day gives the same name and thus writes to the same file.
    const QString datei = QDir(*ordner).absoluteFilePath(
        QStringLiteral("Postausgang %1.pdf").arg(heute.toString(QStringLiteral("yyyy-MM-dd"))));
    QPrinter drucker(QPrinter::HighResolution);
    drucker.setOutputFormat(QPrinter::PdfFormat);
    drucker.setOutputFileName(datei);
    drucker.setDocName(QStringLiteral("Listview Print"));
    drucker.setPageOrientation(QPageLayout::Portrait);
    // The print runs first, as the left side of the test, so the look for the file comes after it.
    // Success needs both: a result other than 0 and a file at the expected place.
    if (ListeDrucken(drucker, Postzettel(), heute) == 0 || !QFileInfo::exists(datei)) {
        Fehler(QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden.").arg(datei));
        return;
    }
    Information(QStringLiteral("Der Postzettel steht in \"%1\".").arg(datei));
    ListeAktualisieren();
}
