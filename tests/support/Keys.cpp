#include "support/Keys.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace testsupport {

void activate(QWidget* window)
{
    window->show();
    window->activateWindow();
    QTest::qWaitForWindowActive(window, 2000);
    // The platform window may report active before the application has taken it as
    // its active window (and moved the focus there): a new dialog over the main window.
    (void)QTest::qWaitFor([window] { return QApplication::activeWindow() == window->window(); }, 2000);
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
