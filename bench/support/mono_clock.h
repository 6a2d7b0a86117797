// SPDX-License-Identifier: MIT
#pragma once

#include <time.h>

#include <cstdint>

// CLOCK_MONOTONIC in nanoseconds: one clock for every process of a benchmark run, so a time
// taken in one program can be set against a time printed by another.
inline std::int64_t MonotonicNs() {
    constexpr std::int64_t kNsPerSecond = 1'000'000'000;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * kNsPerSecond + now.tv_nsec;
}

inline double NsToMs(std::int64_t nNs) {
    constexpr double kNsPerMs = 1e6;
    return static_cast<double>(nNs) / kNsPerMs;
}
