/*
 * Checks ui::information, ui::error and ui::question with and without a ui::MsgHook. While a hook
 * object exists, each message is recorded in hook.shown with its kind, text and title. Questions
 * take their answers from hook.answers in order, then from defaultAnswer, and onShow runs after
 * each record. Without a hook a modal QMessageBox opens; a QTimer finds it through
 * activeModalWidget, reads it and clicks a button to close it. Hooks nest: the inner one records
 * while it lives, and the outer one records again once the inner is destroyed.
 */
#include "platform/ui/Msg.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "../../core/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

using Shown = ui::MsgHook::Shown;

TEST(Msg, HookRecordsMessagesAndAnswersQuestionsInOrder)
{
    ui::MsgHook hook;
    // Answers are taken from the front: the first question gets false, the second true, and the
    // third finds the queue empty and gets defaultAnswer, false.
    hook.answers = {false, true};
    hook.defaultAnswer = false;
    int calls = 0;
    qsizetype recordedAtCall = -1;
    // Saving shown.size() on every call shows whether the record was already made when onShow ran:
    // it reads 5 after the fifth message.
    hook.onShow = [&] {
        ++calls;
        recordedAtCall = hook.shown.size();
        // No real box: nothing modal may be open while a message is "shown".
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    };

    ui::information(nullptr, QStringLiteral("Gravado."));
    ui::error(nullptr, QStringLiteral("Falhou."));
    const bool first = ui::question(nullptr, QStringLiteral("Excluir?"));
    const bool second = ui::question(nullptr, QStringLiteral("Confirma?"));
    const bool third = ui::question(nullptr, QStringLiteral("De novo?"));

    EXPECT_FALSE(first);
    EXPECT_TRUE(second);
    EXPECT_FALSE(third) << "empty queue falls back to defaultAnswer";
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(recordedAtCall, 5) << "onShow runs after the message is recorded";
    ASSERT_EQ(hook.shown.size(), 5);
    // Kinds and texts are expected in call order.
    const Shown::Kind kinds[] = {Shown::Information, Shown::Error, Shown::Question, Shown::Question, Shown::Question};
    const char* texts[] = {"Gravado.", "Falhou.", "Excluir?", "Confirma?", "De novo?"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(hook.shown[i].kind, kinds[i]) << i;
        EXPECT_EQ(hook.shown[i].text, QString::fromUtf8(texts[i])) << i;
    }
}

// A help text comes under its own title; the hook keeps it, and the real box shows it.
TEST(Msg, TitledInformationKeepsItsTitle)
{
    {
        // The hook lives only inside this block; the information call after it meets a real box.
        ui::MsgHook hook;
        ui::information(nullptr, QStringLiteral("Gravado."));
        ui::information(nullptr, QStringLiteral("A diferença é o cálculo."), QStringLiteral("Tipos de Venda"));
        ASSERT_EQ(hook.shown.size(), 2);
        // A message given no title is recorded with an empty title.
        EXPECT_EQ(hook.shown[0].title, QString());
        EXPECT_EQ(hook.shown[1].title, QStringLiteral("Tipos de Venda"));
        EXPECT_EQ(hook.shown[1].kind, Shown::Information);
    }
    QString title;
    QTimer closer;
    // The timer fires every 10 ms. When a tick finds the modal box open, it copies the title and
    // clicks Ok, which lets ui::information return.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            title = box->windowTitle();
            box->button(QMessageBox::Ok)->click();
        }
    });
    closer.start(10);
    ui::information(nullptr, QStringLiteral("Texto."), QStringLiteral("Base de cálculo"));
    // The timer is stopped so that it cannot close any box opened later.
    closer.stop();
    EXPECT_EQ(title, QStringLiteral("Base de cálculo"));
}

TEST(Msg, InnerHookRecordsAndOuterResumesAfterIt)
{
    ui::MsgHook outer;
    {
        ui::MsgHook inner;
        // The inner hook sets no answers, so this question gets the hook's default, which is yes.
        EXPECT_TRUE(ui::question(nullptr, QStringLiteral("Sair?"))) << "default answer is yes";
        EXPECT_EQ(inner.shown.size(), 1);
    }
    ui::information(nullptr, QStringLiteral("Ok."));
    // The outer hook holds only the message sent after the inner hook was destroyed, not the
    // question.
    ASSERT_EQ(outer.shown.size(), 1);
    EXPECT_EQ(outer.shown[0].text, QStringLiteral("Ok."));
}

// Without a hook the real box appears: Portuguese buttons, the program's name as title.
TEST(Msg, RealQuestionBoxSaysSimOrNao)
{
    struct Seen
    {
        QString title, text, yes, no;
        bool onlyTwoButtons = false;
    } seen;
    QTimer answerer;
    // Ticks that come before the box opens find no modal widget and return. The first tick that
    // finds the box records its title, its text, the Yes and No labels and whether it has exactly
    // two buttons, then answers No.
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen = {box->windowTitle(), box->text(), box->button(QMessageBox::Yes)->text(),
                box->button(QMessageBox::No)->text(), box->buttons().size() == 2};
        box->button(QMessageBox::No)->click();
    });
    answerer.start(10);
    const bool answer = ui::question(nullptr, QStringLiteral("Deseja excluir o registro?"));
    answerer.stop();

    // Clicking No makes question return false.
    EXPECT_FALSE(answer);
    EXPECT_EQ(seen.title, QApplication::applicationName());
    EXPECT_EQ(seen.text, QStringLiteral("Deseja excluir o registro?"));
    EXPECT_EQ(seen.yes, QStringLiteral("&Sim"));
    EXPECT_EQ(seen.no, QStringLiteral("&Não"));
    EXPECT_TRUE(seen.onlyTwoButtons);
}

} // namespace
