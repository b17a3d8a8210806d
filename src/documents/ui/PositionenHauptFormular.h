#pragma once

#include "PositionseigenschaftenFormular.h"
#include "documents/Artikel.h"
#include "documents/Vorgaenge.h"
#include "shell/ui/ListenFormular.h"

#include <QDateTime>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TAnwender;

// What the line-item window needs from the rest of the program.
struct TPositionenDienste {
    std::function<QDateTime()> jetzt = [] { return QDateTime::currentDateTime(); };
};

// "Positionen": the line items of one document. New items come from the article master
// in selection mode. A change of the items recomputes the document's totals, and closing
// the window saves the document with them and notes the new gross in the audit trail; a
// visit that changes no item writes nothing. Once a document is printed its items are
// only looked at (Summenregel).
class TwwPositionsHauptFormular : public TbListenFormular {
public:
    // `vorgang`: the document's index in `vorgaenge`. The window keeps to that document
    // by its number, whatever the document list does meanwhile.
    TwwPositionsHauptFormular(TFensterliste& fensterliste, TwwVorgaenge& vorgaenge, int vorgang,
                              TArtikels& artikel, TAnwender& anwender,
                              std::shared_ptr<const TStoreUmgebung> umgebung,
                              TPositionenDienste dienste = {});
    ~TwwPositionsHauptFormular() override;

    QAction* Position_Textfelder = nullptr;

    void ListeFuellen() override;
    void EintragAnzeigen() override;
    void EintragAendern() override { Aendern(TwwPositionseigenschaftenFormular::Vorgangsdaten); }
    void EintragNeu() override;
    void EintragKopieren() override;
    void akLoeschenExecute() override;

    void Aendern(TwwPositionseigenschaftenFormular::Seite seite);

    TwwPositionen& Positionen() { return *positionen_; }
    // "71,36 € (59,97 €)": a line's gross, always with VAT, and its net amount.
    static QString Preisspalte(const TwwPosition& p);

protected:
    bool DarfSchliessen() override;

private:
    // The document as the document list holds it now; nothing when it left the list.
    TwwVorgang* Vorgang();
    // True while the document's status allows changes; else `meldung` (with "%1" for the
    // status name) is shown.
    bool Aenderbar(const char* meldung);
    void SummenBerechnen();
    void FormularOeffnen(std::int32_t nummer, bool neu,
                         TwwPositionseigenschaftenFormular::Seite seite);
    void Neuanlage(TwwPosition& p);
    QString Spitzname(int nummer);

    TwwVorgaenge& vorgaenge_;
    std::int32_t vorgangsnummer_;
    std::uint8_t art_ = 0;
    std::uint8_t status_ = 0;
    bool keineMwSt_ = false;
    TArtikels& artikel_;
    TAnwender& anwender_;
    std::unique_ptr<TwwPositionen> positionen_;
    // For the audit trail, opened only when there is something to note.
    std::shared_ptr<const TStoreUmgebung> umgebung_;
    TPositionenDienste dienste_;
    // The items as the last fill found them; nothing before the first fill.
    std::optional<std::vector<TPositionswert>> werte_;
};
