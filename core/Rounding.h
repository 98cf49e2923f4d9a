#pragma once
// Money rounding used everywhere a value is stored or shown.

namespace core {

// Rounds half away from zero at `decimals` places (negative `decimals` rounds to tens,
// hundreds...). The value is first read as its 15 significant decimal digits, which is
// all a double reliably carries, and the rounding is done on those digits. So 2.675,
// 1.005 and sums like 1.15 * 3 round as the clerk wrote them, not as their nearest
// binary fraction (2.67499999...). Results that round to zero come back as +0.0.
double roundTo(double value, int decimals);

} // namespace core
