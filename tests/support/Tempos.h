#pragma once
// Times a piece of work as the benchmarks report it: the first run apart (it reads what is
// read once per process), then the median and the worst of the runs after it, in ms.
#include <algorithm>
#include <vector>

namespace testsupport {

struct Tempos
{
    double primeira = 0;
    double mediana = 0;
    double pior = 0;
};

// `uma` runs the work once and returns its time in milliseconds.
template<typename F>
Tempos mede(int vezes, F uma)
{
    Tempos t;
    t.primeira = uma();
    std::vector<double> ms;
    for (int i = 0; i < vezes; ++i)
        ms.push_back(uma());
    std::sort(ms.begin(), ms.end());
    t.mediana = ms[ms.size() / 2];
    t.pior = ms.back();
    return t;
}

} // namespace testsupport
