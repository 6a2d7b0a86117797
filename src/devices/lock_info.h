// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// What a device's lock file says.
enum class ELockState {
    kNone,   // no lock file
    kHeld,   // names a live process other than this one, or is no lock file that can be read
    kOwn,    // names this process
    kStale,  // a small regular file that names no live process
};

struct SLockInfo {
    ELockState state = ELockState::kNone;
    long nPid = 0;           // the pid it names, when it names one
    std::string strCommand;  // the live holder's command name, when known
    std::string strPath;     // the lock file
    // Why a held lock is no file that can be read or taken: "/run/lock/LCK..pts_3 is a FIFO, not
    // a lock file".
    std::string strProblem;
};

// "held by sleep (pid 4711)", "held by pid 4711" when the name is unknown, "held by another
// program" when the lock names nobody, or "locked: " and the problem when it is no lock file that
// can be read.
std::string HolderText(const SLockInfo& info);
