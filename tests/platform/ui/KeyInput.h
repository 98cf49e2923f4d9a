#pragma once
// Keyboard input for widget tests, delivered where a real key would go: the keyboard
// grabber, else the open popup, else the focus widget. Each character carries its text,
// so accented letters can be typed (QTest::keyClicks refuses them).

#include "../../core/QStringPrinter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace keys {

inline QWidget* target()
{
    if (QWidget* grabber = QWidget::keyboardGrabber())
        return grabber;
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    return QApplication::focusWidget();
}

inline void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier,
                  const QString& text = QString())
{
    QWidget* w = target();
    ASSERT_NE(w, nullptr) << "no widget takes the keyboard";
    QKeyEvent down(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &down);
    if (QWidget* after = target()) {
        QKeyEvent up(QEvent::KeyRelease, key, mods, text);
        QApplication::sendEvent(after, &up);
    }
}

inline Qt::Key keyFor(QChar c)
{
    // Qt's key codes for Latin-1 characters are their upper-case code points.
    const char16_t upper = c.toUpper().unicode();
    return upper <= 0xff ? Qt::Key(upper) : Qt::Key_unknown;
}

inline void type(const QString& text)
{
    for (QChar c : text)
        press(keyFor(c), Qt::NoModifier, QString(c));
}

// Focus moves only inside the active window, headless too.
inline bool showActive(QWidget& window)
{
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

} // namespace keys
