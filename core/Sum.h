#pragma once
// The sum of a column of amounts.

namespace core {

// Sums money without losing the cents of small values beside large ones (compensated
// summation).
class Soma
{
public:
    void add(double v);
    double valor() const { return soma_ + compensacao_; }

private:
    double soma_ = 0, compensacao_ = 0;
};

} // namespace core
