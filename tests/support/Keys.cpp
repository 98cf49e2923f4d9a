#include "support/Keys.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <QWidget>
#include <gtest/gtest.h>

namespace testsupport {

namespace {

QString windowName(const QWidget* window)
{
    const QString name = window->objectName();
    return QString::fromLatin1(window->metaObject()->className()) + (name.isEmpty() ? QString() : " " + name);
}

} // namespace

bool activate(QWidget* window)
{
    window->show();
    window->activateWindow();
    // Offscreen, nothing deactivates a window that hides (a window manager would): shown
    // again, it is still the platform's active window, so the application, which dropped
    // it on hiding, never hears that it is active again. Tell the application.
    QWidget* top = window->window();
    if (!QApplication::activeWindow() && top->windowHandle() && QGuiApplication::focusWindow() == top->windowHandle())
        QApplication::setActiveWindow(top);
    // The platform window may report active before the application has taken it as
    // its active window (and moved the focus there): a new dialog over the main window.
    const bool active =
        QTest::qWaitForWindowActive(window) && QTest::qWaitFor([top] { return QApplication::activeWindow() == top; });
    if (!active)
        ADD_FAILURE() << "the window " << windowName(window).toStdString() << " did not become active";
    return active;
}

QWidget* keyTarget()
{
    if (QWidget* grabber = QWidget::keyboardGrabber())
        return grabber;
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    return QApplication::focusWidget();
}

void press(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods, const QString& text)
{
    QWidget* target = w ? w : keyTarget();
    if (!target) {
        ADD_FAILURE() << "no widget takes the keyboard";
        return;
    }
    if (text.isEmpty())
        QTest::keyClick(target, key, mods);
    else
        QTest::sendKeyEvent(QTest::Click, target, key, text, mods);
}

void type(QWidget* w, const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character beyond the 16-bit range is one key, both of its halves.
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const QString typed = text.mid(i, pair ? 2 : 1);
        // Qt's key codes for Latin-1 characters are their upper-case code points.
        const char16_t upper = text[i].toUpper().unicode();
        press(w, !pair && upper <= 0xff ? Qt::Key(upper) : Qt::Key_unknown, Qt::NoModifier, typed);
        if (pair)
            ++i;
    }
}

QString focusName()
{
    QWidget* f = QApplication::focusWidget();
    return f ? f->objectName() : QString();
}

struct WhenModal::State
{
    std::function<void(QWidget*)> drive;
    QTimer poll;
    bool driven = false;
};

WhenModal::WhenModal(std::function<void(QWidget*)> drive) : m(std::make_shared<State>())
{
    m->drive = std::move(drive);
    m->poll.setInterval(5);
    std::weak_ptr<State> weak = m;
    QObject::connect(&m->poll, &QTimer::timeout, [weak] {
        auto state = weak.lock();
        QWidget* modal = QApplication::activeModalWidget();
        if (!state || !modal)
            return;
        state->poll.stop();
        state->driven = true;
        QPointer<QWidget> window(modal);
        state->drive(modal);
        if (window && window->isVisible() && QApplication::activeModalWidget() == window) {
            ADD_FAILURE() << "the modal window " << window->objectName().toStdString() << " was left open";
            if (auto* dialog = qobject_cast<QDialog*>(window.data()))
                dialog->QDialog::done(QDialog::Rejected);
            else
                window->hide();
        }
    });
    m->poll.start();
}

WhenModal::~WhenModal()
{
    m->poll.stop();
    if (!m->driven)
        ADD_FAILURE() << "no modal window appeared";
}

bool WhenModal::driven() const
{
    return m->driven;
}

} // namespace testsupport
