// SPDX-License-Identifier: MIT
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "ctl/ctl_command.h"

// Reads the command line (the arguments after the program name) into options. Every value is
// checked here, so that a faulty command line sends nothing. decimalPoint is the locale's
// separator: a comma counts as one only where it is ','. False with a message in error.
bool ParseCtlCommandLine(std::span<const std::string> args, char decimalPoint, SCtlOptions& options,
                         std::string& error);

// The value of --port, or of the variable that stands for it: a number 1..20 or a device path.
bool ParsePortValue(const std::string& text, SCtlOptions& options, std::string& error);

// Whether the arguments ask for JSON, read before they are checked, so that even a faulty
// command line is told in JSON.
bool AsksForJson(std::span<const std::string> args);

// A command as a message names it: "save 3", "freq 2000", "wave Square".
std::string CommandText(const SCtlCommand& command, char decimalPoint);

// The text of --help.
std::string_view CtlUsage();
