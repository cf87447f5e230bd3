#pragma once

// The median and quartiles that the probes and benchmarks without Google Benchmark report.

#include <algorithm>
#include <cstddef>
#include <vector>

namespace quantiles {

inline double quantile(std::vector<double> v, double q)
{
    std::sort(v.begin(), v.end());
    const double at = q * static_cast<double>(v.size() - 1);
    const auto below = static_cast<std::size_t>(at);
    const std::size_t above = std::min(below + 1, v.size() - 1);
    return v[below] + (v[above] - v[below]) * (at - static_cast<double>(below));
}

inline double median(const std::vector<double> &v)
{
    return quantile(v, 0.5);
}

} // namespace quantiles
