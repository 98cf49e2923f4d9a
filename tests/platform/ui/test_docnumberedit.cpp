/*
 * Tests a field for Brazilian CPF and CNPJ numbers that checks the number when the user leaves it.
 * A wrong number shows an information message, the whole text is selected and the field keeps the
 * focus; a valid one is formatted and the focus moves on. A message hook records each message, and
 * through onShow it records where the focus and the selection stood when the message appeared.
 * Cases cover the Auto, Cpf and Cnpj modes, alphanumeric CNPJs, text set by the program, and focus
 * changes the user did not cause, which must set off no check.
 */
#include "platform/ui/DocNumberEdit.h"
#include "platform/ui/FormKeys.h"
#include "platform/ui/Msg.h"

#include "core/QStringPrinter.h"
#include "support/Keys.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using testsupport::activate;
using testsupport::press;
using testsupport::type;

namespace {

using Shown = ui::MsgHook::Shown;

const QString kCpfMessage = QStringLiteral("O CPF que você informou é inválido.");
const QString kCnpjMessage = QStringLiteral("O CNPJ que você informou é inválido.");

class DocNumberEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&form);
        doc = new ui::DocNumberEdit(&form);
        doc->setObjectName(QStringLiteral("EdCnpjCpf"));
        other = new ui::DocNumberEdit(&form);
        other->setObjectName(QStringLiteral("EdCpfResponsavel"));
        name = new QLineEdit(&form);
        name->setObjectName(QStringLiteral("EdNome"));
        layout->addWidget(doc);
        layout->addWidget(other);
        layout->addWidget(name);
        ASSERT_TRUE(activate(&form));
        doc->setFocus(Qt::TabFocusReason);
        // The state is captured at the moment the message appears, so the test can compare it with
        // what holds once the message is gone.
        hook.onShow = [this] {
            focusAtMessage = QApplication::focusWidget();
            selectedAtMessage = doc->selectedText();
        };
    }

    // The check runs once Qt has finished moving the focus.
    void leaveWith(Qt::Key key)
    {
        press(nullptr, key);
        QCoreApplication::processEvents();
    }

    ui::MsgHook hook;
    QWidget form;
    ui::DocNumberEdit* doc = nullptr;
    ui::DocNumberEdit* other = nullptr;
    QLineEdit* name = nullptr;
    QWidget* focusAtMessage = nullptr;
    QString selectedAtMessage;
};

TEST_F(DocNumberEditTest, LeavingChecksTheNumberTyped)
{
    struct Case
    {
        core::DocMode mode;
        const char* typed;
        const char* message; // empty: accepted
        const char* shown;   // text after the check
    };
    // In Auto mode the length decides: 11 digits are read as a CPF and 14 as a CNPJ, while text
    // that is neither, like 1234 or abc, is emptied without a message. Cpf mode leaves incomplete
    // or foreign text as typed. Cnpj mode fits whatever was typed into its mask and leaves
    // unfilled places as spaces; a letter typed into a check place is dropped, so the number stays
    // incomplete and no message is shown.
    const Case cases[] = {
        {core::DocMode::Auto, "11144477736", "O CPF que você informou é inválido.", "11144477736"},
        {core::DocMode::Auto, "11.444.777/0001-62", "O CNPJ que você informou é inválido.", "11.444.777/0001-62"},
        {core::DocMode::Auto, "11444777000161", "", "11.444.777/0001-61"},
        {core::DocMode::Auto, "111.444.777-35", "", "111.444.777-35"},
        {core::DocMode::Auto, "11144477735", "", "111.444.777-35"},
        {core::DocMode::Auto, "1234", "", ""},
        {core::DocMode::Auto, "abc", "", ""},
        {core::DocMode::Cpf, "1234", "", "1234"},
        {core::DocMode::Cpf, "11444777000162", "", "11444777000162"}, // CNPJ is not this field's
        {core::DocMode::Cpf, "11144477736", "O CPF que você informou é inválido.", "11144477736"},
        {core::DocMode::Cnpj, "11444777000162", "O CNPJ que você informou é inválido.", "11.444.777/0001-62"},
        {core::DocMode::Cnpj, "11444777000161", "", "11.444.777/0001-61"},
        {core::DocMode::Cnpj, "1144", "", "11.44 .   /    -  "},
        // Alphanumeric CNPJs: letters in the first 12 places, typed in either case.
        {core::DocMode::Cnpj, "12abc34501de35", "", "12.ABC.345/01DE-35"},
        {core::DocMode::Cnpj, "12.ABC.345/01DE-35", "", "12.ABC.345/01DE-35"},
        {core::DocMode::Cnpj, "12ABC34501DE36", "O CNPJ que você informou é inválido.", "12.ABC.345/01DE-36"},
        {core::DocMode::Cnpj, "12ábc34501de35", "O CNPJ que você informou é inválido.", "12.ÁBC.345/01DE-35"},
        {core::DocMode::Cnpj, "12ABC34501DEX5", "", "12.ABC.345/01DE-5 "}, // no letter in a check place
        {core::DocMode::Auto, "12abc34501de35", "", "12.ABC.345/01DE-35"},
        {core::DocMode::Auto, "12.ABC.345/01DE-3A", "O CNPJ que você informou é inválido.", "12.ABC.345/01DE-3A"},
        // One digit repeated passes the check digits but is no number.
        {core::DocMode::Auto, "000.000.000-00", "O CPF que você informou é inválido.", "000.000.000-00"},
        {core::DocMode::Auto, "99999999999", "O CPF que você informou é inválido.", "99999999999"},
        {core::DocMode::Cnpj, "00000000000000", "O CNPJ que você informou é inválido.", "00.000.000/0000-00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.typed);
        // The mode is set, the field cleared and the focus given back on each pass, because an
        // accepted case leaves the focus on the other field.
        doc->setMode(c.mode);
        doc->clear();
        doc->setFocus(Qt::TabFocusReason);
        hook.shown.clear();
        focusAtMessage = nullptr;
        type(nullptr, QString::fromUtf8(c.typed));
        leaveWith(Qt::Key_Tab);

        const QString message = QString::fromUtf8(c.message);
        // The text is checked in every case: rejected numbers keep the text as typed or as masked,
        // and accepted ones are shown punctuated.
        EXPECT_EQ(doc->docText(), QString::fromUtf8(c.shown));
        if (message.isEmpty()) {
            EXPECT_TRUE(hook.shown.isEmpty());
            // The other field comes next in the tab order, so focus there shows the Tab went
            // through.
            EXPECT_TRUE(other->hasFocus()) << "accepted: the focus moved on";
        } else {
            ASSERT_EQ(hook.shown.size(), 1);
            EXPECT_EQ(hook.shown[0].kind, Shown::Information);
            EXPECT_EQ(hook.shown[0].text, message);
            EXPECT_EQ(focusAtMessage, doc) << "the field has the focus when the message appears";
            // The whole number is selected, so the next keys typed replace it.
            EXPECT_EQ(selectedAtMessage, doc->docText()) << "its text selected for retyping";
            EXPECT_TRUE(doc->hasFocus());
        }
    }
}

// The check runs on every attempt to leave, in either direction, and check() shows the message
// itself, as the count rising from 2 to 3 proves. Only a valid number or an emptied field lets the
// user out.
TEST_F(DocNumberEditTest, UserStaysUntilCorrectedOrEmptied)
{
    type(nullptr, QStringLiteral("11144477736"));
    leaveWith(Qt::Key_Tab);
    leaveWith(Qt::Key_Backtab); // the other way round, same rule
    ASSERT_EQ(hook.shown.size(), 2);
    ASSERT_TRUE(doc->hasFocus());

    // The rejection left the whole text selected, so typing replaces it and no clear is needed.
    type(nullptr, QStringLiteral("11144477735")); // replaces the selected text
    EXPECT_TRUE(doc->check());
    leaveWith(Qt::Key_Tab);
    EXPECT_EQ(hook.shown.size(), 2);
    EXPECT_TRUE(other->hasFocus());
    EXPECT_EQ(doc->docText(), QStringLiteral("111.444.777-35"));

    doc->setFocus(Qt::TabFocusReason);
    type(nullptr, QStringLiteral("11144477736"));
    EXPECT_FALSE(doc->check()) << "a Confirm button gets the verdict";
    EXPECT_EQ(hook.shown.size(), 3);
    doc->selectAll();
    // The field is emptied, so the next Tab leaves without a message.
    press(nullptr, Qt::Key_Delete);
    leaveWith(Qt::Key_Tab);
    EXPECT_EQ(hook.shown.size(), 3);
    EXPECT_TRUE(other->hasFocus());
}

TEST_F(DocNumberEditTest, EnterOnAFormLeavesTheFieldLikeTab)
{
    ui::installFormKeys(&form);
    type(nullptr, QStringLiteral("11.444.777/0001-62"));
    leaveWith(Qt::Key_Return);
    ASSERT_EQ(hook.shown.size(), 1);
    EXPECT_EQ(hook.shown[0].text, kCnpjMessage);
    EXPECT_TRUE(doc->hasFocus());
}

TEST_F(DocNumberEditTest, NoCheckWhenTheFocusLeavesWithoutTheUser)
{
    // Two wrong fields: returning the focus to the first must not set off the second.
    other->setDocText(QStringLiteral("98765432101"));
    // Text set on the second field is checked at once, and the message is shown with the focus on
    // that field.
    ASSERT_EQ(hook.shown.size(), 1) << "text set by the program is checked";
    EXPECT_EQ(hook.shown[0].text, kCpfMessage);
    EXPECT_EQ(focusAtMessage, other);

    hook.shown.clear();
    doc->setFocus(Qt::TabFocusReason);
    type(nullptr, QStringLiteral("11144477736"));
    leaveWith(Qt::Key_Tab);
    // A second round of events would surface any check set off on the second field when the focus
    // returns to the first; exactly one message must remain.
    QCoreApplication::processEvents();
    ASSERT_EQ(hook.shown.size(), 1);
    EXPECT_TRUE(doc->hasFocus());

    // Leaving because the window closes (a Cancel button) holds nobody.
    hook.shown.clear();
    // The Tab starts a leave, but the window hides before pending events run, so no message may
    // follow.
    press(nullptr, Qt::Key_Tab);
    form.hide();
    QCoreApplication::processEvents();
    EXPECT_TRUE(hook.shown.isEmpty());
}

TEST_F(DocNumberEditTest, ProgramSetTextIsFormattedOrEmptied)
{
    // A valid number is punctuated on the way in, and unpunctuated gives back its bare digits;
    // text that is no number empties the field.
    doc->setDocText(QStringLiteral("11444777000161"));
    EXPECT_EQ(doc->docText(), QStringLiteral("11.444.777/0001-61"));
    EXPECT_EQ(doc->unpunctuated(), QStringLiteral("11444777000161"));
    doc->setDocText(QStringLiteral("0"));
    EXPECT_EQ(doc->docText(), QString());

    doc->setMode(core::DocMode::Cnpj);
    doc->setDocText(QStringLiteral("11444777000161"));
    EXPECT_EQ(doc->docText(), QStringLiteral("11.444.777/0001-61"));
    doc->setMode(core::DocMode::Auto);
    EXPECT_EQ(doc->docText(), QStringLiteral("11.444.777/0001-61")) << "mode change keeps the number";
    // 18 is the length of a punctuated CNPJ such as 11.444.777/0001-61.
    EXPECT_EQ(doc->maxLength(), 18);
    EXPECT_TRUE(hook.shown.isEmpty());
}

// With a real message box, which takes the focus while open and gives it back.
TEST(DocNumberEditBox, FocusComesBackAfterTheRealMessage)
{
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* doc = new ui::DocNumberEdit(&form);
    layout->addWidget(doc);
    layout->addWidget(new QLineEdit(&form));
    ASSERT_TRUE(activate(&form));
    doc->setFocus(Qt::TabFocusReason);
    type(nullptr, QStringLiteral("11144477736"));

    QStringList boxes;
    // The open box runs its own event loop, so a timer firing every 10 ms finds it as the active
    // modal widget, records its text and clicks OK to let the Tab's handling return.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxes << box->text();
            box->button(QMessageBox::Ok)->click();
        }
    });
    closer.start(10);
    press(nullptr, Qt::Key_Tab);
    // Waits up to five seconds for the box; if none was found the focus checks below still run and
    // report it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !boxes.isEmpty(); }, 5000));
    EXPECT_EQ(form.focusWidget(), doc) << "the field the window gives the focus back to";

    // The window manager reactivates the window under the closed box; offscreen, we do.
    ASSERT_TRUE(activate(&form));
    // A short wait lets the focus return and selection changes be processed before they are
    // checked.
    QTest::qWait(50);
    EXPECT_TRUE(doc->hasFocus());
    EXPECT_EQ(doc->selectedText(), QStringLiteral("11144477736"));
    // Exactly one box, even though its opening and closing moved the focus out of the field and
    // back.
    EXPECT_EQ(boxes, QStringList{kCpfMessage}) << "the box's own focus moves check nothing";
}

} // namespace
