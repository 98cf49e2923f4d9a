/*
 * Paints a fixed-size frameless splash window centred on the primary screen. All drawing happens
 * in paintEvent: a vertical gradient, then three centred lines of text, with no child widgets.
 */
#include "app/F_Splash.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

TFSplash::TFSplash(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName("FSplash");
    setFixedSize(407, 244);
    setCursor(Qt::WaitCursor);
    // Without a primary screen the window keeps its default position.
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->geometry().center() - rect().center());
}

void TFSplash::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(34, 71, 122));
    g.setColorAt(1, QColor(12, 31, 58));
    p.fillRect(rect(), g);
    p.setPen(Qt::white);
    // Both fonts copy the widget's font, so only size and weight change and the family follows the
    // application.
    QFont big = font();
    big.setPointSize(30);
    big.setBold(true);
    p.setFont(big);
    p.drawText(QRect(0, 40, width(), 70), Qt::AlignCenter, "Merovix");
    QFont small = font();
    small.setPointSize(11);
    p.setFont(small);
    p.drawText(QRect(0, 110, width(), 30), Qt::AlignCenter, "Sistema Comercial");
    p.drawText(QRect(0, 190, width(), 30), Qt::AlignCenter, "Aguarde, Carregando ...");
}
