#pragma once

#include <QString>

class QWidget;

// Types text into a widget key by key, umlauts and other non-ASCII characters included
// (QTest::keyClicks handles only ASCII).
void Tippen(QWidget* w, const QString& text);
