/*
 * add keeps what each addition loses in compensacao_, and valor adds it back.
 */
#include "core/Sum.h"

#include <cmath>

namespace core {

void Soma::add(double v)
{
    const double t = soma_ + v;
    if (std::fabs(soma_) >= std::fabs(v))
        compensacao_ += (soma_ - t) + v;
    else
        compensacao_ += (v - t) + soma_;
    soma_ = t;
}

} // namespace core
