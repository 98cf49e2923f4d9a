#pragma once
// Typing and clicking as a clerk would, headless.
#include <QString>
#include <Qt>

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

} // namespace testsupport
