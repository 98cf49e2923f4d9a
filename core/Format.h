#pragma once
// Numbers as the program shows and reads them: always Brazilian separators
// ("." thousands, "," decimals), whatever the machine's locale says.

#include <QString>

namespace core {

// Formats with the picture patterns used across the program:
//   "#,##0.00"  -> 1.234,50     (',' anywhere before the point: group thousands)
//   "#,###0.000"-> 1.234,500    ('0' after the point: decimal always shown)
//   ",0.##"     -> 12 / 12,5    ('#' after the point: shown only when not zero)
//   "#,##0.00%" -> 5,00%        (other characters are copied; '%' does not scale)
// Text in quotes is literal; "pos;neg;zero" sections pick a pattern by sign, as usual
// for these patterns. Display rounding is half away from zero (roundTo).
QString formatNumber(double value, const QString& pattern);

// Reads "1.234,56", "1234,56", "-3" or ",5". Dots must group thousands correctly.
// An empty (or blank) text is 0 and ok. Sets *ok to false and returns 0 otherwise.
double parseNumber(const QString& text, bool* ok = nullptr);

} // namespace core
