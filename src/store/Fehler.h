#pragma once

#include <QString>
#include <stdexcept>

// What went wrong in the record store. The window layer shows `text` as it stands;
// `art` lets callers and tests tell a missing register from a damaged one or a
// refusal because another workstation got there first.
enum class FehlerArt {
    Keiner,
    NichtGefunden, // a register's files cannot be opened or created
    EinAusgabe,    // read or write failed after a successful open
    Beschaedigt,   // a file does not have the shape its layout demands
    Belegt,        // another program holds a lock for longer than we wait
    Konflikt,      // another workstation changed, locked or deleted the record meanwhile
    Ungueltig,     // the caller asked for something that cannot be (no such index, Nummer < 1)
};

// What another workstation did to a record that a save was refused for (FehlerArt::Konflikt):
// the form asks the user what to do, differently for each.
enum class Konfliktgrund {
    Keiner,
    Geaendert, // changed and saved meanwhile
    Geloescht, // deleted meanwhile, or gone in a reorganisation
    Gesperrt,  // locked by another workstation right now
};

// How the edit cycle writes a form's copy back.
enum class TSpeicherart {
    Normal,         // refused when anybody changed the record since it was loaded
    Ueberschreiben, // over another workstation's change, after the user said so
    AlsNeu,         // as a new record, when the original was deleted meanwhile
};

class TStatus {
public:
    TStatus() = default;
    TStatus(FehlerArt art, QString text, Konfliktgrund grund = Konfliktgrund::Keiner)
        : art_(art), grund_(grund), text_(std::move(text)) {}

    bool ok() const { return art_ == FehlerArt::Keiner; }
    explicit operator bool() const { return ok(); }
    FehlerArt art() const { return art_; }
    Konfliktgrund grund() const { return grund_; }
    const QString& text() const { return text_; }

private:
    FehlerArt art_ = FehlerArt::Keiner;
    Konfliktgrund grund_ = Konfliktgrund::Keiner;
    QString text_;
};

class StoreFehler : public std::runtime_error {
public:
    StoreFehler(FehlerArt art, const QString& text)
        : std::runtime_error(text.toStdString()), art_(art), text_(text) {}

    FehlerArt art() const { return art_; }
    const QString& text() const { return text_; }
    TStatus status() const { return {art_, text_}; }

private:
    FehlerArt art_;
    QString text_;
};
