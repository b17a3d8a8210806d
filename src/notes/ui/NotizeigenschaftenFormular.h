#pragma once

#include "notes/Notizen.h"
#include "shell/ui/Bearbeitung.h"
#include "shell/ui/EigenschaftenFormular.h"

#include <functional>
#include <memory>
#include <optional>

// What the note form edits: a copy of the note and its text.
using TNotizBearbeitung = TKopie<TNotiz>;

class TNotizeigenschaftenFormular : public TbEigenschaftenFormular {
public:
    enum class Modus { Neu, Aendern };

    TNotizeigenschaftenFormular(TFensterliste& fensterliste,
                                std::shared_ptr<TNotizBearbeitung> bearbeitung, Modus modus,
                                const QString& hvName, const QString& erstellerName,
                                std::function<std::optional<QString>(const QString&)> vorlagentext);

    QAction* bearbeiten_vorlageEinfuegen = nullptr;
    // Replaces the word at the caret by the text template of that name.
    void VorlageEinfuegen();
    // The word "Vorlage Einfügen" takes: from the last blank or line end before the
    // caret to the next one (the word just typed when the caret stands behind it).
    static std::pair<int, int> WortAmCursor(const QString& text, int cursor);

protected:
    void Uebernehmen() override;

private:
    std::shared_ptr<TNotizBearbeitung> bearbeitung_;
    std::function<std::optional<QString>(const QString&)> vorlagentext_;
};
