// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

// kolvane-ctl's standard output and error. Output that is lost (a full disk, a closed pipe or
// descriptor, --trace with stderr on /dev/full) fails the run: the first failure is kept, and
// the exit status says so. Writes go straight to the descriptors, whole, so nothing waits in a
// buffer when the program ends.
class CConsoleOutput {
public:
    // Run first: a closed 0, 1 or 2 gets /dev/null, so that no file opened later (the serial
    // port) takes its number and receives what is printed; a closed 1 or 2 counts as lost. A
    // broken pipe becomes a failed write instead of ending the program with its port locked.
    static void Guard();
    static void Out(std::string_view text);
    static void Err(std::string_view text);
    // The run's exit status: 1 instead of 0 when output was lost, said on stderr if it can be.
    static int Finish(int nStatus);
};
