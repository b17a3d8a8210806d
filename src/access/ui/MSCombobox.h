#pragma once

#include <QComboBox>

// A drop-down box that completes what is typed from its items: typing "u" in a box
// with "Urlaub" shows "Urlaub" with "rlaub" selected, so the next key goes on typing.
class TMSCombobox : public QComboBox {
public:
    explicit TMSCombobox(QWidget* parent = nullptr);

    bool autoComplete = true;
    // Index of the item found by the last completion, -1 = none.
    int GefundenerIndex() const { return gefunden_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void vervollstaendigen(const QString& text);

    int gefunden_ = -1;
};
