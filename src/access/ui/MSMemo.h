#pragma once

#include <QPlainTextEdit>
#include <functional>

// A multi-line text field for blind typists: every key asks its owner for a
// typewriter sound, a line never grows beyond `CharactersPerLine` (also not by a paste
// or by typing in the middle of it), and a margin bell rings at `BellPosition`.
// The field plays nothing itself; the owner plays what `onStartSound` and `onBell` name.
class TMSMemo : public QPlainTextEdit {
public:
    using TOnStartSound = std::function<void(TMSMemo*, const QString&)>;
    using TOnBell = std::function<void(TMSMemo*, const QString&)>;

    explicit TMSMemo(QWidget* parent = nullptr);

    int CharactersPerLine() const { return zeichenProZeile_; }
    void setCharactersPerLine(int n);
    int BellPosition() const { return glocke_; }
    void setBellPosition(int spalte) { glocke_ = spalte; }
    TOnStartSound onStartSound;
    TOnBell onBell;
    // Keys that the owner handles before the field does (Enter and Escape of the forms);
    // true = handled, the field ignores the key.
    std::function<bool(QKeyEvent*)> onTaste;
    // Pause after a typing sound before the key takes effect, so the sound is heard
    // before the screen reader speaks the character.
    int Tonpause = 150;

    // 1-based number of the first line longer than CharactersPerLine, with the caret at
    // its start; 0 when every line fits.
    int ErsteZuLangeZeile();
    // Character offset of that line's start as stored (each line end counts 2: CR LF).
    int GespeicherterVersatz(int zeile) const;

    // The text as stored in the files (CR LF) and back.
    QString Text() const;
    void setText(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void insertFromMimeData(const QMimeData* quelle) override;

private:
    bool passt(const QString& einfuegen) const;
    void klang(const QString& name);

    int zeichenProZeile_ = 0;
    int glocke_ = 0;
};
