/*
 * Tests a date field as a user drives it through keys: typed digits are read as a strict
 * day/month/year date, dates set by the program appear in the mask, and a calendar popup opens
 * with F4 or with the field's action. Before each test the fixture builds a dialog with the date
 * field and a line edit after it, installs the form keys, activates the dialog and gives the date
 * field tab focus, so pressed keys reach it.
 */
#include "platform/ui/DateEdit.h"
#include "platform/ui/FormKeys.h"

#include "core/QStringPrinter.h"
#include "support/Keys.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using testsupport::activate;
using testsupport::press;
using testsupport::type;

namespace {

class DateEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&form);
        date = new ui::DateEdit(&form);
        date->setObjectName(QStringLiteral("EdEmissao"));
        layout->addWidget(date);
        layout->addWidget(new QLineEdit(&form));
        ui::installFormKeys(&form);
        // Focus moves only inside an active window, so activation must succeed before setFocus; a
        // failed ASSERT here ends SetUp and the test body is not run.
        ASSERT_TRUE(activate(&form));
        date->setFocus(Qt::TabFocusReason);
    }

    QDialog form;
    ui::DateEdit* date = nullptr;
};

TEST_F(DateEditTest, TypedDatesAreReadStrictly)
{
    struct Case
    {
        const char* typed;
        QDate expected;
    };
    // Digits only, because the mask supplies the slashes. Impossible days such as 29 Feb 2023 or
    // 31 Apr 2024 must read as an invalid QDate and must not roll over into the next month.
    const Case cases[] = {
        {"25122024", QDate(2024, 12, 25)},
        {"29022024", QDate(2024, 2, 29)},
        {"29022023", QDate()}, // no such day
        {"31042024", QDate()},
        {"251220", QDate()}, // year not finished
        {"", QDate()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Cleared on each pass so every string is typed into an empty field rather than after the
        // previous case's text.
        date->clear();
        type(nullptr, QString::fromUtf8(c.typed));
        EXPECT_EQ(date->date(), c.expected);
        // Only the untyped case is blank; a partial entry such as 251220 is neither a valid date
        // nor blank.
        EXPECT_EQ(date->isBlank(), QByteArray(c.typed).isEmpty());
    }
}

TEST_F(DateEditTest, SetDateFillsOrEmpties)
{
    date->setDate(QDate(2024, 1, 5));
    EXPECT_EQ(date->maskedText(), QStringLiteral("05/01/2024"));
    EXPECT_EQ(form.findChild<ui::DateEdit*>(QStringLiteral("EdEmissao"))->date(), QDate(2024, 1, 5));
    date->setDate(QDate());
    EXPECT_TRUE(date->isBlank());
    // Blank shows the mask itself, with spaces in the editable places and the slashes kept.
    EXPECT_EQ(date->maskedText(), QStringLiteral("  /  /    "));
}

TEST_F(DateEditTest, CalendarPicksWithEnterAndEscapeOnlyClosesIt)
{
    date->setDate(QDate(2024, 3, 1));
    ASSERT_NE(date->calendarAction(), nullptr);

    // The calendar opens on 1 March 2024. Right moves to the 2nd, Down moves a week on to the 9th,
    // and Return writes that date back into the field.
    press(nullptr, Qt::Key_F4);
    QCalendarWidget* calendar = date->calendar();
    ASSERT_NE(calendar, nullptr);
    ASSERT_TRUE(calendar->isVisible());
    EXPECT_EQ(calendar->selectedDate(), QDate(2024, 3, 1)) << "opens on the field's date";
    press(nullptr, Qt::Key_Right);
    press(nullptr, Qt::Key_Down);
    press(nullptr, Qt::Key_Return);
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_EQ(date->date(), QDate(2024, 3, 9));
    EXPECT_TRUE(date->hasFocus());

    date->calendarAction()->trigger(); // the button at the field's end
    ASSERT_TRUE(calendar->isVisible());
    press(nullptr, Qt::Key_Right);
    press(nullptr, Qt::Key_Escape);
    EXPECT_FALSE(calendar->isVisible());
    // Right moved the calendar's selection, but Escape closed the popup without writing it to the
    // field.
    EXPECT_EQ(date->date(), QDate(2024, 3, 9)) << "Escape chose nothing";
    EXPECT_TRUE(form.isVisible()) << "Escape in the calendar does not close the form";
}

} // namespace
