// SPDX-License-Identifier: MIT
#pragma once

#include <span>
#include <string>

// Start-up times in milliseconds from the moment the probe spawns the program. argv ends with
// nullptr. Both end the program before they return.

// Until the first status query ("?") arrives at the generator's end of a pseudo-terminal that
// the probe holds, linked at linkPath (where the program's settings point its port).
bool MeasureFirstQuery(const std::string& linkPath, std::span<char* const> argv, double& dMs,
                       std::string& error);

// Until the time the program prints in its line "... shown <CLOCK_MONOTONIC ns>".
bool MeasureShown(std::span<char* const> argv, double& dMs, std::string& error);
