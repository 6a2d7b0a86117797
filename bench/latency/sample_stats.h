// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <vector>

// Median and maximum of a set of samples; 0 for none.
inline double Median(std::vector<double> samples) {
    if (samples.empty()) return 0.0;
    const std::size_t nMiddle = samples.size() / 2;
    // Puts the upper middle value in place with nothing larger before it, so the lower middle is
    // the maximum of the front part. For 4, 1, 3, 2 the upper is 3, the lower 2 and the median
    // 2.5.
    std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(nMiddle),
                     samples.end());
    const double dUpper = samples[nMiddle];
    if (samples.size() % 2 != 0) return dUpper;
    const double dLower =
        *std::max_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(nMiddle));
    return (dLower + dUpper) / 2.0;
}

inline double Max(const std::vector<double>& samples) {
    return samples.empty() ? 0.0 : *std::max_element(samples.begin(), samples.end());
}
