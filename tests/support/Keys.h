#pragma once
// Typing and clicking as a clerk would, headless: each key goes where a real key would go.
#include <QString>
#include <Qt>
#include <functional>
#include <memory>

class QWidget;

namespace testsupport {

// Shows the window and waits until it is active, so that focus moves as with a person.
// A window that does not become active is a failure naming it, and nothing typed after
// would mean anything: ASSERT_TRUE(activate(w)).
[[nodiscard]] bool activate(QWidget* window);

// Where a key pressed now goes: the keyboard grabber, else the open popup's focus
// widget, else the widget with the focus (null when none takes the keyboard).
QWidget* keyTarget();

// Presses and releases one key on w, or on keyTarget() when w is null. `text` is what
// the key types where its code does not tell it (the keypad's decimal point, a
// character beyond Latin-1); without it, the key types what Qt's code says.
void press(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {});

// Types text on w (or on keyTarget(), found again for each key), one key a character:
// Qt's code for a Latin-1 character, the character itself as the key's text, so that
// accented letters can be typed (QTest::keyClicks refuses them).
void type(QWidget* w, const QString& text);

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
