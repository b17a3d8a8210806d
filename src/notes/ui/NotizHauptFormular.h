#pragma once

#include "NotizeigenschaftenFormular.h"
#include "shell/ui/ListenFormular.h"
#include "store/Fehler.h"

#include <QString>
#include <functional>
#include <optional>

class TAnwender;
class TNotizen;

// What the notes window needs from the rest of the program.
struct TNotizDienste {
    // A message line to a colleague, without echo in the own status memo.
    std::function<void(int an, const QString& text)> nachrichtSenden;
    // A text template by its name, placeholders replaced; nothing when there is none.
    std::function<std::optional<QString>(const QString& name)> vorlagentext;
    // The user picks a colleague (255 = all, 0 = closed without a choice).
    std::function<int(QWidget* eltern, bool fuerAlle)> anwenderWaehlen;
};

// "Notiz-Zettel": the notes of the signed-in user (or of everybody), new notes to one
// colleague or to all, replies, done notes, the important mark and the two filters.
class TNotizHauptFormular : public TbListenFormular {
public:
    TNotizHauptFormular(TFensterliste& fensterliste, TNotizen& notizen, TAnwender& anwender,
                        TNotizDienste dienste);
    ~TNotizHauptFormular() override;

    QAction *Datei_Textdatei, *Datei_TextdateiFuerAlle;
    QAction *Eintraege_beantworten, *eintraege_wichtig;
    QAction *ansicht_wichtige, *Ansicht_NotizenAllerBenutzer;

    void ListeFuellen() override;
    bool ListeNachfuehren() override;
    void Suchen(bool vonAnfang) override;
    void EintragAnzeigen() override;
    void EintragAendern() override;
    void EintragNeu() override;
    void akLoeschenExecute() override;
    void Beantworten();
    void WichtigUmschalten();
    void FilterUmschalten(bool alleBenutzer);
    void TextdateiErstellen(bool alle);

    TNotizen& Store() { return notizen_; }

protected:
    bool DarfSchliessen() override;

private:
    QStringList Zeile(int index);
    void SpaltenEinrichten();
    // Shows what went wrong with a quick change; true when it was saved.
    bool Melden(const TStatus& st);
    // Opens the form for the note with this number; `neu`: "Neu" or "Beantworten".
    // `danach` gets the note's number (a new one when it was saved as a new note).
    void FormularOeffnen(std::int32_t nummer, bool neu,
                         std::function<void(std::int32_t nummer, bool gespeichert)> danach = {});
    // The form's write-back, while the form is still open.
    TStatus Zurueckschreiben(TNotizBearbeitung& b, TSpeicherart art);
    // After the form of a new note or a reply: save, hand out to everybody, tell them.
    void Abschliessen(std::int32_t nummer, bool gespeichert);
    // Hands a note for everybody out; the number of the signed-in user's own copy.
    std::int32_t Verteilen(int index);
    void Benachrichtigen(int an, const QString& text);
    QString Kuerzel(int nummer);
    QString Name(int nummer);

    TNotizen& notizen_;
    TAnwender& anwender_;
    TNotizDienste dienste_;
    bool neuModus_ = false;
};
