#pragma once

#include <QList>
#include <QPointer>

class TGrundformular;

// The open windows of the program, in opening order, and which one is on screen.
// Exactly one window is visible at a time; a window that opens a child is hidden and
// locked (its entry in every "Fenster" menu is disabled) until the child closes and
// hands back its result.
class TFensterliste {
public:
    struct Eintrag {
        QPointer<TGrundformular> fenster;
        bool Gesperrt = false;
        int Eltern = -1;
        int Ergebnis = 0;
    };

    // Shows `w` in place of the current window. Refused with "%s ist bereits offen!"
    // (and `w` deleted) when a window of the same kind is open already: the same object
    // name, which every window class sets once (a form "AdresseigenschaftenFormular" is
    // no second "Adresse").
    bool FensterOeffnen(TGrundformular* w, bool alsKind);
    // Removes `w` and shows its parent (which gets `ergebnis`) or the next window.
    void FensterSchliessen(TGrundformular* w, int ergebnis);
    void FenstermenuesAufbauen();
    void fensterwechsel(int index);

    int AktivesFenster() const { return aktiv_; }
    TGrundformular* Aktives() const;
    const QList<Eintrag>& Eintraege() const { return eintraege_; }
    int IndexVon(const TGrundformular* w) const;
    int Anzahl() const { return static_cast<int>(eintraege_.size()); }

private:
    void zeigen(int index);

    QList<Eintrag> eintraege_;
    int aktiv_ = -1;
};
