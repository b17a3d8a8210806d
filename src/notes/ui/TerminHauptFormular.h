#pragma once

#include "TermineigenschaftenFormular.h"
#include "notes/Terminansicht.h"
#include "shell/ui/ListenFormular.h"
#include "store/Fehler.h"

#include <QDate>
#include <QString>
#include <functional>

class QActionGroup;
class TAnwender;
class TAnwenderI;
class TNotizen;
class TTermine;

// What the appointment window needs from the rest of the program.
struct TTerminDienste {
    // A message line to a colleague, without echo in the own status memo.
    std::function<void(int an, const QString& text)> nachrichtSenden;
    // The user picks a colleague (255 = all, 0 = closed without a choice).
    std::function<int(QWidget* eltern, bool fuerAlle)> anwenderWaehlen;
    // The main window's reminder: off while this window is open, on again after.
    std::function<void(bool an)> weckerSchalten;
    // Turns the list file into Braille and sends it to the user's Braille printer;
    // `eingabe` is the HTML list, `ergebnis` where the converter writes.
    std::function<TStatus(const QString& eingabe, const QString& ergebnis)> brailleDrucken;
    std::function<QDateTime()> jetzt = [] { return QDateTime::currentDateTime(); };
};

// "Terminkalender": the appointments of one view (all, a year, a month, a week, a day)
// of the signed-in user or of everybody; moving and zooming the view, new appointments
// for one colleague or for all, shifting, deactivating and deleting, the clipboard, the
// text exports and the Braille list.
class TTerminHauptFormular : public TbListenFormular {
public:
    TTerminHauptFormular(TFensterliste& fensterliste, TTermine& termine, TNotizen& notizen,
                         TAnwender& anwender, TTerminDienste dienste);
    ~TTerminHauptFormular() override;

    QAction *Datei_Terminliste, *Datei_Textdatei, *Datei_TextAlle;
    QAction* Bearbeiten_Kopieren;
    QAction* Eintraege_Deaktivieren;
    QAction *ZeitVerschieben_5, *ZeitVerschieben_10, *ZeitVerschieben_30, *ZeitVerschieben_60;
    QAction *DatumVerschieben_1Tag, *DatumVerschieben_1Woche, *DatumVerschieben_1Monat,
        *DatumVerschieben_1Jahr;
    QAction *Anzeige_Tag, *Anzeige_Woche, *Anzeige_Monat, *Anzeige_Jahr, *Anzeige_alle;
    QAction *Anzeige_verkleinern, *anzeige_vergroessern, *anzeige_vorwaerts, *anzeige_rueckwaerts;
    QAction *Ansicht_NurAktive, *Ansicht_TermineAllerBenutzer;
    QAction *Sortierung_unsortiert, *sortierung_nachDatum, *Sortierung_nachBetreff;

    void ListeFuellen() override;
    void Suchen(bool vonAnfang) override;
    void EintragAnzeigen() override;
    void EintragAendern() override;
    void EintragNeu() override;
    void EintragKopieren() override;
    void akLoeschenExecute() override;

    void Deaktivieren();
    void Verschieben(Terminansicht::TVerschiebung um);
    // A view kind around the selected appointment (or the view's first day).
    void AnsichtSetzen(int art);
    void Zoomen(bool kleiner);
    void Bewegen(int richtung);
    void Kopieren();
    void TextdateiErstellen(bool alle);
    void BrailleListe();

    TTermine& Store() { return termine_; }
    Terminansicht::TBereich Bereich() const;

protected:
    bool DarfSchliessen() override;

private:
    void SpaltenEinrichten();
    void HakenSetzen();
    void Umschalten(const std::function<void(TAnwenderI&)>& aendern, bool spalten);
    void BereichSpeichern(const Terminansicht::TBereich& b);
    void FormularOeffnen(std::int32_t nummer, bool neu);
    TStatus Zurueckschreiben(TTerminBearbeitung& b, TSpeicherart art);
    // Hands the change of one copy of an appointment for everybody to every copy, when
    // the user says yes to `frage`; true when it did.
    bool FuerAlleUebernehmen(const TerminSatz& vorlage, const QString& text, const QString& frage,
                             bool aktivieren);
    // Warns when `a` overlaps other appointments of its addressee.
    void KonfliktPruefen(const TerminSatz& a);
    // After deactivating or deleting an appointment somebody else made for me.
    void ErledigtNotiz(const TerminSatz& t);
    bool Melden(const TStatus& st);
    void Benachrichtigen(int an, const QString& text);
    QString Kuerzel(int nummer);
    QString Name(int nummer);

    TTermine& termine_;
    TNotizen& notizen_;
    TAnwender& anwender_;
    TTerminDienste dienste_;
    bool weckerAus_ = false;
};
