#include "core/Rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct RoundCase
{
    double value;
    int decimals;
    double expected;
};

TEST(Rounding, HalfAwayFromZeroAsWritten)
{
    const RoundCase cases[] = {
        {2.675, 2, 2.68}, // binary 2.67499999...
        {-2.675, 2, -2.68},
        {1.005, 2, 1.01}, // binary 1.00499999...
        {0.125, 2, 0.13}, // exact binary half
        {-0.125, 2, -0.13},
        {1.15 * 3, 1, 3.5}, // arithmetic noise: 3.4499999999999997
        {0.1 + 0.2, 2, 0.3},
        {2.674999, 2, 2.67},
        {99.995, 2, 100.0}, // carry into a new digit
        {1234.5, 0, 1235.0},
        {-1234.5, 0, -1235.0},
        {0.005, 2, 0.01}, // rounding digit is the first significant one
        {0.0049, 2, 0.0},
        {1250.0, -2, 1300.0}, // negative places round to hundreds
        {123456789.125, 2, 123456789.13},
        {7.0, 2, 7.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " at " << c.decimals);
        EXPECT_EQ(core::roundTo(c.value, c.decimals), c.expected);
    }
}

TEST(Rounding, ZeroResultsArePositiveAndSpecialsPassThrough)
{
    const double tiny = core::roundTo(-0.004, 2);
    EXPECT_EQ(tiny, 0.0);
    EXPECT_FALSE(std::signbit(tiny)) << "-0 would print as \"-0,00\"";

    EXPECT_TRUE(std::isnan(core::roundTo(std::numeric_limits<double>::quiet_NaN(), 2)));
    EXPECT_EQ(core::roundTo(std::numeric_limits<double>::infinity(), 2), std::numeric_limits<double>::infinity());
    // More places than a double holds: nothing to round.
    EXPECT_EQ(core::roundTo(1.0 / 3.0, 20), 1.0 / 3.0);
}

} // namespace
