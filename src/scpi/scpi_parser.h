// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "scpi/scpi_command.h"

// Reads one line into checked commands: the headers resolved in the command tree by SCPI's
// path rules (a unit after ';' continues below the branch of the one before, a leading ':' or
// a new line starts at the root, common commands leave the path alone), long or short forms in
// any case, optional nodes left out, parameters checked and converted. A line with any fault
// gives the first fault and no command at all, so that nothing of it runs.
struct SScpiParsed {
    std::vector<SScpiCommand> commands;
    int nError = 0;  // 0, or the SCPI error number of the fault
    std::string strDetail;
};
SScpiParsed ParseScpiLine(std::string_view line);

// A choice's name as queries answer it: the short form ("SQU" for the square wave).
std::string_view ShapeName(int waveIndex);
std::string_view FilterName(int filterIndex);
std::string_view SpacingName(int spacing);
std::string_view ModeName(int mode);
