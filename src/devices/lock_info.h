// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// What a device's lock file says.
enum class ELockState {
    kNone,   // no lock file
    kHeld,   // names a live process other than this one, or cannot be read at all
    kOwn,    // names this process
    kStale,  // names no live process, or cannot be read as a pid
};

struct SLockInfo {
    ELockState state = ELockState::kNone;
    long nPid = 0;           // the pid it names, when it names one
    std::string strCommand;  // the live holder's command name, when known
    std::string strPath;     // the lock file
};

// "held by sleep (pid 4711)", "held by pid 4711" when the name is unknown, or "held by another
// program" when the lock names nobody.
std::string HolderText(const SLockInfo& info);
