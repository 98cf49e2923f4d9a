/*
 * Checks core's number formatting and parsing in the Brazilian convention, with a dot grouping
 * thousands and a comma for decimals. formatNumber renders a value through a picture pattern, and
 * parseNumber reads typed text back, reporting through its flag whether the text was a number. One
 * test swaps the default QLocale to show that neither call takes its separators from it.
 */
#include "core/Format.h"

#include "QStringPrinter.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

struct FormatCase
{
    double value;
    const char* pattern;
    const char* expected;
};

// In these patterns ',' turns grouping on, '0' forces a digit and '#' shows one only when needed.
// A trailing '%' is appended without scaling the value, quoted text is literal, and ';' separates
// the positive, negative and zero sections. Halves round away from zero on the decimal as written,
// so 2.675 gives 2,68 although its double lies just below.
TEST(Format, PicturePatterns)
{
    const FormatCase cases[] = {
        {1234.5, "#,##0.00", "1.234,50"},
        {-0.5, "#,##0.00", "-0,50"},
        {0.0, "#,##0.00", "0,00"},
        {-0.004, "#,##0.00", "0,00"}, // no "-0,00"
        {1234567.891, "#,##0.00", "1.234.567,89"},
        {2.675, "#,##0.00", "2,68"}, // half away from zero, as written
        {-2.675, "#,##0.00", "-2,68"},
        {999.999, "#,##0.00", "1.000,00"},
        {1234.5, "#,###0.000", "1.234,500"},
        {0.0625, "#,###0.000", "0,063"},
        {12.0, ",0.##", "12"},
        {12.5, ",0.##", "12,5"},
        {12.345, ",0.##", "12,35"},
        {1234.0, ",0.##", "1.234"},
        {0.0, ",0.##", "0"},
        {1234.56789, ",0.####", "1.234,5679"},
        {0.1, ",0.####", "0,1"},
        {5.0, "#,##0.00%", "5,00%"},
        {12.345, "#,##0.00%", "12,35%"},
        {-5.0, "#,##0.00%", "-5,00%"},
        {7.0, "000", "007"},
        {0.5, "#.##", ",5"},
        {3.0, "'R$ '#,##0.00", "R$ 3,00"},
        {-3.0, "#,##0.00;(#,##0.00)", "(3,00)"},
        {0.0, "#,##0.00;-#,##0.00;\"zero\"", "zero"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " as " << c.pattern);
        EXPECT_EQ(core::formatNumber(c.value, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.expected));
    }
}

TEST(Format, SeparatorsIgnoreTheDefaultLocale)
{
    // Under the C locale a dot is the decimal mark, so both calls must still produce and read the
    // comma form. The default is restored right after the two calls, so later tests run under the
    // original locale.
    const QLocale saved;
    QLocale::setDefault(QLocale::c());
    const QString text = core::formatNumber(1234.5, QStringLiteral("#,##0.00"));
    bool ok = false;
    const double read = core::parseNumber(QStringLiteral("1.234,5"), &ok);
    QLocale::setDefault(saved);
    EXPECT_EQ(text, QStringLiteral("1.234,50"));
    EXPECT_TRUE(ok);
    EXPECT_EQ(read, 1234.5);
}

struct ParseCase
{
    const char* text;
    bool ok;
    double expected;
};

TEST(Format, ParseNumber)
{
    // A dot is accepted only as a thousands separator in groups of three and a comma only once, as
    // the decimal mark; a lone sign or separator is not a number. A failed parse returns 0.
    const ParseCase cases[] = {
        {"1.234,56", true, 1234.56}, {"1234,56", true, 1234.56},
        {"-3", true, -3.0},          {"", true, 0.0},
        {"   ", true, 0.0},          {" 12,5 ", true, 12.5},
        {",5", true, 0.5},           {"7,", true, 7.0},
        {"+2", true, 2.0},           {"-1.234.567,8", true, -1234567.8},
        {"1.23,4", false, 0.0}, // dots must group thousands
        {"1234.56", false, 0.0},     {"1,2,3", false, 0.0},
        {"-", false, 0.0},           {",", false, 0.0},
        {"12a", false, 0.0},         {"1 234", false, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << '"');
        // The flag starts opposite to the expected value, so each row proves parseNumber writes it
        // rather than leaving it. Empty or blank text parses as 0 with ok true.
        bool ok = !c.ok;
        EXPECT_EQ(core::parseNumber(QString::fromUtf8(c.text), &ok), c.expected);
        EXPECT_EQ(ok, c.ok);
    }
}

} // namespace
