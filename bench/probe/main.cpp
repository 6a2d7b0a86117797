// SPDX-License-Identifier: MIT
// kolvane-startup query LINK -- PROGRAM [ARGS...]
// kolvane-startup shown -- PROGRAM [ARGS...]
// Prints the start-up time in milliseconds on stdout.
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "bench/probe/startup_probe.h"

namespace {

// Checks the command line, runs one of the two measurements and prints the result with three
// decimals. Usage errors exit with 2 and failed measurements with 1; their messages go to stderr,
// so stdout carries nothing but the number.
constexpr int kExitUsage = 2;
constexpr int kExitFailure = 1;

int usage() {
    std::fputs(
        "usage: kolvane-startup query LINK -- PROGRAM [ARGS...]\n"
        "       kolvane-startup shown -- PROGRAM [ARGS...]\n",
        stderr);
    return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<char*> args(argv, argv + argc);
    if (args.size() < 2) return usage();
    const bool bQuery = std::strcmp(args[1], "query") == 0;
    if (!bQuery && std::strcmp(args[1], "shown") != 0) return usage();
    // "query" has LINK at index 2, which moves "--" to index 3.
    const std::size_t nSeparator = bQuery ? 3 : 2;
    // The size is tested first, so the index is in range. "query LINK --" gives 4 arguments, and 4
    // <= 3 + 1 is refused for want of a program.
    if (args.size() <= nSeparator + 1 || std::strcmp(args[nSeparator], "--") != 0) return usage();

    std::vector<char*> program(args.begin() + static_cast<std::ptrdiff_t>(nSeparator) + 1,
                               args.end());
    program.push_back(nullptr);
    double dMs = 0.0;
    std::string error;
    const bool bMeasured = bQuery ? MeasureFirstQuery(args[2], program, dMs, error)
                                  : MeasureShown(program, dMs, error);
    if (!bMeasured) {
        std::fprintf(stderr, "kolvane-startup: %s\n", error.c_str());
        return kExitFailure;
    }
    std::printf("%.3f\n", dMs);
    return 0;
}
