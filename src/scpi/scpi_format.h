// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// A number as a reply shows it: the shortest text that reads back as the same double, in the C
// locale, in plain digits for the generator's values ("999.996", "200000", "-1", "0.0189");
// negative zero shows as "0".
std::string FormatScpiNumber(double value);
