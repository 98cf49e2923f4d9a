/*
 * Every message box goes through MsgAccess::show, which hands the message to the newest live
 * MsgHook when there is one and otherwise builds a modal QMessageBox. Each MsgHook saves the hook
 * it replaces and restores it on destruction, so they work as a stack through the single global
 * pointer g_hook. Application::notify catches any exception escaping event delivery and reports
 * its text through error().
 */
#include "platform/ui/Msg.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace ui {

namespace {
MsgHook* g_hook = nullptr;

QString title()
{
    const QString name = QApplication::applicationName();
    // With no application name set, the box falls back to the fixed program name.
    return name.isEmpty() ? QStringLiteral("Merovix") : name;
}
} // namespace

struct MsgAccess
{
    static bool show(QWidget* parent, MsgHook::Shown::Kind kind, const QString& text, const QString& titulo = {})
    {
        // Under a hook no box is built; the hook's answer is returned as is, and for anything but
        // a question that answer is false.
        if (g_hook)
            return g_hook->record(kind, text, titulo);

        QMessageBox box(parent);
        box.setWindowTitle(titulo.isEmpty() ? title() : titulo);
        box.setText(text);
        switch (kind) {
        case MsgHook::Shown::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case MsgHook::Shown::Error:
            box.setIcon(QMessageBox::Critical);
            break;
        case MsgHook::Shown::Question:
            box.setIcon(QMessageBox::Question);
            break;
        }
        if (kind == MsgHook::Shown::Question) {
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.button(QMessageBox::Yes)->setText(QStringLiteral("&Sim"));
            box.button(QMessageBox::No)->setText(QStringLiteral("&Não"));
            box.setDefaultButton(QMessageBox::Yes);
            box.setEscapeButton(QMessageBox::No);
        } else {
            box.setStandardButtons(QMessageBox::Ok);
            box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
        }
        // Only a question can give Yes: an Ok box yields Ok and so false, and Escape on a question
        // picks No.
        return box.exec() == QMessageBox::Yes;
    }
};

// Hooks must end in the reverse order of their creation, since each one restores only the pointer
// it found.
MsgHook::MsgHook() : m_previous(g_hook)
{
    g_hook = this;
}

MsgHook::~MsgHook()
{
    g_hook = m_previous;
}

bool MsgHook::record(Shown::Kind kind, const QString& text, const QString& title)
{
    shown.append({kind, text, title});
    if (onShow)
        onShow();
    if (kind != Shown::Question)
        return false;
    // Answers are used once each, in order: with answers {false} and defaultAnswer true, the first
    // question gets false and every later one gets true.
    return answers.isEmpty() ? defaultAnswer : answers.takeFirst();
}

void information(QWidget* parent, const QString& text)
{
    MsgAccess::show(parent, MsgHook::Shown::Information, text);
}

void information(QWidget* parent, const QString& text, const QString& title)
{
    MsgAccess::show(parent, MsgHook::Shown::Information, text, title);
}

void error(QWidget* parent, const QString& text)
{
    MsgAccess::show(parent, MsgHook::Shown::Error, text);
}

bool question(QWidget* parent, const QString& text)
{
    return MsgAccess::show(parent, MsgHook::Shown::Question, text);
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    QString text;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        text = QString::fromUtf8(e.what()); // fb::Error carries the client's text here
    } catch (...) {
        text = QStringLiteral("Erro inesperado.");
    }
    // The active modal dialog comes first, so the box opens above a dialog that is running; the
    // active window may be null. False reports the event as not handled.
    QWidget* parent = activeModalWidget();
    error(parent ? parent : activeWindow(), text);
    return false;
}

} // namespace ui
