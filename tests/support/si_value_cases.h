// SPDX-License-Identifier: MIT
#pragma once

#include <array>

// Frequency texts and what they are worth, for the value parser and for every box and command
// that reads a frequency through it. decimalPoint is the user's locale's separator.
struct SSiValueCase {
    const char* text;
    char decimalPoint;
    bool bAccepted;
    double value;  // when accepted
};

inline constexpr std::array<SSiValueCase, 38> kSiValueCases{{
    {"1000", '.', true, 1000.0},
    {"0.2", '.', true, 0.2},
    {"3e3", '.', true, 3000.0},
    {"1E-1k", '.', true, 100.0},
    {"1k", '.', true, 1000.0},
    {"2.5k", '.', true, 2500.0},
    {"10kHz", '.', true, 10000.0},
    {"10 kHz", '.', true, 10000.0},
    {" 1.5 k ", '.', true, 1500.0},
    {"0.15M", '.', true, 150000.0},
    {"200m", '.', true, 0.2},
    {"1mHz", '.', true, 0.001},
    {"9600Bd", '.', true, 9600.0},
    {"-2k", '.', true, -2000.0},
    {"1,5k", ',', true, 1500.0},
    {"1.5k", ',', true, 1500.0},  // the box shows points whatever the locale
    {"1,5k", '.', false, 0},      // no decimal comma here: refused, not read as 15k or 1
    {"1,000", '.', false, 0},
    {"1K", '.', true, 1000.0},  // kilo as many write it
    {"1KHz", '.', true, 1000.0},
    {"1 khz", '.', true, 1000.0},
    {"2.5KHZ", '.', true, 2500.0},
    {"9600bd", '.', true, 9600.0},
    {"1MHz", '.', true, 1e6},
    {"1 mhz", '.', false, 0},  // milli or mega: only SI's spelling tells
    {"1MHZ", '.', false, 0},
    {"10k Hz", '.', false, 0},
    {"10kHzHz", '.', false, 0},
    {"5V", '.', false, 0},  // no unit of a frequency
    {"1e", '.', false, 0},
    {"k", '.', false, 0},
    {"Hz", '.', false, 0},
    {"", '.', false, 0},
    {"1 000", '.', false, 0},
    {"12abc", '.', false, 0},
    {"inf", '.', false, 0},
    {"1e308k", '.', false, 0},  // beyond double once the prefix is applied
    {"1.5.3", '.', false, 0},
}};
