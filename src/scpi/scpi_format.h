// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// A number as a reply shows it: the shortest text that reads back as the same double, in the C
// locale ("999.996", "-1", "0"); negative zero shows as "0".
std::string FormatScpiNumber(double value);
