#pragma once
// Size and position rules of the main window, as plain functions.
#include <QPoint>
#include <QSize>

namespace app {

// A width under 791 becomes 791; a height under 576 becomes 576.
QSize regraTamanho(QSize size);

// Keeps at least 100 pixels of the window on the screen, rule by rule in this order:
// left beyond screen width - 100, top beyond screen height - 100, left under
// 100 - window width, top under 0.
QPoint regraPosicao(QPoint topLeft, QSize window, QSize screen);

} // namespace app
