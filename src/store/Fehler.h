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

class TStatus {
public:
    TStatus() = default;
    TStatus(FehlerArt art, QString text) : art_(art), text_(std::move(text)) {}

    bool ok() const { return art_ == FehlerArt::Keiner; }
    explicit operator bool() const { return ok(); }
    FehlerArt art() const { return art_; }
    const QString& text() const { return text_; }

private:
    FehlerArt art_ = FehlerArt::Keiner;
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
