// SPDX-License-Identifier: MIT
#pragma once

// A named setup: the whole setting of the generator that a person keeps on the computer.

#include <string>

namespace setups {

struct SSetup {
    int nWave{};                 // wave index 0..7
    double dFrequency{};         // Hz, or Bd for the serial waves: the value set, not quantised
    unsigned nAmplitudeLevel{};  // level bytes 0..255
    unsigned nOffsetLevel{};
    int nFilter{};  // filter index 0..3
};

bool operator==(const SSetup& a, const SSetup& b);

// Every field within the generator's range: wave 0..7, frequency 0.2..150000, levels 0..255,
// filter 0..3.
bool IsValidSetup(const SSetup& setup);

// A name keeps to one line of text: 1 to kMaxNameLength characters of UTF-8, no control
// characters, no blanks at either end. Empty problem when it does; otherwise why not.
inline constexpr int kMaxNameLength = 200;
std::string NameProblem(const std::string& name);

}  // namespace setups
