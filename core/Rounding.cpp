#include "core/Rounding.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace core {

namespace {
constexpr int kDigits = 15; // significant digits a double holds without noise
}

double roundTo(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    if (value == 0.0)
        return 0.0;

    // "d.dddddddddddddde+XX": to_chars ignores the C locale, unlike printf.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, kDigits - 1);
    std::string text(buf, res.ptr);
    const auto ePos = text.find('e');
    std::string digits = text.substr(0, 1) + text.substr(2, ePos - 2);
    int exponent = 0;
    const char* expBegin = text.c_str() + ePos + 1;
    if (*expBegin == '+')
        ++expBegin;
    std::from_chars(expBegin, text.c_str() + text.size(), exponent);

    const int keep = exponent + 1 + decimals; // significant digits left after rounding
    if (keep >= kDigits)
        return value;
    if (keep < 0)
        return 0.0;

    std::uint64_t kept = 0;
    for (int i = 0; i < keep; ++i)
        kept = kept * 10 + static_cast<std::uint64_t>(digits[i] - '0');
    if (digits[keep] >= '5')
        ++kept;
    if (kept == 0)
        return 0.0;

    // Let the library pick the double nearest to the decimal result.
    const std::string decimal = std::to_string(kept) + 'e' + std::to_string(exponent + 1 - keep);
    double rounded = 0.0;
    std::from_chars(decimal.data(), decimal.data() + decimal.size(), rounded);
    return value < 0 ? -rounded : rounded;
}

} // namespace core
