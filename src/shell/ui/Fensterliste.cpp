/*
 * Keeps the open windows in a list and switches between them by index. Opening appends an entry
 * and hides the previous window; closing removes the entry and brings up the parent or a
 * neighbour; a menu choice goes through `fensterwechsel` to `zeigen`. `aktiv_`, each `Eltern` and
 * the numbers held by the menu actions are positions in `eintraege_`, so a removal has to correct
 * them, and a completed change ends by rebuilding the menus.
 */
#include "Fensterliste.h"

#include "Grundformular.h"
#include "Meldungen.h"

#include <QActionGroup>
#include <QMenu>

TGrundformular* TFensterliste::Aktives() const {
    return aktiv_ >= 0 && aktiv_ < eintraege_.size() ? eintraege_[aktiv_].fenster.data() : nullptr;
}

int TFensterliste::IndexVon(const TGrundformular* w) const {
    for (int i = 0; i < eintraege_.size(); ++i) {
        if (eintraege_[i].fenster == w)
            return i;
    }
    return -1;
}

bool TFensterliste::FensterOeffnen(TGrundformular* w, bool alsKind) {
    for (const Eintrag& e : std::as_const(eintraege_)) {
        if (e.fenster && !e.fenster->objectName().isEmpty() &&
            w->objectName() == e.fenster->objectName()) {
            Fehler(QStringLiteral("%1 ist bereits offen!").arg(w->windowTitle()));
            w->setAttribute(Qt::WA_DeleteOnClose, false);
            // The deletion waits for the event loop, because this call can come from a method of
            // `w` itself. The destructor then finds no entry for `w`, and the list stays as it is.
            w->deleteLater();
            return false;
        }
    }
    Eintrag neu;
    neu.fenster = w;
    // `aktiv_` must still be the old index here. With window 0 active, a child gets Eltern 0,
    // entry 0 is locked, and only then does `aktiv_` become 1.
    neu.Eltern = alsKind ? aktiv_ : -1;
    eintraege_.append(neu);
    TGrundformular* vorher = Aktives();
    if (aktiv_ >= 0)
        eintraege_[aktiv_].Gesperrt = alsKind;
    aktiv_ = static_cast<int>(eintraege_.size()) - 1;
    if (vorher)
        vorher->hide();
    w->Zeigen();
    FenstermenuesAufbauen();
    return true;
}

void TFensterliste::FensterSchliessen(TGrundformular* w, int ergebnis) {
    const int i = IndexVon(w);
    if (i < 0)
        return;
    // Both values are read before the removal shifts the indexes.
    const int eltern = eintraege_[i].Eltern;
    const bool warSichtbar = i == aktiv_;
    eintraege_.removeAt(i);
    // Indexes behind the removed entry move up one place.
    for (Eintrag& e : eintraege_) {
        // If window 0 of three closes and 2 is the child of 1, that child's Eltern goes from 1 to
        // 0. A child whose own parent closes is left without one.
        if (e.Eltern > i)
            --e.Eltern;
        else if (e.Eltern == i)
            e.Eltern = -1;
    }
    if (aktiv_ > i)
        --aktiv_;
    if (eltern >= 0) {
        const int e = eltern > i ? eltern - 1 : eltern;
        aktiv_ = e;
        eintraege_[e].Gesperrt = false;
        eintraege_[e].Ergebnis = ergebnis;
    }
    // Without a parent, `aktiv_` now names the window that moved up, or lies past the end: closing
    // the active index 2 of three gives 1, closing the only window gives -1.
    if (aktiv_ >= eintraege_.size())
        aktiv_ = static_cast<int>(eintraege_.size()) - 1;
    if (w)
        w->hide();
    if ((warSichtbar || eltern >= 0) && Aktives())
        Aktives()->Zeigen();
    FenstermenuesAufbauen();
}

void TFensterliste::zeigen(int index) {
    if (index < 0 || index >= eintraege_.size() || !eintraege_[index].fenster)
        return;
    if (TGrundformular* vorher = Aktives(); vorher && index != aktiv_)
        vorher->hide();
    aktiv_ = index;
    eintraege_[index].fenster->Zeigen();
    FenstermenuesAufbauen();
}

void TFensterliste::fensterwechsel(int index) {
    if (index >= 0 && index < eintraege_.size() && !eintraege_[index].Gesperrt)
        zeigen(index);
}

void TFensterliste::FenstermenuesAufbauen() {
    for (const Eintrag& e : std::as_const(eintraege_)) {
        if (!e.fenster)
            continue;
        QMenu* menue = e.fenster->Hauptmenue_Fenster;
        menue->clear();
        auto* gruppe = new QActionGroup(menue);
        gruppe->setExclusive(true);
        for (int j = 0; j < eintraege_.size(); ++j) {
            const Eintrag& f = eintraege_[j];
            if (!f.fenster)
                continue;
            QString titel = f.fenster->windowTitle();
            // A single "&" would mark a shortcut letter in the menu; doubled, it is shown as a
            // plain character.
            titel.replace(QLatin1Char('&'), QStringLiteral("&&"));
            QAction* a = menue->addAction(QStringLiteral("%1 - %2").arg(j + 1).arg(titel));
            a->setObjectName(QStringLiteral("f_") + f.fenster->objectName());
            a->setCheckable(true);
            a->setChecked(j == aktiv_);
            a->setEnabled(!f.Gesperrt);
            gruppe->addAction(a);
            // `j` is right only until the list changes, hence the rebuild after opening and
            // closing. With the window as context, the connection ends when it is destroyed.
            QObject::connect(a, &QAction::triggered, e.fenster, [this, j] { fensterwechsel(j); });
        }
    }
}
