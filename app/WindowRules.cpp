/*
 * Pure helpers that enforce a minimum main-window size and keep part of the window on screen.
 */
#include "app/WindowRules.h"

namespace app {

QSize regraTamanho(QSize size)
{
    return {qMax(size.width(), 791), qMax(size.height(), 576)};
}

QPoint regraPosicao(QPoint p, QSize window, QSize screen)
{
    if (p.x() > screen.width() - 100)
        p.setX(screen.width() - 100);
    if (p.y() > screen.height() - 100)
        p.setY(screen.height() - 100);
    // For example, a window 800 wide at x = -900 moves to -700, which leaves 100 pixels visible.
    if (p.x() < 100 - window.width())
        p.setX(100 - window.width());
    if (p.y() < 0)
        p.setY(0);
    return p;
}

} // namespace app
