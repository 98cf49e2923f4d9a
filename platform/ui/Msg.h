#pragma once
// The program's message boxes, and a hook that stands in for them in tests.

#include <QApplication>
#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace ui {

void information(QWidget* parent, const QString& text);
// The same under a title of its own (a help text), in place of the program's name.
void information(QWidget* parent, const QString& text, const QString& title);
void error(QWidget* parent, const QString& text);
// "Sim" / "Não"; true for "Sim".
bool question(QWidget* parent, const QString& text);

// While alive, messages are recorded instead of shown and questions are answered from
// `answers` (then `defaultAnswer`). Hooks nest last-in first-out: the newest records.
class MsgHook
{
public:
    struct Shown
    {
        enum Kind { Information, Error, Question } kind;
        QString text;
        QString title{}; // empty: the program's name
    };

    MsgHook();
    ~MsgHook();
    MsgHook(const MsgHook&) = delete;
    MsgHook& operator=(const MsgHook&) = delete;

    QList<Shown> shown;
    QList<bool> answers;
    bool defaultAnswer = true;
    // Called after recording, before returning: lets a test look at the window as it
    // stands when the message appears.
    std::function<void()> onShow;

private:
    friend struct MsgAccess;
    bool record(Shown::Kind kind, const QString& text, const QString& title);
    MsgHook* m_previous = nullptr;
};

// The program's application object. An exception that escapes an event handler (a
// database error reaching a window) is told in the error box with its own text (the
// database client's, for a database error), and the program goes on: Qt would
// otherwise end it.
class Application : public QApplication
{
public:
    Application(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace ui
