/*
 * Checks how ui::MaskEdit handles an edit mask, typing real keys into a form that has been
 * activated. The fixture gives each test one form holding one MaskEdit. typeInto sets a mask,
 * clears the field, focuses it and types, and each test then reads back maskedText, isMaskEmpty,
 * editMask or the cursor position. The cases cover an empty field, typed characters, the TextCase
 * upper-case rule, stored values with and without literals, and where a click puts the cursor.
 */
#include "platform/ui/MaskEdit.h"
#include "platform/ui/TextCase.h"

#include "core/QStringPrinter.h"
#include "support/Keys.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using testsupport::activate;
using testsupport::type;

namespace {

class MaskEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&form);
        edit = new ui::MaskEdit(&form);
        edit->setObjectName(QStringLiteral("EdFone"));
        layout->addWidget(edit);
        // The test stops here if the form could not be activated, because every later step types
        // into it.
        ASSERT_TRUE(activate(&form));
    }

    // Enters the field as a clerk does, then types.
    void typeInto(const QString& mask, const QString& typed)
    {
        // The mask is set before clear() so that nothing typed under the previous case's mask
        // carries over when the loops call this again.
        edit->setEditMask(mask);
        edit->clear();
        edit->setFocus(Qt::TabFocusReason);
        type(nullptr, typed);
    }

    QWidget form;
    ui::MaskEdit* edit = nullptr;
};

// One row per case: the mask, the keys typed, and the maskedText expected afterwards.
struct MaskCase
{
    const char* mask;
    const char* typed;
    const char* masked;
};

TEST_F(MaskEditTest, EmptyMaskKeepsLiteralsAndSpaces)
{
    // Each expected text is the mask with every input position blank and every literal kept. For
    // example, "(99) 9999-9999" gives "(  )     -    ", which is 14 characters. The leading '!'
    // and the ";1; " suffix never appear in the text. An empty mask gives empty text, yet
    // isMaskEmpty still holds.
    const MaskCase cases[] = {
        {"(99) 9999-9999", "", "(  )     -    "},
        {"99999-999", "", "     -   "},
        {"ccc-9999", "", "   -    "},
        {"!99/99/9999;1; ", "", "  /  /    "},
        {"99/99/9999 99:99", "", "  /  /       :  "},
        {"!99/9999;1; ", "", "  /    "},
        {"99.999.999/9999-99", "", "  .   .   /    -  "},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        typeInto(QString::fromUtf8(c.mask), QString());
        EXPECT_EQ(edit->maskedText(), QString::fromUtf8(c.masked));
        EXPECT_TRUE(edit->isMaskEmpty());
        // editMask returns the mask exactly as it was set, suffix included.
        EXPECT_EQ(edit->editMask(), QString::fromUtf8(c.mask));
    }
}

TEST_F(MaskEditTest, TypedCharactersFillThePositionsInOrder)
{
    // Typing "119" fills only the first three digit positions. In "01a3x10-100" the letters are
    // dropped, and the typed '-' takes no digit slot. With no mask at all, free text is kept as
    // typed.
    const MaskCase cases[] = {
        {"(99) 9999-9999", "1155551234", "(11) 5555-1234"},
        {"(99)9999-9999", "1155551234", "(11)5555-1234"},
        {"(99) 9999-9999", "119", "(11) 9   -    "},
        {"99999-999", "01310100", "01310-100"},
        {"99999-999", "01a3x10-100", "01310-100"}, // letters refused, '-' skips to it
        {"ccc-9999", "AbC1234", "AbC-1234"},
        {"!99/99/9999;1; ", "25122024", "25/12/2024"},
        {"99/99/9999 99:99", "251220241530", "25/12/2024 15:30"},
        {"!99/9999;1; ", "122024", "12/2024"},
        {"99.999.999/9999-99", "11444777000161", "11.444.777/0001-61"},
        {"", "livre", "livre"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mask << " <- " << c.typed);
        typeInto(QString::fromUtf8(c.mask), QString::fromUtf8(c.typed));
        EXPECT_EQ(edit->maskedText(), QString::fromUtf8(c.masked));
        // Even a partly filled field is no longer empty.
        EXPECT_FALSE(edit->isMaskEmpty());
    }
}

TEST_F(MaskEditTest, UpperCaseFieldCapitalisesFreePositions)
{
    // The TextCase rule is applied to a MaskEdit. Both typed and set text come out in capitals,
    // 'ç' included, while digits and the '-' literal are left unchanged.
    ui::setUpper(edit);
    typeInto(QStringLiteral("ccc-9999"), QStringLiteral("abç1234"));
    EXPECT_EQ(edit->maskedText(), QStringLiteral("ABÇ-1234"));
    edit->setMaskedText(QStringLiteral("xyz-9876"));
    EXPECT_EQ(edit->maskedText(), QStringLiteral("XYZ-9876"));
}

TEST_F(MaskEditTest, StoredValuesFillWithOrWithoutLiterals)
{
    struct Case
    {
        const char* mask;
        const char* stored;
        const char* masked;
    };
    // A stored value that has its literals is taken as it stands. Without them, the characters are
    // spread over the positions, so "01310100" becomes "01310-100". An empty value gives the blank
    // layout, and a space inside a stored value stays a space instead of shifting later digits.
    // This holds even with '_' as the mask's blank character.
    const Case cases[] = {
        {"99999-999", "01310-100", "01310-100"},
        {"99999-999", "01310100", "01310-100"},
        {"(99) 9999-9999", "(11) 5555-1234", "(11) 5555-1234"},
        {"(99) 9999-9999", "(11) 555 -1234", "(11) 555 -1234"}, // a gap stays a gap
        {"!99/99/9999;1; ", "  /  /    ", "  /  /    "},
        {"!99/99/9999;1; ", "", "  /  /    "},
        {"ccc-9999;1;_", "AB -12  ", "AB -12  "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mask << " <- " << c.stored);
        edit->setEditMask(QString::fromUtf8(c.mask));
        edit->setMaskedText(QString::fromUtf8(c.stored));
        EXPECT_EQ(edit->maskedText(), QString::fromUtf8(c.masked));
    }
}

TEST_F(MaskEditTest, ClickInEmptyFieldStartsAtFirstPosition)
{
    // Focus starts on another widget, so the click is what brings the mask edit into focus.
    auto* other = new QLineEdit(&form);
    form.layout()->addWidget(other);
    other->setFocus();
    edit->setEditMask(QStringLiteral("(99) 9999-9999"));
    // The click lands two thirds of the way across, yet "21" fills the first two digits: a click
    // in an empty field starts at the first position.
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() * 2 / 3, edit->height() / 2));
    ASSERT_TRUE(edit->hasFocus());
    type(nullptr, QStringLiteral("21"));
    EXPECT_EQ(edit->maskedText(), QStringLiteral("(21)     -    "));

    // Not empty any more: a click goes where it lands.
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 3, edit->height() / 2));
    // After "(21" the cursor would be at 3; a click near the right edge must put it further along.
    EXPECT_GT(edit->cursorPosition(), 3);
}

} // namespace
