#pragma once

#include <QString>

class QWidget;
class TbEigenschaftenFormular;
class TMSMemo;

// The short and the long text of an article or a line item: two memos of 45 characters
// a line with the margin bell at column 39, because both are printed on the documents
// as typed. The first typing sound of the form is preceded by the sound of a sheet
// being clamped in, once per form.
class TTextfelder {
public:
    static constexpr int ZeichenProZeile = 45;
    static constexpr int Glocke = 39;

    // Puts "Kurztext:" and "Langtext:" with their memos on `seite` and fills them from
    // the stored text (short text "$&$" long text).
    TTextfelder(TbEigenschaftenFormular* formular, QWidget* seite, const QString& text);
    // The memos call back into this object.
    TTextfelder(const TTextfelder&) = delete;
    TTextfelder& operator=(const TTextfelder&) = delete;

    TMSMemo* meTextfeld1 = nullptr; // short text
    TMSMemo* meTextfeld2 = nullptr; // long text

    // "Zeile %d zu lang!" for the first line of either memo that is too long, with the
    // caret at its start; true when every line fits.
    bool ZeilenPruefen();
    bool Geaendert() const;
    // Both texts as stored.
    QString Text() const;

private:
    QString alt_;
    bool eingespannt_ = false;
};
