#pragma once

#include <QList>
#include <QString>
#include <deque>
#include <optional>

// The program's three message boxes: one look and one sound for every question,
// error and note. Answers: 6 = Ja, 7 = Nein, 2 = Abbrechen (also Escape).
constexpr int mrJa = 6;
constexpr int mrNein = 7;
constexpr int mrAbbrechen = 2;

int Frage(const QString& text);
void Fehler(const QString& text);
void Information(const QString& text);
// Asks for one line of text (search text and the like); false when cancelled.
bool Texteingabe(const QString& titel, const QString& beschriftung, QString& text, int maxLaenge);
// Asks for a folder, starting in `ordner` (a folder dialog that is worked by keys: the
// path can be typed whole); false when cancelled. Prepared answers come from
// `TAntwortVorrat::eingeben`.
bool OrdnerWaehlen(const QString& titel, QString& ordner);
// The folder for a file the user exports (text files, lists as PDF): asked with `titel`,
// starting where his last export on this workstation went ("Exportordner" in his
// settings; at first his documents folder). A path typed the Windows way ("\\server\x")
// is taken as well. The folder is remembered for the next export; nothing when the user
// cancels.
std::optional<QString> ExportordnerWaehlen(const QString& titel);
// Asks for an existing file, starting in the folder of `datei`; `filter` as Qt's file
// dialog takes it ("Textdateien (*.asc *.txt)"). False when cancelled; prepared answers
// as for OrdnerWaehlen.
bool DateiWaehlen(const QString& titel, QString& datei, const QString& filter = {});

// While one exists, the boxes are not shown: each is recorded and a question takes the
// next prepared answer, so window tests never wait for a person. A question without a
// prepared answer counts as Abbrechen and is marked unexpected.
class TAntwortVorrat {
public:
    struct Box {
        QString titel;
        QString text;
        int antwort = 0;
        bool unerwartet = false;
    };

    explicit TAntwortVorrat(std::initializer_list<int> antworten = {});
    ~TAntwortVorrat();
    TAntwortVorrat(const TAntwortVorrat&) = delete;
    TAntwortVorrat& operator=(const TAntwortVorrat&) = delete;

    void antworten(int antwort) { antworten_.push_back(antwort); }
    // The next text input gets this text; std::nullopt cancels it.
    void eingeben(std::optional<QString> text) { eingaben_.push_back(std::move(text)); }
    const QList<Box>& gezeigt() const { return gezeigt_; }
    QStringList texte() const;
    void leeren() { gezeigt_.clear(); }
    // Unused answers and unexpected questions; empty when the test went as planned.
    QString offen() const;

    // Used by the boxes.
    static TAntwortVorrat* aktiv();
    int nehmen(const QString& titel, const QString& text, bool frage);
    std::optional<QString> eingabeNehmen(const QString& titel);

private:
    std::deque<int> antworten_;
    std::deque<std::optional<QString>> eingaben_;
    QList<Box> gezeigt_;
    TAntwortVorrat* vorher_;
};
