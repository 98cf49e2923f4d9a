/*
 * Checks ui::NumberEdit, which sits between two plain line edits so that Tab can move focus into
 * and out of it. Entering by Tab selects the text and shows the editing form: no thousands dots
 * and a comma for decimals. Leaving shows the display form, or finishes the edit. The cases cover
 * rounding half away from zero, filtering of typed keys, the keypad decimal key, when valueChanged
 * fires, and blank versus zero.
 */
#include "platform/ui/NumberEdit.h"

#include "core/QStringPrinter.h"
#include "support/Keys.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using testsupport::activate;
using testsupport::press;
using testsupport::type;

namespace {

class NumberEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&form);
        before = new QLineEdit(&form);
        number = new ui::NumberEdit(&form);
        number->setObjectName(QStringLiteral("EdValor"));
        after = new QLineEdit(&form);
        layout->addWidget(before);
        layout->addWidget(number);
        layout->addWidget(after);
        ASSERT_TRUE(activate(&form));
        // Focus starts on the field before, so that enter() can Tab into the number.
        before->setFocus();
    }

    void enter()
    {
        before->setFocus();
        // Qt's default tab order follows the order in which widgets are created: before, number,
        // after.
        press(nullptr, Qt::Key_Tab);
        ASSERT_TRUE(number->hasFocus());
    }
    void leave()
    {
        press(nullptr, Qt::Key_Tab);
        ASSERT_TRUE(after->hasFocus());
    }
    // Tab into the field selects its text; typing replaces it.
    void retype(const QString& typed)
    {
        enter();
        type(nullptr, typed);
    }

    QWidget form;
    QLineEdit* before = nullptr;
    ui::NumberEdit* number = nullptr;
    QLineEdit* after = nullptr;
};

TEST_F(NumberEditTest, ShowsFormattedAndRoundsHalfAwayFromZero)
{
    struct Case
    {
        int decimals;
        const char* format;
        double set;
        double value;
        const char* shown;
        const char* editing;
    };
    // Each row gives the decimals, the display format, the value set, the value read back, the
    // text shown without focus and the text shown while editing. 2.675, -0.125 and 1.005 round to
    // 2.68, -0.13 and 1.01: halves go away from zero. With 0 decimals, 1234.5 becomes 1235. A '%'
    // format adds the sign only to the display form.
    const Case cases[] = {
        {2, "", 1234.56, 1234.56, "1.234,56", "1234,56"},
        {2, "", 2.675, 2.68, "2,68", "2,68"},
        {2, "", -0.125, -0.13, "-0,13", "-0,13"},
        {2, "", 1.005, 1.01, "1,01", "1,01"},
        {2, "", 1234567.0, 1234567.0, "1.234.567,00", "1234567,00"},
        {3, "#,###0.000", 1234.5, 1234.5, "1.234,500", "1234,500"},
        {0, "", 1234.5, 1235.0, "1.235", "1235"},
        {2, "#,##0.00%", 5.0, 5.0, "5,00%", "5,00"},
    };
    number->setAllowNegative(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.set << " with " << c.decimals);
        number->setDecimals(c.decimals);
        number->setDisplayFormat(QString::fromUtf8(c.format));
        number->setValue(c.set);
        // Doubles are compared exactly, so value() must hold the rounded number itself.
        EXPECT_EQ(number->value(), c.value);
        EXPECT_EQ(number->text(), QString::fromUtf8(c.shown));
        enter();
        EXPECT_EQ(number->text(), QString::fromUtf8(c.editing));
        leave();
        EXPECT_EQ(number->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(number->value(), c.value);
    }
    // The field is right-aligned whatever the format.
    EXPECT_EQ(number->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
}

TEST_F(NumberEditTest, TypingKeepsToTheNumberShape)
{
    struct Case
    {
        bool negative;
        const char* typed;
        const char* text;
        double value;
    };
    // Each case first sets 99, and retype's Tab selects it, so the typing replaces it whole. Where
    // negatives are allowed, '-' flips the sign each time it is typed: "3-" gives -3 and "-3-"
    // gives 3. Where they are not, '-' is dropped.
    const Case cases[] = {
        {false, "12,345", "12,34", 12.34},    // a third decimal is refused
        {false, "1.234,5", "1234,5", 1234.5}, // thousands dots dropped
        {false, "7,5,2", "7,52", 7.52},       // a second comma is refused
        {false, "-5", "5", 5.0},
        {false, "a1b2", "12", 12.0},
        {true, "-5,5", "-5,5", -5.5},
        {true, "3-", "-3", -3.0}, // '-' flips the sign wherever typed
        {true, "-3-", "3", 3.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        number->setAllowNegative(c.negative);
        number->setValue(99.0);
        retype(QString::fromUtf8(c.typed));
        EXPECT_EQ(number->text(), QString::fromUtf8(c.text));
        // value() follows the text during typing, before focus leaves.
        EXPECT_EQ(number->value(), c.value) << "value follows the typing";
    }
}

TEST_F(NumberEditTest, KeypadDecimalKeyTypesComma)
{
    retype(QStringLiteral("3"));
    // The keypad's decimal key sends "." but types a comma.
    press(nullptr, Qt::Key_Period, Qt::KeypadModifier, QStringLiteral("."));
    type(nullptr, QStringLiteral("25"));
    EXPECT_EQ(number->text(), QStringLiteral("3,25"));
    leave();
    EXPECT_EQ(number->value(), 3.25);
    EXPECT_EQ(number->text(), QStringLiteral("3,25"));
}

TEST_F(NumberEditTest, ValueChangedOnlyWhenEditingEndsWithAnotherValue)
{
    QSignalSpy spy(number, &ui::NumberEdit::valueChanged);
    // A value set by the program emits nothing.
    number->setValue(10.0);
    EXPECT_EQ(spy.count(), 0) << "the program setting a value is not an edit";

    retype(QStringLiteral("10"));
    leave();
    EXPECT_EQ(spy.count(), 0) << "same value typed again";

    // Typing emits nothing. Leaving with a value that differs from 10 emits once, carrying 12.5.
    retype(QStringLiteral("12,5"));
    EXPECT_EQ(spy.count(), 0) << "not while typing";
    leave();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toDouble(), 12.5);

    retype(QStringLiteral("8"));
    // Return finishes the edit without moving focus and emits the new value, 8.
    press(nullptr, Qt::Key_Return);
    ASSERT_EQ(spy.count(), 2) << "Enter finishes the editing too";
    EXPECT_EQ(spy.at(1).at(0).toDouble(), 8.0);
}

TEST_F(NumberEditTest, EmptyFieldIsBlankZero)
{
    QSignalSpy spy(number, &ui::NumberEdit::valueChanged);
    number->setValue(4.0);
    enter();
    // Tab selected "4,00", so Delete empties the field.
    press(nullptr, Qt::Key_Delete); // the Tab selected everything
    leave();
    // Leaving an empty field makes it blank, with value 0 and empty text. Because the value went
    // from 4 to 0, valueChanged fires once with 0.
    EXPECT_TRUE(number->isBlank());
    EXPECT_EQ(number->value(), 0.0);
    EXPECT_EQ(number->text(), QString());
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toDouble(), 0.0);

    // An explicit zero is not blank and shows "0,00"; setBlank goes back to empty text.
    number->setValue(0.0);
    EXPECT_FALSE(number->isBlank());
    EXPECT_EQ(number->text(), QStringLiteral("0,00"));
    number->setBlank();
    EXPECT_TRUE(number->isBlank());
    EXPECT_EQ(number->text(), QString());
}

} // namespace
