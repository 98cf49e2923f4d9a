#include "platform/ui/TextCase.h"

#include "KeyInput.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace {

class TextCaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&form);
        edit = new QLineEdit(&form);
        edit->setObjectName(QStringLiteral("EdNome"));
        layout->addWidget(edit);
        ASSERT_TRUE(keys::showActive(form));
        edit->setFocus();
    }

    QWidget form;
    QLineEdit* edit = nullptr;
};

TEST_F(TextCaseTest, TypedLettersTakeTheCaseIncludingAccents)
{
    struct Case
    {
        ui::CharCase charCase;
        const char* typed;
        const char* expected;
    };
    const Case cases[] = {
        {ui::CharCase::Upper, "ação é já, 12 ü", "AÇÃO É JÁ, 12 Ü"},
        {ui::CharCase::Lower, "JOÃO DA CONCEIÇÃO", "joão da conceição"},
        {ui::CharCase::Normal, "Ação", "Ação"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ui::setCharCase(edit, c.charCase);
        edit->clear();
        keys::type(QString::fromUtf8(c.typed));
        EXPECT_EQ(form.findChild<QLineEdit*>(QStringLiteral("EdNome"))->text(),
                  QString::fromUtf8(c.expected));
        EXPECT_EQ(ui::charCase(edit), c.charCase);
    }
}

TEST_F(TextCaseTest, CursorStaysWhereTheUserTypes)
{
    ui::setUpper(edit);
    keys::type(QStringLiteral("joo"));
    edit->setCursorPosition(2);
    keys::type(QStringLiteral("ã"));
    EXPECT_EQ(edit->text(), QStringLiteral("JOÃO"));
    EXPECT_EQ(edit->cursorPosition(), 3);
    keys::type(QStringLiteral("z"));
    EXPECT_EQ(edit->text(), QStringLiteral("JOÃZO"));
}

TEST_F(TextCaseTest, TextSetOrPastedIsCorrectedAndLengthLimited)
{
    edit->setText(QStringLiteral("já existia"));
    ui::setUpper(edit);
    EXPECT_EQ(edit->text(), QStringLiteral("JÁ EXISTIA")) << "turning the rule on converts the text";
    ui::setUpper(edit, 8);
    EXPECT_EQ(edit->maxLength(), 8);

    edit->clear();
    edit->insert(QStringLiteral("coração")); // as a paste does
    EXPECT_EQ(edit->text(), QStringLiteral("CORAÇÃO"));
    keys::type(QStringLiteral("xyz"));
    EXPECT_EQ(edit->text(), QStringLiteral("CORAÇÃOX")) << "max length 8";

    edit->setText(QStringLiteral("straße"));
    EXPECT_EQ(edit->text(), QStringLiteral("STRAßE")) << "one character for one, length kept";
}

} // namespace
