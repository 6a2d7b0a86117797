// SPDX-License-Identifier: MIT
#pragma once

// The pieces of kolvane-ctl's JSON: strings, numbers and the object of a failed run.

#include <string>
#include <string_view>

// A JSON string: quotes, backslashes and control characters escaped.
std::string JsonString(std::string_view text);
// A JSON number, with a point whatever the locale; null for a value JSON has none for.
std::string JsonNumber(double value);
// What a run wrote to stderr as one line: its lines joined with "; ", without the program's name
// before each or the pointer to --help.
std::string ErrorMessage(std::string_view stderrText);
// {"error": "...", "exit": N} and a newline: what a script reading stdout gets of a failure.
std::string JsonError(std::string_view message, int nExit);
