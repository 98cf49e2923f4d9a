#include "support/Keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

namespace testsupport {

void activate(QWidget* window)
{
    window->show();
    window->activateWindow();
    QTest::qWaitForWindowActive(window, 2000);
}

void type(QWidget* w, const QString& text)
{
    QWidget* target = w ? w : QApplication::focusWidget();
    if (!target)
        return;
    for (const QChar c : text) {
        const int key = c.isLetterOrNumber() && c.unicode() < 128 ? c.toUpper().unicode() : 0;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &release);
    }
}

void press(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods)
{
    QWidget* target = w ? w : QApplication::focusWidget();
    if (target)
        QTest::keyClick(target, key, mods);
}

QString focusName()
{
    QWidget* f = QApplication::focusWidget();
    return f ? f->objectName() : QString();
}

} // namespace testsupport
