#pragma once

#include <QComboBox>
#include <QDate>
#include <functional>

class QLabel;

// A date box that understands day words ("heute", "übermorgen") and weekday names,
// shifts its date with "+", "-", "*" and "_", and names the weekday in a label beside it.
class TMSDatumCombo : public QComboBox {
public:
    explicit TMSDatumCombo(QWidget* parent = nullptr);

    // Fills the word list, binds the weekday label and evaluates the text once.
    void Einrichten(QLabel* wochentag);
    // The date in the box, invalid when the text is no date.
    QDate Datum() const;
    void setDatum(const QDate& d);

    // Today, for the day words; tests set a fixed day.
    static std::function<QDate()> heute;
    // When a shift key meets a text that is no date; the error sound by default.
    std::function<void()> onFehler;

    static QDate TextAlsDatum(const QString& text);
    static QString DatumAlsText(const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void auswerten(bool allesMarkieren);
    // A screen reader hears the box by its label and the weekday beside it: neither a
    // buddy label nor the label beside the box reaches it on its own.
    void namenSetzen();

    QString eigenerName_; // the name the window gave the box, instead of its label's
    bool eingerichtet_ = false;

    QLabel* wochentag_ = nullptr;
    bool inAuswertung_ = false;
};
