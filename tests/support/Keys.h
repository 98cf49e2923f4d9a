#pragma once
// Typing and clicking as a clerk would, headless.
#include <QString>
#include <Qt>
#include <functional>
#include <memory>

class QWidget;

namespace testsupport {

// Shows the window and waits until it is active, so that focus moves as with a person.
void activate(QWidget* window);

// Types text into the focused widget of window (or into w when given), one key event
// per character; accented letters travel as the event's text.
void type(QWidget* w, const QString& text);

// Presses one key on w (or on the widget with the focus when w is null).
void press(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier);

// The objectName of the widget that has the focus now ("" when none).
QString focusName();

// A modal window's exec() blocks its caller: while this object lives, `drive` runs on
// the next modal window that appears, from inside its event loop. `drive` must close it;
// a window left open is a failure (and is closed so that the test goes on), and so is
// no window appearing at all by the time the object goes.
class WhenModal
{
public:
    explicit WhenModal(std::function<void(QWidget* modal)> drive);
    ~WhenModal();
    WhenModal(const WhenModal&) = delete;
    WhenModal& operator=(const WhenModal&) = delete;

    bool driven() const;

private:
    struct State;
    std::shared_ptr<State> m;
};

} // namespace testsupport
